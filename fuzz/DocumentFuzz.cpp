// libFuzzer target over what a document's XML text reaches once the container has given
// it up: the parse, the grammar check of every kind, the binding (after converting an
// older version, or making a certificate from a template), every pupil's grades,
// average, promotion and distinction, the grade transfer onto the fields, and every page
// of every pupil in every layout, printed and in the page view. Mutations of the packed
// container cannot get through zlib and DES, so this target starts from the text itself.
//
// Message boxes are answered with their default button. Text is measured by a fixed
// measurer, so nothing depends on the fonts installed.
//
// With CERTIVO_FUZZ_MAKE_SEEDS=<folder> in the environment the program writes its seeds
// there (the XML text of every container file named on the command line, and a few small
// hand-made documents) and ends. With CERTIVO_FUZZ_LIMIT_SEEDS=<folder> as well it writes
// there a few texts at the parser's limit of a text (10,000,000 bytes), which the small
// inputs of a run never reach; they are fuzzed in a run of their own.
#include "certificate/CertificateDocument.h"
#include "certificate/DocumentGrammar.h"
#include "certificate/GradeStrings.h"
#include "certificate/GradeTransfer.h"
#include "certificate/PupilSummary.h"
#include "certificate/pages/PageMarkup.h"
#include "core/storage/DocumentContainer.h"
#include "platform/measure/TextMeasurer.h"
#include "platform/ui/Messages.h"
#include "platform/xml/XmlDocument.h"

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class SilentMessages : public ui::MessageService {
public:
    ui::Button show(QWidget*, const ui::MessageRequest& request) override { return request.defaultButton; }
};

class PlainMeasurer final : public measure::TextMeasurer {
public:
    measure::TextMetrics measure(const measure::FontSpec&, const QString& text) const override
    {
        return {40, 50, 10 * int(std::min<qsizetype>(text.size(), 1 << 20))};
    }
};

// Bounds that keep one run short; the inputs are small anyway.
constexpr int kMaxPupils = 8;
constexpr int kMaxPages = 6;
constexpr int kMaxLayouts = 6;

std::unique_ptr<QTemporaryDir> g_gallery;
// CERTIVO_FUZZ_TRACE=1 reports how far each input got (to check that seeds reach the pages).
bool g_trace = false;

void trace(const char* stage)
{
    if (g_trace)
        std::fprintf(stderr, "fuzz_document: %s\n", stage);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Small documents that reach the parts the shipped files leave out: an older version,
// a damaged grade string, a document type declaration, hostile picture names.
const char* const kHandMade[] = {
    "<?xml version=\"1.0\" encoding=\"windows-1250\"?><XML><DOCUMENT type=\"S\" numpages=\"1\" width=\"210.00\" "
    "height=\"297.00\"><LAYOUTLIST><LAYL id=\"1\">A</LAYL></LAYOUTLIST><PAGES><PAGE number=\"1\"><PERMANENT/>"
    "<GRAPHICS><GRAPH id=\"g\" type=\"0\" content=\"../../etc/hostname\"><LAYG vis=\"1\" l=\"1\" t=\"1\" w=\"1\" "
    "h=\"1\"/></GRAPH></GRAPHICS><VARIABLE><FIELD id=\"v\" type=\"11\" to=\"0\" content=\"\"><LAYF vis=\"1\" l=\"1\" "
    "t=\"5\" w=\"20\" h=\"5\" i=\"\" lh=\"5\" al=\"justify\" f=\"Arial\" s=\"12|2\" at=\"IUB\"/></FIELD></VARIABLE>"
    "</PAGE></PAGES></DOCUMENT><CLASSES/></XML>",
    "<!DOCTYPE XML [<!ENTITY e \"x\">]><XML ver=\"2\"><DOCUMENT/><CLASSES/><PEOPLE/><NOTES/></XML>",
    // One text over two lines: the parentheses say so to the compiler.
    ("<XML ver=\"3.00\"><DOCUMENT/><CLASSES><CLASS/></CLASSES><PEOPLE><PERSON id=\"1\" sex=\"K\" "
     "prom=\"tak\"/></PEOPLE><NOTES><PERN>6?5x4</PERN></NOTES></XML>"),
};

// Texts at the parser's limit of a text, where the load and the check of what would load
// must still agree: a text taken in one piece and then in further pieces, one gathered
// in pieces of letters outside ASCII, neighbouring CDATA sections that the tree builder
// joins (also as the serialiser writes a section holding "]]>", and with a type
// declaration), and a text cut with its tags never closed. Each is at most 10 MiB, the
// longest input of their run.
QList<QByteArray> limitSeeds()
{
    constexpr qsizetype limit = 10'000'000;
    const QByteArray run(limit, 'x');
    const QByteArray cdata = "<![CDATA[";
    return {
        "<XML><A>&amp;" + run.left(limit - 1) + "</A></XML>",
        "<XML><A>&amp;" + run + QByteArray(8, 'x'),
        "<XML><A>" + QStringLiteral("ą").repeated(limit / 2).toUtf8() + "</A></XML>",
        "<XML><A>" + cdata + run.left(limit / 2) + "]]>" + cdata + run.left(limit / 2) + "]]></A></XML>",
        "<XML><A>" + cdata + run.left(limit / 2 - 3) + "]]]]>" + cdata + ">" + run.left(limit / 2) + "]]></A></XML>",
        "<!DOCTYPE XML><XML><A>" + cdata + run.left(limit / 2) + "]]>" + cdata + run.left(limit / 2) + "]]></A></XML>",
    };
}

void makeSeeds(const QString& folder, int argc, char** argv)
{
    QDir().mkpath(folder);
    int n = 0;
    for (const char* text : kHandMade)
        writeFile(folder + QStringLiteral("/recznie-%1.xml").arg(++n), QByteArray(text));
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QByteArray xml;
        if (UnpackContainer(path, xml))
            writeFile(folder + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QStringLiteral(".xml"), xml);
    }
}

