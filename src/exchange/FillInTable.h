#pragma once
// A table in which the user types some cells and only reads the others (the known form
// of a place, a full name, the arrow cells between name parts). Tab and Shift+Tab go
// from one cell the user types to the next, row after row, committing the cell being
// typed; past the last such cell (or before the first) they leave the table for the
// next (or previous) control of the window, as they do from any other field.
#include <QTableWidget>

class FillInTable : public QTableWidget {
    Q_OBJECT
public:
    FillInTable(int rows, int columns, QWidget* parent = nullptr);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // The next (or previous) enabled, editable and shown cell after from in reading
    // order; from the start (or the end) when from is invalid. Invalid past the end.
    QModelIndex editableCellAfter(const QModelIndex& from, bool forward) const;
};
