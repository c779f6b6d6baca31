/*
 * Runs the modal dialog that pairs the pupils of a SOU file with the offered certificate pupils.
 * MatchPersons fills both grids, pairs equal names and then hands over to the user, whose
 * double-clicks and drags end in DodajBClick, UsunBClick or MovePairing. The state is kept twice:
 * the caller's pairing list mirrors column 1 of OsobySG, and poolIndexes_ mirrors the rows of
 * PulaSG, so a change has to touch both halves in step. pairing_ points to the caller's list while
 * MatchPersons runs and is null otherwise, which those three methods test first. SOU rows are
 * counted from 1 here, grid rows from 0.
 */
#include "exchange/QN_DopasowanieOsob.h"

#include "certificate/CertificateDocument.h"
#include "core/QN_Uzytkowe.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

QString SouPupilNameText(IXMLUCZEN pupil)
{
    const QString second = pupil->Get_imie2();
    // MatchPersons compares this text with the pool texts character by character, so a missing
    // imie2 must not leave a second blank: "Jan", "" and "Kowalski" give "Jan Kowalski".
    return second.isEmpty() ? pupil->Get_imie() + QLatin1Char(' ') + pupil->Get_nazwisko()
                            : pupil->Get_imie() + QLatin1Char(' ') + second + QLatin1Char(' ') + pupil->Get_nazwisko();
}

TDopasowanieOsobFORM::TDopasowanieOsobFORM(QWidget* parent)
    : ConfirmCancelDialog(parent)
{
    setObjectName(QStringLiteral("DopasowanieOsobFORM"));
    setWindowTitle(QStringLiteral("Uzgadnianie danych osobowych"));
    // Row height follows the screen's resolution: 16 * 96 / 96 + 4 = 20 pixels at 96 dpi, 28 at
    // 144. Multiplying first keeps the integer division from losing more than the fraction.
    const int rowHeight = logicalDpiY() * 16 / 96 + 4;
    OsobySG = new QTableWidget(0, 2, this);
    OsobySG->setObjectName(QStringLiteral("OsobySG"));
    OsobySG->setHorizontalHeaderLabels({QStringLiteral("Osoby w pliku SOU"), QStringLiteral("Osoby w grupie")});
    PulaSG = new QTableWidget(0, 1, this);
    PulaSG->setObjectName(QStringLiteral("PulaSG"));
    PulaSG->setHorizontalHeaderLabels({QStringLiteral("Pozostałe osoby w grupie")});
    for (QTableWidget* grid : {OsobySG, PulaSG}) {
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(rowHeight);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setColumnWidth(c, 194);
        grid->horizontalHeader()->setStretchLastSection(true);
        // Qt delivers the mouse events of an item view to its viewport, so the filter sits there
        // and eventFilter compares against the viewports, not the grids.
        grid->viewport()->installEventFilter(this);
    }
    OsobySG->setMinimumSize(2 * 194 + 24, 300);
    PulaSG->setMinimumSize(194 + 24, 300);
    OkBB = new QPushButton(QStringLiteral("Dalej"), this);
    OkBB->setObjectName(QStringLiteral("OkBB"));
    OkBB->setToolTip(QStringLiteral("Dalej"));
    OkBB->setDefault(true);
    AnulujBB = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujBB->setObjectName(QStringLiteral("AnulujBB"));
    AnulujBB->setToolTip(QStringLiteral("Anuluj"));

    auto* grids = new QHBoxLayout;
    // The factors 2 and 1 follow the number of columns, so the columns of both grids stay about
    // equally wide as the dialog grows.
    grids->addWidget(OsobySG, 2);
    grids->addWidget(PulaSG, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grids);
    layout->addLayout(buttons);

    // Goes to OkBBClick rather than straight to accept, so that an empty pairing can be refused.
    // The cancel button goes to the inherited reject, which asks first.
    connect(OkBB, &QPushButton::clicked, this, &TDopasowanieOsobFORM::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &TDopasowanieOsobFORM::reject);
    // The cell given by the signal is dropped in both handlers: UsunBClick and DodajBClick work on
    // the grids' current rows.
    connect(OsobySG, &QTableWidget::cellDoubleClicked, this, [this] { UsunBClick(); });
    connect(PulaSG, &QTableWidget::cellDoubleClicked, this, [this] { DodajBClick(true); });
}