void readEverything(CertificateDocument& doc)
{
    const DistinctionThresholds thresholds = CurrentThresholds();
    const int pupils = std::min(doc.PupilCount(), kMaxPupils);
    const int subjects = std::min(doc.SubjectCount(), 64);
    for (int p = 0; p < pupils; ++p) {
        for (int s = 0; s < subjects; ++s) {
            GetGradeChar(doc, p, s);
            GetSubjectKindChar(doc, p, s);
            GetSlotText(doc, p, s);
            CountsInAverage(doc, p, s);
        }
        PupilMean(doc, p);
        AverageText(doc, p);
        IsPromoted(doc, p);
        ConductGrade(doc, p);
        QualifiesForDistinction(doc, p, thresholds);
        PromotionCellText(doc, p);
        CertificateCellText(doc, p);
        CertificateKindDiffers(doc, p, thresholds);
        DecidePupilSummary(doc, p, thresholds);
        QString errors;
        QStringList longNames;
        TransferGradesToCertificate(doc, p, errors, longNames);
    }
}

void renderEverything(const CertificateDocument& doc)
{
    pages::RenderOptions options;
    options.galleryFolder = g_gallery->path() + QLatin1Char('/');
    options.markDuplicates = true;
    options.shortWords = {QStringLiteral("w"), QStringLiteral("i"), QStringLiteral("z")};
    const int pupils = std::min(doc.PupilCount(), kMaxPupils);
    const int pageCount = std::min(doc.PageCount(), kMaxPages);
    const int layouts = std::min(doc.LayoutCount(), kMaxLayouts);
    for (int p = 0; p < pupils; ++p)
        for (int page = 0; page < pageCount; ++page)
            for (int layout = 0; layout < layouts; ++layout) {
                pages::RenderPageHtml(doc, p, page, layout, 3, -2, options);
                pages::BuildPageViewText(doc, p, page + 1, layout, options.galleryFolder);
            }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char name[] = "fuzz_document";
    static char* qtArgv[] = {name, nullptr};
    static QApplication app(qtArgc, qtArgv);
    static SilentMessages messages;
    ui::installMessages(&messages);
    static PlainMeasurer measurer;
    measure::installTextMeasurer(&measurer);
    g_trace = std::getenv("CERTIVO_FUZZ_TRACE") != nullptr;
    g_gallery = std::make_unique<QTemporaryDir>();
    writeFile(g_gallery->filePath(QStringLiteral("logo.png")), "picture");
    if (const char* seeds = std::getenv("CERTIVO_FUZZ_MAKE_SEEDS")) {
        makeSeeds(QString::fromLocal8Bit(seeds), *argc, *argv);
        if (const char* limit = std::getenv("CERTIVO_FUZZ_LIMIT_SEEDS")) {
            const QString folder = QString::fromLocal8Bit(limit);
            QDir().mkpath(folder);
            int n = 0;
            for (const QByteArray& text : limitSeeds())
                writeFile(folder + QStringLiteral("/granica-%1.xml").arg(++n), text);
        }
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The check a save makes of its text before writing it must agree with the load on
    // any text at all, and on what the program writes after working on it.
    auto checkAgreesWithLoad = [](const QByteArray& text) {
        xml::XmlDocument loaded;
        if (xml::XmlDocument::wouldLoad(text) != loaded.loadXml(text)) {
            std::fprintf(stderr, "the check of what would load disagrees with the load\n");
            std::abort();
        }
    };
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    checkAgreesWithLoad(text);
    CertificateDocument doc;
    if (!doc.dom().loadXml(text) || !doc.dom().dropDocumentType())
        return 0;
    trace("parsed");
    for (int kind = 0; kind < DtdKindCount; ++kind)
        MatchesDtd(doc.dom(), static_cast<DtdKind>(kind));

    const int version = doc.DetectVersion();
    if (version == 0) {
        // Perhaps a template: a certificate is made from it with one pupil.
        if (doc.MakeFromTemplate() != CertificateDocument::TemplateResult::Ok)
            return 0;
        doc.Bind();
        doc.AppendPerson();
    } else {
        if (version < 3)
            doc.ConvertToCurrent(version, QDate(2024, 6, 28), QStringLiteral("fuzz"));
        if (!doc.Bind() || !doc.BindingProblem().isEmpty())
            return 0;
    }
    trace(version == 0 ? "bound a certificate made from a template" : "bound a certificate");
    readEverything(doc);
    renderEverything(doc);
    trace("rendered");
    checkAgreesWithLoad(doc.dom().toBytes());
    return 0;
}
