// The real adapters of this system, run once on this computer: every line has a text,
// no text names a Windows component, and what Linux knows is shown as its own files
// and commands tell it.
#include "SystemDoubles.h"
#include "platform/codepage/Cp1250.h"
#include "platform/env/Environment.h"
#include "platform/sysinfo/Automation.h"
#include "platform/sysinfo/LinuxFiles.h"
#include "platform/sysinfo/PortLibrary.h"
#include "platform/sysinfo/Registry.h"
#include "platform/sysinfo/ShellFolders.h"
#include "sysinfo/ComputerInfo.h"
#include "support/UiDoubles.h"
#include "sysinfo/GathererHelpers.h"
#include "sysinfo/InfoTree.h"
#include "sysinfo/InstalledSoftware.h"
#include "sysinfo/OperatingSystemInfo.h"
#include "sysinfo/PrintersPorts.h"
#include "sysinfo/QZProcekT.h"
#include "sysinfo/Skanovik_okno_gl.h"
#include "sysinfo/SqlServerInfo.h"
#include "sysinfo/TreeLayout.h"

#include <QCoreApplication>
#include <QProcess>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QRegularExpression>
#include <QStandardItem>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <cerrno>

namespace {

bool namesWindows(const QString& text)
{
    static const QRegularExpression windowsNames(
        QStringLiteral("Windows|Microsoft|\\.dll|\\.exe|ShFolder|Shell32|HKEY|[A-Z]:\\\\"),
        QRegularExpression::CaseInsensitiveOption);
    return text.contains(windowsNames);
}

std::vector<QString> gatherAll()
{
    namespace fid = sysapi::folder_id;
    std::vector<QString> texts = {GetComputerNameText(), GetHostNameText(),      GetIpAddressText(),
                                  GetMonitorDiagonal(),  GetDisplayMode(),       GetRamSize(),
                                  GetVirtualMemorySize(), GetFreeMemorySize(),   GetInternetState()};
    for (int id : {fid::Desktop, fid::Personal, fid::AppData, fid::LocalAppData, fid::CommonAppData, fid::System,
                   fid::ProgramFilesCommon, fid::CommonDocuments, 12345})
        texts.push_back(GetSpecialFolder(id));
    std::vector<cPrinterInfo> printers;
    CollectPrinters(printers);
    for (const cPrinterInfo& p : printers)
        texts.push_back(p.printerName);
    QZProcekT cpu;
    texts.insert(texts.end(), {cpu.vendorId, cpu.GetCpuFamilyText(), cpu.GetCpuModelText(), cpu.GetCpuBrandText(),
                               cpu.GetCpuTypeText()});
    return texts;
}

} // namespace

namespace {

// A figure of this computer's /proc/meminfo in megabytes.
double meminfoMegabytes(const char* key)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(QByteArray(key) + ':'))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// A megabytes text of the gatherers, under the locale in use.
double megabytesOf(const QString& text)
{
    return env::userLocale().toDouble(text.trimmed().chopped(3));
}

// PRETTY_NAME of this computer's os-release, as the shell reads it.
QString prettyName()
{
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                       QStringLiteral(". /etc/os-release 2>/dev/null || . /usr/lib/os-release; "
                                                      "printf %s \"$PRETTY_NAME\"")});
    shell.waitForFinished();
    return QString::fromUtf8(shell.readAllStandardOutput());
}

} // namespace

TEST(LinuxAdapters, GatherersGiveTextsWithoutWindowsNames)
{
    const std::vector<QString> texts = gatherAll();
    ASSERT_EQ(texts.size(), 9u + 9u + 1u + 5u);
    for (const QString& t : texts) {
        EXPECT_FALSE(t.isEmpty());
        EXPECT_FALSE(namesWindows(t)) << t.toStdString();
    }
    // The name stored in the processor may be empty, but it is the processor's own.
    EXPECT_FALSE(namesWindows(QZProcekT().GetCpuBuiltInName()));
    EXPECT_TRUE(GetRamSize().endsWith(QStringLiteral(" MB")));
    EXPECT_NE(GetRamSize(), MegabytesText(0));

    // Memory as the kernel counts it: installed memory, and free memory as what it can
    // give a program (available memory and free swap), read again moments later.
    EXPECT_NEAR(megabytesOf(GetRamSize()), meminfoMegabytes("MemTotal"), 1.0);
    const double available = meminfoMegabytes("MemAvailable") + meminfoMegabytes("SwapFree");
    ASSERT_GT(available, 0);
    EXPECT_NEAR(megabytesOf(GetFreeMemorySize()), available, available * 0.05) << GetFreeMemorySize().toStdString();
    EXPECT_NEAR(megabytesOf(GetVirtualMemorySize()), meminfoMegabytes("MemTotal") + meminfoMegabytes("SwapTotal"), 1.0);
}

