#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {

constexpr qint64 kDiskBytes = 4 * 1024 * 1024;
constexpr qint64 kPage = 4096;

QString systemError(const char* step)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

// Only this thread moves to the new namespace; the test's file operations run on it.
bool privateMountNamespace(QString& why)
{
    static bool done = false;
    if (done)
        return true;
    if (::unshare(CLONE_NEWNS) != 0) {
        why = systemError("unshare(CLONE_NEWNS)");
        return false;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = systemError("mount --make-rprivate /");
        return false;
    }
    done = true;
    return true;
}

} // namespace

SmallDisk::SmallDisk()
{
    if (!base_.isValid())
        return;
    const QString folder = base_.filePath(QStringLiteral("dysk"));
    if (!QDir().mkpath(folder))
        return;
    const QByteArray options = QByteArray("size=") + QByteArray::number(kDiskBytes) + ",mode=0777";
    // CERTIVO_SMALL_DISK_NO_MOUNT=1 tries the fallback where mounting would work.
    if (qEnvironmentVariableIsSet("CERTIVO_SMALL_DISK_NO_MOUNT"))
        why_ = QStringLiteral("CERTIVO_SMALL_DISK_NO_MOUNT is set");
    else if (privateMountNamespace(why_)) {
        if (::mount("certivo-test", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData())
            == 0)
            mounted_ = true;
        else
            why_ = systemError("mount -t tmpfs");
    }
    if (!mounted_)
        std::cerr << "[ SmallDisk ] a small tmpfs could not be mounted (" << why_.toStdString()
                  << "); the shortage of room is made with RLIMIT_FSIZE instead\n";
    path_ = folder;
}

SmallDisk::~SmallDisk()
{
    if (mounted_)
        ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
}

QString SmallDisk::filePath(const QString& name) const
{
    return QDir(path_).filePath(name);
}

QString SmallDisk::fillerPath() const
{
    return filePath(QStringLiteral(".wypelniacz"));
}

std::unique_ptr<SmallDisk::Shortage> SmallDisk::leaveOnly(qint64 bytes)
{
    std::unique_ptr<Shortage> shortage(new Shortage(*this));
    if (mounted_) {
        const QByteArray filler = QFile::encodeName(fillerPath());
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return shortage;
        static const QByteArray chunk(64 * 1024, 'x');
        qint64 size = 0;
        for (;;) {
            const ssize_t n = ::write(fd, chunk.constData(), size_t(chunk.size()));
            if (n <= 0)
                break;
            size += n;
        }
        // Whole pages are given back: tmpfs hands out room a page at a time.
        const qint64 giveBack = (bytes + kPage - 1) / kPage * kPage;
        if (::ftruncate(fd, std::max<qint64>(0, size - size % kPage - giveBack)) != 0) {
            // The disk stays full; the tests that wanted room will say so.
        }
        ::close(fd);
        return shortage;
    }
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    shortage->oldSoftLimit_ = limit.rlim_cur;
    limit.rlim_cur = rlim_t(bytes);
    shortage->limited_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    return shortage;
}

bool SmallDisk::setReadOnly(bool readOnly)
{
    const QByteArray folder = QFile::encodeName(path_);
    if (mounted_) {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return ::mount(nullptr, folder.constData(), nullptr, flags, nullptr) == 0;
    }
    if (::chmod(folder.constData(), readOnly ? 0555 : 0777) != 0)
        return false;
    // Root writes into a folder without write permission all the same.
    return !readOnly || ::access(folder.constData(), W_OK) != 0;
}

SmallDisk::Shortage::~Shortage()
{
    if (limited_) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(oldSoftLimit_);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (disk_.mounted_)
        QFile::remove(disk_.fillerPath());
}

} // namespace testing_support
