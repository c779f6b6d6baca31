/*
 * Divides the pupils of a document into groups by school, class and school year and lets the user
 * pick one. ChooseSchoolAndClass builds the groups with GroupKeyOf and SameGroup, fills the list
 * with one row per group, and runs the dialog only when there are at least two. The row number
 * serves as the group number, which ties the list on screen to the pupils. The dialog object is
 * kept between calls, and each call fills its list anew.
 */
#include "exchange/QN_WyborOddzialu.h"

#include "core/QN_Uzytkowe.h"
#include "exchange/QN_ImportTeksty.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ModalRunner.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

SouGroupKey GroupKeyOf(TXMLUCZEN& pupil)
{
    SouGroupKey key;
    if (!pupil.Has_SZKOLA())
        return key;
    TXMLSZKOLA* school = pupil.Get_SZKOLA();
    key.school = TrimBlanksAndControls(school->Get_nazwa());
    key.shortName = TrimBlanksAndControls(school->Get_skrot());
    // A pupil with SZKOLA but no MIEJSCE keeps klass and year empty, and so forms a group apart
    // from pupils of the same school that have them.
    if (school->Has_MIEJSCE()) {
        TXMLT_MIEJSCE* place = school->Get_MIEJSCE();
        key.klass = TrimBlanksAndControls(place->Get_poziom());
        key.year = TrimBlanksAndControls(place->Get_rok_szk_o());
    }
    return key;
}

bool SameGroup(const SouGroupKey& a, const SouGroupKey& b)
{
    return SameTextIgnoringCase(a.school, b.school) && SameTextIgnoringCase(a.shortName, b.shortName)
        && SameTextIgnoringCase(a.klass, b.klass) && SameTextIgnoringCase(a.year, b.year);
}

QString TextOrBrak(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("brak") : text;
}

TSzkolaIOddzialFORM::TSzkolaIOddzialFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SzkolaIOddzialFORM"));
    setWindowTitle(QStringLiteral("Wybór szkoły i oddziału"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Szkoły i oddziały w pliku SOU:"), this));
    SzkolyLV = new QTreeWidget(this);
    SzkolyLV->setObjectName(QStringLiteral("SzkolyLV"));
    SzkolyLV->setRootIsDecorated(false);
    SzkolyLV->setSelectionBehavior(QAbstractItemView::SelectRows);
    SzkolyLV->setSelectionMode(QAbstractItemView::SingleSelection);
    SzkolyLV->setHeaderLabels({QStringLiteral("Nazwa szkoły"), QStringLiteral("Skrót szkoły"), QStringLiteral("Klasa"),
                               QStringLiteral("Rok szkolny")});
    SzkolyLV->setMinimumSize(640, 180);
    layout->addWidget(SzkolyLV);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ui::makeOkCancel(this, OkBB, AnulujBB);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    layout->addLayout(buttons);
    connect(OkBB, &QPushButton::clicked, this, &TSzkolaIOddzialFORM::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
    connect(SzkolyLV, &QTreeWidget::itemDoubleClicked, this, [this] { SzkolyLVDblClick(); });
}

void TSzkolaIOddzialFORM::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list has its real width only now: the school's name gets the widest column.
    FitListViewColumns(*SzkolyLV);
    SzkolyLV->setFocus();
}

void TSzkolaIOddzialFORM::OkBBClick()
{
    if (SzkolyLV->selectedItems().isEmpty()) {
        ShowError(kNoGroupChosen);
        SzkolyLV->setFocus();
        return;
    }
    accept();
}

void TSzkolaIOddzialFORM::SzkolyLVDblClick()
{
    if (!SzkolyLV->selectedItems().isEmpty())
        OkBBClick();
}

bool TSzkolaIOddzialFORM::ChooseSchoolAndClass(TXMLDANE& dane, QStringList& chosen)
{
    chosen.clear();
    QList<SouGroupKey> groups;
    QList<int> groupOf;
    TXMLUCZENLista* pupils = dane.Get_UCZEN();
    const int count = pupils->Count();
    groupOf.reserve(count);
    for (int u = 0; u < count; ++u) {
        const SouGroupKey key = GroupKeyOf(*pupils->Items(u));
        int g = 0;
        // Linear search over the groups found so far; a new group keeps the spelling of its first
        // pupil, and later keys that differ only in letter case join it. Keys A, B, A give groupOf
        // 0, 1, 0.
        while (g < groups.size() && !SameGroup(groups.at(g), key))
            ++g;
        if (g == groups.size())
            groups << key;
        groupOf << g;
        // Starts with every pupil; the unwanted ones are taken out after the choice, so after a
        // cancel the list is still full and must not be used.
        chosen << QString::number(u);
    }

    SzkolyLV->clear();
    for (const SouGroupKey& key : groups) {
        // Rows go in as groups are numbered, so the list must stay unsorted: the chosen row's
        // index is read back as the group number.
        auto* row = new QTreeWidgetItem({TextOrBrak(key.school), TextOrBrak(key.shortName), TextOrBrak(key.klass),
                                         TextOrBrak(key.year)});
        SzkolyLV->addTopLevelItem(row);
    }
    if (groups.size() > 1) {
        SzkolyLV->setCurrentItem(SzkolyLV->topLevelItem(0));
        SzkolyLV->topLevelItem(0)->setSelected(true);
    }
    FitListViewColumns(*SzkolyLV);
    // One group, or a document without pupils, needs no question: chosen already holds the right
    // positions.
    if (groups.size() < 2)
        return true;

    if (ui::runModal(*this) != QDialog::Accepted)
        return false;
    const QList<QTreeWidgetItem*> selected = SzkolyLV->selectedItems();
    if (selected.isEmpty())
        return false;
    const int chosenGroup = SzkolyLV->indexOfTopLevelItem(selected.first());
    // Runs backwards so that removing an entry does not shift those still to be tested. With
    // groupOf 0, 1, 0 and row 1 chosen, positions 2 and 0 go and "1" remains.
    for (int u = count - 1; u >= 0; --u)
        if (groupOf.at(u) != chosenGroup)
            chosen.removeAt(u);
    return true;
}

TSzkolaIOddzialFORM& SzkolaIOddzialFORM()
{
    static QPointer<TSzkolaIOddzialFORM> instance;
    if (!instance)
        instance = new TSzkolaIOddzialFORM; // lives until the program ends
    return *instance;
}

bool ChooseSchoolAndClass(TXMLDANE& dane, QStringList& chosen)
{
    return SzkolaIOddzialFORM().ChooseSchoolAndClass(dane, chosen);
}
