// The SOU import into a certificate window: personal data, class data, descriptive
// grades and grades, cancelling at each step, and the texts of the file kept as data.
#include "ImportFixture.h"

#include "certificate/GradeStrings.h"
#include "certificate/pages/PageMarkup.h"
#include "exchange/QN_ImportTeksty.h"
#include "exchange/QN_UzgadnianieZajec.h"
#include "exchange/QN_WyborOddzialu.h"
#include "exchange/QN_Walidacja.h"
#include "platform/codepage/Cp1250.h"
#include "support/CraftedXml.h"
#include "platform/web/PageCompat.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace import_test;
using testing_support::FileDialogScript;

namespace {

// A file that cannot be opened reads as no bytes; the helper itself reports nothing.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The error-details window of the grade transfer: the test template has no lines for
// the user's own subjects, so their grades are reported as not transferred.
void closeTransferReport(QDialog& d)
{
    // The name is checked first, so a different window turning up at this place in the queue fails
    // the test instead of being accepted unnoticed.
    EXPECT_EQ(d.objectName(), QStringLiteral("BladFORM"));
    d.accept();
}

// Adds nothing to the fixture; it gives the tests of this file a suite name of their own.
class SouImportTest : public ImportTest {};

// The plain run from file to page: two pupils of one class whose subjects are all on the
// certificate, so that neither a choice nor a pairing has to be made.
TEST_F(SouImportTest, SchoolFileImportsPupilsWithDataGradesAndWords)
{
    TCrtvFORM* w = certificate();
    Pupil p;
    p.imie2 = QStringLiteral("Łucja");
    p.nazwisko = QStringLiteral("Żółkiewska");
    // "Język polski" is written with a capital here and small on the certificate: the names pair
    // regardless of case.
    p.grades = {scale(QStringLiteral("Język polski"), QStringLiteral("5"), QStringLiteral("bardzo dobry")),
                scale(QStringLiteral("matematyka"), QStringLiteral("3"), QStringLiteral("dostateczny")),
                conduct(QStringLiteral("6"), QStringLiteral("wzorowe")),
                religion(QStringLiteral("4"), QStringLiteral("dobry"))};
    Pupil q;
    q.imie = QStringLiteral("Jan");
    q.plec = QStringLiteral("męska");
    q.nrDz = QStringLiteral("2");
    q.msc = QStringLiteral("Gdańsk");
    q.mscM = QStringLiteral("Gdańsku");
    q.grades = {scale(QStringLiteral("matematyka"), QStringLiteral("2"), QStringLiteral("dopuszczający"))};
    const QString file = sou({p, q});
    // Kept for the comparison at the end, which shows that importing leaves the file's bytes as
    // they were.
    const QByteArray fileBefore = readAll(file);

    ImportSou(*w, file);

    // Both pupils have the same school, short name, level and year, which makes one group, and
    // each subject name has a partner. With either condition broken a modal window would open
    // here.
    EXPECT_TRUE(modals_.ran().isEmpty()) << modals_.ran().join(u',').toStdString();
    // A wrong count ends the test, since the lines below read pupils 0 and 1.
    ASSERT_EQ(w->Document().PupilCount(), 2);
    EXPECT_EQ(w->Document().PersonValue(0, PersonDesc), QStringLiteral("Anna Łucja Żółkiewska"));
    EXPECT_EQ(w->Document().PersonValue(0, PersonSex), QStringLiteral("K"));
    EXPECT_EQ(w->Document().PersonValue(0, PersonNr), QStringLiteral("1"));
    EXPECT_EQ(w->Document().PersonValue(0, PersonZr), QStringLiteral("Import z SOU"));
    // One date fills two fields: 2010-05-07 gives "7 maja", without the leading zero, in field 12
    // and "2010" in field 13.
    EXPECT_EQ(w->GetFieldValue(0, 12), QStringLiteral("7 maja"));
    EXPECT_EQ(w->GetFieldValue(0, 13), QStringLiteral("2010"));
    // Polish says "we Wrocławiu" but "w Gdańsku". The field therefore starts with the "e" that
    // lengthens the preposition, while the second pupil's place below has none.
    EXPECT_EQ(w->GetFieldValue(0, 14), QStringLiteral("e Wrocławiu"));
    EXPECT_EQ(w->GetFieldValue(0, 15), QStringLiteral("dolnośląskie"));
    EXPECT_EQ(w->GetFieldValue(0, 17), QStringLiteral("10"));
    EXPECT_EQ(w->GetFieldValue(0, 26), QStringLiteral("1"));
    EXPECT_EQ(w->GetFieldValue(0, 23), QStringLiteral("Jana Pawła II"));
    // The place of the school comes from the address element and is written without the "e" that
    // the place of birth gets.
    EXPECT_EQ(w->GetFieldValue(0, 24), QStringLiteral("Wrocławiu"));
    // Level 4 gives two ordinals: the class attended, "czwartej", and the following one, "piątej".
    EXPECT_EQ(w->GetFieldValue(0, 28), QStringLiteral("czwartej"));
    EXPECT_EQ(w->GetFieldValue(0, 29), QStringLiteral("piątej"));
    // The file has only the first year, 2023; the second is that plus one, with two blanks between
    // them.
    EXPECT_EQ(w->GetFieldValue(0, 20), QStringLiteral("2023  2024"));
    EXPECT_EQ(w->GetFieldValue(0, 30), QStringLiteral("20 czerwca"));
    EXPECT_EQ(w->GetFieldValue(0, 31), QStringLiteral("2024"));
    EXPECT_EQ(w->Document().PersonValue(1, PersonDesc), QStringLiteral("Jan Nowak"));
    EXPECT_EQ(w->Document().PersonValue(1, PersonSex), QStringLiteral("M"));
    EXPECT_EQ(w->GetFieldValue(1, 14), QStringLiteral("Gdańsku"));

    // Grades in subject order: conduct, religion, Polish, mathematics; words on the page.
    EXPECT_EQ(w->GetGradeChar(0, 0), QLatin1Char('6'));
    EXPECT_EQ(w->GetGradeChar(0, 1), QLatin1Char('4'));
    EXPECT_EQ(w->GetGradeChar(0, 2), QLatin1Char('5'));
    EXPECT_EQ(w->GetGradeChar(0, 3), QLatin1Char('3'));
    // Jan has no Polish grade in the file, and a grade with no entry is stored as 'x'.
    EXPECT_EQ(w->GetGradeChar(1, 2), QLatin1Char('x'));
    EXPECT_EQ(w->GetGradeChar(1, 3), QLatin1Char('2'));
    // The same grades as words: the page field with the code of the subject shows the name
    // belonging to the stored character, here 6 as "wzorowe".
    EXPECT_EQ(w->GetFieldValue(0, 100), QStringLiteral("wzorowe"));
    EXPECT_EQ(w->GetFieldValue(0, 102), QStringLiteral("bardzo dobry"));
    EXPECT_EQ(w->GetFieldValue(0, 104), QStringLiteral("dostateczny"));
    EXPECT_EQ(w->GetFieldValue(1, 104), QStringLiteral("dopuszczający"));
    EXPECT_EQ(w->OsobyLV->topLevelItemCount(), 2);
    EXPECT_EQ(messages_.count(kGradesFitted), 0);
    // The places were learned, and the file was only read.
    EXPECT_EQ(AppState().places.nominative.items, QStringList({QStringLiteral("Wrocław"), QStringLiteral("Gdańsk")}));
    // The two lists grow together, so that a place has the same position in both.
    EXPECT_EQ(AppState().places.locative.items, QStringList({QStringLiteral("Wrocławiu"), QStringLiteral("Gdańsku")}));
    EXPECT_EQ(readAll(file), fileBefore);
}

// The ending alone chooses the reader, and its case does not matter: "Klasa.Sou" is imported,
// while the same content named "klasa.xml" is not.
TEST_F(SouImportTest, ImportCommandTellsFilesByTheirEnding)
{
    TCrtvFORM* w = certificate();
    FileDialogScript dialogs;
    Pupil p;
    const QString upper = sou({p}, QStringLiteral("Klasa.Sou"));
    dialogs.answer(upper);
    ImportOsobBClick(*w);
    EXPECT_EQ(w->Document().PupilCount(), 1);
    // Ends the test on a wrong count, because front() below needs an entry.
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_TRUE(dialogs.requests().front().filter.contains(QStringLiteral("*.sou")));

    // The same SOU bytes under another name are tried as the other program's file.
    dialogs.answer(writeFile(QStringLiteral("klasa.xml"), souText({p})));
    ImportOsobBClick(*w);
    // Still the one pupil of the first import: the second run added nobody.
    EXPECT_EQ(w->Document().PupilCount(), 1);
    EXPECT_EQ(messages_.count(kUnknownFileFormat), 1);
}

// Month 13 and day 40 fit the shape of a date but not its range, so the file is well-formed XML
// and is refused by the schema.
TEST_F(SouImportTest, InvalidFileShowsReasonThenRefusalAndChangesNothing)
{
    TCrtvFORM* w = certificate();
    Pupil p;
    p.dataUr = QStringLiteral("2010-13-40");
    const QString file = sou({p});
    // The whole document as text, so that a change anywhere in it would show and not just one in
    // the pupils.
    const QString before = w->FDocument().documentElement().xml();
    ImportSou(*w, file);
    // The order counts: first the reason with its details, then the general refusal.
    ASSERT_EQ(messages_.shown().size(), 2u);
    EXPECT_TRUE(messages_.shown().at(0).text.startsWith(QStringLiteral("Błąd walidacji")));
    EXPECT_EQ(messages_.shown().at(1).text, kBadSouFile);
    EXPECT_EQ(w->FDocument().documentElement().xml(), before);
    // A refused import must not make the window ask for saving when it is closed.
    EXPECT_FALSE(w->FModified());
}

TEST_F(SouImportTest, CraftedFileIsRefusedInTimeWithTheReason)
{
    // A pupil carrying more attributes than any element of the schema: the parser would
    // be busy with it for minutes.
    TCrtvFORM* w = certificate();
    QByteArray attributes;
    // Each attribute brings its own leading blank and a number in its name, so all the names
    // differ and the text stays well-formed.
    for (int k = 0; k < 300'000; ++k)
        attributes += " a" + QByteArray::number(k) + "=\"\"";
    QByteArray crafted = souText({Pupil()});
    const qsizetype pupil = crafted.indexOf("<UCZEN ");
    // Without the element the position would be -1 and the insertion below would land at offset 5,
    // in the XML declaration.
    ASSERT_GE(pupil, 0);
    // Six is the length of "<UCZEN": the attributes go between the name and the blank that begins
    // the pupil's real ones.
    crafted.insert(pupil + 6, attributes);
    const QString before = w->FDocument().documentElement().xml();
    ImportSou(*w, writeFile(QStringLiteral("atrybuty.sou"), crafted));
    // The whole list is compared, so a further message would fail the test too. The line is 1
    // because souText writes no line ends.
    EXPECT_EQ(messages_.texts(),
              (QStringList{QStringLiteral("Błąd walidacji \r\n=====================\r\nPrzyczyna: Element „UCZEN” ma "
                                          "zbyt wiele atrybutów (więcej niż 64). (wiersz 1)"),
                           kBadSouFile}));
    EXPECT_EQ(w->FDocument().documentElement().xml(), before);
    EXPECT_FALSE(w->FModified());
}

// A file in code page 1250 with CR LF line ends, as Windows programs write it: every
// element on a line of its own, the pupil's attributes on the line after its name.
QByteArray windowsFile(const QList<Pupil>& pupils)
{
    // Back to a text first, since the replacements are made on characters and the bytes of the new
    // code page come last.
    QString text = QString::fromUtf8(souText(pupils));
    // The declaration has to change together with the bytes, for the parser decodes them by what
    // it says.
    text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"windows-1250\""))
        .replace(QStringLiteral("><"), QStringLiteral(">\r\n<"))
        .replace(QStringLiteral("<UCZEN "), QStringLiteral("<UCZEN\r\n  "));
    // A final line end is added as well; it lies after the root element, where XML allows white
    // space.
    return codepage::toCp1250(text + QStringLiteral("\r\n"));
}

