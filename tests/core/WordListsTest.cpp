#include "core/FolderSet.h"
#include "core/WordLists.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FakeShell : public folders::ShellFolders {
public:
    explicit FakeShell(const QString& root) : root_(root) {}
    QString userAppData() const override { return root_ + "/user"; }
    QString commonAppData() const override { return root_ + "/common"; }
    QString adminAppData() const override { return root_ + "/common"; }
    QString documents() const override { return root_ + "/docs"; }
    QString pictures() const override { return root_ + "/pics"; }
    QString privateTemp() const override { return root_ + "/run"; }

private:
    QString root_;
};

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct FakeFolders {
    QTemporaryDir root;
    FolderSet set = FolderSet::build(FakeShell(root.path()));
    FakeFolders() { set.create(); }
};

} // namespace

TEST(WordLists, PlaceListsOfDifferentLengthsAreLeftOnDisk)
{
    FakeFolders f;
    const QString nom = f.set.UserDataFolder + "Mianowniki.txt";
    const QString loc = f.set.UserDataFolder + "Miejscowniki.txt";
    ASSERT_TRUE(QFile::copy(TEST_FIXTURES "/fixtures/Mianowniki.txt", nom));   // 3 entries
    ASSERT_TRUE(QFile::copy(TEST_FIXTURES "/fixtures/Miejscowniki.txt", loc)); // 4 entries
    const QByteArray nomBefore = readBytes(nom), locBefore = readBytes(loc);

    PlaceNameLists places = LoadPlaceNames(f.set);
    EXPECT_TRUE(places.nominative.items.isEmpty());
    EXPECT_TRUE(places.locative.items.isEmpty());
    // The session adds a pair; the files still stay as they were.
    places.nominative.items << "Opole";
    places.locative.items << "Opolu";
    SaveWordListsAtExit(f.set, PersonalDataLists{}, places);
    EXPECT_EQ(readBytes(nom), nomBefore);
    EXPECT_EQ(readBytes(loc), locBefore);
}

TEST(WordLists, ParallelPlaceListsAreReadAndWrittenInCodePage1250)
{
    FakeFolders f;
    const QString nom = f.set.UserDataFolder + "Mianowniki.txt";
    const QString loc = f.set.UserDataFolder + "Miejscowniki.txt";
    ASSERT_TRUE(QFile::copy(TEST_FIXTURES "/fixtures/Mianowniki.txt", nom));
    ASSERT_TRUE(writeFile(loc, "Warszawie\r\n\xa3odzi\r\nKrakowie\r\n"));
    PlaceNameLists places = LoadPlaceNames(f.set);
    EXPECT_EQ(places.nominative.items, (QStringList{"Warszawa", QStringLiteral("Łódź"), QStringLiteral("Kraków")}));
    EXPECT_EQ(places.locative.items.at(1), QStringLiteral("Łodzi"));
    places.nominative.items << QStringLiteral("Gdańsk");
    places.locative.items << QStringLiteral("Gdańsku");
    SaveWordListsAtExit(f.set, PersonalDataLists{}, places);
    EXPECT_EQ(readBytes(nom), QByteArray("Warszawa\r\n\xa3\xf3" "d\x9f\r\nKrak\xf3w\r\nGda\xf1sk\r\n"));
    EXPECT_EQ(readBytes(loc), QByteArray("Warszawie\r\n\xa3odzi\r\nKrakowie\r\nGda\xf1sku\r\n"));
}

TEST(WordLists, ShortWordsComeFromTheSamplesUntilTheUserHasACopy)
{
    FakeFolders f;
    ASSERT_TRUE(writeFile(f.set.SamplesFolder + "Slowa.txt", "w\r\nz\r\n"));
    WordList words = LoadShortWords(f.set);
    EXPECT_EQ(words.items, (QStringList{"w", "z"}));
    words.items << QStringLiteral("ą");
    ASSERT_TRUE(SaveShortWordsAtExit(f.set, words));
    EXPECT_EQ(readBytes(f.set.UserDataFolder + "Slowa.txt"), QByteArray("w\r\nz\r\n\xb9\r\n"));
    EXPECT_EQ(readBytes(f.set.SamplesFolder + "Slowa.txt"), QByteArray("w\r\nz\r\n"));
    EXPECT_EQ(LoadShortWords(f.set).items.size(), 3); // now the user's own copy
}

TEST(WordLists, AFailedFileDoesNotStopTheOthers)
{
    FakeFolders f;
    // Zrodla_danych.txt cannot be written: a folder stands in its place.
    ASSERT_TRUE(QDir().mkdir(f.set.CommonDataFolder + "Zrodla_danych.txt"));
    PersonalDataLists personal = LoadPersonalDataLists(f.set);
    EXPECT_FALSE(personal.dataSources.writeBack); // exists but unreadable: left alone
    EXPECT_TRUE(personal.dataRecipients.items.isEmpty()); // missing: empty
    personal.dataSources.items << "szkoła";
    personal.dataRecipients.items << "OKE";
    personal.objections.items << "brak";
    PlaceNameLists places;
    places.nominative.items << "Opole";
    places.locative.items << "Opolu";
    SaveWordListsAtExit(f.set, personal, places);
    EXPECT_EQ(readBytes(f.set.CommonDataFolder + "Odbiorcy_danych.txt"), "OKE\r\n");
    EXPECT_EQ(readBytes(f.set.CommonDataFolder + "Sprzeciwy.txt"), "brak\r\n");
    EXPECT_EQ(readBytes(f.set.UserDataFolder + "Mianowniki.txt"), "Opole\r\n");
    EXPECT_EQ(readBytes(f.set.UserDataFolder + "Miejscowniki.txt"), "Opolu\r\n");

    // A plain write failure is reported to the caller.
    EXPECT_FALSE(SaveWordList(f.set.CommonDataFolder + "Zrodla_danych.txt", QStringList{"x"}));
}

TEST(WordLists, UserNamesKeepEmptyEntriesAndTheirOrder)
{
    FakeFolders f;
    ASSERT_TRUE(writeFile(f.set.CommonDataFolder + "Uzytkownicy.txt", "Ewa Nowak\r\n\r\nJan Kowalski"));
    const WordList names = LoadUserNames(f.set);
    EXPECT_EQ(names.items, (QStringList{"Ewa Nowak", "", "Jan Kowalski"}));
    ASSERT_TRUE(SaveUserNames(f.set, QStringList{QStringLiteral("Żaneta Łęcka")}));
    EXPECT_EQ(readBytes(f.set.CommonDataFolder + "Uzytkownicy.txt"), "\xaf" "aneta \xa3\xea" "cka\r\n");
}
