#include "exchange/FillInTable.h"

#include <QHeaderView>
#include <QKeyEvent>

FillInTable::FillInTable(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
}

QModelIndex FillInTable::editableCellAfter(const QModelIndex& from, bool forward) const
{
    const int rows = rowCount(), columns = columnCount();
    const qint64 cells = qint64(rows) * columns;
    qint64 at = forward ? -1 : cells;
    if (from.isValid())
        at = qint64(verticalHeader()->visualIndex(from.row())) * columns
            + horizontalHeader()->visualIndex(from.column());
    for (at += forward ? 1 : -1; at >= 0 && at < cells; at += forward ? 1 : -1) {
        const int row = verticalHeader()->logicalIndex(int(at / columns));
        const int column = horizontalHeader()->logicalIndex(int(at % columns));
        if (isRowHidden(row) || isColumnHidden(column))
            continue;
        const QModelIndex cell = model()->index(row, column);
        const Qt::ItemFlags flags = model()->flags(cell);
        if ((flags & Qt::ItemIsEnabled) && (flags & Qt::ItemIsEditable))
            return cell;
    }
    return QModelIndex();
}

QModelIndex FillInTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action == MoveNext || action == MovePrevious)
        return editableCellAfter(currentIndex(), action == MoveNext);
    return QTableWidget::moveCursor(action, modifiers);
}

void FillInTable::keyPressEvent(QKeyEvent* event)
{
    // Past the last cell to type Tab is the window's again: the view would otherwise
    // keep it, typing it into the cell or searching the rows for it.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && tabKeyNavigation()
        && !editableCellAfter(currentIndex(), event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier))
                .isValid()) {
        event->ignore();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void FillInTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab in the last cell being typed commits it and goes on to the next control at once.
    const bool byTab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    const bool leaving = byTab && !editableCellAfter(currentIndex(), forward).isValid();
    QTableWidget::closeEditor(editor, leaving ? QAbstractItemDelegate::NoHint : hint);
    if (leaving)
        focusNextPrevChild(forward);
}
