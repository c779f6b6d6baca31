// The preview over a real PDF: pages laid out at the zoom, only the visible part
// rendered, the toolbar's zoom commands, and the footer routine.
#include "platform/print/PdfPreview.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// A PDF of `pages` A4 pages, each with its number written large.
QByteArray samplePdf(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i)
            writer.newPage();
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(40);
        painter.setFont(f);
        painter.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignCenter, QString::number(i + 1));
    }
    painter.end();
    return bytes;
}

// Shows a two-page PDF in the preview, the window at the given size; false when the
// preview refuses the PDF.
bool showTwoPages(print::PreviewWindow& preview, int width, int height)
{
    if (!preview.setPdf(samplePdf(2)))
        return false;
    preview.resize(width, height);
    preview.show();
    return true;
}

// The resident memory of the process in kB.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

TEST(Preview, ShowsEveryPageAndRefusesADamagedPdf)
{
    print::PreviewWindow preview;
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Świadectwa Zentira"));
    ASSERT_TRUE(preview.setPdf(samplePdf(3)));
    EXPECT_EQ(preview.pageCount(), 3);
    EXPECT_FALSE(preview.setPdf(QByteArray("%PDF-1.4 damaged")));
    EXPECT_EQ(preview.pageCount(), 0);
    EXPECT_FALSE(preview.setPdf(QByteArray()));
}

TEST(Preview, ToolbarZoomFollowsTheRules)
{
    print::PreviewWindow preview;
    ASSERT_TRUE(showTwoPages(preview, 800, 600));
    const QSize at100 = preview.pageView()->pageSize(0);
    preview.zoomInButton()->click();
    EXPECT_EQ(preview.pageView()->zoom(), 110);
    EXPECT_EQ(preview.zoomBox()->text(), QStringLiteral("110"));
    EXPECT_NEAR(preview.pageView()->pageSize(0).width(), at100.width() * 1.1, 1.0);

    // Enter in the zoom box: 1 to 10000 take effect, 0 and 10001 change nothing, and the
    // box shows the zoom in force again.
    const struct {
        const char* typed;
        int zoom;
    } typed[] = {{"50", 50}, {"0", 50}, {"10001", 50}, {"abc", 50}, {"10", 10}};
    for (const auto& t : typed) {
        preview.zoomBox()->setText(QString::fromLatin1(t.typed));
        QTest::keyClick(preview.zoomBox(), Qt::Key_Return);
        EXPECT_EQ(preview.pageView()->zoom(), t.zoom) << t.typed;
        EXPECT_EQ(preview.zoomBox()->text(), QString::number(t.zoom)) << t.typed;
    }
    // At 10 % zooming out is refused.
    preview.zoomOutButton()->click();
    EXPECT_EQ(preview.pageView()->zoom(), 10);
    EXPECT_EQ(preview.zoomBox()->text(), QStringLiteral("10"));
}

// The toolbar shows pictures, not words: each button has its own drawn picture and keeps
// its words as the tooltip.
TEST(Preview, ToolbarButtonsArePictures)
{
    print::PreviewWindow preview;
    preview.show();
    const struct {
        QToolButton* button;
        const char* tip;
    } buttons[] = {{preview.pageSetupButton(), "Ustawienia strony"},
                   {preview.zoomInButton(), "Powiększ"},
                   {preview.zoomOutButton(), "Pomniejsz"},
                   {preview.printButton(), "Drukuj"}};
    QList<QImage> pictures;
    for (const auto& b : buttons) {
        const QString tip = QString::fromUtf8(b.tip);
        EXPECT_EQ(b.button->toolTip(), tip);
        EXPECT_EQ(b.button->toolButtonStyle(), Qt::ToolButtonIconOnly) << b.tip;
        const QImage picture = b.button->icon().pixmap(24, 24).toImage();
        ASSERT_FALSE(picture.isNull()) << b.tip;
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(drawn, 24 * 24 / 5) << b.tip;
        for (const QImage& other : pictures)
            EXPECT_NE(other, picture) << b.tip;
        pictures << picture;
        // The button is no wider than its picture needs: no words beside it.
        EXPECT_LT(b.button->sizeHint().width(), 2 * 24) << b.tip;
    }
}

