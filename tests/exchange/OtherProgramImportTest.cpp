// The other program's exchange file: pupils with their personal data, the locative
// asked once per place, files of other kinds refused.
#include "ImportFixture.h"

#include "exchange/QN_Miejscownik.h"
#include "support/CraftedXml.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace import_test;

namespace {

// One pupil as the file writes it: each field becomes the element of the same name in capitals.
// i1, i2 and mu hold ids that the import looks up in the file's name and place lists, so i1 "3"
// yields "Jan" with kNames; na, du and ksu hold their text directly.
struct Osoba {
    QString i1, i2, na, pl, du, mu, ksu;
};

// Builds a whole exchange file. names and places go in as ready XML fragments, and the pupils'
// values are inserted raw except na, which is escaped so that a surname may hold markup
// characters. Anything else passed in must already be valid XML text.
QByteArray otherProgramFile(const QList<Osoba>& people, const QString& names, const QString& places)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DANE>\n  <INFO><KOMENTARZ/><PROGRAM_ID>7</PROGRAM_ID>"
                               "<WERSJA>1</WERSJA><UZYTKOWNIK/><DATA/><GODZINA/><PROGRAM/><EXPORT/><ID/></INFO>\n  <OSOBY>");
    for (const Osoba& o : people)
        x += QStringLiteral("<OSOBA><I1>%1</I1><I2>%2</I2><NA>%3</NA><PL>%4</PL><DU>%5</DU><MU>%6</MU><KSU>%7</KSU></OSOBA>\n")
                 .arg(o.i1, o.i2, o.na.toHtmlEscaped(), o.pl, o.du, o.mu, o.ksu);
    x += QStringLiteral("</OSOBY>\n  <SLOWNIKI><IMIONA>") + names + QStringLiteral("</IMIONA><MIEJSCOWOSCI>") + places
        + QStringLiteral("</MIEJSCOWOSCI></SLOWNIKI>\n</DANE>\n");
    return x.toUtf8();
}

// The last entry lists its attributes in another order, so a reader that relied on position would
// fail on "Jan". Ids 7 and 9 are absent on purpose: tests use them as unknown names.
const QString kNames = QStringLiteral("<IMIE ID=\"1\" IM=\"Zofia\" PL=\"K\"/><IMIE ID=\"2\" IM=\"Łucja\" PL=\"K\"/>"
                                      "<IMIE PL=\"M\" IM=\"Jan\" ID=\"3\"/>");
// The WOJ values are chosen for their outcomes: 2 gives "dolnośląskie", while 18 and 1 leave the
// voivodeship field empty.
const QString kPlaces = QStringLiteral("<M ID=\"1\" MSC=\"Włocławek\" WOJ=\"18\"/><M WOJ=\"2\" MSC=\"Wałbrzych\" ID=\"2\"/>"
                                       "<M ID=\"3\" MSC=\"Nigdzie\" WOJ=\"1\"/>");

// A file of three pupils cut short after the third pupil's first name, then three line ends.
QByteArray cutInThirdPupil()
{
    const QList<Osoba> people(3, Osoba{"1", "", "Nowak", "K", "2010.05.07", "1", ""});
    const QByteArray whole = otherProgramFile(people, kNames, kPlaces);
    // Starting at -1 makes the first search begin at offset 0; each later one begins one byte past
    // the previous hit, so three rounds end on the third pupil.
    qsizetype third = -1;
    for (int k = 0; k < 3; ++k)
        third = whole.indexOf("<OSOBA>", third + 1);
    // The length of the literal keeps the text up to and including the closing I1 tag. This works
    // because the builder writes no blanks between OSOBA and I1 and the first name's id is "1".
    return whole.left(third + qsizetype(qstrlen("<OSOBA><I1>1</I1>"))) + "\n\n\n";
}

