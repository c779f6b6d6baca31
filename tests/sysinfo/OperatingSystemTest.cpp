/*
 * Feeds made-up version records, registry contents, environment variables and processor data to
 * the functions that describe the operating system, and compares the Polish texts they return.
 * Those functions take no system argument, so a FakeSystem has to be created and filled before
 * they are called, and be alive while they run. Much of the work is done by tables whose rows hold
 * an input and the exact text expected. Version tests turn on whether the extended record is
 * available, since product type and suite count only with it. The regional test needs no
 * FakeSystem and passes a locale directly.
 */
#include "SystemDoubles.h"
#include "sysinfo/OperatingSystemInfo.h"

#include <gtest/gtest.h>
#include <functional>

using namespace sysdoubles;
using sysapi::OsVersionRecord;
using sysapi::RegistryRoot;
using sysapi::RegistryType;
namespace os = sysapi::os_platform;
namespace pt = sysapi::os_product;
namespace st = sysapi::os_suite;

namespace {

// Gives build number 1000 unless the caller overwrites it. Product type and suite default to 0,
// and the numeric service pack fields are not set, so cases that depend on them fill them in
// afterwards.
OsVersionRecord record(quint32 platform, quint32 major, quint32 minor, quint8 product = 0, quint16 suite = 0,
                       const char* servicePack = "")
{
    OsVersionRecord r;
    r.platformId = platform;
    r.majorVersion = major;
    r.minorVersion = minor;
    r.buildNumber = 1000;
    r.productType = product;
    r.suiteMask = suite;
    r.servicePack = QString::fromLatin1(servicePack);
    return r;
}

// The extended query succeeds, or only the basic one does.
void give(FakeSystem& sys, const OsVersionRecord& r, bool extended)
{
    // This supplies the version for both queries, so the extended record has to be dropped after
    // it and not before.
    sys.os.setVersion(r);
    if (!extended)
        sys.os.extended.reset();
}

} // namespace

