// PDFs joined and cut into pages without the engine: every page keeps its paper, its text,
// where the text lies and the fonts it is drawn in.
#include "platform/print/PdfPages.h"
#include "support/PdfInMemory.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <gtest/gtest.h>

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

// How many font programs a PDF embeds (its font descriptors name them; the writer keeps
// no objects in compressed streams).
int embeddedFonts(const QByteArray& pdf)
{
    return int(pdf.count("/FontFile"));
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
    // Every part's fonts come along, embedded.
    int fonts = 0;
    for (const QByteArray& part : parts)
        fonts += embeddedFonts(part);
    EXPECT_EQ(fonts, 5); // two faces in a part of several pages, one in the part of one
    EXPECT_EQ(embeddedFonts(joined), fonts);
}

TEST(PdfPages, APartIsNotNeededOnceItsPagesAreIn)
{
    // A print joins its parts as they come and keeps none of them: what is written in
    // the end must not be read from a part's bytes, which are gone (here: overwritten).
    const QList<QByteArray> made = {pages(1, 2, a4()), pages(3, 3, a3Landscape()), pages(4, 5, a4())};
    QStringList expected;
    for (const QByteArray& part : made)
        expected += looks(part);
    print::PdfJoiner joiner;
    for (const QByteArray& original : made) {
        QByteArray part(original.constData(), original.size()); // a buffer of its own
        ASSERT_TRUE(joiner.add(part));
        part.fill('x');
    }
    EXPECT_EQ(looks(joiner.finish()), expected);
    // The joiner starts afresh after its result.
    EXPECT_TRUE(joiner.finish().isEmpty());
    ASSERT_TRUE(joiner.add(made.at(1)));
    EXPECT_EQ(looks(joiner.finish()), looks(made.at(1)));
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
