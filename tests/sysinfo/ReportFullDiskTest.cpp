// The report written onto a disk that runs out of room part way: the call fails and a
// report saved earlier keeps every byte.
#include "sysinfo/DiagnosticReport.h"
#include "support/SmallDisk.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ReportOnAFullDisk, WriteFailsAndTheEarlierReportStays)
{
    testing_support::SmallDisk disk;
    ASSERT_TRUE(disk.valid());
    const QString path = disk.filePath(QStringLiteral("raport.txt"));
    ASSERT_TRUE(WriteReportFile(path, QStringLiteral("Komputer\r\n  Procesor: 4 rdzenie\r\n")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();

    const QString longer = QStringLiteral("Oprogramowanie: pakiet biurowy, wersja 7.5\r\n").repeated(300);
    {
        auto shortage = disk.leaveOnly(4096);
        EXPECT_FALSE(WriteReportFile(path, longer));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == old) << "the earlier report changed";
}
