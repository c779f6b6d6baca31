// The whole tree on a computer faked in every part, compared with its recorded report,
// and the refresh that a gatherer's error ends.
//
// The recorded report (fixtures/full_report.txt) was made by this program and then
// read line by line against the report format and the tree layout: the frame, the
// body's indentation and empty lines, the order, nesting and labels of every line,
// and each gatherer's text for the faked computer. Should a change alter it, compare
// full_report.actual.txt the same way before copying it over. The parts of the format
// are also pinned by hand-written expectations that owe nothing to the recording:
// - frame lines 1, 2, 4, 5 and the closing three, the body's depth rules and the empty
//   line after every child list: ReportTest (SmallTreeGivesTheExactFramedText), and
//   reportFormatProblems() below on this whole report;
// - line 3, the version, date and time without a zone: ReportTest
//   (CreationLineHasTheUsersDateAndTimeWithoutAZone);
// - code page 1250 and CR LF at every line end: ReportTest
//   (FileHasCodePage1250AndOneCrLfAtEveryLineEnd), MainWindowTest (SaveWritesTheReportOfTheTree);
// - the five roots and their pictures, the computer section line by line: MainWindowTest
//   (CreationGathersTheTreeUnderTheWaitBox) and the picture list below;
// - the texts of each section's gatherers: ComputerInfoTest, ProcessorTest,
//   OperatingSystemTest, InstalledSoftwareTest, SqlServerTest, PrintersPortsTest.
#include "SystemDoubles.h"
#include "platform/env/Environment.h"
#include "support/UiDoubles.h"
#include "sysinfo/InfoTree.h"
#include "sysinfo/Skanovik_okno_gl.h"
#include "sysinfo/Skanovik_okno_kom.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ctime>
#include <cstdlib>

using namespace sysdoubles;
using namespace testing_support;
using sysapi::RegistryRoot;
namespace fid = sysapi::folder_id;

namespace {

const QString kGolden = QStringLiteral(TEST_FIXTURES "/fixtures/full_report.txt");

// Local time in one zone, so that the times in the report read the same everywhere.
class FixedTimeZone {
public:
    FixedTimeZone() : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "UTC");
        tzset();
    }
    ~FixedTimeZone()
    {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray old_;
    bool had_;
};

QString makeFile(const QString& folder, const QString& relative, const QByteArray& content = "MZ")
{
    const QString path = QDir(folder).filePath(relative);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
}

