// The designer's test print through the real print window: the PDF shows the captions
// where the layout puts them, measured with the real fonts (pdftotext -bbox).
#include "DesignerFixture.h"
#include "certificate/WindowFixture.h"

#include "platform/print/PdfPreview.h"
#include "platform/web/FakePageHost.h"
#include "printing/QN_Wydruk.h"
#include "support/PdfInMemory.h"
#include "support/PdfPictures.h"
#include "templates/QX_UstawieniaFormularzy.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QListWidget>
#include <QPdfDocument>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace designerfixture;
using testing_support::clickButton;
using testing_support::MessageRecorder;
using testing_support::ModalScript;

namespace {

constexpr double kMmPerPt = 25.4 / 72;

struct Word {
    double x, yMax; // mm
};

// The words of the PDF's first page with their boxes; empty with a reason in problem.
QMap<QString, Word> wordsOf(const QByteArray& pdf, QString& problem)
{
    QMap<QString, Word> words;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        problem = QStringLiteral("pdftotext is not installed (package poppler-utils)");
        return words;
    }
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("in.pdf")));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QProcess p;
    p.start(tool, {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), f.fileName(), QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        problem = QStringLiteral("pdftotext failed");
        return words;
    }
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        words.insert(m.captured(5), {m.captured(1).toDouble() * kMmPerPt, m.captured(4).toDouble() * kMmPerPt});
    }
    return words;
}

double descentMm(const QString& family, double points)
{
    QFont font(family);
    font.setPixelSize(1000);
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.isValid() ? raw.descent() / 1000.0 * points / 72.0 * 25.4 : 0;
}

// Opens the designer's layouts for the window, shows the layout at `row` when one is
// given, and presses the test print; the designer's page host and test print go back to
// the program's own afterwards.
void pressTestPrint(TCrtvFORM& w, int row = -1)
{
    ModalScript script;
    TUstawieniaFormularzyFORM designer;
    script.then([&](QDialog& d) {
        if (row >= 0) {
            designer.DrukiLB->setCurrentRow(row);
            ASSERT_EQ(designer.FShownLayout, row);
        }
        clickButton(d, "DrukujB");
        d.close();
    });
    designer.EditTemplateLayouts(w);
    SetDesignerPageHostFactory({});
    SetDesignerTestPrint({});
}

} // namespace

class TestPrint : public fixtures::WindowTest {};

TEST_F(TestPrint, CaptionsPrintWhereTheLayoutPutsThem)
{
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->NewFromTemplate(pack(QStringLiteral("t.szablon"), templateText(Shape{}).toUtf8()), false, {}));
    CertificateDocument& doc = w->Document();
    // One-line captions as single words; fields 1 (Arial 10), 4 (Arial 10, spread), 5.
    const struct {
        int k;
        const char* token;
    } fields[] = {{0, "QaaZ"}, {3, "QabZ"}, {4, "QacZ"}};
    for (const auto& f : fields)
        doc.Page(0).child(2).child(f.k).setAttribute(QStringLiteral("content"), QLatin1String(f.token));
    w->SetModified(false);

    web::FakePageHost* host = nullptr;
    SetDesignerPageHostFactory([&](QWidget*) {
        auto made = std::make_unique<web::FakePageHost>();
        // A page that reports no fields: the test print takes the template as stored.
        host = made.get();
        return made;
    });
    TWydrukFORM printWindow;
    bool shown = false;
    SetDesignerTestPrint(
        [&](const QString& html, const web::PageOptions& options) { shown = ShowTestPrint(printWindow, html, options); });
    MessageRecorder messages;
    pressTestPrint(*w);
    ASSERT_TRUE(shown) << messages.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_NE(printWindow.Preview(), nullptr);
    EXPECT_EQ(printWindow.Preview()->pageCount(), 1);
    printWindow.Preview()->close();
    EXPECT_FALSE(w->FModified());

    QString problem;
    const QMap<QString, Word> words = wordsOf(printWindow.LastPdf(), problem);
    if (!problem.isEmpty())
        GTEST_SKIP() << problem.toStdString();
    for (const auto& f : fields) {
        SCOPED_TRACE(f.token);
        ASSERT_TRUE(words.contains(QLatin1String(f.token)));
        const xml::XmlNode layf = doc.Page(0).child(2).child(f.k).child(0);
        const Word word = words.value(QLatin1String(f.token));
        EXPECT_NEAR(word.x, StrToFloatDefault(layf.attribute(QStringLiteral("l")), 0), 0.2);
        // A field with letters drawn apart is placed by the ascent of its measuring size
        // (12 pt for "10|-2") but drawn at 10 pt, as every printed page does: its
        // baseline is not `t`, so only its left edge is checked.
        if (layf.attribute(QStringLiteral("s")).contains(QLatin1Char('|')))
            continue;
        const double baseline = word.yMax - descentMm(layf.attribute(QStringLiteral("f")), 10);
        EXPECT_NEAR(baseline, StrToFloatDefault(layf.attribute(QStringLiteral("t")), 0), 0.35);
    }
}

