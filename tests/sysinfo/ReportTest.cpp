/*
 * Follows a diagnostic report from the information tree to the disk. BuildReportText turns the
 * tree into framed text with plain line feeds, ReportFileBytes turns such text into code page 1250
 * with CR LF, and WriteReportFile stores it under a path. Version, date and locale are passed in
 * as arguments, so the expected texts do not depend on the machine running the tests.
 */
#include "sysinfo/DiagnosticReport.h"
#include "sysinfo/InfoTree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Chosen for their different short dates: 5 March 2024 is 5.03.2024 in one and 3/5/24 in the
// other.
const QLocale kPolish(QLocale::Polish, QLocale::Poland);
const QLocale kEnglishUs(QLocale::English, QLocale::UnitedStates);

// Three sections: one with grandchildren and deeper, one whose only line ends in a
// blank, one without lines.
void fillSmallTree(InfoTreeModel& tree)
{
    QStandardItem* computer = tree.addRoot(QStringLiteral("Komputer"), ImgComputer);
    tree.addNode(computer, QStringLiteral("nazwa lokalna: SEKRETARIAT"));
    QStandardItem* printers = tree.addNode(computer, QStringLiteral("drukarki"), ImgPrinters);
    QStandardItem* printer = tree.addNode(printers, QStringLiteral("Sekretariat"));
    tree.addNode(printer, QStringLiteral("sterownik: HP LaserJet 4250"));
    QStandardItem* user = tree.addRoot(QStringLiteral("Użytkownik"), ImgUser);
    tree.addNode(user, QStringLiteral("folder pulpitu (DESKTOP): "));
    tree.addRoot(QStringLiteral("BRASKO"), ImgMaker);
}

// Ends each entry with a feed, the last one too, so an empty QString stands for a blank line.
QString lines(std::initializer_list<QString> l)
{
    QString out;
    for (const QString& s : l)
        out += s + QLatin1Char('\n');
    return out;
}

} // namespace

TEST(DiagnosticReport, SmallTreeGivesTheExactFramedText)
{
    InfoTreeModel tree;
    fillSmallTree(tree);
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString text = BuildReportText(tree, QStringLiteral("26.1.1.0"), when, kPolish);

    const QString stars(72, QLatin1Char('*'));
    const QString rule(72, QLatin1Char('_'));
    const QString header3 = QStringLiteral("***         utworzony wersją 26.1.1.0 dnia 5.03.2024 14:07:09        ***");
    // Indentation follows depth: one blank for a section's children, "   - " below them and "    -
    // " below that. Komputer closes with three blank lines, the other two sections with one. The
    // blank ending the DESKTOP line has to survive.
    const QString expected = lines({
        stars,
        QStringLiteral("***            Raport diagnostyczny programu Skanovik                ***"),
        header3,
        QStringLiteral("***                         © Zespół Certivo                         ***"),
        stars,
        QString(),
        rule,
        QStringLiteral("Komputer"),
        rule,
        QStringLiteral(" nazwa lokalna: SEKRETARIAT"),
        QStringLiteral(" drukarki"),
        QStringLiteral("   - Sekretariat"),
        QStringLiteral("    - sterownik: HP LaserJet 4250"),
        QString(),
        QString(),
        QString(),
        rule,
        QStringLiteral("Użytkownik"),
        rule,
        QStringLiteral(" folder pulpitu (DESKTOP): "),
        QString(),
        rule,
        QStringLiteral("BRASKO"),
        rule,
        QString(),
        stars,
        QStringLiteral("***                          koniec raportu                          ***"),
        stars,
    });
    EXPECT_EQ(text, expected);
    // Names the framed line whose width is off, which the comparison of the whole text does not
    // make plain.
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        if (l.startsWith(QLatin1String("***"))) {
            EXPECT_EQ(l.size(), 72) << l.toStdString();
        }
    }
}

