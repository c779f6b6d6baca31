/*
 * Builds and runs the form for a school and class, and supplies the base that the choice dialog
 * extends. EditSchoolData puts the caller's strings into the fields, runs the form modally and
 * copies the fields back only after acceptance. Pressing OK reaches OkBBClick, which runs the
 * name, list and year checks in turn and accepts only when none fails. One instance is created at
 * first use and reused, so text from an earlier run stays in the fields until the next call
 * overwrites it.
 */
#include "exchange/QN_DaneSzkoly.h"

#include "core/QN_Uzytkowe.h"
#include "exchange/WheelSpinEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TabOrder.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

const QStringList& SouSchoolTypes()
{
    // Built at the first call and constant afterwards, so callers may hold the returned reference.
    // TypCB shows the items in this order.
    static const QStringList list{QStringLiteral("przedszkole"), QStringLiteral("podstawowa"),
                                  QStringLiteral("gimnazjum"), QStringLiteral("ponadgimnazjalna"),
                                  QStringLiteral("policealna")};
    return list;
}

const QStringList& SouSchoolRights()
{
    static const QStringList list{QStringLiteral("publiczna"), QStringLiteral("niepubliczna z upr. publicznej"),
                                  QStringLiteral("niepubliczna bez upr. publicznej")};
    return list;
}

const QStringList& SouPupilCategories()
{
    static const QStringList list{QStringLiteral("dzieci/młodzież"), QStringLiteral("dorośli")};
    return list;
}

// The length is tested besides the range because "02023" also converts to 2023. "2023" gives "/
// 2024", while "202" and an empty text give "/".
QString SchoolYearLabel(const QString& yearText)
{
    bool ok = false;
    const int year = yearText.toInt(&ok);
    if (yearText.size() == 4 && ok && year >= 1901 && year <= 2099)
        return QStringLiteral("/ %1").arg(year + 1);
    return QStringLiteral("/");
}

