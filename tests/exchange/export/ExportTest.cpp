// The export run: a new file, the pupils left out and why, the council date, the mends
// that keep every written file readable, cancelling, and completing an existing file.
#include "ExportFixture.h"

#include "exchange/QN_DaneSzkolyWybor.h"
#include "exchange/QN_ListaOsiagniec.h"
#include "exchange/QN_Walidacja.h"

#include <QListWidget>
#include <QRadioButton>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include "platform/env/Environment.h"
#include "support/SmallDisk.h"
#include "support/TabWalk.h"

#include <QApplication>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

using namespace export_test;

namespace {

// The tests address these pupils by position: 0 is Anna, who keeps most defaults of Pupil, 1 is
// Jan and 2 is Ewa. Changing the order, the places or the grade strings breaks the counts and
// values expected further down.
QList<Pupil> threePupils()
{
    Pupil a;
    a.grades = QStringLiteral("6545");
    Pupil b;
    b.name = QStringLiteral("Jan Kowalski");
    b.sex = QStringLiteral("M");
    b.nr = QStringLiteral("2");
    b.place = QStringLiteral("Warszawie");
    // Four signs give three exported grades: "x" yields none, so "N" becomes the second OCENA and
    // "3" the third. The test of the 2003 scale counts on this when it reads Items(1).
    b.grades = QStringLiteral("1xN3");
    Pupil c;
    c.name = QStringLiteral("Ewa Lis");
    c.nr = QString(); // an empty register number exports as "0"
    // Another spelling of Anna's place, with a stray "e" and a small letter. It must come out as
    // the same dictionary entry, so three pupils leave two places behind.
    c.place = QStringLiteral("e wrocławiu");
    c.grades = QStringLiteral("5Z 2");
    return {a, b, c};
}

// Reads a written file back through the program's own check. A failed check is reported with
// EXPECT, since ASSERT cannot be used in a function that returns a value. The document is returned
// even then, which is why some callers assert it before going on.
IXMLDANE load(const QString& path)
{
    SouCheck check = CheckSouFile(path);
    EXPECT_TRUE(check.valid) << check.reason.toStdString();
    return check.dane;
}

// Gives the names in the order in which the attributes stand on the node, so a comparison with a
// list checks the order of writing as well as the presence of each name.
QStringList attributeNames(TXMLNode* node)
{
    QStringList names;
    const xml::XmlNode n = node->DOMNode();
    for (int i = 0; i < n.attributeCount(); ++i)
        names << n.attributeName(i);
    return names;
}

// The bytes of the n-th UCZEN element of a written file.
QByteArray pupilBytes(const QByteArray& file, int n)
{
    // Starting at -1 makes the first search begin at byte 0. Each later search begins one byte
    // past the last hit, so n = 2 takes three searches and stops at the third pupil.
    int from = -1;
    for (int i = 0; i <= n; ++i)
        from = file.indexOf("<UCZEN ", from + 1);
    // The 8 added below is the length of "</UCZEN>", so the closing tag belongs to the slice. With
    // the start at 100 and the closing tag at 150, the result is the 58 bytes from 100 to 157.
    const int to = file.indexOf("</UCZEN>", from);
    return from < 0 || to < 0 ? QByteArray() : file.mid(from, to + 8 - from);
}

} // namespace