// A school's computer in full: a domain controller running Windows 2000 Advanced
// Server, the maker's programs and shared components, two SQL Server instances,
// Office, and some of the system libraries the tree asks about.
struct SchoolComputer {
    explicit SchoolComputer(const QString& scratch)
    {
        using Status = sysapi::SpecialFolderAnswer::Status;
        const auto lm = RegistryRoot::LocalMachine;
        FakeRegistry& r = sys.registry;
        env::setUserLocale(QLocale(QLocale::Polish, QLocale::Poland));
        env::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 15, 0)); });
        sys.files.versions.insert(QCoreApplication::applicationFilePath(), {26, 1, 1, 0});

        sysapi::OsVersionRecord os;
        os.majorVersion = 5;
        os.minorVersion = 0;
        os.buildNumber = 2195;
        os.platformId = sysapi::os_platform::WindowsNT;
        os.servicePack = QStringLiteral("Service Pack 4");
        os.servicePackMajor = 4;
        os.suiteMask = sysapi::os_suite::Enterprise | sysapi::os_suite::Terminal;
        os.productType = sysapi::os_product::DomainController;
        sys.os.setVersion(os);
        sys.os.cpus = {sysapi::processor_architecture::Intel, 2};
        sys.user.name = QStringLiteral("sekretariat");
        sys.user.administrator = true;
        sys.environment.temp = QStringLiteral("/var/tmp/");
        sys.environment.variables = {{QStringLiteral("TEMP"), QStringLiteral("/var/tmp")},
                                     {QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin")}};
        windClock();

        const QString system = scratch + QStringLiteral("/system");
        const QString common = scratch + QStringLiteral("/common");
        sys.folders.systemDir = system;
        sys.folders.folders[fid::ProgramFilesCommon] = {Status::Found, QStringLiteral("/fixture/common")};
        for (const auto& [file, version] : std::initializer_list<std::pair<const char*, sysapi::FileVersion>>{
                 {"odbc32.dll", {3, 525, 1132, 0}},
                 {"comdlg32.ocx", {6, 1, 97, 82}},
                 {"shell32.dll", {5, 0, 3900, 7155}},
                 {"msiexec.exe", {3, 1, 4000, 2435}},
                 {"vfp9r.dll", {9, 0, 0, 4611}},
             })
            sys.files.versions.insert(makeFile(system, QString::fromLatin1(file)), version);
        makeFile(system, QStringLiteral("mscomctl.ocx"));
        QFile foxpro(makeFile(system, QStringLiteral("foxpro.int"), QByteArray(2048, ' ')));
        EXPECT_TRUE(foxpro.open(QIODevice::ReadWrite));
        EXPECT_TRUE(foxpro.setFileTime(QDateTime(QDate(1998, 6, 12), QTime(9, 30, 0)), QFileDevice::FileModificationTime));
        foxpro.close();

        r.setString(lm, QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion"), QStringLiteral("CommonFilesDir"), common);
        sys.files.versions.insert(makeFile(common, QStringLiteral("InstallShield/Driver/8/Intel 32/IDriver.exe")),
                                  {8, 0, 0, 319});
        sys.files.versions.insert(makeFile(common, QStringLiteral("Brasko/ZelPorts.dll")), {2, 0, 0, 5});
        sys.files.versions.insert(makeFile(common, QStringLiteral("Brasko/zelfun.fll")), {1, 4, 0, 0});
        makeFile(common, QStringLiteral("Brasko/Konfig.exe"));

        const QString maker = QStringLiteral("Software\\BRASKO");
        r.setString(lm, maker, QStringLiteral("ZelProfil"), QStringLiteral("/srv/brasko/profil"));
        r.setString(lm, maker, QStringLiteral("RvLog"), QStringLiteral("/srv/brasko/dzienniki"));
        r.setString(lm, maker + QStringLiteral("\\Świadectwa Zentira"), QStringLiteral("Wersja"), QStringLiteral("26.1.1"));
        r.setString(lm, maker + QStringLiteral("\\Świadectwa Zentira"), QStringLiteral("SciezkaProgramu"),
                    QStringLiteral("/opt/brasko/swiadectwa"));
        r.addKey(lm, maker + QStringLiteral("\\Komponenty"));
        r.setString(lm, maker + QStringLiteral("\\Arkusz ocen"), QStringLiteral("Wersja"), QStringLiteral("5.2"));

        r.setString(lm, QStringLiteral("Software\\Microsoft\\Internet Explorer"), QStringLiteral("Version"),
                    QStringLiteral("6.0.2800.1106"));
        r.addKey(RegistryRoot::ClassesRoot, QStringLiteral("SQLOLEDB"));
        r.setString(RegistryRoot::ClassesRoot, QStringLiteral("ADODB.Connection\\CurVer"), QString(),
                    QStringLiteral("ADODB.Connection.2.8"));
        r.setString(lm, QStringLiteral("Software\\Microsoft\\Active Setup\\Installed Components\\"
                                       "{78705f0d-e8db-4b2d-8193-982bdda15ecd}"),
                    QStringLiteral("Version"), QStringLiteral("1,0,3705,3"));
        const QString ndp = QStringLiteral("Software\\Microsoft\\NET Framework Setup\\NDP\\");
        r.setDword(lm, ndp + QStringLiteral("v1.1.4322"), QStringLiteral("SP"), 1);
        r.setDword(lm, ndp + QStringLiteral("v2.0.50727"), QStringLiteral("SP"), 1);
        r.setString(lm, ndp + QStringLiteral("v2.0.50727"), QStringLiteral("Version"), QStringLiteral("2.0.50727.1433"));
        addSqlServerInstances(r);

        FakeAutomation& a = sys.automation;
        registerSqlDmo(a, {QStringLiteral("(local)"), QStringLiteral("SEKRETARIAT\\SQLEXPRESS")}, 2);
        a.registered[QStringLiteral("ADODB.Connection")] = {};
        a.registered[QStringLiteral("WindowsInstaller.Installer")] = {{{QStringLiteral("Version"), QStringLiteral("3.1.4000.2435")}}, {}};
        for (const char* office : {"Word.Application", "Excel.Application"}) {
            FakeAutomation::Object app;
            app.properties.insert(QStringLiteral("Version"), QStringLiteral("11.0"));
            app.methods[QStringLiteral("Quit")] = [](FakeAutomation&, const QVariantList&) { return sysapi::AutomationResult{}; };
            a.registered[QString::fromLatin1(office)] = app;
        }
    }
    // 2400 MHz over the 50 milliseconds of one measurement.
    void windClock()
    {
        sys.clock.frequency = 3579545ull;
        sys.clock.reference = {1000, 1000 + 178977};
        sys.clock.tsc = {0, 120000000};
    }

    ~SchoolComputer()
    {
        env::resetUserLocale();
        env::resetClock();
    }

    FixedTimeZone zone;
    FakeSystem sys;
};

// The node texts and pictures of a subtree whose picture is not the plain line's.
void collectPictures(const QStandardItem* parent, QStringList& out)
{
    for (int i = 0; i < parent->rowCount(); ++i) {
        const QStandardItem* child = parent->child(i);
        if (nodeImage(child) != ImgLine)
            out << child->text() + QLatin1Char('=') + QString::number(nodeImage(child));
        collectPictures(child, out);
    }
}

// What in a report breaks the format, line by line: the frame of 72 characters, the
// five roots each between two underscore lines, and body lines of depth 1 (one blank)
// or of depth 2 and more (blanks, then "- ").
QStringList reportFormatProblems(const QString& report)
{
    QStringList problems;
    const QStringList lines = report.split(QLatin1Char('\n'));
    const QString stars(72, QLatin1Char('*'));
    const QString rule(72, QLatin1Char('_'));
    if (lines.size() < 12 || !lines.last().isEmpty())
        return {QStringLiteral("too short, or the last line has no line end")};
    const qsizetype end = lines.size() - 1; // the empty text after the last line feed
    for (qsizetype i : {qsizetype(0), qsizetype(4), end - 3, end - 1})
        if (lines.at(i) != stars)
            problems << QStringLiteral("line %1 is no star line").arg(i + 1);
    for (qsizetype i : {qsizetype(1), qsizetype(3), end - 2})
        if (lines.at(i).size() != 72 || !lines.at(i).startsWith(QLatin1String("***"))
            || !lines.at(i).endsWith(QLatin1String("***")))
            problems << QStringLiteral("line %1 is no framed line of 72").arg(i + 1);
    if (!QRegularExpression(QStringLiteral("^\\*{3} {9}utworzony wersją \\S+ dnia \\S+ \\S+ {8}\\*{3}$"))
             .match(lines.at(2))
             .hasMatch())
        problems << QStringLiteral("line 3: ") + lines.at(2);
    if (!lines.at(5).isEmpty() || !lines.at(end - 4).isEmpty())
        problems << QStringLiteral("no empty line around the body");
    QStringList roots;
    static const QRegularExpression deeper(QStringLiteral("^ {3,}- "));
    for (qsizetype i = 6; i < end - 4; ++i) {
        const QString& l = lines.at(i);
        if (l == rule) {
            if (i + 2 >= end - 4 || lines.at(i + 2) != rule)
                problems << QStringLiteral("line %1: a root without its closing rule").arg(i + 1);
            else
                roots << lines.at(i + 1);
            i += 2;
        } else if (!l.isEmpty() && !(l.startsWith(QLatin1Char(' ')) && l.at(1) != QLatin1Char(' '))
                   && !deeper.match(l).hasMatch()) {
            problems << QStringLiteral("line %1 has no depth: ").arg(i + 1) + l;
        }
    }
    if (roots != QStringList{"Komputer", "System operacyjny", "Użytkownik", "Oprogramowanie", "BRASKO"})
        problems << QStringLiteral("roots: ") + roots.join(QLatin1Char(','));
    return problems;
}

} // namespace