// withChoice adds the two radio buttons and NazwaCB and leaves out ProfilE. The pointers of
// controls that are not made stay null, so code for one variant must not touch the controls of the
// other.
TDaneSzkolyFORM::TDaneSzkolyFORM(bool withChoice, QWidget* parent)
    : ConfirmCancelDialog(parent)
{
    setObjectName(withChoice ? QStringLiteral("DaneSzkolyWyborFORM") : QStringLiteral("DaneSzkolyFORM"));
    setWindowTitle(QStringLiteral("Dane szkoły i oddziału"));
    // Returns the pointer with its own type, so that a control can be made, named and stored in
    // its member in one expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    SzkolaRG = named(new QGroupBox(QStringLiteral("Szkoła"), this), "SzkolaRG");
    NazwaE = named(new QLineEdit(this), "NazwaE");
    SkrotE = named(new QLineEdit(this), "SkrotE");
    NumerE = named(new QLineEdit(this), "NumerE");
    auto combo = [&](const char* name, const QStringList& items) {
        auto* cb = named(new QComboBox(this), name);
        // Must come before the completer and lineEdit() calls below: a combo box that is not
        // editable has no line edit, and lineEdit() would be null in the connect.
        cb->setEditable(true);
        // Enter in the field must not add the typed text to the fixed list.
        cb->setInsertPolicy(QComboBox::NoInsert);
        // No completion as the user types: a prefix ("publ") must stay what was typed and
        // be refused, not turn into an item ("publiczna") the user never chose.
        cb->setCompleter(nullptr);
        cb->addItems(items);
        // The result is ignored here, so leaving the field with a wrong text brings no message;
        // checkCombo refuses it at OK.
        connect(cb->lineEdit(), &QLineEdit::editingFinished, this, [cb] { MatchComboText(*cb); });
        return cb;
    };
    TypCB = combo("TypCB", SouSchoolTypes());
    UprawnieniaCB = combo("UprawnieniaCB", SouSchoolRights());
    KtgUczniowCB = combo("KtgUczniowCB", SouPupilCategories());
    OddzialRG = named(new QGroupBox(QStringLiteral("Oddział"), this), "OddzialRG");
    KlasaSE = named(new TWheelSpinEdit(this), "KlasaSE");
    KlasaSE->setRange(1, 8);
    KlasaSE->setValue(1);
    OddzialE = named(new QLineEdit(this), "OddzialE");
    RokSzkOE = named(new QLineEdit(this), "RokSzkOE");
    // The pattern also accepts an empty or partial year while it is being typed, which leaves the
    // range to checkYear.
    RokSzkOE->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), RokSzkOE));
    // Also cuts text set by code, which the validator does not stop: "2023/2024" becomes "2023".
    RokSzkOE->setMaxLength(4);
    RokSzkOL = named(new QLabel(QStringLiteral("/"), this), "RokSzkOL");
    connect(RokSzkOE, &QLineEdit::textChanged, this, [this](const QString& t) { RokSzkOL->setText(SchoolYearLabel(t)); });
    OkBB = named(new QPushButton(QStringLiteral("Dalej"), this), "OkBB");
    OkBB->setToolTip(QStringLiteral("Dalej"));
    OkBB->setDefault(true);
    AnulujBB = named(new QPushButton(QStringLiteral("Anuluj"), this), "AnulujBB");
    AnulujBB->setToolTip(QStringLiteral("Anuluj"));

    auto* school = new QFormLayout(SzkolaRG);
    // The radio buttons share SzkolaRG as their parent, which makes them exclude each other
    // without a button group.
    if (withChoice) {
        WSOURB = named(new QRadioButton(QStringLiteral("istniejąca w SOU"), SzkolaRG), "WSOURB");
        NazwaCB = named(new QComboBox(SzkolaRG), "NazwaCB");
        InnaRB = named(new QRadioButton(QStringLiteral("inna:"), SzkolaRG), "InnaRB");
        school->addRow(WSOURB, NazwaCB);
        school->addRow(InnaRB);
    }
    school->addRow(QStringLiteral("Nazwa:"), NazwaE);
    school->addRow(QStringLiteral("Nazwa skrócona:"), SkrotE);
    school->addRow(QStringLiteral("Numer:"), NumerE);
    school->addRow(QStringLiteral("Typ:"), TypCB);
    school->addRow(QStringLiteral("Uprawnienia:"), UprawnieniaCB);
    school->addRow(QStringLiteral("Kategoria uczniów:"), KtgUczniowCB);
    auto* cls = new QFormLayout(OddzialRG);
    auto* klasaL = new QLabel(QStringLiteral("&Klasa:"), OddzialRG);
    // The & in the label makes Alt+K move the focus to the buddy, KlasaSE.
    klasaL->setBuddy(KlasaSE);
    cls->addRow(klasaL, KlasaSE);
    auto* oddzialL = new QLabel(withChoice ? QStringLiteral("&Symbol oddziału:") : QStringLiteral("&Symbol od.:"), OddzialRG);
    oddzialL->setBuddy(OddzialE);
    cls->addRow(oddzialL, OddzialE);
    if (!withChoice) {
        ProfilE = named(new QLineEdit(this), "ProfilE");
        cls->addRow(QStringLiteral("Profil:"), ProfilE);
    }
    auto* year = new QHBoxLayout;
    year->addWidget(RokSzkOE);
    year->addWidget(RokSzkOL);
    cls->addRow(QStringLiteral("Rok szkolny:"), year);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBB);
    buttons->addWidget(AnulujBB);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SzkolaRG);
    layout->addWidget(OddzialRG);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab goes down the fields as they stand, then to the buttons, whatever the order the
    // controls were made in.
    QList<QWidget*> order;
    // Only controls that this variant has may enter the list; the others are null.
    if (withChoice)
        order << WSOURB << NazwaCB << InnaRB;
    order << NazwaE << SkrotE << NumerE << TypCB << UprawnieniaCB << KtgUczniowCB << KlasaSE << OddzialE;
    if (!withChoice)
        order << ProfilE;
    order << RokSzkOE << OkBB << AnulujBB;
    ui::setTabOrder(order);

    // Goes through the virtual method, so the choice dialog's own OkBBClick runs for its button.
    connect(OkBB, &QPushButton::clicked, this, [this] { OkBBClick(); });
    connect(AnulujBB, &QPushButton::clicked, this, &TDaneSzkolyFORM::reject);
}

// Selects the item that equals text without regard to case, then shows text as it was given.
// "GIMNAZJUM" in TypCB selects index 2 and still reads "GIMNAZJUM". A text outside the list gives
// index -1 but stays visible, and is judged only at OK.
void TDaneSzkolyFORM::setCombo(QComboBox* combo, const QString& text)
{
    int found = -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            found = i;
    combo->setCurrentIndex(found);
    // Must follow setCurrentIndex, which puts the item's own text (or nothing for -1) into the
    // field.
    combo->setEditText(text);
}

