#pragma once
// `TWheelSpinEdit`: the class-level spin box of the school data dialogs. A plain spin
// box; it exists so that both dialogs share one control class.
#include <QSpinBox>

class TWheelSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TWheelSpinEdit(QWidget* parent = nullptr) : QSpinBox(parent) {}
};