TEST(FullTree, SchoolComputerGivesTheRecordedReport)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    SchoolComputer computer(scratch.path());
    MessageRecorder messages;
    TZOkno_gl window;
    EXPECT_TRUE(messages.shown().empty());

    const QString report = window.BuildReportText();
    QFile golden(kGolden);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly | QIODevice::Text)) << kGolden.toStdString();
    const QString expected = QString::fromUtf8(golden.readAll());
    EXPECT_EQ(reportFormatProblems(expected), QStringList()) << "the recording";
    EXPECT_EQ(reportFormatProblems(report), QStringList());
    if (report != expected) {
        // Left beside the build for comparing and, after a deliberate change, copying over.
        QFile actual(QStringLiteral("full_report.actual.txt"));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(report.toUtf8());
        ADD_FAILURE() << "the report differs from " << kGolden.toStdString() << "; this run's report is in "
                      << QFileInfo(actual).absoluteFilePath().toStdString();
    }

    QStringList pictures;
    collectPictures(window.tree().invisibleRootItem(), pictures);
    EXPECT_EQ(pictures, (QStringList{"Komputer=1", "procesor=8", "monitor=5", "drukarki=6", "System operacyjny=2",
                                     "Użytkownik=3", "Oprogramowanie=7", "BRASKO=4"}));

    // Every object made was released, and each office application started was ended.
    FakeAutomation& a = computer.sys.automation;
    EXPECT_GT(a.created, 0);
    EXPECT_EQ(a.released, a.created);
    EXPECT_EQ(a.calls.count(QStringLiteral("Word.Application.Quit")), 1);
    EXPECT_EQ(a.calls.count(QStringLiteral("Excel.Application.Quit")), 1);

    computer.windClock();
    window.RefreshInfo();
    EXPECT_EQ(window.BuildReportText(), report);
    EXPECT_EQ(a.released, a.created);
    EXPECT_EQ(a.calls.count(QStringLiteral("Word.Application.Quit")), 2);
}