// Checks two things about such a file: that its letters arrive unchanged, and that the line
// numbers in refusals agree with the file.
TEST_F(SouImportTest, CodePage1250FileWithWindowsLineEndsImportsAsWritten)
{
    TCrtvFORM* w = certificate();
    Pupil p;
    p.imie = QStringLiteral("Łucja");
    p.nazwisko = QStringLiteral("Żółkiewska-Gęślą");
    p.msc = QStringLiteral("Gdańsk");
    p.mscM = QStringLiteral("Gdańsku");
    p.woj = QStringLiteral("pomorskie");
    p.patron = QStringLiteral("Świętej Jadwigi Śląskiej");
    const QByteArray bytes = windowsFile({p});
    // Makes sure the input is what the test means to use, one byte for each Polish letter, before
    // the import is judged by it. A hex escape in C++ runs on over hex digits; here the letters
    // after the escapes, k and l, end them.
    ASSERT_TRUE(bytes.contains("\r\n<UCZEN\r\n  nazwisko=\"\xaf\xf3\xb3kiewska-G\xea\x9cl\xb9\""));
    ImportSou(*w, writeFile(QStringLiteral("klasa.sou"), bytes));
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'|').toStdString();
    ASSERT_EQ(w->Document().PupilCount(), 1);
    EXPECT_EQ(w->Document().PersonValue(0, PersonDesc), QStringLiteral("Łucja Żółkiewska-Gęślą"));
    EXPECT_EQ(w->GetFieldValue(0, 12), QStringLiteral("7 maja"));
    // No "e" before Gdańsku, unlike the default place of birth.
    EXPECT_EQ(w->GetFieldValue(0, 14), QStringLiteral("Gdańsku"));
    EXPECT_EQ(w->GetFieldValue(0, 15), QStringLiteral("pomorskie"));
    EXPECT_EQ(w->GetFieldValue(0, 23), QStringLiteral("Świętej Jadwigi Śląskiej"));
    EXPECT_EQ(w->GetFieldValue(0, 24), QStringLiteral("Wrocławiu"));

    // A refused file names the line as the file's lines count: CR LF is one line end.
    // The pupil's start tag begins on line 4 and ends on line 5, with its attributes.
    const QByteArray attributes = testing_support::tooManyAttributes();
    const struct {
        const char* name;
        QByteArray bytes;
        QString reason;
    } rows[] = {
        {"an element past the limit of attributes", QByteArray(bytes).replace("<UCZEN\r\n", "<UCZEN" + attributes + "\r\n"),
         QStringLiteral("Element „UCZEN” ma zbyt wiele atrybutów (więcej niż 64). (wiersz 4)")},
        {"a character XML does not allow", QByteArray(bytes).replace("ska-G\xea\x9cl\xb9", "ska-G\xea\x9cl\x01\xb9"),
         QStringLiteral("invalid character in attribute value (wiersz 5)")},
        {"a value the schema does not allow", QByteArray(bytes).replace("\"2010-05-07\"", "\"2010-13-40\""),
         QStringLiteral("Element 'UCZEN', attribute 'data_ur': '2010-13-40' is not a valid value of the atomic type "
                        "'T_DATA_SCISLA'. (wiersz 5)")},
        {"a file cut short after the pupil's start tag, then two line ends",
         bytes.left(bytes.indexOf('>', bytes.indexOf("<UCZEN")) + 1) + "\r\n\r\n",
         QStringLiteral("Premature end of data in tag UCZEN line 4 (element zaczyna się w wierszu 4, plik kończy się "
                        "w wierszu 7)")},
    };
    // A new window for each row keeps the check for no pupils independent of the rows before.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TCrtvFORM* refusing = certificate();
        // Cleared after the window is made and before the import, so that the list below holds the
        // import's messages alone.
        messages_.clear();
        ImportSou(*refusing, writeFile(QStringLiteral("zly.sou"), row.bytes));
        // SouValidationMessage adds the heading around the bare reason, which keeps the rows free
        // of the common text.
        EXPECT_EQ(messages_.texts(), (QStringList{SouValidationMessage(row.reason), kBadSouFile}));
        EXPECT_EQ(refusing->Document().PupilCount(), 0);
    }
}

// --- Personal data -------------------------------------------------------------------

