/*
 * Pairs subjects with names from a pool, first by itself and then by the user's double clicks and
 * drags. MatchSubjects fills both grids, pairs equal names and runs the dialog only if names are
 * left over. The user's actions end in DodajBClick, UsunBClick or ZajeciaSGDragDrop, which work on
 * the current rows of the grids and write straight into the caller's lists through pairing_ and
 * pool_. The pool grid must stay in step with pool_: an entry removed from or added to one is
 * removed from or added to the other at the same place.
 */
#include "exchange/QN_UzgadnianieZajec.h"

#include "exchange/QN_ImportTeksty.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget* makeGrid(QWidget* parent, const char* name, int columns)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setColumnCount(columns);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row height follows the screen: 16 pixels at 96 dpi, 20 at 120 dpi, but at least the font
    // height plus 4, so that text is not cut off.
    const int rowHeight = 16 * parent->logicalDpiY() / 96;
    grid->verticalHeader()->setDefaultSectionSize(qMax(rowHeight, grid->fontMetrics().height() + 4));
    // Mouse events of an item view arrive at its viewport, so the filter goes there. It is
    // installed last because eventFilter uses the form's grid pointers, which are set only after
    // this returns.
    grid->viewport()->installEventFilter(parent);
    return grid;
}

} // namespace

TUzgadnianieZajecFORM::TUzgadnianieZajecFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UzgadnianieZajecFORM"));
    setWindowTitle(QStringLiteral("Uzgadnianie nazw zajęć"));
    auto* layout = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    ZajeciaSG = makeGrid(this, "ZajeciaSG", 2);
    ZajeciaSG->setColumnWidth(0, 220);
    PulaSG = makeGrid(this, "PulaSG", 1);
    grids->addWidget(ZajeciaSG, 2);
    grids->addWidget(PulaSG, 1);
    layout->addLayout(grids);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OkBB = new QPushButton(QStringLiteral("Dalej"), this);
    OkBB->setObjectName(QStringLiteral("OkBB"));
    OkBB->setToolTip(QStringLiteral("Dalej"));
    AnulujBB = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujBB->setObjectName(QStringLiteral("AnulujBB"));
    AnulujBB->setToolTip(QStringLiteral("Anuluj"));
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    layout->addLayout(buttons);
    setFixedSize(720, 420);

    connect(OkBB, &QPushButton::clicked, this, &TUzgadnianieZajecFORM::OkBBClick);
    // Goes to the overridden reject, so the button asks the same question as Escape or closing the
    // window.
    connect(AnulujBB, &QPushButton::clicked, this, &TUzgadnianieZajecFORM::reject);
    // Row 0 is a header made of ordinary cells, so a double click on it must be filtered out here.
    connect(PulaSG, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            PulaSGDblClick();
    });
    connect(ZajeciaSG, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            ZajeciaSGDblClick();
    });
}

// A cell that has no item yet reads as empty text.
QString TUzgadnianieZajecFORM::cell(const QTableWidget* grid, int row, int column) const
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void TUzgadnianieZajecFORM::setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

// Rows outside 1 to the number of subjects, the header among them, give an empty type, so isLocked
// is false for them.
QString TUzgadnianieZajecFORM::subjectType(int row) const
{
    return row >= 1 && row <= subjects_.size() ? subjects_.at(row - 1).attribute(QStringLiteral("type")) : QString();
}

// Subjects of these two types carry a fixed text in column 1, set in MatchSubjects, and the user
// can neither pair nor unpair them.
bool TUzgadnianieZajecFORM::isLocked(int row) const
{
    const QString type = subjectType(row);
    return type == QLatin1String("100") || type == QLatin1String("101");
}

bool TUzgadnianieZajecFORM::isPaired(int row) const
{
    return pairing_ && row >= 1 && row <= pairing_->size() && !pairing_->at(row - 1).isEmpty();
}

// Cells where a name can be dropped or taken away look white; the rest button-face.
void TUzgadnianieZajecFORM::paintRow(int row)
{
    const QPalette& pal = palette();
    for (int c = 0; c < 2; ++c) {
        if (!ZajeciaSG->item(row, c))
            setCell(ZajeciaSG, row, c, QString());
        QTableWidgetItem* item = ZajeciaSG->item(row, c);
        // A pair whose two names are exactly equal is shaded as fixed, since UsunBClick and
        // CanDragFromSubject refuse it. "Fizyka" paired with "fizyka" differs in case, stays white
        // and can be taken back.
        const bool face = row == 0 || c == 0
            || (c == 1 && (isLocked(row) || cell(ZajeciaSG, row, 1) == cell(ZajeciaSG, row, 0)));
        item->setBackground(face ? pal.color(QPalette::Button) : pal.color(QPalette::Base));
        QFont font = item->font();
        font.setBold(row == 0);
        item->setFont(font);
    }
}