TEST(OperatingSystem, NameFollowsPlatformVersionProductAndSuite)
{
    // In the 9x rows the service pack text picks the edition, whatever blanks surround it: B or C
    // turns 95 into OSR 2, and A turns 98 into Second Edition, while C does nothing for 98. Where
    // both suite bits are set, Datacenter wins over Enterprise.
    struct Case {
        // Numbers without a name give "nieznany", such as 4.20 in the 9x family or 6.1 and 10.0 in
        // the NT family. The minor number does not stop 4.7 from being NT 4.0, or 3.10 from being
        // NT 3.51.
        OsVersionRecord r;
        // When false, product type and suite must have no effect: 6.0 with Workstation and
        // Personal gives the joint name of Vista and Server 2008, and the same record with true
        // gives the Home editions.
        bool extended;
        // Turns "Family" into "R2" in the 5.2 server names, even without the extended record. A
        // 5.2 workstation ignores it and stays XP Professional x64.
        bool secondRelease;
        const char* expected;
    } cases[] = {
        {record(os::Win32s, 3, 10), true, false, "system z biblioteką Microsoft Win32s"},
        {record(os::Windows9x, 4, 0, 0, 0, " C "), false, false, "Microsoft Windows 95 OSR 2"},
        {record(os::Windows9x, 4, 0, 0, 0, " B"), false, false, "Microsoft Windows 95 OSR 2"},
        {record(os::Windows9x, 4, 0, 0, 0, " A "), false, false, "Microsoft Windows 95"},
        {record(os::Windows9x, 4, 0), false, false, "Microsoft Windows 95"},
        {record(os::Windows9x, 4, 10, 0, 0, " A "), false, false, "Microsoft Windows 98 Second Edition"},
        {record(os::Windows9x, 4, 10, 0, 0, " C "), false, false, "Microsoft Windows 98"},
        {record(os::Windows9x, 4, 90), false, false, "Microsoft Windows Milenium"},
        {record(os::Windows9x, 4, 20), false, false, "nieznany"},
        {record(os::WindowsNT, 6, 0, pt::Workstation, st::Personal), false, false,
         "Microsoft Windows Vista lub Windows Server 2008"},
        {record(os::WindowsNT, 6, 0, pt::Workstation, st::Personal), true, false,
         "Microsoft Windows Vista (edycja: Home Basic lub Home Premium)"},
        {record(os::WindowsNT, 6, 0, pt::Workstation, st::Enterprise), true, false,
         "Microsoft Windows Vista (edycja: Ultimate lub Business, lub Enterprise)"},
        {record(os::WindowsNT, 6, 0, pt::Server, st::Datacenter | st::Enterprise), true, false,
         "Windows Server 2008 Datacenter Edition"},
        {record(os::WindowsNT, 6, 0, pt::DomainController, st::Enterprise), true, false,
         "Windows Server 2008 Enterprise Edition"},
        {record(os::WindowsNT, 6, 0, pt::Server), true, false, "Windows Server 2008"},
        {record(os::WindowsNT, 5, 2, pt::Server), false, false, "Microsoft Windows Server 2003 Family"},
        {record(os::WindowsNT, 5, 2, pt::Server), false, true, "Microsoft Windows Server 2003 \"R2\""},
        {record(os::WindowsNT, 5, 2, pt::Server, st::Enterprise), true, true,
         "Microsoft Windows Server 2003 \"R2\" Enterprise Edition"},
        {record(os::WindowsNT, 5, 2, pt::DomainController, st::Datacenter | st::Enterprise), true, false,
         "Microsoft Windows Server 2003 Family Datacenter Edition"},
        {record(os::WindowsNT, 5, 2, pt::Server, st::Blade), true, false, "Microsoft Windows Server 2003 Family Web Edition"},
        {record(os::WindowsNT, 5, 2, pt::Server), true, false, "Microsoft Windows Server 2003 Family Standard Edition"},
        {record(os::WindowsNT, 5, 2, pt::Workstation), true, true, "Windows XP Professional x64 Edition"},
        {record(os::WindowsNT, 5, 1, pt::Workstation, st::Personal), false, false, "Microsoft Windows XP"},
        {record(os::WindowsNT, 5, 1, pt::Workstation, st::Personal), true, false, "Microsoft Windows XP Home Edition"},
        {record(os::WindowsNT, 5, 1, pt::Workstation), true, false, "Microsoft Windows XP Professional"},
        {record(os::WindowsNT, 5, 0, pt::Workstation), true, false, "Microsoft Windows 2000 Professional"},
        {record(os::WindowsNT, 5, 0, pt::DomainController, st::Datacenter), true, false,
         "Microsoft Windows 2000 Datacenter Server"},
        {record(os::WindowsNT, 5, 0, pt::Server, st::Enterprise), true, false, "Microsoft Windows 2000 Advanced Server"},
        {record(os::WindowsNT, 5, 0, pt::Server), true, false, "Microsoft Windows 2000 Server"},
        {record(os::WindowsNT, 5, 0, pt::Server), false, false, "Microsoft Windows 2000"},
        {record(os::WindowsNT, 4, 0, pt::Workstation), true, false, "Microsoft Windows NT 4.0 Workstation"},
        {record(os::WindowsNT, 4, 0, pt::Server, st::Enterprise), true, false,
         "Microsoft Windows NT 4.0 Server Enterprise Edition"},
        {record(os::WindowsNT, 4, 0, pt::DomainController), true, false, "Microsoft Windows NT 4.0 Server"},
        {record(os::WindowsNT, 4, 7, pt::Workstation), false, false, "Microsoft Windows NT 4.0"},
        {record(os::WindowsNT, 3, 10), true, false, "Microsoft Windows NT 3.51"},
        {record(os::WindowsNT, 6, 1, pt::Workstation), true, false, "nieznany"},
        {record(os::WindowsNT, 10, 0, pt::Workstation), true, false, "nieznany"},
        // A system of another family, with version numbers that would name one.
        {record(os::Other, 5, 1, pt::Workstation), true, false, "nieznany"},
        {record(os::Other, 6, 0), true, false, "nieznany"},
    };
    for (const Case& c : cases) {
        FakeSystem sys;
        give(sys, c.r, c.extended);
        sys.os.secondRelease = c.secondRelease;
        EXPECT_EQ(GetOsName(), QString::fromUtf8(c.expected))
            << c.r.platformId << " " << c.r.majorVersion << "." << c.r.minorVersion << " extended " << c.extended;
    }

    // Both queries fail here. The pack's fallback, "ServicePack: brak informacji", differs from
    // "Service Pack: brak", which is the answer when a version was read but no pack was found.
    FakeSystem none;
    none.os.extended.reset();
    none.os.basic.reset();
    EXPECT_EQ(GetOsName(), QStringLiteral("nieznany"));
    EXPECT_EQ(GetOsVersionText(), QStringLiteral("nieznana"));
    EXPECT_EQ(GetOsServicePack(), QStringLiteral("ServicePack: brak informacji"));
}

