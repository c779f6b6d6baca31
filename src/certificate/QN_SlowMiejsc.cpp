#include "certificate/QN_SlowMiejsc.h"

#include "certificate/CertificateHooks.h"
#include "core/ProgramState.h"
#include "core/QN_Uzytkowe.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

void PlaceDictionary::setPairs(const QStringList& nominative, const QStringList& locative)
{
    if (nominative.size() != locative.size()) {
        nominative_.clear();
        locative_.clear();
        return;
    }
    nominative_ = nominative;
    locative_ = locative;
    sort();
}

void PlaceDictionary::sort()
{
    SortPairedStrings(nominative_, locative_);
}

PlaceDictionary::AddResult PlaceDictionary::add(QString& nominative, QString& locative, int& index)
{
    nominative = nominative.trimmed();
    locative = locative.trimmed();
    index = -1;
    if (nominative.isEmpty() || locative.isEmpty())
        return AddResult::Empty;
    for (int i = 0; i < nominative_.size(); ++i)
        if (nominative_.at(i).compare(nominative, Qt::CaseInsensitive) == 0) {
            index = i;
            return AddResult::NominativeExists;
        }
    for (int i = 0; i < locative_.size(); ++i)
        if (locative_.at(i).compare(locative, Qt::CaseInsensitive) == 0) {
            index = i;
            return AddResult::LocativeExists;
        }
    nominative_ << nominative;
    locative_ << locative;
    sort();
    index = int(nominative_.indexOf(nominative));
    return AddResult::Added;
}

void PlaceDictionary::remove(int index)
{
    if (index < 0 || index >= nominative_.size())
        return;
    nominative_.removeAt(index);
    locative_.removeAt(index);
}

