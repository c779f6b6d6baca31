/*
 * Checks the bytes SaveSouFile leaves on disk and the cases in which it must leave the old file
 * alone. Documents come either from newFile, which builds one pupil through the binding, or from
 * ValidateAndLoadDANE on a copied fixture. Each is changed, in some tests passed through
 * ReorderSouElements, and saved; the result is then judged on the raw bytes read back with QFile,
 * and in places by loading it again. The failure tests hold the earlier bytes in a variable, make
 * the save fail, and compare the whole file with them, so that even a partial write would show.
 */
#include "SouFixtures.h"
#include "exchange/QN_Walidacja.h"
#include "platform/codepage/Cp1250.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace sou_test;

namespace {

// One valid pupil built through the binding, its names carrying the given text.
IXMLDANE newFile(const QString& surname)
{
    IXMLDANE dane = newSouDocument();
    IXMLUCZEN u = dane->Get_UCZEN()->Add();
    // These texts are given as empty strings, not left out. A pupil with nothing but imie set is
    // refused by the save in a later test.
    for (const char* name : {"nazwisko_rodowe", "imie2", "msc_ur", "woj_ur", "kraj_ur", "pesel", "id_osw"})
        u->SetAttribute(name, QString());
    u->Set_nazwisko(surname);
    u->Set_imie(QStringLiteral("Łucja"));
    // The ampersand and angle brackets cannot stand as they are in an XML attribute, so this value
    // comes back equal only if the writer escapes them.
    u->Set_msc_ur_m(QStringLiteral("w Łodzi & <okolicach>"));
    u->Set_plec(QStringLiteral("żeńska"));
    u->Set_data_ur(QStringLiteral("2010-02-28"));
    u->Set_ob_polskie(QStringLiteral("tak"));
    u->Set_ob_ue(QStringLiteral("tak"));
    IXMLOSIAGNIECIE a = u->Get_OSIAGNIECIE()->Add();
    a->Set_data(QStringLiteral("2024-05-01"));
    a->Set_rodzaj(QStringLiteral("konkurs"));
    // An XML parser turns a literal line break inside an attribute into a blank. The CR LF
    // survives the reading back only if it is written as character references.
    a->Set_opis(QStringLiteral("I miejsce\r\nw województwie"));
    return dane;
}

TEST(SouWrite, NewFileBytesAreCodePage1250WithTheDeclarationAndNoWhiteSpace)
{
    // The surname mixes letters that code page 1250 has (Żółć), Cyrillic it lacks, a character
    // beyond 16 bits, and the euro sign as its last character, so one value goes through each
    // encoding case.
    const QString surname = QStringLiteral("Żółć-Жуков 😀 €");
    IXMLDANE dane = newFile(surname);
    ReorderSouElements(dane);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nowy.sou"));
    QString reason;
    ASSERT_TRUE(SaveSouFile(dane, path, &reason)) << reason.toStdString();

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>";
    ASSERT_TRUE(bytes.startsWith(declaration + "\n<DANE>")) << bytes.left(80).constData();
    // Skips the declaration and the newline after it. The checks below need that: the declaration
    // holds two question marks, which would spoil the search for replaced characters.
    const QByteArray body = bytes.mid(declaration.size() + 1);
    EXPECT_FALSE(body.trimmed().contains('\n')) << "no white space between elements";
    EXPECT_FALSE(body.contains("> <"));
    // Polish letters and the euro sign are code page 1250 bytes; what the code page lacks
    // is a character reference.
    EXPECT_TRUE(body.contains(codepage::toCp1250(QStringLiteral("nazwisko=\"Żółć-"))));
    // 1046 and 0x416 are the same number, so a decimal or a hexadecimal reference will do.
    EXPECT_TRUE(body.contains("&#1046;") || body.contains("&#x416;")) << "Ж as a reference";
    // The emoji is two UTF-16 units in a QString. They must be joined into the one code point
    // 128512 (0x1F600), not written as two references for the halves.
    EXPECT_TRUE(body.contains("&#128512;") || body.contains("&#x1F600;")) << "the emoji as a reference";
    EXPECT_TRUE(body.contains(" \x80\"")) << "€ is byte 0x80 in code page 1250";
    // Ł, for example, is C5 81 in UTF-8 but the single byte A3 in code page 1250.
    EXPECT_FALSE(body.contains("\xC5")) << "no UTF-8 lead bytes of Polish letters";
    EXPECT_FALSE(body.contains('?')) << "nothing replaced by a question mark";

    // Read back through the validating load: equal, line breaks in values included.
    IXMLDANE again = ValidateAndLoadDANE(path);
    ASSERT_TRUE(again);
    IXMLUCZEN u = again->Get_UCZEN()->Items(0);
    EXPECT_EQ(u->Get_nazwisko(), surname);
    EXPECT_EQ(u->Get_msc_ur_m(), QStringLiteral("w Łodzi & <okolicach>"));
    EXPECT_EQ(u->Get_OSIAGNIECIE()->Items(0)->Get_opis(), QStringLiteral("I miejsce\r\nw województwie"));
    EXPECT_EQ(SouFileBytes(again), bytes) << "a re-read file writes the same bytes";
}

// A completed file keeps its own declaration and encoding, and loses its indentation.
TEST(SouWrite, CompletedFileKeepsItsDeclaration)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plik.sou"));
    ASSERT_TRUE(QFile::copy(fixturePath("valid-utf8.sou"), path));
    // QFile::copy takes the permissions over too, so the copy of a read-only fixture could not be
    // written without this.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    IXMLDANE dane = ValidateAndLoadDANE(path);
    ASSERT_TRUE(dane);
    dane->Get_UCZEN()->Items(1)->Get_OSIAGNIECIE()->Add()->Set_opis(QStringLiteral("dopisane"));
    // The text went to the element Add returned, while the date and kind go to the first of the
    // list. They are one element only when this pupil had no achievements on loading.
    IXMLOSIAGNIECIE a = dane->Get_UCZEN()->Items(1)->Get_OSIAGNIECIE()->Items(0);
    a->Set_data(QStringLiteral("2024-06-01"));
    // An empty kind still conforms, for the save below has to succeed.
    a->Set_rodzaj(QString());
    ReorderSouElements(dane);
    QString reason;
    ASSERT_TRUE(SaveSouFile(dane, path, &reason)) << reason.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DANE><ZRODLO_DANYCH "));
    EXPECT_TRUE(bytes.contains("Wiśniewska"));
    EXPECT_FALSE(bytes.contains(">\n  <"));
}