TEST(OperatingSystem, VersionAndServicePackLines)
{
    OsVersionRecord win98se = record(os::Windows9x, 4, 10, 0, 0, " A ");
    // 0x040A08AE splits into 0x040A, which is version 4.10, and 0x08AE, which is 2222. The
    // expected "4.10.2222" therefore needs the upper half cut off.
    win98se.buildNumber = 0x040A08AE; // the version sits in the upper half
    OsVersionRecord win7 = record(os::WindowsNT, 6, 1, pt::Workstation, 0, "Service Pack 1");
    win7.buildNumber = 7601;
    win7.servicePackMajor = 1;
    OsVersionRecord xpNoPack = xpProfessionalSp2();
    // Text and number are both cleared, so that neither can pass for a pack.
    xpNoPack.servicePack.clear();
    xpNoPack.servicePackMajor = 0;
    OsVersionRecord nt4 = record(os::WindowsNT, 4, 0, pt::Server, 0, "Service Pack 6");
    nt4.buildNumber = 1381;
    // Another family with the same 6.1 as the Windows 7 record: the numbers are printed as they
    // stand, and no pack is reported.
    OsVersionRecord kernel = record(os::Other, 6, 1, 0);
    kernel.buildNumber = 76;

    struct Case {
        OsVersionRecord r;
        bool extended;
        const char* version;
        // In the 9x rows the text follows "Edycja " unchanged, so " A " yields two blanks before
        // the A and an empty text leaves the bare word. In the NT rows the bracketed version needs
        // the extended record, so NT 4.0 without it shows just "Service Pack 6".
        const char* servicePack;
    } cases[] = {
        {xpProfessionalSp2(), true, "5.1.2600", "Service Pack 2 (wersja: 2.0)"},
        {win7, true, "6.1.7601", "Service Pack 1 (wersja: 1.0)"},
        {xpNoPack, true, "5.1.2600", "Service Pack: brak"},
        {win98se, false, "4.10.2222", "Edycja  A "},
        {record(os::Windows9x, 4, 0), false, "4.0.1000", "Edycja "},
        {nt4, false, "4.0.1381", "Service Pack 6"},
        {record(os::WindowsNT, 4, 0), false, "4.0.1000", "Service Pack: brak"},
        {kernel, true, "6.1.76", "Service Pack: brak"},
    };
    for (const Case& c : cases) {
        FakeSystem sys;
        give(sys, c.r, c.extended);
        EXPECT_EQ(GetOsVersionText(), QString::fromLatin1(c.version)) << c.version;
        EXPECT_EQ(GetOsServicePack(), QString::fromLatin1(c.servicePack)) << c.version;
    }
}

TEST(OperatingSystem, SuiteTerminalServicesAndDomainControllerNeedTheExtendedRecord)
{
    // Where bits compete, the narrower one wins: Small Business over BackOffice, the restricted
    // licence over plain Small Business, and the single-session terminal bit over the general one.
    // That last bit is also enough by itself.
    struct Case {
        // The row with false sets a domain controller, BackOffice and Terminal, and still expects
        // no suite, no terminal services and no controller.
        bool extended;
        quint8 product;
        quint16 suite;
        const char* suiteText;
        const char* terminal;
        bool controller;
    } cases[] = {
        {true, pt::Workstation, 0, "brak informacji", "usługi terminalowe: brak", false},
        {true, pt::Server, st::BackOffice, "Microsoft BackOffice", "usługi terminalowe: brak", false},
        {true, pt::Server, st::BackOffice | st::SmallBusiness, "Microsoft Small Business Server", "usługi terminalowe: brak",
         false},
        {true, pt::DomainController, st::SmallBusiness | st::SmallBusinessRestricted | st::Terminal,
         "Microsoft Small Business Server (licencja ograniczona)", "zainstalowane usługi terminalowe", true},
        {true, pt::Workstation, st::Terminal | st::SingleUserTerminal, "brak informacji",
         "zainstalowane usługi terminalowe dla pojedynczej sesji", false},
        {true, pt::Server, st::SingleUserTerminal, "brak informacji", "zainstalowane usługi terminalowe dla pojedynczej sesji",
         false},
        {false, pt::DomainController, st::BackOffice | st::Terminal, "brak informacji", "usługi terminalowe: brak", false},
    };
    for (const Case& c : cases) {
        FakeSystem sys;
        give(sys, record(os::WindowsNT, 5, 0, c.product, c.suite), c.extended);
        EXPECT_EQ(GetOsSuite(), QString::fromUtf8(c.suiteText)) << c.suite;
        EXPECT_EQ(GetTerminalServices(), QString::fromUtf8(c.terminal)) << c.suite;
        EXPECT_EQ(IsDomainController(), c.controller) << c.suite;
    }
}