void TUzgadnianieZajecFORM::paintPoolRows()
{
    const QPalette& pal = palette();
    for (int r = 0; r < PulaSG->rowCount(); ++r) {
        if (!PulaSG->item(r, 0))
            setCell(PulaSG, r, 0, QString());
        QTableWidgetItem* item = PulaSG->item(r, 0);
        item->setBackground(r == 0 ? pal.color(QPalette::Button) : pal.color(QPalette::Base));
        QFont font = item->font();
        font.setBold(r == 0);
        item->setFont(font);
    }
}

// Sizes the grid for count names plus the header: 3 names give 4 rows. With no names a blank row 1
// stays as a placeholder, and poolEmpty_ tells it from a real entry.
void TUzgadnianieZajecFORM::ResizeSubjectPool(int count)
{
    if (count <= 0) {
        PulaSG->setRowCount(2);
        setCell(PulaSG, 1, 0, QString());
        poolEmpty_ = true;
    } else {
        const int old = PulaSG->rowCount();
        PulaSG->setRowCount(count + 1);
        for (int r = old; r < count + 1; ++r)
            setCell(PulaSG, r, 0, QString());
        poolEmpty_ = false;
    }
    setCell(PulaSG, 0, 0, QStringLiteral("Pozostałe zajęcia w pliku SOU"));
    paintPoolRows();
}

// Takes out pool entry index, counted from 0, by moving the later names up one row. With 3 names
// there are 4 rows; removing index 0 copies row 2 to 1 and row 3 to 2, then resizes for 4 - 2 = 2
// names. The caller removes the same index from the pool list.
void TUzgadnianieZajecFORM::RemoveSubjectPoolRow(int index)
{
    const int rows = PulaSG->rowCount();
    for (int r = index + 1; r + 1 < rows; ++r)
        setCell(PulaSG, r, 0, cell(PulaSG, r + 1, 0));
    ResizeSubjectPool(rows - 2);
}

void TUzgadnianieZajecFORM::AppendSubjectPoolRow(const QString& name)
{
    // The placeholder row of an empty pool is reused for the first name; otherwise a row is added,
    // and the name goes to the last row either way.
    if (poolEmpty_)
        poolEmpty_ = false;
    else
        PulaSG->setRowCount(PulaSG->rowCount() + 1);
    setCell(PulaSG, PulaSG->rowCount() - 1, 0, name);
    paintPoolRows();
}

bool TUzgadnianieZajecFORM::MatchSubjects(const xml::XmlNodeList& subjects, const QStringList& names,
                                          QStringList& pairing, QStringList& pool)
{
    if (subjects.isEmpty())
        return true;
    // The form keeps pointers to the caller's lists, so they must outlive the dialog run, and
    // pairing needs an entry for each subject beforehand. Pairs are written as they are made; a
    // cancel does not take them back.
    subjects_ = subjects;
    pairing_ = &pairing;
    pool_ = &pool;
    dragGrid_ = pressGrid_ = nullptr;

    ZajeciaSG->clearContents();
    ZajeciaSG->setRowCount(int(subjects.size()) + 1);
    setCell(ZajeciaSG, 0, 0, QStringLiteral("Zajęcia na świadectwie"));
    setCell(ZajeciaSG, 0, 1, QStringLiteral("Zajęcia w pliku SOU"));
    for (int n = 0; n < subjects.size(); ++n) {
        const xml::XmlNode& subject = subjects.at(n);
        setCell(ZajeciaSG, n + 1, 0, subject.text());
        const QString type = subject.attribute(QStringLiteral("type"));
        setCell(ZajeciaSG, n + 1, 1,
                type == QLatin1String("100")   ? QStringLiteral("ocena zachowania")
                    : type == QLatin1String("101") ? QStringLiteral("religia/etyka")
                                                   : QString());
    }

    PulaSG->clearContents();
    PulaSG->setRowCount(2);
    poolEmpty_ = true;
    ResizeSubjectPool(int(pool.size()));
    for (int r = 0; r < pool.size(); ++r) {
        // A pool value is a number whose absolute value counts names from 1: "-3" shows
        // names.at(2). Zero, text that is no number or a number past the end shows a blank name.
        // The value itself, sign included, is what goes into pairing.
        const int number = qAbs(pool.at(r).toInt());
        setCell(PulaSG, r + 1, 0, number >= 1 && number <= names.size() ? names.at(number - 1) : QString());
    }

    // Names equal to a subject's name ignoring letter case pair by themselves.
    for (int n = 0; n < subjects.size() && !pool.isEmpty(); ++n) {
        const QString subjectName = cell(ZajeciaSG, n + 1, 0);
        // Searched from the end, so of several equal names the last one is taken. The break leaves
        // the loop right after the removal, as the indexes have shifted, and limits each subject
        // to one name.
        for (int p = int(pool.size()) - 1; p >= 0; --p) {
            const QString name = cell(PulaSG, p + 1, 0);
            if (SameTextIgnoringCase(subjectName, name)) {
                setCell(ZajeciaSG, n + 1, 1, name);
                pairing[n] = pool.at(p);
                pool.removeAt(p);
                RemoveSubjectPoolRow(p);
                break;
            }
        }
    }
    // Painted only now, because the shading depends on the names the pairing has just put in
    // column 1.
    for (int r = 0; r < ZajeciaSG->rowCount(); ++r)
        paintRow(r);
    if (pool.isEmpty())
        return true;

    // The first row that can take a name is current, so a double click on the pool pairs there.
    int first = 1;
    // Stops at the last row even if no row is free; DodajBClick then does nothing there. With row
    // 1 paired and row 2 locked, row 3 becomes current.
    while (first < ZajeciaSG->rowCount() - 1 && !ZajeciaSGDragOver(first, 1))
        ++first;
    ZajeciaSG->setCurrentCell(first, 1);
    PulaSG->setCurrentCell(1, 0);
    return ui::runModal(*this) == QDialog::Accepted;
}

