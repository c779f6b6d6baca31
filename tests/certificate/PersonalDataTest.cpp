/*
 * Pins the rules for entering a pupil's personal data, first through the free functions that
 * check, suggest and split values, then through the dialog. The function tests work from tables,
 * with a MessageRecorder catching the boxes shown. The dialog tests queue their steps in a
 * ModalScript before the call that opens the dialog, since that call returns only once the dialog
 * is closed; what was stored is then read from the document. The lists of recent entries live in
 * AppState(), so the fixture resets them around each test.
 */
#include "WindowFixture.h"

#include "certificate/PersonalData.h"
#include "certificate/QN_DaneOs.h"
#include "core/WordLists.h"
#include "support/TabWalk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace fixtures;
using testing_support::MessageRecorder;
using testing_support::ModalScript;

namespace {

// Fills in just the name and the sex. The other values keep their defaults, which the checks
// accept, so a complaint can only come from the field a test changes afterwards.
PersonalDataEntry validEntry()
{
    PersonalDataEntry e;
    e.name = QStringLiteral("Anna Nowak");
    e.sexIndex = 1;
    return e;
}

} // namespace

TEST(PersonalDataChecks, InTheirOrderWithTheirMessagesAndQuestions)
{
    enum What { Name, Sex, DayMonth, Year, Voivodeship, Nr, Pesel };
    // text goes into the field chosen by what, answer is the reply given to a box, and shown is
    // the one message expected, empty when no box may appear.
    struct Case { What what; const char* text; ui::Button answer; PersonalDataField failed; const char* shown; };
    const char* dm = "Dzień i miesiąc urodzenia podane nieprawidłowo!";
    const char* year = "Rok urodzenia podany nieprawidłowo!";
    const char* nr = "Numer w dzienniku podany nieprawidłowo!";
    // This text and the PESEL one are questions, unlike the three above: Yes accepts the value as
    // typed, No reports the field as failed.
    const char* voiv = "Wprowadzono województwo spoza listy województw.\r\nCzy zapisać wprowadzoną nazwę?";
    const char* pesel = "Niepoprawny numer PESEL. Czy kontynuować?";
    using F = PersonalDataField;
    // The rows mark the edges: the year passes from 1 to 2100 and fails at 0 and 2101, the day
    // fails at 0 and 32. The day is not matched to its month, so 31 lutego passes, and a capital
    // in the month does no harm. An empty day and month is accepted, half of the pair is not. In
    // 44051401359 the first ten digits have the weighted sum 101, so the check digit is 10 - 1 = 9
    // and no question follows.
    const Case cases[] = {
        {Name, "", ui::Ok, F::Name, "Należy podać imiona i nazwisko!"},
        {Sex, "", ui::Ok, F::Sex, "Należy podać płeć!"},
        {DayMonth, "12 marca", ui::Ok, F::None, ""},      {DayMonth, "12 Marca", ui::Ok, F::None, ""},
        {DayMonth, "31 lutego", ui::Ok, F::None, ""},     {DayMonth, "", ui::Ok, F::None, ""},
        {DayMonth, "32 marca", ui::Ok, F::DayMonth, dm},  {DayMonth, "0 marca", ui::Ok, F::DayMonth, dm},
        {DayMonth, "12", ui::Ok, F::DayMonth, dm},        {DayMonth, "marca", ui::Ok, F::DayMonth, dm},
        {Year, "1", ui::Ok, F::None, ""},                 {Year, "2100", ui::Ok, F::None, ""},
        {Year, "0", ui::Ok, F::Year, year},               {Year, "2101", ui::Ok, F::Year, year},
        {Year, "abc", ui::Ok, F::Year, year},
        {Voivodeship, "Mazowieckie", ui::Ok, F::None, ""},
        {Voivodeship, "Bawaria", ui::Yes, F::None, voiv}, {Voivodeship, "Bawaria", ui::No, F::Voivodeship, voiv},
        {Nr, "0", ui::Ok, F::None, ""},                   {Nr, "-5", ui::Ok, F::None, ""},
        {Nr, "-1", ui::Ok, F::RegisterNumber, nr},        {Nr, "x", ui::Ok, F::RegisterNumber, nr},
        {Pesel, "44051401359", ui::Ok, F::None, ""},
        {Pesel, "4405140135", ui::No, F::Pesel, pesel},   {Pesel, "4405140135", ui::Yes, F::None, pesel},
        {Pesel, "4405140A358", ui::No, F::Pesel, pesel},  // a letter makes no PESEL, whatever the sum
        {Pesel, "123", ui::Ok, F::None, ""},              // the PESEL the dialog was opened with
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        messages.answer(c.answer);
        PersonalDataEntry e = validEntry();
        // The PESEL equals the loaded one, so 123, which is no valid number, raises no question in
        // the rows about other fields. The Pesel rows replace e.pesel alone, which is why the last
        // of them passes in silence.
        e.loadedPesel = QStringLiteral("123");
        e.pesel = e.loadedPesel;
        const QString text = QString::fromUtf8(c.text);
        switch (c.what) {
        case Name: e.name = text; break;
        case Sex: e.sexIndex = -1; break;
        case DayMonth: e.dayMonth = text; break;
        case Year: e.year = text; break;
        case Voivodeship: e.voivodeship = text; break;
        case Nr: e.registerNumber = text; break;
        case Pesel: e.pesel = text; break;
        }
        EXPECT_EQ(CheckPersonalData(e), c.failed) << c.what << " " << c.text;
        // For an empty text *c.shown is the terminating zero, and the expectation becomes an empty
        // list; otherwise exactly one message must have appeared.
        EXPECT_EQ(messages.texts(), *c.shown ? QStringList{QString::fromUtf8(c.shown)} : QStringList())
            << c.what << " " << c.text;
    }
    // The first failure stops the checks.
    MessageRecorder messages;
    // The name is empty and the year is out of range. The name is checked earlier, so it is
    // reported, with a single box.
    PersonalDataEntry e;
    e.year = QStringLiteral("0");
    EXPECT_EQ(CheckPersonalData(e), PersonalDataField::Name);
    EXPECT_EQ(messages.texts().size(), 1);
}

