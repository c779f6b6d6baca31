// The designer's test print through the real print window: the PDF shows the captions
// where the layout puts them, measured with the real fonts (pdftotext -bbox).
#include "DesignerFixture.h"
#include "certificate/WindowFixture.h"

#include "platform/print/PdfPreview.h"
#include "platform/web/FakePageHost.h"
#include "printing/QN_Wydruk.h"
#include "templates/QX_UstawieniaFormularzy.h"

#include <QFile>
#include <QFont>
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
    SetDesignerTestPrint([&](const QString& html, const web::PageOptions&) { shown = printWindow.ShowSheetPreview(html); });
    MessageRecorder messages;
    ModalScript script;
    TUstawieniaFormularzyFORM designer;
    script.then([&](QDialog& d) {
        clickButton(d, "DrukujB");
        d.close();
    });
    designer.EditTemplateLayouts(*w);
    SetDesignerPageHostFactory({});
    SetDesignerTestPrint({});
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
