// The rules of the export's dialogs, driven through the modal seam.
#include "exchange/QN_Data.h"
#include "exchange/QN_DaneSzkoly.h"
#include "exchange/QN_DaneSzkolyWybor.h"
#include "exchange/QN_DopasowanieOsob.h"
#include "exchange/QN_ListaOsiagniec.h"
#include "exchange/QN_Mswniki.h"
#include "exchange/QN_Osiagniecie.h"
#include "exchange/QN_TypEksportu.h"
#include "exchange/QN_UstawDate.h"
#include "exchange/QN_Walidacja.h"
#include "exchange/QN_Wyodrebnianie.h"
#include "exchange/WheelSpinEdit.h"
#include "support/TabWalk.h"
#include "support/UiDoubles.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTextCursor>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::MessageRecorder;
using testing_support::ModalScript;

namespace {

// Finds a button by its object name. The ASSERT leaves only this helper when the name is wrong:
// the script that called it goes on, and the test is marked as failed.
void click(QDialog& d, const char* name)
{
    QAbstractButton* b = d.findChild<QAbstractButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

// The two dialogs with a date field and a button that opens the calendar for it.
struct CalendarField {
    // Pointers into forms that the struct does not own; it only groups what the calendar tests
    // need from either dialog.
    QDialog* dialog;
    QLineEdit* edit;
    QToolButton* button;
};

// Both forms are reached through functions that return references, so these are the same forms the
// dialog functions show. What a test types or moves here can therefore outlast it, which is why
// the calendar tests set the field and position they need.
QList<CalendarField> calendarFields()
{
    TOsiagniecieFORM& achievement = OsiagniecieFORM();
    TUstawDateFORM& council = UstawDateFORM();
    return {{&achievement, achievement.DataE, achievement.SpeedButton6},
            {&council, council.DataE, council.SpeedButton41}};
}

TEST(NameSplit, GuessTable)
{
    // The last word is the surname, the first of several is the first name, and all between them
    // are second names: four words give "Jan", "Maria Piotr" and "Kowalski". Doubled or leading
    // blanks make no empty names, and a single word counts as a surname.
    const struct { const char* full; const char* first; const char* second; const char* last; } rows[] = {
        {"Kowalski", "", "", "Kowalski"},
        {"Jan Kowalski", "Jan", "", "Kowalski"},
        {"Jan  Kowalski", "Jan", "", "Kowalski"},
        {"Jan Maria Piotr Kowalski", "Jan", "Maria Piotr", "Kowalski"},
        {" Kowalski", "", "", "Kowalski"},
    };
    for (const auto& r : rows) {
        QString first, second, last;
        GuessNameSplit(QString::fromUtf8(r.full), first, second, last);
        EXPECT_EQ(first, QString::fromUtf8(r.first)) << r.full;
        EXPECT_EQ(second, QString::fromUtf8(r.second)) << r.full;
        EXPECT_EQ(last, QString::fromUtf8(r.last)) << r.full;
    }
}

TEST(NameSplit, ArrowsMoveSingleWordsAndOkNeedsFirstNameAndSurname)
{
    MessageRecorder messages;
    ModalScript modal;
    QStringList first, second, last;
    // The script is only stored here and runs once SplitNames opens its dialog. It has to be
    // queued first, because SplitNames does not return until the dialog is closed.
    modal.then([&](QDialog& d) {
        auto& f = static_cast<TWyodrebnianieFORM&>(d);
        using C = TWyodrebnianieFORM;
        EXPECT_FALSE(f.ArrowUsable(1, C::ToSecondFromFirstCol)) << "one-word text: nothing to move";
        EXPECT_FALSE(f.ArrowUsable(1, C::ToSecondCol));
        // Row 0 starts as "Anna", "Maria Zofia", "Nowak". A move to the left takes the first word
        // of the cell and appends it to the cell before.
        f.MoveWord(0, C::ToFirstCol); // "Maria" joins the first name
        EXPECT_EQ(f.cell(0, C::FirstCol), QStringLiteral("Anna Maria"));
        EXPECT_EQ(f.cell(0, C::SecondCol), QStringLiteral("Zofia"));
        f.MoveWord(0, C::ToLastCol); // "Zofia" goes in front of the surname
        EXPECT_EQ(f.cell(0, C::SecondCol), QString());
        EXPECT_EQ(f.cell(0, C::LastCol), QStringLiteral("Zofia Nowak"));
        EXPECT_FALSE(f.ArrowUsable(0, C::ToFirstCol));
        // From the surname the first word goes back, so "Zofia Nowak" gives up "Zofia" and keeps
        // "Nowak". This is the reverse of the move before it.
        f.MoveWord(0, C::ToSecondCol); // back again
        EXPECT_EQ(f.cell(0, C::SecondCol), QStringLiteral("Zofia"));
        EXPECT_TRUE(f.ArrowUsable(0, C::ToFirstCol));
        // A move whose arrow is not usable must leave the row alone: the lone surname stays.
        f.MoveWord(1, C::ToSecondFromFirstCol); // nothing to move
        EXPECT_EQ(f.cell(1, C::LastCol), QStringLiteral("Kowalski"));
        // Row 1 still has no first name, so OK has to refuse and leave the dialog open for the
        // steps below.
        click(d, "OkBB");
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Nie wszystkie osoby mają podane imię i nazwisko!")});
        // A single blank satisfies the check at OK and is handed back as it is, not trimmed; the
        // result below expects " " for the second person.
        f.setCell(1, C::FirstCol, QStringLiteral(" ")); // blanks count as filled
        f.setCell(1, C::SecondCol, QStringLiteral("Adam"));
        EXPECT_TRUE(f.ArrowUsable(1, C::ToLastCol)) << "typing makes the arrows follow";
        click(d, "OkBB");
    });
    ASSERT_TRUE(SplitNames({QStringLiteral("Anna Maria Zofia Nowak"), QStringLiteral("Kowalski")}, first, second, last));
    EXPECT_EQ(first, (QStringList{"Anna Maria", " "}));
    EXPECT_EQ(second, (QStringList{"Zofia", "Adam"}));
    EXPECT_EQ(last, (QStringList{"Nowak", "Kowalski"}));
}

TEST(NameSplit, CancelAsksAndNoKeepsTheDialog)
{
    MessageRecorder messages;
    ModalScript modal;
    // Filled beforehand to show that cancelling leaves the caller's list as it was.
    QStringList first{QStringLiteral("kept")}, second, last;
    modal.then([&](QDialog& d) {
        // The answer has to be set before the click, because the question is asked and answered
        // inside it.
        messages.answer(ui::No);
        click(d, "AnulujBB");
        // A rejected QDialog has the result 0 as well. The stronger proof is the question being
        // counted twice below: it can come again only if the first No left the dialog usable.
        EXPECT_EQ(d.result(), 0) << "No keeps the dialog open";
        messages.answer(ui::Yes);
        click(d, "AnulujBB");
    });
    EXPECT_FALSE(SplitNames({QStringLiteral("Jan Nowak")}, first, second, last));
    EXPECT_EQ(messages.count(QStringLiteral("Czy na pewno przerwać operację?")), 2);
    EXPECT_EQ(first, QStringList{QStringLiteral("kept")});
}

TEST(PlaceForms, OnlyMissingFormsAreAskedAndBlanksAreRefused)
{
    MessageRecorder messages;
    ModalScript modal;
    // The two lists go together by index. Only the entries with an empty nominative reach the
    // grid, so grid rows 0 and 1 stand for entries 1 and 2, and the answers have to find their way
    // back to those places.
    QStringList locatives{QStringLiteral("Wrocławiu"), QStringLiteral("Opolu"), QStringLiteral("Gdyni")};
    QStringList nominatives{QStringLiteral("Wrocław"), QString(), QString()};
    modal.then([&](QDialog& d) {
        auto* grid = d.findChild<QTableWidget*>(QStringLiteral("NazwySG"));
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Miejscownik"));
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Opolu"));
        grid->setCurrentCell(0, 1);
        // In a dialog Enter normally presses the default button. The grid must take the key
        // itself, which the result still being 0 confirms.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &enter);
        EXPECT_EQ(grid->currentRow(), 1) << "Enter goes on to the next row";
        EXPECT_EQ(d.result(), 0);
        // Blanks matter only in the check: "   " is refused as unfilled, while " Opole " passes
        // and comes back with its blanks.
        grid->item(0, 1)->setText(QStringLiteral(" Opole "));
        grid->item(1, 1)->setText(QStringLiteral("   "));
        click(d, "OkBB");
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Nie wypełniono wszystkich pól!")});
        grid->item(1, 1)->setText(QStringLiteral("Gdynia"));
        click(d, "OkBB");
    });
    ASSERT_TRUE(CompleteNameForms(locatives, nominatives, false, true));
    EXPECT_EQ(nominatives, (QStringList{"Wrocław", " Opole ", "Gdynia"}));
    QStringList complete{QStringLiteral("a")}, other{QStringLiteral("b")};
    EXPECT_TRUE(CompleteNameForms(complete, other, true, true));
    // Still the one dialog of the first call: the second call had every form and returned true
    // without opening anything.
    EXPECT_EQ(modal.ran().size(), 1) << "nothing missing: no dialog";
}

TEST(SchoolData, YearLabelTable)
{
    // The label shows the second year of the school year for 1901 to 2099. Both neighbours of that
    // range, like text that is not a four-digit year, give the slash alone: 2099 becomes "/ 2100",
    // but 2100 only "/".
    const struct { const char* in; const char* out; } rows[] = {
        {"2005", "/ 2006"}, {"1901", "/ 1902"}, {"2099", "/ 2100"}, {"1900", "/"}, {"2100", "/"},
        {"205", "/"}, {"", "/"}, {"abcd", "/"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(SchoolYearLabel(QString::fromUtf8(r.in)), QString::fromUtf8(r.out)) << r.in;
}

TEST(SchoolData, ChecksAtOkAndWhatComesBack)
{
    MessageRecorder messages;
    ModalScript modal;
    // The starting values are wrong on purpose: level 12 lies above the spin box's range and the
    // year 1899 is too early, so both must be dealt with before the dialog can close.
    QString name, shortName, number = QStringLiteral("5"), type, rights, category, level = QStringLiteral("12"),
                                      branch = QStringLiteral("a"), year = QStringLiteral("1899"), profile;
    modal.then([&](QDialog& d) {
        auto& f = static_cast<TDaneSzkolyFORM&>(d);
        EXPECT_EQ(f.KlasaSE->value(), 8) << "12 is brought into 1 to 8";
        // Each OK reports only the first thing wrong and stops. The five clicks in this script
        // give the four messages listed below, in the order name, short name, type, year, and the
        // fifth is accepted.
        f.OkBB->click();
        f.NazwaE->setText(QStringLiteral("Szkoła"));
        f.OkBB->click();
        f.SkrotE->setText(QStringLiteral("SP"));
        f.TypCB->setEditText(QStringLiteral("gimn"));
        f.OkBB->click();
        EXPECT_EQ(f.TypCB->currentText(), QString()) << "a refused combo is emptied";
        // Letter case does not matter in the combos. The text is matched to its item without
        // regard to case, and the item's own spelling is returned: "Gimnazjum" comes back as
        // "gimnazjum".
        f.TypCB->setEditText(QStringLiteral("Gimnazjum"));
        f.UprawnieniaCB->setEditText(QStringLiteral("publiczna"));
        f.KtgUczniowCB->setEditText(QStringLiteral("DOROŚLI"));
        f.OkBB->click();
        // The year 1899 was refused by the last OK, and a refused year is emptied just like a
        // refused combo.
        EXPECT_EQ(f.RokSzkOE->text(), QString());
        f.RokSzkOE->setText(QStringLiteral("2005"));
        // The label follows the text at once, without OK or leaving the field.
        EXPECT_EQ(f.RokSzkOL->text(), QStringLiteral("/ 2006"));
        f.OkBB->click();
    });
    ASSERT_TRUE(EditSchoolData(name, shortName, number, type, rights, category, level, branch, year, profile));
    EXPECT_EQ(messages.texts(), (QStringList{"Należy podać nazwę szkoły!", "Należy podać skrót nazwy szkoły!",
                                             "Nieprawidłowo określono typ szkoły!",
                                             "Nieprawidłowo określono rok szkolny oddziału!"}));
    EXPECT_EQ(type, QStringLiteral("gimnazjum"));
    EXPECT_EQ(category, QStringLiteral("dorośli"));
    EXPECT_EQ(level, QStringLiteral("8"));
    EXPECT_EQ(year, QStringLiteral("2005"));
    EXPECT_EQ(number, QStringLiteral("5"));
}

TEST(SchoolData, TypedPrefixesAreNotCompletedIntoItems)
{
    // Typed as a user types: keys into the box, Tab out of it.
    MessageRecorder messages;
    ModalScript modal;
    QString name = QStringLiteral("Szkoła"), shortName = QStringLiteral("SP"), number, type, rights, category, level,
            branch, year = QStringLiteral("2024"), profile;
    struct Typed {
        // A pointer to member, because the form exists only once the dialog runs; the script joins
        // it to the form with f.*r.combo.
        QComboBox* TDaneSzkolyFORM::*combo;
        const char* keys;
        const char* after; // the box's text once Tab has left it
    };
    // A whole item typed in capitals takes the item's spelling when the box is left. A mere
    // beginning such as "publ" stays as typed, though an editable QComboBox would by default
    // complete it to an item.
    const Typed rows[] = {
        {&TDaneSzkolyFORM::TypCB, "GIMNAZJUM", "gimnazjum"},
        {&TDaneSzkolyFORM::UprawnieniaCB, "publ", "publ"},
        {&TDaneSzkolyFORM::KtgUczniowCB, "dz", "dz"},
    };
    modal.then([&](QDialog& d) {
        auto& f = static_cast<TDaneSzkolyFORM&>(d);
        d.activateWindow();
        for (const Typed& r : rows) {
            QComboBox* box = f.*r.combo;
            box->setFocus();
            // Selected so that the keys replace what the box already holds.
            box->lineEdit()->selectAll();
            QTest::keyClicks(box, QString::fromUtf8(r.keys));
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_EQ(box->currentText(), QString::fromUtf8(r.after)) << r.keys;
        }
        f.OkBB->click();
        // "GIMNAZJUM" passed as a type, so the refusal comes from the rights box with "publ". The
        // check stops there and does not reach "dz", hence the message expected at the end.
        EXPECT_EQ(d.result(), 0) << "a prefix is refused";
        EXPECT_EQ(f.UprawnieniaCB->currentText(), QString());
        messages.answer(ui::Yes); // "Czy na pewno przerwać operację?"
        click(d, "AnulujBB");
    });
    EXPECT_FALSE(EditSchoolData(name, shortName, number, type, rights, category, level, branch, year, profile));
    EXPECT_EQ(messages.texts().first(), QStringLiteral("Nieprawidłowo określono uprawnienia szkoły!"));
}

// Typed as a user types a form: a value, Tab, the next value, Tab... Each lands in the
// field that stands next on screen, so the profile and the school year come back, and
// Tab goes through every control in reading order before it comes round again.
TEST(SchoolData, TypingWithTabFillsTheFieldsInTheOrderTheyStand)
{
    MessageRecorder messages;
    ModalScript modal;
    QString name, shortName, number, type, rights, category, level, branch, year, profile;
    // In the order of the screen, where the profile comes before the school year. EditSchoolData
    // takes the two the other way round, so the comparison below lists them by hand.
    const QStringList typed = {"Szkoła Podstawowa nr 5", "SP5", "5", "podstawowa", "publiczna", "dzieci/młodzież",
                               "3", "b", "matematyczny", "2024"};
    QString walked, readingOrder;
    modal.then([&](QDialog& d) {
        auto& f = static_cast<TDaneSzkolyFORM&>(d);
        d.activateWindow();
        // The application has no focus widget until the window is active, so the focus check and
        // the typing have to wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        ASSERT_EQ(QApplication::focusWidget(), f.NazwaE);
        for (const QString& value : typed) {
            // The field is whatever holds the focus and is not named. A wrong tab order would
            // therefore put a value into the wrong field, and the comparison of the results would
            // show it.
            QWidget* field = QApplication::focusWidget();
            testing_support::typeText(field, value);
            QTest::keyClick(field, Qt::Key_Tab);
        }
        const QList<QWidget*> walk = testing_support::tabWalk(d, f.NazwaE);
        // The controls are turned into names while the dialog is open, and the texts are compared
        // after it has closed.
        walked = testing_support::controlNames(walk);
        readingOrder = testing_support::controlNames(
            testing_support::readingOrder(testing_support::tabStops(d), d));
        f.OkBB->click();
    });
    ASSERT_TRUE(EditSchoolData(name, shortName, number, type, rights, category, level, branch, year, profile));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(QStringList({name, shortName, number, type, rights, category, level, branch, profile, year}), typed);
    EXPECT_EQ(walked, readingOrder);
    EXPECT_EQ(walked, QStringLiteral("NazwaE, SkrotE, NumerE, TypCB, UprawnieniaCB, KtgUczniowCB, KlasaSE, OddzialE, "
                                     "ProfilE, RokSzkOE, OkBB, AnulujBB"));
}

// One pupil as raw XML, with a SZKOLA element or nothing inside. The letter ę is written as its
// UTF-8 bytes C4 99, and the second escape ends at the "s", which is not a hexadecimal digit. The
// texts built from this carry no XML declaration, so they are read as UTF-8.
QByteArray schoolPupil(const QByteArray& school)
{
    return "<UCZEN nazwisko=\"N\" nazwisko_rodowe=\"\" imie=\"I\" imie2=\"\" plec=\"m\xC4\x99ska\" data_ur=\"2010-01-05\" "
           "msc_ur=\"\" msc_ur_m=\"\" woj_ur=\"\" kraj_ur=\"\" pesel=\"\" id_osw=\"\" ob_polskie=\"tak\" ob_ue=\"nie\">"
        + school + "</UCZEN>";
}

// The inner text becomes a child of SZKOLA. The school list test uses it to make two schools that
// differ in nothing but an address.
QByteArray school(const QByteArray& skrot, const QByteArray& nazwa, const QByteArray& inner = QByteArray())
{
    return "<SZKOLA skrot=\"" + skrot + "\" typ=\"podstawowa\" nazwa=\"" + nazwa
        + "\" numer=\"1\" patron=\"\" regon=\"\" id_osw=\"\" ktg_uczniow=\"dorośli\" uprawnienia=\"publiczna\">" + inner
        + "</SZKOLA>";
}

TEST(SchoolData, SchoolListOfAFileAndTheChoice)
{
    const QByteArray address = "<ADRES_S ktg=\"\" miejscowosc=\"\" msc_m=\"\" ulica=\"\" nr_domu=\"\" nr_lok=\"\" kod=\"\" "
                               "poczta=\"\" gmina=\"\" powiat=\"\" woj=\"\" kraj=\"\" tel=\"\" e_mail=\"\"/>";
    // Pupils 0, 3 and 4 have school SP2, the last with an address; pupil 1 has SP1, pupil 2 no
    // school and pupil 5 "sp2". That makes four different schools for six pupils.
    const QByteArray text = "<DANE><ZRODLO_DANYCH ktg=\"t\" data=\"2024-06-21\" czas=\"\" wersja_xsd=\"1.00\"/>"
        + schoolPupil(school("SP2", "Dwójka")) + schoolPupil(school("SP1", "Jedynka"))
        + schoolPupil(QByteArray()) + schoolPupil(school("SP2", "Dwójka"))
        + schoolPupil(school("SP2", "Dwójka", address)) + schoolPupil(school("sp2", "Dwójka")) + "</DANE>";
    SouCheck check = CheckSouBytes(text);
    ASSERT_TRUE(check.valid) << check.reason.toStdString();
    const QList<QPair<QString, int>> list = SouSchoolList(check.dane);
    ASSERT_EQ(list.size(), 4) << "letter case and an address make schools differ";
    // The number beside the text is the index of a pupil who has the school, here pupil 1. SP1
    // comes first in the list although SP2 is first in the file.
    EXPECT_EQ(list.at(0), (QPair<QString, int>{QStringLiteral("SP1: Jedynka"), 1}));
    EXPECT_TRUE(IsSameSouSchool(check.dane, 0, 3));
    EXPECT_FALSE(IsSameSouSchool(check.dane, 0, 4));
    // Listing the schools reads every pupil, and must not add an empty SZKOLA to one who has none,
    // as that would change the document to be saved.
    EXPECT_FALSE(check.dane->Get_UCZEN()->Items(2)->Has_SZKOLA()) << "the list created nothing";

    MessageRecorder messages;
    ModalScript modal;
    // A value the dialog does not give, so the 1 found afterwards must have been written by the
    // call.
    int chosen = -5;
    QString name = QStringLiteral("moja"), shortName, number, type, rights, category, level, branch, year = QStringLiteral("2024");
    modal.then([&](QDialog& d) {
        auto& f = static_cast<TDaneSzkolyWyborFORM&>(d);
        EXPECT_TRUE(f.WSOURB->isChecked());
        EXPECT_FALSE(f.NazwaE->isEnabled());
        f.OkBB->click();
        f.NazwaCB->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, the signal of a user's choice. Calling the
        // handler makes the school's texts follow whichever signal the form listens to.
        f.NazwaCBChange(0);
        EXPECT_EQ(f.NazwaE->text(), QStringLiteral("Jedynka"));
        f.OkBB->click();
    });
    ASSERT_TRUE(EditSchoolDataWithChoice(check.dane, chosen, name, shortName, number, type, rights, category, level,
                                         branch, year));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Należy wybrać szkołę!")});
    // The index of the pupil whose school was taken, not the row in the combo, which was 0.
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(name, QStringLiteral("moja")) << "the six school texts stay";
    // The level went in empty and comes back as "1": unlike the school's texts, the class data is
    // returned even when a school of the file is chosen.
    EXPECT_EQ(level, QStringLiteral("1"));
}

TEST(SchoolData, FileWithoutSchoolsOffersOnlyAnotherSchool)
{
    SouCheck check = CheckSouBytes("<DANE><ZRODLO_DANYCH ktg=\"t\" data=\"2024-06-21\" czas=\"\" wersja_xsd=\"1.00\"/>"
                                   + schoolPupil(QByteArray()) + "</DANE>");
    ASSERT_TRUE(check.valid);
    MessageRecorder messages;
    ModalScript modal;
    // Starts as a possible pupil index, so that the -1 meaning "another school" must come from the
    // call.
    int chosen = 3;
    QString name, shortName, number, type, rights, category, level, branch, year = QStringLiteral("2024");
    modal.then([&](QDialog& d) {
        auto& f = static_cast<TDaneSzkolyWyborFORM&>(d);
        EXPECT_FALSE(f.WSOURB->isEnabled());
        EXPECT_TRUE(f.InnaRB->isChecked());
        // With a school not in the file the six texts are typed in, and in this case they are
        // handed back to the caller.
        f.NazwaE->setText(QStringLiteral("Nowa"));
        f.SkrotE->setText(QStringLiteral("N"));
        f.TypCB->setEditText(QStringLiteral("policealna"));
        f.UprawnieniaCB->setEditText(QStringLiteral("publiczna"));
        f.KtgUczniowCB->setEditText(QStringLiteral("dorośli"));
        f.OkBB->click();
    });
    ASSERT_TRUE(EditSchoolDataWithChoice(check.dane, chosen, name, shortName, number, type, rights, category, level,
                                         branch, year));
    EXPECT_EQ(chosen, -1);
    EXPECT_EQ(name, QStringLiteral("Nowa"));
    EXPECT_EQ(type, QStringLiteral("policealna"));
}

TEST(PersonMatching, EqualNamesPairOneByOneAndTheUserPairsTheRest)
{
    // The file holds this pupil twice and then once more as Ola Nowak. The certificate below has
    // two persons written exactly "Anna Nowak", one in small letters, and Piotr.
    const QByteArray pupils =
        "<UCZEN nazwisko=\"Nowak\" nazwisko_rodowe=\"\" imie=\"Anna\" imie2=\"\" plec=\"m\xC4\x99ska\" data_ur=\"2010-01-05\" msc_ur=\"\" "
        "msc_ur_m=\"\" woj_ur=\"\" kraj_ur=\"\" pesel=\"\" id_osw=\"\" ob_polskie=\"tak\" ob_ue=\"nie\"/>";
    SouCheck check = CheckSouBytes("<DANE><ZRODLO_DANYCH ktg=\"t\" data=\"2024-06-21\" czas=\"\" wersja_xsd=\"1.00\"/>"
                                   + pupils + pupils + QByteArray(pupils).replace("Anna", "Ola") + "</DANE>");
    ASSERT_TRUE(check.valid) << check.reason.toStdString();
    xml::XmlDocument cert;
    ASSERT_TRUE(cert.loadXml(QStringLiteral("<PEOPLE><PERSON id=\"1\" desc=\"Anna Nowak\"/><PERSON id=\"1\" desc=\"Anna Nowak\"/>"
                                            "<PERSON id=\"1\" desc=\"anna nowak\"/><PERSON id=\"1\" desc=\"Piotr\"/></PEOPLE>")));
    const xml::XmlNodeList persons = cert.documentElement().childElements();
    MessageRecorder messages;
    ModalScript modal;
    QStringList pairing;
    modal.then([&](QDialog& d) {
        auto& f = static_cast<TDopasowanieOsobFORM&>(d);
        // There is one entry for each pupil: the id of his person, taken from the list passed to
        // MatchPersons, or empty. The script can look at it here because the dialog keeps the
        // caller's list up to date while it is open.
        EXPECT_EQ(pairing, (QStringList{"0", "1", ""})) << "both pupils named Anna Nowak are paired";
        EXPECT_EQ(f.PoolTexts(), (QStringList{"anna nowak", "Piotr"}));
        f.OsobySG->setCurrentCell(0, 1);
        f.UsunBClick();
        // A released person goes to the end of the pool and becomes its current row, which is why
        // the pool's row is set again before the next pairing.
        EXPECT_EQ(f.PoolTexts(), (QStringList{"anna nowak", "Piotr", "Anna Nowak"}));
        EXPECT_EQ(f.PulaSG->currentRow(), 2);
        f.PulaSG->setCurrentCell(1, 0);
        f.OsobySG->setCurrentCell(2, 1);
        // Pool row 1 is Piotr with id 3, and the current pupil row is the third, so "3" appears at
        // its end. The first pupil, released above, stays without a person.
        f.DodajBClick(true);
        EXPECT_EQ(pairing, (QStringList{"", "1", "3"}));
        // The rows are counted from 1 here: the third pupil's person moves to the first, turning
        // ("", "1", "3") into ("3", "1", "").
        f.MovePairing(3, 1);
        EXPECT_EQ(pairing, (QStringList{"3", "1", ""}));
        // Drag and drop: the pool's first row onto the third SOU row, then that pairing
        // back onto the pool.
        d.show();
        auto drag = [](QWidget* from, QPoint a, QWidget* to, QPoint b) {
            QMouseEvent press(QEvent::MouseButtonPress, a, from->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(from, &press);
            // Eight pixels each way are 16 in Manhattan length, more than Qt's default distance of
            // 10 for starting a drag.
            const QPoint c = a + QPoint(8, 8);
            QMouseEvent move(QEvent::MouseMove, c, from->mapToGlobal(c), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(from, &move);
            // Qt sends the release to the widget where the button went down, even with the pointer
            // over another one. The target point is therefore expressed in the source's
            // coordinates, and the form has to find the grid below it by itself.
            const QPoint inFrom = from->mapFromGlobal(to->mapToGlobal(b));
            QMouseEvent release(QEvent::MouseButtonRelease, inFrom, to->mapToGlobal(b), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(from, &release);
        };
        // The pool now holds "anna nowak" (id 2) and then "Anna Nowak" (id 0), so dragging its
        // first row puts "2" on the third pupil. Both points are taken once and used again for the
        // way back.
        const QPoint poolRow0 = f.PulaSG->visualItemRect(f.PulaSG->item(0, 0)).center();
        const QPoint souRow3 = f.OsobySG->visualItemRect(f.OsobySG->item(2, 1)).center();
        drag(f.PulaSG->viewport(), poolRow0, f.OsobySG->viewport(), souRow3);
        EXPECT_EQ(pairing, (QStringList{"3", "1", "2"}));
        drag(f.OsobySG->viewport(), souRow3, f.PulaSG->viewport(), poolRow0);
        EXPECT_EQ(pairing, (QStringList{"3", "1", ""}));
        // Dropped back on the pool's first row, the person still joins at the end, behind "Anna
        // Nowak".
        EXPECT_EQ(f.PoolTexts(), (QStringList{"Anna Nowak", "anna nowak"}));
        click(d, "OkBB");
    });
    ASSERT_TRUE(MatchPersons(check.dane->Get_UCZEN(), persons, pairing, {"0", "1", "2", "3"}));
    EXPECT_EQ(pairing, (QStringList{"3", "1", ""}));

    modal.then([&](QDialog& d) {
        auto& f = static_cast<TDopasowanieOsobFORM&>(d);
        // Every pupil is released, paired or not; calling it on a row without a person is
        // harmless. OK must then refuse, as nothing would be left to export.
        for (int r = 0; r < 3; ++r) {
            f.OsobySG->setCurrentCell(r, 1);
            f.UsunBClick();
        }
        click(d, "OkBB");
        EXPECT_EQ(messages.texts().last(), QStringLiteral("Nie wybrano żadnej osoby z grupy!"));
        messages.answer(ui::Yes);
        click(d, "AnulujBB");
    });
    EXPECT_FALSE(MatchPersons(check.dane->Get_UCZEN(), persons, pairing, {"0", "1"}));
}

TEST(Achievements, CopyChecksAndConfirmingAnEmptyList)
{
    MessageRecorder messages;
    ModalScript modal;
    QStringList kinds, dates, descriptions;
    // The first of three queued scripts, used in the order in which dialogs open. PlusSBClick
    // opens the achievement dialog inside this one and so runs the next script; an attempt that
    // opens no dialog uses none up.
    modal.then([&](QDialog& d) {
        auto& f = static_cast<TListaOsiagniecFORM&>(d);
        EXPECT_EQ(f.OsobaE->text(), QStringLiteral("Jan Nowak"));
        f.PlusSBClick(); // the whole text is selected on opening; the next step answers
        ASSERT_EQ(f.OsiagnieciaLB->count(), 1);
        EXPECT_EQ(f.OsiagnieciaLB->item(0)->text(), QStringLiteral("Konkurs: I miejsce (2024-02-29)"));
        QTextCursor none = f.OsiagnieciaM->textCursor();
        none.setPosition(0);
        none.setPosition(2, QTextCursor::KeepAnchor); // "  " of the text: blanks only
        f.OsiagnieciaM->setTextCursor(none);
        f.PlusSBClick();
        EXPECT_EQ(messages.texts().last(), QStringLiteral("Nie zaznaczono żadnego fragmentu osiągnięć ze świadectwa!"));
        f.OsiagnieciaLB->setCurrentRow(0);
        f.UsunMIClick();
        // The list is empty by now, so OK asks first. No has to keep the dialog open, and the copy
        // made next depends on that.
        messages.answer(ui::No);
        click(d, "OkBB");
        EXPECT_EQ(messages.texts().last(),
                  QStringLiteral("Żadne osiągnięcie nie zostanie przeniesione do pliku SOU.\r\nCzy kontynuować?"));
        EXPECT_TRUE(f.OsiagnieciaLB->count() == 0);
        f.OsiagnieciaM->selectAll();
        f.PlusSBClick();
        messages.answer(ui::Yes);
        click(d, "OkBB");
    });
    modal.then([&](QDialog& d) { // the achievement dialog
        auto& a = static_cast<TOsiagniecieFORM&>(d);
        // The whole text was selected, with blanks at both ends, and arrives here trimmed.
        EXPECT_EQ(a.OpisM->toPlainText(), QStringLiteral("I miejsce"));
        EXPECT_EQ(DateEditText(a.DataE), QStringLiteral("2024-06-20"));
        EXPECT_EQ(a.RodzajCB->currentText(), QString());
        a.OkBB->click();
        EXPECT_EQ(messages.texts().last(), QStringLiteral("Należy podać rodzaj osiągnięcia!"));
        a.RodzajCB->setEditText(QStringLiteral("Konkurs"));
        // 2023 is not a leap year, so the date is refused; the same day in 2024 is accepted just
        // below.
        a.DataE->setText(QStringLiteral("2023-02-29"));
        a.OkBB->click();
        EXPECT_EQ(messages.texts().last(), QStringLiteral("Nieprawidłowa data!"));
        a.DataE->setText(QStringLiteral("2024-02-29"));
        a.OkBB->click();
    });
    modal.then([&](QDialog& d) { // the second copy: a kind differing only in case
        auto& a = static_cast<TOsiagniecieFORM&>(d);
        a.RodzajCB->setEditText(QStringLiteral("KONKURS"));
        a.OkBB->click();
    });
    ASSERT_TRUE(EditAchievements(QStringLiteral("Jan Nowak"), QStringLiteral("  I miejsce  "), QStringLiteral("2024-06-20"),
                                 kinds, dates, descriptions));
    EXPECT_EQ(kinds, QStringList{QStringLiteral("KONKURS")});
    // The second copy did not touch the date, so it keeps the one passed to EditAchievements. The
    // first copy's 2024-02-29 went with the deleted entry.
    EXPECT_EQ(dates, QStringList{QStringLiteral("2024-06-20")});
    EXPECT_EQ(descriptions, QStringList{QStringLiteral("I miejsce")});
    EXPECT_EQ(OsiagniecieFORM().RodzajCB->count(), 1) << "the kind joined the list once";
}

// An impossible date is refused when the date field is left, with the message OK gives,
// and the field keeps the focus; going to OK or to cancel leaves the check to them, so the
// message comes once, and not at all on cancelling.
TEST(Achievements, AnImpossibleDateIsRefusedOnLeavingItsField)
{
    MessageRecorder messages;
    ModalScript modal;
    const QString refused = QStringLiteral("Nieprawidłowa data!");
    // The field starts with a day that does not exist, so any attempt to leave it can be refused
    // without typing first.
    QString kind = QStringLiteral("Konkurs"), description = QStringLiteral("I miejsce"),
            date = QStringLiteral("2026-02-30");
    modal.then([&](QDialog& d) {
        auto& a = static_cast<TOsiagniecieFORM&>(d);
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        a.DataE->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(a.DataE->hasFocus());
        EXPECT_TRUE(messages.shown().empty()) << "coming into the field checks nothing";

        // Three ways of leaving follow, Tab, Shift+Tab and a click, each adding one message and
        // giving the focus back.
        QTest::keyClick(a.DataE, Qt::Key_Tab); // on to the calendar button
        EXPECT_EQ(messages.texts(), QStringList{refused});
        EXPECT_TRUE(a.DataE->hasFocus());
        QTest::keyClick(a.DataE, Qt::Key_Backtab); // back to the description
        EXPECT_EQ(messages.count(refused), 2);
        EXPECT_TRUE(a.DataE->hasFocus());
        QTest::mouseClick(a.OpisM->viewport(), Qt::LeftButton); // a click elsewhere
        EXPECT_EQ(messages.count(refused), 3);
        EXPECT_TRUE(a.DataE->hasFocus());
        EXPECT_TRUE(d.isVisible());

        QTest::mouseClick(a.OkBB, Qt::LeftButton); // OK says it itself, once
        // Three refusals on leaving and one from OK. Had leaving the field for OK been checked as
        // well, the count would be five.
        EXPECT_EQ(messages.count(refused), 4);
        EXPECT_TRUE(d.isVisible());

        a.DataE->setFocus();
        a.DataE->setText(QStringLiteral("2026-02-28"));
        QTest::keyClick(a.DataE, Qt::Key_Tab);
        EXPECT_EQ(messages.count(refused), 4) << "a real date passes";
        EXPECT_TRUE(a.SpeedButton6->hasFocus());

        a.DataE->setFocus();
        a.DataE->setText(QStringLiteral("2026-13-01"));
        // The field holds month 13 as the focus goes to the cancel button, and the count still
        // stands at four.
        QTest::mouseClick(a.AnulujBB, Qt::LeftButton); // cancelling needs no date
        EXPECT_EQ(messages.count(refused), 4);
    });
    EXPECT_FALSE(EditAchievement(kind, description, date));
    EXPECT_EQ(date, QStringLiteral("2026-02-30")) << "cancelled: nothing written back";
}

// The calendar opens with the keyboard on its days: the arrow keys move the day at once
// and Enter takes it.
TEST(Dates, TheCalendarTakesTheArrowKeysAtOnce)
{
    ModalScript modal;
    // From 28 February 2024 the right arrow gives the 29th, as the year is a leap year; down adds
    // seven days and reaches 6 March; left gives the 27th.
    const struct {
        Qt::Key key;
        const char* chosen;
    } rows[] = {{Qt::Key_Right, "2024-02-29"}, {Qt::Key_Down, "2024-03-06"}, {Qt::Key_Left, "2024-02-27"}};
    for (const auto& row : rows) {
        modal.then([&](QDialog& d) {
            auto& c = static_cast<TDataFORM&>(d);
            QWidget* keys = QApplication::focusWidget();
            // The focus may sit on a child view inside the calendar and not on the calendar
            // itself, so either is accepted; the keys are then sent to the widget that really has
            // it.
            ASSERT_TRUE(keys && (keys == c.Kalendarz || c.Kalendarz->isAncestorOf(keys)))
                << (keys ? keys->metaObject()->className() : "no focus");
            QTest::keyClick(keys, row.key);
            QTest::keyClick(keys, Qt::Key_Return);
        });
        QString text = QStringLiteral("2024-02-28");
        EXPECT_TRUE(PickDate(text, 10, 10)) << row.chosen;
        EXPECT_EQ(text, QString::fromLatin1(row.chosen));
    }
}

TEST(Dates, CouncilDateAndCalendar)
{
    MessageRecorder messages;
    ModalScript modal;
    QString date;
    modal.then([&](QDialog& d) {
        auto& f = static_cast<TUstawDateFORM&>(d);
        EXPECT_EQ(DateEditText(f.DataE), kEmptyDateText);
        // A real day, but refused all the same: the check limits the year besides asking whether
        // the date exists.
        f.DataE->setText(QStringLiteral("1899-01-01"));
        f.OkBB->click();
        EXPECT_EQ(messages.texts().last(), QStringLiteral("Nieprawidłowa data!"));
        f.DataE->setText(QStringLiteral("2024-06-21"));
        f.OkBB->click();
    });
    ASSERT_TRUE(AskCouncilDate(date));
    EXPECT_EQ(date, QStringLiteral("2024-06-21"));

    modal.then([&](QDialog& d) {
        auto& c = static_cast<TDataFORM&>(d);
        EXPECT_EQ(c.Kalendarz->selectedDate(), QDate(2024, 2, 29));
        c.Kalendarz->setSelectedDate(QDate(2024, 3, 1));
        click(d, "OkBB");
    });
    QString text = QStringLiteral("2024-02-29");
    ASSERT_TRUE(PickDate(text, 10, 10));
    EXPECT_EQ(text, QStringLiteral("2024-03-01"));
    modal.then([&](QDialog& d) {
        // With no date in the field there is nothing to select, so the calendar opens on today.
        EXPECT_EQ(static_cast<TDataFORM&>(d).Kalendarz->selectedDate(), QDate::currentDate());
        click(d, "AnulujBB");
    });
    text = kEmptyDateText;
    EXPECT_FALSE(PickDate(text, 10, 10));
    EXPECT_EQ(text, kEmptyDateText);
}

// The calendar opens below its date field; near the screen's right or bottom edge it is
// moved in so that the whole of it stays on the screen, from either dialog's field.
TEST(Dates, TheCalendarStaysOnTheScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The available area leaves out task bars and the like, so the calendar must keep clear of
    // those too.
    const QRect area = screen->availableGeometry();
    MessageRecorder messages;
    ModalScript modal;
    QRect shownAt;
    // Shared by both loops: it notes where the calendar stands and cancels it, which leaves the
    // date alone.
    const auto seen = [&](QDialog& d) {
        shownAt = d.geometry();
        click(d, "AnulujBB");
    };
    // Three pixels from the edges, where no calendar fits: the first point needs a shift both
    // ways, the second only to the left, the third only upwards.
    const QPoint corners[] = {area.bottomRight() - QPoint(3, 3), QPoint(area.right() - 3, area.top() + 20),
                              QPoint(area.left() + 20, area.bottom() - 3)};
    for (const QPoint& corner : corners) {
        // Reset each time, because a calendar that did not open would otherwise pass with the last
        // round's place. An empty rectangle is contained in nothing.
        shownAt = QRect();
        modal.then(seen);
        QString text = kEmptyDateText;
        EXPECT_FALSE(PickDate(text, corner.x(), corner.y()));
        EXPECT_EQ(modal.pending(), 0) << "no calendar at " << corner.x() << "," << corner.y();
        EXPECT_TRUE(area.contains(shownAt)) << corner.x() << "," << corner.y();
    }

    // Each dialog's field low at the right of the screen.
    for (const CalendarField& field : calendarFields()) {
        SCOPED_TRACE(field.dialog->windowTitle().toStdString());
        field.dialog->show();
        // About two thirds of the dialog's width and half its height hang over the screen's
        // corner. The calendar has to be moved in although its own dialog is not wholly visible.
        field.dialog->move(area.right() - field.dialog->width() / 3, area.bottom() - field.dialog->height() / 2);
        shownAt = QRect();
        modal.then(seen);
        field.button->click();
        EXPECT_EQ(modal.pending(), 0) << "the calendar did not open";
        EXPECT_TRUE(area.contains(shownAt)) << shownAt.x() << "," << shownAt.y();
        field.dialog->hide();
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

// Clicked with the mouse, each dialog's calendar button opens the calendar with its top
// left corner 5 pixels right of the field's left edge and just below it: the field stays
// in sight. An impossible date in the field is no error here: the calendar opens on today.
TEST(Dates, TheCalendarOpensBelowItsFieldOnAClick)
{
    MessageRecorder messages;
    ModalScript modal;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const CalendarField& field : calendarFields()) {
        SCOPED_TRACE(field.dialog->windowTitle().toStdString());
        field.dialog->show();
        // Far enough from the right and bottom edges that the calendar is not shifted, so the
        // exact offsets below can be checked.
        field.dialog->move(area.topLeft() + QPoint(60, 80));
        field.dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(field.dialog));
        field.edit->setText(QStringLiteral("2005-02-29"));
        // The field holds an impossible date and has the focus, so the click makes it lose the
        // focus. Leaving for the calendar button must not bring up the message that leaving by Tab
        // does.
        field.edit->setFocus();
        messages.clear();
        QRect shownAt;
        QDate shownDate;
        int boxesBefore = -1;
        modal.then([&](QDialog& d) {
            shownAt = d.geometry();
            shownDate = static_cast<TDataFORM&>(d).Kalendarz->selectedDate();
            // Taken while the calendar is open, to tell a message shown before it from one shown
            // after. The starting -1 would reveal a script that never ran.
            boxesBefore = int(messages.texts().size());
            click(d, "AnulujBB");
        });
        QWidget* top = field.dialog;
        // Sent to the window and not to the button, so Qt finds the widget under the point and
        // moves the focus as for a real click; calling click() on the button would skip that.
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                          field.button->mapTo(top, field.button->rect().center()));
        ASSERT_EQ(modal.pending(), 0) << "the calendar did not open";
        // The height is one more than the last row of the field, so this is the first row of
        // pixels below it.
        const QPoint fieldBottomLeft = field.edit->mapToGlobal(QPoint(0, field.edit->height()));
        EXPECT_EQ(shownAt.left(), fieldBottomLeft.x() + 5);
        EXPECT_EQ(shownAt.top(), fieldBottomLeft.y());
        EXPECT_FALSE(shownAt.intersects(QRect(field.edit->mapToGlobal(QPoint()), field.edit->size())));
        EXPECT_EQ(shownDate, QDate::currentDate());
        EXPECT_EQ(boxesBefore, 0) << messages.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(DateEditText(field.edit), QStringLiteral("2005-02-29")) << "cancelled: the field as it was";
        field.dialog->hide();
    }
}

// With two screens the calendar of a field on the second screen opens on that screen,
// whole, wherever on it the field stands: in the middle, at its left edge beside the first
// screen, and on its last row, where the point just below the field is on no screen. Run
// by its own test entry, whose platform has two screens side by side.
TEST(TwoScreens, TheCalendarOpensOnTheScreenOfItsField)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) {
        // Set for the run that is meant to have two screens. There a missing second screen is a
        // failure, so a wrong platform set-up cannot hide as a skipped test.
        if (qEnvironmentVariableIsSet("CERTIVO_EXPECT_TWO_SCREENS"))
            FAIL() << "the platform was to have two screens";
        GTEST_SKIP() << "one screen only";
    }
    const QRect area = screens.at(1)->availableGeometry();
    // Only with separate areas does lying within the second one prove that the calendar opened on
    // the right screen.
    ASSERT_FALSE(area.intersects(screens.at(0)->availableGeometry()));
    ModalScript modal;
    for (const CalendarField& field : calendarFields()) {
        // Where the dialog goes: the field's top left corner at a point, or its bottom
        // right corner.
        const auto fieldAt = [&](const QPoint& corner, bool bottomRight) {
            const QPoint inDialog = field.edit->mapTo(field.dialog, bottomRight ? field.edit->rect().bottomRight()
                                                                              : QPoint());
            // Moves the dialog by the distance between the wanted point and where the field's
            // corner is now: with the corner at x 100 and 500 wanted, the dialog goes 400 to the
            // right. Working from the difference keeps a window frame out of the reckoning.
            field.dialog->move(field.dialog->pos() + corner - field.dialog->mapToGlobal(inDialog));
        };
        const struct {
            const char* where;
            QPoint corner;
            bool bottomRight;
        } places[] = {
            {"middle", area.center(), false},
            {"left edge", QPoint(area.left(), area.top() + 40), false},
            {"last row", QPoint(area.center().x(), area.bottom()), true},
            {"bottom right corner", area.bottomRight(), true},
        };
        for (const auto& place : places) {
            SCOPED_TRACE(field.dialog->windowTitle().toStdString() + ", field at the " + place.where);
            field.dialog->show();
            // Called after show, since it measures from where the dialog stands on the screen at
            // that moment.
            fieldAt(place.corner, place.bottomRight);
            QRect shownAt;
            // Queued anew for each place, as a script serves one dialog; the pending count below
            // then tells whether the calendar opened.
            modal.then([&](QDialog& d) {
                shownAt = d.geometry();
                click(d, "AnulujBB");
            });
            field.button->click();
            EXPECT_EQ(modal.pending(), 0) << "the calendar did not open";
            EXPECT_TRUE(area.contains(shownAt)) << shownAt.x() << "," << shownAt.y() << " " << shownAt.width()
                                                << "x" << shownAt.height();
            field.dialog->hide();
        }
    }
}

TEST(ExportKind, OkGivesTheCheckedKindAndCancelKeepsIt)
{
    ModalScript modal;
    // Neither of the two kinds the dialog gives, so a cancel that wrote anything at all would
    // show.
    int kind = 7;
    modal.then([](QDialog& d) { click(d, "AnulujBB"); });
    EXPECT_FALSE(AskExportKind(kind));
    EXPECT_EQ(kind, 7);
    modal.then([](QDialog& d) {
        static_cast<TTypEksportuFORM&>(d).IstniejacyRB->setChecked(true);
        click(d, "OkBB");
    });
    ASSERT_TRUE(AskExportKind(kind));
    // 1 stands for completing an existing file and 0, checked at the end, for a new one.
    EXPECT_EQ(kind, 1);
    // The previous choice is not kept: a new file is checked and focused every time.
    modal.then([](QDialog& d) {
        auto& f = static_cast<TTypEksportuFORM&>(d);
        EXPECT_TRUE(f.NowyRB->isChecked());
        EXPECT_EQ(d.focusWidget(), f.NowyRB);
        click(d, "OkBB");
    });
    ASSERT_TRUE(AskExportKind(kind));
    EXPECT_EQ(kind, 0);
}

} // namespace
