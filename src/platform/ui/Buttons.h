#pragma once
// Dialog buttons as the program's dialogs make them.
#include <QString>

class QPushButton;
class QWidget;

namespace ui {

// A push button of parent named name, with its text and hint. It never becomes the
// default button on its own: where Enter acts is each dialog's own decision.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const QString& hint);

// The "OK" and "Anuluj" pair of a small dialog (named OkBB and AnulujBB), "OK" being the
// dialog's default button, so Enter confirms.
void makeOkCancel(QWidget* parent, QPushButton*& ok, QPushButton*& cancel);

} // namespace ui