TEST(PersonalDataChecks, MonthSuggestionsRecentEntriesAndStoredDates)
{
    // The optional has three outcomes: a number and a blank give the twelve months, a bare number
    // gives an empty list, and other text such as 7 m gives no list at all.
    const std::optional<QStringList> seven = DayMonthSuggestions(QStringLiteral("7 "));
    ASSERT_TRUE(seven);
    ASSERT_EQ(seven->size(), 12);
    EXPECT_EQ(seven->first(), QStringLiteral("7 stycznia"));
    EXPECT_EQ(seven->last(), QStringLiteral("7 grudnia"));
    EXPECT_EQ(DayMonthSuggestions(QStringLiteral("7")), QStringList());
    EXPECT_FALSE(DayMonthSuggestions(QStringLiteral("7 m")));
    EXPECT_FALSE(DayMonthSuggestions(QStringLiteral("x ")));

    // kurator is new and goes to the front. Rodzice differs from rodzice only in case, so it is
    // neither added nor moves the older entry, and an entry of blanks is dropped.
    QStringList recent{"szkoła", "rodzice"};
    AddRecentEntry(recent, QStringLiteral("kurator"));
    AddRecentEntry(recent, QStringLiteral("Rodzice"));
    AddRecentEntry(recent, QStringLiteral("  "));
    EXPECT_EQ(recent, QStringList({"kurator", "szkoła", "rodzice"}));

    struct Case { const char* stored; const char* dayMonth; const char* year; };
    // The year comes out without its closing r., and either half may be missing: 2001 r. leaves
    // the day and month empty.
    const Case cases[] = {{"12 marca 2001 r.", "12 marca", "2001"},
                          {"12 marca", "12 marca", ""}, // stored without a year as "12 marca "
                          {"2001 r.", "", "2001"},
                          {"", "", ""}};
    for (const Case& c : cases) {
        QString dayMonth, year;
        SplitFullBirthDate(QString::fromUtf8(c.stored), dayMonth, year);
        EXPECT_EQ(dayMonth, QString::fromUtf8(c.dayMonth)) << c.stored;
        EXPECT_EQ(year, QString::fromUtf8(c.year)) << c.stored;
    }
}

