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
    if (!device.open(QIODevice::WriteOnly))
        return false;
    bool ok = true;
    for (QByteArrayView part : parts)
        ok = ok && device.write(part.data(), part.size()) == part.size();
    ok = device.flush() && ok;
    device.close();
    return ok && device.error() == QFileDevice::NoError;
}

} // namespace

bool writeWhole(const QString& path, std::initializer_list<QByteArrayView> parts)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return writeInPlace(path, parts);

    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(path).constData(), &old) == 0;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (QByteArrayView part : parts) {
        if (file.write(part.data(), part.size()) != part.size()) {
            file.cancelWriting();
            return false;
        }
    }
    // A small content only fills Qt's buffer, and commit() does not report a failed
    // flush of it (a full disk would leave an empty file in the target's place). So the
    // buffer is flushed here and the file's size compared with what was given before
    // the new file may take the target's place. A full disk or a file-size limit makes
    // Qt's writes come up short, which the flush reports; the size is what shows a file
    // system that acknowledged bytes it did not keep (a network or user-space one).
    if (!file.flush() || file.size() != totalSize(parts)) {
        file.cancelWriting();
        return false;
    }
    if (replacing)
        takeOverOwnerAndMode(file.handle(), old);
    return file.commit() && syncFolderOf(path);
}

} // namespace files