// Spaces alone count as empty, but the trimming serves only the test: the caller gets the text as
// typed. NumerE is not checked and may stay empty.
bool TDaneSzkolyFORM::checkNames()
{
    if (NazwaE->text().trimmed().isEmpty()) {
        ui::showMessage(this, ui::Icon::Error, QStringLiteral("Należy podać nazwę szkoły!"));
        NazwaE->setFocus();
        return false;
    }
    if (SkrotE->text().trimmed().isEmpty()) {
        ui::showMessage(this, ui::Icon::Error, QStringLiteral("Należy podać skrót nazwy szkoły!"));
        SkrotE->setFocus();
        return false;
    }
    return true;
}

bool TDaneSzkolyFORM::checkCombo(QComboBox* combo, const QString& message)
{
    if (MatchComboText(*combo))
        return true;
    // The refused text is dropped, so the user starts again from an empty field.
    combo->setEditText(QString());
    ui::showMessage(this, ui::Icon::Error, message);
    combo->setFocus();
    return false;
}

bool TDaneSzkolyFORM::checkCombos()
{
    // && stops at the first failure, so one press of OK brings at most one of these messages.
    return checkCombo(TypCB, QStringLiteral("Nieprawidłowo określono typ szkoły!"))
        && checkCombo(UprawnieniaCB, QStringLiteral("Nieprawidłowo określono uprawnienia szkoły!"))
        && checkCombo(KtgUczniowCB, QStringLiteral("Nieprawidłowo określono kategorię uczniów!"));
}

bool TDaneSzkolyFORM::checkYear()
{
    // The fallback 0 lies outside 1900 to 2100, so a text that yields no number is refused just
    // like a year out of range.
    const int year = StrToIntDefault(RokSzkOE->text(), 0);
    if (year >= 1900 && year <= 2100)
        return true;
    // Clearing a field that holds text also sets RokSzkOL back to "/" through textChanged.
    RokSzkOE->clear();
    ui::showMessage(this, ui::Icon::Error, QStringLiteral("Nieprawidłowo określono rok szkolny oddziału!"));
    RokSzkOE->setFocus();
    return false;
}

void TDaneSzkolyFORM::OkBBClick()
{
    // Enter or a shortcut can press the button while a field still has the focus. Moving the focus
    // first ends that edit, so its editingFinished handler has run before the checks read the
    // fields.
    OkBB->setFocus();
    if (checkNames() && checkCombos() && checkYear())
        accept();
}

// Needs a form built without the choice, since it fills and reads ProfilE. All ten fields are set
// before the form opens, because the shared instance still holds the texts of its previous run.
bool TDaneSzkolyFORM::EditSchoolData(QString& name, QString& shortName, QString& number, QString& type,
                                     QString& rights, QString& category, QString& level, QString& branch,
                                     QString& year, QString& profile)
{
    NazwaE->setText(name);
    SkrotE->setText(shortName);
    NumerE->setText(number);
    OddzialE->setText(branch);
    RokSzkOE->setText(year);
    // Reads the field and not year, so the label agrees with the text as cut to four characters.
    RokSzkOL->setText(SchoolYearLabel(RokSzkOE->text()));
    ProfilE->setText(profile);
    setCombo(TypCB, type);
    setCombo(UprawnieniaCB, rights);
    setCombo(KtgUczniowCB, category);
    KlasaSE->setValue(StrToIntDefault(level, 1));
    NazwaE->setFocus();
    // Returning before the first assignment is what leaves the caller's strings untouched on
    // cancel.
    if (ui::runModal(*this) != QDialog::Accepted)
        return false;
    name = NazwaE->text();
    shortName = SkrotE->text();
    number = NumerE->text();
    type = TypCB->currentText();
    rights = UprawnieniaCB->currentText();
    category = KtgUczniowCB->currentText();
    // The level comes back as the spin box's number, not as the text passed in.
    level = QString::number(KlasaSE->value());
    branch = OddzialE->text();
    year = RokSzkOE->text();
    profile = ProfilE->text();
    return true;
}

TDaneSzkolyFORM& DaneSzkolyFORM()
{
    // QPointer turns null if the form is deleted, and the next call then makes a new one instead
    // of using a dangling pointer.
    static QPointer<TDaneSzkolyFORM> instance;
    if (!instance)
        instance = new TDaneSzkolyFORM;
    return *instance;
}

bool EditSchoolData(QString& name, QString& shortName, QString& number, QString& type, QString& rights,
                    QString& category, QString& level, QString& branch, QString& year, QString& profile)
{
    // All the arguments are QString references, so a swapped pair would still compile; keep the
    // order of the declaration.
    return DaneSzkolyFORM().EditSchoolData(name, shortName, number, type, rights, category, level, branch, year,
                                           profile);
}
