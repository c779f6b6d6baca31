/*
 * Lays out the pages of a loaded PDF as a scrolled column of sheets and wraps that view in a
 * window with a toolbar. The view turns page sizes in points into pixel rectangles each time the
 * document, the zoom or the widget's size changes; scroll ranges and painting then work from those
 * rectangles. The window owns the bytes, the buffer over them and the document, and lends the
 * document to the view. So the view must let go of it before it is closed or loaded anew.
 */
#include "platform/print/PdfPreview.h"

#include "platform/print/PrintRules.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace print {

// Every measure follows from dotsPerInch, so the footer keeps its proportion to the page: at 96
// dots per inch the letters are 12 pixels high and the box ends 28.8 pixels above the page's
// bottom. At 192, which a 96 dpi screen gives at 200 %, both double.
void PaintFooter(QPainter& painter, const QRectF& page, qreal dotsPerInch, const QString& text)
{
    if (text.isEmpty())
        return;
    painter.save();
    QFont font(QStringLiteral("Arial"));
    // 9 points at the device's resolution, whatever the painter's own font resolution.
    font.setPixelSize(qMax(1, int(std::lround(9.0 / 72.0 * dotsPerInch))));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    const qreal bottom = page.bottom() - 0.30 * dotsPerInch;
    const QRectF box(page.left(), bottom - metrics.height(), page.width(), metrics.height());
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, text);
    painter.restore();
}

PdfPageView::PdfPageView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // A scroll area fills its viewport with the Base role (white in most styles): the
    // sheets would vanish into it. Grey, so that each white sheet shows where it ends.
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Window);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, BackgroundColor);
    viewport()->setPalette(p);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

// The view does not own the document, and null empties it. The page sizes are read here and then
// kept, so the document has to be loaded before it is passed in.
void PdfPageView::setDocument(QPdfDocument* document)
{
    document_ = document;
    relayout();
}

void PdfPageView::setZoom(int percent)
{
    if (percent < MinZoom || percent > MaxZoom || percent == zoom_)
        return;
    // Keep the point at the top left of the view where it was in the document.
    const qreal fx = content_.width() > 0 ? qreal(horizontalScrollBar()->value()) / content_.width() : 0;
    // Taken as a share of the old content, so it must be read before relayout() replaces content_:
    // 300 of 1000 pixels is 0.3, and becomes 600 when the content grows to 2000.
    const qreal fy = content_.height() > 0 ? qreal(verticalScrollBar()->value()) / content_.height() : 0;
    zoom_ = percent;
    relayout();
    // Only after relayout(), since a scroll bar cuts a value down to the range it has at that
    // moment.
    horizontalScrollBar()->setValue(int(fx * content_.width()));
    verticalScrollBar()->setValue(int(fy * content_.height()));
}

void PdfPageView::setFooter(const QString& text)
{
    footer_ = text;
    viewport()->update();
}

qreal PdfPageView::pixelsPerPoint() const
{
    // A point is 1/72 inch: at 96 dpi and 100 % it takes 1.33 pixels, so a page 595 points wide
    // becomes 793 pixels.
    return logicalDpiX() / 72.0 * zoom_ / 100.0;
}

QSize PdfPageView::pageSize(int page) const
{
    if (!document_ || page < 0 || page >= document_->pageCount())
        return {};
    const QSizeF points = document_->pagePointSize(page);
    const qreal k = pixelsPerPoint();
    // At least one pixel each way, so that a tiny page at a low zoom still has a rectangle to
    // draw.
    return QSize(qMax(1, int(std::lround(points.width() * k))), qMax(1, int(std::lround(points.height() * k))));
}

QRect PdfPageView::pageRect(int page) const
{
    return page >= 0 && page < rects_.size() ? rects_.at(page) : QRect();
}