TEST(LinuxAdapters, SystemFolderRegistryAndPortsTakeTheirHonestPaths)
{
    sysapi::ShellFolders& folders = sysapi::shellFolders();
    const QString system = folders.systemDirectory();
    EXPECT_TRUE(system.startsWith(QLatin1Char('/'))) << system.toStdString();
    EXPECT_EQ(folders.specialFolder(sysapi::folder_id::CommonDocuments).status,
              sysapi::SpecialFolderAnswer::Status::DoesNotExist);

    // No registry here: the values the gatherers look for are all missing.
    EXPECT_FALSE(sysapi::registry().keyExists(sysapi::RegistryRoot::LocalMachine, QStringLiteral("Software")));
    EXPECT_TRUE(ReadRegString(sysapi::RegistryRoot::LocalMachine,
                              QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion"),
                              QStringLiteral("CommonFilesDir"))
                    .isEmpty());
    // Files of /proc report no size and are read whole all the same.
    const std::optional<QString> cpuinfo = sysapi::linuxfs::readText(QStringLiteral("/"), QStringLiteral("/proc/cpuinfo"));
    ASSERT_TRUE(cpuinfo.has_value());
    EXPECT_EQ(cpuinfo->count(QRegularExpression(QStringLiteral("^processor\\s*:"), QRegularExpression::MultilineOption)),
              sysconf(_SC_NPROCESSORS_ONLN));

    // The parallel ports are the system's own list, one entry per port it names, or a
    // reason for none.
    std::vector<cBraskoPortInfo> ports;
    QString noneReason;
    CollectPorts(ports, &noneReason);
    const QStringList parports = QDir(QStringLiteral("/sys/class/parport")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(ports.size(), size_t(parports.size()));
    EXPECT_EQ(noneReason.isEmpty(), !parports.isEmpty()) << noneReason.toStdString();
    // The user's application data is the one folder for roaming and local data here.
    EXPECT_EQ(GetSpecialFolder(sysapi::folder_id::LocalAppData), GetSpecialFolder(sysapi::folder_id::AppData));
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(GetSpecialFolder(sysapi::folder_id::LocalAppData),
              QFileInfo(userData).isDir() ? QDir::cleanPath(userData) : QStringLiteral("folder nie istnieje"));
    EXPECT_EQ(sysapi::portLibrary().load(QStringLiteral("/opt/Brasko/ZelPorts.dll")), nullptr);
    EXPECT_EQ(TestPortOpen(QStringLiteral("/dev/null")), 0);
    EXPECT_EQ(TestPortOpen(QStringLiteral("/nonexistent/LPT1")), ENOENT);

    // The running program knows its own version; a foreign file has none.
    EXPECT_EQ(OwnVersionText(), QStringLiteral("%1.%2.%3.0")
                                    .arg(CERTIVO_VERSION_MAJOR)
                                    .arg(CERTIVO_VERSION_MINOR)
                                    .arg(CERTIVO_VERSION_RELEASE));
    EXPECT_EQ(GetFileVersionText(QStringLiteral(PROJECT_SOURCE "/CMakeLists.txt")), QStringLiteral("brak wersji"));
}

TEST(LinuxAdapters, ClockMeasurementAndTheWholeTree)
{
    QZProcekT cpu;
    const QString clock = cpu.GetCpuClockText(50);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+[.,]\\d MHz$")).match(clock).hasMatch()) << clock.toStdString();
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_FALSE(clock.startsWith(QLatin1String("0.0 ")) || clock.startsWith(QLatin1String("0,0 "))) << clock.toStdString();
#endif
    InfoTreeModel tree;
    FillInfoTree(tree);
    ASSERT_EQ(tree.rowCount(), 5);
    // The processor's lines: its family, model and name are never left unknown on a
    // processor with the identification instruction; without it, the system names it.
    const QStringList cpuLines = sysdoubles::flatten(tree.item(0)->child(5));
    ASSERT_EQ(cpuLines.size(), 7);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^0\\|chwilowa częstotliwość zegara: \\d+[.,]\\d MHz$"))
                    .match(cpuLines.value(6))
                    .hasMatch())
        << cpuLines.value(6).toStdString();
    const bool tabled = cpu.vendorCode == VendorIntel || cpu.vendorCode == VendorAmd;
    for (const QString& line : cpuLines) {
        EXPECT_FALSE(line.endsWith(QLatin1String(": nieznany")) || line.endsWith(QLatin1String(": nieznana")))
            << line.toStdString();
        if (tabled) {
            EXPECT_FALSE(line.endsWith(QLatin1String(": nie sprawdzono"))) << line.toStdString();
            EXPECT_FALSE(line.startsWith(QLatin1String("0|marka: brak informacji"))) << line.toStdString();
        }
    }
}

