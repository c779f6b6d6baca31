#include "certificate/pages/QX_ListaSlow.h"

#include "certificate/CertificateHooks.h"
#include "core/ProgramState.h"
#include "core/ShellHooks.h"
#include "core/StartupObjects.h"
#include "platform/ui/Caption.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QStringList& shortWords()
{
    return AppState().shortWords.items;
}

} // namespace

TListaSlowFORM::TListaSlowFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ListaSlowFORM"));
    setWindowTitle(QStringLiteral("Lista wyrazów, których program nie umieści na końcu wiersza"));

    SlowoE = new QLineEdit(this);
    SlowoE->setObjectName(QStringLiteral("SlowoE"));
    SlowaLB = new QListWidget(this);
    SlowaLB->setObjectName(QStringLiteral("SlowaLB"));
    SlowaLB->setContextMenuPolicy(Qt::CustomContextMenu);
    SlowaPM = new QMenu(this);
    SlowaPM->setObjectName(QStringLiteral("SlowaPM"));
    UsunMI = SlowaPM->addAction(QStringLiteral("Usuń"));
    UsunMI->setObjectName(QStringLiteral("UsunMI"));

    // Enter belongs to the word box (it adds), so no button is a default one.
    auto button = [this](const char* name, const QString& text, const QString& hint) {
        return ui::makeButton(this, name, text, hint);
    };
    DodajB = button("DodajB", QStringLiteral("Dodaj"), QStringLiteral("Dodaj"));
    UsunB = button("UsunB", QStringLiteral("Usuń"), QStringLiteral("Usuń"));
    OkBB = button("OkBB", QStringLiteral("Zamknij"), QStringLiteral("Zamknij"));
    PodpowiedzBB = button("PodpowiedzBB", QStringLiteral("Pomoc"), QStringLiteral("Podpowiedz"));

    auto* entry = new QHBoxLayout;
    entry->addWidget(SlowoE, 1);
    entry->addWidget(DodajB);
    auto* list = new QHBoxLayout;
    list->addWidget(SlowaLB, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(UsunB);
    side->addStretch(1);
    list->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PodpowiedzBB);
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Wyraz:"), this));
    layout->addLayout(entry);
    layout->addLayout(list);
    layout->addLayout(buttons);
    ui::keepCaptionWhole(*this);

    ui::setTabOrder({SlowoE, DodajB, SlowaLB, UsunB, PodpowiedzBB, OkBB});

    connect(SlowoE, &QLineEdit::returnPressed, this, &TListaSlowFORM::DodajBClick);
    connect(DodajB, &QPushButton::clicked, this, &TListaSlowFORM::DodajBClick);
    connect(UsunB, &QPushButton::clicked, this, &TListaSlowFORM::UsunMIClick);
    connect(UsunMI, &QAction::triggered, this, &TListaSlowFORM::UsunMIClick);
    connect(OkBB, &QPushButton::clicked, this, &QDialog::accept);
    connect(PodpowiedzBB, &QPushButton::clicked, this, &TListaSlowFORM::PodpowiedzBBClick);
    connect(SlowaLB, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        SlowaPMPopup();
        SlowaPM->popup(SlowaLB->viewport()->mapToGlobal(at));
    });

    for (QString& word : shortWords())
        word = word.trimmed();
    fillList();
}

void TListaSlowFORM::fillList()
{
    SlowaLB->clear();
    SlowaLB->addItems(shortWords());
}

void TListaSlowFORM::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SlowoE->setFocus();
}

void TListaSlowFORM::EditShortWords()
{
    SlowoE->clear();
    fillList();
    PodpowiedzBB->setEnabled(bool(CertificateServices().ShowHelpTopic));
    ui::runModal(*this);
}

void TListaSlowFORM::DodajBClick()
{
    const QString word = SlowoE->text().trimmed();
    if (word.isEmpty())
        return;
    for (const QString& listed : shortWords())
        if (listed.compare(word, Qt::CaseInsensitive) == 0) {
            ui::showMessage(this, ui::Icon::Information, QStringLiteral("Słowo występuje już na liście."));
            return;
        }
    shortWords().append(word);
    SlowaLB->addItem(word);
    SlowoE->clear();
    SlowoE->setFocus();
}

void TListaSlowFORM::UsunMIClick()
{
    const QList<QListWidgetItem*> selected = SlowaLB->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = SlowaLB->row(selected.first());
    if (row < 0 || row >= shortWords().size())
        return;
    shortWords().removeAt(row);
    delete SlowaLB->takeItem(row);
}

void TListaSlowFORM::SlowaPMPopup()
{
    UsunMI->setEnabled(!SlowaLB->selectedItems().isEmpty());
}

void TListaSlowFORM::PodpowiedzBBClick()
{
    if (CertificateServices().ShowHelpTopic)
        CertificateServices().ShowHelpTopic(QStringLiteral("::/Przystosowywanie_formularzy/wyrazy_koniec_wiersza.htm"));
}

TListaSlowFORM& ListaSlowFORM()
{
    static QPointer<TListaSlowFORM> instance;
    if (!instance)
        instance = new TListaSlowFORM; // lives until the program ends
    return *instance;
}

void RegisterShortWordsDialog()
{
    RegisterStartupObject(27, QStringLiteral("TListaSlowFORM"), [] { return &ListaSlowFORM(); });
    Hooks().editShortWords = [](QWidget*) { ListaSlowFORM().EditShortWords(); };
}