// The result is looked at twice: first as raw bytes, for encoding, declaration and white space,
// which a parser would hide, and then as a loaded document, for the values.
TEST_F(ExportTest, NewFileOfThreePupilsIsValidCodePage1250AndHoldsTheirData)
{
    TCrtvFORM* w = window(threePupils());
    // The expectations below show where these fields end up: 92 as the achievement's text, 90 as
    // the fifth grade entry, 95 as the second extended property, while 93 does not appear in the
    // file.
    w->SetFieldValue(0, 92, QStringLiteral("<p>I miejsce w konkursie</p>"));
    w->SetFieldValue(0, 90, QStringLiteral("<p>Bardzo dobre</p>"));
    w->SetFieldValue(0, 93, QStringLiteral("<p>dodatkowe</p>"));
    w->SetFieldValue(0, 95, QStringLiteral("2024"));
    // Not a whole number, so Jan's nr_ku is expected to be "0" below.
    w->SetFieldValue(1, 17, QStringLiteral("12a"));
    ASSERT_TRUE(ExportSou(*w, target(), false));

    const QByteArray bytes = readAll(target());
    EXPECT_EQ(independentSchemaCheck(bytes), QString());
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n";
    EXPECT_TRUE(bytes.startsWith(declaration + "<DANE><ZRODLO_DANYCH ")) << bytes.left(60).constData();
    // The declaration is cut off first because it ends in a line feed right before "<DANE>", which
    // the pattern would match. Latin-1 turns each byte into one character, so the code page 1250
    // letters cannot upset the search.
    EXPECT_FALSE(QRegularExpression(QStringLiteral(">\\s+<"))
                     .match(QString::fromLatin1(bytes.mid(declaration.size())))
                     .hasMatch());
    // The literal is split because a hex escape takes in as many hex digits as follow: unsplit,
    // the "a" of "awiu" would be read as part of the escape.
    EXPECT_TRUE(bytes.contains("Wroc\xB3" "awiu")) << "ł in code page 1250";
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Operacja eksportu zakończona."));
    EXPECT_EQ(ran.count(QStringLiteral("BladFORM")), 0) << "every pupil exportable: no details";

    IXMLDANE dane = load(target());
    // The lines below dereference the document, so the test has to stop here if there is none.
    ASSERT_TRUE(dane);
    EXPECT_EQ(dane->Get_ZRODLO_DANYCH()->Get_ktg(), QStringLiteral("Świadectwa Zentira"));
    EXPECT_EQ(dane->Get_ZRODLO_DANYCH()->Get_wersja_xsd(), QStringLiteral("1.00"));
    ASSERT_EQ(dane->Get_UCZEN()->Count(), 3);
    IXMLUCZEN anna = dane->Get_UCZEN()->Items(0);
    // The template holds the locative: it is set first, the nominative found for it after.
    EXPECT_EQ(attributeNames(anna), (QStringList{"imie", "imie2", "nazwisko", "data_ur", "pesel", "msc_ur_m", "msc_ur",
                                                 "woj_ur", "plec", "nazwisko_rodowe", "kraj_ur", "id_osw",
                                                 "ob_polskie", "ob_ue"}));
    // One name field supplies three attributes: "Anna Maria Nowak" is split into first name,
    // second name and surname.
    EXPECT_EQ(anna->Get_imie(), QStringLiteral("Anna"));
    EXPECT_EQ(anna->Get_imie2(), QStringLiteral("Maria"));
    EXPECT_EQ(anna->Get_nazwisko(), QStringLiteral("Nowak"));
    EXPECT_EQ(anna->Get_data_ur(), QStringLiteral("2010-03-05"));
    EXPECT_EQ(anna->Get_msc_ur_m(), QStringLiteral("Wrocławiu"));
    EXPECT_EQ(anna->Get_msc_ur(), QStringLiteral("Wrocław"));
    EXPECT_EQ(anna->Get_plec(), QStringLiteral("żeńska"));
    EXPECT_EQ(dane->Get_UCZEN()->Items(1)->Get_plec(), QStringLiteral("męska"));
    // "Warszawie" is not in the dictionary: its nominative was typed in the place-forms dialog.
    EXPECT_EQ(dane->Get_UCZEN()->Items(1)->Get_msc_ur(), QStringLiteral("F-Warszawie"));
    EXPECT_EQ(ran.count(QStringLiteral("MswnikiFORM")), 1);
    // Two spellings of one place give one entry (and Ewa gets Wrocław too).
    EXPECT_EQ(dane->Get_UCZEN()->Items(2)->Get_msc_ur(), QStringLiteral("Wrocław"));
    // The order is that of first use: Anna's place, then Jan's. Ewa's adds nothing, as it is
    // Anna's place spelled differently.
    EXPECT_EQ(AppState().places.nominative.items, (QStringList{"Wrocław", "F-Warszawie"}));

    IXMLSZKOLA school = anna->Get_SZKOLA();
    EXPECT_EQ(school->Get_skrot(), QStringLiteral("SP1"));
    EXPECT_FALSE(school->Has_ADRES_S());
    EXPECT_EQ(school->Get_MIEJSCE()->Get_nr_dz(), QStringLiteral("1"));
    EXPECT_EQ(school->Get_MIEJSCE()->Get_status(), QStringLiteral("uczeń"));
    EXPECT_EQ(dane->Get_UCZEN()->Items(1)->Get_SZKOLA()->Get_MIEJSCE()->Get_nr_ku(), QStringLiteral("0"));
    EXPECT_EQ(dane->Get_UCZEN()->Items(2)->Get_SZKOLA()->Get_MIEJSCE()->Get_nr_dz(), QStringLiteral("0"));
    IXMLARKUSZ_OCEN sheet = school->Get_ARKUSZ_OCEN();
    EXPECT_EQ(sheet->Get_data_rady(), QStringLiteral("2024-06-20"));
    // The school year is named by the year it begins in, so a council in June 2024 belongs to
    // 2023.
    EXPECT_EQ(sheet->Get_rok_szk(), QStringLiteral("2023"));
    // Conduct 6 on the older scale of 2003? No: 2023 is the newer scale, nothing adjusted.
    ASSERT_EQ(sheet->Get_OCENA()->Count(), 5) << "four grades and the descriptive conduct; type 93 not exported";
    // The first sign of the grade string is the conduct grade: the "6" of "6545" becomes
    // "wzorowe". The descriptive conduct does not sit beside it but comes last, at index 4.
    IXMLOCENA conduct = sheet->Get_OCENA()->Items(0);
    EXPECT_EQ(attributeNames(conduct), (QStringList{"nazwa_zajec", "ktg_zaj", "sposob_klas", "nazwa_oceny", "wartosc",
                                                    "obowiazkowe", "indyw_prog"}));
    EXPECT_EQ(conduct->Get_nazwa_oceny(), QStringLiteral("wzorowe"));
    IXMLOCENA descriptive = sheet->Get_OCENA()->Items(4);
    EXPECT_EQ(descriptive->Get_sposob_klas(), QStringLiteral("ocena opisowa"));
    EXPECT_EQ(descriptive->Get_nazwa_oceny(), QStringLiteral("Bardzo dobre"));
    ASSERT_EQ(anna->Get_OSIAGNIECIE()->Count(), 1);
    EXPECT_EQ(anna->Get_OSIAGNIECIE()->Items(0)->Get_opis(), QStringLiteral("I miejsce w konkursie"));
    // The achievement text has no date of its own; the expected one equals the council date
    // checked above as data_rady.
    EXPECT_EQ(anna->Get_OSIAGNIECIE()->Items(0)->Get_data(), QStringLiteral("2024-06-20"));
    // A project with only a year: both items, the name's empty.
    ASSERT_TRUE(anna->Has_EXTENDEDPROPERTIES());
    IXMLITEMLista items = anna->Get_EXTENDEDPROPERTIES()->Get_ITEM();
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(items->Items(0)->Get_value(), QString());
    EXPECT_EQ(items->Items(1)->Get_value(), QStringLiteral("2024"));
    EXPECT_EQ(dane->Get_UCZEN()->Items(1)->Get_SZKOLA()->Get_ARKUSZ_OCEN()->Get_OCENA()->Count(), 3) << "x is no grade";
}

