#pragma once
// A folder on a file system that runs out of room, for tests of writes that fail part
// way through. As root the folder is a small tmpfs mounted in a mount namespace private
// to the calling thread (the host never sees it); where mounting is refused the same
// shortage is made with RLIMIT_FSIZE, which stops any file from growing past the room
// left. Either way the writes fail for real, in the kernel, not in a mock.
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

class SmallDisk {
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool valid() const { return !path_.isEmpty(); }
    QString path() const { return path_; }
    QString filePath(const QString& name) const;
    // True for the mounted file system, false for the file-size limit; why() says why
    // mounting was refused.
    bool mounted() const { return mounted_; }
    QString why() const { return why_; }

    // While it lives, only about `bytes` more can be written: on the tmpfs a filler file
    // takes the rest of the room (whole pages of it); under the limit no file may grow
    // past `bytes`. The filler is removed, or the limit lifted, when it ends.
    class Shortage {
    public:
        ~Shortage();
        Shortage(Shortage&&) = delete;

    private:
        friend class SmallDisk;
        explicit Shortage(SmallDisk& disk) : disk_(disk) {}
        SmallDisk& disk_;
        bool limited_ = false;
        unsigned long long oldSoftLimit_ = 0;
    };
    std::unique_ptr<Shortage> leaveOnly(qint64 bytes);

    // Makes the whole disk read-only (the mounted file system remounted so, which holds
    // for root too; else the folder's write permission taken away), or writable again.
    // False when that could not be done (root without the mount: the folder stays
    // writable to it).
    bool setReadOnly(bool readOnly);

private:
    QString fillerPath() const;
    QTemporaryDir base_;
    QString path_;
    bool mounted_ = false;
    QString why_;
};

} // namespace testing_support
