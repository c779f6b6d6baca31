// End to end: a printing-house set is made, its data fields moved onto the form's printed
// lines and a scanned background set; the pupils are printed through the print job in
// the set layout by the real web engine. The background and the fixed texts stay off
// the paper (the form has them already); the values land at the set's positions.
#include "LayoutSetsFixture.h"

#include "certificate/pages/PageMarkup.h"
#include "core/storage/DocumentContainer.h"
#include "platform/web/WebPageHost.h"
#include "printing/PrintJob.h"
#include "support/UiDoubles.h"
#include "templates/LayoutSets.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr double kMmPerPt = 25.4 / 72;

struct Word {
    int sheet;
    double x, yMax; // mm
};

// The words of a PDF with their boxes (pdftotext -bbox); empty problem on success.
QMultiMap<QString, Word> wordsOf(const QByteArray& pdf, QString& problem)
{
    QMultiMap<QString, Word> words;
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
    p.start(tool, {QStringLiteral("-bbox"), f.fileName(), QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        problem = QStringLiteral("pdftotext failed");
        return words;
    }
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QStringLiteral("</page>"));
    for (int sheet = 0; sheet < pages.size(); ++sheet) {
        auto it = word.globalMatch(pages.at(sheet));
        while (it.hasNext()) {
            const auto m = it.next();
            words.insert(m.captured(5), {sheet, m.captured(1).toDouble() * kMmPerPt, m.captured(4).toDouble() * kMmPerPt});
        }
    }
    return words;
}

} // namespace

TEST(LayoutSetPrint, SetLayoutPrintsValuesAtItsPositionsWithoutBackgroundOrFixedTexts)
{
    testing_support::MessageRecorder messages;
    QTemporaryDir dir;
    CertificateDocument doc;
    ASSERT_TRUE(layoutfixture::make(doc));
    ASSERT_EQ(templates::AddLayoutSet(doc, QStringLiteral("Drukarnia A")), 1);
    // The first data field moved onto the form's printed line in the set's first layout.
    xml::XmlNode layf = doc.dom().selectSingleNode(QStringLiteral("//FIELD[@id='v1']")).child(2);
    layf.setAttribute(QStringLiteral("l"), QStringLiteral("120"));
    layf.setAttribute(QStringLiteral("t"), QStringLiteral("150.00"));
    QImage scan(210, 297, QImage::Format_RGB32);
    scan.fill(Qt::black);
    const QString picture = dir.filePath(QStringLiteral("skan.jpg"));
    ASSERT_TRUE(scan.save(picture, "JPG"));
    templates::SetBackground(doc, 2, 0, {picture, QStringLiteral("210"), QStringLiteral("297")});

    const QStringList tokens{QStringLiteral("Qaimie"), QStringLiteral("Qbimie")};
    const xml::XmlNode v1 = doc.dom().selectSingleNode(QStringLiteral("//FIELD[@id='v1']"));
    for (int u = 0; u < 2; ++u) {
        doc.SetPersonValue(u, PersonId, QStringLiteral("1"));
        doc.SetFieldValueAt(u, v1, tokens.at(u));
    }

    printing::PrintSettings s;
    s.layoutIndex = 2;
    s.selected = {true, true};
    s.from = 1;
    s.to = 1;
    const pages::RenderOptions options;
    const printing::PrintJobText job = printing::BuildPrintJobText(
        doc, s, [&](int person, int page, int layout, int left, int top) {
            return pages::RenderPageHtml(doc, person, page, layout, left, top, options);
        });
    ASSERT_TRUE(job.error.isEmpty()) << job.error.toStdString();
    ASSERT_EQ(job.sheets, 2);
    EXPECT_FALSE(job.html.contains(QStringLiteral("skan.jpg")));
    EXPECT_FALSE(job.html.contains(QStringLiteral("ŚWIADECTWO")));

    web::WebPageHost host;
    web::PageOptions po;
    po.scripted = false;
    po.wholeSheets = true;
    po.pictureFiles = {picture}; // even if offered, the page does not ask for it
    host.load(job.html, po);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.isComplete(); }, 60000));
    ASSERT_TRUE(host.isReady());
    std::optional<QByteArray> pdf;
    host.printToPdf(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                    [&](const QByteArray& bytes) { pdf = bytes; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pdf.has_value(); }, 120000));
    ASSERT_FALSE(pdf->isEmpty());
    // No picture went into the PDF.
    EXPECT_FALSE(pdf->contains("/Subtype /Image") || pdf->contains("/Subtype/Image"));

    QString problem;
    const QMultiMap<QString, Word> words = wordsOf(*pdf, problem);
    if (!problem.isEmpty())
        GTEST_SKIP() << problem.toStdString();
    EXPECT_FALSE(words.contains(QStringLiteral("ŚWIADECTWO")));
    for (int u = 0; u < 2; ++u) {
        ASSERT_EQ(words.count(tokens.at(u)), 1) << u;
        const Word w = words.value(tokens.at(u));
        EXPECT_EQ(w.sheet, u);
        EXPECT_NEAR(w.x, 120, 0.3);
        // The baseline at 150 mm; the word box reaches a little below it.
        EXPECT_GT(w.yMax, 150 - 0.3);
        EXPECT_LT(w.yMax, 150 + 1.5);
    }
}
