/*
 * Asks in a modal dialog whether an export goes to a new file or completes an existing one, and
 * hands the answer back as a number. The free function uses one shared dialog; AskExportKind
 * resets the choice, runs the dialog and reads the radio buttons only after OK.
 */
#include "exchange/QN_TypEksportu.h"

#include "platform/ui/Caption.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ModalRunner.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TTypEksportuFORM::TTypEksportuFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TypEksportuFORM"));
    setWindowTitle(QStringLiteral("Typ eksportu"));
    NowyRB = new QRadioButton(QStringLiteral("do nowego pliku"), this);
    NowyRB->setObjectName(QStringLiteral("NowyRB"));
    NowyRB->setChecked(true);
    IstniejacyRB = new QRadioButton(QStringLiteral("uzupełnij istniejący plik"), this);
    IstniejacyRB->setObjectName(QStringLiteral("IstniejacyRB"));
    ui::makeOkCancel(this, OkBB, AnulujBB);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NowyRB);
    layout->addWidget(IstniejacyRB);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::keepCaptionWhole(*this);

    connect(OkBB, &QPushButton::clicked, this, &TTypEksportuFORM::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
}

void TTypEksportuFORM::OkBBClick()
{
    // With neither button checked, OK falls back to the new file, the choice that touches no
    // existing one.
    if (!NowyRB->isChecked() && !IstniejacyRB->isChecked())
        NowyRB->setChecked(true);
    accept();
}

// Runs on each show of the shared dialog, after the base class, so the keyboard starts on the
// new-file choice.
void TTypEksportuFORM::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    NowyRB->setFocus();
}

bool TTypEksportuFORM::AskExportKind(int& kind)
{
    // Every export starts from a new file, whatever was chosen the time before: OK
    // pressed at once must never complete (rewrite) an existing file.
    NowyRB->setChecked(true);
    NowyRB->setFocus();
    if (ui::runModal(*this) != QDialog::Accepted)
        return false;
    // The buttons share a parent and so exclude each other: NowyRB alone settles the answer, and
    // checking it above has cleared IstniejacyRB.
    kind = NowyRB->isChecked() ? 0 : 1;
    return true;
}

TTypEksportuFORM& TypEksportuFORM()
{
    static QPointer<TTypEksportuFORM> instance;
    if (!instance)
        instance = new TTypEksportuFORM;
    return *instance;
}

bool AskExportKind(int& kind)
{
    return TypEksportuFORM().AskExportKind(kind);
}
