// Opening a certificate file of 30, 300 and 2000 pupils and saving one of 40 pupils on a
// four-page template, beside the floor the libraries set for the same bytes in the same
// run:
// - open: the file read, zlib inflating it, and libxml2 parsing and validating the XML
//   against the current grammar once; the program's open also tells the version (the
//   three grammars, newest first) and binds the pupils' values to the template;
// - save: the document serialised and deflated at level 9; the program's save also
//   writes the file as a whole through a scratch file.
// Targets: open within 1.5x and save within 1.3x of their floors.
//
// Every iteration starts from the same allocator state (the previous result freed and
// free memory handed back outside the timed part), as a real open or save would.
#include "BenchSupport.h"
#include "ClassPupils.h"
#include "certificate/CertificateDocument.h"
#include "certificate/CertificateFile.h"
#include "core/QN_Czekaj.h"
#include "core/storage/DocumentContainer.h"
#include "core/storage/QN_DTD.h"
#include "platform/xml/XmlDocument.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr int kPupils = 40;

// A four-page template as the program ships them: two base layouts and one printing
// house's set, fixed texts and frames, personal data on page 1, grades on pages 2 and 3,
// descriptive entries on page 4.
QString fourPageTemplate()
{
    const QStringList layouts{"1", "2", "11", "12"};
    auto layf = [&](int i) {
        QString s;
        for (int l = 0; l < layouts.size(); ++l)
            s += QStringLiteral("<LAYF vis=\"1\" l=\"%1.00\" t=\"%2.50\" w=\"%3.00\" h=\"4.20\" i=\"0.00\" lh=\"\" "
                                "al=\"left\" f=\"Times New Roman\" s=\"10|0.2\" at=\"%4\"/>")
                     .arg(10 + i % 90).arg(20 + (i * 7) % 250).arg(20 + i % 60).arg(i % 3 ? "" : "B");
        return s;
    };
    QList<QList<int>> pages{
        {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, -30, -31, 61, 70, 2, 5},
        {}, {}, {90, 91, 92, 93, 94, 95, 96, 6, 9, 3, 30, 31, 20, 8}};
    for (int code = 100; code <= 123; ++code)
        pages[1] << code;
    for (int code = 124; code <= 131; ++code)
        pages[2] << code;
    for (int code = 150; code <= 159; ++code)
        pages[2] << code;
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?><XML><DOCUMENT type=\"MEN-I/2\" "
                               "numpages=\"2\" width=\"210.00\" height=\"297.00\" p1=\"podstawowa\" p2=\"szkoła "
                               "podstawowa\" p3=\"wszyscy\" p4=\"promocyjne\" p5=\"IV-VIII\"><LAYOUTLIST>");
    for (const QString& id : layouts)
        x += QStringLiteral("<LAYL id=\"%1\">Układ %1</LAYL>").arg(id);
    x += QStringLiteral("</LAYOUTLIST><PAGES>");
    int item = 0;
    for (int k = 0; k < pages.size(); ++k) {
        x += QStringLiteral("<PAGE number=\"%1\" pgname=\"\"><PERMANENT>").arg(k + 1);
        for (int t = 0; t < 45; ++t, ++item)
            x += QStringLiteral("<FIELD id=\"s%1\" type=\"0\" to=\"0\" content=\"Stały tekst świadectwa numer %1\">")
                     .arg(item) + layf(item) + QStringLiteral("</FIELD>");
        x += QStringLiteral("</PERMANENT><GRAPHICS>");
        for (int g = 0; g < 6; ++g, ++item) {
            x += QStringLiteral("<GRAPH id=\"g%1\" type=\"1\" content=\"1\">").arg(item);
            for (int l = 0; l < layouts.size(); ++l)
                x += QStringLiteral("<LAYG vis=\"%1\" l=\"10.00\" t=\"%2.00\" w=\"190.00\" h=\"8.00\"/>")
                         .arg(l < 2 ? 1 : 0).arg(30 + g * 40);
            x += QStringLiteral("</GRAPH>");
        }
        x += QStringLiteral("</GRAPHICS><VARIABLE>");
        for (int code : pages.at(k)) {
            ++item;
            x += QStringLiteral("<FIELD id=\"v%1\" type=\"%2\" to=\"0\" content=\"\">").arg(item).arg(code) + layf(item)
                + QStringLiteral("</FIELD>");
        }
        x += QStringLiteral("</VARIABLE></PAGE>");
    }
    x += QStringLiteral("</PAGES></DOCUMENT><CLASSES>");
    for (int s = 0; s < 34; ++s)
        x += QStringLiteral("<CLASS id=\"%1\" type=\"%2\">zajęcia %1</CLASS>").arg(s + 1).arg(s < 32 ? 100 + s : 202);
    return x + QStringLiteral("</CLASSES></XML>");
}

// The certificate document: the template with its pupils' data, values and grades
// filled in.
std::unique_ptr<CertificateDocument> classDocument(int pupils)
{
    std::mt19937 rng(20240902);
    auto doc = std::make_unique<CertificateDocument>();
    doc->dom().loadXml(fourPageTemplate());
    if (doc->MakeFromTemplate() != CertificateDocument::TemplateResult::Ok) {
        std::fprintf(stderr, "the benchmark's template is not valid\n");
        std::exit(1);
    }
    for (int p = 0; p < pupils; ++p) {
        doc->StoreNewPersonData(bench_support::randomPupil(p, rng));
        if (p == 0)
            for (int code : {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 2, 5, 8})
                doc->SetFieldValue(0, code, QStringLiteral("wspólne %1").arg(code));
        bench_support::enterGradeWords(*doc, p, rng);
        QString grades;
        for (int s = 0; s < doc->SubjectCount(); ++s)
            grades += QStringLiteral("O") + QChar(u'2' + int(rng() % 5));
        doc->Pern(p).setText(grades);
    }
    return doc;
}

