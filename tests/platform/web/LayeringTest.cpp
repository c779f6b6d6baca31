// The adapter layer depends on nothing above it: no file under src/platform includes a
// header of the program's own subsystems.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(Layering, PlatformIncludesNothingAboveIt)
{
    const QRegularExpression upward(QStringLiteral("^\\s*#\\s*include\\s*\"(core|certificate|sysinfo|templates|printing|exchange)/"),
                                    QRegularExpression::MultilineOption);
    QDirIterator files(QStringLiteral(PROJECT_SOURCE "/src/platform"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    int seen = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
        const QRegularExpressionMatch match = upward.match(QString::fromUtf8(file.readAll()));
        EXPECT_FALSE(match.hasMatch()) << qPrintable(file.fileName()) << ": " << qPrintable(match.captured(0));
        ++seen;
    }
    EXPECT_GT(seen, 0);
}