// Moves the current pool entry to the current subject row, and does nothing if that row is the
// header, paired or locked, or if there is no pool entry to take. Pool row 2 stands for
// pool_->at(1).
void TUzgadnianieZajecFORM::DodajBClick(bool byControl)
{
    const int row = ZajeciaSG->currentRow();
    const int poolRow = PulaSG->currentRow();
    if (!pool_ || row < 1 || isPaired(row) || isLocked(row) || pool_->isEmpty())
        return;
    if (poolRow < 1 || poolRow > pool_->size())
        return;
    (*pairing_)[row - 1] = pool_->at(poolRow - 1);
    // The name is copied before RemoveSubjectPoolRow, which overwrites that pool row with the next
    // name.
    setCell(ZajeciaSG, row, 1, cell(PulaSG, poolRow, 0));
    pool_->removeAt(poolRow - 1);
    RemoveSubjectPoolRow(poolRow - 1);
    paintRow(row);
    // After a double click the next subject row becomes current, so names can be paired one after
    // another; it may itself be paired or locked.
    if (byControl && row < ZajeciaSG->rowCount() - 1)
        ZajeciaSG->setCurrentCell(row + 1, 1);
    // Keeps the current pool row off the header, which the check above would refuse.
    if (PulaSG->currentRow() < 1)
        PulaSG->setCurrentCell(1, 0);
}

void TUzgadnianieZajecFORM::UsunBClick()
{
    const int row = ZajeciaSG->currentRow();
    if (!pool_ || row < 1 || !isPaired(row) || isLocked(row) || cell(ZajeciaSG, row, 1) == cell(ZajeciaSG, row, 0))
        return;
    // The value and its name both go to the end, not to their old place, so list and grid keep the
    // same order.
    pool_->append(pairing_->at(row - 1));
    AppendSubjectPoolRow(cell(ZajeciaSG, row, 1));
    (*pairing_)[row - 1].clear();
    setCell(ZajeciaSG, row, 1, QString());
    paintRow(row);
    PulaSG->setCurrentCell(PulaSG->rowCount() - 1, 0);
}

// Also refuses row and column -1, which indexAt gives for a drop outside the cells.
bool TUzgadnianieZajecFORM::ZajeciaSGDragOver(int row, int column) const
{
    return column == 1 && row >= 1 && row < ZajeciaSG->rowCount() && !isPaired(row) && !isLocked(row);
}

void TUzgadnianieZajecFORM::ZajeciaSGDragDrop(int row, int column, bool fromPool)
{
    if (!ZajeciaSGDragOver(row, column))
        return;
    if (fromPool) {
        ZajeciaSG->setCurrentCell(row, 1);
        DodajBClick(false);
        return;
    }
    // The source row is not passed in: it is the current row of the subject grid. It cannot be the
    // target, because the target has to be unpaired and the source paired. The pool is not touched
    // by such a move.
    const int from = ZajeciaSG->currentRow();
    if (!CanDragFromSubject(from, 1))
        return;
    (*pairing_)[row - 1] = pairing_->at(from - 1);
    setCell(ZajeciaSG, row, 1, cell(ZajeciaSG, from, 1));
    (*pairing_)[from - 1].clear();
    setCell(ZajeciaSG, from, 1, QString());
    paintRow(row);
    paintRow(from);
}