class OtherProgramImportTest : public ImportTest {
protected:
    // Answers the locative dialog: with text (OK) or cancels (null text).
    void answerLocative(const QString& text, QString* shownNominative = nullptr)
    {
        // The script is queued here and runs when a dialog opens, so text is captured by value,
        // and the string behind shownNominative must still exist then. Answers are used in the
        // order they were queued, one for each dialog.
        modals_.then([text, shownNominative](QDialog& d) {
            // The cast is unchecked: a queued answer must meet the locative dialog and no other.
            auto& form = static_cast<TMiejscownikFORM&>(d);
            if (shownNominative)
                *shownNominative = form.MianE->text();
            // The test is for null, not for empty: QString() cancels, while a string of blanks
            // would be typed in and confirmed.
            if (text.isNull()) {
                form.AnulujBB->click();
                return;
            }
            form.MiejscE->setText(text);
            form.OkBB->click();
        });
    }
};

TEST_F(OtherProgramImportTest, PupilsWithNamesDatesPlacesAndVoivodeships)
{
    TCrtvFORM* w = certificate();
    const QList<Osoba> people = {
        {"1", "2", "Kowalska", "K", "2010.05.07", "2", "12"},  // attributes in another order read alike
        {"3", "9", "Nowak", "M", "2010-05-07", "1", "13"},     // unknown second name; hyphens; voivodeship 18
        {"3", "", "<b>Wiśniewski</b>", "M", "2011.13.01", "3", ""}, // month 13; voivodeship 1
        {"7", "", "Bezimienny", "M", "20100507", "99", ""},    // nothing found
    };
    const QString file = writeFile(QStringLiteral("uczniowie.xml"), otherProgramFile(people, kNames, kPlaces));
    QString shown;
    // Answers follow the order in which the pupils bring up new places: id 2, then 1, then 3.
    answerLocative(QStringLiteral("Wałbrzychu"), &shown);
    answerLocative(QStringLiteral("  Włocławku "));
    answerLocative(QString()); // "Nigdzie": cancelled, no place
    ASSERT_TRUE(ImportOtherProgramXml(*w, file));
    EXPECT_EQ(shown, QStringLiteral("Wałbrzych"));
    // All three answers are used up and the fourth pupil asks nothing, since id 99 is not in the
    // place list.
    EXPECT_EQ(modals_.pending(), 0);
    CertificateDocument& doc = w->Document();
    ASSERT_EQ(doc.PupilCount(), 4);
    EXPECT_EQ(doc.PersonValue(0, PersonDesc), QStringLiteral("Zofia Łucja Kowalska"));
    EXPECT_EQ(doc.PersonValue(0, PersonZr), QStringLiteral("Import z innego programu"));
    // A date with dots is split over two fields: 2010.05.07 gives "7 maja" here and "2010" in the
    // next.
    EXPECT_EQ(w->GetFieldValue(0, 12), QStringLiteral("7 maja"));
    EXPECT_EQ(w->GetFieldValue(0, 13), QStringLiteral("2010"));
    EXPECT_EQ(w->GetFieldValue(0, 14), QStringLiteral("Wałbrzychu"));
    EXPECT_EQ(w->GetFieldValue(0, 15), QStringLiteral("dolnośląskie"));
    EXPECT_EQ(w->GetFieldValue(0, 17), QStringLiteral("12"));
    // The unknown second name, id 9, is dropped without leaving a second blank before the surname.
    EXPECT_EQ(doc.PersonValue(1, PersonDesc), QStringLiteral("Jan Nowak"));
    // With hyphens the date is not read at all, so the year stays empty too.
    EXPECT_EQ(w->GetFieldValue(1, 12), QString());
    EXPECT_EQ(w->GetFieldValue(1, 13), QString());
    // The field gets "e " before this place but not before "Wałbrzychu"; the remembered locative,
    // checked below, has neither this prefix nor the blanks typed around the answer.
    EXPECT_EQ(w->GetFieldValue(1, 14), QStringLiteral("e Włocławku"));
    EXPECT_EQ(w->GetFieldValue(1, 15), QString());
    // The escaped surname comes back as plain characters and is not taken for markup.
    EXPECT_EQ(doc.PersonValue(2, PersonDesc), QStringLiteral("Jan <b>Wiśniewski</b>"));
    EXPECT_EQ(w->GetFieldValue(2, 12), QString());
    // Month 13 spoils only the day and month; the year is still taken.
    EXPECT_EQ(w->GetFieldValue(2, 13), QStringLiteral("2011"));
    EXPECT_EQ(w->GetFieldValue(2, 15), QString());
    // An unknown first name leaves its separating blank, so the description begins with a space.
    EXPECT_EQ(doc.PersonValue(3, PersonDesc), QStringLiteral(" Bezimienny"));
    EXPECT_EQ(w->GetFieldValue(3, 14), QString());
    EXPECT_EQ(doc.PersonValue(0, PersonNr), QStringLiteral("1"));
    EXPECT_EQ(doc.PersonValue(3, PersonNr), QStringLiteral("4"));
    // The cancelled "Nigdzie" is in neither list. The two lists run in parallel: a nominative and
    // its locative share an index.
    EXPECT_EQ(AppState().places.nominative.items, QStringList({QStringLiteral("Wałbrzych"), QStringLiteral("Włocławek")}));
    EXPECT_EQ(AppState().places.locative.items, QStringList({QStringLiteral("Wałbrzychu"), QStringLiteral("Włocławku")}));
}

