#pragma once
// The user's and the machine's standard folders, as the desktop reports them. The folder
// set of the certificate program is built from these; tests give a fake root instead.
#include <QString>
#include <QStringList>

namespace folders {

class ShellFolders {
public:
    virtual ~ShellFolders() = default;
    // Each is an absolute path without a trailing "/", or empty when it cannot be told.
    virtual QString userAppData() const = 0;    // the user's application data
    virtual QString commonAppData() const = 0;  // data shared by the users of the machine
    // Where the administrator keeps the settings that hold for every user of the machine.
    // The program only reads there; the folder may be missing or closed to writing.
    virtual QString adminAppData() const = 0;
    virtual QString documents() const = 0;      // the user's documents
    virtual QString pictures() const = 0;       // the user's pictures
    // A folder that only this user can enter, for scratch files.
    virtual QString privateTemp() const = 0;
};

// The real folders, through QStandardPaths (XDG on Linux):
// - userAppData: the user's data folder (~/.local/share);
// - commonAppData: the first of the system data folders (/usr/local/share, /usr/share)
//   that already holds subPath and that this user may write to, so that an administrator
//   can give all users of a machine one shared folder; otherwise the user's data folder,
//   which makes the shared data the user's own;
// - adminAppData: the first of those system data folders that holds subPath and that
//   this user may read, writable or not (an administrator's folder is root's, mode 755);
//   when none does, the first system data folder, where an administrator would make it;
// - documents, pictures: the user's XDG documents and pictures folders;
// - privateTemp: the user's runtime folder ($XDG_RUNTIME_DIR, mode 0700, or Qt's private
//   fallback of the same mode), never a name in the shared /tmp.
class SystemShellFolders final : public ShellFolders {
public:
    explicit SystemShellFolders(QString subPath) : subPath_(std::move(subPath)) {}
    QString userAppData() const override;
    QString commonAppData() const override;
    QString adminAppData() const override;
    QString documents() const override;
    QString pictures() const override;
    QString privateTemp() const override;

private:
    // The system data folders, the user's own left out.
    QStringList systemDataFolders() const;
    QString subPath_; // relative, such as "BRASKO/Świadectwa Zentira"
};

// Creates path with its missing parents and makes it reachable by its owner only
// (mode 0700). False when it cannot be made, or is not a folder this user owns.
bool makePrivateFolder(const QString& path);

} // namespace folders
