/*
 * Lists the distinct schools found among a document's pupils and lets the user take one of them or
 * type in another. SouSchoolList reduces the pupils to one entry per school, and
 * EditSchoolDataWithChoice loads these into NazwaCB in the same order, so a combo index is also an
 * index into schools_. The radio buttons decide which controls are enabled, what OK checks and
 * what is written back. The document and the list are held only while the dialog runs and are
 * released before the call returns.
 */
#include "exchange/QN_DaneSzkolyWybor.h"

#include "core/QN_Czekaj.h"
#include "core/QN_Uzytkowe.h"
#include "exchange/WheelSpinEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace {

// Together with the address names below, this decides which pupils count as having the same
// school. Leaving a name out would merge schools that differ only in that attribute.
const char* const kSchoolAttributes[] = {"skrot", "typ", "nazwa", "numer", "patron", "regon", "id_osw",
                                         "ktg_uczniow", "uprawnienia"};
const char* const kAddressAttributes[] = {"ktg", "miejscowosc", "msc_m", "ulica", "nr_domu", "nr_lok", "kod",
                                          "poczta", "gmina", "powiat", "woj", "kraj", "tel", "e_mail"};

// An attribute as the school has it; a missing one reads as empty without being added.
QString attributeOf(TXMLNode* node, const char* name)
{
    return node->HasAttribute(name) ? node->GetAttribute(name) : QString();
}

} // namespace

// Since attributeOf reads a missing attribute as empty, a school without "patron" equals one whose
// "patron" is "". Letter case and spaces do count.
bool IsSameSouSchool(const IXMLDANE& dane, int a, int b)
{
    IXMLSZKOLA sa = dane->Get_UCZEN()->Items(a)->Get_SZKOLA();
    IXMLSZKOLA sb = dane->Get_UCZEN()->Items(b)->Get_SZKOLA();
    for (const char* name : kSchoolAttributes)
        if (attributeOf(sa, name) != attributeOf(sb, name))
            return false;
    // Presence is compared before either address is fetched, so Get_ADRES_S is called only where
    // both pupils have one.
    if (sa->Has_ADRES_S() != sb->Has_ADRES_S())
        return false;
    if (!sa->Has_ADRES_S())
        return true;
    IXMLT_ADRES aa = sa->Get_ADRES_S();
    IXMLT_ADRES ab = sb->Get_ADRES_S();
    for (const char* name : kAddressAttributes)
        if (attributeOf(aa, name) != attributeOf(ab, name))
            return false;
    return true;
}

// Compares each pupil with one representative per school found so far. If pupils 0, 1 and 2 have
// schools A, B and A, the entries point to pupils 0 and 1.
QList<QPair<QString, int>> SouSchoolList(const IXMLDANE& dane)
{
    QList<QPair<QString, int>> list;
    IXMLUCZENLista pupils = dane->Get_UCZEN();
    for (int i = 0; i < pupils->Count(); ++i) {
        // IsSameSouSchool needs a SZKOLA on both sides, so pupils without one are left out before
        // the comparison.
        if (!pupils->Items(i)->Has_SZKOLA())
            continue;
        const bool known = std::any_of(list.cbegin(), list.cend(),
                                       [&](const QPair<QString, int>& e) { return IsSameSouSchool(dane, e.second, i); });
        if (known)
            continue;
        IXMLSZKOLA s = pupils->Items(i)->Get_SZKOLA();
        list.append({attributeOf(s, "skrot") + QStringLiteral(": ") + attributeOf(s, "nazwa"), i});
    }
    // The locale's order, the entries keeping their pupils.
    std::stable_sort(list.begin(), list.end(), [](const QPair<QString, int>& x, const QPair<QString, int>& y) {
        // Schools that differ only in, say, their address have equal texts and remain separate
        // entries; the stable sort keeps them in file order.
        return QString::localeAwareCompare(x.first, y.first) < 0;
    });
    return list;
}

// clicked and activated are sent for user actions only, so setting the radio buttons or the combo
// index from code does not run these handlers.
TDaneSzkolyWyborFORM::TDaneSzkolyWyborFORM(QWidget* parent)
    : TDaneSzkolyFORM(true, parent)
{
    NazwaCB->setEditable(false);
    connect(WSOURB, &QRadioButton::clicked, this, &TDaneSzkolyWyborFORM::UseSchoolFromFile);
    connect(InnaRB, &QRadioButton::clicked, this, &TDaneSzkolyWyborFORM::UseOtherSchool);
    connect(NazwaCB, &QComboBox::activated, this, &TDaneSzkolyWyborFORM::NazwaCBChange);
}

// Covers only the fields that describe the school; class, branch and year stay open in both modes.
// NazwaCB is always in the opposite state.
void TDaneSzkolyWyborFORM::enableSchoolFields(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{NazwaE, SkrotE, NumerE, TypCB, UprawnieniaCB, KtgUczniowCB})
        w->setEnabled(enabled);
    NazwaCB->setEnabled(!enabled);
}