void TUzgadnianieZajecFORM::PulaSGDragDrop()
{
    ZajeciaSGDblClick();
}

bool TUzgadnianieZajecFORM::CanDragFromSubject(int row, int column) const
{
    return column == 1 && row >= 1 && isPaired(row) && !isLocked(row)
        && cell(ZajeciaSG, row, 1) != cell(ZajeciaSG, row, 0);
}

bool TUzgadnianieZajecFORM::CanDragFromPool(int row) const
{
    return row >= 1 && pool_ && !pool_->isEmpty() && !poolEmpty_;
}

bool TUzgadnianieZajecFORM::eventFilter(QObject* watched, QEvent* event)
{
    QTableWidget* grid = watched == ZajeciaSG->viewport() ? ZajeciaSG
        : watched == PulaSG->viewport()                   ? PulaSG
                                                          : nullptr;
    if (!grid)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Only the left button arms a drag. The press still goes on to the grid, so selection and
        // double clicks work as usual.
        pressGrid_ = me->button() == Qt::LeftButton ? grid : nullptr;
        pressPos_ = me->position().toPoint();
        dragGrid_ = nullptr;
        break;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (dragGrid_ || pressGrid_ != grid || me->buttons() != Qt::LeftButton)
            break;
        const QPoint pos = me->position().toPoint();
        // The pointer must move more than 5 pixels, counted as horizontal plus vertical distance:
        // 3 + 2 is still a click, 3 + 3 starts a drag.
        if ((pos - pressPos_).manhattanLength() <= 5)
            break;
        // The cell is looked up where the button went down, not where the pointer is now. It is
        // made current below because the drop methods work on current rows.
        const QModelIndex index = grid->indexAt(pressPos_);
        if (grid == PulaSG && CanDragFromPool(index.row())) {
            PulaSG->setCurrentCell(index.row(), 0);
            dragGrid_ = PulaSG;
        } else if (grid == ZajeciaSG && CanDragFromSubject(index.row(), index.column())) {
            ZajeciaSG->setCurrentCell(index.row(), 1);
            dragGrid_ = ZajeciaSG;
        }
        if (dragGrid_)
            QApplication::setOverrideCursor(Qt::DragMoveCursor);
        return dragGrid_ != nullptr;
    }
    case QEvent::MouseButtonRelease: {
        QTableWidget* from = dragGrid_;
        // The drag state is cleared before the drop is handled, so the next press starts afresh
        // whatever the drop does.
        dragGrid_ = pressGrid_ = nullptr;
        if (!from)
            break;
        QApplication::restoreOverrideCursor();
        // The release is delivered to the viewport where the button went down, even over the other
        // grid, so the target is found from the global position.
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const QPoint onSubjects = ZajeciaSG->viewport()->mapFromGlobal(global);
        const QPoint onPool = PulaSG->viewport()->mapFromGlobal(global);
        if (ZajeciaSG->viewport()->rect().contains(onSubjects)) {
            const QModelIndex target = ZajeciaSG->indexAt(onSubjects);
            ZajeciaSGDragDrop(target.row(), target.column(), from == PulaSG);
        } else if (PulaSG->viewport()->rect().contains(onPool) && from == ZajeciaSG) {
            PulaSGDragDrop();
        }
        return true;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void TUzgadnianieZajecFORM::OkBBClick()
{
    // An empty pool closes the dialog without a question. Otherwise any answer but Yes returns to
    // the dialog with the pairs kept.
    if (pool_ && !pool_->isEmpty()
        && ui::showMessage(this, ui::Icon::Question, kPoolLeftQuestion, ui::Yes | ui::No, ui::Yes) != ui::Yes)
        return;
    accept();
}

void TUzgadnianieZajecFORM::reject()
{
    if (ui::showMessage(this, ui::Icon::Question, kAbortQuestion, ui::Yes | ui::No, ui::No) == ui::Yes)
        QDialog::reject();
}

// One form serves all calls and holds a single set of list pointers, so a call must not start
// while another is still running.
TUzgadnianieZajecFORM& UzgadnianieZajecFORM()
{
    static QPointer<TUzgadnianieZajecFORM> instance;
    if (!instance)
        instance = new TUzgadnianieZajecFORM; // lives until the program ends
    return *instance;
}

bool MatchSubjects(const xml::XmlNodeList& subjects, const QStringList& names, QStringList& pairing, QStringList& pool)
{
    return UzgadnianieZajecFORM().MatchSubjects(subjects, names, pairing, pool);
}
