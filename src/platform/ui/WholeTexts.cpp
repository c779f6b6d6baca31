#include "platform/ui/WholeTexts.h"

#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace ui {

void showTextsWhole(QTreeWidget& tree, int maxColumnWidth)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        for (int c = 0; c < tree.columnCount(); ++c)
            (*it)->setToolTip(c, (*it)->text(c));
    for (int c = 0; c < tree.columnCount(); ++c) {
        const int before = tree.columnWidth(c);
        tree.resizeColumnToContents(c);
        tree.setColumnWidth(c, std::clamp(tree.columnWidth(c), before, std::max(before, maxColumnWidth)));
    }
}

void showTextsWhole(QListWidget& list, int maxWidth)
{
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setToolTip(list.item(i)->text());
    const int needed = list.sizeHintForColumn(0) + 2 * list.frameWidth() + list.verticalScrollBar()->sizeHint().width();
    list.setMinimumWidth(std::min(needed, maxWidth));
}

} // namespace ui
