// A word list saved onto a disk without room: the call fails and the list on disk keeps
// every byte (the lists are written at exit, when nobody would notice a loss).
#include "core/WordLists.h"
#include "support/SmallDisk.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(WordListOnAFullDisk, SaveFailsAndTheOldListStays)
{
    testing_support::SmallDisk disk;
    ASSERT_TRUE(disk.valid());
    const QString path = disk.filePath(QStringLiteral("Slowa.txt"));
    ASSERT_TRUE(SaveWordList(path, QStringList{QStringLiteral("w"), QStringLiteral("i"), QStringLiteral("z")}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();

    QStringList more;
    for (int i = 0; i < 2000; ++i)
        more << QStringLiteral("słowo%1").arg(i);
    {
        auto shortage = disk.leaveOnly(0);
        EXPECT_FALSE(SaveWordList(path, QStringList{QStringLiteral("we")}));
        EXPECT_FALSE(SaveWordList(path, more));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == old) << "the old list changed";
}
