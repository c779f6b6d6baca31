/*
 * Checks reading, rewriting and saving of settings files, mostly by loading a file, changing
 * values, saving and then comparing the raw bytes or loading the result into a second IniFile. A
 * rewrite must leave lines it was not asked to change as they were. A save that cannot be carried
 * out must report failure and leave what is on the disk untouched.
 */
#include "platform/ini/IniFile.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ini::IniFile;

namespace {

const QString kFixture = QStringLiteral(TEST_FIXTURES "/fixtures/Ustawienia.ini");

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A missing file counts as loaded, unlike one that exists but cannot be read: a program started
// for the first time simply gets its defaults. Reading a default does not create the key.
TEST(IniFile, MissingFileReadsAsEmptyAndGivesDefaults)
{
    QTemporaryDir dir;
    IniFile ini;
    EXPECT_TRUE(ini.load(dir.filePath("brak.ini")));
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_EQ(ini.readString("Ogolne", "SredniaMin", "4.75"), "4.75");
    EXPECT_FALSE(ini.hasKey("Ogolne", "SredniaMin"));
}

TEST(IniFile, ReadsValuesOfTheFixture)
{
    IniFile ini;
    ASSERT_TRUE(ini.load(kFixture));
    struct Case { const char* section; const char* key; QString expected; };
    // The value is split off at the first "=", so "wartość=z równością" keeps its own. The
    // template's path stands in quotes in the file and is returned without them.
    const Case cases[] = {
        // sections and keys are found whatever their letter case
        {"Ogolne", "ZachowanieMin", "5"},
        {"ogolne", "SREDNIAMIN", "4,75"},          // the comma does not split the value
        {"Ogolne", "PasekNarzedzi", "tak"},         // returned as written
        {"Ogolne", "DomyslnySzablon", QStringLiteral("/home/ewa/Szablony/świadectwo żółte.szablon")},
        {"Obca sekcja", "klucz", QStringLiteral("wartość=z równością")},
        {"Pliki", "Plik2", QStringLiteral("/home/ewa/Moje świadectwa/3a.crtv")},
    };
    // "?" is the default, so a key that was not found shows up as a wrong value.
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "?"), c.expected) << c.section << "/" << c.key;

    // An empty value is empty, not the default; a missing key gives the default.
    EXPECT_EQ(ini.readString("Ogolne", "KatalogOdczytywany", "domyślny"), QString(""));
    EXPECT_TRUE(ini.hasKey("Pliki", "Plik1"));
    EXPECT_EQ(ini.readString("Pliki", "Plik3", "domyślny"), QStringLiteral("domyślny"));
    EXPECT_EQ(ini.readString("Brak", "Plik1", "x"), "x");
    // Section names come back in the file's order and spelling, even though lookups ignore letter
    // case.
    EXPECT_EQ(ini.sections(), (QStringList{"OGOLNE", "Obca sekcja", "pliki"}));
    EXPECT_FALSE(ini.hasKey("Obca sekcja", "# komentarz"));
}

TEST(IniFile, RewriteKeepsUnknownLinesAndOrderAndWritesCodePage1250)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Ustawienia.ini");
    ASSERT_TRUE(QFile::copy(kFixture, path));
    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    ini.writeString("ogolne", "SredniaMin", "5,1");                 // existing key, changed in place
    ini.writeString("Ogolne", "PokazPESEL", "NIE");                  // new key at the end of its section
    ini.writeString("Pliki", "Plik1", QStringLiteral("/dom/ś.crtv")); // existing empty key
    ini.writeString("Nowa", "Klucz", QStringLiteral("żółw"));       // new section at the end
    ASSERT_TRUE(ini.save());

    // Polish letters are single bytes here: "żółw" is \xbf\xf3\xb3 and a plain w. The literal is
    // broken after \x9c before "ci" because a hex escape would otherwise take in the c as another
    // digit. The line "zachowaniemin = 5" keeps its blanks since it was not rewritten, and the new
    // key goes before the blank line that closes its section.
    const QByteArray expected =
        "; ustawienia programu\r\n[OGOLNE]\r\nzachowaniemin = 5\r\nSredniaMin=5,1\r\nPasekNarzedzi=tak\r\n"
        "DomyslnySzablon=\"/home/ewa/Szablony/\x9cwiadectwo \xbf\xf3\xb3te.szablon\"\r\n"
        "KatalogOdczytywany=\r\nNieznany=zostaje\r\nPokazPESEL=NIE\r\n\r\n"
        "[Obca sekcja]\r\nklucz=warto\x9c\xe6=z r\xf3wno\x9c" "ci\xb9\r\n# komentarz\r\n\r\n"
        "[pliki]\r\nPlik1=/dom/\x9c.crtv\r\nPlik2=/home/ewa/Moje \x9cwiadectwa/3a.crtv\r\n"
        "\r\n[Nowa]\r\nKlucz=\xbf\xf3\xb3w\r\n";
    EXPECT_EQ(readBytes(path), expected);

    IniFile again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(again.readString("NOWA", "klucz"), QStringLiteral("żółw"));
    EXPECT_EQ(again.keys("Ogolne").last(), "PokazPESEL");
}

TEST(IniFile, LineBreaksInAValueCannotAddKeysOrSections)
{
    QTemporaryDir dir;
    IniFile ini;
    // Written out as it stands, this value would become three lines, with a section header and a
    // key among them. Loading the saved file must find just the one section and key.
    ini.writeString("Ogolne", "DomyslnySzablon", "a\r\n[Pliki]\nPlik1=/etc/passwd");
    ASSERT_TRUE(ini.saveAs(dir.filePath("u.ini")));
    IniFile again;
    ASSERT_TRUE(again.load(dir.filePath("u.ini")));
    EXPECT_EQ(again.sections(), QStringList{"Ogolne"});
    EXPECT_EQ(again.keys("Ogolne"), QStringList{"DomyslnySzablon"});
}

TEST(IniFile, UnreadableFileIsNeverReplaced)
{
    QTemporaryDir dir;
    // A folder where the file should be: it exists but cannot be read as a file.
    const QString path = dir.filePath("Ustawienia.ini");
    ASSERT_TRUE(QDir().mkdir(path));
    IniFile ini;
    EXPECT_FALSE(ini.load(path));
    ini.writeString("Ogolne", "ZachowanieMin", "4");
    // The failed load is remembered: setting a value afterwards does not make the object ready to
    // save over a file whose contents it never saw.
    EXPECT_FALSE(ini.save());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(IniFile, SaveOntoAFullDiskIsRefusedAndKeepsTheOldSettings)
{
    testing_support::SmallDisk disk;
    ASSERT_TRUE(disk.valid());
    const QString path = disk.filePath(QStringLiteral("Ustawienia.ini"));
    ASSERT_TRUE(QFile::copy(kFixture, path));
    const QByteArray old = readBytes(path);

    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    // Differs from the fixture's 4,75, so a successful save must change the bytes.
    ini.writeString("Ogolne", "SredniaMin", "5,10");
    {
        // The disk stays full for as long as shortage lives, that is, to the end of this block.
        auto shortage = disk.leaveOnly(0);
        EXPECT_FALSE(ini.save());
    }
    EXPECT_EQ(readBytes(path), old);
    // The change outlives the failed save: the same object writes it now without being given the
    // value again.
    EXPECT_TRUE(ini.save()); // with the room back
    EXPECT_NE(readBytes(path), old);
}
