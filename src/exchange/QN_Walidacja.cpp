/*
 * Takes a SOU document from bytes to a bound tree and back, with one check serving both
 * directions. ValidateAndLoadDANE calls CheckSouFile, which measures and reads the file and passes
 * the bytes to CheckSouBytes for parsing, schema validation and binding. SaveSouFile runs the
 * bytes it is about to write through CheckSouBytes too. Loading leaves a stamp of the bytes in the
 * document, and saving compares it with the file on disk before replacing that file. Saving does
 * not reorder anything, so ReorderSouElements has to run first when children may be out of order.
 */
#include "exchange/QN_Walidacja.h"

#include "core/QN_Czekaj.h"
#include "core/QN_Uzytkowe.h"
#include "platform/files/FileStamp.h"
#include "platform/files/WholeFile.h"
#include "platform/ui/Messages.h"
#include "platform/xml/XmlSchema.h"

#include <libxml/tree.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <strings.h>
#include <vector>

namespace {

// The position in the table is the sort key, so ADRES_U sorts as 0 and SZKOLA as 2; moving an
// entry moves the element in the saved file.
const char* const kPupilOrder[] = {"ADRES_U",      "SRODOWISKO",  "SZKOLA",     "OBWOD",             "SZKOLA_DO",
                                   "EGZAMIN_ZEWN", "OSIAGNIECIE", "ORZECZENIE", "EXTENDEDPROPERTIES"};
const char* const kSchoolOrder[] = {"ADRES_S", "MIEJSCE", "ARKUSZ_OCEN", "EXTENDEDPROPERTIES"};

template <size_t N>
int orderKey(const xmlNode* node, const char* const (&table)[N])
{
    // A processing instruction also has a name, its target, which could equal a table entry; the
    // type test keeps it at -1.
    if (node->type != XML_ELEMENT_NODE)
        return -1;
    const char* name = reinterpret_cast<const char*>(node->name);
    for (size_t i = 0; i < N; ++i)
        if (strcasecmp(table[i], name) == 0)
            return int(i);
    return -1;
}

// Stable: equal keys keep their order. The nodes themselves move, so node objects and
// everything below them stay as they were.
template <size_t N>
void orderChildren(SouDocument& document, xmlNodePtr element, const char* const (&table)[N])
{
    std::vector<std::pair<int, xmlNodePtr>> children;
    bool sorted = true;
    int last = -1;
    for (xmlNodePtr c = element->children; c; c = c->next) {
        const int key = orderKey(c, table);
        // Compares with the highest key so far: keys 0, 2, 1 fail at the third child, and an
        // unknown node (-1) after a known one fails too.
        sorted = sorted && key >= last;
        last = std::max(last, key);
        children.emplace_back(key, c);
    }
    if (sorted)
        return;
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Relinked by hand: xmlAddChild would merge two text nodes that become neighbours.
    xmlNodePtr previous = nullptr;
    // Both links of each node are rewritten, since the old ones still follow the former order; the
    // parent stays the same and needs no change.
    for (auto& [key, node] : children) {
        node->prev = previous;
        node->next = nullptr;
        if (previous)
            previous->next = node;
        else
            element->children = node;
        previous = node;
    }
    element->last = previous;
    document.ChildListChanged(element);
}

QString refusalForSize(qint64 size)
{
    // Rounds up, so a file one byte over the limit shows as 101 MB and not as 100: (104857601 +
    // 1048575) / 1048576 = 101.
    return QStringLiteral("Plik ma %1 MB, więcej niż %2 MB, które program może sprawdzić i wczytać.")
        .arg((size + 1024 * 1024 - 1) / (1024 * 1024))
        .arg(SouFileSizeLimit / (1024 * 1024));
}

} // namespace

