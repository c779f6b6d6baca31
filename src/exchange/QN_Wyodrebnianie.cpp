/*
 * Splits full names into first name, second names and surname in a table the user can correct
 * before the result is taken. SplitNames fills one row per name with a guess, runs the dialog and
 * copies the parts out if it was confirmed. Pressing an arrow cell leads to MoveWord, which shifts
 * one word across a boundary, and typing arrives through itemChanged; both end in refreshArrows,
 * which recolours the arrows. The cells are the only store of the parts while the dialog is open.
 * filling_ marks changes made by the code, so that itemChanged does not react to them.
 */
#include "exchange/QN_Wyodrebnianie.h"

#include "exchange/FillInTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Works on the first and the last blank. For "a b c d" they are at 1 and 5, which gives "a", "b c"
// and "d"; for "a b" they coincide and second stays empty. Nothing is trimmed, so a blank at the
// end of full leaves last empty.
void GuessNameSplit(const QString& full, QString& first, QString& second, QString& last)
{
    const int a = full.indexOf(QLatin1Char(' '));
    const int b = full.lastIndexOf(QLatin1Char(' '));
    first = a < 0 ? QString() : full.left(a);
    last = b < 0 ? full : full.mid(b + 1);
    second = (a < 0 || a == b) ? QString() : full.mid(a + 1, b - a - 1);
}

namespace {

// To join a word to a part: one blank between them, or the word alone.
QString joinBack(const QString& part, const QString& word)
{
    return part.isEmpty() ? word : part + QLatin1Char(' ') + word;
}
QString joinFront(const QString& word, const QString& part)
{
    return part.isEmpty() ? word : word + QLatin1Char(' ') + part;
}

} // namespace

TWyodrebnianieFORM::TWyodrebnianieFORM(QWidget* parent)
    : ConfirmCancelDialog(parent)
{
    setObjectName(QStringLiteral("WyodrebnianieFORM"));
    setWindowTitle(QStringLiteral("Wyodrębnianie imion i nazwisk"));
    ListaSG = new FillInTable(0, 8, this);
    ListaSG->setObjectName(QStringLiteral("ListaSG"));
    ListaSG->setHorizontalHeaderLabels({QStringLiteral("Imiona i nazwisko"), QStringLiteral("Imię"), QString(), QString(),
                                        QStringLiteral("Drugie imię"), QString(), QString(), QStringLiteral("Nazwisko")});
    ListaSG->verticalHeader()->hide();
    ListaSG->verticalHeader()->setDefaultSectionSize(logicalDpiY() * 16 / 96 + 4);
    ListaSG->setFixedSize(721, 361);
    // Lowered before the widths are set, because a larger minimum from the style would widen the
    // 16-pixel arrow columns.
    ListaSG->horizontalHeader()->setMinimumSectionSize(16);
    ListaSG->horizontalHeader()->setStretchLastSection(true);
    const int widths[8] = {721 - 523, 150, 16, 16, 150, 16, 16, 150};
    for (int c = 0; c < 8; ++c)
        ListaSG->setColumnWidth(c, widths[c]);
    ListaSG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    OkBB = new QPushButton(QStringLiteral("Dalej"), this);
    OkBB->setObjectName(QStringLiteral("OkBB"));
    OkBB->setToolTip(QStringLiteral("Dalej"));
    OkBB->setDefault(true);
    AnulujBB = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujBB->setObjectName(QStringLiteral("AnulujBB"));
    AnulujBB->setToolTip(QStringLiteral("Anuluj"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 12);
    layout->addWidget(ListaSG);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OkBB, &QPushButton::clicked, this, &TWyodrebnianieFORM::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &TWyodrebnianieFORM::reject);
    // The signal does not say which button was pressed, so the current state is asked: left, or
    // none at all, moves a word, while a right press alone does not.
    connect(ListaSG, &QTableWidget::cellPressed, this, [this](int row, int column) {
        if (QApplication::mouseButtons() & Qt::LeftButton || QApplication::mouseButtons() == Qt::NoButton)
            MoveWord(row, column);
    });
    // Typing a blank into a name can make an arrow usable, so edits by the user recolour the
    // arrows; changes under filling_ are skipped.
    connect(ListaSG, &QTableWidget::itemChanged, this, [this] {
        if (!filling_)
            refreshArrows();
    });
}

QString TWyodrebnianieFORM::cell(int row, int column) const
{
    const QTableWidgetItem* item = ListaSG->item(row, column);
    return item ? item->text() : QString();
}

void TWyodrebnianieFORM::setCell(int row, int column, const QString& text)
{
    QTableWidgetItem* item = ListaSG->item(row, column);
    if (!item) {
        // Flags, background and alignment are set only when the item is made. Arrow cells stay
        // enabled, since Qt reports no press on a disabled cell.
        item = new QTableWidgetItem;
        const bool editable = column == FirstCol || column == SecondCol || column == LastCol;
        item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
        if (!editable)
            item->setBackground(palette().button());
        if (column != FullCol && !editable)
            item->setTextAlignment(Qt::AlignCenter);
        ListaSG->setItem(row, column, item);
    }
    item->setText(text);
}

void TWyodrebnianieFORM::GuessNameSplit(int row)
{
    // The leading :: in the call is needed: inside the class the member of the same name hides the
    // free function.
    QString first, second, last;
    ::GuessNameSplit(cell(row, FullCol), first, second, last);
    setCell(row, FirstCol, first);
    setCell(row, SecondCol, second);
    setCell(row, LastCol, last);
}

