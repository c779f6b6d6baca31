#pragma once
// The shared word lists: the fixed lists of the program and the word-list files (one
// entry a line, code page 1250, CR LF), read whole and written whole.
#include <QString>
#include <QStringList>

struct FolderSet;

// "stycznia" .. "grudnia": entry 0 is January.
const QStringList& MonthNamesGenitive();
// An empty entry, then the 16 voivodeships "dolnośląskie" .. "zachodniopomorskie".
const QStringList& Voivodeships();
// "pierwszej" .. "ósmej": entry 0 is class 1.
const QStringList& OrdinalsGenitive();

// File names of the word lists.
namespace wordlist_files {
inline const QString ShortWords = QStringLiteral("Slowa.txt");                // UserDataFolder
inline const QString PlacesNominative = QStringLiteral("Mianowniki.txt");     // UserDataFolder
inline const QString PlacesLocative = QStringLiteral("Miejscowniki.txt");     // UserDataFolder
inline const QString DataSources = QStringLiteral("Zrodla_danych.txt");      // CommonDataFolder
inline const QString DataRecipients = QStringLiteral("Odbiorcy_danych.txt"); // CommonDataFolder
inline const QString Objections = QStringLiteral("Sprzeciwy.txt");           // CommonDataFolder
inline const QString UserNames = QStringLiteral("Uzytkownicy.txt");          // CommonDataFolder
} // namespace wordlist_files

// A list read from its file. writeBack is false when the file must be left as it is
// (it exists but could not be read, or its content did not fit): writing the list back
// would then destroy what the user keeps there.
struct WordList {
    QStringList items;
    bool writeBack = true;
};

// Reads a word-list file. A missing file gives an empty list; a file that exists but
// cannot be read gives an empty list that is not written back.
WordList LoadWordList(const QString& path);
// Writes the list whole through a temporary file that replaces the target. A list that
// must not be written back is skipped (true). False when the file cannot be written.
bool SaveWordList(const QString& path, const WordList& list);
bool SaveWordList(const QString& path, const QStringList& items);

// Slowa.txt from UserDataFolder, or from SamplesFolder when the user has no copy yet.
WordList LoadShortWords(const FolderSet& folders);

// The parallel place-name lists. When the two files hold different numbers of entries,
// the session starts with both lists empty and neither file is written back, so the
// user's dictionary stays as it is on disk.
struct PlaceNameLists {
    WordList nominative;
    WordList locative;
    // The files are there but were left aside (they differ in length or cannot be read):
    // the user is told once, since place pairs added in this session will not be kept.
    bool leftOnDisk = false;
};
PlaceNameLists LoadPlaceNames(const FolderSet& folders);

// The start-up warning about a place-name dictionary left on disk, naming its two files.
QString PlaceDictionaryLeftOnDiskText(const QString& userDataFolder);

// The recently used entries of the personal-data dialog.
struct PersonalDataLists {
    WordList dataSources;    // Zrodla_danych.txt
    WordList dataRecipients; // Odbiorcy_danych.txt
    WordList objections;     // Sprzeciwy.txt
};
PersonalDataLists LoadPersonalDataLists(const FolderSet& folders);

WordList LoadUserNames(const FolderSet& folders);
bool SaveUserNames(const FolderSet& folders, const QStringList& names);

// Exit: the short words, always into UserDataFolder (the first step of closing).
bool SaveShortWordsAtExit(const FolderSet& folders, const WordList& shortWords);
// Exit: the personal-data lists, then Miejscowniki.txt and Mianowniki.txt. Each file is
// written once; a failure does not stop the next file from being written. False when a
// list of the user's own folder could not be written (the shared lists are not counted:
// their folder may be one the user may only read).
bool SaveWordListsAtExit(const FolderSet& folders, const PersonalDataLists& personal,
                         const PlaceNameLists& places);

// The one warning at exit when the settings (with the recent files) or the user's own
// lists could not be written into userDataFolder; why is the reason, may be empty.
QString SettingsNotSavedText(const QString& userDataFolder, const QString& why);