TEST(FullTree, RegistryValueOfAnotherTypeEndsTheRefreshWithAMessage)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    SchoolComputer computer(scratch.path());
    computer.sys.registry.setString(RegistryRoot::LocalMachine, QStringLiteral("Software\\Microsoft\\MSSQLSERVER\\MSSQLServer"),
                                    QStringLiteral("LoginMode"), QStringLiteral("mieszane"));
    MessageRecorder messages;
    TZOkno_gl window;

    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].icon, ui::Icon::Error);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("„LoginMode”"))) << messages.shown()[0].text.toStdString();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TZOkno_Kom*>(w) && w->isVisible());
    EXPECT_TRUE(window.findChildren<TZOkno_Kom*>().isEmpty());

    // The lines gathered before it stay; the instance ends at its failing line and
    // nothing after it is gathered.
    const QStringList software = flatten(window.tree().item(3));
    EXPECT_TRUE(software.contains(QStringLiteral("4|folder danych: /srv/mssql/dane")));
    EXPECT_FALSE(software.contains(QStringLiteral("4|uwierzytelnianie: mieszane")));
    EXPECT_FALSE(software.contains(QStringLiteral("3|SQLEXPRESS")));
    EXPECT_FALSE(software.contains(QStringLiteral("0|Microsoft Office:")));
    EXPECT_EQ(window.tree().item(4)->rowCount(), 0);
    EXPECT_EQ(computer.sys.automation.released, computer.sys.automation.created);
}