struct PersonRow {
    // Names the row in a failure report.
    const char* label;
    // What goes into the file, padding included.
    QString imie2, plec, dataUr, msc, mscM;
    // Chooses the template, and with it the field in which the place of birth is looked up.
    bool nominativeTemplate;
    // What the document should hold afterwards.
    QString name, sex, dayMonth, year, place;
};

// One import for each row. A blank second name must leave no doubled blank in the full name, and a
// padded sex or date must pass the schema and be read without its padding.
TEST_F(SouImportTest, PersonalDataTable)
{
    // A place that takes the longer preposition: the locative is expected as "e Włocławku", while
    // the nominative template shows the plain name.
    const QString W = QStringLiteral("Włocławek"), WM = QStringLiteral("Włocławku");
    const PersonRow rows[] = {
        {"no second name", {}, QStringLiteral("żeńska"), QStringLiteral("2010-05-07"), W, WM, false,
         QStringLiteral("Anna Nowak"), QStringLiteral("K"), QStringLiteral("7 maja"), QStringLiteral("2010"),
         QStringLiteral("e Włocławku")},
        {"blank second name", QStringLiteral("  "), QStringLiteral("żeńska"), QStringLiteral("2010-12-31"), W, WM, false,
         QStringLiteral("Anna Nowak"), QStringLiteral("K"), QStringLiteral("31 grudnia"), QStringLiteral("2010"),
         QStringLiteral("e Włocławku")},
        {"second name", QStringLiteral("Maria"), QStringLiteral("męska"), QStringLiteral("2009-01-01"),
         QStringLiteral("Kraków"), QStringLiteral("Krakowie"), false, QStringLiteral("Anna Maria Nowak"),
         QStringLiteral("M"), QStringLiteral("1 stycznia"), QStringLiteral("2009"), QStringLiteral("Krakowie")},
        {"padded sex and date", {}, QStringLiteral(" męska "), QStringLiteral(" 2014-05-07 "), W, WM, false,
         QStringLiteral("Anna Nowak"), QStringLiteral("M"), QStringLiteral("7 maja"), QStringLiteral("2014"),
         QStringLiteral("e Włocławku")},
        {"nominative template", {}, QStringLiteral("żeńska"), QStringLiteral("2010-05-07"), W, WM, true,
         QStringLiteral("Anna Nowak"), QStringLiteral("K"), QStringLiteral("7 maja"), QStringLiteral("2010"), W},
    };
    for (const PersonRow& row : rows) {
        SCOPED_TRACE(row.label);
        // The rows differ in their template, so a window cannot be shared between them.
        TCrtvFORM* w = certificate(row.nominativeTemplate);
        Pupil p;
        p.imie2 = row.imie2;
        p.plec = row.plec;
        p.dataUr = row.dataUr;
        p.msc = row.msc;
        p.mscM = row.mscM;
        ImportSou(*w, sou({p}));
        ASSERT_EQ(w->Document().PupilCount(), 1);
        EXPECT_EQ(w->Document().PersonValue(0, PersonDesc), row.name);
        EXPECT_EQ(w->Document().PersonValue(0, PersonSex), row.sex);
        EXPECT_EQ(w->GetFieldValue(0, 12), row.dayMonth);
        EXPECT_EQ(w->GetFieldValue(0, 13), row.year);
        // Field 71 takes the nominative as the file has it, field 14 the locative with its "e"
        // where one is due.
        EXPECT_EQ(w->GetFieldValue(0, row.nominativeTemplate ? 71 : 14), row.place);
    }
}

// Without the school element there is no place in a class either: the two numbers become "0",
// while the school number and the school year stay empty.
TEST_F(SouImportTest, PupilWithoutSchoolGetsZeroNumbersAndNoClassData)
{
    TCrtvFORM* w = certificate();
    Pupil p;
    p.school = false;
    ImportSou(*w, sou({p}));
    ASSERT_EQ(w->Document().PupilCount(), 1);
    EXPECT_EQ(w->Document().PersonValue(0, PersonNr), QStringLiteral("0"));
    EXPECT_EQ(w->GetFieldValue(0, 17), QStringLiteral("0"));
    EXPECT_EQ(w->GetFieldValue(0, 26), QString());
    EXPECT_EQ(w->GetFieldValue(0, 20), QString());
}

TEST_F(SouImportTest, PlaceNamesLearnedOnlyWhenNeitherFormIsKnownAndBothAreGiven)
{
    // One place is known beforehand, in both forms, so that the pupils below can meet it in one
    // form or the other.
    AppState().places.nominative.items = {QStringLiteral("Poznań")};
    AppState().places.locative.items = {QStringLiteral("Poznaniu")};
    TCrtvFORM* w = certificate();
    Pupil known, knownLocative, blank, fresh;
    // Known by the nominative, although the case differs.
    known.msc = QStringLiteral("POZNAŃ");
    known.mscM = QStringLiteral("Poznaniu");
    // A new nominative with a known locative: "Inny" must not be learned, as the pair would give
    // "Poznaniu" a second partner.
    knownLocative.msc = QStringLiteral("Inny");
    knownLocative.mscM = QStringLiteral("poznaniu");
    blank.msc = QStringLiteral("Opole");
    // Nothing but a blank and a tab counts as no locative, so "Opole" is left out of both lists
    // and their positions stay in step.
    blank.mscM = QStringLiteral(" \t");
    // Learned without the blanks around it.
    fresh.msc = QStringLiteral(" Łódź ");
    fresh.mscM = QStringLiteral("Łodzi");
    // All four have the same school and class, so one import takes them without a choice of group.
    ImportSou(*w, sou({known, knownLocative, blank, fresh}));
    EXPECT_EQ(AppState().places.nominative.items, QStringList({QStringLiteral("Poznań"), QStringLiteral("Łódź")}));
    EXPECT_EQ(AppState().places.locative.items, QStringList({QStringLiteral("Poznaniu"), QStringLiteral("Łodzi")}));
}

// --- Class data ---------------------------------------------------------------------

struct ClassRow {
    // Written into the file as they are, sign and leading zero included.
    QString poziom, rok;
    // The texts expected in the fields of those codes; an empty one means that the field stays
    // empty.
    QString t28, t29, t20;
};

// Walks along the limits. Levels 1 to 8 have an ordinal, and 8 has no following class; years are
// taken from 1901 to 2099, so 1900 and 2100 leave the field empty. Level and year are judged
// apart: 9 with 2008 gives no ordinals but still "2008  2009". "05" and "+2008" are read as the
// numbers 5 and 2008.
TEST_F(SouImportTest, ClassDataTable)
{
    const ClassRow rows[] = {
        {QStringLiteral("0"), QStringLiteral("1900"), {}, {}, {}},
        {QStringLiteral("1"), QStringLiteral("1901"), QStringLiteral("pierwszej"), QStringLiteral("drugiej"),
         QStringLiteral("1901  1902")},
        {QStringLiteral("7"), QStringLiteral("2099"), QStringLiteral("siódmej"), QStringLiteral("ósmej"),
         QStringLiteral("2099  2100")},
        {QStringLiteral("8"), QStringLiteral("2100"), QStringLiteral("ósmej"), {}, {}},
        {QStringLiteral("9"), QStringLiteral("2008"), {}, {}, QStringLiteral("2008  2009")},
        {QStringLiteral("05"), QStringLiteral("+2008"), QStringLiteral("piątej"), QStringLiteral("szóstej"),
         QStringLiteral("2008  2009")},
    };
    for (const ClassRow& row : rows) {
        SCOPED_TRACE((row.poziom + u'/' + row.rok).toStdString());
        TCrtvFORM* w = certificate();
        Pupil p;
        p.poziom = row.poziom;
        p.rok = row.rok;
        ImportSou(*w, sou({p}));
        // An import that failed shows its messages here, which tells a refused file from a lost
        // pupil.
        ASSERT_EQ(w->Document().PupilCount(), 1) << messages_.texts().join(u'|').toStdString();
        EXPECT_EQ(w->GetFieldValue(0, 28), row.t28);
        EXPECT_EQ(w->GetFieldValue(0, 29), row.t29);
        EXPECT_EQ(w->GetFieldValue(0, 20), row.t20);
    }
}