// Each sheet lies on a grey ground with a dark edge round it and a gap to the next, at
// any zoom: a white sheet never melts into a white background.
TEST(Preview, SheetsLieOnGreyWithAnEdgeAndAGap)
{
    print::PreviewWindow preview;
    ASSERT_TRUE(showTwoPages(preview, 900, 700));
    print::PdfPageView* view = preview.pageView();
    for (int zoom : {10, 100}) {
        view->setZoom(zoom);
        view->verticalScrollBar()->setValue(0);
        view->horizontalScrollBar()->setValue(0);
        const QImage shot = view->viewport()->grab().toImage();
        const QRect first = view->pageRect(0);
        const QRect second = view->pageRect(1);
        ASSERT_TRUE(first.isValid());
        const auto gray = [&](int x, int y) { return qGray(shot.pixel(x, y)); };
        const int midX = first.center().x();
        // Beside and above the sheet: the grey ground.
        EXPECT_EQ(shot.pixel(first.left() - 5, first.top() + 20),
                  print::PdfPageView::BackgroundColor.rgb()) << "zoom " << zoom;
        EXPECT_EQ(shot.pixel(midX, first.top() - 5), print::PdfPageView::BackgroundColor.rgb()) << "zoom " << zoom;
        // The edge just outside the sheet, darker than the ground.
        EXPECT_LT(gray(first.left() - 1, first.top() + 2), 64) << "zoom " << zoom;
        EXPECT_LT(gray(midX, first.top() - 1), 64) << "zoom " << zoom;
        // Inside the sheet's margin: white paper.
        EXPECT_EQ(gray(first.left() + 2, first.top() + 2), 255) << "zoom " << zoom;
        // Between two sheets: grey, at least a few pixels of it.
        if (second.top() < shot.height()) {
            EXPECT_GE(second.top() - first.bottom(), 6) << "zoom " << zoom;
            EXPECT_EQ(shot.pixel(midX, (first.bottom() + second.top()) / 2),
                      print::PdfPageView::BackgroundColor.rgb()) << "zoom " << zoom;
        }
    }
}

TEST(Preview, RendersOnlyTheVisiblePartAtAnyZoom)
{
    print::PreviewWindow preview;
    ASSERT_TRUE(showTwoPages(preview, 800, 600));
    print::PdfPageView* view = preview.pageView();
    const long before = residentKb();
    for (int zoom : {100, 1000, 10000}) {
        view->setZoom(zoom);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 3);
        const QImage shot = view->viewport()->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        // Never more pixels than the viewport shows.
        EXPECT_LE(view->lastRenderedPixels(), qint64(view->viewport()->width()) * view->viewport()->height())
            << "zoom " << zoom;
        EXPECT_GT(view->lastRenderedPixels(), 0) << "zoom " << zoom;
    }
    // A whole A4 page at 10000 % would take gigabytes.
    EXPECT_LT(residentKb() - before, 100 * 1024);
    EXPECT_GT(view->pageSize(0).width(), 70000);
}

TEST(Preview, FooterIsDrawnAboveTheBottomEdge)
{
    QImage page(850, 1100, QImage::Format_RGB32); // 100 dots to an inch
    page.fill(Qt::white);
    QPainter painter(&page);
    print::PaintFooter(painter, QRectF(0, 0, 850, 1100), 100, QStringLiteral("Świadectwa Zentira raport"));
    painter.end();
    int lowest = -1;
    int highest = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                lowest = y;
                if (highest < 0)
                    highest = y;
                break;
            }
    ASSERT_GE(lowest, 0);
    // The text ends 0.30 inch (30 dots) above the bottom edge, within its descent.
    EXPECT_LE(lowest, 1100 - 30);
    EXPECT_GT(lowest, 1100 - 30 - 20);
    EXPECT_GT(highest, 1000);
}

} // namespace