TEST_F(OtherProgramImportTest, LocativeAskedOnceAfterOkAgainAfterCancel)
{
    TCrtvFORM* w = certificate();
    const QList<Osoba> people = {{"1", "", "A", "K", "", "2", ""}, {"1", "", "B", "K", "", "2", ""},
                                 {"1", "", "C", "K", "", "1", ""}, {"1", "", "D", "K", "", "1", ""}};
    const QString file = writeFile(QStringLiteral("u.xml"), otherProgramFile(people, kNames, kPlaces));
    answerLocative(QStringLiteral("Wałbrzychu"));
    answerLocative(QString()); // Włocławek: cancelled
    answerLocative(QString()); // asked again, cancelled again
    ASSERT_TRUE(ImportOtherProgramXml(*w, file));
    // Four pupils make three dialogs: A asks, B reuses the answer, and C and D both ask because a
    // cancelled place is not remembered.
    EXPECT_EQ(modals_.ran().size(), 3);
    EXPECT_EQ(w->GetFieldValue(1, 14), QStringLiteral("Wałbrzychu"));
    EXPECT_EQ(w->GetFieldValue(2, 14), QString());
    EXPECT_EQ(AppState().places.nominative.items, QStringList({QStringLiteral("Wałbrzych")}));
}

TEST_F(OtherProgramImportTest, NominativeTemplateNeverAsks)
{
    TCrtvFORM* w = certificate(true);
    const QString file = writeFile(QStringLiteral("u.xml"),
                                   otherProgramFile({{"1", "", "A", "K", "", "2", ""}}, kNames, kPlaces));
    ASSERT_TRUE(ImportOtherProgramXml(*w, file));
    // No answer is queued, as the place goes into field 71 just as the file gives it, and the list
    // of known places stays empty.
    EXPECT_TRUE(modals_.ran().isEmpty());
    EXPECT_EQ(w->GetFieldValue(0, 71), QStringLiteral("Wałbrzych"));
    EXPECT_TRUE(AppState().places.nominative.items.isEmpty());
}

TEST_F(OtherProgramImportTest, EmptyListIsAcceptedAndRegisterNumbersFollowTheSort)
{
    TCrtvFORM* w = certificate();
    // A file of the right structure without pupils counts as a successful import, unlike a file of
    // another format.
    EXPECT_TRUE(ImportOtherProgramXml(*w, writeFile(QStringLiteral("e.xml"), otherProgramFile({}, {}, {}))));
    EXPECT_EQ(w->Document().PupilCount(), 0);

    const QString two = writeFile(QStringLiteral("two.xml"), otherProgramFile({{"1", "", "A", "K", "", "", ""},
                                                                               {"1", "", "B", "K", "", "", ""}},
                                                                              kNames, {}));
    ASSERT_TRUE(ImportOtherProgramXml(*w, two));
    // The second pupil's number is raised so that continuing from 12 can be told from counting
    // pupils, which would give 3 and 4.
    w->Document().SetPersonValue(1, PersonNr, QStringLiteral("12"));
    ASSERT_TRUE(ImportOtherProgramXml(*w, two));
    EXPECT_EQ(w->Document().PersonValue(2, PersonNr), QStringLiteral("13"));
    EXPECT_EQ(w->Document().PersonValue(3, PersonNr), QStringLiteral("14"));
    w->FSortColumn = 1; // sorted by name
    ASSERT_TRUE(ImportOtherProgramXml(*w, two));
    // With this sort the number comes from the pupil's position, not from the last number: four
    // pupils are present, so the new ones get 5 and 6 although 14 is already in use.
    EXPECT_EQ(w->Document().PersonValue(4, PersonNr), QStringLiteral("5"));
    EXPECT_EQ(w->Document().PersonValue(5, PersonNr), QStringLiteral("6"));
}