// The class data of the file reach every pupil the import adds to the class, not only
// the first of them.
TEST_F(SouImportTest, ClassDataReachEveryPupilAddedToTheClass)
{
    TCrtvFORM* w = certificate();
    // The class already has a pupil, at index 0, so the imported ones take 1 to 3. Code that
    // filled in class data by counting from the start of the class would miss the last of them.
    ASSERT_EQ(w->StoreNewPersonData(fixtures::person(QStringLiteral("Ewa Kos"), QStringLiteral("1"))), 0);
    Pupil p, q, r;
    q.imie = QStringLiteral("Jan");
    q.plec = QStringLiteral("męska");
    r.imie = QStringLiteral("Ola");
    ImportSou(*w, sou({p, q, r}));
    ASSERT_EQ(w->Document().PupilCount(), 4) << messages_.texts().join(u'|').toStdString();
    struct Value {
        int code;
        QString text;
    };
    // Everything that comes from the school, its address, the place in the class or the date on
    // the sheet, which is the same for the three pupils.
    const Value values[] = {
        {20, QStringLiteral("2023  2024")}, {28, QStringLiteral("czwartej")}, {29, QStringLiteral("piątej")},
        {30, QStringLiteral("20 czerwca")}, {31, QStringLiteral("2024")},     {26, QStringLiteral("1")},
        {23, QStringLiteral("Jana Pawła II")}, {24, QStringLiteral("Wrocławiu")},
    };
    // Starts at 1: the pupil who was there before is not part of the claim.
    for (int pupil = 1; pupil <= 3; ++pupil)
        for (const Value& v : values)
            EXPECT_EQ(w->GetFieldValue(pupil, v.code), v.text) << "pupil " << pupil << ", code " << v.code;
}

// Three small rules of the personal part: which item wins when a key is repeated, how achievements
// are joined, and what a missing address takes away.
TEST_F(SouImportTest, ProjectsAchievementsAndMissingAddress)
{
    TCrtvFORM* w = certificate();
    Pupil p;
    p.address = false;
    // A repeated key takes the last value, so the name is "Drugi". Keys are compared with their
    // case: the last item is not the year key, and 2022 stays.
    p.items = {{QStringLiteral("ProjektEdukacyjnyNazwa"), QStringLiteral("Pierwszy")},
               {QStringLiteral("ProjektEdukacyjnyRok"), QStringLiteral("2022")},
               {QStringLiteral("ProjektEdukacyjnyNazwa"), QStringLiteral("Drugi")},
               {QStringLiteral("projektedukacyjnyrok"), QStringLiteral("1999")}};
    // Each text is trimmed and closed with a full stop unless it already ends in a mark such as
    // "!". With a blank after each, the two become "Laureat konkursu! II miejsce w biegu. ".
    p.achievements = {QStringLiteral("  Laureat konkursu!  "), QStringLiteral("II miejsce w biegu")};
    ImportSou(*w, sou({p}));
    ASSERT_EQ(w->Document().PupilCount(), 1);
    EXPECT_EQ(w->GetFieldValue(0, 96), QStringLiteral("Drugi"));
    EXPECT_EQ(w->GetFieldValue(0, 95), QStringLiteral("2022"));
    // The closing blank the achievements text ends with stays one the page shows.
    EXPECT_EQ(w->GetFieldValue(0, 92), QStringLiteral("Laureat konkursu! II miejsce w biegu.&nbsp;"));
    // The school number belongs to the school element, so it does not depend on the address.
    EXPECT_EQ(w->GetFieldValue(0, 26), QStringLiteral("1"));
    EXPECT_EQ(w->GetFieldValue(0, 23), QString()); // the patron only with an address
    EXPECT_EQ(w->GetFieldValue(0, 24), QString());
}

// --- Grades ---------------------------------------------------------------------------

enum class RowKind { Subject, SubjectOnConductScale, Conduct, Religion };

struct GradeRow {
    // Both are needed to find the grade: a value of 0 says nothing by itself, and its name decides
    // what is stored.
    QString value, gradeName;
    // False makes the one-page template, which has the old scales.
    bool newScales;
    RowKind kind;
    // The character expected in the grade table: a digit, a letter for a status, or 'x' for none.
    QChar stored;
    // Whether the user is told that a grade had to be fitted to the scale.
    bool fitted;
};

// Each row imports a single pupil and checks two results, the stored character and the message,
// since a grade can be changed with or without a notice.
TEST_F(SouImportTest, GradeTable)
{
    const QString none;
    // Values are read as numbers: "05", "5.0" and " 6 " are plain grades, while 10 and 4.5 are no
    // grade and give 'x' with the message. For 0 the name decides, and "nieklasyfikowany" gives
    // 'N' only on the new scales. Old conduct runs from 2 to 5, so 6 becomes 5 and 1 becomes 2. A
    // digit can stay and still be reported, as with 5 "wzorowe" on the new scale.
    const GradeRow rows[] = {
        {QStringLiteral("5"), QStringLiteral("bardzo dobry"), true, RowKind::Subject, u'5', false},
        {QStringLiteral("05"), QStringLiteral("bardzo dobry"), true, RowKind::Subject, u'5', false},
        {QStringLiteral("5.0"), QStringLiteral("bardzo dobry"), true, RowKind::Subject, u'5', false},
        {QStringLiteral(" 6 "), QStringLiteral("celujący"), false, RowKind::Subject, u'6', false},
        {QStringLiteral("10"), QStringLiteral("?"), true, RowKind::Subject, u'x', true},
        {QStringLiteral("4.5"), QStringLiteral("?"), true, RowKind::Subject, u'x', true},
        {QStringLiteral("0"), QStringLiteral("nie oceniano"), true, RowKind::Subject, u'x', false},
        {QStringLiteral("0"), none, true, RowKind::Subject, u'x', false},
        {QStringLiteral("0"), QStringLiteral("nieklasyfikowany"), true, RowKind::Subject, u'N', false},
        {QStringLiteral("0"), QStringLiteral("nieklasyfikowany"), false, RowKind::Subject, u'x', true},
        {QStringLiteral("0.0"), QStringLiteral("zwolniony"), true, RowKind::Subject, u'Z', false},
        {QStringLiteral("0"), QStringLiteral("uczęszczał"), true, RowKind::Subject, u'U', false},
        {QStringLiteral("6"), QStringLiteral("wzorowe"), false, RowKind::SubjectOnConductScale, u'5', true},
        {QStringLiteral("4"), QStringLiteral("dobre"), false, RowKind::SubjectOnConductScale, u'4', false},
        {QStringLiteral("6"), QStringLiteral("wzorowe"), false, RowKind::Conduct, u'5', true},
        {QStringLiteral("1"), QStringLiteral("naganne"), false, RowKind::Conduct, u'2', true},
        {QStringLiteral("5"), QStringLiteral("bardzo dobre"), false, RowKind::Conduct, u'5', true},
        {QStringLiteral("4"), QStringLiteral("dobre"), false, RowKind::Conduct, u'4', false},
        {QStringLiteral("5"), QStringLiteral("wzorowe"), true, RowKind::Conduct, u'5', true},
        {QStringLiteral("6"), QStringLiteral("wzorowe"), true, RowKind::Conduct, u'6', false},
        {QStringLiteral("1"), QStringLiteral("naganne"), true, RowKind::Conduct, u'1', false},
        {QStringLiteral("0"), QStringLiteral("zwolniony"), true, RowKind::Conduct, u'x', false},
        {QStringLiteral("6"), QStringLiteral("celujący"), false, RowKind::Religion, u'6', false},
        {QStringLiteral("0"), QStringLiteral("zwolniony"), false, RowKind::Religion, u'Z', false},
        {QStringLiteral("7"), QStringLiteral("?"), true, RowKind::Religion, u'x', true},
    };
    for (const GradeRow& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 / %2 / %3 / kind %4")
                         .arg(row.value, row.gradeName, row.newScales ? QStringLiteral("new") : QStringLiteral("old"))
                         .arg(int(row.kind))
                         .toStdString());
        // The recorder lives as long as the test, so without this the count below would add up
        // over the rows.
        messages_.clear();
        TCrtvFORM* w = certificate(false, row.newScales);
        Pupil p;
        // Mathematics is the fourth subject of the template; conduct and religion set their own
        // column below.
        int column = 3;
        switch (row.kind) {
        case RowKind::Subject: p.grades = {scale(QStringLiteral("matematyka"), row.value, row.gradeName)}; break;
        // The way of grading and not the subject chooses the scale: mathematics marked as conduct
        // follows the conduct limits, so 6 is stored as 5 on the old scales.
        case RowKind::SubjectOnConductScale: {
            Grade g = scale(QStringLiteral("matematyka"), row.value, row.gradeName);
            g.way = QStringLiteral("ocena zachowania");
            // The name is collected from the scale entry; the lookup finds the first one.
            p.grades = {g, scale(QStringLiteral("matematyka"), QStringLiteral("1"), QStringLiteral("x"))};
            break;
        }
        case RowKind::Conduct: p.grades = {conduct(row.value, row.gradeName)}; column = 0; break;
        case RowKind::Religion: p.grades = {religion(row.value, row.gradeName)}; column = 1; break;
        }
        ImportSou(*w, sou({p}));
        ASSERT_EQ(w->Document().PupilCount(), 1);
        EXPECT_EQ(w->GetGradeChar(0, column), row.stored);
        // Compared with 0 as well, so a needless notice fails the row.
        EXPECT_EQ(messages_.count(kGradesFitted), row.fitted ? 1 : 0);
    }
}

