#include "platform/files/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

thread_local WriteFailure lastFailure = WriteFailure::None;

// What the system's error number says of a write into path. A folder that is gone
// says so itself, whatever the call that noticed it reported (a missing file is no
// reason of its own: the folder is asked instead).
WriteFailure classify(int error, const QFileDevice::FileError qtError, const QString& path)
{
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return WriteFailure::FolderGone;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // the file may not grow any further: no room for it either
        return WriteFailure::NoSpace;
    case EROFS:
    case EACCES:
    case EPERM:
        return WriteFailure::ReadOnly;
    default:
        break;
    }
    // Qt refuses an existing file it may not write before the system is asked.
    const QFileInfo target(path);
    if (target.exists() && !target.isWritable())
        return WriteFailure::ReadOnly;
    if (qtError == QFileDevice::ResourceError)
        return WriteFailure::NoSpace;
    if (qtError == QFileDevice::PermissionsError)
        return WriteFailure::ReadOnly;
    return WriteFailure::Other;
}

// Records why the write failed; false, for the caller to return.
bool failed(int error, const QFileDevice& file, const QString& path)
{
    lastFailure = classify(error, file.error(), path);
    return false;
}

qint64 totalSize(std::initializer_list<QByteArrayView> parts)
{
    qint64 total = 0;
    for (QByteArrayView part : parts)
        total += part.size();
    return total;
}

// The replacement is a new file: without this it would belong to whoever saved it (root
// saving over a teacher's file) and carry the process's default mode. The mode is always
// kept; the owner and group where the process is allowed to set them.
void takeOverOwnerAndMode(int fd, const struct stat& old)
{
    if (fd < 0)
        return;
    struct stat now {};
    if (fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        if (fchown(fd, old.st_uid, -1) != 0) {
            // Not ours to give away: the file stays the saver's.
        }
        if (fchown(fd, -1, old.st_gid) != 0) {
            // A group the saver is not in: the saver's group stays.
        }
    }
    // After the owner, since changing it clears the set-id bits.
    if (fchmod(fd, old.st_mode & 07777) != 0) {
        // The mode Qt gave the file from the old one's permissions stays.
    }
}

// The rename is only lasting once the folder's entry is on the disk too.
bool syncFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true; // a folder we may enter but not read; the file itself is synced
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}

bool writeInPlace(const QString& path, std::initializer_list<QByteArrayView> parts)
{
    QFile device(path);
    errno = 0;
    if (!device.open(QIODevice::WriteOnly))
        return failed(errno, device, path);
    errno = 0;
    bool ok = true;
    for (QByteArrayView part : parts)
        ok = ok && device.write(part.data(), part.size()) == part.size();
    ok = device.flush() && ok;
    const int error = errno;
    device.close();
    if (!ok || device.error() != QFileDevice::NoError)
        return failed(error, device, path);
    return true;
}

} // namespace

bool writeWhole(const QString& path, std::initializer_list<QByteArrayView> parts)
{
    lastFailure = WriteFailure::None;
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return writeInPlace(path, parts);

    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(path).constData(), &old) == 0;

    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed(errno, file, path);
    errno = 0; // what a failed write or flush below leaves is theirs, not an earlier call's
    for (QByteArrayView part : parts) {
        if (file.write(part.data(), part.size()) != part.size()) {
            const int error = errno;
            file.cancelWriting();
            return failed(error, file, path);
        }
    }
    // A small content only fills Qt's buffer, and commit() does not report a failed
    // flush of it (a full disk would leave an empty file in the target's place). So the
    // buffer is flushed here and the file's size compared with what was given before
    // the new file may take the target's place. A full disk or a file-size limit makes
    // Qt's writes come up short, which the flush reports; the size is what shows a file
    // system that acknowledged bytes it did not keep (a network or user-space one).
    if (!file.flush() || file.size() != totalSize(parts)) {
        const int error = errno;
        file.cancelWriting();
        return failed(error, file, path);
    }
    if (replacing)
        takeOverOwnerAndMode(file.handle(), old);
    errno = 0;
    if (!file.commit())
        return failed(errno, file, path);
    if (!syncFolderOf(path))
        return failed(errno, file, path);
    return true;
}

WriteFailure lastWriteFailure() { return lastFailure; }

void setLastWriteFailure(WriteFailure why) { lastFailure = why; }

QString writeFailureText(WriteFailure why)
{
    switch (why) {
    case WriteFailure::NoSpace: return QStringLiteral("Na dysku zabrakło miejsca.");
    case WriteFailure::ReadOnly: return QStringLiteral("Plik lub folder jest tylko do odczytu.");
    case WriteFailure::FolderGone: return QStringLiteral("Folder pliku już nie istnieje.");
    case WriteFailure::None:
    case WriteFailure::Other: break;
    }
    return QString();
}

} // namespace files