// Rectangles are in content coordinates, before scrolling. The left edges wait for a second pass,
// because centring needs the widest page.
void PdfPageView::relayout()
{
    rects_.clear();
    int width = 0;
    int y = PageGap;
    const int pages = document_ ? document_->pageCount() : 0;
    for (int i = 0; i < pages; ++i) {
        const QSize s = pageSize(i);
        rects_.append(QRect(QPoint(0, y), s));
        width = qMax(width, s.width());
        y += s.height() + PageGap;
    }
    // y already includes the gap below the last page: two pages of 1123 pixels give 10 + 1123 + 10
    // + 1123 + 10 = 2276.
    content_ = QSize(width + 2 * PageGap, pages ? y : 0);
    // Pages centred in the view when they are narrower than it.
    const int viewWidth = viewport()->width();
    // A 793 pixel page in a 900 pixel view starts at 53; one wider than the view starts at the
    // gap, and the content scrolls.
    for (QRect& r : rects_)
        r.moveLeft(qMax(PageGap, (qMax(viewWidth, content_.width()) - r.width()) / 2));
    horizontalScrollBar()->setRange(0, qMax(0, content_.width() - viewWidth));
    horizontalScrollBar()->setPageStep(viewWidth);
    verticalScrollBar()->setRange(0, qMax(0, content_.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    viewport()->update();
}

void PdfPageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PdfPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // Reset before the early return, so that a paint without a document reports zero.
    lastPixels_ = 0;
    if (!document_)
        return;
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect visible = event->rect().translated(scroll);
    for (int i = 0; i < rects_.size(); ++i) {
        const QRect page = rects_.at(i);
        // Grown by a pixel because the edge line lies outside the page and may be all that needs
        // repainting.
        if (!page.adjusted(-1, -1, 1, 1).intersects(visible))
            continue;
        // The sheet's edge just outside it, so that nothing of the page is covered.
        painter.setPen(EdgeColor);
        painter.setBrush(Qt::NoBrush);
        // A one pixel pen draws a pixel beyond the rectangle's width and height: for a page
        // covering 10 to 109 the lines fall on 9 and 110.
        painter.drawRect(page.adjusted(-1, -1, 0, 0).translated(-scroll));
        const QRect part = page.intersected(visible);
        if (part.isEmpty())
            continue;
        // Render the visible part alone: the page at its zoomed size, clipped.
        QPdfDocumentRenderOptions options;
        options.setScaledSize(page.size());
        // The clip counts from the page's own corner: with the page at 1143 and the view scrolled
        // to 1500, it starts at 357.
        options.setScaledClipRect(part.translated(-page.topLeft()));
        const QImage image = document_->render(i, part.size(), options);
        lastPixels_ += qint64(part.width()) * part.height();
        // White goes under the image, so that the grey ground does not show where the page leaves
        // it transparent.
        painter.fillRect(part.translated(-scroll), Qt::white);
        painter.drawImage(part.topLeft() - scroll, image);
        if (!footer_.isEmpty()) {
            painter.save();
            painter.setClipRect(part.translated(-scroll));
            // Placed from the whole page and clipped to the part, so a partial repaint puts the
            // footer in the same spot.
            PaintFooter(painter, QRectF(page.translated(-scroll)), logicalDpiX() * zoom_ / 100.0, footer_);
            painter.restore();
        }
    }
}

PreviewWindow::PreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Świadectwa Zentira"));
    document_ = new QPdfDocument(this);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PreviewToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);
    // The program's own pictures, drawn like its other icons, so that the toolbar looks
    // the same on every desktop; the words stay as tooltips.
    const auto button = [bar, row](const char* name, const char* picture, const QString& tip) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(picture))));
        b->setIconSize(QSize(ToolbarIconSize, ToolbarIconSize));
        b->setText(tip);
        b->setToolTip(tip);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    pageSetup_ = button("USTAWIENIA", "preview-page-setup", QStringLiteral("Ustawienia strony"));
    zoomIn_ = button("POWIEKSZ", "preview-zoom-in", QStringLiteral("Powiększ"));
    zoomOut_ = button("POMNIEJSZ", "preview-zoom-out", QStringLiteral("Pomniejsz"));
    zoomBox_ = new QLineEdit(QStringLiteral("100"), bar);
    zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
    zoomBox_->setMaxLength(5);
    zoomBox_->setToolTip(QStringLiteral("Powiększenie w procentach (1 do 10000), Enter zatwierdza"));
    // Wide enough for six digits, one more than the box accepts.
    zoomBox_->setFixedWidth(zoomBox_->fontMetrics().horizontalAdvance(QStringLiteral("100000")) + 12);
    row->addWidget(zoomBox_);
    row->addWidget(new QLabel(QStringLiteral("%"), bar));
    print_ = button("DRUKUJ", "preview-print", QStringLiteral("Drukuj"));
    row->addStretch(1);

    view_ = new PdfPageView(this);
    view_->setObjectName(QStringLiteral("PreviewPages"));
    view_->setDocument(document_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(view_, 1);

    connect(pageSetup_, &QToolButton::clicked, this, &PreviewWindow::pageSetupRequested);
    connect(print_, &QToolButton::clicked, this, &PreviewWindow::printRequested);
    connect(zoomIn_, &QToolButton::clicked, this, &PreviewWindow::zoomIn);
    connect(zoomOut_, &QToolButton::clicked, this, &PreviewWindow::zoomOut);
    connect(zoomBox_, &QLineEdit::returnPressed, this, &PreviewWindow::applyZoomBox);
    resize(900, 700);
}

PreviewWindow::~PreviewWindow()
{
    // buffer_ is destroyed before the child objects are, so the document must stop reading from it
    // here.
    view_->setDocument(nullptr);
    document_->close();
}

bool PreviewWindow::setPdf(const QByteArray& pdf)
{
    // View, document, buffer: each is released before what it reads from, and an open buffer would
    // not take new data.
    view_->setDocument(nullptr);
    document_->close();
    buffer_.close();
    // Kept even when loading fails, so pdf() then returns the refused bytes.
    pdf_ = pdf;
    buffer_.setData(pdf_);
    buffer_.open(QIODevice::ReadOnly);
    document_->load(&buffer_);
    const bool ok = document_->status() == QPdfDocument::Status::Ready && document_->pageCount() > 0;
    view_->setDocument(ok ? document_ : nullptr);
    return ok;
}

int PreviewWindow::pageCount() const
{
    // Asks the view, which holds no document after a refused PDF, so the count is then 0.
    return view_->document() ? document_->pageCount() : 0;
}

void PreviewWindow::zoomIn()
{
    view_->setZoom(ZoomIn(view_->zoom()));
    showZoom();
}

void PreviewWindow::zoomOut()
{
    view_->setZoom(ZoomOut(view_->zoom()));
    showZoom();
}

void PreviewWindow::applyZoomBox()
{
    if (const auto zoom = ParseZoomBox(zoomBox_->text()))
        view_->setZoom(*zoom);
    // A refused value does not stay in the box as if it were the zoom.
    showZoom();
}

void PreviewWindow::showZoom()
{
    // Shows the view's own zoom, since setZoom() ignores a value out of range.
    zoomBox_->setText(QString::number(view_->zoom()));
}

} // namespace print
