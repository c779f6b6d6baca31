#include "platform/files/FileStamp.h"
#include "platform/files/WholeFile.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// While not empty: writes into this folder store only half of what they are given and
// still report every byte as taken, as a file system that acknowledges what it does not
// keep would.
QByteArray shortChangedFolder;

} // namespace

// Defined in the test program, this write() takes the C library's place for Qt's file
// engine (as a preloaded library's would): the fault is injected below Qt, where a real
// file system's would be.
extern "C" ssize_t write(int fd, const void* data, size_t count)
{
    if (!shortChangedFolder.isEmpty() && count > 1) {
        char link[64];
        char target[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        if (n > 0 && QByteArrayView(target, n).startsWith(shortChangedFolder + '/')) {
            const long kept = ::syscall(SYS_write, fd, data, count / 2);
            return kept < 0 ? kept : ssize_t(count);
        }
    }
    return ::syscall(SYS_write, fd, data, count);
}

TEST(WholeFile, NewContentReplacesTheOldWholeAndLeavesNoScratchFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lista.txt"));
    ASSERT_TRUE(files::writeWhole(path, QByteArrayView("a longer first content")));
    ASSERT_TRUE(files::writeWhole(path, {QByteArrayView("two "), QByteArrayView("parts")}));
    EXPECT_EQ(readAll(path), QByteArray("two parts"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lista.txt")});
}

TEST(WholeFile, TargetsThatCannotBeWrittenFailAndChangeNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(files::writeWhole(dir.filePath(QStringLiteral("brak/plik.txt")), QByteArrayView("x")));
    EXPECT_FALSE(files::writeWhole(dir.path(), QByteArrayView("x"))); // a folder
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(WholeFile, BytesAcknowledgedButNotKeptAreCaughtByTheSize)
{
    // Qt reports every write that comes up short, so only the size of the new file shows
    // bytes a file system took without keeping them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("klasa.crtv"));
    ASSERT_TRUE(files::writeWhole(path, QByteArrayView("old content")));
    // Small enough for Qt's buffer, and larger than it (written past the buffer).
    for (const qsizetype size : {qsizetype(300), qsizetype(100000)}) {
        SCOPED_TRACE(size);
        shortChangedFolder = QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath());
        const bool written = files::writeWhole(path, QByteArray(size, 'x'));
        shortChangedFolder.clear();
        EXPECT_FALSE(written);
        EXPECT_EQ(readAll(path).left(40), QByteArray("old content"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("klasa.crtv")});
    }
}

TEST(WholeFile, DeviceIsWrittenInPlaceAndStaysADevice)
{
    // Replacing a device node by a file would break the system for every program.
    ASSERT_TRUE(files::writeWhole(QStringLiteral("/dev/null"), QByteArrayView("x")));
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/null")).isFile());
    EXPECT_FALSE(files::writeWhole(QStringLiteral("/dev/full"), QByteArrayView("x")));
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
}

namespace {

struct ShortageCase {
    const char* name;
    qint64 oldBytes;  // the file being replaced
    qint64 room;      // what the disk has left when the save starts
    qint64 newBytes;  // the new content
};

// Each content is larger than the room left. The first two are what a whole-file writer
// that trusted Qt's buffer lost; the last two are larger than the room and the old file's
// pages together, so a writer that cut the old file and wrote in its place would run out
// of room as well and lose the old bytes.
const ShortageCase kShortages[] = {
    {"small_content_onto_a_full_disk", 3000, 0, 300},
    {"small_content_past_the_last_page", 3000, 4096, 4405},
    {"content_twice_the_room_and_the_old_file", 3000, 4096, 20000},
    {"large_content_onto_a_full_disk", 3000, 0, 200000},
};

class WholeFileShortOfRoom : public ::testing::TestWithParam<ShortageCase> {};

void PrintTo(const ShortageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Compared by size and first difference: the contents are kilobytes long.
::testing::AssertionResult sameBytes(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    return ::testing::AssertionFailure() << "the file holds " << actual.size() << " bytes instead of the old "
                                         << expected.size() << ", differing from byte " << i;
}

QByteArray pattern(qint64 size, char first)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(first + i % 23);
    return bytes;
}

} // namespace

TEST_P(WholeFileShortOfRoom, FailsAndTheOldFileKeepsEveryByte)
{
    const ShortageCase& c = GetParam();
    testing_support::SmallDisk disk;
    ASSERT_TRUE(disk.valid());
    const QString path = disk.filePath(QStringLiteral("Ustawienia.ini"));
    const QByteArray old = pattern(c.oldBytes, 'a');
    ASSERT_TRUE(files::writeWhole(path, old));
    {
        auto shortage = disk.leaveOnly(c.room);
        EXPECT_FALSE(files::writeWhole(path, pattern(c.newBytes, 'A')));
        EXPECT_FALSE(files::writeWhole(path, {QByteArrayView("two "), pattern(c.newBytes, 'A')}));
    }
    EXPECT_TRUE(sameBytes(readAll(path), old));
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Ustawienia.ini")});
}

INSTANTIATE_TEST_SUITE_P(Rows, WholeFileShortOfRoom, ::testing::ValuesIn(kShortages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WholeFile, WithRoomEnoughTheSameDiskTakesTheNewContent)
{
    // The counterpart of the shortage rows: the failures there come from the room alone.
    testing_support::SmallDisk disk;
    ASSERT_TRUE(disk.valid());
    const QString path = disk.filePath(QStringLiteral("Ustawienia.ini"));
    ASSERT_TRUE(files::writeWhole(path, pattern(3000, 'a')));
    auto shortage = disk.leaveOnly(64 * 1024);
    const QByteArray content = pattern(20000, 'A');
    EXPECT_TRUE(files::writeWhole(path, content));
    EXPECT_EQ(readAll(path), content);
}

TEST(WholeFile, ReplacementKeepsTheOwnerGroupAndMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("klasa.crtv"));
    ASSERT_TRUE(files::writeWhole(path, QByteArrayView("old")));
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    // As root the file is handed to another user first, as a teacher's file would be.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(native.constData(), 1234, 5678), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(native.constData(), &before), 0);

    ASSERT_TRUE(files::writeWhole(path, QByteArrayView("new content")));
    struct stat after {};
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "the file is expected to be replaced, not rewritten";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(readAll(path), QByteArray("new content"));
}

// What a save over a file compares: the content, not the file's time.
TEST(FileStamp, TellsAChangedContentAndOnlyThat)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("klasa.crtv"));
    const QByteArray content(200000, 'x'); // more than one read of the file
    ASSERT_TRUE(files::writeWhole(path, QByteArrayView(content)));
    const FileStamp read = StampOfFile(path);
    EXPECT_TRUE(read.known);
    EXPECT_EQ(read, StampOfBytes(content));
    EXPECT_EQ(read.size, content.size());

    ASSERT_TRUE(files::writeWhole(path, QByteArrayView(content))); // written again, same bytes
    EXPECT_EQ(StampOfFile(path), read);
    QByteArray other = content;
    other[123456] = 'y'; // same size, another content
    ASSERT_TRUE(files::writeWhole(path, QByteArrayView(other)));
    EXPECT_NE(StampOfFile(path), read);
    EXPECT_FALSE(StampOfFile(dir.filePath(QStringLiteral("brak.crtv"))).known);
}

TEST(FileStamp, SamePathFollowsLinksAndDots)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("klasa.crtv"));
    ASSERT_TRUE(files::writeWhole(path, QByteArrayView("x")));
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral("sub/skrot.crtv"))));
    EXPECT_TRUE(SamePath(path, dir.filePath(QStringLiteral("sub/../klasa.crtv"))));
    EXPECT_TRUE(SamePath(path, dir.filePath(QStringLiteral("sub/skrot.crtv"))));
    EXPECT_FALSE(SamePath(path, dir.filePath(QStringLiteral("inna.crtv"))));
    EXPECT_FALSE(SamePath(path, QString()));
    // Files that do not exist (yet) by their absolute paths.
    EXPECT_TRUE(SamePath(dir.filePath(QStringLiteral("nowy.crtv")), dir.filePath(QStringLiteral("sub/../nowy.crtv"))));
}
