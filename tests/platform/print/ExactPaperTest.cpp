// A page the engine made a little smaller (or larger) than its paper is given the paper's
// exact size, its content left where it was from the top-left corner.
#include "platform/print/ExactPaper.h"
#include "support/PdfInMemory.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Two pages of `points` (whole points: the writer rounds to them), each with its text 100
// points right of and below the corner, all of it `magnified` times larger.
QByteArray twoPagesOf(const QSizeF& points, int magnified = 1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the 100, 100 passed to drawText below
    // is a distance in points.
    writer.setResolution(72);
    // ExactMatch keeps QPageSize from snapping to a standard size close by: 594 x 841 would
    // otherwise become A4, and the case would no longer start from a page that is too small.
    // Portrait leaves width and height as given, so a wide size such as 1189 x 841 stays wide.
    writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    // The scale outlasts newPage(), so both pages are magnified: at 8 the text starts 800 points
    // from the left edge.
    painter.scale(magnified, magnified);
    painter.drawText(100, 100, QStringLiteral("Strona 1"));
    writer.newPage();
    painter.drawText(100, 100, QStringLiteral("Strona 2"));
    // Ending the painter makes the writer finish the PDF, so this must come before bytes is
    // returned.
    painter.end();
    return bytes;
}

// Parallel lists, where index i is the same page in each.
struct Pages {
    QList<QSizeF> sizes;
    QList<QRectF> text;
    QStringList texts;
};

Pages pagesOf(const QByteArray& pdf)
{
    testing_support::PdfInMemory opened(pdf);
    QPdfDocument& doc = opened.doc;
    Pages p;
    for (int i = 0; i < doc.pageCount(); ++i) {
        p.sizes << doc.pagePointSize(i);
        p.text << doc.getAllText(i).boundingRectangle();
        p.texts << doc.getAllText(i).text().simplified();
    }
    return p;
}

TEST(ExactPaper, PagesTakeThePapersSizeAndKeepTheirContentFromTheTopLeftCorner)
{
    // The first two cases must grow and the third must shrink, each in both directions.
    const struct {
        const char* name;
        QSizeF engine;
        QPageLayout sheet;
        QSizeF paper;
    } cases[] = {
        {"A3 side a little small", {1189, 841},
         QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF()), {1191, 842}},
        {"A4 sheet a little small", {594, 841},
         QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), {595, 842}},
        {"a page larger than A4", {600, 850},
         QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), {595, 842}},
    };
    for (const auto& c : cases) {
        const QByteArray engine = twoPagesOf(c.engine);
        // The text's place is measured in the input too, because its bounding box depends on the
        // font and is not simply 100, 100.
        const Pages before = pagesOf(engine);
        ASSERT_EQ(before.sizes.size(), 2) << c.name;
        const Pages after = pagesOf(print::OnExactPaper(engine, c.sheet));
        ASSERT_EQ(after.sizes.size(), 2) << c.name;
        EXPECT_EQ(after.texts, (QStringList{QStringLiteral("Strona 1"), QStringLiteral("Strona 2")})) << c.name;
        for (int i = 0; i < 2; ++i) {
            // Checks the input itself: had the writer changed the size, the comparisons below
            // would prove nothing.
            ASSERT_NEAR(before.sizes[i].width(), c.engine.width(), 0.01) << c.name;
            ASSERT_NEAR(before.sizes[i].height(), c.engine.height(), 0.01) << c.name;
            EXPECT_NEAR(after.sizes[i].width(), c.paper.width(), 0.001) << c.name;
            EXPECT_NEAR(after.sizes[i].height(), c.paper.height(), 0.001) << c.name;
            EXPECT_NEAR(after.text[i].left(), before.text[i].left(), 0.001) << c.name;
            // Measured from the top edge, so a page growing from 841 to 842 points must gain its
            // point at the bottom; gained at the top, it would move the text by 1.
            EXPECT_NEAR(after.text[i].top(), before.text[i].top(), 0.001) << c.name;
        }
    }
}

// Sheets laid out magnified go to the engine on a page as many times the paper, grown to
// the engine's grids (whole multiples of 6 points), and come back at their true size.
TEST(ExactPaper, AMagnifiedPageComesBackOnThePaperAtItsTrueSize)
{
    const struct {
        const char* name;
        QPageLayout sheet;
        int magnification;
        QSizeF paper;
    } cases[] = {
        {"A4", QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 1, {595, 842}},
        {"A4 magnified", QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 8, {595, 842}},
        {"A3 side magnified", QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF()), 8,
         {1191, 842}},
    };
    for (const auto& c : cases) {
        const QPageLayout engine = print::EnginePage(c.sheet, c.magnification);
        const QSizeF size = engine.fullRectPoints().size();
        EXPECT_EQ(engine.orientation(), c.sheet.orientation()) << c.name;
        EXPECT_TRUE(engine.margins().isNull()) << c.name;
        const std::pair<double, double> lengths[] = {{size.width(), c.paper.width()},
                                                     {size.height(), c.paper.height()}};
        // Together the three checks allow just one length, the smallest multiple of 6 that holds
        // the magnified paper. A4's width gives 600 for 595 unmagnified and 4764 for 4760 at 8,
        // while A3's long side, 1191 * 8 = 9528, is a multiple already and must not grow.
        for (const auto& [length, paper] : lengths) {
            EXPECT_EQ(std::fmod(length, 6), 0) << c.name << ' ' << length;
            EXPECT_GE(length, paper * c.magnification) << c.name;
            EXPECT_LT(length, paper * c.magnification + 6) << c.name;
        }

        const QByteArray magnified = twoPagesOf(size, c.magnification);
        const Pages before = pagesOf(magnified);
        ASSERT_EQ(before.sizes.size(), 2) << c.name;
        const Pages after = pagesOf(print::OnExactPaper(magnified, c.sheet, c.magnification));
        ASSERT_EQ(after.sizes.size(), 2) << c.name;
        EXPECT_EQ(after.texts, (QStringList{QStringLiteral("Strona 1"), QStringLiteral("Strona 2")})) << c.name;
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(after.sizes[i].width(), c.paper.width(), 0.001) << c.name;
            EXPECT_NEAR(after.sizes[i].height(), c.paper.height(), 0.001) << c.name;
            // Position and width are both divided by the magnification, so content that is moved
            // back but not shrunk fails on its width.
            EXPECT_NEAR(after.text[i].left(), before.text[i].left() / c.magnification, 0.01) << c.name;
            EXPECT_NEAR(after.text[i].top(), before.text[i].top() / c.magnification, 0.01) << c.name;
            EXPECT_NEAR(after.text[i].width(), before.text[i].width() / c.magnification, 0.01) << c.name;
        }
    }
}

TEST(ExactPaper, WhatIsNoPdfGivesNothing)
{
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    // From nothing at all to a real document: empty bytes, a bare header, a header followed by
    // junk, and a written PDF cut off after 400 bytes, which loses the cross-reference table at
    // its end.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("%PDF"), QByteArray("%PDF-1.4 nic"),
                                    twoPagesOf({595, 842}).left(400)})
        EXPECT_TRUE(print::OnExactPaper(bytes, a4).isEmpty()) << bytes.left(20).constData();
}

} // namespace