TEST(OperatingSystem, PlatformNamesTheMachinesArchitecture)
{
    namespace arch = sysapi::processor_architecture;
    // Arm64 has a constant of its own and is still reported as "nieznana", just like Unknown. The
    // processor count is printed in either case.
    struct Case {
        quint16 architecture;
        quint32 count;
        const char* expected;
    } cases[] = {
        {arch::Intel, 1, "x86 (liczba procesorów: 1)"},
        {arch::Ia64, 4, "Intel Itanium Processor Family (IPF) (liczba procesorów: 4)"},
        {arch::Amd64, 2, "x64 (AMD lub Intel) (liczba procesorów: 2)"},
        {arch::Arm64, 8, "nieznana (liczba procesorów: 8)"},
        {arch::Unknown, 1, "nieznana (liczba procesorów: 1)"},
    };
    for (const Case& c : cases) {
        FakeSystem sys;
        sys.os.cpus = {c.architecture, c.count};
        EXPECT_EQ(GetPlatform(), QString::fromUtf8(c.expected));
    }
}

TEST(OperatingSystem, TemporaryFolderAndVariables)
{
    FakeSystem sys;
    // 19 characters repeated 30 times make 570, far beyond the 254 asserted below, so a value cut
    // to a short fixed length would show up.
    const QString longPath = QStringLiteral("/opt/narzędzia/bin:").repeated(30);
    ASSERT_GT(longPath.size(), 254);
    // TMP exists without text and TEMP is absent; both have to give "brak informacji".
    sys.environment.variables = {{QStringLiteral("PATH"), longPath}, {QStringLiteral("TMP"), QString()}};
    EXPECT_EQ(GetEnvVariable(QStringLiteral("PATH")), longPath);
    EXPECT_EQ(GetEnvVariable(QStringLiteral("TMP")), QStringLiteral("brak informacji"));
    EXPECT_EQ(GetEnvVariable(QStringLiteral("TEMP")), QStringLiteral("brak informacji"));

    EXPECT_EQ(GetTempFolder(), QStringLiteral("/tmp/"));
    // Two ways of having no folder: an optional without a value, and one that holds a null string.
    // The second has to be wrapped explicitly to count as a value.
    for (const std::optional<QString>& none : {std::optional<QString>(), std::optional<QString>(QString())}) {
        sys.environment.temp = none;
        EXPECT_EQ(GetTempFolder(), QStringLiteral("nieznana"));
    }
}

TEST(OperatingSystem, DataAccessComponents)
{
    {
        // The braces end this system's life before the next one is created, so nothing registered
        // here reaches the negative half of the test.
        FakeSystem sys;
        sys.registry.addKey(RegistryRoot::ClassesRoot, QStringLiteral("SQLOLEDB"));
        sys.registry.setString(RegistryRoot::ClassesRoot, QStringLiteral("ADODB.Connection\\CurVer"), QString(),
                               QStringLiteral("ADODB.Connection.2.8"));
        sys.automation.registered[QStringLiteral("ADODB.Connection")] = {};
        EXPECT_EQ(HasSqlOleDb(), QStringLiteral("potwierdzono"));
        EXPECT_EQ(GetAdoVersion(), QStringLiteral("ADODB.Connection.2.8"));
        EXPECT_EQ(HasAdoConnection(), QStringLiteral("potwierdzono"));
        // Confirming ADO makes an object through automation, which has to be released again. A
        // count of 1 also shows that the two other questions are answered without making one.
        EXPECT_EQ(sys.automation.created, 1);
        EXPECT_EQ(sys.automation.released, 1);
        EXPECT_TRUE(sys.automation.calls.isEmpty()) << "the connection is only made, never used";
    }
    FakeSystem sys;
    // The key in another root, the version of another type: neither counts.
    sys.registry.addKey(RegistryRoot::LocalMachine, QStringLiteral("SQLOLEDB"));
    // Same path and text as in the first half, but stored as an expandable string. The mismatch in
    // type counts as a missing version.
    sys.registry.setExpandString(RegistryRoot::ClassesRoot, QStringLiteral("ADODB.Connection\\CurVer"), QString(),
                                 QStringLiteral("ADODB.Connection.2.8"));
    EXPECT_EQ(HasSqlOleDb(), QStringLiteral("brak informacji"));
    EXPECT_EQ(GetAdoVersion(), QStringLiteral("brak informacji"));
    EXPECT_EQ(HasAdoConnection(), QStringLiteral("brak informacji"));
    // An unregistered class gives the negative answer without an object being made.
    EXPECT_EQ(sys.automation.created, 0);
}

