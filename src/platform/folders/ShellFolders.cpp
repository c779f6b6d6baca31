#include "platform/folders/ShellFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace folders {
namespace {

QString clean(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QString p = QDir::cleanPath(path);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

} // namespace

QString SystemShellFolders::userAppData() const
{
    return clean(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QStringList SystemShellFolders::systemDataFolders() const
{
    const QString user = userAppData();
    QStringList folders;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString candidate = clean(dir);
        if (!candidate.isEmpty() && candidate != user)
            folders << candidate;
    }
    return folders;
}

QString SystemShellFolders::commonAppData() const
{
    for (const QString& candidate : systemDataFolders()) {
        const QFileInfo shared(candidate + QLatin1Char('/') + subPath_);
        if (shared.isDir() && shared.isWritable())
            return candidate;
    }
    return userAppData();
}

QString SystemShellFolders::adminAppData() const
{
    const QStringList folders = systemDataFolders();
    for (const QString& candidate : folders) {
        const QFileInfo shared(candidate + QLatin1Char('/') + subPath_);
        if (shared.isDir() && shared.isReadable() && shared.isExecutable())
            return candidate;
    }
    return folders.isEmpty() ? QString() : folders.first();
}

QString SystemShellFolders::documents() const
{
    return clean(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString SystemShellFolders::pictures() const
{
    return clean(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

QString SystemShellFolders::privateTemp() const
{
    // Qt checks the runtime folder's owner and mode, and makes a private one when the
    // session has none.
    return clean(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
}

bool makePrivateFolder(const QString& path)
{
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::geteuid())
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace folders