// The lookup goes by name alone, so an entry of another kind standing earlier hides the grade
// behind it.
TEST_F(SouImportTest, GradeLookupTakesTheFirstEntryOfANameWhateverItsKind)
{
    TCrtvFORM* w = certificate();
    Pupil p;
    // The order is the point of the test: the 5 comes second and is not used, so the stored
    // character is 'U' and not '5'.
    p.grades = {descriptive(QStringLiteral("matematyka"), QStringLiteral("przedmiot ogólnokształcący"),
                            QStringLiteral("Pracuje chętnie.")),
                scale(QStringLiteral("matematyka"), QStringLiteral("5"), QStringLiteral("bardzo dobry"))};
    // The descriptive entry comes first: its value 0 with a text counts as attended.
    ImportSou(*w, sou({p}));
    ASSERT_EQ(w->Document().PupilCount(), 1);
    EXPECT_EQ(w->GetGradeChar(0, 3), QLatin1Char('U'));
    // The same entry serves twice: it decides the grade character and its text also goes into the
    // descriptive field.
    EXPECT_EQ(w->GetFieldValue(0, 91), QStringLiteral("Pracuje chętnie."));
}

TEST_F(SouImportTest, EachPupilsGradesPairWithTheSubjectsOfHisOwnSheet)
{
    // Pupils alike, then one whose sheet lists the subjects the other way round (one name
    // in capitals), then one without a subject: each gets the grades of his own sheet.
    TCrtvFORM* w = certificate();
    // The names are plain char texts in the source encoding, so they are read as UTF-8; Latin-1
    // would spoil the "ą" of "dopuszczający".
    auto polish = [](const char* value, const char* name) {
        return scale(QStringLiteral("język polski"), QString::fromUtf8(value), QString::fromUtf8(name));
    };
    auto maths = [](const char* value, const char* name) {
        return scale(QStringLiteral("matematyka"), QString::fromUtf8(value), QString::fromUtf8(name));
    };
    Pupil a, b, c, d;
    a.grades = {polish("4", "dobry"), maths("5", "bardzo dobry")};
    b.grades = {polish("2", "dopuszczający"), maths("3", "dostateczny")};
    // Mathematics first and Polish in capitals: an import that reused the positions found for the
    // pupils before would swap these two grades.
    c.grades = {maths("2", "dopuszczający"),
                scale(QStringLiteral("JĘZYK POLSKI"), QStringLiteral("6"), QStringLiteral("celujący"))};
    // No Polish at all, so that column must stay 'x' instead of taking over a grade from the pupil
    // before.
    d.grades = {maths("3", "dostateczny")};
    ImportSou(*w, sou({a, b, c, d}));
    ASSERT_EQ(w->Document().PupilCount(), 4);
    EXPECT_EQ(w->Document().SubjectCount(), 4); // no name became a subject of its own
    // One row for each pupil, Polish then mathematics, whatever the order on the sheet: the third
    // sheet lists 2 and then 6 and is expected as 6, 2.
    const char16_t expected[4][2] = {{u'4', u'5'}, {u'2', u'3'}, {u'6', u'2'}, {u'x', u'3'}};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(w->GetGradeChar(p, 2), QChar(expected[p][0])) << "pupil " << p;
        EXPECT_EQ(w->GetGradeChar(p, 3), QChar(expected[p][1])) << "pupil " << p;
    }
}

// The certificate has these two rows in any case; when the file is silent about them they get 'x'
// and no subject is added or asked about.
TEST_F(SouImportTest, ConductAndReligionRowsWithoutGradesInTheFileGetNone)
{
    TCrtvFORM* w = certificate();
    Pupil p;
    p.grades = {scale(QStringLiteral("matematyka"), QStringLiteral("4"), QStringLiteral("dobry"))};
    ImportSou(*w, sou({p}));
    ASSERT_EQ(w->Document().PupilCount(), 1);
    EXPECT_EQ(w->GetGradeChar(0, 0), QLatin1Char('x'));
    EXPECT_EQ(w->GetGradeChar(0, 1), QLatin1Char('x'));
    EXPECT_EQ(w->GetGradeChar(0, 3), QLatin1Char('4'));
}

// Whether a descriptive text belongs to mandatory classes cannot be told from the file here, so
// the user is asked by name. Yes sends the text to field 91, No to field 93; conduct has field 90
// and needs no question.
TEST_F(SouImportTest, DescriptiveGradesAskOnceMandatoryIsRemembered)
{
    TCrtvFORM* w = certificate();
    const QString general = QStringLiteral("przedmiot ogólnokształcący");
    Pupil a1, a2, a3;
    // The markup in the second name is there on purpose: the question must show it letter for
    // letter.
    a1.grades = {descriptive(QStringLiteral("zachowanie"), QStringLiteral("zachowanie"), QStringLiteral("Kulturalny.")),
                 descriptive(QStringLiteral("<b>rewalidacja</b>"), general, QStringLiteral("Tekst A"))};
    // The second entry has the same name but says "nie oceniano", which is no description: field
    // 91 is expected to hold "Tekst B" alone.
    a2.grades = {descriptive(QStringLiteral("kółko"), general, QStringLiteral("Tekst B")),
                 descriptive(QStringLiteral("kółko"), general, QStringLiteral("nie oceniano"))};
    // A name met before with the answer No; its text is expected in field 93 again.
    a3.grades = {descriptive(QStringLiteral("<b>rewalidacja</b>"), general, QStringLiteral("Tekst C"))};
    // The answers are used up in the order of the questions, which follows the pupils and their
    // entries in the file.
    messages_.answer(ui::No);  // "<b>rewalidacja</b>": not mandatory, asked again later
    messages_.answer(ui::Yes); // "kółko": mandatory, remembered
    ImportSou(*w, sou({a1, a2, a3}));
    ASSERT_EQ(w->Document().PupilCount(), 3);
    const QStringList texts = messages_.texts();
    // Two questions for three pupils. The check also guards the two reads below.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.at(0), QStringLiteral("Czy zajęcia \"<b>rewalidacja</b>\" są obowiązkowe?"));
    EXPECT_EQ(texts.at(1), QStringLiteral("Czy zajęcia \"kółko\" są obowiązkowe?"));
    EXPECT_EQ(w->GetFieldValue(0, 90), QStringLiteral("Kulturalny."));
    EXPECT_EQ(w->GetFieldValue(0, 93), QStringLiteral("Tekst A"));
    EXPECT_EQ(w->GetFieldValue(1, 91), QStringLiteral("Tekst B"));
    EXPECT_EQ(w->GetFieldValue(2, 93), QStringLiteral("Tekst C"));
    // The last pupil has no text for mandatory classes, and none may reach him from the pupil
    // before.
    EXPECT_EQ(w->GetFieldValue(2, 91), QString());
}