// --- The dialog in a window -------------------------------------------------------------

class PersonalDataDialog : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Done after the base set-up, so that a test starts from known lists with szkoła as the
        // one data source; later expectations count on that item.
        AppState().personalData = PersonalDataLists{};
        AppState().personalData.dataSources.items = {"szkoła"};
    }
    void TearDown() override
    {
        AppState().personalData = PersonalDataLists{};
        WindowTest::TearDown();
    }
    // The cast is unchecked, so it may be used only in a script step whose dialog is the personal
    // data dialog.
    static TDaneOsoboweFORM& form(QDialog& d) { return static_cast<TDaneOsoboweFORM&>(d); }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

// Enters new pupils right after a document is made from a template: an accepted form is followed
// by another until the user cancels. The first step includes a refused attempt, the second sees
// what the first has left behind.
TEST_F(PersonalDataDialog, NewPupilsOneAfterAnother)
{
    MessageRecorder messages;
    ModalScript script;
    RegisterPersonalDataDialog();
    TemplateShape shape;
    shape.pages = {{10, 11, 12, 13, 14, 15, 16, 17, 61, 70}};
    script.then([](QDialog& d) {
        TDaneOsoboweFORM& f = form(d);
        // While new pupils are entered there is nobody to move to, so the navigation buttons are
        // disabled and OkNextBB takes the place of OkBB.
        EXPECT_TRUE(f.OkNextBB->isVisible());
        EXPECT_FALSE(f.OkBB->isVisible());
        for (QPushButton* b : {f.PierwszyBB, f.PoprzedniBB, f.NastepnyBB, f.OstatniBB})
            EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(f.ProgIndywCB->isHidden());
        EXPECT_EQ(f.MiejsceUrL->text(), QStringLiteral("&Urodzon[a/y] w[e]:"));
        EXPECT_EQ(f.NrDzE->text(), QStringLiteral("1"));
        EXPECT_EQ(f.UzytkownikE->text(), QStringLiteral("Sekretariat"));
        EXPECT_EQ(f.ZrodloCB->currentText(), QString());
        // A check that fails keeps the dialog open on the box to correct.
        f.ImionaINazwiskoE->setText(QStringLiteral("  Anna Maria Nowak "));
        f.PlecCB->setCurrentIndex(1);
        f.RUrodzeniaE->setText(QStringLiteral("2101"));
        f.OkNextBB->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.focusWidget(), f.RUrodzeniaE);
        // Typing a day and a blank offers the months.
        f.DMUrodzeniaE->setEditText(QStringLiteral("5 "));
        EXPECT_EQ(f.DMUrodzeniaE->count(), 12);
        // Filling the list of months must not alter what is being typed, here the blank after the
        // 5.
        EXPECT_EQ(f.DMUrodzeniaE->currentText(), QStringLiteral("5 "));
        f.DMUrodzeniaE->setEditText(QStringLiteral("5 marca"));
        f.RUrodzeniaE->setText(QStringLiteral("2011"));
        f.UrodzonyCB->setEditText(QStringLiteral("Wrocławiu"));
        f.ZrodloCB->setEditText(QStringLiteral("rodzice"));
        f.ProgIndywCB->setChecked(true);
        f.OkNextBB->click();
    });
    script.then([](QDialog& d) {
        TDaneOsoboweFORM& f = form(d);
        EXPECT_EQ(f.NrDzE->text(), QStringLiteral("2"));
        EXPECT_EQ(items(f.UrodzonyCB), QStringList{"Wrocławiu"});
        EXPECT_EQ(items(f.ZrodloCB), QStringList({"rodzice", "szkoła"})); // the new entry first
        // Cancelling ends the series but keeps the pupil accepted before, so NewFromTemplate still
        // returns true and the document holds one pupil.
        d.reject();
    });
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->NewFromTemplate(packTemplate(shape, "t.szablon"), false, {}));
    // Both steps must have run; a dialog that never opened would leave its expectations unchecked.
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(messages.texts(), QStringList{"Rok urodzenia podany nieprawidłowo!"});

    const CertificateDocument& doc = w->Document();
    ASSERT_EQ(doc.PupilCount(), 1);
    EXPECT_EQ(doc.PersonValue(0, PersonDesc), QStringLiteral("Anna Maria Nowak"));
    EXPECT_EQ(doc.PersonValue(0, PersonSex), QStringLiteral("K"));
    EXPECT_EQ(doc.PersonValue(0, PersonZr), QStringLiteral("rodzice"));
    EXPECT_EQ(doc.GetFieldValue(0, 12), QStringLiteral("5 marca"));
    // The e belongs to the w[e] of the label: the place typed as Wrocławiu is stored with that
    // ending in front, and the dialog shows it without.
    EXPECT_EQ(doc.GetFieldValue(0, 14), QStringLiteral("e Wrocławiu"));
    EXPECT_TRUE(doc.GetFieldValue(0, 61).startsWith(QStringLiteral("Uczennica realizowała")));
}

