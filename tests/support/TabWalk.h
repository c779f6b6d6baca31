#pragma once
// Tab through a window as the user does, and the order its controls stand on screen, so
// that a test can tell whatever is typed after a Tab lands in the field the user sees next.
#include <QList>
#include <QString>

class QWidget;

namespace testing_support {

// Presses Tab from start (the window's first control in its focus chain when null) until
// the focus comes back round, and gives the controls it stopped at, in order. The editor
// inside a combo or spin box counts as the box. The window is shown and activated first.
// A control that keeps the focus (a text box that takes Tab as a character, a check that
// refuses to be left) ends the walk where it stands.
QList<QWidget*> tabWalk(QWidget& window, QWidget* start = nullptr);

// Every control of the window that Tab may stop at (shown, enabled, taking focus by Tab),
// in no particular order. Of a group of radio buttons that is the one that last had the
// focus (each of them before any had it), as Qt does.
QList<QWidget*> tabStops(QWidget& window);

// The same controls in reading order, as the window's layouts set them out: each row of
// a layout left to right, each column top to bottom, a grid or a form row by row (rows
// of parts that share their vertical middle); a group, a panel or a column is read
// whole where it stands. So the fields come top to bottom and left to right, a column
// beside a list after the list, and the buttons below them last.
QList<QWidget*> readingOrder(const QList<QWidget*>& controls, QWidget& window);

// Types text into w key by key, as the keyboard does, Polish letters included.
void typeText(QWidget* w, const QString& text);
// The same into whatever has the focus at each key, as the keyboard does: the first key
// typed on a table's cell opens the cell's editor, which takes the keys after it.
void typeAtFocus(const QString& text);

// "NazwaE, SkrotE, ..." for a failure message: object names, else a button's text, else
// the class name.
QString controlNames(const QList<QWidget*>& controls);

} // namespace testing_support