// Row counts from 1 and column from 0, as in setSouCell. A cell without an item reads as empty
// text.
QString TDopasowanieOsobFORM::souCell(int row, int column) const
{
    const QTableWidgetItem* item = OsobySG->item(row - 1, column);
    return item ? item->text() : QString();
}

// Creates the item on first use, because clearContents in MatchPersons deletes the items. Flags
// and background are set at creation; later calls change the text alone. The table owns the item
// after setItem.
void TDopasowanieOsobFORM::setSouCell(int row, int column, const QString& text)
{
    QTableWidgetItem* item = OsobySG->item(row - 1, column);
    if (!item) {
        item = new QTableWidgetItem;
        // Column 0 is fixed: only the pairing column can be current.
        item->setFlags(column == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (column == 0)
            item->setBackground(palette().button());
        OsobySG->setItem(row - 1, column, item);
    }
    item->setText(text);
}

// An empty pool still shows one blank row, so poolEmpty_ has to be asked first, or that row would
// be reported as a person without a name.
QStringList TDopasowanieOsobFORM::PoolTexts() const
{
    QStringList texts;
    if (poolEmpty_)
        return texts;
    for (int r = 0; r < PulaSG->rowCount(); ++r)
        texts << (PulaSG->item(r, 0) ? PulaSG->item(r, 0)->text() : QString());
    return texts;
}

// Keeps at least one row: a count of 0 gives one blank row with poolEmpty_ set. Each row gets an
// item here, which lets the other methods use item(r, 0) without a null test. poolIndexes_ is left
// to the caller.
void TDopasowanieOsobFORM::ResizePersonPool(int count)
{
    PulaSG->clearContents();
    poolEmpty_ = count < 1;
    PulaSG->setRowCount(poolEmpty_ ? 1 : count);
    for (int r = 0; r < PulaSG->rowCount(); ++r)
        PulaSG->setItem(r, 0, new QTableWidgetItem(QString()));
}

void TDopasowanieOsobFORM::RemovePersonPoolRow(int index)
{
    if (poolEmpty_ || index < 0 || index >= PulaSG->rowCount())
        return;
    // Comes before the branch because the entry has to go in both cases. With three rows, removing
    // row 1 makes the old row 2 the new row 1 in the list and in the grid alike.
    poolIndexes_.removeAt(index);
    // The last row is blanked instead of removed, and poolEmpty_ then tells it apart from a real
    // person.
    if (PulaSG->rowCount() == 1) {
        PulaSG->item(0, 0)->setText(QString());
        poolEmpty_ = true;
        return;
    }
    PulaSG->removeRow(index);
}

// Reuses the blank row of an empty pool, otherwise adds one at the end. It does not touch
// poolIndexes_; UsunBClick appends the matching entry itself.
void TDopasowanieOsobFORM::AppendPersonPoolRow(const QString& text)
{
    if (poolEmpty_) {
        PulaSG->item(0, 0)->setText(text);
        poolEmpty_ = false;
        return;
    }
    const int row = PulaSG->rowCount();
    PulaSG->setRowCount(row + 1);
    PulaSG->setItem(row, 0, new QTableWidgetItem(text));
}

void TDopasowanieOsobFORM::DodajBClick(bool fromPoolDoubleClick)
{
    const int poolRow = PulaSG->currentRow();
    // Without a current row Qt returns -1, which becomes 0 here and is refused by the test for
    // souRow < 1. An already paired SOU row is refused too, so no pairing is overwritten.
    const int souRow = OsobySG->currentRow() + 1;
    if (!pairing_ || poolEmpty_ || poolRow < 0 || souRow < 1 || souRow > pairing_->size()
        || !pairing_->at(souRow - 1).isEmpty())
        return;
    (*pairing_)[souRow - 1] = poolIndexes_.at(poolRow);
    // The text has to be copied before RemovePersonPoolRow, which blanks or deletes the item it
    // comes from; the same holds for the poolIndexes_ entry.
    setSouCell(souRow, 1, PulaSG->item(poolRow, 0)->text());
    RemovePersonPoolRow(poolRow);
    // souRow counts from 1, so as a grid row it already means the next one: after pairing pupil 1
    // the current cell goes to grid row 1, the second pupil. On the last pupil it stays.
    if (fromPoolDoubleClick && souRow < OsobySG->rowCount())
        OsobySG->setCurrentCell(souRow, 1);
}

void TDopasowanieOsobFORM::UsunBClick()
{
    const int souRow = OsobySG->currentRow() + 1;
    if (!pairing_ || souRow < 1 || souRow > pairing_->size() || pairing_->at(souRow - 1).isEmpty())
        return;
    // Entry and text go to the pool before the SOU row is cleared, since that row holds the sole
    // copy of both.
    poolIndexes_.append(pairing_->at(souRow - 1));
    AppendPersonPoolRow(souCell(souRow, 1));
    (*pairing_)[souRow - 1].clear();
    setSouCell(souRow, 1, QString());
    PulaSG->setCurrentCell(PulaSG->rowCount() - 1, 0);
}

// The pool takes no part, as the person stays paired. Moving a row onto itself is refused without
// a test of its own: the source must be paired and the target must not be.
void TDopasowanieOsobFORM::MovePairing(int fromRow, int toRow)
{
    if (!pairing_ || fromRow < 1 || toRow < 1 || fromRow > pairing_->size() || toRow > pairing_->size()
        || pairing_->at(fromRow - 1).isEmpty() || !pairing_->at(toRow - 1).isEmpty())
        return;
    (*pairing_)[toRow - 1] = pairing_->at(fromRow - 1);
    setSouCell(toRow, 1, souCell(fromRow, 1));
    (*pairing_)[fromRow - 1].clear();
    setSouCell(fromRow, 1, QString());
}

bool TDopasowanieOsobFORM::eventFilter(QObject* watched, QEvent* event)
{
    // Drag and drop between the grids, begun once the mouse has moved 5 pixels with
    // only the left button held.
    const bool inSou = watched == OsobySG->viewport();
    const bool inPool = watched == PulaSG->viewport();
    if (!inSou && !inPool)
        return ConfirmCancelDialog::eventFilter(watched, event);
    // The cast is made before the type is known; me is used in the three mouse cases alone.
    auto* me = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pressAt_ = me->position().toPoint();
        pressIn_ = watched;
        dragging_ = false;
        break;
    case QEvent::MouseMove:
        // The distance is the sum of both directions, so 3 pixels across and 2 down begin a drag.
        // The press must have come from the same grid, and any further button or modifier key
        // prevents the start.
        if (me->buttons() == Qt::LeftButton && me->modifiers() == Qt::NoModifier && pressIn_ == watched && !dragging_
            && (me->position().toPoint() - pressAt_).manhattanLength() >= 5) {
            if (inPool) {
                // The row is taken from where the button went down, not from where the mouse is
                // now, which may already be the neighbouring row.
                const int row = PulaSG->rowAt(pressAt_.y());
                if (row >= 0 && !poolEmpty_) {
                    PulaSG->setCurrentCell(row, 0);
                    dragging_ = true;
                    dragFrom_ = -1;
                }
            } else {
                const int row = OsobySG->rowAt(pressAt_.y()) + 1;
                // Just a paired cell of column 1 can be dragged. rowAt gives -1 below the last
                // row, which becomes 0 and fails the test for row >= 1.
                if (OsobySG->columnAt(pressAt_.x()) == 1 && row >= 1 && pairing_ && row <= pairing_->size()
                    && !pairing_->at(row - 1).isEmpty()) {
                    OsobySG->setCurrentCell(row - 1, 1);
                    dragging_ = true;
                    dragFrom_ = row;
                }
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (dragging_) {
            dragging_ = false;
            // The release reaches the grid where the button went down, with a position relative to
            // it. Going through screen coordinates tells which of the two viewports the mouse is
            // really over.
            const QPoint global = static_cast<QWidget*>(watched)->mapToGlobal(me->position().toPoint());
            const QPoint inSouGrid = OsobySG->viewport()->mapFromGlobal(global);
            const QPoint inPoolGrid = PulaSG->viewport()->mapFromGlobal(global);
            if (OsobySG->viewport()->rect().contains(inSouGrid)) {
                const int target = OsobySG->rowAt(inSouGrid.y()) + 1;
                if (OsobySG->columnAt(inSouGrid.x()) == 1 && target >= 1 && target <= pairing_->size()
                    && pairing_->at(target - 1).isEmpty()) {
                    if (dragFrom_ < 0) {
                        // DodajBClick pairs with the current SOU row, so the drop target is made
                        // current first. The argument false keeps the list on that row afterwards.
                        OsobySG->setCurrentCell(target - 1, 1);
                        DodajBClick(false);
                    } else {
                        MovePairing(dragFrom_, target);
                    }
                }
            } else if (PulaSG->viewport()->rect().contains(inPoolGrid) && dragFrom_ >= 1) {
                UsunBClick();
            }
            pressIn_ = nullptr;
            // The release that ends a drag is consumed, so the grid does not take it as a click. A
            // drop outside both viewports or on a paired row changes nothing.
            return true;
        }
        pressIn_ = nullptr;
        break;
    default:
        break;
    }
    return ConfirmCancelDialog::eventFilter(watched, event);
}

void TDopasowanieOsobFORM::OkBBClick()
{
    // One pairing is enough to go on; SOU pupils left without a partner are skipped by ExportSou.
    const bool any = pairing_ && std::any_of(pairing_->cbegin(), pairing_->cend(), [](const QString& e) { return !e.isEmpty(); });
    if (!any) {
        ShowError(QStringLiteral("Nie wybrano żadnej osoby z grupy!"));
        return;
    }
    accept();
}

bool TDopasowanieOsobFORM::MatchPersons(IXMLUCZENLista souPupils, const xml::XmlNodeList& persons,
                                        QStringList& pairing, const QStringList& offered)
{
    pairing_ = &pairing;
    pairing.clear();
    poolIndexes_.clear();
    // Throws away the items of an earlier run, since the same dialog object is shown again for the
    // next file.
    OsobySG->clearContents();
    OsobySG->setRowCount(souPupils->Count());
    for (int i = 0; i < souPupils->Count(); ++i) {
        pairing << QString();
        setSouCell(i + 1, 0, SouPupilNameText(souPupils->Items(i)));
        setSouCell(i + 1, 1, QString());
    }
    ResizePersonPool(int(offered.size()));
    for (int k = 0; k < offered.size(); ++k) {
        const int index = StrToIntDefault(offered.at(k), 0);
        // An index outside the PERSON nodes gives a blank name but still keeps its row, so the
        // rows and poolIndexes_ stay aligned.
        const xml::XmlNode person = index >= 0 && index < persons.size() ? persons.at(index) : xml::XmlNode();
        PulaSG->item(k, 0)->setText(person ? person.attribute(PersonAttributeNames().at(PersonDesc)) : QString());
        poolIndexes_ << offered.at(k);
    }
    // Equal names pair by themselves, each SOU pupil with the topmost equal pool row.
    // Only that row leaves the pool, so two pupils of the same name can both be paired.
    for (int r = 1; r <= souPupils->Count() && !poolEmpty_; ++r) {
        const QString name = souCell(r, 0);
        for (int p = 0; p < PulaSG->rowCount(); ++p) {
            if (PulaSG->item(p, 0)->text() == name) {
                // Read before RemovePersonPoolRow deletes this entry. The loop then has to stop,
                // because the rows below have moved up.
                pairing[r - 1] = poolIndexes_.at(p);
                setSouCell(r, 1, name);
                RemovePersonPoolRow(p);
                break;
            }
        }
    }
    if (OsobySG->rowCount() > 0)
        OsobySG->setCurrentCell(0, 1);
    PulaSG->setCurrentCell(0, 0);
    const bool confirmed = ui::runModal(*this) == QDialog::Accepted;
    poolIndexes_.clear();
    // The dialog outlives this call while the caller's list may not, so the pointer is dropped
    // whether the user confirmed or cancelled.
    pairing_ = nullptr;
    return confirmed;
}

// One shared dialog, made on first use. The QPointer turns null when the dialog is deleted, and
// the next call then makes a new one.
TDopasowanieOsobFORM& DopasowanieOsobFORM()
{
    static QPointer<TDopasowanieOsobFORM> instance;
    if (!instance)
        instance = new TDopasowanieOsobFORM;
    return *instance;
}

bool MatchPersons(IXMLUCZENLista souPupils, const xml::XmlNodeList& persons, QStringList& pairing,
                  const QStringList& offered)
{
    return DopasowanieOsobFORM().MatchPersons(souPupils, persons, pairing, offered);
}
