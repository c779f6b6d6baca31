// libFuzzer target over the reading of pupil exchange files: bytes are parsed, checked
// for a risky type declaration, validated against the built-in schema and bound; every
// attribute of every element of a valid file is read through the binding, the file is
// put into schema order and written again, and what is written must be valid too.
//
// With CERTIVO_FUZZ_MAKE_SEEDS=<folder> in the environment the program copies its seed
// files there and ends.
#include "exchange/DmrkXSD.h"
#include "exchange/QN_Walidacja.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <libxml/tree.h>
#include <vector>

namespace {

void readEverything(SouDocument& document, xmlNodePtr root)
{
    std::vector<xmlNodePtr> pending{root};
    while (!pending.empty()) {
        xmlNodePtr element = pending.back();
        pending.pop_back();
        TXMLNode* node = document.NodeFor(element);
        std::vector<QByteArray> names;
        for (xmlAttrPtr a = element->properties; a; a = a->next)
            names.emplace_back(reinterpret_cast<const char*>(a->name));
        for (const QByteArray& name : names)
            (void)node->GetAttribute(name.constData());
        for (xmlNodePtr c = element->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE)
                pending.push_back(c);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    if (const char* seeds = std::getenv("CERTIVO_FUZZ_MAKE_SEEDS")) {
        const QString folder = QString::fromLocal8Bit(seeds);
        QDir().mkpath(folder);
        const QDir fixtures(QStringLiteral(CERTIVO_SOU_FIXTURES));
        for (const QString& name : fixtures.entryList({QStringLiteral("*.sou")}, QDir::Files)) {
            QFile::remove(folder + QLatin1Char('/') + name);
            QFile::copy(fixtures.filePath(name), folder + QLatin1Char('/') + name);
        }
        std::exit(0);
    }
    if (!SouSchema()) {
        std::fprintf(stderr, "the built-in schema does not compile\n");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    SouCheck check = CheckSouBytes(input);
    if (!check.valid)
        return 0;
    IXMLDANE dane = check.dane;
    readEverything(dane->OwnerDocument(), dane->DOMNode().raw());
    TXMLUCZENLista* pupils = dane->Get_UCZEN();
    for (int i = 0; i < pupils->Count(); ++i)
        if (pupils->Items(i)->Has_SZKOLA())
            (void)pupils->Items(i)->Get_SZKOLA()->Get_skrot();
    ReorderSouElements(dane);
    const SouCheck again = CheckSouBytes(SouFileBytes(dane));
    if (!again.valid) {
        std::fprintf(stderr, "a valid file was written invalid: %s\n", qPrintable(again.reason));
        std::abort();
    }
    return 0;
}
