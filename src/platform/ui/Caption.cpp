#include "platform/ui/Caption.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFontMetrics>

namespace ui {

int captionWidth(const QString& caption)
{
    // Title bars use a bold face about the size of the application's font; the icon,
    // the close button and the room around them take about as much again as a few words.
    constexpr int iconAndButtons = 120;
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(caption) + iconAndButtons;
}

void keepCaptionWhole(QDialog& dialog)
{
    auto* box = qobject_cast<QBoxLayout*>(dialog.layout());
    if (!box || (box->direction() != QBoxLayout::TopToBottom && box->direction() != QBoxLayout::BottomToTop))
        return;
    const int needed = captionWidth(dialog.windowTitle());
    // A strut holds the width of the box's contents, also where the box fixes the
    // dialog's size; the box's minimum counts its margins too.
    if (box->minimumSize().width() < needed) {
        const QMargins margins = box->contentsMargins();
        box->addStrut(needed - margins.left() - margins.right());
    }
}

} // namespace ui