struct Files {
    QTemporaryDir dir;
    QString current;   // the document as the program saves it
    QString version1;  // the same class written by the first version
    QString floor;     // the same XML with the current grammar inline, for the floor
    qsizetype xmlSize = 0;
    std::unique_ptr<CertificateDocument> document;
};

// The files of a class of the given size, made once.
Files& filesOf(int pupils)
{
    static std::map<int, Files*> made;
    Files*& f = made[pupils];
    if (!f) {
        f = new Files;
        f->document = classDocument(pupils);
        f->current = f->dir.filePath("klasa.crtv");
        f->version1 = f->dir.filePath("klasa-v1.crtv");
        f->floor = f->dir.filePath("floor.bin");
        const QByteArray xml = f->document->dom().toBytes();
        f->xmlSize = xml.size();
        PackContainer(xml, f->current);

        xml::XmlDocument old;
        old.loadXml(xml);
        old.documentElement().removeAttribute(QStringLiteral("ver"));
        for (xml::XmlNode page : old.selectNodes(QStringLiteral("/XML/DOCUMENT/PAGES/PAGE")))
            page.removeAttribute(QStringLiteral("pgname"));
        for (xml::XmlNode person : old.selectNodes(QStringLiteral("/XML/PEOPLE/PERSON")))
            for (const char* name : {"pesel", "dw", "uz", "zr", "od", "sp"})
                person.removeAttribute(QString::fromLatin1(name));
        PackContainer(old.toBytes(), f->version1);

        // The grammar goes between the declaration and the root element.
        const qsizetype rootAt = xml.indexOf("<XML");
        const QByteArray inline_ = xml.left(rootAt) + DtdText(DtdKind::CertificateV3).toUtf8() + xml.mid(rootAt);
        QByteArray packed;
        PackContainerBytes(inline_, packed);
        QFile out(f->floor);
        out.open(QIODevice::WriteOnly);
        out.write(packed);
    }
    return *f;
}

Files& files()
{
    return filesOf(kPupils);
}

using bench_support::coldStart;

// --- Open ----------------------------------------------------------------------------

void FloorOpen(benchmark::State& state)
{
    Files& f = filesOf(int(state.range(0)));
    for (auto _ : state) {
        coldStart(state);
        QFile file(f.floor);
        file.open(QIODevice::ReadOnly);
        const QByteArray container = file.readAll();
        // Inflating into a buffer of the known size: as fast as zlib goes.
        QByteArray xml(f.xmlSize + 8192, Qt::Uninitialized);
        uLongf n = uLongf(xml.size());
        if (uncompress(reinterpret_cast<Bytef*>(xml.data()), &n,
                       reinterpret_cast<const Bytef*>(container.constData() + ContainerMagicSize),
                       uLong(container.size() - ContainerMagicSize)) != Z_OK)
            state.SkipWithError("inflate failed");
        xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
        xmlDocPtr doc = xmlCtxtReadMemory(ctxt, xml.constData(), int(n), nullptr, nullptr,
                                          XML_PARSE_NONET | XML_PARSE_DTDVALID | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc || !ctxt->valid)
            state.SkipWithError("floor document not valid");
        xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * f.xmlSize);
}

void Open(benchmark::State& state)
{
    Files& f = filesOf(int(state.range(0)));
    for (auto _ : state) {
        coldStart(state);
        CertificateDocument doc;
        const OpenResult r = LoadCertificateFile(doc, f.current);
        if (r.outcome != OpenOutcome::Opened || r.version != 3)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(doc.PupilCount());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * f.xmlSize);
}

// A first-version file asks all three grammars, then is converted.
void OpenVersion1(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        coldStart(state);
        CertificateDocument doc;
        const OpenResult r = LoadCertificateFile(doc, f.version1);
        if (r.outcome != OpenOutcome::Opened || r.version != 1)
            state.SkipWithError("open failed");
        doc.ConvertToCurrent(r.version, QDate(2024, 9, 2), QStringLiteral("Sekretariat"));
        doc.Bind();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * f.xmlSize);
}

// --- Save ----------------------------------------------------------------------------

void FloorSave(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        coldStart(state);
        const QByteArray xml = f.document->dom().toBytes();
        uLongf n = compressBound(uLong(xml.size()));
        QByteArray out(qsizetype(n), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(xml.constData()),
                  uLong(xml.size()), 9);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * f.xmlSize);
}

void Save(benchmark::State& state)
{
    Files& f = files();
    const QString target = f.dir.filePath("zapis.crtv");
    for (auto _ : state) {
        coldStart(state);
        if (!SaveCertificateFile(*f.document, target, false, {}, {}))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * f.xmlSize);
}

} // namespace

BENCHMARK(FloorOpen)->Arg(30)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(Open)->Arg(30)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenVersion1)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorSave)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // saving shows the wait window
    benchmark::Initialize(&argc, argv);
    std::fprintf(stderr, "document: %lld bytes of XML, %d pupils\n", static_cast<long long>(files().xmlSize), kPupils);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