// Line 3 gives the date in the user's short format and the time as the user's clock
// shows it, with no time zone after it, and ends in the box's last column whatever their
// lengths.
TEST(DiagnosticReport, CreationLineHasTheUsersDateAndTimeWithoutAZone)
{
    // The left margin stays at 9 blanks and the right one takes up the difference: 8 for the first
    // case, 9 for the American date, 7 for 31.12.2024.
    struct Case {
        const char* name;
        QLocale locale;
        QDateTime when;
        const char* line;
    } cases[] = {
        {"Polish", kPolish, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
         "***         utworzony wersją 26.1.1.0 dnia 5.03.2024 14:07:09        ***"},
        {"English (United States)", kEnglishUs, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
         "***         utworzony wersją 26.1.1.0 dnia 3/5/24 2:07:09 PM         ***"},
        {"Polish, in a zone far from UTC", kPolish,
         QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), QTimeZone("Pacific/Kiritimati")),
         "***         utworzony wersją 26.1.1.0 dnia 31.12.2024 23:59:59       ***"},
    };
    InfoTreeModel tree;
    fillSmallTree(tree);
    for (const Case& c : cases) {
        const QStringList text = BuildReportText(tree, QStringLiteral("26.1.1.0"), c.when, c.locale).split(QLatin1Char('\n'));
        // An ASSERT, because at(2) below needs a third line to exist.
        ASSERT_GT(text.size(), 3) << c.name;
        EXPECT_EQ(text.at(2), QString::fromUtf8(c.line)) << c.name;
        EXPECT_EQ(text.at(2).size(), 72) << c.name;
    }
}

TEST(DiagnosticReport, FileHasCodePage1250AndOneCrLfAtEveryLineEnd)
{
    // CR LF, a lone CR and a lone LF each become one CR LF, so a pair already in a node's text is
    // not doubled. Text without a final feed gets one.
    struct Case {
        const char* name;
        QString text;
        // A \x escape takes in every hexadecimal digit after it, so a byte followed by 0-9 or a-f
        // needs the literal split there.
        QByteArray bytes;
    } cases[] = {
        {"polish letters", QStringLiteral("Użytkownik\nwersją ąćęłńóśźż\n"),
         QByteArray("U\xBFytkownik\r\nwersj\xB9 \xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\r\n")},
        {"node text with its own CR LF",
         QStringLiteral("    - model: AMD K8\r\n (Model ID: 7)\n\n"),
         QByteArray("    - model: AMD K8\r\n (Model ID: 7)\r\n\r\n")},
        {"lone CR and LF inside a text", QStringLiteral("a\rb\nc\n"), QByteArray("a\r\nb\r\nc\r\n")},
        {"last line without its feed", QStringLiteral("***"), QByteArray("***\r\n")},
        {"signs outside the code page", QStringLiteral("µ ® ™ €\n"), QByteArray("\xB5 \xAE \x99 \x80\r\n")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportFileBytes(c.text), c.bytes) << c.name;
}

// A slash in the date would be taken as a folder separator, so it becomes a hyphen; the dots of
// the Polish date stay.
TEST(DiagnosticReport, DefaultNameIsNeverAPath)
{
    const QDate day(2024, 3, 5);
    EXPECT_EQ(DefaultReportName(day, kPolish), QStringLiteral("Raport_5.03.2024.tqr"));
    // The American short date is "3/5/24".
    EXPECT_EQ(DefaultReportName(day, kEnglishUs), QStringLiteral("Raport_3-5-24.tqr"));
}

TEST(DiagnosticReport, FileIsReplacedWholeOrLeftAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Raport.tqr"));
    ASSERT_TRUE(WriteReportFile(path, QStringLiteral("pierwszy raport, dłuższy\n")));
    // A shorter report leaves no tail of the longer one.
    ASSERT_TRUE(WriteReportFile(path, QStringLiteral("drugi\n")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("drugi\r\n"));
    // Closed before the next write, so no open handle is left on the report.
    file.close();
    // A report that cannot be written is reported as failed and nothing is left behind.
    EXPECT_FALSE(WriteReportFile(dir.filePath(QStringLiteral("brak/Raport.tqr")), QStringLiteral("x\n")));
    // The folder "brak" does not exist, so that write has to fail. The listing covers files only
    // and also shows that no temporary file remains from the earlier writes.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Raport.tqr")});
}
