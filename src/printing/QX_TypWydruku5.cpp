/*
 * Asks the user what a print should cover: a report for all persons, a report for one chosen
 * person, or the list of persons. One form is kept and reused, so the radio button chosen last
 * time is still set when it opens again, while the names are filled anew on each call. The answer
 * comes back through `scope`, either as one of two constants or as an index into the names.
 */
#include "printing/QX_TypWydruku5.h"

#include "certificate/QN_Crtv.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// A QPointer goes null when the form is destroyed, so the next call builds a new one instead of
// using a dangling pointer.
QPointer<TTypWydruku5FORM> g_form;
}

TTypWydruku5FORM& TypWydruku5FORM()
{
    if (!g_form)
        g_form = new TTypWydruku5FORM;
    return *g_form;
}

TTypWydruku5FORM::TTypWydruku5FORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TypWydruku5FORM"));
    setWindowTitle(QStringLiteral("Typ wydruku"));
    auto* group = new QGroupBox(QStringLiteral("Drukuj:"), this);
    GrupaRG = new QRadioButton(QStringLiteral("raport GIODO dla wszystkich osób"), group);
    GrupaRG->setObjectName(QStringLiteral("GrupaRG"));
    OsobaRG = new QRadioButton(QStringLiteral("raport GIODO dla wybranej &osoby:"), group);
    OsobaRG->setObjectName(QStringLiteral("OsobaRG"));
    ListaRB = new QRadioButton(QStringLiteral("listę osób"), group);
    ListaRB->setObjectName(QStringLiteral("ListaRB"));
    OsobyCB = new QComboBox(group);
    OsobyCB->setObjectName(QStringLiteral("OsobyCB"));
    OsobyCB->setEnabled(false);
    GrupaRG->setChecked(true);
    auto* column = new QVBoxLayout(group);
    column->addWidget(GrupaRG);
    column->addWidget(OsobaRG);
    column->addWidget(OsobyCB);
    column->addWidget(ListaRB);

    OkBB = new QPushButton(QStringLiteral("OK"), this);
    OkBB->setObjectName(QStringLiteral("OkBB"));
    OkBB->setDefault(true);
    AnulujBB = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujBB->setObjectName(QStringLiteral("AnulujBB"));
    AnulujBB->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* all = new QVBoxLayout(this);
    all->addWidget(group);
    all->addLayout(buttons);

    connect(GrupaRG, &QRadioButton::clicked, this, [this] { OsobyCB->setEnabled(false); });
    connect(OsobaRG, &QRadioButton::clicked, this, [this] { OsobyCB->setEnabled(true); });
    // OK goes through the check in OkBBClick() rather than straight to accept().
    connect(OkBB, &QPushButton::clicked, this, &TTypWydruku5FORM::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
}

void TTypWydruku5FORM::OkBBClick()
{
    // The index is -1 when the list is empty; refusing it here keeps -1 from being returned as a
    // person's index.
    if (OsobaRG->isChecked() && OsobyCB->currentIndex() < 0) {
        ui::showMessage(this, ui::Icon::Error, QStringLiteral("Nie wybrano żadnej osoby!"));
        OsobyCB->setFocus();
        return;
    }
    accept();
}

bool TTypWydruku5FORM::ChoosePrintScope(const QStringList& names, int selected, int& scope)
{
    OsobyCB->clear();
    for (const QString& name : names)
        OsobyCB->addItem(name.trimmed());
    // An index outside the names falls back to the first: with 3 names, 5 or -1 selects 0. With no
    // names it is -1, nothing selected.
    OsobyCB->setCurrentIndex(selected >= 0 && selected < names.size() ? selected : names.isEmpty() ? -1 : 0);
    if (ui::runModal(*this) != QDialog::Accepted)
        return false;
    // `scope` is written only after OK; a cancelled dialog leaves the caller's value as it was.
    if (ListaRB->isChecked())
        scope = PupilList;
    else if (GrupaRG->isChecked())
        scope = AllPupils;
    else
        scope = OsobyCB->currentIndex();
    return true;
}

bool TTypWydruku5FORM::ChoosePrintScope(TCrtvFORM& window, int& scope)
{
    QStringList names;
    // Rows are taken in order and none is skipped, so a returned index is also the row in
    // `OsobyLV`.
    for (int i = 0; i < window.OsobyLV->topLevelItemCount(); ++i)
        names << window.OsobyLV->topLevelItem(i)->text(1);
    return ChoosePrintScope(names, window.SelectedPupil(), scope);
}
