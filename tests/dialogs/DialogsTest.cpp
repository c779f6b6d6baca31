// Every dialog of both programs, shown as the user sees it: its caption is exactly the
// one the program gives it, and Tab walks its controls in the order they stand on screen
// (top to bottom, left to right), so that what is typed after a Tab lands in the field
// the user sees next.
#include "certificate/QN_Blad.h"
#include "certificate/QN_DaneOs.h"
#include "certificate/QN_ListaSzablonow.h"
#include "certificate/QN_NoweZajecia.h"
#include "templates/QX_Obraz.h"
#include "certificate/QN_NowyPlik.h"
#include "certificate/QN_SlowMiejsc.h"
#include "certificate/QN_Wyroznienie.h"
#include "certificate/pages/QX_ListaSlow.h"
#include "core/QN_Tekst.h"
#include "core/QX_Uzytkownik.h"
#include "core/protection/QX_Haslo1.h"
#include "core/protection/QX_Haslo2.h"
#include "core/protection/QX_Haslo3.h"
#include "exchange/QN_DaneSzkoly.h"
#include "exchange/QN_DopasowanieOsob.h"
#include "exchange/QN_ListaOsiagniec.h"
#include "exchange/QN_Miejscownik.h"
#include "exchange/QN_Mswniki.h"
#include "exchange/QN_Wyodrebnianie.h"
#include "exchange/QN_Osiagniecie.h"
#include "exchange/QN_TypEksportu.h"
#include "exchange/QN_UstawDate.h"
#include "exchange/QN_UzgadnianieZajec.h"
#include "exchange/QN_WyborOddzialu.h"
#include "printing/QN_Drukowanie.h"
#include "printing/QX_TypWydruku5.h"
#include "templates/QX_UstawieniaFormularzy.h"
#include "templates/QX_Wlasciwosci.h"
#include "platform/print/PageSetupDialog.h"
#include "platform/splash/Splash.h"
#include "sysinfo/Skanovik_okno_info.h"
#include "sysinfo/Skanovik_okno_kom.h"
#include "exchange/QN_DaneSzkolyWybor.h"
#include "exchange/QN_Data.h"
#include "support/TabWalk.h"
#include "support/UiDoubles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QFontMetrics>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using testing_support::controlNames;
using testing_support::readingOrder;
using testing_support::tabStops;
using testing_support::tabWalk;