TEST(SouWrite, NothingIsReplacedWhenTheDocumentOrTheTargetFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stary.sou"));
    const QByteArray old = readFixture("valid.sou");
    ASSERT_TRUE(writeBytes(path, old));
    // Opens the path anew each time, since a save may put another file under the same name. A file
    // that cannot be opened counts as changed.
    auto unchanged = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.readAll() == old;
    };

    // A document that does not conform is not written.
    IXMLDANE incomplete = NewDANE();
    incomplete->Get_UCZEN()->Add()->Set_imie(QStringLiteral("Ola"));
    QString reason;
    EXPECT_FALSE(SaveSouFile(incomplete, path, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(unchanged());

    // A full disk: every byte must reach the device.
    IXMLDANE dane = newFile(QStringLiteral("Nowak"));
    ReorderSouElements(dane);
    // Emptied so that the text checked next can only come from the next call.
    reason.clear();
    // On Linux /dev/full opens like any file and fails each write with "no space left", so the
    // error appears only once data is really sent to the device.
    EXPECT_FALSE(SaveSouFile(dane, QStringLiteral("/dev/full"), &reason));
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Nie można zapisać pliku")));

    // A read-only folder (root writes anywhere, so only checked for others).
    if (geteuid() != 0) {
        // Without the write bit no file can be created or renamed in the folder, while the execute
        // bit still lets unchanged() open the old one.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(SaveSouFile(dane, path, &reason));
        EXPECT_TRUE(unchanged());
        // Given back for the saves below, and so that QTemporaryDir can delete the folder's
        // contents.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    EXPECT_TRUE(unchanged());
    // The document was not read from this path, and overwriting is still allowed: the comparison
    // with what was read concerns loaded documents.
    EXPECT_TRUE(SaveSouFile(dane, path, &reason)) << reason.toStdString();
    EXPECT_FALSE(unchanged());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"stary.sou"})) << "no scratch file left";
}

