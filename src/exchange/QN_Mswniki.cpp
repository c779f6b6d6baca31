/*
 * Has the user fill the gaps in two parallel lists of place names, locatives and nominatives.
 * CompleteNameForms makes one table row for each gap, with the known form on the left and an empty
 * cell on the right, and remembers which list index the row came from. OkBBClick accepts only when
 * the right column is complete, and the typed forms are then written back by those indexes.
 * Cancelling leaves both lists as they were.
 */
#include "exchange/QN_Mswniki.h"

#include "exchange/FillInTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TMswnikiFORM::TMswnikiFORM(QWidget* parent)
    : ConfirmCancelDialog(parent)
{
    setObjectName(QStringLiteral("MswnikiFORM"));
    setWindowTitle(QStringLiteral("Uzupełnij odpowiednie formy"));
    NazwySG = new FillInTable(0, 2, this);
    NazwySG->setObjectName(QStringLiteral("NazwySG"));
    NazwySG->verticalHeader()->hide();
    // Row height follows the screen resolution: 96 dpi gives 16 + 4 = 20 pixels, 144 dpi gives 24
    // + 4 = 28. Multiplying before dividing keeps the integer result from being cut too early.
    NazwySG->verticalHeader()->setDefaultSectionSize(logicalDpiY() * 16 / 96 + 4);
    NazwySG->setColumnWidth(0, 202);
    NazwySG->setColumnWidth(1, 202);
    NazwySG->setMinimumSize(420, 220);
    // A cell opens for typing as soon as it becomes current, so moving to the next row is enough
    // to go on typing.
    NazwySG->setEditTriggers(QAbstractItemView::AllEditTriggers);
    OkBB = new QPushButton(QStringLiteral("Dalej"), this);
    OkBB->setObjectName(QStringLiteral("OkBB"));
    OkBB->setToolTip(QStringLiteral("Dalej"));
    Ok2BB = new QPushButton(QStringLiteral("OK"), this);
    Ok2BB->setObjectName(QStringLiteral("Ok2BB"));
    Ok2BB->setToolTip(QStringLiteral("Ok"));
    AnulujBB = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujBB->setObjectName(QStringLiteral("AnulujBB"));
    AnulujBB->setToolTip(QStringLiteral("Anuluj"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(Ok2BB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NazwySG);
    layout->addLayout(buttons);

    NazwySG->installEventFilter(this);
    connect(OkBB, &QPushButton::clicked, this, &TMswnikiFORM::OkBBClick);
    // Both buttons share one check, since CompleteNameForms shows just one of them at a time.
    connect(Ok2BB, &QPushButton::clicked, this, &TMswnikiFORM::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &TMswnikiFORM::reject);
}

bool TMswnikiFORM::eventFilter(QObject* watched, QEvent* event)
{
    // Enter goes on to the next place's row instead of confirming the dialog.
    if (watched == NazwySG && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // With three rows, Enter in row 1 moves to row 2; in row 2 the test 2 + 1 < 3 fails and
        // the key takes its usual way through the base class.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && NazwySG->currentRow() + 1 < NazwySG->rowCount()) {
            NazwySG->setCurrentCell(NazwySG->currentRow() + 1, 1);
            return true;
        }
    }
    return ConfirmCancelDialog::eventFilter(watched, event);
}

void TMswnikiFORM::OkBBClick()
{
    NazwySG->setFocus(); // commits the cell being typed
    for (int r = 0; r < NazwySG->rowCount(); ++r) {
        const QTableWidgetItem* item = NazwySG->item(r, 1);
        // A cell without an item counts as empty, and so does one holding only blanks.
        if (!item || item->text().trimmed().isEmpty()) {
            // The first gap becomes the current cell, so the user is back at it once the message
            // is closed.
            NazwySG->setCurrentCell(r, 1);
            ui::showMessage(this, ui::Icon::Error, QStringLiteral("Nie wypełniono wszystkich pól!"));
            return;
        }
    }
    accept();
}

// Returns true when there is nothing to ask, without showing the dialog, so callers can treat it
// like a confirmed one. The step flag only chooses between the "Dalej" and "OK" buttons.
bool TMswnikiFORM::CompleteNameForms(QStringList& locatives, QStringList& nominatives, bool nominativeKnown, bool step)
{
    nominativeKnown_ = nominativeKnown;
    OkBB->setVisible(step);
    Ok2BB->setVisible(!step);
    OkBB->setDefault(step);
    Ok2BB->setDefault(!step);
    if (locatives.isEmpty())
        return true;
    const QString nom = QStringLiteral("Mianownik"), loc = QStringLiteral("Miejscownik");
    NazwySG->setHorizontalHeaderLabels(nominativeKnown ? QStringList{nom, loc} : QStringList{loc, nom});
    // References, not copies: writing to the missing list at the end changes the caller's list.
    QStringList& known = nominativeKnown ? nominatives : locatives;
    QStringList& missing = nominativeKnown ? locatives : nominatives;
    // Maps table rows to list indexes. If the missing forms are "", "Łodzi", "", the table has two
    // rows and this holds 0 and 2, so row 1 is written back to element 2.
    QList<int> places;
    NazwySG->clearContents();
    NazwySG->setRowCount(0);
    for (int i = 0; i < missing.size() && i < known.size(); ++i) {
        if (!missing.at(i).isEmpty())
            continue;
        const int row = NazwySG->rowCount();
        NazwySG->setRowCount(row + 1);
        auto* k = new QTableWidgetItem(known.at(i));
        // Enabled only, without the editable flag: the known form cannot be changed here.
        k->setFlags(Qt::ItemIsEnabled);
        k->setBackground(palette().button());
        NazwySG->setItem(row, 0, k);
        NazwySG->setItem(row, 1, new QTableWidgetItem(QString()));
        places << i;
    }
    if (places.isEmpty())
        return true;
    NazwySG->setCurrentCell(0, 1);
    NazwySG->setFocus();
    if (ui::runModal(*this) != QDialog::Accepted)
        return false;
    for (int row = 0; row < places.size(); ++row)
        missing[places.at(row)] = NazwySG->item(row, 1) ? NazwySG->item(row, 1)->text() : QString();
    return true;
}

TMswnikiFORM& MswnikiFORM()
{
    // Guards against the shared dialog being destroyed between calls; a new one is then made.
    static QPointer<TMswnikiFORM> instance;
    if (!instance)
        instance = new TMswnikiFORM;
    return *instance;
}

bool CompleteNameForms(QStringList& locatives, QStringList& nominatives, bool nominativeKnown, bool step)
{
    return MswnikiFORM().CompleteNameForms(locatives, nominatives, nominativeKnown, step);
}