namespace {

// The text a gatherer gave to a node: what follows the first label's ": ", the whole
// text of a line without a label, nothing of an inner node's own label.
void collectValues(const QStandardItem* parent, QStringList& out)
{
    for (int i = 0; i < parent->rowCount(); ++i) {
        const QStandardItem* node = parent->child(i);
        const QString text = node->text();
        const qsizetype colon = text.indexOf(QLatin1String(": "));
        // Environment variables are the user's own settings, whatever they name.
        if (!text.startsWith(QLatin1String("zmienna "))) {
            if (colon >= 0)
                out << text.mid(colon + 2);
            else if (!node->hasChildren())
                out << text;
        }
        collectValues(node, out);
    }
}

// The kernel's release as uname -r gives it, suffix and all.
QString kernelRelease() { return QSysInfo::kernelVersion(); }

// The groups this process acts with, as id names them.
QStringList processGroups()
{
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-Gn")});
    id.waitForFinished();
    return QString::fromLocal8Bit(id.readAllStandardOutput()).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TEST(LinuxAdapters, SystemUserAndEnvironmentOfThisComputer)
{
    ASSERT_FALSE(prettyName().isEmpty());
    EXPECT_EQ(GetOsName(), prettyName());
    EXPECT_EQ(GetOsServicePack(), QStringLiteral("Service Pack: brak"));
    EXPECT_EQ(GetOsVersionText(), kernelRelease());
    EXPECT_FALSE(IsDomainController());
    EXPECT_EQ(GetOsSuite(), QStringLiteral("brak informacji"));
    EXPECT_EQ(GetTerminalServices(), QStringLiteral("usługi terminalowe: brak"));
    const QString platform = GetPlatform();
    EXPECT_TRUE(platform.endsWith(QStringLiteral(" (liczba procesorów: %1)").arg(sysconf(_SC_NPROCESSORS_ONLN))))
        << platform.toStdString();
    const QString cpu = QSysInfo::currentCpuArchitecture();
    if (cpu == QLatin1String("x86_64")) {
        EXPECT_TRUE(platform.startsWith(QStringLiteral("x64 (AMD lub Intel)"))) << platform.toStdString();
    }

    const passwd* me = getpwuid(geteuid());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(GetUserNameText(), QString::fromLocal8Bit(me->pw_name));
    const QStringList groups = processGroups();
    ASSERT_FALSE(groups.isEmpty());
    EXPECT_EQ(IsAdministrator(), geteuid() == 0 || groups.contains(QStringLiteral("sudo"))
                                     || groups.contains(QStringLiteral("wheel")))
        << groups.join(QLatin1Char(' ')).toStdString();

    const QByteArray longValue = QByteArray("/opt/narzędzia/bin:").repeated(40);
    qputenv("SKANOVIK_PROBA", longValue);
    EXPECT_EQ(GetEnvVariable(QStringLiteral("SKANOVIK_PROBA")), QString::fromUtf8(longValue));
    qputenv("SKANOVIK_PROBA", "");
    EXPECT_EQ(GetEnvVariable(QStringLiteral("SKANOVIK_PROBA")), QStringLiteral("brak informacji"));
    qunsetenv("SKANOVIK_PROBA");
    EXPECT_EQ(GetEnvVariable(QStringLiteral("SKANOVIK_PROBA")), QStringLiteral("brak informacji"));

    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray oldTemp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    EXPECT_EQ(GetTempFolder(), temp.path() + QLatin1Char('/'));
    // TEMP and TMP, set nowhere here, name the same folder; one that is set is itself.
    for (const char* name : {"TEMP", "TMP"}) {
        const QByteArray old = qgetenv(name);
        const bool had = qEnvironmentVariableIsSet(name);
        qunsetenv(name);
        EXPECT_EQ(GetEnvVariable(QString::fromLatin1(name)), temp.path()) << name;
        qunsetenv("TMPDIR");
        EXPECT_EQ(GetEnvVariable(QString::fromLatin1(name)), QStringLiteral("/tmp")) << name;
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        qputenv(name, "/var/tmp/własny");
        EXPECT_EQ(GetEnvVariable(QString::fromLatin1(name)), QStringLiteral("/var/tmp/własny")) << name;
        had ? qputenv(name, old) : qunsetenv(name);
    }
    hadTemp ? qputenv("TMPDIR", oldTemp) : qunsetenv("TMPDIR");
}

TEST(LinuxAdapters, NoAutomationObjectIsEverMade)
{
    EXPECT_THROW(sysapi::automation().create(QStringLiteral("Word.Application")), sysapi::AutomationError);
    // Nothing failed: these questions do not apply here, and the lines say so.
    const QString notHere = QStringLiteral("nie dotyczy (Linux)");
    EXPECT_EQ(GetWordVersion(), notHere);
    EXPECT_EQ(GetExcelVersion(), notHere);
    EXPECT_EQ(GetWindowsInstallerVersion(), QStringLiteral("brak informacji"));
    EXPECT_EQ(HasAdoConnection(), QStringLiteral("brak informacji"));
    EXPECT_EQ(GetDmoVersion(), notHere);
    EXPECT_EQ(GetDmoFullName(), notHere);
    EXPECT_EQ(CountVisibleSqlServers(), -1);

    InfoTreeModel tree;
    QStandardItem* sql = tree.addRoot(QStringLiteral("SQL"), ImgLine);
    AddSqlServerInfo(tree, sql);
    EXPECT_EQ(sysdoubles::flatten(sql),
              (QStringList{"0|lokalnie: ", "0|komponenty i usługi dodatkowe: ", "1|wersja DMO: " + notHere,
                           "1|plik aplikacji DMO: " + notHere,
                           "1|zainstalowano SQL Server Management Studio Express: brak informacji"}));
    QStandardItem* common = tree.addRoot(QStringLiteral("wspólne"), ImgLine);
    AddCommonComponents(tree, common);
    EXPECT_EQ(sysdoubles::flatten(common), (QStringList{"0|" + notHere, "1|wersja: "}));
}

TEST(LinuxAdapters, RealWindowFillsTheTreeAndSavesItsReport)
{
    testing_support::MessageRecorder messages;
    TZOkno_gl window;
    ASSERT_TRUE(messages.shown().empty()) << messages.shown()[0].text.toStdString();

    InfoTreeModel& tree = window.tree();
    ASSERT_EQ(tree.rowCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(tree.item(i)->hasChildren()) << tree.item(i)->text().toStdString();
    const QStringList system = sysdoubles::flatten(tree.item(1));
    EXPECT_EQ(system.value(0), QStringLiteral("0|") + prettyName());
    EXPECT_EQ(system.value(2), QStringLiteral("0|wersja: ") + kernelRelease());
    const QStringList user = sysdoubles::flatten(tree.item(2));
    EXPECT_TRUE(user.value(0).startsWith(QStringLiteral("0|aktualnie zalogowany: ")));
    EXPECT_NE(user.value(0), QStringLiteral("0|aktualnie zalogowany: brak informacji"));

    QStringList values;
    collectValues(tree.invisibleRootItem(), values);
    ASSERT_GT(values.size(), 100);
    for (const QString& v : values)
        EXPECT_FALSE(namesWindows(v)) << v.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("raport.tqr"));
    testing_support::FileDialogScript dialogs;
    dialogs.answer(path);
    window.SaveReport();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].icon, ui::Icon::Information);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("\r\r")) << "a line end written twice";
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    const QStringList lines = codepage::fromCp1250(bytes).split(QStringLiteral("\r\n"));
    const QString stars(72, QLatin1Char('*'));
    ASSERT_GT(lines.size(), 8);
    EXPECT_EQ(lines.first(), stars);
    EXPECT_EQ(lines.at(lines.size() - 2), stars);
    EXPECT_TRUE(lines.last().isEmpty());
    qsizetype at = 0;
    for (const char* section : {"Komputer", "System operacyjny", "Użytkownik", "Oprogramowanie", "BRASKO"}) {
        const qsizetype found = lines.indexOf(QString::fromUtf8(section), at);
        ASSERT_GT(found, at) << section;
        EXPECT_EQ(lines.at(found - 1), QString(72, QLatin1Char('_'))) << section;
        at = found;
    }
    EXPECT_TRUE(lines.contains(QStringLiteral(" ") + prettyName()));
    EXPECT_TRUE(lines.contains(QStringLiteral(" wersja: ") + kernelRelease()));
    // The time in line 3 is the clock's, with no zone after it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\d:\\d\\d(:\\d\\d)?( [AP]M)? +\\*\\*\\*$")).match(lines.at(2)).hasMatch())
        << lines.at(2).toStdString();
}