TEST_F(SouImportTest, MandatoryCaptionNeedsNoQuestion)
{
    TCrtvFORM* w = certificate();
    const QString general = QStringLiteral("przedmiot ogólnokształcący");
    Pupil p, q;
    // This caption says by itself that the classes are mandatory, so its text goes to field 91
    // unasked.
    p.grades = {descriptive(QStringLiteral("Ocena opisowa z zajęć obowiązkowych"), general, QStringLiteral("A"))};
    // Once the mandatory caption is known, another name counts as not mandatory and goes to field
    // 93, also without a question.
    q.grades = {descriptive(QStringLiteral("inne"), general, QStringLiteral("B"))};
    ImportSou(*w, sou({p, q}));
    // The texts are printed on failure, which shows what was asked.
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'|').toStdString();
    EXPECT_EQ(w->GetFieldValue(0, 91), QStringLiteral("A"));
    EXPECT_EQ(w->GetFieldValue(1, 93), QStringLiteral("B"));
}

// The page shows a stored descriptive text as markup, where a line feed and a run of
// blanks collapse into one blank: a text of the file keeps its lines and blanks as the
// markup that shows them, the form in which the page stores a text typed in lines.
TEST_F(SouImportTest, LineBreaksAndDoubledBlanksOfDescriptiveTextsAreKept)
{
    TCrtvFORM* w = certificate();
    const QString general = QStringLiteral("przedmiot ogólnokształcący");
    Pupil p;
    // The fixture writes the line feed as a character reference; put in plainly it would reach the
    // import as a blank and there would be no line to keep.
    p.grades = {descriptive(QStringLiteral("zachowanie"), QStringLiteral("zachowanie"),
                            QStringLiteral("Kulturalny,\npomocny  i pracowity")),
                descriptive(QStringLiteral("Ocena opisowa z zajęć obowiązkowych"), general, QStringLiteral("Czyta\r\npłynnie")),
                descriptive(QStringLiteral("kółko"), general, QStringLiteral("  dwa razy\nw tygodniu"))};
    // Ends with a full stop already, so just the closing blank is added to it.
    p.achievements = {QStringLiteral("I miejsce  w gminie\nII w powiecie.")};
    ImportSou(*w, sou({p}));
    ASSERT_EQ(w->Document().PupilCount(), 1) << messages_.texts().join(u'|').toStdString();
    // Both sides of the rule: the markup stored and the text it shows. LF and CR LF both become
    // "<br/>" with a line feed, and both blanks of a pair become "&nbsp;", also at the start of a
    // text, while a single blank stays as it is.
    const struct {
        int code;
        QString stored, shown;
    } rows[] = {
        {90, QStringLiteral("Kulturalny,<br/>\npomocny&nbsp;&nbsp;i pracowity"), QStringLiteral("Kulturalny,\npomocny  i pracowity")},
        {91, QStringLiteral("Czyta<br/>\npłynnie"), QStringLiteral("Czyta\npłynnie")},
        {93, QStringLiteral("&nbsp;&nbsp;dwa razy<br/>\nw tygodniu"), QStringLiteral("  dwa razy\nw tygodniu")},
        {92, QStringLiteral("I miejsce&nbsp;&nbsp;w gminie<br/>\nII w powiecie.&nbsp;"),
         QStringLiteral("I miejsce  w gminie\nII w powiecie. ")},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(w->GetFieldValue(0, row.code), row.stored) << row.code;
        // Reads the stored markup back the way the page shows it. For code 92 the closing "&nbsp;"
        // comes back as an ordinary blank.
        EXPECT_EQ(web::markupAsText(w->GetFieldValue(0, row.code)), row.shown) << row.code;
    }
}

// Texts that look like markup must be shown as the letters they are, in fields that store markup
// as well as in those that store plain text.
TEST_F(SouImportTest, HostileTextsReachThePageAsText)
{
    TCrtvFORM* w = certificate();
    const QString img = QStringLiteral("<img src=x onerror=alert(1)>");
    Pupil p;
    p.patron = QStringLiteral("A & B");
    p.grades = {descriptive(QStringLiteral("zachowanie"), QStringLiteral("zachowanie"), img)};
    // Already looks escaped, which shows whether the ampersand is escaped too: "&lt;b&gt;" has to
    // become "&amp;lt;b&amp;gt;". Otherwise the page would show "<b>" and not what the file says.
    p.achievements = {QStringLiteral("&lt;b&gt; <i>")};
    p.items = {{QStringLiteral("ProjektEdukacyjnyNazwa"), QStringLiteral("<script>x</script>")}};
    ImportSou(*w, sou({p}));
    ASSERT_EQ(w->Document().PupilCount(), 1);
    // The descriptive texts are stored as markup, the one-line texts as text, as the page
    // stores what is typed into them; either way the page shows exactly the file's text.
    EXPECT_EQ(w->GetFieldValue(0, 90), QStringLiteral("&lt;img src=x onerror=alert(1)&gt;"));
    EXPECT_EQ(w->GetFieldValue(0, 92), QStringLiteral("&amp;lt;b&amp;gt; &lt;i&gt;.&nbsp;"));
    // Stored as it came, because a one-line field holds text and the escaping is done when the
    // page is made. Escaping here as well would show the entities to the reader.
    EXPECT_EQ(w->GetFieldValue(0, 96), QStringLiteral("<script>x</script>"));
    EXPECT_EQ(w->GetFieldValue(0, 23), QStringLiteral("A & B"));
    // The stored values above are half of the matter; this builds the page from them, where both
    // kinds of field meet.
    const QString html = pages::RenderPageHtml(w->Document(), 0, 0, 0, 0, 0, pages::RenderOptions{});
    EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<script"))) << html.toStdString();
    // The texts have to be present in escaped form: the two checks before would also pass on a
    // page that had simply lost them.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;x&lt;/script&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("A &amp; B")));
}

// --- Language names ------------------------------------------------------------------

TEST(LanguageNames, ShortFormsBecomeTheFullWord)
{
    // A "J" counts as the short form only before a full stop or a blank, so "Jazz" stays. Just the
    // first word changes: the rest keeps its case, and a second "j." is left. The result has one
    // blank after the word even where the input had none, as in "j.Niemiecki"; "J." alone gives
    // the word with that blank.
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"J. angielski", "język angielski"}, {"j.Niemiecki", "język Niemiecki"}, {"J rosyjski", "język rosyjski"},
        {"JĘZYK Francuski", "język Francuski"}, {"język polski", "język polski"}, {"Jazz", "Jazz"},
        {"j. j. hiszpański", "język j. hiszpański"}, {"J.", "język "},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NormaliseLanguageName(QString::fromUtf8(row.in)), QString::fromUtf8(row.out)) << row.in;
}

TEST(ImportTexts, BlanksCollapseAsTheSchemaReadsThem)
{
    // Tabs and line ends count as blanks, a run becomes one blank, and those at the ends go. A
    // text of blanks alone becomes empty.
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"ocena ze skali", "ocena ze skali"}, {"ocena  ze   skali", "ocena ze skali"}, {" męska ", "męska"},
        {"\tocena\r\nopisowa\n", "ocena opisowa"}, {"a \tb", "a b"}, {"   ", ""}, {"", ""}, {"x", "x"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CollapseBlanks(QString::fromUtf8(row.in)), QString::fromUtf8(row.out)) << row.in;
}