// Leaving pupils out is no failure: the export still returns true and writes those who remain,
// here one of five. The reasons are gathered per pupil, so Ewa's three faults share one line.
TEST_F(ExportTest, PupilsWithBadDataAreListedWithTheirReasonsAndLeftOut)
{
    QList<Pupil> pupils = threePupils();
    // A well-formed day and month that no calendar has, which shows that the date is really
    // checked and not just its shape.
    pupils[1].councilDayMonth = QStringLiteral("31 lutego");
    // A name of blanks counts as none. The list then has nothing to call the pupil by and falls
    // back on the position, "Osoba 3" for index 2.
    pupils[2].name = QStringLiteral("  ");
    pupils[2].dayMonth = QStringLiteral("xx");
    pupils[2].place = QString();
    Pupil bigNumber;
    bigNumber.name = QStringLiteral("Olek Duży");
    bigNumber.nr = QStringLiteral("200");
    Pupil noSex;
    noSex.name = QStringLiteral("Kamil Bezpłci");
    noSex.sex = QString();
    pupils << bigNumber << noSex;
    TCrtvFORM* w = window(pupils);
    ASSERT_TRUE(ExportSou(*w, target(), false));
    // Reasons of one pupil are joined by commas, each pupil ends with a semicolon, and a line feed
    // stands between pupils but not after the last.
    EXPECT_EQ(details, QStringLiteral("Jan Kowalski: niepoprawna data rady;\n"
                                      "Osoba 3: brak imion i nazwiska, niepoprawna data urodzenia, brak miejsca urodzenia;\n"
                                      "Olek Duży: niepoprawny numer w dzienniku;\n"
                                      "Kamil Bezpłci: nie określono płci;"));
    IXMLDANE dane = load(target());
    ASSERT_TRUE(dane);
    ASSERT_EQ(dane->Get_UCZEN()->Count(), 1);
    EXPECT_EQ(dane->Get_UCZEN()->Items(0)->Get_imie(), QStringLiteral("Anna"));
}

TEST_F(ExportTest, WithoutCouncilFieldsTheDateIsAskedOnceForEveryPupil)
{
    QList<int> fields = allFields();
    fields.removeAll(30);
    fields.removeAll(31);
    // If a negative number were taken for its positive counterpart, the export would believe it
    // had a council date and would not ask.
    fields << -30 << -31; // per-pupil variants do not count
    TCrtvFORM* w = window(threePupils(), fields);
    ASSERT_TRUE(ExportSou(*w, target(), false));
    EXPECT_EQ(messages.count(QStringLiteral("Świadectwo nie zawiera daty rady.")), 1);
    EXPECT_EQ(ran.count(QStringLiteral("UstawDateFORM")), 1);
    IXMLDANE dane = load(target());
    // The expected day is 21 June, while the tests that keep the council fields get 20 June. The
    // difference proves that the date comes from the answer and not from the pupils' data.
    for (int i = 0; i < dane->Get_UCZEN()->Count(); ++i)
        EXPECT_EQ(dane->Get_UCZEN()->Items(i)->Get_SZKOLA()->Get_ARKUSZ_OCEN()->Get_data_rady(),
                  QStringLiteral("2024-06-21"));
}

TEST_F(ExportTest, ControlCharactersInNamesAreDroppedAndTheFileStaysReadable)
{
    QList<Pupil> pupils = threePupils();
    // XML 1.0 allows neither of these characters, not even as a reference, so they must be gone
    // before writing or no parser would accept the file. One follows a first name and the other
    // ends the surname, so both inner and trailing positions are covered.
    pupils[0].name = QStringLiteral("Anna\x01 Maria Nowak\x1f");
    TCrtvFORM* w = window(pupils);
    ASSERT_TRUE(ExportSou(*w, target(), false));
    const QByteArray bytes = readAll(target());
    EXPECT_EQ(independentSchemaCheck(bytes), QString());
    EXPECT_FALSE(bytes.contains('\x01'));
    EXPECT_EQ(load(target())->Get_UCZEN()->Items(0)->Get_nazwisko(), QStringLiteral("Nowak"));
}

// On the scale of 2003 Jan's "1xN3" changes at the front: conduct 1 is written as 2,
// "nieodpowiednie". The "x" is skipped, so "N" stands at index 1 with the value 0. The closing
// message names the adjustment in place of the usual text.
TEST_F(ExportTest, OldScaleYearAdjustsGradesAndSaysSoAtTheEnd)
{
    schoolYear = QStringLiteral("2003");
    TCrtvFORM* w = window(threePupils());
    ASSERT_TRUE(ExportSou(*w, target(), false));
    EXPECT_EQ(messages.texts().last(),
              QStringLiteral("Niektóre oceny zostały dopasowane do skali ocen obowiązującej w roku 2003."));
    IXMLDANE dane = load(target());
    IXMLOCENALista jan = dane->Get_UCZEN()->Items(1)->Get_SZKOLA()->Get_ARKUSZ_OCEN()->Get_OCENA();
    EXPECT_EQ(jan->Items(0)->Get_wartosc(), QStringLiteral("2"));
    EXPECT_EQ(jan->Items(0)->Get_nazwa_oceny(), QStringLiteral("nieodpowiednie"));
    EXPECT_EQ(jan->Items(1)->Get_wartosc(), QStringLiteral("0"));
    EXPECT_EQ(jan->Items(1)->Get_nazwa_oceny(), QStringLiteral("nie oceniano"));
}

