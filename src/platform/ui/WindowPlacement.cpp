#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace ui {

QRect fitIntoArea(const QPoint& topLeft, const QSize& frameSize, const QRect& area)
{
    QRect frame(topLeft, frameSize.boundedTo(area.size()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    return frame;
}

QMargins windowFrameMargins(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    if ((window.windowFlags() & Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip
        || type == Qt::SplashScreen)
        return {};
    if (const QWindow* handle = window.windowHandle(); handle && handle->isVisible())
        return handle->frameMargins();
    // Not framed yet: the window manager's title bar is about a line of its bold caption
    // with room around it, its borders a few pixels.
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int border = 4;
    return QMargins(border, QFontMetrics(bold).height() + 16, border, border);
}

QScreen* screenFor(const QWidget* parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
    if (parent && parent->screen())
        return parent->screen();
    return QGuiApplication::primaryScreen();
}

namespace {

void placeOn(QWidget& window, QPoint topLeft, const QScreen* screen)
{
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = windowFrameMargins(window);
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect fitted = fitIntoArea(topLeft, window.size() + extra, area);
    const QSize inner = (fitted.size() - extra).expandedTo(window.minimumSize());
    if (inner != window.size())
        window.resize(inner);
    // A window that cannot be made as small as the screen keeps its title bar on it.
    window.move(inner == fitted.size() - extra ? fitted.topLeft() : area.topLeft());
}

// The screen a point lies on, else the one nearest to it: the point just below a field on
// a screen's last row, or a window's corner left past an edge, belongs to that screen.
QScreen* screenNearest(const QPoint& point)
{
    QScreen* nearest = QGuiApplication::primaryScreen();
    qint64 best = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const qint64 dx = std::max({g.left() - point.x(), 0, point.x() - g.right()});
        const qint64 dy = std::max({g.top() - point.y(), 0, point.y() - g.bottom()});
        if (best < 0 || dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    return nearest;
}

} // namespace

void placeWindow(QWidget& window, const QPoint& topLeft)
{
    placeOn(window, topLeft, screenNearest(topLeft));
}

void centreWindow(QWidget& window, QScreen* screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins frame = windowFrameMargins(window);
    QRect outer(QPoint(), window.size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    outer.moveCenter(screen->availableGeometry().center());
    placeOn(window, outer.topLeft(), screen);
}

} // namespace ui