TEST(ImportTexts, SameTextIgnoringCaseAsTheLocaleUpperCases)
{
    // Upper-casing can change the length, "straße" having 6 letters and "STRASSE" 7, so comparing
    // lengths first would be wrong. Blanks are not trimmed, as "Matematyka " shows, and accents
    // count: "Ł" is not "l".
    const struct {
        const char* a;
        const char* b;
        bool same;
    } rows[] = {
        {"Język Polski", "JĘZYK POLSKI", true}, {"żółć", "ŻÓŁĆ", true}, {"matematyka", "Matematyka ", false},
        {"historia", "historia i społeczeństwo", false}, {"fizyka", "chemia", false},
        {"straße", "STRASSE", true},  // an upper case longer than the letter
        {"ﬁzyka", "FIZYKA", true},    // a ligature
        {"ıi", "II", true},           // the dotless i upper-cases to the plain I
        {"ǆ", "Ǆ", true}, {"Ł", "l", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SameTextIgnoringCase(QString::fromUtf8(row.a), QString::fromUtf8(row.b)), row.same)
            << row.a << " / " << row.b;
}

TEST_F(SouImportTest, ShortLanguageNamePairsWithTheCertificateSubject)
{
    fixtures::TemplateShape shape = certificateShape();
    // A fifth subject after the four usual ones, hence column 4 below.
    shape.classes << qMakePair(QStringLiteral("201"), QStringLiteral("Język angielski"));
    // The window is made by hand, because certificate() offers no way to pass a changed shape.
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->NewFromTemplate(packTemplate(shape, QStringLiteral("lang.szablon")), false, {}));
    Pupil p;
    Grade g = scale(QStringLiteral("J. angielski"), QStringLiteral("4"), QStringLiteral("dobry"));
    // The category marks the entry as a language, for which the short form is written out before
    // the names are compared.
    g.category = QStringLiteral("język obcy");
    p.grades = {g};
    modals_.then(closeTransferReport);
    ImportSou(*w, sou({p}));
    ASSERT_EQ(w->Document().PupilCount(), 1);
    // Only the report ran: had "J. angielski" not found "Język angielski", the pairing window
    // would have opened before it.
    EXPECT_EQ(modals_.ran(), QStringList({QStringLiteral("BladFORM")}));
    // Four and the added language: the import made no new subject.
    EXPECT_EQ(w->Document().SubjectCount(), 5);
    EXPECT_EQ(w->GetGradeChar(0, 4), QLatin1Char('4'));
}

// Two names without a partner are left in the pool when the pairing is confirmed. After the user
// agrees, each becomes a subject at the end of the list, with a type that follows from its
// category.
TEST_F(SouImportTest, UnpairedNamesBecomeNewSubjectsAfterConfirmation)
{
    TCrtvFORM* w = certificate();
    Pupil p;
    Grade lang = scale(QStringLiteral("J niemiecki"), QStringLiteral("3"), QStringLiteral("dostateczny"));
    lang.category = QStringLiteral("język obcy");
    Grade voc = scale(QStringLiteral("Pracownia"), QStringLiteral("5"), QStringLiteral("bardzo dobry"));
    voc.category = QStringLiteral("przedmiot zawodowy");
    voc.mandatory = QStringLiteral("nie");
    // The third name has a partner apart from its case, so it must not show up as a new subject.
    p.grades = {lang, voc, scale(QStringLiteral("MATEMATYKA"), QStringLiteral("2"), QStringLiteral("dopuszczający"))};
    // Confirms the pairing window without pairing anything, which brings up the question about the
    // names left over.
    modals_.then([](QDialog& d) { static_cast<TUzgadnianieZajecFORM&>(d).OkBBClick(); });
    messages_.answer(ui::Yes); // "Nieprzyporządkowane zajęcia ..."
    modals_.then(closeTransferReport);
    ImportSou(*w, sou({p}));
    // The order shows the course of the import: pairing first, and the report once the grades have
    // been transferred.
    EXPECT_EQ(modals_.ran(), QStringList({QStringLiteral("UzgadnianieZajecFORM"), QStringLiteral("BladFORM")}));
    EXPECT_EQ(messages_.count(kPoolLeftQuestion), 1);
    CertificateDocument& doc = w->Document();
    // Four from the template and two new ones; the lines below use the indexes 4 and 5.
    ASSERT_EQ(doc.SubjectCount(), 6);
    // The new subject gets the written-out name and not the "J niemiecki" of the file.
    EXPECT_EQ(doc.SubjectName(4), QStringLiteral("język niemiecki"));
    EXPECT_EQ(doc.SubjectType(4), QStringLiteral("201"));
    EXPECT_EQ(doc.SubjectName(5), QStringLiteral("Pracownia"));
    EXPECT_EQ(doc.SubjectType(5), QStringLiteral("202"));
    EXPECT_EQ(w->GetGradeChar(0, 3), QLatin1Char('2'));
    EXPECT_EQ(w->GetGradeChar(0, 4), QLatin1Char('3'));
    EXPECT_EQ(w->GetGradeChar(0, 5), QLatin1Char('5'));
    // Taken from the entry in the file: its category makes the subject vocational, and its "nie"
    // makes it not mandatory, while the language kept "tak".
    EXPECT_TRUE(w->IsVocationalSubject(0, 5));
    EXPECT_FALSE(w->IsMandatorySubject(0, 5));
    EXPECT_TRUE(w->IsMandatorySubject(0, 4));
}

// --- Cancelling ---------------------------------------------------------------------

enum class CancelAt { FileDialog, GroupChoice, Pairing };

// Three runs with the same files, each broken off one step later. The document has to come out the
// same each time, and what was learned on the way may stay.
TEST_F(SouImportTest, CancelAtEachStepLeavesTheDocumentAsItWas)
{
    for (CancelAt where : {CancelAt::FileDialog, CancelAt::GroupChoice, CancelAt::Pairing}) {
        SCOPED_TRACE(int(where));
        TCrtvFORM* w = certificate();
        w->SetModified(false);
        Pupil existing;
        // A pupil already in the document gives the comparison something to lose: an undo that
        // emptied the class would be noticed.
        existing.nazwisko = QStringLiteral("Przed");
        existing.grades = {scale(QStringLiteral("matematyka"), QStringLiteral("4"), QStringLiteral("dobry"))};
        ImportSou(*w, sou({existing}, QStringLiteral("przed.sou")));
        ASSERT_EQ(w->Document().PupilCount(), 1);
        // The first import changed the document, so the flag is cleared again to show whether the
        // cancelled one sets it.
        w->SetModified(false);
        const QString before = w->FDocument().documentElement().xml();
        // Leaves out whatever the first import may have shown.
        messages_.clear();

        Pupil a, b;
        // A second school makes a second group, and with two groups the choice window opens.
        b.schoolName = QStringLiteral("Inna szkoła");
        // Physics is not on the certificate, so the pairing window opens once the first group has
        // been chosen.
        a.grades = {scale(QStringLiteral("fizyka"), QStringLiteral("5"), QStringLiteral("bardzo dobry"))};
        a.msc = QStringLiteral("Sopot");
        a.mscM = QStringLiteral("Sopocie");
        FileDialogScript dialogs;
        // An empty path is what the file dialog gives when it is cancelled.
        dialogs.answer(where == CancelAt::FileDialog ? QString() : sou({a, b}));
        if (where == CancelAt::GroupChoice) {
            modals_.then([](QDialog& d) { d.reject(); });
        } else if (where == CancelAt::Pairing) {
            // Two windows in a row: the group choice is accepted with its first group, that of the
            // pupil with physics, and then the pairing is cancelled.
            modals_.then([](QDialog& d) { d.accept(); });
            modals_.then([](QDialog& d) { static_cast<TUzgadnianieZajecFORM&>(d).AnulujBB->click(); });
            messages_.answer(ui::Yes); // "Czy na pewno przerwać operację?"
        }
        ImportOsobBClick(*w);
        // No handler may be left over. Otherwise the import would have stopped before the step
        // under test and the checks below would prove nothing.
        EXPECT_EQ(modals_.pending(), 0);
        EXPECT_EQ(w->FDocument().documentElement().xml(), before);
        EXPECT_FALSE(w->FModified());
        // The list on the screen is checked apart from the document, as it could still show pupils
        // who have been taken out again.
        EXPECT_EQ(w->OsobyLV->topLevelItemCount(), 1);
        EXPECT_EQ(w->activeTabIndex(), int(TCrtvFORM::OsobyTab));
        if (where == CancelAt::Pairing) {
            EXPECT_EQ(messages_.count(kAbortQuestion), 1);
            // Place names are learned before the pairing and are not part of the document, so the
            // cancelling does not take them back.
            EXPECT_TRUE(AppState().places.nominative.items.contains(QStringLiteral("Sopot")));
        }
    }
}