// Each round lets the dialogs before the named step run with their normal handlers and cancels at
// that step, so the four rounds stop the export at four different points.
TEST_F(ExportTest, CancellingAtAnyStepWritesNothing)
{
    const char* steps[] = {"WyodrebnianieFORM", "MswnikiFORM", "DaneSzkolyFORM", "ListaOsiagniecFORM"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        TCrtvFORM* w = window(threePupils());
        // Gives the export an achievement to show, so that the last step, ListaOsiagniecFORM, has
        // a reason to open.
        w->SetFieldValue(1, 92, QStringLiteral("wyróżnienie"));
        // The normal handler is put back at the end of the round. Otherwise the next round would
        // be cancelled at this step again and would not reach its own.
        const Handler kept = handlers.value(QLatin1String(step));
        handlers[QLatin1String(step)] = [](QDialog& d) { click(d, "AnulujBB"); };
        // Cancelling asks for confirmation; without a Yes prepared here the round would not test
        // an export that is really broken off.
        messages.answer(ui::Yes); // "Czy na pewno przerwać operację?"
        EXPECT_FALSE(ExportSou(*w, target(), false));
        EXPECT_FALSE(QFileInfo::exists(target()));
        EXPECT_EQ(messages.count(QStringLiteral("Czy na pewno przerwać operację?")), 1);
        EXPECT_EQ(messages.count(QStringLiteral("Operacja eksportu zakończona.")), 0);
        handlers[QLatin1String(step)] = kept;
        // The counts of 1 and 0 above hold for a single round, so the log must be emptied before
        // the next.
        messages.clear();
    }
}

TEST_F(ExportTest, TheCertificateDocumentIsNotChanged)
{
    TCrtvFORM* w = window(threePupils());
    // The flag is cleared first so that filling the window cannot be mistaken for a change made by
    // the export. Bytes and flag are both compared: an edit that was made and undone would leave
    // equal bytes but could still set the flag.
    w->SetModified(false);
    const QString before = w->FDocument().toBytes();
    ASSERT_TRUE(ExportSou(*w, target(), false));
    EXPECT_EQ(w->FDocument().toBytes(), before);
    EXPECT_FALSE(w->Document().IsModified());
}

// --- Completing an existing file -------------------------------------------------

class CompleteTest : public ExportTest {
protected:
    // A file of three pupils (Anna, Jan, Ewa) written by a first export, with an
    // achievement and an address for Jan's school added as another program would.
    QString existingFile()
    {
        // EXPECT is used throughout this helper because it returns a value; a failure here marks
        // the calling test as failed but does not stop it.
        TCrtvFORM* w = window(threePupils());
        EXPECT_TRUE(ExportSou(*w, target(), false));
        IXMLDANE dane = load(target());
        IXMLUCZEN jan = dane->Get_UCZEN()->Items(1);
        IXMLOSIAGNIECIE o = jan->Get_OSIAGNIECIE()->Add();
        o->Set_data(QStringLiteral("2024-05-01"));
        o->Set_rodzaj(QStringLiteral("sport"));
        o->Set_opis(QStringLiteral("bieg"));
        // The pairing test looks for this value after completing the file, to see that details
        // known to the file alone survive the rewriting of the pupil.
        jan->Get_SZKOLA()->Get_MIEJSCE()->Set_profil(QStringLiteral("sportowy"));
        // Called after elements were added by hand and before saving, as everywhere in these
        // tests, so that the order in which they were added does not decide the order in the file.
        ReorderSouElements(dane);
        QString reason;
        EXPECT_TRUE(SaveSouFile(dane, target(QStringLiteral("szkola.sou")), &reason)) << reason.toStdString();
        // The first export left messages and dialog runs behind. Clearing them lets a test count
        // from zero, as the checks for exactly one error message need.
        messages.clear();
        ran.clear();
        return target(QStringLiteral("szkola.sou"));
    }
};

TEST_F(CompleteTest, PairedPupilIsRewrittenAndTheOthersStayByteForByte)
{
    const QString file = existingFile();
    const QByteArray before = readAll(file);
    Pupil jan = threePupils().at(1);
    // Four grades against the three that the file holds for Jan, so both the count and the fourth
    // value show that the old list was replaced.
    jan.grades = QStringLiteral("4444");
    Pupil stranger;
    stranger.name = QStringLiteral("Obcy Uczeń");
    TCrtvFORM* w = window({jan, stranger});
    ASSERT_TRUE(ExportSou(*w, file, true)) << messages.texts().join(QStringLiteral(" | ")).toStdString();

    const QByteArray after = readAll(file);
    EXPECT_EQ(independentSchemaCheck(after), QString());
    // Raw bytes are compared because equal values after loading would not reveal a changed
    // attribute order or escaping.
    EXPECT_EQ(pupilBytes(after, 0), pupilBytes(before, 0));
    EXPECT_EQ(pupilBytes(after, 2), pupilBytes(before, 2));
    IXMLDANE dane = load(file);
    ASSERT_EQ(dane->Get_UCZEN()->Count(), 3) << "the stranger was not paired and not added";
    IXMLUCZEN u = dane->Get_UCZEN()->Items(1);
    EXPECT_EQ(u->Get_imie(), QStringLiteral("Jan"));
    EXPECT_EQ(u->Get_SZKOLA()->Get_MIEJSCE()->Get_profil(), QStringLiteral("sportowy"));
    EXPECT_EQ(u->Get_SZKOLA()->Get_MIEJSCE()->Get_status(), QStringLiteral("uczeń"));
    IXMLOCENALista grades = u->Get_SZKOLA()->Get_ARKUSZ_OCEN()->Get_OCENA();
    ASSERT_EQ(grades->Count(), 4);
    EXPECT_EQ(grades->Items(3)->Get_wartosc(), QStringLiteral("4"));
    ASSERT_EQ(u->Get_OSIAGNIECIE()->Count(), 1) << "no achievements text: the file's stay";
    EXPECT_EQ(u->Get_OSIAGNIECIE()->Items(0)->Get_opis(), QStringLiteral("bieg"));
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Operacja eksportu zakończona."));
}