TSlownikMiejscowosciFORM::TSlownikMiejscowosciFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SlownikMiejscowosciFORM"));
    setWindowTitle(QStringLiteral("Słownik miejscowości"));
    MianE = new QLineEdit(this);
    MianE->setObjectName(QStringLiteral("MianE"));
    MiejE = new QLineEdit(this);
    MiejE->setObjectName(QStringLiteral("MiejE"));
    MianLB = new QListWidget(this);
    MianLB->setObjectName(QStringLiteral("MianLB"));
    MiejLB = new QListWidget(this);
    MiejLB->setObjectName(QStringLiteral("MiejLB"));
    auto button = [this](const char* name, const QString& text, const QString& hint) {
        return ui::makeButton(this, name, text, hint);
    };
    DodajB = button("DodajB", QStringLiteral("Dodaj"), QStringLiteral("Dodaj"));
    DodajB->setDefault(true); // Enter in the edits adds the pair
    UsunB = button("UsunB", QStringLiteral("Usuń"), QStringLiteral("Usuń"));
    Ok2BB = button("Ok2BB", QStringLiteral("OK"), QStringLiteral("Ok"));
    AnulujBB = button("AnulujBB", QStringLiteral("Anuluj"), QStringLiteral("Anuluj"));
    PodpowiedzBB = button("PodpowiedzBB", QStringLiteral("Pomoc"), QStringLiteral("Podpowiedz"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Mianownik:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Miejscownik:"), this), 0, 1);
    grid->addWidget(MianE, 1, 0);
    grid->addWidget(MiejE, 1, 1);
    grid->addWidget(MianLB, 2, 0);
    grid->addWidget(MiejLB, 2, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(DodajB);
    side->addWidget(UsunB);
    side->addStretch(1);
    grid->addLayout(side, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PodpowiedzBB);
    buttons->addStretch(1);
    buttons->addWidget(Ok2BB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    ui::setTabOrder({UsunB, PodpowiedzBB, Ok2BB, AnulujBB});

    connect(DodajB, &QPushButton::clicked, this, &TSlownikMiejscowosciFORM::DodajBClick);
    connect(UsunB, &QPushButton::clicked, this, &TSlownikMiejscowosciFORM::UsunBClick);
    connect(Ok2BB, &QPushButton::clicked, this, &QDialog::accept);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
    connect(PodpowiedzBB, &QPushButton::clicked, this, [] {
        if (CertificateServices().ShowHelpTopic)
            CertificateServices().ShowHelpTopic(QStringLiteral("::/Przystosowywanie_formularzy/slownik_miejscowosci.html"));
    });
    // Selecting a name in one list selects its pair in the other, at the same height.
    auto follow = [this](QListWidget* from, QListWidget* to) {
        connect(from, &QListWidget::currentRowChanged, this, [this, from, to](int row) {
            if (syncing_)
                return;
            syncing_ = true;
            to->setCurrentRow(row);
            to->verticalScrollBar()->setValue(from->verticalScrollBar()->value());
            syncing_ = false;
        });
    };
    follow(MianLB, MiejLB);
    follow(MiejLB, MianLB);
}

void TSlownikMiejscowosciFORM::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    MianE->setFocus();
}

void TSlownikMiejscowosciFORM::fillLists()
{
    syncing_ = true;
    MianLB->clear();
    MiejLB->clear();
    MianLB->addItems(pairs_.nominative());
    MiejLB->addItems(pairs_.locative());
    syncing_ = false;
}

void TSlownikMiejscowosciFORM::selectPair(int index)
{
    MianLB->setCurrentRow(index); // the locative list follows
}

bool TSlownikMiejscowosciFORM::EditPlaceDictionary()
{
    PlaceNameLists& places = AppState().places;
    pairs_.setPairs(places.nominative.items, places.locative.items);
    MianE->clear();
    MiejE->clear();
    fillLists();
    PodpowiedzBB->setEnabled(bool(CertificateServices().ShowHelpTopic));
    if (ui::runModal(*this) != QDialog::Accepted)
        return false;
    places.nominative.items = pairs_.nominative();
    places.locative.items = pairs_.locative();
    return true;
}

void TSlownikMiejscowosciFORM::DodajBClick()
{
    QString nominative = MianE->text();
    QString locative = MiejE->text();
    int index = -1;
    const PlaceDictionary::AddResult result = pairs_.add(nominative, locative, index);
    MianE->setText(nominative);
    MiejE->setText(locative);
    switch (result) {
    case PlaceDictionary::AddResult::Empty:
        ShowError(QStringLiteral("Pola \"Mianownik\" i \"Miejscownik\" muszą być wypełnione!"));
        return;
    case PlaceDictionary::AddResult::NominativeExists:
        ShowError(QStringLiteral("Wprowadzona nazwa w mianowniku znajduje się już na liście!"));
        selectPair(index);
        return;
    case PlaceDictionary::AddResult::LocativeExists:
        ShowError(QStringLiteral("Wprowadzona nazwa w miejscowniku znajduje się już na liście!"));
        selectPair(index);
        return;
    case PlaceDictionary::AddResult::Added:
        break;
    }
    fillLists();
    selectPair(index);
    MianE->clear();
    MiejE->clear();
    MianE->setFocus();
}

void TSlownikMiejscowosciFORM::UsunBClick()
{
    const int row = MianLB->currentRow();
    if (row < 0 || MiejLB->currentRow() < 0)
        return;
    if (ui::showMessage(this, ui::Icon::Question, QStringLiteral("Czy na pewno usunąć?"), ui::Yes | ui::No, ui::No)
        == ui::No)
        return;
    pairs_.remove(row);
    fillLists();
}

TSlownikMiejscowosciFORM& SlownikMiejscowosciFORM()
{
    static QPointer<TSlownikMiejscowosciFORM> instance;
    if (!instance)
        instance = new TSlownikMiejscowosciFORM; // lives until the program ends
    return *instance;
}

bool EditPlaceDictionary()
{
    return SlownikMiejscowosciFORM().EditPlaceDictionary();
}