// second may give away its last word, while first and last need a blank, so that a single word
// there stays put.
bool TWyodrebnianieFORM::ArrowUsable(int row, int column) const
{
    const QString second = cell(row, SecondCol);
    switch (column) {
    case ToFirstCol:
    case ToLastCol:
        return !second.trimmed().isEmpty();
    case ToSecondFromFirstCol:
        return cell(row, FirstCol).contains(QLatin1Char(' '));
    case ToSecondCol:
        return cell(row, LastCol).contains(QLatin1Char(' '));
    default:
        return false;
    }
}

// Each move takes the word next to the boundary, so the three parts read in sequence keep their
// word order. With "a", "b c", "d", ToFirstCol gives "a b", "c", "d" and ToLastCol gives "a", "b",
// "c d".
void TWyodrebnianieFORM::MoveWord(int row, int column)
{
    if (row < 0 || row >= ListaSG->rowCount())
        return;
    QString first = cell(row, FirstCol), second = cell(row, SecondCol), last = cell(row, LastCol);
    switch (column) {
    case ToFirstCol:
        if (!second.isEmpty()) {
            const int sp = second.indexOf(QLatin1Char(' '));
            first = joinBack(first, sp < 0 ? second : second.left(sp));
            second = sp < 0 ? QString() : second.mid(sp + 1);
        }
        break;
    case ToSecondFromFirstCol:
        if (first.contains(QLatin1Char(' '))) {
            const int sp = first.lastIndexOf(QLatin1Char(' '));
            second = joinFront(first.mid(sp + 1), second);
            first = first.left(sp);
        }
        break;
    case ToSecondCol:
        if (last.contains(QLatin1Char(' '))) {
            const int sp = last.indexOf(QLatin1Char(' '));
            second = joinBack(second, last.left(sp));
            last = last.mid(sp + 1);
        }
        break;
    case ToLastCol:
        if (!second.isEmpty()) {
            const int sp = second.lastIndexOf(QLatin1Char(' '));
            last = joinFront(sp < 0 ? second : second.mid(sp + 1), last);
            second = sp < 0 ? QString() : second.left(sp);
        }
        break;
    default:
        break;
    }
    // Three cells change one after another; without the flag each change would set off
    // refreshArrows while the row is half moved.
    filling_ = true;
    setCell(row, FirstCol, first);
    setCell(row, SecondCol, second);
    setCell(row, LastCol, last);
    filling_ = false;
    refreshArrows();
}

void TWyodrebnianieFORM::refreshArrows()
{
    // setForeground raises itemChanged too, so without the flag this method would call itself. It
    // ends with the flag false whatever it was before, so a caller filling cells has to finish
    // that first.
    filling_ = true;
    const QColor usable = palette().color(QPalette::WindowText);
    const QColor unusable = palette().color(QPalette::Disabled, QPalette::WindowText);
    for (int r = 0; r < ListaSG->rowCount(); ++r)
        for (int c : {int(ToFirstCol), int(ToSecondFromFirstCol), int(ToSecondCol), int(ToLastCol)})
            if (QTableWidgetItem* item = ListaSG->item(r, c))
                item->setForeground(ArrowUsable(r, c) ? usable : unusable);
    filling_ = false;
}

void TWyodrebnianieFORM::OkBBClick()
{
    // Must come before the loop, which reads the items and would miss text still in the editor.
    if (QWidget* editor = ListaSG->focusWidget(); editor && editor != ListaSG)
        ListaSG->setFocus(); // commits the cell being typed
    for (int r = 0; r < ListaSG->rowCount(); ++r) {
        if (cell(r, FirstCol).isEmpty() || cell(r, LastCol).isEmpty()) {
            ui::showMessage(this, ui::Icon::Error, QStringLiteral("Nie wszystkie osoby mają podane imię i nazwisko!"));
            ListaSG->setCurrentCell(r, cell(r, FirstCol).isEmpty() ? FirstCol : LastCol);
            return;
        }
    }
    accept();
}

bool TWyodrebnianieFORM::SplitNames(const QStringList& full, QStringList& first, QStringList& second, QStringList& last)
{
    filling_ = true;
    ListaSG->clearContents();
    ListaSG->setRowCount(int(full.size()));
    for (int i = 0; i < full.size(); ++i) {
        // Has to come before GuessNameSplit(i), which reads the full name from this cell.
        setCell(i, FullCol, full.at(i));
        GuessNameSplit(i);
        setCell(i, ToFirstCol, QStringLiteral("<"));
        setCell(i, ToSecondFromFirstCol, QStringLiteral(">"));
        setCell(i, ToSecondCol, QStringLiteral("<"));
        setCell(i, ToLastCol, QStringLiteral(">"));
    }
    filling_ = false;
    refreshArrows();
    if (ui::runModal(*this) != QDialog::Accepted)
        return false;
    // Cleared only after a confirmed run. full must not be one of these lists, as clearing it
    // would leave the loop nothing to copy.
    first.clear();
    second.clear();
    last.clear();
    for (int i = 0; i < full.size(); ++i) {
        first << cell(i, FirstCol);
        second << cell(i, SecondCol);
        last << cell(i, LastCol);
    }
    return true;
}

TWyodrebnianieFORM& WyodrebnianieFORM()
{
    // The dialog is kept between calls and made again only if it was destroyed.
    static QPointer<TWyodrebnianieFORM> instance;
    if (!instance)
        instance = new TWyodrebnianieFORM;
    return *instance;
}

bool SplitNames(const QStringList& full, QStringList& first, QStringList& second, QStringList& last)
{
    return WyodrebnianieFORM().SplitNames(full, first, second, last);
}