// Edits three pupils in one run of the dialog: a navigation button stores the pupil on display
// before it loads the next. Later runs cover the annotation, cancelling and the window's own edit
// command.
TEST_F(PersonalDataDialog, EditingMovesThroughThePupilsStoringEach)
{
    TemplateShape shape;
    // Field 73 holds the whole birth date, so the dialog has to split it into two boxes and join
    // it again.
    shape.pages = {{10, 11, 14, 16, 61, 70, 73}};
    PersonData a = person(QStringLiteral("Adam Adamski"), QStringLiteral("1"), QStringLiteral("M"));
    a.birthPlace = QStringLiteral("Wrocławiu");
    a.dayMonth = QStringLiteral("3 maja");
    PersonData b = person(QStringLiteral("Beata Bąk"), QStringLiteral("2"));
    b.pesel = QStringLiteral("123"); // invalid, as imported
    b.dayMonth = QStringLiteral("1 lipca");
    b.year = QStringLiteral("2010");
    PersonData c = person(QStringLiteral("Celina Cis"), QStringLiteral("3"));
    TCrtvFORM* w = windowWithPupils(shape, {a, b, c});
    CertificateDocument& doc = w->Document();
    // Cleared here so that IsModified() after the first run can only come from what the dialog
    // stored.
    doc.SetModified(false);
    RegisterPersonalDataDialog();
    MessageRecorder messages;
    ModalScript script;

    w->SelectPupil(0);
    script.then([&](QDialog& d) {
        TDaneOsoboweFORM& f = form(d);
        EXPECT_TRUE(f.OkBB->isVisible());
        EXPECT_FALSE(f.OkNextBB->isVisible());
        EXPECT_FALSE(f.PierwszyBB->isEnabled());
        EXPECT_TRUE(f.OstatniBB->isEnabled());
        EXPECT_EQ(f.UrodzonyCB->currentText(), QStringLiteral("Wrocławiu"));
        EXPECT_EQ(f.DMUrodzeniaE->currentText(), QStringLiteral("3 maja")); // stored as "3 maja "
        EXPECT_EQ(f.RUrodzeniaE->text(), QString());
        // Only the register number: stored, and the document asks to be saved.
        f.NrDzE->setText(QStringLiteral("11"));
        f.NastepnyBB->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.ImionaINazwiskoE->text(), QStringLiteral("Beata Bąk"));
        EXPECT_TRUE(f.PierwszyBB->isEnabled() && f.NastepnyBB->isEnabled());
        // Her invalid PESEL was there before: not questioned. The annotation ticked.
        f.ProgIndywCB->setChecked(true);
        f.OstatniBB->click();
        EXPECT_EQ(f.ImionaINazwiskoE->text(), QStringLiteral("Celina Cis"));
        EXPECT_FALSE(f.NastepnyBB->isEnabled() || f.OstatniBB->isEnabled());
        f.ImionaINazwiskoE->setText(QStringLiteral("Celina Cisowska"));
        f.OkBB->click();
    });
    EXPECT_TRUE(DaneOsoboweFORM().EditDocumentPerson(*w));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(w->SelectedPupil(), 2);
    EXPECT_EQ(doc.PersonValue(0, PersonNr), QStringLiteral("11"));
    EXPECT_EQ(w->OsobyLV->topLevelItem(0)->text(0), QStringLiteral("11"));
    EXPECT_EQ(doc.GetFieldValue(0, 14), QStringLiteral("e Wrocławiu"));
    // Without a year the joined date ends in a blank; with one it reads 1 lipca 2010 r.
    EXPECT_EQ(doc.GetFieldValue(0, 73), QStringLiteral("3 maja "));
    EXPECT_EQ(doc.GetFieldValue(1, 73), QStringLiteral("1 lipca 2010 r."));
    EXPECT_EQ(doc.GetFieldValue(1, 61),
              QStringLiteral("Uczennica realizowała program nauczania dostosowany do indywidualnych możliwości i "
                             "potrzeb na podstawie orzeczenia wydanego przez zespół orzekający działający w ....."));
    EXPECT_EQ(doc.PersonValue(2, PersonDesc), QStringLiteral("Celina Cisowska"));
    EXPECT_TRUE(doc.IsModified());

    // A completed annotation stays while the box stays ticked; unticking empties it.
    doc.SetFieldValue(1, 61, QStringLiteral("... działający w Poznaniu"));
    w->SelectPupil(1);
    script.then([](QDialog& d) {
        EXPECT_TRUE(form(d).ProgIndywCB->isChecked());
        form(d).OkBB->click();
    });
    DaneOsoboweFORM().EditDocumentPerson(*w);
    EXPECT_EQ(doc.GetFieldValue(1, 61), QStringLiteral("... działający w Poznaniu"));
    script.then([](QDialog& d) {
        form(d).ProgIndywCB->setChecked(false);
        form(d).OkBB->click();
    });
    DaneOsoboweFORM().EditDocumentPerson(*w);
    EXPECT_EQ(doc.GetFieldValue(1, 61), QString());

    // Cancel keeps the pupil shown as he was.
    script.then([](QDialog& d) {
        form(d).ImionaINazwiskoE->setText(QStringLiteral("Ktoś Inny"));
        d.reject();
    });
    EXPECT_FALSE(DaneOsoboweFORM().EditDocumentPerson(*w));
    EXPECT_EQ(doc.PersonValue(1, PersonDesc), QStringLiteral("Beata Bąk"));

    // A new register number alone is a change to save; the window's edit command runs the dialog.
    doc.SetModified(false);
    script.then([](QDialog& d) {
        form(d).NrDzE->setText(QStringLiteral("22"));
        form(d).OkBB->click();
    });
    w->Modyfikuj1Click();
    EXPECT_EQ(script.ran().last(), QStringLiteral("DaneOsoboweFORM"));
    EXPECT_EQ(doc.PersonValue(1, PersonNr), QStringLiteral("22"));
    EXPECT_TRUE(doc.IsModified());
}