// The scanned form of a printing-house set shows on its test print (the user checks the
// fields against it there), exactly over its paper, while the print window still reaches
// no other file.
TEST_F(TestPrint, ASetsScanShowsOnItsTestPrint)
{
    // An A4 form scanned at 300 dpi, placed at 0, 0 and 210 x 297 mm.
    QImage scan(2480, 3508, QImage::Format_RGB32);
    scan.fill(Qt::red);
    scan.setDotsPerMeterX(11811);
    scan.setDotsPerMeterY(11811);
    const QString scanPath = path(QStringLiteral("skan formularza.png"));
    ASSERT_TRUE(scan.save(scanPath));
    Shape shape;
    shape.setPicture = scanPath;
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->NewFromTemplate(pack(QStringLiteral("t.szablon"), templateText(shape).toUtf8()), false, {}));
    w->SetModified(false);

    SetDesignerPageHostFactory([](QWidget*) { return std::make_unique<web::FakePageHost>(); });
    TWydrukFORM printWindow;
    bool shown = false;
    SetDesignerTestPrint([&](const QString& html, const web::PageOptions& options) {
        // The scan alone joins the gallery: the page reaches no other file.
        EXPECT_EQ(options.pictureFiles, QStringList{scanPath});
        shown = ShowTestPrint(printWindow, html, options);
    });
    MessageRecorder messages;
    pressTestPrint(*w, 2); // the set's layout, whose page 1 has the scan
    ASSERT_TRUE(shown) << messages.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_NE(printWindow.Preview(), nullptr);
    printWindow.Preview()->close();

    // The scan fills the sheet: red in the middle, where no field stands.
    QPdfDocument pdf;
    QBuffer buffer;
    buffer.setData(printWindow.LastPdf());
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    pdf.load(&buffer);
    ASSERT_EQ(pdf.pageCount(), 1);
    const QImage page = pdf.render(0, QSize(210, 297));
    const QColor middle = page.pixelColor(105, 150);
    EXPECT_GT(middle.red(), 200) << middle.name().toStdString();
    EXPECT_LT(middle.green(), 60) << middle.name().toStdString();
    EXPECT_LT(middle.blue(), 60) << middle.name().toStdString();
    EXPECT_TRUE(messages.texts().isEmpty());

    // Its edges are the paper's, to a hundredth of a millimetre or two.
    const QList<QRectF> pictures = testing_support::PicturesOnPage(printWindow.LastPdf(), 0);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_NEAR(pictures[0].left(), 0, 0.02);
    EXPECT_NEAR(pictures[0].top(), 0, 0.02);
    EXPECT_NEAR(pictures[0].right(), 210, 0.02);
    EXPECT_NEAR(pictures[0].bottom(), 297, 0.02);
}

// The test print keeps every Polish letter: the page goes to the engine in the encoding it
// is read in, so the PDF has the very words of the template.
TEST_F(TestPrint, PolishLettersPrintAsTheyAre)
{
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->NewFromTemplate(pack(QStringLiteral("t.szablon"), templateText(Shape{}).toUtf8()), false, {}));
    const QString words = QStringLiteral("Źdźbło żółć gęś");
    w->Document().Page(0).child(2).child(0).setAttribute(QStringLiteral("content"), words);
    w->SetModified(false);

    SetDesignerPageHostFactory([](QWidget*) { return std::make_unique<web::FakePageHost>(); });
    TWydrukFORM printWindow;
    SetDesignerTestPrint(
        [&](const QString& html, const web::PageOptions& options) { ShowTestPrint(printWindow, html, options); });
    MessageRecorder messages;
    pressTestPrint(*w);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(printWindow.Preview() && printWindow.Preview()->isVisible());
    printWindow.Preview()->close();
    testing_support::PdfInMemory pdf(printWindow.LastPdf());
    ASSERT_EQ(pdf.doc.pageCount(), 1);
    const QString text = pdf.doc.getAllText(0).text().simplified();
    EXPECT_TRUE(text.contains(words)) << text.toStdString();
}
