#include "core/WordLists.h"

#include "core/FolderSet.h"
#include "platform/codepage/Cp1250.h"
#include "platform/files/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QStringList& MonthNamesGenitive()
{
    static const QStringList list{
        QStringLiteral("stycznia"), QStringLiteral("lutego"), QStringLiteral("marca"),
        QStringLiteral("kwietnia"), QStringLiteral("maja"), QStringLiteral("czerwca"),
        QStringLiteral("lipca"), QStringLiteral("sierpnia"), QStringLiteral("września"),
        QStringLiteral("października"), QStringLiteral("listopada"), QStringLiteral("grudnia")};
    return list;
}

const QStringList& Voivodeships()
{
    static const QStringList list{
        QString(), QStringLiteral("dolnośląskie"), QStringLiteral("kujawsko-pomorskie"),
        QStringLiteral("lubelskie"), QStringLiteral("lubuskie"), QStringLiteral("łódzkie"),
        QStringLiteral("małopolskie"), QStringLiteral("mazowieckie"), QStringLiteral("opolskie"),
        QStringLiteral("podkarpackie"), QStringLiteral("podlaskie"), QStringLiteral("pomorskie"),
        QStringLiteral("śląskie"), QStringLiteral("świętokrzyskie"), QStringLiteral("warmińsko-mazurskie"),
        QStringLiteral("wielkopolskie"), QStringLiteral("zachodniopomorskie")};
    return list;
}

const QStringList& OrdinalsGenitive()
{
    static const QStringList list{
        QStringLiteral("pierwszej"), QStringLiteral("drugiej"), QStringLiteral("trzeciej"),
        QStringLiteral("czwartej"), QStringLiteral("piątej"), QStringLiteral("szóstej"),
        QStringLiteral("siódmej"), QStringLiteral("ósmej")};
    return list;
}

WordList LoadWordList(const QString& path)
{
    WordList list;
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return list;
    if (!file.open(QIODevice::ReadOnly)) {
        list.writeBack = false;
        return list;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        list.writeBack = false;
        return list;
    }
    list.items = codepage::readCp1250Lines(bytes);
    return list;
}

bool SaveWordList(const QString& path, const QStringList& items)
{
    if (path.isEmpty())
        return false;
    return files::writeWhole(path, codepage::writeCp1250Lines(items));
}

bool SaveWordList(const QString& path, const WordList& list)
{
    return list.writeBack ? SaveWordList(path, list.items) : true;
}

WordList LoadShortWords(const FolderSet& folders)
{
    const QString own = folders.UserDataFolder + wordlist_files::ShortWords;
    if (!folders.UserDataFolder.isEmpty() && QFileInfo::exists(own))
        return LoadWordList(own);
    WordList list;
    if (!folders.SamplesFolder.isEmpty())
        list.items = LoadWordList(folders.SamplesFolder + wordlist_files::ShortWords).items;
    return list; // always written to the user's own copy
}

PlaceNameLists LoadPlaceNames(const FolderSet& folders)
{
    PlaceNameLists places;
    if (folders.UserDataFolder.isEmpty()) {
        places.nominative.writeBack = places.locative.writeBack = false;
        return places;
    }
    places.nominative = LoadWordList(folders.UserDataFolder + wordlist_files::PlacesNominative);
    places.locative = LoadWordList(folders.UserDataFolder + wordlist_files::PlacesLocative);
    const bool unreadable = !places.nominative.writeBack || !places.locative.writeBack;
    if (unreadable || places.nominative.items.size() != places.locative.items.size()) {
        places.nominative = WordList{{}, false};
        places.locative = WordList{{}, false};
        places.leftOnDisk = true;
    }
    return places;
}

QString PlaceDictionaryLeftOnDiskText(const QString& userDataFolder)
{
    return QStringLiteral("Słownik miejscowości nie został wczytany: pliki \"%1\" i \"%2\" w folderze\n%3\n"
                          "nie odpowiadają sobie wiersz w wiersz (mają różną liczbę wierszy) lub nie dały się "
                          "odczytać.\nPliki pozostaną bez zmian, a miejscowości dopisane w tej sesji nie zostaną "
                          "w nich zapisane.")
        .arg(wordlist_files::PlacesNominative, wordlist_files::PlacesLocative,
             QDir::toNativeSeparators(userDataFolder));
}

PersonalDataLists LoadPersonalDataLists(const FolderSet& folders)
{
    PersonalDataLists lists;
    if (folders.CommonDataFolder.isEmpty())
        return lists;
    lists.dataSources = LoadWordList(folders.CommonDataFolder + wordlist_files::DataSources);
    lists.dataRecipients = LoadWordList(folders.CommonDataFolder + wordlist_files::DataRecipients);
    lists.objections = LoadWordList(folders.CommonDataFolder + wordlist_files::Objections);
    return lists;
}

WordList LoadUserNames(const FolderSet& folders)
{
    if (folders.CommonDataFolder.isEmpty())
        return WordList{};
    return LoadWordList(folders.CommonDataFolder + wordlist_files::UserNames);
}

bool SaveUserNames(const FolderSet& folders, const QStringList& names)
{
    if (folders.CommonDataFolder.isEmpty())
        return false;
    return SaveWordList(folders.CommonDataFolder + wordlist_files::UserNames, names);
}

bool SaveShortWordsAtExit(const FolderSet& folders, const WordList& shortWords)
{
    if (folders.UserDataFolder.isEmpty())
        return false;
    return SaveWordList(folders.UserDataFolder + wordlist_files::ShortWords, shortWords);
}

bool SaveWordListsAtExit(const FolderSet& folders, const PersonalDataLists& personal,
                         const PlaceNameLists& places)
{
    const QString common = folders.CommonDataFolder;
    const QString user = folders.UserDataFolder;
    if (!common.isEmpty()) {
        SaveWordList(common + wordlist_files::DataSources, personal.dataSources);
        SaveWordList(common + wordlist_files::DataRecipients, personal.dataRecipients);
        SaveWordList(common + wordlist_files::Objections, personal.objections);
    }
    if (user.isEmpty())
        return true;
    const bool locative = SaveWordList(user + wordlist_files::PlacesLocative, places.locative);
    const bool nominative = SaveWordList(user + wordlist_files::PlacesNominative, places.nominative);
    return locative && nominative;
}

QString SettingsNotSavedText(const QString& userDataFolder, const QString& why)
{
    QString text = QStringLiteral("Nie można zapisać ustawień programu w folderze:\n%1\n")
                       .arg(QDir::toNativeSeparators(userDataFolder));
    if (!why.isEmpty())
        text += why + QLatin1Char('\n');
    return text + QStringLiteral("Zmienione ustawienia i lista ostatnio otwieranych plików nie zostaną zachowane.");
}