TEST_F(OtherProgramImportTest, OtherFilesAreAnUnknownFormatShownOnce)
{
    // A text the XML load refuses has the load's reason, with its line, under the
    // message; one of another grammar, none.
    const struct {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"to nie jest XML", kUnknownFileFormat + QStringLiteral("\r\nStart tag expected, '<' not found (wiersz 1)")},
        {"<DANE>\n<INFO>", kUnknownFileFormat
                                + QStringLiteral("\r\nPremature end of data in tag INFO line 2 (element zaczyna się w "
                                                 "wierszu 2, plik kończy się w wierszu 2)")},
        // Cut short inside the third pupil, which begins on line 6, after blank lines:
        // the reason's line is where the pupil began, the file ends three lines later.
        {cutInThirdPupil(), kUnknownFileFormat
                                + QStringLiteral("\r\nPremature end of data in tag OSOBA line 6 (element zaczyna się w "
                                                 "wierszu 6, plik kończy się w wierszu 9)")},
        {testing_support::withTooManyAttributes(otherProgramFile({{"1", "", "A", "K", "", "1", ""}}, kNames, kPlaces),
                                                "IMIE"),
         kUnknownFileFormat
             + QStringLiteral("\r\nElement „IMIE” ma zbyt wiele atrybutów (więcej niż 64). (wiersz 7)")},
        {QByteArray(otherProgramFile({{"1", "", "Nowak", "K", "2010.05.07", "1", ""}}, kNames, kPlaces))
             .replace("<DANE>", "<!DOCTYPE DANE [<!ENTITY n \"Nowak\">]>\n<DANE>")
             .replace(">Nowak<", ">&n;<"),
         kUnknownFileFormat
             + QStringLiteral("\r\nPlik odwołuje się do encji „n” zadeklarowanej w jego deklaracji typu dokumentu. "
                              "(wiersz 5)")},
        {"<DANE><INFO/></DANE>", kUnknownFileFormat},
        {"<INNE/>", kUnknownFileFormat},
        {otherProgramFile({}, {}, {}).replace("<OSOBY>", "<OSOBY><X/>"), kUnknownFileFormat},
    };
    int n = 0;
    for (const auto& [bytes, shown] : cases) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        TCrtvFORM* w = certificate();
        const QString before = w->FDocument().documentElement().xml();
        const QString file = writeFile(QStringLiteral("f%1.xml").arg(++n), bytes);
        // Each file is tried twice: directly for the returned value, then through the button for
        // the message. Clearing in between keeps the count to what the button shows.
        EXPECT_FALSE(ImportOtherProgramXml(*w, file));
        messages_.clear();
        testing_support::FileDialogScript dialogs;
        dialogs.answer(file);
        ImportOsobBClick(*w);
        EXPECT_EQ(messages_.texts(), QStringList({shown}));
        // The comparison covers both attempts: a refused file must leave the whole document as it
        // was.
        EXPECT_EQ(w->FDocument().documentElement().xml(), before);
    }
}

