// PDFs joined and cut into pages without the engine: every page keeps its paper, its text,
// where the text lies and the font it is drawn in.
#include "platform/print/PdfPages.h"
#include "support/PdfInMemory.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Pages first to last on the paper of sheet, page k saying "Strona k" in a font of its
// own (Liberation Serif on odd pages, Sans on even ones), further down the higher k is.
QByteArray pages(int first, int last, const QPageLayout& sheet)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(sheet);
    QPainter painter(&writer);
    for (int k = first; k <= last; ++k) {
        if (k > first)
            writer.newPage();
        painter.setFont(QFont(k % 2 ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"), 12));
        painter.drawText(100, 100 + 10 * k, QStringLiteral("Strona %1 zażółć").arg(k));
    }
    painter.end();
    return bytes;
}

QPageLayout a4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

QPageLayout a3Landscape()
{
    return QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF());
}

// Each page: its size in points, its text and where the text starts.
QStringList looks(const QByteArray& pdf)
{
    testing_support::PdfInMemory opened(pdf);
    QStringList out;
    for (int i = 0; i < opened.doc.pageCount(); ++i) {
        const QPdfSelection text = opened.doc.getAllText(i);
        out << QStringLiteral("%1x%2 %3 at %4,%5")
                   .arg(qRound(opened.doc.pagePointSize(i).width()))
                   .arg(qRound(opened.doc.pagePointSize(i).height()))
                   .arg(text.text().simplified())
                   .arg(text.boundingRectangle().left(), 0, 'f', 2)
                   .arg(text.boundingRectangle().top(), 0, 'f', 2);
    }
    return out;
}

// The fonts of a PDF as pdffonts lists them (name and whether embedded), nullopt without
// the tool.
std::optional<QStringList> fontsOf(const QByteArray& pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    if (tool.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("in.pdf")));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QProcess p;
    p.start(tool, {f.fileName()});
    p.waitForFinished(30000);
    QStringList fonts;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2))
        if (!line.trimmed().isEmpty()) {
            const QStringList cells = line.simplified().split(QLatin1Char(' '));
            fonts << cells.first().section(QLatin1Char('+'), 1) + QLatin1Char(' ') + cells.value(cells.size() - 5);
        }
    fonts.sort();
    return fonts;
}

TEST(PdfPages, JoinedPartsKeepEveryPageAsItWas)
{
    const QList<QByteArray> parts = {pages(1, 2, a4()), pages(3, 3, a3Landscape()), pages(4, 6, a4())};
    QStringList expected;
    for (const QByteArray& part : parts)
        expected += looks(part);
    const QByteArray joined = print::JoinPdfs(parts);
    ASSERT_FALSE(joined.isEmpty());
    EXPECT_EQ(looks(joined), expected);
    EXPECT_EQ(looks(joined).size(), 6);
    EXPECT_TRUE(looks(joined).at(2).startsWith(QStringLiteral("1191x842 Strona 3 zażółć")));
    // Every part's fonts, embedded as they were.
    const std::optional<QStringList> fonts = fontsOf(joined);
    if (!fonts)
        GTEST_SKIP() << "pdffonts is not installed (package poppler-utils)";
    QStringList partFonts;
    for (const QByteArray& part : parts)
        partFonts += *fontsOf(part);
    partFonts.sort();
    EXPECT_EQ(*fonts, partFonts);
    EXPECT_TRUE(fonts->filter(QRegularExpression(QStringLiteral(" no$"))).isEmpty()) << fonts->join('|').toStdString();
}

TEST(PdfPages, APartThatIsNoPdfSpoilsTheJoin)
{
    const QByteArray good = pages(1, 2, a4());
    for (const QList<QByteArray>& parts : {QList<QByteArray>{}, QList<QByteArray>{good, QByteArray("%PDF-1.4 nic")},
                                           QList<QByteArray>{QByteArray(), good}, QList<QByteArray>{good, good.left(300)}})
        EXPECT_TRUE(print::JoinPdfs(parts).isEmpty()) << parts.size();
}

TEST(PdfPages, ARangeIsThosePagesAsTheyWere)
{
    const QByteArray pdf = print::JoinPdfs({pages(1, 2, a4()), pages(3, 4, a3Landscape())});
    const QStringList all = looks(pdf);
    ASSERT_EQ(all.size(), 4);
    const struct {
        int from, to;
    } ranges[] = {{1, 4}, {2, 3}, {4, 4}, {1, 1}};
    for (const auto& r : ranges)
        EXPECT_EQ(looks(print::PdfPageRange(pdf, r.from, r.to)), all.mid(r.from - 1, r.to - r.from + 1))
            << r.from << "-" << r.to;
    // A range the document lacks, or no PDF: nothing.
    const struct {
        int from, to;
    } wrong[] = {{0, 2}, {3, 2}, {4, 5}, {5, 5}};
    for (const auto& r : wrong)
        EXPECT_TRUE(print::PdfPageRange(pdf, r.from, r.to).isEmpty()) << r.from << "-" << r.to;
    EXPECT_TRUE(print::PdfPageRange(pdf.left(500), 1, 1).isEmpty());
    EXPECT_TRUE(print::PdfPageRange(QByteArray(), 1, 1).isEmpty());
}

} // namespace