namespace {

struct DialogCase {
    const char* name;
    QString caption;
    std::function<QDialog*()> make; // the dialog, owned by the test unless shared
    bool shared = false;            // a single instance of the program: not deleted
};

std::vector<DialogCase> cases()
{
    return {
        {"user name", "Użytkownik", [] { return &UzytkownikFORM(); }, true},
        {"text prompt", "Nazwa drukarni",
         [] {
             TekstFORM().setWindowTitle(QStringLiteral("Nazwa drukarni"));
             return &TekstFORM();
         },
         true},
        {"new password", "Hasło dostępu do pliku", [] { return new THaslo1Form; }},
        {"password prompt", "Plik zabezpieczony hasłem", [] { return new THaslo2Form; }},
        {"password recovery", "Odzyskiwanie dostępu do pliku po utracie hasła", [] { return new THaslo3Form; }},
        {"personal data", "Dane osobowe",
         [] {
             auto* d = new TDaneOsoboweFORM;
             d->ProgIndywCB->show(); // a template with the annotation: every control is there
             return d;
         }},
        {"new subject", "Nowe zajęcia", [] { return new TNoweZajeciaFORM; }},
        {"distinction", "Warunki wyróżnienia", [] { return new TWyroznienieFORM; }},
        {"error details", "Informacja", [] { return new TBladFORM; }},
        {"new document", "Nowy dokument", [] { return new TNowyPlikFORM; }},
        {"template list", "Wybór szablonu:", [] { return new TListaSzablonowFORM; }},
        {"place names", "Słownik miejscowości", [] { return new TSlownikMiejscowosciFORM; }},
        {"short words", "Lista wyrazów, których program nie umieści na końcu wiersza",
         [] { return new TListaSlowFORM; }},
        {"about box", "O programie", [] { return new splash::AboutBox(QStringLiteral("Program: BRASKO")); }},
        {"tool's about box", "O programie", [] { return new TZOkno_info; }},
        {"tool's wait box", "Proszę czekać...", [] { return new TZOkno_Kom; }},
        {"background", "Tło dokumentu", [] { return new TObrazFORM; }},
        {"page setup", "Ustawienia strony", [] { return new print::PageSetupDialog; }},
    };
}

// The dialogs above and the small ones of the exchange and of printing.
std::vector<DialogCase> captionCases()
{
    std::vector<DialogCase> all = cases();
    const std::vector<DialogCase> more = {
        {"export kind", "Typ eksportu", [] { return new TTypEksportuFORM; }},
        {"place form", "Podaj odpowiednią formę ...", [] { return new TMiejscownikFORM; }},
        {"achievement", "Osiągnięcie",
         [] {
             auto* d = new TOsiagniecieFORM;
             d->DataE->setText(QStringLiteral("2024-06-21")); // a date that lets Tab leave its field
             return d;
         }},
        {"council date", "Data rady pedagogicznej", [] { return new TUstawDateFORM; }},
        {"school and class", "Wybór szkoły i oddziału", [] { return new TSzkolaIOddzialFORM; }},
        {"subject names", "Uzgadnianie nazw zajęć", [] { return new TUzgadnianieZajecFORM; }},
        {"printing", "Drukowanie świadectw", [] { return new TDrukowanieFORM; }},
        {"report kind", "Typ wydruku", [] { return new TTypWydruku5FORM; }},
        {"field properties", "Właściwości", [] { return new TWlasciwosciFORM; }},
        {"school data", "Dane szkoły i oddziału", [] { return new TDaneSzkolyFORM; }},
        {"pupil pairing", "Uzgadnianie danych osobowych", [] { return new TDopasowanieOsobFORM; }},
        {"achievements", "Osiągnięcia", [] { return new TListaOsiagniecFORM; }},
        {"place forms", "Uzupełnij odpowiednie formy", [] { return new TMswnikiFORM; }},
        {"name splitting", "Wyodrębnianie imion i nazwisk", [] { return new TWyodrebnianieFORM; }},
    };
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// Every dialog: the ones above, the school choice of an existing SOU file and the calendar.
std::vector<DialogCase> tabCases()
{
    std::vector<DialogCase> all = captionCases();
    const std::vector<DialogCase> more = {
        // As completing a file shows it: with schools in the file, one of them chosen...
        {"school data from the file", "Dane szkoły i oddziału",
         [] {
             auto* d = new TDaneSzkolyWyborFORM;
             d->UseSchoolFromFile();
             return d;
         }},
        // ... and without: another school, every field open.
        {"another school", "Dane szkoły i oddziału",
         [] {
             auto* d = new TDaneSzkolyWyborFORM;
             d->WSOURB->setEnabled(false);
             d->UseOtherSchool();
             return d;
         }},
        {"calendar", "", [] { return new TDataFORM; }},
        {"template designer", "Właściwości szablonu", [] { return new TUstawieniaFormularzyFORM; }},
    };
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// Deletes a case's dialog after the test unless the program keeps it for good.
struct DeleteUnlessShared {
    bool shared;
    void operator()(QDialog* dialog) const
    {
        if (!shared)
            delete dialog;
    }
};
using CaseDialog = std::unique_ptr<QDialog, DeleteUnlessShared>;

CaseDialog makeDialog(const DialogCase& c)
{
    return CaseDialog(c.make(), DeleteUnlessShared{c.shared});
}

} // namespace

class EveryDialog : public ::testing::TestWithParam<DialogCase> {};

TEST_P(EveryDialog, CaptionIsExactlyItsOwn)
{
    const CaseDialog dialog = makeDialog(GetParam());
    EXPECT_EQ(dialog->windowTitle(), GetParam().caption);
}

// The date the data was entered and the user who entered them are shown, not typed.
TEST(PersonalDataDialog, TabPassesTheFieldsThatOnlyShowAValue)
{
    TDaneOsoboweFORM dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QList<QWidget*> chain = tabWalk(dialog);
    EXPECT_FALSE(chain.contains(dialog.DataWprowadzeniaE));
    EXPECT_FALSE(chain.contains(dialog.UzytkownikE));
    EXPECT_TRUE(chain.contains(dialog.PESELE));
    EXPECT_TRUE(chain.contains(dialog.ZrodloCB));
    for (QWidget* w : chain) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        EXPECT_FALSE(edit && edit->isReadOnly()) << w->objectName().toStdString();
    }
}

std::string caseName(const ::testing::TestParamInfo<DialogCase>& info)
{
    QString name = QString::fromLatin1(info.param.name);
    name.replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char('\''));
    return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EveryDialog, ::testing::ValuesIn(cases()), caseName);

// A window manager writes the caption in bold beside the window's icon and its buttons;
// a dialog narrower than that shows the caption cut.
class EveryCaption : public ::testing::TestWithParam<DialogCase> {};

TEST_P(EveryCaption, FitsTheWindowsWidth)
{
    const CaseDialog dialog = makeDialog(GetParam());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int iconAndButtons = 110;
    const int needed = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + iconAndButtons;
    EXPECT_GE(dialog->width(), needed) << dialog->windowTitle().toStdString();
    dialog->hide();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EveryCaption, ::testing::ValuesIn(captionCases()), caseName);

// Tab pressed again and again walks every control of the dialog once, in the order they
// stand on screen: fields top to bottom and left to right, then the buttons.
class EveryDialogsTab : public ::testing::TestWithParam<DialogCase> {};

TEST_P(EveryDialogsTab, WalksTheControlsInReadingOrder)
{
    testing_support::MessageRecorder messages; // a check on leaving a field would show here
    const CaseDialog dialog = makeDialog(GetParam());
    const QList<QWidget*> walked = tabWalk(*dialog); // none for a box without controls
    EXPECT_EQ(controlNames(walked), controlNames(readingOrder(tabStops(*dialog), *dialog)));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    dialog->hide();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EveryDialogsTab, ::testing::ValuesIn(tabCases()), caseName);
