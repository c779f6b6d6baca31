// The Linux adapters read the system's description files below a root folder; here
// the roots are folders of fixture files (tests/sysinfo/fixtures/roots), never this
// computer's own files, and the gatherers and the tree show what the files say.
#include "SystemDoubles.h"
#include "platform/env/Environment.h"
#include "platform/sysinfo/LinuxSystem.h"
#include "platform/sysinfo/UserAccount.h"
#include "sysinfo/ComputerInfo.h"
#include "sysinfo/InfoTree.h"
#include "sysinfo/InstalledSoftware.h"
#include "sysinfo/OperatingSystemInfo.h"
#include "sysinfo/PrintersPorts.h"
#include "sysinfo/QZProcekT.h"
#include "sysinfo/TreeLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sysdoubles;

namespace {

// The trailing slash lets a root's folder name be appended directly, as the cases below do.
const QString kRoots = QStringLiteral(TEST_FIXTURES "/fixtures/roots/");

// The real Linux adapters over one root, in place of the doubles of a FakeSystem
// made before them.
struct LinuxRoot {
    // All four adapters get the same root, so a case sees one consistent system and not a mix of
    // fixture files and this computer's own.
    explicit LinuxRoot(const QString& root) : os(root), memory(root), cpu(root), ports(root) {}
    sysapi::LinuxOperatingSystem os;
    sysapi::LinuxMemory memory;
    sysapi::LinuxProcessorInfo cpu;
    sysapi::LinuxPortLibrary ports;
    // These four take the addresses of the adapters above and must stay declared after them.
    // Members are built in order of declaration and destroyed in reverse, so each installation
    // ends before the adapter it points to.
    Installation<sysapi::OperatingSystem> os_{&os};
    Installation<sysapi::Memory> memory_{&memory};
    Installation<sysapi::ProcessorInfo> cpu_{&cpu};
    Installation<sysapi::PortLibrary> ports_{&ports};
};

// The lines of the node with this text anywhere below parent, flattened.
QStringList linesUnder(const QStandardItem* parent, const QString& text)
{
    // Depth first, in tree order: a child's whole text must match, and its subtree is searched
    // before the next sibling. The first match wins, even if a later node has the same text.
    for (int i = 0; i < parent->rowCount(); ++i) {
        const QStandardItem* child = parent->child(i);
        if (child->text() == text)
            return flatten(child);
        // An empty list counts as not found, so the search goes on. A node that is missing and one
        // that has no lines below it therefore look the same to the caller.
        const QStringList found = linesUnder(child, text);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace

// Each case pairs one root with the exact texts expected from it, checked twice: straight from the
// gatherers, then in the filled tree.
TEST(LinuxRoots, SystemMemoryProcessorAndPortsAsTheFilesSayThem)
{
    // The root of the last case, a folder with nothing in it. It is declared before the table,
    // which takes its path, and lives until the loop is done.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // The texts are compared whole, so spaces count: the memory failure text is " 0,0 MB" with a
    // leading space, the clock's "0,0 MHz" without one. Virtual memory is memory plus swap:
    // 18048,0 less 16000,0 leaves 2048 MB of swap for the desktop, 4100,0 less 4000,0 leaves 100
    // MB for the board. Ports are expected in order of number, parport2 before parport10, which
    // sorting by plain text would reverse.
    struct Case {
        const char* name;
        QString root;
        const char* osName;
        const char* version;
        const char* servicePack;
        const char* ram;
        const char* virtualMemory;
        const char* freeMemory;
        const char* cpuName;  // the brand and built-in name lines without CPUID
        const char* cpuClock; // the clock line without CPUID
        QStringList ports;    // the lines under "porty:"
    } cases[] = {
        {"Debian 12 desktop: available memory and free swap count as free",
         kRoots + QStringLiteral("debian12-desktop"), "Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64",
         "Service Pack: brak", "16000,0 MB", "18048,0 MB", "11024,0 MB", "AMD Ryzen 5 5600X 6-Core Processor", "3593,2 MHz",
         {"0|parport0", "1|adres: 0378", "1|status: 0", "0|parport1", "1|adres: brak informacji", "1|status: 2",
          "0|parport2", "1|adres: 0278", "1|status: 0", "0|parport10", "1|adres: C000", "1|status: 0"}},
        {"board with an older kernel: its own name keys, no MemAvailable, no parport driver",
         kRoots + QStringLiteral("arm-board"), "Raspbian GNU/Linux 11 (\"bullseye\")", "6.1.21-v8+", "Service Pack: brak",
         "4000,0 MB",
         "4100,0 MB", "1700,0 MB", "AArch64 Processor rev 4 (aarch64)", "1500,0 MHz",
         {"0|brak portów równoległych (sterownik parport nie jest załadowany)"}},
        {"nothing readable: the failure texts", empty.path(), "nieznany", "nieznana", "ServicePack: brak informacji",
         " 0,0 MB", " 0,0 MB", " 0,0 MB", "nie sprawdzono",
         "0,0 MHz", {"0|brak portów równoległych (sterownik parport nie jest załadowany)"}},
    };
    // The expected figures have a decimal comma, which comes from the Polish locale and not from
    // the files.
    env::setUserLocale(QLocale(QLocale::Polish, QLocale::Poland));
    for (const Case& c : cases) {
        // Fresh doubles for each case, made before the real adapters so that these take their
        // place; in the other order the doubles would answer instead.
        FakeSystem sys;
        // Without CPUID the name and the clock come from the root's files, whatever processor runs
        // the test. The family has no such source here and stays "nie sprawdzono" in every case.
        sys.cpu.hasCpuid = false;
        LinuxRoot linux(c.root);
        EXPECT_EQ(GetOsName(), QString::fromUtf8(c.osName)) << c.name;
        EXPECT_EQ(GetOsVersionText(), QString::fromUtf8(c.version)) << c.name;
        EXPECT_EQ(GetOsServicePack(), QString::fromUtf8(c.servicePack)) << c.name;
        EXPECT_EQ(GetRamSize(), QString::fromUtf8(c.ram)) << c.name;
        EXPECT_EQ(GetVirtualMemorySize(), QString::fromUtf8(c.virtualMemory)) << c.name;
        EXPECT_EQ(GetFreeMemorySize(), QString::fromUtf8(c.freeMemory)) << c.name;
        QZProcekT cpu;
        EXPECT_EQ(cpu.GetCpuBrandText(), QString::fromUtf8(c.cpuName)) << c.name;
        EXPECT_EQ(cpu.GetCpuBuiltInName(), QString::fromUtf8(c.cpuName)) << c.name;
        EXPECT_EQ(cpu.GetCpuFamilyText(), QStringLiteral("nie sprawdzono")) << c.name;
        EXPECT_EQ(cpu.GetCpuClockText(50), QString::fromLatin1(c.cpuClock)) << c.name;

        // The same texts stand in the tree, under their labels.
        InfoTreeModel tree;
        FillInfoTree(tree);
        const QStringList system = flatten(tree.item(1));
        // value() gives an empty string past the end, so a tree with too few lines fails the
        // comparison instead of stopping the program.
        EXPECT_EQ(system.value(0), QStringLiteral("0|") + QString::fromUtf8(c.osName)) << c.name;
        EXPECT_EQ(system.value(2), QStringLiteral("0|wersja: ") + QString::fromUtf8(c.version)) << c.name;
        // The number before the bar is the depth below the flattened node. For the empty root the
        // line has two spaces after the colon, one from the label and one from " 0,0 MB".
        EXPECT_TRUE(system.contains(QStringLiteral("1|rozmiar wolnej pamięci: ") + QString::fromUtf8(c.freeMemory)))
            << c.name;
        EXPECT_EQ(linesUnder(tree.item(0), QStringLiteral("porty:")), c.ports) << c.name;
    }
    // The locale outlives the test unless it is reset. The loop uses only EXPECT checks, since a
    // failed ASSERT would return before this line.
    env::resetUserLocale();
}

TEST(LinuxRoots, PortClassWithoutPortsSaysSo)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The folder exists but is empty, which must give another reason than a missing folder,
    // reported as a driver that is not loaded.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("sys/class/parport")));
    sysapi::LinuxPortLibrary ports(root.path());
    const std::optional<sysapi::SystemParallelPorts> found = ports.systemPorts();
    // An ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->ports.empty());
    EXPECT_EQ(found->noneReason, QStringLiteral("brak portów równoległych (system nie zgłasza żadnego)"));
}

TEST(LinuxRoots, AdministratorIsTheSuperuserOrAMemberOfSudoOrWheel)
{
    // User id 0 is enough without any group. Otherwise a group must match whole and in the same
    // case, so "sudoers", "nosudo" and "Wheel" do not count.
    struct Case {
        quint32 uid;
        QStringList groups;
        bool administrator;
    } cases[] = {
        {0, {}, true},
        {0, {"root"}, true},
        {1000, {"ala", "cdrom", "sudo"}, true},
        {1000, {"wheel"}, true},
        {1000, {"ala", "adm", "lpadmin", "users"}, false},
        {1000, {"sudoers", "Wheel", "nosudo"}, false},
        {1000, {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sysapi::isAdministratorAccount(c.uid, c.groups), c.administrator)
            << c.uid << " " << c.groups.join(QLatin1Char(',')).toStdString();
        // Exactly one of the two lines of the user section.
        FakeSystem sys;
        // The double gets the computed answer, which ties the rule to the line shown in the tree.
        sys.user.administrator = sysapi::isAdministratorAccount(c.uid, c.groups);
        InfoTreeModel tree;
        FillInfoTree(tree);
        const QStringList user = flatten(tree.item(2));
        // count() compares whole entries, so the line starting with "nie" is not counted here
        // although it contains the same words.
        EXPECT_EQ(user.count(QStringLiteral("0|posiada uprawnienia administratora")), c.administrator ? 1 : 0);
        EXPECT_EQ(user.count(QStringLiteral("0|nie posiada uprawnień administratora")), c.administrator ? 0 : 1);
    }
}

TEST(LinuxRoots, OwnInstallationIsTheMakersApplicationWhereNoRegistryListsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString data = dir.filePath(QStringLiteral("dane/BRASKO/Świadectwa Zentira"));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(data));
    QFile program(bin + QStringLiteral("/certivo"));
    // Opening for writing creates the file, empty and without execute permission, which the first
    // check below relies on.
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    const QString version =
        QStringLiteral("%1.%2.%3.0").arg(CERTIVO_VERSION_MAJOR).arg(CERTIVO_VERSION_MINOR).arg(CERTIVO_VERSION_RELEASE);

    // The program candidates come first, then the settings folder and the documents folder. The
    // first candidate is never created, so the second must be found after it.
    sysapi::OwnInstallation::Places places{{dir.filePath(QStringLiteral("brak/certivo")), bin + QStringLiteral("/certivo")},
                                           data, dir.filePath(QStringLiteral("Dokumenty/Moje świadectwa"))};
    // A file that cannot be run is no program.
    EXPECT_TRUE(sysapi::OwnInstallation(places).applications().empty());
    // Adds the owner's execute permission and keeps the others; this alone turns the file into an
    // installed program.
    ASSERT_TRUE(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));

    sysapi::OwnInstallation installation(places);
    FakeSystem sys;
    Installation<sysapi::MakerProducts> own(&installation);
    InfoTreeModel tree;
    FillInfoTree(tree);
    EXPECT_EQ(flatten(tree.item(4)),
              (QStringList{"0|zarejestrowane w systemie aplikacje: ", "1|Certivo (Świadectwa Zentira)",
                           "2|zarejestrowana wersja: " + version, "2|folder instalacji: " + bin,
                           "0|wspólne komponenty (Common Files\\BRASKO): ", "1|test nieudany", "2|wersja: ",
                           "0|zarejestrowana ścieżka do foldera ustawień lokalnych: " + data,
                           // The documents folder does not exist yet: nothing to show.
                           "0|zarejestrowana ścieżka do foldera dzienników: brak informacji"}));

    // A registry that lists the maker's programs is the one that counts.
    sys.registry.setString(sysapi::RegistryRoot::LocalMachine, QStringLiteral("Software\\BRASKO\\Arkusz ocen"),
                           QStringLiteral("Wersja"), QStringLiteral("5.2"));
    // The settings folder still exists on disk, yet it is no longer reported: one registered
    // program switches the whole answer to the registry, which holds no such path.
    EXPECT_EQ(GetLocalSettingsPath(), QStringLiteral("brak informacji"));
    InfoTreeModel registered;
    FillInfoTree(registered);
    EXPECT_EQ(flatten(registered.item(4)).mid(0, 3),
              (QStringList{"0|zarejestrowane w systemie aplikacje: ", "1|Arkusz ocen", "2|zarejestrowana wersja: 5.2"}));
}
