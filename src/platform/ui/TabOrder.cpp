#include "platform/ui/TabOrder.h"

#include <QWidget>

namespace ui {

void setTabOrder(std::initializer_list<QWidget*> controls)
{
    setTabOrder(QList<QWidget*>(controls));
}

void setTabOrder(const QList<QWidget*>& controls)
{
    if (controls.isEmpty())
        return;
    // Qt takes a control already in place when only controls that take no focus stand
    // between it and the one it should follow; the window itself is such a control, so
    // a control at the start of the chain would stay there after the last one, out of
    // order. While the chain is set, the window counts as taking focus.
    QWidget* window = controls.first()->window();
    const Qt::FocusPolicy windowPolicy = window->focusPolicy();
    if (windowPolicy == Qt::NoFocus)
        window->setFocusPolicy(Qt::TabFocus);
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
    window->setFocusPolicy(windowPolicy);
}

} // namespace ui