// A disk that fills up part way through a completed file: the file read stays as it was.
TEST(SouWrite, FullDiskLeavesTheFileAsItWas)
{
    testing_support::SmallDisk disk;
    ASSERT_TRUE(disk.valid()) << disk.why().toStdString();
    const QString path = disk.filePath(QStringLiteral("klasa.sou"));
    const QByteArray old = readFixture("valid.sou");
    ASSERT_TRUE(writeBytes(path, old));
    IXMLDANE dane = ValidateAndLoadDANE(path);
    ASSERT_TRUE(dane);
    IXMLOSIAGNIECIELista list = dane->Get_UCZEN()->Items(1)->Get_OSIAGNIECIE();
    // Two hundred entries bring the document above 16 KiB, checked below, at least twice the 8 KiB
    // left free. The disk therefore runs out part way through the writing.
    for (int i = 0; i < 200; ++i) {
        IXMLOSIAGNIECIE a = list->Add();
        a->Set_data(QStringLiteral("2024-06-01"));
        a->Set_rodzaj(QStringLiteral("konkurs"));
        a->Set_opis(QStringLiteral("Wyróżnienie w konkursie numer %1").arg(i));
    }
    ASSERT_GT(SouFileBytes(dane).size(), 16 * 1024);
    QString reason;
    {
        // The returned object is held only for this block. Once it is gone the last save of the
        // test finds room again.
        auto shortage = disk.leaveOnly(8 * 1024);
        EXPECT_FALSE(SaveSouFile(dane, path, &reason));
    }
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Nie można zapisać pliku"))) << reason.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    f.close();
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList({"klasa.sou"})) << "no scratch file left";
    // The same document is saved after its failed attempt: the failure must not spoil it, and the
    // file still holds what was read.
    EXPECT_TRUE(SaveSouFile(dane, path, &reason)) << "with room again: " << reason.toStdString();
}

// Completing writes over the file that was read, and only while it still holds what was read.
TEST(SouWrite, FileChangedSinceItWasReadIsNotOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plik.sou"));
    ASSERT_TRUE(writeBytes(path, readFixture("valid.sou")));
    IXMLDANE dane = ValidateAndLoadDANE(path);
    ASSERT_TRUE(dane);
    dane->Get_UCZEN()->Items(0)->Set_imie(QStringLiteral("Zosia"));

    const QByteArray theirs = readFixture("valid-utf8.sou");
    ASSERT_TRUE(writeBytes(path, theirs)); // another program saves the file meanwhile
    QString reason;
    // The document itself is valid; what stops the save is that the file no longer holds the bytes
    // it was loaded from.
    EXPECT_FALSE(SaveSouFile(dane, path, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("zmieniony"))) << reason.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), theirs);
    f.close();

    // Saved under another name it is written; the document read anew saves twice over itself.
    EXPECT_TRUE(SaveSouFile(dane, dir.filePath(QStringLiteral("kopia.sou")), &reason)) << reason.toStdString();
    IXMLDANE fresh = ValidateAndLoadDANE(path);
    ASSERT_TRUE(fresh);
    fresh->Get_UCZEN()->Items(0)->Set_imie(QStringLiteral("Zosia"));
    EXPECT_TRUE(SaveSouFile(fresh, path, &reason)) << reason.toStdString();
    // The second save meets the bytes written by the first, not those loaded. It passes only if
    // what counts as read is brought up to date after a successful save.
    fresh->Get_UCZEN()->Items(0)->Set_imie(QStringLiteral("Zofia"));
    EXPECT_TRUE(SaveSouFile(fresh, path, &reason)) << reason.toStdString();
    EXPECT_EQ(ValidateAndLoadDANE(path)->Get_UCZEN()->Items(0)->Get_imie(), QStringLiteral("Zofia"));
}

} // namespace