TEST_F(CompleteTest, TwoPupilsOfTheSameNameAreBothPaired)
{
    QList<Pupil> twins = threePupils().mid(0, 2);
    // With equal names the pairing must hand out two different elements. The new numbers 11 and 12
    // show it: if both pupils went to one element, the other would still carry its old 1 or 7.
    twins[1].name = twins[0].name;
    twins[1].nr = QStringLiteral("7");
    TCrtvFORM* first = window(twins);
    ASSERT_TRUE(ExportSou(*first, target(), false));
    twins[0].nr = QStringLiteral("11");
    twins[1].nr = QStringLiteral("12");
    TCrtvFORM* second = window(twins);
    ASSERT_TRUE(ExportSou(*second, target(), true));
    IXMLDANE dane = load(target());
    ASSERT_EQ(dane->Get_UCZEN()->Count(), 2);
    EXPECT_EQ(dane->Get_UCZEN()->Items(0)->Get_SZKOLA()->Get_MIEJSCE()->Get_nr_dz(), QStringLiteral("11"));
    EXPECT_EQ(dane->Get_UCZEN()->Items(1)->Get_SZKOLA()->Get_MIEJSCE()->Get_nr_dz(), QStringLiteral("12"));
}

TEST_F(CompleteTest, FileChangedMeanwhileIsNotOverwritten)
{
    const QString file = existingFile();
    QByteArray changed;
    // Takes the place of the usual pairing handler and runs while ExportSou is waiting in the
    // dialog, after the file was read and before it is written. The captured locals live until the
    // export has returned.
    handlers[QStringLiteral("DopasowanieOsobFORM")] = [&](QDialog& d) {
        // Another program saves the file while the user pairs the pupils.
        changed = readAll(file).replace("SP1", "SP2");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(changed);
        // Closing flushes the data to the file, so the change is in place before the dialog is
        // accepted.
        f.close();
        click(d, "OkBB");
    };
    TCrtvFORM* w = window(threePupils());
    EXPECT_FALSE(ExportSou(*w, file, true));
    // The other program's version must survive whole: neither the old content nor the export's may
    // stand there.
    EXPECT_EQ(readAll(file), changed);
    EXPECT_EQ(messages.count(QStringLiteral("Operacja eksportu zakończona.")), 0);
    EXPECT_EQ(messages.count(ui::Icon::Error), 1);
}

