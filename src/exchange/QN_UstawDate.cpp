/*
 * Asks for one date in a small modal dialog and returns it as text. The free function uses a
 * shared dialog; AskCouncilDate empties the field, runs the dialog and reads the field after OK.
 * OkBBClick is the gate: the dialog is accepted only with a date that IsValidIsoDate passes.
 */
#include "exchange/QN_UstawDate.h"

#include "core/QN_Uzytkowe.h"
#include "exchange/QN_Data.h"
#include "platform/ui/Caption.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TUstawDateFORM::TUstawDateFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UstawDateFORM"));
    setWindowTitle(QStringLiteral("Data rady pedagogicznej"));
    DataE = NewDateEdit(this, QStringLiteral("DataE"));
    SpeedButton41 = new QToolButton(this);
    SpeedButton41->setObjectName(QStringLiteral("SpeedButton41"));
    SpeedButton41->setText(QStringLiteral("..."));
    SpeedButton41->setToolTip(QStringLiteral("Pokaż kalendarz"));
    ui::makeOkCancel(this, OkBB, AnulujBB);
    auto* field = new QHBoxLayout;
    field->addWidget(DataE);
    field->addWidget(SpeedButton41);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::keepCaptionWhole(*this);
    connect(SpeedButton41, &QToolButton::clicked, this, &TUstawDateFORM::SpeedButton41Click);
    connect(OkBB, &QPushButton::clicked, this, &TUstawDateFORM::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
}

void TUstawDateFORM::SpeedButton41Click()
{
    PickDateFor(DataE);
}

// The date is checked only here, not when the focus leaves the field. A refused date keeps the
// dialog open with the focus back in the field.
void TUstawDateFORM::OkBBClick()
{
    if (!IsValidIsoDate(DateEditText(DataE))) {
        ui::showMessage(this, ui::Icon::Error, QStringLiteral("Nieprawidłowa data!"));
        DataE->setFocus();
        return;
    }
    accept();
}

bool TUstawDateFORM::AskCouncilDate(QString& date)
{
    // The dialog is reused, so a date left from the last run is cleared first; the value the
    // caller passes in is not read.
    DataE->clear();
    DataE->setFocus();
    if (ui::runModal(*this) != QDialog::Accepted)
        return false;
    // Read through DateEditText as in OkBBClick, so the text returned is the one that passed the
    // check.
    date = DateEditText(DataE);
    return true;
}

TUstawDateFORM& UstawDateFORM()
{
    static QPointer<TUstawDateFORM> instance;
    if (!instance)
        instance = new TUstawDateFORM;
    return *instance;
}

bool AskCouncilDate(QString& date)
{
    return UstawDateFORM().AskCouncilDate(date);
}