QByteArray SouSchemaText()
{
    QFile file(QStringLiteral(":/exchange/sou.xsd"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const xml::XmlSchema* SouSchema()
{
    // Compiled on the first call and owned by this static for the rest of the run, so callers must
    // not delete the pointer; a failed compile is kept as well and not tried again.
    static const std::shared_ptr<const xml::XmlSchema> schema = xml::XmlSchema::compile(SouSchemaText());
    return schema.get();
}

SouCheck CheckSouBytes(const QByteArray& bytes, const QString& fileName)
{
    SouCheck check;
    if (bytes.size() > SouFileSizeLimit) {
        check.reason = refusalForSize(bytes.size());
        return check;
    }
    const xml::XmlSchema* schema = SouSchema();
    if (!schema) {
        check.reason = QStringLiteral("Wbudowany schemat plików SOU jest uszkodzony.");
        return check;
    }
    xml::XmlDocument dom;
    if (!dom.loadXml(bytes)) {
        check.reason = xml::reasonWithLine(dom.parseError());
        return check;
    }
    // Entities could expand or reach outside the file: such a file is not read at all.
    if (xml::doctypeRisks(dom).any()) {
        check.reason = QStringLiteral("Plik zawiera deklarację typu dokumentu z encjami lub odwołaniem do "
                                      "zewnętrznego pliku.");
        return check;
    }
    const xml::SchemaCheck result = schema->validate(dom);
    if (!result.valid) {
        check.reason = xml::reasonWithLine(result.reason, result.line);
        return check;
    }
    // The tree moves into the binding, so dom must not be used after this line.
    check.dane = BindDANE(std::move(dom), fileName);
    if (!check.dane) {
        check.reason = QStringLiteral("Głównym elementem pliku nie jest DANE.");
        return check;
    }
    // The stamp comes from the bytes that were parsed, not from a new look at the disk, so a later
    // change to the file shows up at save. Bytes without a name have no source file to compare
    // with.
    if (!fileName.isEmpty())
        check.dane->OwnerDocument().SetLoadedStamp(SouDocument::StampOf(bytes));
    check.valid = true;
    return check;
}

SouCheck CheckSouFile(const QString& path)
{
    SouCheck check;
    const QFileInfo info(path);
    if (!info.exists()) {
        check.reason = QStringLiteral("Plik nie istnieje: %1").arg(path);
        return check;
    }
    if (!info.isFile()) {
        check.reason = QStringLiteral("To nie jest plik: %1").arg(path);
        return check;
    }
    if (info.size() > SouFileSizeLimit) {
        check.reason = refusalForSize(info.size());
        return check;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        check.reason = QStringLiteral("Nie można odczytać pliku: %1").arg(path);
        return check;
    }
    // At most one byte over the limit: a file that grew since it was measured is still refused
    // without reading all of it.
    const QByteArray bytes = file.read(SouFileSizeLimit + 1);
    if (file.error() != QFileDevice::NoError) {
        check.reason = QStringLiteral("Nie można odczytać pliku: %1").arg(path);
        return check;
    }
    return CheckSouBytes(bytes, path);
}

QString SouValidationMessage(const QString& reason)
{
    return QStringLiteral("Błąd walidacji \r\n=====================\r\nPrzyczyna: ") + reason;
}

IXMLDANE ValidateAndLoadDANE(const QString& path, QWidget* parent)
{
    // A missing file has size 0 and one over the limit is refused unread, so neither shows the
    // wait window.
    const qint64 size = QFileInfo(path).size();
    if (size >= SouWaitWindowSize && size <= SouFileSizeLimit)
        ShowWait(QStringLiteral("Sprawdzanie pliku SOU ..."));
    SouCheck check = CheckSouFile(path);
    if (!check.valid) {
        ui::showMessage(parent, ui::Icon::Error, SouValidationMessage(check.reason));
        return {};
    }
    return std::move(check.dane);
}

bool ValidateSouFile(const QString& path, QWidget* parent)
{
    return ValidateAndLoadDANE(path, parent) != nullptr;
}

void ReorderSouElements(const IXMLDANE& dane)
{
    if (!dane)
        return;
    SouDocument& document = dane->OwnerDocument();
    TXMLUCZENLista* pupils = dane->Get_UCZEN();
    const int count = pupils->Count();
    for (int i = 0; i < count; ++i) {
        TXMLUCZEN* pupil = pupils->Items(i);
        xmlNodePtr element = pupil->DOMNode().raw();
        orderChildren(document, element, kPupilOrder);
        if (pupil->Has_SZKOLA())
            orderChildren(document, pupil->Get_SZKOLA()->DOMNode().raw(), kSchoolOrder);
    }
}

QByteArray SouFileBytes(const IXMLDANE& dane)
{
    return dane ? dane->OwnerDocument().DOM().toBytes() : QByteArray();
}

namespace {

// The file a document was read from may be written back only while it still holds what
// was read: another program's changes in between are not overwritten unseen. A file gone
// or unreadable is not the file that was read.
bool stillAsLoaded(const SouDocument& document, const QString& path)
{
    return StampOfFile(path) == document.LoadedStamp();
}

} // namespace

bool SaveSouFile(const IXMLDANE& dane, const QString& path, QString* reason)
{
    if (!dane) {
        if (reason)
            *reason = QStringLiteral("Brak dokumentu do zapisania.");
        return false;
    }
    SouDocument& document = dane->OwnerDocument();
    // Serialised once: the bytes that pass the check are the ones written and stamped.
    const QByteArray bytes = SouFileBytes(dane);
    const SouCheck check = CheckSouBytes(bytes);
    if (!check.valid) {
        if (reason)
            *reason = check.reason;
        return false;
    }
    // The comparison applies only when the target is the file the document came from; another path
    // is replaced without it.
    const bool overItsSource = document.LoadedStamp().known && SamePath(document.FileName(), path);
    if (overItsSource && !stillAsLoaded(document, path)) {
        if (reason)
            *reason = QStringLiteral("Plik %1 został zmieniony lub usunięty po wczytaniu; nie został zastąpiony.").arg(path);
        return false;
    }
    if (!files::writeWhole(path, bytes)) {
        if (reason)
            *reason = QStringLiteral("Nie można zapisać pliku: %1").arg(path);
        return false;
    }
    // Without the new stamp the next save to this path would take the program's own output for a
    // foreign change and refuse it.
    if (overItsSource)
        document.SetLoadedStamp(SouDocument::StampOf(bytes));
    return true;
}
