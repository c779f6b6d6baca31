#include "platform/sysinfo/ShellFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <dlfcn.h>
#include <cstdio>

namespace sysapi {
namespace {

// The user's folders are the freedesktop folders Qt knows. The folders shared by all
// users have one counterpart here, the system data folder; a shared documents folder
// and a shared program-components folder do not exist on this system.
class XdgShellFolders final : public ShellFolders {
public:
    QString systemDirectory() override
    {
        // The folder the C library was loaded from is the system's library folder.
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&std::fopen), &info) != 0 && info.dli_fname) {
            const QString dir = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
            if (!dir.isEmpty())
                return dir;
        }
        return QStringLiteral("/usr/lib");
    }

    SpecialFolderAnswer specialFolder(int folderId) override
    {
        QString path;
        switch (folderId) {
        case folder_id::Desktop:
            path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
            break;
        case folder_id::Personal:
            path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            break;
        case folder_id::AppData:
            // Where programs keep the user's own data.
            path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            break;
        case folder_id::LocalAppData:
            // No data follows the user from computer to computer here: the user's data
            // folder is also the local one (the cache is no place for data).
            path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            break;
        case folder_id::CommonAppData: {
            const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
            const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            for (const QString& p : all) {
                if (p != own) {
                    path = p;
                    break;
                }
            }
            break;
        }
        case folder_id::System:
            path = systemDirectory();
            break;
        default:
            // Every other folder, the shared documents and program components among
            // them, has no counterpart here.
            return {SpecialFolderAnswer::Status::DoesNotExist, QString()};
        }
        if (path.isEmpty() || !QFileInfo(path).isDir())
            return {SpecialFolderAnswer::Status::DoesNotExist, QString()};
        return {SpecialFolderAnswer::Status::Found, QDir::cleanPath(path)};
    }
};

} // namespace

template <>
ShellFolders& realService<ShellFolders>()
{
    static XdgShellFolders folders;
    return folders;
}

} // namespace sysapi
