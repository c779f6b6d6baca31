#include "certificate/QN_DaneOs.h"

#include "certificate/CertificateHooks.h"
#include "certificate/PupilList.h"
#include "certificate/QN_Crtv.h"
#include "core/ProgramState.h"
#include "core/StartupObjects.h"
#include "core/WordLists.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/ModalRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The pictures of the sex box: a boy's, then a girl's.
QIcon sexPicture(int index)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(index == 0 ? QColor(40, 90, 200) : QColor(210, 50, 110));
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(pixmap);
}

QComboBox* editableCombo(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// The items of an editable box with its own text, not the first item's.
void setItemsAndText(QComboBox* box, const QStringList& items, const QString& text)
{
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

QStringList& recentSources() { return AppState().personalData.dataSources.items; }
QStringList& recentRecipients() { return AppState().personalData.dataRecipients.items; }
QStringList& recentObjections() { return AppState().personalData.objections.items; }

} // namespace

TDaneOsoboweFORM::TDaneOsoboweFORM(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DaneOsoboweFORM"));
    setWindowTitle(QStringLiteral("Dane osobowe"));

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    ImionaINazwiskoE = edit("ImionaINazwiskoE");
    ImionaINazwiskoE->setMinimumWidth(280);
    PlecCB = new QComboBox(this);
    PlecCB->setObjectName(QStringLiteral("PlecCB"));
    PlecCB->addItem(sexPicture(0), QStringLiteral("M"));
    PlecCB->addItem(sexPicture(1), QStringLiteral("K"));
    DMUrodzeniaE = editableCombo(this, "DMUrodzeniaE");
    RUrodzeniaE = edit("RUrodzeniaE");
    UrodzonyCB = editableCombo(this, "UrodzonyCB");
    WojewodztwoCB = editableCombo(this, "WojewodztwoCB");
    NrDzE = edit("NrDzE");
    NrSwE = edit("NrSwE");
    ProgIndywCB = new QCheckBox(
        QStringLiteral("Adnotacja na świadectwie dla ucznia o upośledzeniu umysłowym w stopniu lekkim"), this);
    ProgIndywCB->setObjectName(QStringLiteral("ProgIndywCB"));
    PESELE = edit("PESELE");
    DataWprowadzeniaE = edit("DataWprowadzeniaE");
    UzytkownikE = edit("UzytkownikE");
    // Shown, not typed in: Tab walks past them, a click still selects their text to copy.
    for (QLineEdit* shown : {DataWprowadzeniaE, UzytkownikE}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::ClickFocus);
    }
    ZrodloCB = editableCombo(this, "ZrodloCB");
    OdbiorcyCB = editableCombo(this, "OdbiorcyCB");
    SprzeciwCB = editableCombo(this, "SprzeciwCB");

    // "Wyczyść listę" empties a recently used list and its box.
    auto clearMenu = [this](QComboBox* box, const char* menuName, const char* itemName, QStringList& (*list)()) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(menuName));
        QAction* clear = menu->addAction(QStringLiteral("Wyczyść listę"));
        clear->setObjectName(QString::fromLatin1(itemName));
        connect(clear, &QAction::triggered, this, [box, list] {
            list().clear();
            box->clear();
            box->setEditText(QString());
        });
        box->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box->lineEdit(), &QWidget::customContextMenuRequested, menu,
                [menu, box](const QPoint& pos) { menu->popup(box->lineEdit()->mapToGlobal(pos)); });
        return menu;
    };
    CzyscZRPM = clearMenu(ZrodloCB, "CzyscZRPM", "Wyczylist1", &recentSources);
    CzyscODCB = clearMenu(OdbiorcyCB, "CzyscODCB", "MenuItem1", &recentRecipients);
    CzyscSPCB = clearMenu(SprzeciwCB, "CzyscSPCB", "MenuItem2", &recentObjections);

    auto button = [this](const char* name, const QString& text, const QString& hint) {
        return ui::makeButton(this, name, text, hint);
    };
    PierwszyBB = button("PierwszyBB", QStringLiteral("|<"), QStringLiteral("Pierwsza osoba"));
    PoprzedniBB = button("PoprzedniBB", QStringLiteral("<"), QStringLiteral("Poprzednia osoba"));
    NastepnyBB = button("NastepnyBB", QStringLiteral(">"), QStringLiteral("Następna osoba"));
    OstatniBB = button("OstatniBB", QStringLiteral(">|"), QStringLiteral("Ostatnia osoba"));
    OkBB = button("OkBB", QStringLiteral("Zapisz"), QStringLiteral("Zapisz"));
    OkNextBB = button("OkNextBB", QStringLiteral("Dodaj kolejną osobę"), QStringLiteral("Dodaj kolejną osobę"));
    AnulujBB = button("AnulujBB", QStringLiteral("Anuluj"), QStringLiteral("Anuluj"));

    auto* grid = new QGridLayout;
    int row = 0;
    auto add = [this, grid, &row](const QString& caption, QWidget* control) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
        return label;
    };
    add(QStringLiteral("&Imiona i nazwisko:"), ImionaINazwiskoE);
    add(QStringLiteral("&Płeć:"), PlecCB);
    add(QStringLiteral("&Dzień i miesiąc urodzenia:"), DMUrodzeniaE);
    add(QStringLiteral("&Rok urodzenia:"), RUrodzeniaE);
    MiejsceUrL = add(QStringLiteral("&Urodzon[a/y] w[e]:"), UrodzonyCB);
    MiejsceUrL->setObjectName(QStringLiteral("MiejsceUrL"));
    add(QStringLiteral("&Województwo:"), WojewodztwoCB);
    add(QStringLiteral("&Nr w dzienniku:"), NrDzE);
    add(QStringLiteral("Nr świ&adectwa:"), NrSwE);
    add(QStringLiteral("PESEL:"), PESELE);
    grid->addWidget(ProgIndywCB, row++, 0, 1, 2);
    add(QStringLiteral("Data wpr. danych:"), DataWprowadzeniaE);
    add(QStringLiteral("Użytkownik wpr. dane:"), UzytkownikE);
    add(QStringLiteral("Źródło danych:"), ZrodloCB);
    add(QStringLiteral("Odbiorcy danych:"), OdbiorcyCB);
    add(QStringLiteral("Informacje o sprzeciwie:"), SprzeciwCB);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {PierwszyBB, PoprzedniBB, NastepnyBB, OstatniBB})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(OkNextBB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // PESEL stands above the annotation box: Tab goes there first.
    ui::setTabOrder({NrSwE, PESELE, ProgIndywCB, DataWprowadzeniaE});

    connect(OkBB, &QPushButton::clicked, this, &TDaneOsoboweFORM::OkBBClick);
    connect(OkNextBB, &QPushButton::clicked, this, &TDaneOsoboweFORM::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
    connect(PierwszyBB, &QPushButton::clicked, this, [this] { PrzejdzDo(1); });
    connect(PoprzedniBB, &QPushButton::clicked, this, [this] { PrzejdzDo(2); });
    connect(NastepnyBB, &QPushButton::clicked, this, [this] { PrzejdzDo(3); });
    connect(OstatniBB, &QPushButton::clicked, this, [this] { PrzejdzDo(4); });
    connect(DMUrodzeniaE, &QComboBox::editTextChanged, this, &TDaneOsoboweFORM::DMUrodzeniaEChange);
}

PersonFieldFlags TDaneOsoboweFORM::flags() const
{
    PersonFieldFlags f;
    if (const TCrtvFORM* w = FOwnerWindow.data()) {
        f.hasDayMonth = w->FHasDayMonth;
        f.hasBirthYear = w->FHasBirthYear;
        f.hasBirthPlace = w->FHasBirthPlace;
        f.hasVoivodeship = w->FHasVoivodeship;
        f.hasCertificateNumber = w->FHasCertificateNumber;
        f.hasNominativePlace = w->FHasNominativePlace;
        f.hasFullBirthDate = w->FHasFullBirthDate;
    }
    return f;
}

void TDaneOsoboweFORM::prepare(TCrtvFORM& window, bool newPersonMode)
{
    FOwnerWindow = &window;
    FNewPersonMode = newPersonMode;
    const PersonFieldFlags f = flags();
    DMUrodzeniaE->setEnabled(f.hasDayMonth);
    RUrodzeniaE->setEnabled(f.hasBirthYear);
    UrodzonyCB->setEnabled(f.hasBirthPlace);
    WojewodztwoCB->setEnabled(f.hasVoivodeship);
    NrSwE->setEnabled(f.hasCertificateNumber);
    ProgIndywCB->setHidden(!window.Document().HasFieldType(61));
    MiejsceUrL->setText(f.hasNominativePlace ? QStringLiteral("Miejsce &urodzenia:")
                                             : QStringLiteral("&Urodzon[a/y] w[e]:"));
    for (QPushButton* b : {PierwszyBB, PoprzedniBB, NastepnyBB, OstatniBB})
        b->setEnabled(false);
}

void TDaneOsoboweFORM::fill(const PersonData& v, const QStringList& knownBirthPlaces)
{
    ImionaINazwiskoE->setText(v.name);
    PlecCB->setCurrentIndex(v.sex == QLatin1String("K") ? 1 : 0);
    setItemsAndText(DMUrodzeniaE, {}, v.dayMonth);
    RUrodzeniaE->setText(v.year);
    setItemsAndText(UrodzonyCB, knownBirthPlaces, v.birthPlace);
    setItemsAndText(WojewodztwoCB, Voivodeships(), v.voivodeship);
    NrDzE->setText(v.registerNumber);
    NrSwE->setText(v.certificateNumber);
    ProgIndywCB->setChecked(v.annotation);
    PESELE->setText(v.pesel);
    DataWprowadzeniaE->setText(v.entryDate);
    UzytkownikE->setText(v.user);
    setItemsAndText(ZrodloCB, recentSources(), v.source);
    setItemsAndText(OdbiorcyCB, recentRecipients(), v.recipients);
    setItemsAndText(SprzeciwCB, recentObjections(), v.objection);
}

PersonData TDaneOsoboweFORM::read() const
{
    PersonData v;
    v.name = ImionaINazwiskoE->text();
    v.sex = PlecCB->currentIndex() == 0 ? QStringLiteral("M")
        : PlecCB->currentIndex() == 1   ? QStringLiteral("K")
                                        : QString();
    v.dayMonth = DMUrodzeniaE->currentText();
    v.year = RUrodzeniaE->text();
    v.birthPlace = UrodzonyCB->currentText();
    v.voivodeship = WojewodztwoCB->currentText();
    v.registerNumber = NrDzE->text();
    v.certificateNumber = NrSwE->text();
    v.pesel = PESELE->text();
    v.entryDate = DataWprowadzeniaE->text();
    v.user = UzytkownikE->text();
    v.source = ZrodloCB->currentText();
    v.recipients = OdbiorcyCB->currentText();
    v.objection = SprzeciwCB->currentText();
    v.annotation = ProgIndywCB->isChecked() && !ProgIndywCB->isHidden();
    return v;
}

void TDaneOsoboweFORM::rememberRecentEntries()
{
    AddRecentEntry(recentSources(), ZrodloCB->currentText());
    AddRecentEntry(recentRecipients(), OdbiorcyCB->currentText());
    AddRecentEntry(recentObjections(), SprzeciwCB->currentText());
}

bool TDaneOsoboweFORM::checksPass()
{
    for (QLineEdit* e : {ImionaINazwiskoE, RUrodzeniaE, NrDzE, NrSwE})
        e->setText(e->text().trimmed());
    for (QComboBox* c : {DMUrodzeniaE, UrodzonyCB, WojewodztwoCB})
        c->setEditText(c->currentText().trimmed());

    PersonalDataEntry entry;
    entry.name = ImionaINazwiskoE->text();
    entry.sexIndex = PlecCB->currentIndex();
    entry.dayMonth = DMUrodzeniaE->currentText();
    entry.year = RUrodzeniaE->text();
    entry.voivodeship = WojewodztwoCB->currentText();
    entry.registerNumber = NrDzE->text();
    entry.pesel = PESELE->text();
    entry.loadedPesel = FLoadedPesel;
    QWidget* focus = nullptr;
    switch (CheckPersonalData(entry, this)) {
    case PersonalDataField::None: return true;
    case PersonalDataField::Name: focus = ImionaINazwiskoE; break;
    case PersonalDataField::Sex: focus = PlecCB; break;
    case PersonalDataField::DayMonth: focus = DMUrodzeniaE; break;
    case PersonalDataField::Year: focus = RUrodzeniaE; break;
    case PersonalDataField::Voivodeship: focus = WojewodztwoCB; break;
    case PersonalDataField::RegisterNumber: focus = NrDzE; break;
    case PersonalDataField::Pesel: focus = PESELE; break;
    }
    focus->setFocus();
    return false;
}

void TDaneOsoboweFORM::OkBBClick()
{
    if (checksPass())
        accept();
}

void TDaneOsoboweFORM::PrzejdzDo(int tag)
{
    TCrtvFORM* w = FOwnerWindow.data();
    if (!w || FNewPersonMode || !checksPass())
        return;
    StorePersonControls();
    const int rows = w->OsobyLV->topLevelItemCount();
    const int current = w->SelectedPupil();
    const int target = tag == 1 ? 0 : tag == 2 ? current - 1 : tag == 3 ? current + 1 : rows - 1;
    w->SelectPupil(qBound(0, target, rows - 1));
    LoadPersonControls();
}

void TDaneOsoboweFORM::DMUrodzeniaEChange()
{
    if (suggesting_)
        return;
    const QString text = DMUrodzeniaE->currentText();
    const std::optional<QStringList> items = DayMonthSuggestions(text);
    if (!items)
        return;
    suggesting_ = true;
    const int cursor = DMUrodzeniaE->lineEdit()->cursorPosition();
    setItemsAndText(DMUrodzeniaE, *items, text);
    DMUrodzeniaE->lineEdit()->setCursorPosition(cursor);
    suggesting_ = false;
}

void TDaneOsoboweFORM::LoadPersonControls()
{
    TCrtvFORM* w = FOwnerWindow.data();
    if (!w)
        return;
    const int p = w->SelectedPupil();
    const int rows = w->OsobyLV->topLevelItemCount();
    PierwszyBB->setEnabled(p >= 1);
    PoprzedniBB->setEnabled(p >= 1);
    NastepnyBB->setEnabled(p < rows - 1);
    OstatniBB->setEnabled(p < rows - 1);
    const PersonFieldFlags f = flags();
    const PersonData values = LoadPersonData(w->Document(), p, f);
    fill(values, f.hasBirthPlace ? KnownBirthPlaces(w->Document(), w->FPersonColumns) : QStringList());
    FLoadedPesel = values.pesel;
}

void TDaneOsoboweFORM::StorePersonControls()
{
    TCrtvFORM* w = FOwnerWindow.data();
    if (!w)
        return;
    const int p = w->SelectedPupil();
    if (p < 0)
        return;
    StorePersonData(w->Document(), p, read(), flags());
    rememberRecentEntries();
    if (QTreeWidgetItem* row = w->OsobyLV->topLevelItem(p))
        w->FillPersonRow(p, row);
}

bool TDaneOsoboweFORM::EditNewPerson(TCrtvFORM& window, PersonData& values, const QStringList& knownBirthPlaces)
{
    prepare(window, true);
    FLoadedPesel = values.pesel;
    fill(values, knownBirthPlaces);
    if (ui::runModal(*this) != QDialog::Accepted)
        return false;
    values = read();
    rememberRecentEntries();
    return true;
}

bool TDaneOsoboweFORM::EditDocumentPerson(TCrtvFORM& window)
{
    if (window.SelectedPupil() < 0)
        return false;
    prepare(window, false);
    LoadPersonControls();
    if (ui::runModal(*this) != QDialog::Accepted)
        return false;
    StorePersonControls();
    return true;
}

void TDaneOsoboweFORM::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    OkNextBB->setVisible(FNewPersonMode);
    OkBB->setVisible(!FNewPersonMode);
    OkNextBB->setDefault(FNewPersonMode);
    OkBB->setDefault(!FNewPersonMode);
    ImionaINazwiskoE->setFocus();
}

TDaneOsoboweFORM& DaneOsoboweFORM()
{
    static QPointer<TDaneOsoboweFORM> instance;
    if (!instance)
        instance = new TDaneOsoboweFORM; // lives until the program ends
    return *instance;
}

void RegisterPersonalDataDialog()
{
    CertificateServices().EditNewPerson = [](TCrtvFORM& window, PersonData& values, const QStringList& places) {
        return DaneOsoboweFORM().EditNewPerson(window, values, places);
    };
    CertificateServices().EditDocumentPerson = [](TCrtvFORM& window) {
        return DaneOsoboweFORM().EditDocumentPerson(window);
    };
    RegisterStartupObject(8, QStringLiteral("TDaneOsoboweFORM"), [] { return &DaneOsoboweFORM(); });
}