TEST(OperatingSystem, DotNetFrameworkStates)
{
    const QString setup = QStringLiteral("Software\\Microsoft\\NET Framework Setup\\NDP\\");
    // Version 1.0 is looked up under a key of its own, and its pack number is the last part of a
    // comma-separated version text.
    const QString v10 =
        QStringLiteral("Software\\Microsoft\\Active Setup\\Installed Components\\{78705f0d-e8db-4b2d-8193-982bdda15ecd}");
    using Setup = std::function<void(FakeRegistry&)>;
    // Returns a step that writes the 1.0 text later. The inner lambda copies the text pointer,
    // because the parameter is gone by the time the step runs; the key path is held by reference
    // and outlives the table.
    const auto v10Value = [&](const char* text) {
        return Setup([&, text](FakeRegistry& r) {
            r.setString(RegistryRoot::LocalMachine, v10, QStringLiteral("Version"), QString::fromLatin1(text));
        });
    };
    // Creates the version key and then adds just what is given: nullopt leaves out SP, and a null
    // text leaves out Version. These arguments are copied too, for the same reason as above.
    const auto key = [&](const char* version, std::optional<qint32> sp, const char* text) {
        return Setup([&, version, sp, text](FakeRegistry& r) {
            const QString k = setup + QLatin1String(version);
            r.addKey(RegistryRoot::LocalMachine, k);
            if (sp)
                r.setDword(RegistryRoot::LocalMachine, k, QStringLiteral("SP"), *sp);
            if (text)
                r.setString(RegistryRoot::LocalMachine, k, QStringLiteral("Version"), QString::fromLatin1(text));
        });
    };
    struct Case {
        const char* name;
        // In the 1.0 rows "1,0,3705,3" means pack 3. A 6, a letter in that place, or a text that
        // ends after 3705 still counts as installed, with the pack unknown.
        Setup setup;
        QString (*gatherer)();
        // From 1.1 on, SP decides whether the framework counts as installed, and Version is an
        // addition in brackets. So 3.0 with a version but no SP reads "brak informacji (wersja
        // 3.0.4506.30)". 1.1 leaves out even a stored version, and 2.0 knows pack 1 but not pack
        // 2.
        const char* expected;
    } cases[] = {
        {"1.0 missing", [](FakeRegistry&) {}, GetDotNet10State, "brak informacji"},
        {"1.0 without pack", v10Value("1,0,3705,0"), GetDotNet10State, "zainstalowany, brak dodatku Service Pack"},
        {"1.0 pack 1", v10Value("1,0,3705,1"), GetDotNet10State, "zainstalowany, dodatek Service Pack 1"},
        {"1.0 pack 3", v10Value("1,0,3705,3"), GetDotNet10State, "zainstalowany, dodatek Service Pack 3"},
        {"1.0 pack 6", v10Value("1,0,3705,6"), GetDotNet10State, "zainstalowany, nieznana wersja dodatku Service Pack"},
        {"1.0 value too short", v10Value("1,0,3705"), GetDotNet10State,
         "zainstalowany, nieznana wersja dodatku Service Pack"},
        {"1.0 no digit there", v10Value("1,0,3705,x"), GetDotNet10State,
         "zainstalowany, nieznana wersja dodatku Service Pack"},
        {"1.1 missing", [](FakeRegistry&) {}, GetDotNet11State, "brak informacji"},
        {"1.1 without SP", key("v1.1.4322", std::nullopt, "1.1.4322"), GetDotNet11State, "brak informacji"},
        {"1.1 pack 1, version not shown", key("v1.1.4322", 1, "1.1.4322"), GetDotNet11State,
         "zainstalowany, dodatek Service Pack 1"},
        {"2.0 pack 1", key("v2.0.50727", 1, "2.0.50727.1433"), GetDotNet20State,
         "zainstalowany, dodatek Service Pack 1 (wersja 2.0.50727.1433)"},
        {"2.0 pack 2", key("v2.0.50727", 2, "2.0.50727.3053"), GetDotNet20State,
         "zainstalowany, nieznana wersja dodatku Service Pack (wersja 2.0.50727.3053)"},
        {"3.0 version only", key("v3.0", std::nullopt, "3.0.4506.30"), GetDotNet30State,
         "brak informacji (wersja 3.0.4506.30)"},
        {"3.5 without pack", key("v3.5", 0, nullptr), GetDotNet35State, "zainstalowany, brak dodatku Service Pack"},
        {"3.5 SP stored as text", [&](FakeRegistry& r) {
             // An SP of the wrong type means installed with an unknown pack, whereas a missing SP
             // means no information.
             r.setString(RegistryRoot::LocalMachine, setup + QStringLiteral("v3.5"), QStringLiteral("SP"), QStringLiteral("1"));
         },
         GetDotNet35State, "zainstalowany, nieznana wersja dodatku Service Pack"},
        {"3.5 version stored as a number", [&](FakeRegistry& r) {
             // A Version stored as a number is left out of the text, and the pack is still
             // reported.
             r.setDword(RegistryRoot::LocalMachine, setup + QStringLiteral("v3.5"), QStringLiteral("SP"), 1);
             r.setDword(RegistryRoot::LocalMachine, setup + QStringLiteral("v3.5"), QStringLiteral("Version"), 35);
         },
         GetDotNet35State, "zainstalowany, dodatek Service Pack 1"},
    };
    for (const Case& c : cases) {
        FakeSystem sys;
        c.setup(sys.registry);
        EXPECT_EQ(c.gatherer(), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(OperatingSystem, RegionalSeparatorsComeFromTheLocalesFormats)
{
    struct Case {
        QLocale locale;
        // Taken from what stands between the parts of the short date format. The C locale writes d
        // MMM yyyy, hence the blank in its row.
        const char* date;
        const char* time;
        const char* decimal;
        // Polish groups digits with the no-break space U+00A0, which looks like an ordinary blank
        // but does not compare equal to it.
        const char* thousands;
        const char* longTime; // as a clock shows it: no time zone
    } cases[] = {
        {QLocale(QLocale::Polish, QLocale::Poland), ".", ":", ",", "\u00A0", "HH:mm:ss"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "/", ":", ".", ",", "h:mm:ss AP"},
        {QLocale(QLocale::German, QLocale::Germany), ".", ":", ",", ".", "HH:mm:ss"},
        {QLocale::c(), " ", ":", ".", ",", "HH:mm:ss"},
    };
    for (const Case& c : cases) {
        const RegionalSettings s = ReadRegionalSettings(c.locale);
        const std::string name = c.locale.name().toStdString();
        // Compared with Qt's own answer, because the exact patterns depend on the locale data of
        // the Qt in use.
        EXPECT_EQ(s.shortDateFormat, c.locale.dateFormat(QLocale::ShortFormat)) << name;
        EXPECT_EQ(s.longDateFormat, c.locale.dateFormat(QLocale::LongFormat)) << name;
        // Written out in the table, because Qt's long time format includes a time zone that the
        // result must not contain.
        EXPECT_EQ(s.longTimeFormat, QString::fromLatin1(c.longTime)) << name;
        EXPECT_EQ(s.dateSeparator, QString::fromUtf8(c.date)) << name;
        EXPECT_EQ(s.timeSeparator, QString::fromUtf8(c.time)) << name;
        EXPECT_EQ(s.decimalSeparator, QString::fromUtf8(c.decimal)) << name;
        EXPECT_EQ(s.thousandsSeparator, QString::fromUtf8(c.thousands)) << name;
    }
}