TEST_F(SouImportTest, CancelQuestionAnsweredNoKeepsThePairingOpen)
{
    TCrtvFORM* w = certificate();
    Pupil a;
    a.grades = {scale(QStringLiteral("fizyka"), QStringLiteral("5"), QStringLiteral("bardzo dobry"))};
    // All the steps run inside one handler, while the window is open. The answer No is queued
    // directly before the click that asks for it.
    modals_.then([this](QDialog& d) {
        auto& form = static_cast<TUzgadnianieZajecFORM&>(d);
        messages_.answer(ui::No);
        form.AnulujBB->click();
        // The answer No must lead back to the same window, not merely save the import.
        EXPECT_TRUE(form.isVisible());
        form.OkBBClick(); // pool not empty: asked, default Yes
    });
    modals_.then(closeTransferReport);
    ImportSou(*w, sou({a}));
    EXPECT_EQ(w->Document().PupilCount(), 1);
    // Index 4 is the first place after the template's four subjects, so physics was added as a new
    // one.
    EXPECT_EQ(w->Document().SubjectName(4), QStringLiteral("fizyka"));
}

// --- Groups -----------------------------------------------------------------------------

TEST_F(SouImportTest, GroupsMergeCaseAndBlankVariantsAndKeepFileOrder)
{
    TCrtvFORM* w = certificate();
    Pupil a, b, c, d, e;
    a.imie = QStringLiteral("A");
    b.imie = QStringLiteral("B");
    // Differs from the first school in case and in the blanks around it, which is not enough for a
    // group of its own.
    b.schoolName = QStringLiteral("  szkoła podstawowa NR 1 ");
    c.imie = QStringLiteral("C");
    // With no school element all four texts of the group are missing, and the window shows "brak"
    // for each.
    c.school = false;
    d.imie = QStringLiteral("D");
    // The school is known but the place in a class is not: a third group, with "brak" for level
    // and year.
    d.place = false;
    e.imie = QStringLiteral("E");
    e.schoolName = QStringLiteral("SZKOŁA PODSTAWOWA NR 1");
    QStringList cells;
    // The texts are collected here and compared after the import; the list is held by reference,
    // which works because the handler runs before the test ends.
    modals_.then([&cells](QDialog& dlg) {
        auto& form = static_cast<TSzkolaIOddzialFORM&>(dlg);
        for (int r = 0; r < form.SzkolyLV->topLevelItemCount(); ++r)
            for (int col = 0; col < 4; ++col)
                cells << form.SzkolyLV->topLevelItem(r)->text(col);
        // The first group is selected when the window opens, so a plain OK takes it.
        EXPECT_TRUE(form.SzkolyLV->topLevelItem(0)->isSelected());
        form.SzkolyLV->clearSelection();
        form.OkBB->click(); // nothing selected: refused, stays open
        EXPECT_TRUE(form.isVisible());
        form.SzkolyLV->topLevelItem(0)->setSelected(true);
        form.OkBB->click();
    });
    ImportSou(*w, sou({a, b, c, d, e}));
    EXPECT_EQ(messages_.count(kNoGroupChosen), 1);
    // Three rows of four cells in the order in which the groups first occur in the file. The first
    // one shows the school as its first pupil spells it.
    EXPECT_EQ(cells, QStringList({QStringLiteral("Szkoła Podstawowa nr 1"), QStringLiteral("SP 1"), QStringLiteral("4"),
                                  QStringLiteral("2023"), QStringLiteral("brak"), QStringLiteral("brak"),
                                  QStringLiteral("brak"), QStringLiteral("brak"), QStringLiteral("Szkoła Podstawowa nr 1"),
                                  QStringLiteral("SP 1"), QStringLiteral("brak"), QStringLiteral("brak")}));
    // A, B and E, in file order although C and D stand between them.
    ASSERT_EQ(w->Document().PupilCount(), 3);
    EXPECT_EQ(w->Document().PersonValue(0, PersonDesc), QStringLiteral("A Nowak"));
    EXPECT_EQ(w->Document().PersonValue(1, PersonDesc), QStringLiteral("B Nowak"));
    EXPECT_EQ(w->Document().PersonValue(2, PersonDesc), QStringLiteral("E Nowak"));
}

TEST_F(SouImportTest, GroupKeyComparesTheFourTextsNotAJoinedText)
{
    TCrtvFORM* w = certificate();
    Pupil a, b;
    // Joined with a bar, both pupils would give "A|B|C", from "A|B" and "C" or from "A" and "B|C".
    // Compared text by text they are two groups.
    a.schoolName = QStringLiteral("A|B");
    a.shortName = QStringLiteral("C");
    b.schoolName = QStringLiteral("A");
    b.shortName = QStringLiteral("B|C");
    b.imie = QStringLiteral("Drugi");
    modals_.then([](QDialog& dlg) {
        auto& form = static_cast<TSzkolaIOddzialFORM&>(dlg);
        // Inside the handler ASSERT leaves just the handler, so it protects the row access below
        // but does not end the test.
        ASSERT_EQ(form.SzkolyLV->topLevelItemCount(), 2);
        // The first row is selected on opening and has to be cleared for the second to be the
        // choice.
        form.SzkolyLV->topLevelItem(0)->setSelected(false);
        form.SzkolyLV->topLevelItem(1)->setSelected(true);
        // A double click chooses the group and closes the window, just as OK does.
        form.SzkolyLVDblClick();
    });
    ImportSou(*w, sou({a, b}));
    ASSERT_EQ(w->Document().PupilCount(), 1);
    EXPECT_EQ(w->Document().PersonValue(0, PersonDesc), QStringLiteral("Drugi Nowak"));
}

// --- Command line ------------------------------------------------------------------------

TEST_F(SouImportTest, StartWithASouFileFillsTheNewDocument)
{
    // The window reaches the import through this hook, so it has to be set before the document is
    // created.
    CertificateServices().ImportSou = [](TCrtvFORM& window, const QString& path) { ImportSou(window, path); };
    Pupil p;
    p.grades = {scale(QStringLiteral("matematyka"), QStringLiteral("6"), QStringLiteral("celujący"))};
    const QString file = sou({p});
    TCrtvFORM* w = newWindow();
    // The third argument is the file to import; the other tests pass an empty text there and start
    // without pupils.
    ASSERT_TRUE(w->NewFromTemplate(packTemplate(certificateShape(), QStringLiteral("cmd.szablon")), true, file));
    ASSERT_EQ(w->Document().PupilCount(), 1);
    // The grade word on the page shows that the import ran to its last step and not merely that a
    // pupil was added.
    EXPECT_EQ(w->GetFieldValue(0, 104), QStringLiteral("celujący"));
}

} // namespace

namespace {

TEST_F(SouImportTest, HiddenImportButtonRunsTheImportCommand)
{
    // Connects the import to the window's command; it comes before the window is made and the
    // button used.
    RegisterPupilImport();
    TCrtvFORM* w = certificate();
    ASSERT_NE(w->ImportOsobB, nullptr);
    // The button is not shown, yet click() works on a hidden button as long as it is enabled, so
    // the command can still be run through it.
    EXPECT_FALSE(w->ImportOsobB->isVisible());
    EXPECT_TRUE(w->offers(DocumentWindow::Command::Import));
    testing_support::FileDialogScript dialogs;
    dialogs.answer(sou({Pupil{}}));
    w->ImportOsobB->click();
    EXPECT_EQ(w->Document().PupilCount(), 1);
}

TEST_F(SouImportTest, TemplateWithoutBaseLayoutStopsAndRemovesWhatWasAdded)
{
    fixtures::TemplateShape shape = certificateShape();
    // Replaces the layouts of the template by a single one that is not the base layout.
    shape.layoutIds = {QStringLiteral("11")};
    TCrtvFORM* w = newWindow();
    // Two outcomes are accepted: if such a template is refused at once, there is no window to
    // import into and the rest does not apply.
    if (!w->NewFromTemplate(packTemplate(shape, QStringLiteral("nobase.szablon")), false, {}))
        GTEST_SKIP() << "a template without a base layout is refused before any import";
    messages_.clear();
    const QString before = w->FDocument().documentElement().xml();
    // Two pupils, to see what happens after the first one cannot be added.
    ImportSou(*w, sou({Pupil{}, Pupil{}}));
    EXPECT_EQ(w->Document().PupilCount(), 0);
    EXPECT_EQ(w->FDocument().documentElement().xml(), before);
    // One message and not two: the import stops at the first failure instead of trying the next
    // pupil.
    EXPECT_EQ(messages_.count(kPupilNotAdded), 1);
}

} // namespace
