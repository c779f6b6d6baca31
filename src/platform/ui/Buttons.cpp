#include "platform/ui/Buttons.h"

#include <QPushButton>

namespace ui {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

void makeOkCancel(QWidget* parent, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), parent);
    ok->setObjectName(QStringLiteral("OkBB"));
    ok->setToolTip(QStringLiteral("Ok"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Anuluj"), parent);
    cancel->setObjectName(QStringLiteral("AnulujBB"));
    cancel->setToolTip(QStringLiteral("Anuluj"));
}

} // namespace ui
