#pragma once
// The folders and scratch files of the certificate program. Every path ends with "/".
// The set is built once at start-up from the desktop's standard folders and reached
// through Folders(); tests build one on a fake root and install it with SetFolders().
#include "platform/folders/ShellFolders.h"

#include <QString>

// The program's own sub-folder of the application-data folders.
inline const QString kProgramDataSubPath = QStringLiteral("BRASKO/Świadectwa Zentira");

struct FolderSet {
    QString UserDataFolder;   // settings, short words, place names
    QString CommonDataFolder; // recently used entries, user names, samples
    // The administrator's settings for every user (Ustawienia.ini, section Odzyskiwanie):
    // only read, never created; it may be missing, and closed to the user's writing.
    QString AdminDataFolder;
    QString DocumentsFolder;  // certificate files
    QString TemplatesFolder;  // CommonDataFolder + "Szablony/" (not created)
    QString GalleryFolder;    // CommonDataFolder + "Galeria/" (not created)
    QString SamplesFolder;    // = CommonDataFolder: sample certificates, default short words
    QString MyPicturesFolder; // the user's pictures, no sub-folder
    QString TempFolder;       // private scratch folder, emptied and removed at exit
    QString TempFile;         // TempFolder + "$GM1wqcycm$.$yno$"
    QString PackTempFile;     // TempFolder + "$RJ4mptemp2$.$dat$"

    // The paths only; nothing is created. A folder the desktop cannot report stays
    // empty, and so do the folders derived from it (never a name relative to the
    // working folder).
    static FolderSet build(const folders::ShellFolders& shell);

    // Creates UserDataFolder, CommonDataFolder and DocumentsFolder (with their parents)
    // and the private TempFolder. False when TempFolder cannot be made private.
    bool create() const;

    // Creates TempFile empty, closes and deletes it: whether scratch files can be written.
    bool canWriteTempFile() const;

    // Copies every "*.crtv" of SamplesFolder into DocumentsFolder, never over a file of
    // the same name; failures are ignored.
    void copySampleDocuments() const;

    // Deletes every file (not folder) in TempFolder, each tried once, then removes the
    // folder when it is empty. Nothing is reported.
    void removeTempFolder() const;
};

// The folder set in use. Before SetFolders() it is empty.
const FolderSet& Folders();
void SetFolders(const FolderSet& folders);
