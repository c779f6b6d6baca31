/*
 * Asks the user for the inflected form of a place name in a modal dialog. AskLocativeForm puts the
 * nominative into both fields, one greyed out for reference and one to be edited, and reads the
 * edited field back after OkBBClick has trimmed it and found it not empty.
 */
#include "exchange/QN_Miejscownik.h"

#include "core/QN_Uzytkowe.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ModalRunner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TMiejscownikFORM::TMiejscownikFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MiejscownikFORM"));
    setWindowTitle(QStringLiteral("Podaj odpowiednią formę ..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Miejsce urodzenia:"), this));
    MianE = new QLineEdit(this);
    MianE->setObjectName(QStringLiteral("MianE"));
    MianE->setReadOnly(true);
    MianE->setEnabled(false);
    layout->addWidget(MianE);
    layout->addWidget(new QLabel(QStringLiteral("Urodzon[a/y] w[e]:"), this));
    MiejscE = new QLineEdit(this);
    MiejscE->setObjectName(QStringLiteral("MiejscE"));
    layout->addWidget(MiejscE);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ui::makeOkCancel(this, OkBB, AnulujBB);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    layout->addLayout(buttons);
    setMinimumWidth(320);
    connect(OkBB, &QPushButton::clicked, this, &TMiejscownikFORM::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
}

void TMiejscownikFORM::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is reused, so without this the focus could remain on the button that closed it
    // last time.
    MiejscE->setFocus();
}

void TMiejscownikFORM::OkBBClick()
{
    // The trimmed text goes back into the field because AskLocativeForm reads the result from
    // there: " Gdańsku " is returned as "Gdańsku".
    MiejscE->setText(MiejscE->text().trimmed());
    if (MiejscE->text().isEmpty()) {
        ShowError(kNoLocativeGiven);
        MiejscE->setFocus();
        return;
    }
    accept();
}

bool TMiejscownikFORM::AskLocativeForm(const QString& nominative, QString& locative)
{
    MianE->setText(nominative);
    MiejscE->setText(nominative);
    // On cancel the caller's locative is left untouched.
    if (ui::runModal(*this) != QDialog::Accepted)
        return false;
    locative = MiejscE->text();
    return true;
}

TMiejscownikFORM& MiejscownikFORM()
{
    // Becomes null if the dialog is destroyed, so a later call creates a fresh one.
    static QPointer<TMiejscownikFORM> instance;
    if (!instance)
        instance = new TMiejscownikFORM; // lives until the program ends
    return *instance;
}

bool AskLocativeForm(const QString& nominative, QString& locative)
{
    return MiejscownikFORM().AskLocativeForm(nominative, locative);
}
