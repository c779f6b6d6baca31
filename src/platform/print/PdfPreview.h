#pragma once
// The print preview: the pages of a finished PDF, drawn by QtPdf at the chosen zoom, with
// a small toolbar (page setup, zoom in and out, the zoom box, print).
//
// Only the part of a page that is visible is rendered, at the size the zoom gives it:
// at 10000 % a whole A4 page would be a picture of several gigabytes, the visible part is
// the size of the window.
#include <QAbstractScrollArea>
#include <QByteArray>
#include <QBuffer>
#include <QColor>
#include <QWidget>

class QLineEdit;
class QPainter;
class QPdfDocument;
class QToolButton;

namespace print {

// The footer of a report page: text centred, its bottom 0.30 inch above the bottom of
// `page` (device pixels, dotsPerInch of them to an inch). The preview and the report's
// printout both draw it with this routine.
void PaintFooter(QPainter& painter, const QRectF& page, qreal dotsPerInch, const QString& text);

class PdfPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int PageGap = 10; // pixels around and between the pages
    // The ground the sheets lie on, and the line drawn round each sheet.
    static constexpr QColor BackgroundColor{128, 128, 128};
    static constexpr QColor EdgeColor{40, 40, 40};

    explicit PdfPageView(QWidget* parent = nullptr);

    void setDocument(QPdfDocument* document);
    QPdfDocument* document() const { return document_; }
    int zoom() const { return zoom_; }
    void setZoom(int percent);
    // Text drawn as every page's footer (empty: none).
    void setFooter(const QString& text);
    QString footer() const { return footer_; }

    // The size of page `page` in pixels at the current zoom.
    QSize pageSize(int page) const;
    // Where page `page` lies in the scrolled content (pixels).
    QRect pageRect(int page) const;
    // The pixels rendered by the last paint (for the memory benchmark and tests).
    qint64 lastRenderedPixels() const { return lastPixels_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    qreal pixelsPerPoint() const;

    QPdfDocument* document_ = nullptr;
    int zoom_ = 100;
    QString footer_;
    QList<QRect> rects_;
    QSize content_;
    qint64 lastPixels_ = 0;
};

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int ToolbarIconSize = 24;

    explicit PreviewWindow(QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Shows the PDF; false when it cannot be read (the view is then empty).
    bool setPdf(const QByteArray& pdf);
    QByteArray pdf() const { return pdf_; }
    int pageCount() const;
    PdfPageView* pageView() const { return view_; }
    QPdfDocument* document() const { return document_; }

    // Zoom commands as the toolbar runs them.
    void zoomIn();
    void zoomOut();
    // The zoom box's Enter: a whole number from 1 to 10000 takes effect, anything else
    // is left alone; the box then shows the zoom in force.
    void applyZoomBox();

    QToolButton* pageSetupButton() const { return pageSetup_; }
    QToolButton* zoomInButton() const { return zoomIn_; }
    QToolButton* zoomOutButton() const { return zoomOut_; }
    QToolButton* printButton() const { return print_; }
    QLineEdit* zoomBox() const { return zoomBox_; }

signals:
    void pageSetupRequested();
    void printRequested();

private:
    void showZoom();

    QByteArray pdf_;
    QBuffer buffer_;
    QPdfDocument* document_ = nullptr;
    PdfPageView* view_ = nullptr;
    QToolButton* pageSetup_ = nullptr;
    QToolButton* zoomIn_ = nullptr;
    QToolButton* zoomOut_ = nullptr;
    QToolButton* print_ = nullptr;
    QLineEdit* zoomBox_ = nullptr;
};

} // namespace print
