/*
 * Runs a modal dialog that edits one achievement as three texts held by the caller. The free
 * function goes through a shared instance to EditAchievement, which fills the fields, runs the
 * dialog and writes the texts back only after acceptance. OK accepts only when the kind is not
 * blank and DataEExit passes the date; the same check also runs when the focus moves on inside the
 * dialog. The kind list lives in the combo box of that instance, so it grows from call to call.
 */
#include "exchange/QN_Osiagniecie.h"

#include "core/QN_Uzytkowe.h"
#include "exchange/QN_Data.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TOsiagniecieFORM::TOsiagniecieFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OsiagniecieFORM"));
    setWindowTitle(QStringLiteral("Osiągnięcie"));
    RodzajCB = new QComboBox(this);
    RodzajCB->setObjectName(QStringLiteral("RodzajCB"));
    // The box gets its completer only by becoming editable, so this comes before the completer()
    // call below. NoInsert leaves the adding of new kinds to EditAchievement, after OK.
    RodzajCB->setEditable(true);
    RodzajCB->setInsertPolicy(QComboBox::NoInsert);
    // A kind is kept as typed: completion must not swap it for a listed one of another case.
    RodzajCB->completer()->setCaseSensitivity(Qt::CaseSensitive);
    OpisM = new QPlainTextEdit(this);
    OpisM->setObjectName(QStringLiteral("OpisM"));
    OpisM->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab goes on to the date, as in every other field; a description needs no tabs.
    OpisM->setTabChangesFocus(true);
    DataE = NewDateEdit(this, QStringLiteral("DataE"));
    SpeedButton6 = new QToolButton(this);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    SpeedButton6->setText(QStringLiteral("..."));
    SpeedButton6->setToolTip(QStringLiteral("Pokaż kalendarz"));
    ui::makeOkCancel(this, OkBB, AnulujBB);
    auto* date = new QHBoxLayout;
    date->addWidget(DataE);
    date->addWidget(SpeedButton6);
    date->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Rodzaj:"), RodzajCB);
    form->addRow(QStringLiteral("Opis:"), OpisM);
    form->addRow(QStringLiteral("Data:"), date);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(460, 280);
    connect(SpeedButton6, &QToolButton::clicked, this, &TOsiagniecieFORM::SpeedButton6Click);
    // The window test skips a focus that goes to another window, so the message box opened by
    // DataEExit does not set off the check again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old == DataE && now && now->window() == this && now != OkBB && now != AnulujBB && isVisible())
            DataEExit();
    });
    connect(OkBB, &QPushButton::clicked, this, &TOsiagniecieFORM::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
}

void TOsiagniecieFORM::SpeedButton6Click()
{
    PickDateFor(DataE);
}

void TOsiagniecieFORM::OkBBClick()
{
    if (RodzajCB->currentText().trimmed().isEmpty()) {
        ui::showMessage(this, ui::Icon::Error, QStringLiteral("Należy podać rodzaj osiągnięcia!"));
        RodzajCB->setFocus();
        return;
    }
    if (DataEExit())
        accept();
}

bool TOsiagniecieFORM::DataEExit()
{
    if (IsValidIsoDate(DateEditText(DataE)))
        return true;
    ui::showMessage(this, ui::Icon::Error, QStringLiteral("Nieprawidłowa data!"));
    DataE->setFocus();
    return false;
}

bool TOsiagniecieFORM::EditAchievement(QString& kind, QString& description, QString& date)
{
    RodzajCB->setEditText(kind);
    OpisM->setPlainText(description);
    DataE->setText(date);
    RodzajCB->setFocus();
    if (ui::runModal(*this) != QDialog::Accepted)
        return false;
    kind = RodzajCB->currentText();
    description = OpisM->toPlainText();
    date = DateEditText(DataE);
    // Letter case is ignored here: with "Sport" listed, a confirmed "sport" is returned as typed
    // but not added, while " sport" with a leading space counts as a new kind.
    bool known = false;
    for (int i = 0; i < RodzajCB->count() && !known; ++i)
        known = RodzajCB->itemText(i).compare(kind, Qt::CaseInsensitive) == 0;
    if (!known) {
        RodzajCB->addItem(kind);
        RodzajCB->setEditText(kind);
    }
    return true;
}

TOsiagniecieFORM& OsiagniecieFORM()
{
    // The QPointer turns null if the dialog is deleted; the next call then builds a new one, whose
    // kind list starts empty.
    static QPointer<TOsiagniecieFORM> instance;
    if (!instance)
        instance = new TOsiagniecieFORM;
    return *instance;
}

bool EditAchievement(QString& kind, QString& description, QString& date)
{
    return OsiagniecieFORM().EditAchievement(kind, description, date);
}