TEST_F(CompleteTest, ReadOnlyTargetIsAnErrorNeverASuccess)
{
    // Read-only for real: a file system mounted read-only (as root, whom permissions do
    // not bind), or a folder and file without write permission (any other user).
    testing_support::SmallDisk disk;
    ASSERT_TRUE(disk.valid());
    const QString file = disk.filePath(QStringLiteral("szkola.sou"));
    ASSERT_TRUE(QFile::copy(existingFile(), file));
    // Taken while the file is still surely readable and untouched; the comparison after the failed
    // export uses it.
    const QByteArray before = readAll(file);
    const QByteArray folder = QFile::encodeName(disk.path());
    const bool root = ::geteuid() == 0;
    if (root) {
        if (!disk.mounted())
            GTEST_SKIP() << "no read-only file system can be made here: " << disk.why().toStdString();
        // A remount sets the flags anew, so MS_NOSUID and MS_NODEV are repeated here, and again
        // when write access is restored, to keep them from being dropped.
        ASSERT_EQ(::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr), 0);
    } else {
        // Both ways of saving are closed: the file cannot be opened for writing, and the folder
        // takes no new file that could be renamed over it. The folder keeps its execute bit,
        // without which the file inside could not be reached at all.
        QFile::setPermissions(file, QFileDevice::ReadOwner);
        QFile::setPermissions(disk.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // Makes sure the set-up took effect. If the folder were still writable, the export would
    // rightly succeed and the checks below would blame the wrong thing.
    ASSERT_NE(::access(folder.constData(), W_OK), 0);
    TCrtvFORM* w = window(threePupils());
    // The result is kept and judged only after write access is back, so the folder does not stay
    // locked while the checks run and the disk is cleaned up.
    const bool written = ExportSou(*w, file, true);
    if (root)
        ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, nullptr);
    else
        QFile::setPermissions(disk.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(file), before);
    EXPECT_EQ(messages.count(QStringLiteral("Operacja eksportu zakończona.")), 0);
    EXPECT_EQ(messages.count(ui::Icon::Error), 1) << messages.texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(CompleteTest, AnInvalidFileIsRefused)
{
    const QString file = target(QStringLiteral("zly.sou"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Well-formed XML, but the pupil has no data and there is no source element, so the refusal
    // must come from the check of the content and not from the parser.
    f.write("<DANE><UCZEN/></DANE>");
    f.close();
    TCrtvFORM* w = window(threePupils());
    EXPECT_FALSE(ExportSou(*w, file, true));
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Nieprawidłowy plik SOU!"));
    // A refusal must also leave the file as it was, invalid content included.
    EXPECT_EQ(readAll(file), QByteArray("<DANE><UCZEN/></DANE>"));
}

TEST_F(CompleteTest, SchoolTypedAnewAndAchievementsJoinTheFilesOnce)
{
    const QString file = existingFile();
    {
        // Jan's school gets an address and a patron, as another program would write them.
        IXMLDANE dane = load(file);
        IXMLSZKOLA s = dane->Get_UCZEN()->Items(1)->Get_SZKOLA();
        // Patron and address are put in so that the test can watch them vanish: a school typed
        // anew replaces the old one and is not merged with it.
        s->Set_patron(QStringLiteral("Jana Pawła II"));
        IXMLT_ADRES a = s->Get_ADRES_S();
        for (const char* name : {"ktg", "miejscowosc", "msc_m", "ulica", "nr_domu", "nr_lok", "kod", "poczta", "gmina",
                                 "powiat", "woj", "kraj", "tel", "e_mail"})
            a->SetAttribute(name, QStringLiteral("x"));
        ReorderSouElements(dane);
        ASSERT_TRUE(SaveSouFile(dane, file));
    }
    handlers[QStringLiteral("DaneSzkolyWyborFORM")] = [this](QDialog& d) {
        auto& f = static_cast<TDaneSzkolyWyborFORM&>(d);
        // The handler is registered under this form's name, so the dialog handed to it is of that
        // type. The same holds for the cast in the achievements handler.
        f.InnaRB->click();
        fillSchool(d);
        // The abbreviation is set after fillSchool, which fills in the school form and could
        // otherwise overwrite it. "LO9" differs from the file's "SP1", so the two schools can be
        // told apart.
        d.findChild<QLineEdit*>(QStringLiteral("SkrotE"))->setText(QStringLiteral("LO9"));
        click(d, "OkBB");
    };
    handlers[QStringLiteral("ListaOsiagniecFORM")] = [](QDialog& d) {
        auto& f = static_cast<TListaOsiagniecFORM&>(d);
        EXPECT_EQ(f.OsiagnieciaLB->count(), 1) << "the file's achievement is offered";
        f.PlusSBClick();
        f.OsiagnieciaM->selectAll();
        // Adding the same text again must not add a row: one achievement from the file plus one
        // new one make the two expected below, not three.
        f.PlusSBClick(); // the same entry twice
        click(d, "OkBB");
    };
    Pupil jan = threePupils().at(1);
    TCrtvFORM* w = window({jan});
    w->SetFieldValue(0, 92, QStringLiteral("<p>laureat konkursu</p>"));
    ASSERT_TRUE(ExportSou(*w, file, true)) << messages.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(independentSchemaCheck(readAll(file)), QString());
    IXMLDANE dane = load(file);
    IXMLUCZEN u = dane->Get_UCZEN()->Items(1);
    IXMLSZKOLA s = u->Get_SZKOLA();
    EXPECT_EQ(s->Get_skrot(), QStringLiteral("LO9"));
    // Neither value was typed for the new school, so the old patron and address must not shine
    // through.
    EXPECT_EQ(s->Get_patron(), QString());
    EXPECT_FALSE(s->Has_ADRES_S());
    ASSERT_EQ(u->Get_OSIAGNIECIE()->Count(), 2);
    EXPECT_EQ(u->Get_OSIAGNIECIE()->Items(0)->Get_opis(), QStringLiteral("bieg"));
    EXPECT_EQ(u->Get_OSIAGNIECIE()->Items(1)->Get_opis(), QStringLiteral("laureat konkursu"));
    EXPECT_EQ(u->Get_OSIAGNIECIE()->Items(1)->Get_data(), QStringLiteral("2024-06-20"));
    EXPECT_EQ(dane->Get_UCZEN()->Items(0)->Get_SZKOLA()->Get_skrot(), QStringLiteral("SP1")) << "unpaired pupils keep theirs";
}

// Three certificate numbers meet the file's 40, 41 and 42. "1/2005" is no whole number and keeps
// 40, " 7" is read as 7 despite the blank and replaces 41, and the empty one keeps 42.
TEST_F(CompleteTest, CertificateNumberThatIsNoWholeNumberKeepsTheFilesNumber)
{
    const QString file = existingFile();
    {
        IXMLDANE dane = load(file);
        // Different numbers per pupil, so a number kept for the wrong pupil would be noticed.
        for (int i = 0; i < 3; ++i)
            dane->Get_UCZEN()->Items(i)->Get_SZKOLA()->Get_MIEJSCE()->Set_nr_ku(QString::number(40 + i));
        ReorderSouElements(dane);
        ASSERT_TRUE(SaveSouFile(dane, file));
    }
    // The usual form, a whole number, and none at all.
    const char* numbers[] = {"1/2005", " 7", ""};
    TCrtvFORM* w = window(threePupils());
    for (int i = 0; i < 3; ++i)
        w->SetFieldValue(i, 17, QString::fromUtf8(numbers[i]));
    ASSERT_TRUE(ExportSou(*w, file, true)) << messages.texts().join(QStringLiteral(" | ")).toStdString();
    IXMLDANE completed = load(file);
    const char* kept[] = {"40", "7", "42"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(completed->Get_UCZEN()->Items(i)->Get_SZKOLA()->Get_MIEJSCE()->Get_nr_ku(), QString::fromUtf8(kept[i]))
            << numbers[i];

    // A new file has no number to keep.
    ASSERT_TRUE(ExportSou(*w, target(QStringLiteral("nowy.sou")), false));
    IXMLDANE fresh = load(target(QStringLiteral("nowy.sou")));
    const char* written[] = {"0", "7", "0"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fresh->Get_UCZEN()->Items(i)->Get_SZKOLA()->Get_MIEJSCE()->Get_nr_ku(), QString::fromUtf8(written[i]))
            << numbers[i];
}

TEST_F(ExportTest, MarkupOfDescriptiveGradesAndAchievementsReachesTheFileAsPlainText)
{
    // Stored as the page stores what was typed: escaped, a line break as "<br/>" and a
    // line feed, a short word bound with "&nbsp;"; older files have several paragraphs.
    TCrtvFORM* w = window({Pupil{}});
    // The break and the line feed after it are one line end: "<br/>" followed by a line feed must
    // give a single line feed. The escaped "<b>" is text that was typed, so it must arrive as
    // three characters and not be taken for a tag.
    w->SetFieldValue(0, 90, QStringLiteral("<p>Tom &amp; Jerry &lt;b&gt; \"wzorowo\"<br/>\ndruga linia</p>"));
    // The end of a paragraph counts as a line end too, so two paragraphs give two lines, with no
    // line feed after the last.
    w->SetFieldValue(0, 91, QStringLiteral("<p>czyta &lt;płynnie&gt; &amp; \"ładnie\"</p><p>liczy</p>"));
    w->SetFieldValue(0, 92, QStringLiteral("<p>I&nbsp;miejsce &amp; \"złoto\" &lt;3&gt;<br/>\nw gminie</p>"));
    ASSERT_TRUE(ExportSou(*w, target(), false)) << messages.texts().join(QStringLiteral(" | ")).toStdString();

    const QByteArray bytes = readAll(target());
    EXPECT_EQ(independentSchemaCheck(bytes), QString());
    EXPECT_EQ(xpathValues(bytes, "//OCENA[@sposob_klas='ocena opisowa']/@nazwa_oceny"),
              (QStringList{QStringLiteral("Tom & Jerry <b> \"wzorowo\"\ndruga linia"),
                           QStringLiteral("czyta <płynnie> & \"ładnie\"\nliczy")}));
    EXPECT_EQ(xpathValues(bytes, "//OSIAGNIECIE/@opis"), QStringList{QStringLiteral("I miejsce & \"złoto\" <3>\nw gminie")});
}

// A one-line field stores what was typed as it stands, so a descriptive grade may hold a
// bare "<" and "&": they are characters of the text, and the text after them reaches the
// file as well. So does a "<" followed by a blank, which HTML reads as text, and a
// reference to a character no file can hold.
TEST_F(ExportTest, BareMarkupCharactersOfAStoredDescriptiveGradeReachTheFileAsText)
{
    // The samples cover a "<" before a blank, something that looks like a tag, a tag opened at the
    // very end and never closed, and references to U+0000 and U+FFFE. XML 1.0 permits neither
    // character, so those references must stay as the letters they are written with.
    const QString texts[] = {
        QStringLiteral("ocena < 3, lecz <wzorowe> zachowanie & kultura"),
        QStringLiteral("a<b c & d; 1 < p> 2 </ br> 3 <"),
        QStringLiteral("koniec &#0; tekstu &#xFFFE; i dalej"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        TCrtvFORM* w = window({Pupil{}});
        // The text is stored twice, bare and inside a paragraph, and both must yield exactly the
        // same string: the outer tags go, everything within stays.
        w->SetFieldValue(0, 90, text);
        w->SetFieldValue(0, 91, QStringLiteral("<p>") + text + QStringLiteral("</p>"));
        ASSERT_TRUE(ExportSou(*w, target(), false)) << messages.texts().join(QStringLiteral(" | ")).toStdString();
        const QByteArray bytes = readAll(target());
        EXPECT_EQ(independentSchemaCheck(bytes), QString());
        EXPECT_EQ(xpathValues(bytes, "//OCENA[@sposob_klas='ocena opisowa']/@nazwa_oceny"), (QStringList{text, text}));
    }
}

TEST_F(ExportTest, SourceTimeIsTheClockTimeWithoutAZone)
{
    // Clock and locale are process-wide settings. The destructor resets them even when an ASSERT
    // leaves the test early, so later tests do not run with them.
    struct ClockScope {
        ClockScope() { env::setClock([] { return QDateTime(QDate(2024, 6, 21), QTime(7, 14, 2)); }); }
        ~ClockScope()
        {
            env::resetClock();
            env::resetUserLocale();
        }
    } clock;
    const struct {
        QLocale locale;
        const char* time;
    } rows[] = {
        {QLocale(QLocale::Polish, QLocale::Poland), "07:14:02"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "7:14:02 AM"},
        {QLocale::c(), "07:14:02"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.locale.name().toStdString());
        env::setUserLocale(r.locale);
        TCrtvFORM* w = window({Pupil{}});
        ASSERT_TRUE(ExportSou(*w, target(), false));
        IXMLDANE dane = load(target());
        EXPECT_EQ(dane->Get_ZRODLO_DANYCH()->Get_czas(), QString::fromUtf8(r.time));
        // The date keeps its year-month-day form in all three rows; among the values checked here,
        // just the time follows the user's locale.
        EXPECT_EQ(dane->Get_ZRODLO_DANYCH()->Get_data(), QStringLiteral("2024-06-21"));
    }
}

namespace {

// Gives "row,column", so row 1 and column 4 read "1,4" and a failed comparison of cell lists shows
// the path taken.
QString cellOf(const QTableWidget* grid)
{
    return QStringLiteral("%1,%2").arg(grid->currentRow()).arg(grid->currentColumn());
}

// While a cell is being edited, its editor, a child of the table, has the focus and not the table
// itself, so descendants count as well. Without any focus the answer is false.
bool focusIn(const QWidget* w)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
}

// Fills a table's rows from the keyboard as a user fills a form: for each row, the values
// that valuesOf gives for it, a Tab between any two. Gives the cells typed into, and
// leaves the focus where the Tab after the last value put it.
QStringList typeRowsWithTab(QTableWidget* grid, const std::function<QStringList(int row)>& valuesOf)
{
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r)
        for (const QString& value : valuesOf(r)) {
            // The Tab goes before each value but the first. Three rows of three values thus take
            // eight Tabs inside the loop, and the ninth, after it, leaves the last cell. Keys go
            // to whatever has the focus at that moment, since the editor changes from cell to
            // cell.
            if (!cells.isEmpty())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Noted before typing, so the list tells where the value is about to land.
            cells << cellOf(grid);
            testing_support::typeAtFocus(value);
        }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return cells;
}

// Presses Shift+Tab until the focus leaves the table (at most limit times); the cells the
// table stood at on the way.
QStringList shiftTabBackOut(QTableWidget* grid, int limit)
{
    QStringList cells;
    // The limit ends the walk if the table never lets the focus go. The press that leaves the
    // table is not recorded, so a full walk gives as many cells as were typed into.
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        if (!focusIn(grid))
            break;
        cells << cellOf(grid);
    }
    return cells;
}

} // namespace

// The export's two tables filled as users fill forms: a value, Tab, the next value...
// Tab passes over the cells that are only read (the full name, the arrows between the
// name parts, the known form of a place), so each value lands in its own pupil's cell;
// Tab after the last value goes on to "Dalej", and Shift+Tab walks back the same cells
// and out of the table. The file and the place dictionary hold each place with its form.
TEST_F(ExportTest, TablesFilledWithTabKeepEveryValueInItsOwnRow)
{
    const QMap<QString, QString> locativeOf{{QStringLiteral("Łódź"), QStringLiteral("Łodzi")},
                                            {QStringLiteral("Kraków"), QStringLiteral("Krakowie")},
                                            {QStringLiteral("Gdańsk"), QStringLiteral("Gdańsku")}};
    // Each pupil, the place of birth and what the user types: first name, second names, surname.
    const QStringList fullNames{QStringLiteral("Jan Łęcki"), QStringLiteral("Anna Maria Kos"), QStringLiteral("Ewa Nowak")};
    const QStringList births{QStringLiteral("Łódź"), QStringLiteral("Kraków"), QStringLiteral("Gdańsk")};
    // Some values differ from what splitting the full name would give, such as "Ewelina" and
    // "Kos-Nowak", so a file holding them proves that the typed text was used.
    const QList<QStringList> typedNames{{QStringLiteral("Jan"), QStringLiteral("Paweł"), QStringLiteral("Łęcki")},
                                        {QStringLiteral("Anna"), QStringLiteral("Maria"), QStringLiteral("Kos-Nowak")},
                                        {QStringLiteral("Ewelina"), QStringLiteral("Ewa"), QStringLiteral("Nowak")}};
    QList<Pupil> pupils(3);
    for (int i = 0; i < 3; ++i) {
        pupils[i].name = fullNames.at(i);
        pupils[i].nr = QString::number(i + 1);
    }
    QList<int> fields = allFields();
    fields.removeAll(14);
    fields << 71; // the template holds the birth place in the nominative
    TCrtvFORM* w = window(pupils, fields);
    // Birth places are looked up by the name the window shows in row i, not by i itself, so the
    // test does not depend on the order in which the window keeps the pupils.
    for (int i = 0; i < 3; ++i)
        w->SetFieldValue(i, 71, births.at(fullNames.indexOf(w->GetFieldValue(i, 10))));
    ASSERT_TRUE(w->FHasNominativePlace);

    // What happens inside the two dialogs is collected here and compared after the export has
    // returned.
    struct Walk {
        QStringList typedInto, back;
        QString focusAfterLast;
    } names, places;
    auto fill = [](QDialog& d, const char* table, const std::function<QStringList(QTableWidget*, int)>& valuesOf,
                   Walk& walk) {
        // QApplication reports a focus widget only for an active window, and every key press below
        // is sent to that widget, so the dialog has to be active first.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto* grid = d.findChild<QTableWidget*>(QLatin1String(table));
        ASSERT_TRUE(focusIn(grid)) << "the table has the focus when the dialog opens";
        walk.typedInto = typeRowsWithTab(grid, [&](int r) { return valuesOf(grid, r); });
        walk.focusAfterLast = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // Twice the number of cells leaves room for stray stops, which then show up in the
        // comparison instead of being cut off.
        walk.back = shiftTabBackOut(grid, 2 * int(walk.typedInto.size()));
        click(d, "OkBB");
    };
    handlers[QStringLiteral("WyodrebnianieFORM")] = [&](QDialog& d) {
        // The row is matched by its full name in column 0. An unknown name gives index -1, for
        // which value() returns an empty list: nothing is typed in that row and the list of cells
        // falls short.
        fill(d, "ListaSG", [&](QTableWidget* grid, int r) { return typedNames.value(fullNames.indexOf(grid->item(r, 0)->text())); },
             names);
    };
    handlers[QStringLiteral("MswnikiFORM")] = [&](QDialog& d) {
        fill(d, "NazwySG", [&](QTableWidget* grid, int r) { return QStringList{locativeOf.value(grid->item(r, 0)->text())}; },
             places);
    };
    // The result is asserted only after the messages and both walks were compared, so a failed
    // export still reports what went wrong in the dialogs.
    const bool exported = ExportSou(*w, target(), false);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Operacja eksportu zakończona.")});
    for (const Walk* walk : {&names, &places}) {
        EXPECT_EQ(walk->focusAfterLast, QStringLiteral("OkBB"));
        QStringList backwards = walk->typedInto;
        std::reverse(backwards.begin(), backwards.end());
        EXPECT_EQ(walk->back, backwards);
    }
    // Columns 1, 4 and 7 take the typed name parts; the columns between them are passed over. A
    // single Tab stop too many would shift all the cells after it.
    EXPECT_EQ(names.typedInto, (QStringList{"0,1", "0,4", "0,7", "1,1", "1,4", "1,7", "2,1", "2,4", "2,7"}));
    EXPECT_EQ(places.typedInto, (QStringList{"0,1", "1,1", "2,1"}));
    ASSERT_TRUE(exported);

    IXMLDANE dane = load(target());
    ASSERT_TRUE(dane);
    ASSERT_EQ(dane->Get_UCZEN()->Count(), 3);
    // Each pupil in the file is recognised by the birth place, which the test does not alter, and
    // then compared with the names typed for that same index.
    for (int k = 0; k < 3; ++k) {
        IXMLUCZEN u = dane->Get_UCZEN()->Items(k);
        const QString born = u->Get_msc_ur();
        SCOPED_TRACE(born.toStdString());
        ASSERT_TRUE(births.contains(born));
        EXPECT_EQ(u->Get_msc_ur_m(), locativeOf.value(born));
        EXPECT_EQ((QStringList{u->Get_imie(), u->Get_imie2(), u->Get_nazwisko()}), typedNames.value(births.indexOf(born)));
    }
    const PlaceNameLists& dictionary = AppState().places;
    for (const QString& place : births) {
        // The two lists of the dictionary run in parallel: the locative belonging to a nominative
        // stands at the same index, so finding one gives the other.
        const qsizetype at = dictionary.nominative.items.indexOf(place);
        ASSERT_GE(at, 0) << place.toStdString() << " joins the dictionary";
        EXPECT_EQ(dictionary.locative.items.value(at), locativeOf.value(place)) << place.toStdString();
    }
}
