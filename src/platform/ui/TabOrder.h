#pragma once
// The order Tab walks a dialog's controls: the order they stand on screen, whatever the
// order they were made in.
#include <QList>
#include <initializer_list>

class QWidget;

namespace ui {

// Chains the controls for Tab in the order given.
void setTabOrder(std::initializer_list<QWidget*> controls);
void setTabOrder(const QList<QWidget*>& controls);

} // namespace ui
