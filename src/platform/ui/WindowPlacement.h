#pragma once
// Where the program puts a window of its own, it puts the whole of it on the screen it
// opens on: title bar and bottom edge included, made smaller where the screen is smaller.
// Every placement of a window goes through here.
#include <QMargins>
#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

namespace ui {

// The frame of size frameSize moved to topLeft and then into area: moved in from an edge
// it would reach past, and cut to the area's size where it is larger.
QRect fitIntoArea(const QPoint& topLeft, const QSize& frameSize, const QRect& area);

// The frame the window manager puts around window: the real one once the window has been
// shown with one; before that a title bar and thin borders for a framed window; nothing
// for a borderless one or a pop-up.
QMargins windowFrameMargins(const QWidget& window);

// The screen a window opened from parent opens on: parent's (or that of the active
// window when parent is null), else the primary screen.
QScreen* screenFor(const QWidget* parent);

// Puts window's frame at topLeft, kept wholly on the free area of the screen there (of
// the screen nearest to topLeft when it lies on none).
void placeWindow(QWidget& window, const QPoint& topLeft);
// Centres window on the free area of screen (the primary screen when null), kept whole.
void centreWindow(QWidget& window, QScreen* screen = nullptr);

} // namespace ui