void TDaneSzkolyWyborFORM::UseSchoolFromFile()
{
    // Needed when the method is called from code; after a click the button is already checked.
    WSOURB->setChecked(true);
    enableSchoolFields(false);
}

void TDaneSzkolyWyborFORM::UseOtherSchool()
{
    InnaRB->setChecked(true);
    enableSchoolFields(true);
}

// Copies the chosen school into the disabled fields for the user to see. The texts remain if the
// user then switches to InnaRB, where they can be edited as a starting point.
void TDaneSzkolyWyborFORM::NazwaCBChange(int index)
{
    if (index < 0 || index >= schools_.size() || !dane_)
        return;
    IXMLSZKOLA s = dane_->Get_UCZEN()->Items(schools_.at(index).second)->Get_SZKOLA();
    NazwaE->setText(attributeOf(s, "nazwa"));
    SkrotE->setText(attributeOf(s, "skrot"));
    NumerE->setText(attributeOf(s, "numer"));
    setCombo(TypCB, attributeOf(s, "typ"));
    setCombo(UprawnieniaCB, attributeOf(s, "uprawnienia"));
    setCombo(KtgUczniowCB, attributeOf(s, "ktg_uczniow"));
}

// With a school from the file the name and list fields are not checked, because they are not
// written back in that case.
void TDaneSzkolyWyborFORM::OkBBClick()
{
    OkBB->setFocus();
    if (InnaRB->isChecked()) {
        if (checkNames() && checkCombos() && checkYear())
            accept();
        return;
    }
    // Guarantees a valid index for schools_.at() after acceptance.
    if (NazwaCB->currentIndex() < 0) {
        ui::showMessage(this, ui::Icon::Error, QStringLiteral("Należy wybrać szkołę!"));
        NazwaCB->setFocus();
        return;
    }
    if (checkYear())
        accept();
}

bool TDaneSzkolyWyborFORM::EditSchoolDataWithChoice(const IXMLDANE& dane, int& schoolPupil, QString& name,
                                                    QString& shortName, QString& number, QString& type,
                                                    QString& rights, QString& category, QString& level,
                                                    QString& branch, QString& year)
{
    dane_ = dane;
    // The instance is reused, so entries and texts of the previous document must go before the new
    // ones are filled in.
    NazwaCB->clear();
    NazwaE->clear();
    SkrotE->clear();
    NumerE->clear();
    for (QComboBox* cb : {TypCB, UprawnieniaCB, KtgUczniowCB}) {
        cb->setCurrentIndex(-1);
        cb->setEditText(QString());
    }
    KlasaSE->setValue(StrToIntDefault(level, 1));
    OddzialE->setText(branch);
    RokSzkOE->setText(year);
    RokSzkOL->setText(SchoolYearLabel(RokSzkOE->text()));

    ShowWait(QStringLiteral("Tworzenie listy szkół ..."));
    schools_ = SouSchoolList(dane);
    CloseWait();
    for (const auto& e : schools_)
        NazwaCB->addItem(e.first);
    // Qt selects the first item added to an empty combo box. Resetting to -1 makes the user choose
    // a school instead of confirming the first one by accident.
    NazwaCB->setCurrentIndex(-1);
    // With no school in the file there is nothing to pick, so only typing one in remains possible.
    WSOURB->setEnabled(!schools_.isEmpty());
    if (schools_.isEmpty())
        UseOtherSchool();
    else
        UseSchoolFromFile();
    (WSOURB->isChecked() ? static_cast<QWidget*>(NazwaCB) : NazwaE)->setFocus();

    // The result is kept in a variable because schools_ is still needed below and has to be
    // cleared on cancel as well.
    const bool confirmed = ui::runModal(*this) == QDialog::Accepted;
    if (confirmed) {
        if (WSOURB->isChecked()) {
            schoolPupil = schools_.at(NazwaCB->currentIndex()).second;
        } else {
            name = NazwaE->text();
            shortName = SkrotE->text();
            number = NumerE->text();
            type = TypCB->currentText();
            rights = UprawnieniaCB->currentText();
            category = KtgUczniowCB->currentText();
            // Tells the caller that no pupil of the file supplies the school and that the six
            // texts do.
            schoolPupil = -1;
        }
        level = QString::number(KlasaSE->value());
        branch = OddzialE->text();
        year = RokSzkOE->text();
    }
    // Safe only after schoolPupil has been read from the list. Resetting dane_ drops the form's
    // hold on the document.
    schools_.clear();
    dane_.reset();
    return confirmed;
}

TDaneSzkolyWyborFORM& DaneSzkolyWyborFORM()
{
    static QPointer<TDaneSzkolyWyborFORM> instance;
    if (!instance)
        instance = new TDaneSzkolyWyborFORM;
    return *instance;
}

bool EditSchoolDataWithChoice(const IXMLDANE& dane, int& schoolPupil, QString& name, QString& shortName,
                              QString& number, QString& type, QString& rights, QString& category, QString& level,
                              QString& branch, QString& year)
{
    return DaneSzkolyWyborFORM().EditSchoolDataWithChoice(dane, schoolPupil, name, shortName, number, type, rights,
                                                          category, level, branch, year);
}