// Typed as a user types a form: a value, Tab, the next value, Tab... Each lands in the
// field that stands next on screen, and Tab goes through every control in reading order,
// the fields top to bottom and then the buttons, before it comes round again.
TEST_F(PersonalDataDialog, TypingWithTabFillsTheFieldsInTheOrderTheyStand)
{
    TemplateShape shape;
    shape.pages = {{10, 11, 12, 13, 14, 15, 16, 17, 61, 70}};
    // Two pupils with the first selected leave the forward buttons enabled and the backward ones
    // disabled, which decides the buttons that Tab can reach.
    TCrtvFORM* w = windowWithPupils(shape, {person(QStringLiteral("Adam Adamski"), QStringLiteral("1"), "M"),
                                            person(QStringLiteral("Beata Bąk"), QStringLiteral("2"))});
    CertificateDocument& doc = w->Document();
    RegisterPersonalDataDialog();
    MessageRecorder messages;
    ModalScript script;
    // What the user types before each Tab, from the first field on.
    const char* const typed[] = {"Anna Maria Nowak", "K", "5 marca", "2011", "Wrocławiu", "dolnośląskie", "7",
                                 "12/2024", "44051401359", " " /* ticks the annotation */, "rodzice", "szkoła",
                                 "brak"};
    QString walked, readingOrder;
    w->SelectPupil(0);
    script.then([&](QDialog& d) {
        TDaneOsoboweFORM& f = form(d);
        d.activateWindow();
        // QApplication::focusWidget() is null until a window of the application is active, so the
        // typing has to wait for that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        ASSERT_EQ(QApplication::focusWidget(), f.ImionaINazwiskoE);
        for (const char* keys : typed) {
            QWidget* field = QApplication::focusWidget();
            // Selects the old value so that typing replaces it; otherwise the new name would be
            // mixed with Adam Adamski.
            if (auto* edit = qobject_cast<QLineEdit*>(field))
                edit->selectAll();
            else if (auto* box = qobject_cast<QComboBox*>(field); box && box->isEditable())
                box->lineEdit()->selectAll();
            testing_support::typeText(field, QString::fromUtf8(keys));
            QTest::keyClick(field, Qt::Key_Tab);
        }
        walked = testing_support::controlNames(testing_support::tabWalk(d, f.ImionaINazwiskoE));
        readingOrder = testing_support::controlNames(testing_support::readingOrder(testing_support::tabStops(d), d));
        f.OkBB->click();
    });
    EXPECT_TRUE(DaneOsoboweFORM().EditDocumentPerson(*w));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(doc.PersonValue(0, PersonDesc), QStringLiteral("Anna Maria Nowak"));
    EXPECT_EQ(doc.PersonValue(0, PersonSex), QStringLiteral("K"));
    EXPECT_EQ(doc.GetFieldValue(0, 12), QStringLiteral("5 marca"));
    EXPECT_EQ(doc.GetFieldValue(0, 13), QStringLiteral("2011"));
    EXPECT_EQ(doc.GetFieldValue(0, 14), QStringLiteral("e Wrocławiu"));
    EXPECT_EQ(doc.GetFieldValue(0, 15), QStringLiteral("dolnośląskie"));
    EXPECT_EQ(doc.PersonValue(0, PersonNr), QStringLiteral("7"));
    EXPECT_EQ(doc.GetFieldValue(0, 17), QStringLiteral("12/2024"));
    EXPECT_EQ(doc.PersonValue(0, PersonPesel), QStringLiteral("44051401359"));
    EXPECT_TRUE(doc.GetFieldValue(0, 61).startsWith(QStringLiteral("Uczennica realizowała")));
    EXPECT_EQ(doc.PersonValue(0, PersonZr), QStringLiteral("rodzice"));
    EXPECT_EQ(doc.PersonValue(0, PersonOd), QStringLiteral("szkoła"));
    EXPECT_EQ(doc.PersonValue(0, PersonSp), QStringLiteral("brak"));
    // Ties the Tab order to the layout; the literal list that follows also catches a control
    // missing from both.
    EXPECT_EQ(walked, readingOrder);
    EXPECT_EQ(walked, QStringLiteral("ImionaINazwiskoE, PlecCB, DMUrodzeniaE, RUrodzeniaE, UrodzonyCB, WojewodztwoCB, "
                                     "NrDzE, NrSwE, PESELE, ProgIndywCB, ZrodloCB, OdbiorcyCB, SprzeciwCB, NastepnyBB, "
                                     "OstatniBB, OkBB, AnulujBB"));
}

// Clearing empties the box and the stored list alike, and the list stays empty even though the
// dialog is then cancelled.
TEST_F(PersonalDataDialog, TheRecentListsCanBeCleared)
{
    TemplateShape shape;
    shape.pages = {{10}};
    TCrtvFORM* w = windowWithPupils(shape, {person(QStringLiteral("Adam Adamski"), QStringLiteral("1"))});
    ModalScript script;
    w->SelectPupil(0);
    script.then([](QDialog& d) {
        TDaneOsoboweFORM& f = form(d);
        EXPECT_EQ(f.ZrodloCB->count(), 1);
        f.CzyscZRPM->actions().first()->trigger();
        EXPECT_EQ(f.ZrodloCB->count(), 0);
        EXPECT_EQ(f.ZrodloCB->currentText(), QString());
        d.reject();
    });
    DaneOsoboweFORM().EditDocumentPerson(*w);
    EXPECT_TRUE(AppState().personalData.dataSources.items.isEmpty());
}