TEST_F(OtherProgramImportTest, CraftedFileIsRefusedInTime)
{
    // A first name carrying more attributes than the file's grammar declares for any
    // element: the parser would be busy with it for minutes.
    QString attributes;
    // The names a0, a1 and so on are all different, because a repeated attribute would be an error
    // of its own and give another message.
    for (int k = 0; k < 300'000; ++k)
        attributes += QStringLiteral(" a%1=\"\"").arg(k);
    TCrtvFORM* w = certificate();
    const QString before = w->FDocument().documentElement().xml();
    const QString file = writeFile(QStringLiteral("atrybuty.xml"),
                                   otherProgramFile({{"1", "", "Kowalska", "K", "2010.05.07", "1", "4"}},
                                                    QStringLiteral("<IMIE") + attributes + QStringLiteral(" ID=\"1\" IM=\"Zofia\" PL=\"K\"/>"),
                                                    kPlaces));
    testing_support::FileDialogScript dialogs;
    dialogs.answer(file);
    ImportOsobBClick(*w);
    EXPECT_EQ(messages_.texts(), QStringList({kUnknownFileFormat
                                              + QStringLiteral("\r\nElement „IMIE” ma zbyt wiele atrybutów "
                                                               "(więcej niż 64). (wiersz 6)")}));
    EXPECT_EQ(w->FDocument().documentElement().xml(), before);
}

TEST_F(OtherProgramImportTest, PupilThatCannotBeAddedTakesBackThoseAddedBefore)
{
    TCrtvFORM* w = certificate();
    CertificateDocument& doc = w->Document();
    // The flag is cleared first so that the last check can show that adding a pupil and taking it
    // back leaves the document unmodified.
    doc.SetModified(false);
    const QString people = w->FPeople().xml();
    const QString notes = w->FNotes().xml();
    const QList<Osoba> list = {{"1", "", "A", "K", "", "2", ""}, {"1", "", "B", "K", "", "1", ""},
                               {"1", "", "C", "K", "", "2", ""}};
    const QString file = writeFile(QStringLiteral("u.xml"), otherProgramFile(list, kNames, kPlaces));
    answerLocative(QStringLiteral("Wałbrzychu"));
    // While the second pupil's place is asked, the template loses its base layout, so
    // that pupil cannot be added after the first one was.
    modals_.then([w](QDialog& d) {
        // Pupils are added one at a time, with the place asked in between: the first is already in
        // the document when the second one's dialog opens.
        EXPECT_EQ(w->Document().PupilCount(), 1);
        for (xml::XmlNode layout : w->FDocument().selectNodes(QStringLiteral("/XML/DOCUMENT/LAYOUTLIST/LAYL")))
            layout.setAttribute(QStringLiteral("id"), QStringLiteral("11"));
        static_cast<TMiejscownikFORM&>(d).MiejscE->setText(QStringLiteral("Włocławku"));
        static_cast<TMiejscownikFORM&>(d).OkBB->click();
    });
    // The result is true although nobody was added: it tells that the file was of this format, and
    // the failure is reported by the message alone.
    EXPECT_TRUE(ImportOtherProgramXml(*w, file));
    EXPECT_EQ(messages_.texts(), QStringList{kPupilNotAdded});
    EXPECT_EQ(doc.PupilCount(), 0);
    // People and notes are compared separately, since the script above has itself changed the
    // layout ids in the document.
    EXPECT_EQ(w->FPeople().xml(), people);
    EXPECT_EQ(w->FNotes().xml(), notes);
    EXPECT_EQ(w->OsobyLV->topLevelItemCount(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(OtherProgramImportTest, LocativeDialogRefusesBlanks)
{
    TMiejscownikFORM form;
    // This must be queued before AskLocativeForm, which opens the dialog and returns once the
    // script has closed it.
    modals_.then([this](QDialog& d) {
        auto& f = static_cast<TMiejscownikFORM&>(d);
        EXPECT_EQ(f.MianE->text(), QStringLiteral("Gdańsk"));
        // The locative field starts out filled with the nominative, ready to be edited.
        EXPECT_EQ(f.MiejscE->text(), QStringLiteral("Gdańsk"));
        f.MiejscE->setText(QStringLiteral("   "));
        f.OkBB->click();
        // Blanks alone count as no answer: OK shows the message and the dialog stays open, so the
        // same script can go on to a second try.
        EXPECT_EQ(messages_.count(kNoLocativeGiven), 1);
        EXPECT_TRUE(f.isVisible());
        f.MiejscE->setText(QStringLiteral(" Gdańsku "));
        f.OkBB->click();
    });
    QString locative;
    ASSERT_TRUE(form.AskLocativeForm(QStringLiteral("Gdańsk"), locative));
    // The blanks around " Gdańsku " are removed before the caller gets the text.
    EXPECT_EQ(locative, QStringLiteral("Gdańsku"));
}

} // namespace
