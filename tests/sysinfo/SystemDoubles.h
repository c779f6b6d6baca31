#pragma once
// Test doubles of the support tool's system interface. FakeSystem installs one of each
// for its lifetime, so that nothing a test runs asks the real computer.
#include "platform/sysinfo/Automation.h"
#include "platform/sysinfo/Cpuid.h"
#include "platform/sysinfo/CycleClock.h"
#include "platform/sysinfo/Display.h"
#include "platform/sysinfo/FileVersions.h"
#include "platform/sysinfo/MakerProducts.h"
#include "platform/sysinfo/Memory.h"
#include "platform/sysinfo/Network.h"
#include "platform/sysinfo/OperatingSystem.h"
#include "platform/sysinfo/PortLibrary.h"
#include "platform/sysinfo/Printers.h"
#include "platform/sysinfo/ProcessorInfo.h"
#include "platform/sysinfo/Registry.h"
#include "platform/sysinfo/ShellFolders.h"
#include "platform/sysinfo/SystemEnvironment.h"
#include "platform/sysinfo/UserAccount.h"

#include <QHash>
#include <QMap>
#include <deque>
#include <functional>
#include <map>
#include <vector>

class QStandardItem;

namespace sysdoubles {

// Installs a double in place of the real implementation for its own lifetime.
template <class Interface>
class Installation {
public:
    explicit Installation(Interface* replacement) { sysapi::install<Interface>(replacement); }
    ~Installation() { sysapi::install<Interface>(nullptr); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
};

// A registry built by the test. Keys and value names compare without regard to case;
// subkeys and values keep the order in which they were added.
class FakeRegistry : public sysapi::Registry {
public:
    void addKey(sysapi::RegistryRoot root, const QString& keyPath);
    void setValue(sysapi::RegistryRoot root, const QString& keyPath, const QString& name, sysapi::RegistryValue value);
    void setString(sysapi::RegistryRoot root, const QString& keyPath, const QString& name, const QString& text);
    void setExpandString(sysapi::RegistryRoot root, const QString& keyPath, const QString& name, const QString& text);
    void setDword(sysapi::RegistryRoot root, const QString& keyPath, const QString& name, qint32 number);

    bool keyExists(sysapi::RegistryRoot root, const QString& keyPath) override;
    std::optional<sysapi::RegistryValue> value(sysapi::RegistryRoot root, const QString& keyPath,
                                               const QString& valueName) override;
    QStringList subkeyNames(sysapi::RegistryRoot root, const QString& keyPath) override;
    QStringList valueNames(sysapi::RegistryRoot root, const QString& keyPath) override;

private:
    struct Key {
        QStringList subkeys;
        std::vector<std::pair<QString, sysapi::RegistryValue>> values;
    };
    static QString id(sysapi::RegistryRoot root, const QString& keyPath);
    Key* find(sysapi::RegistryRoot root, const QString& keyPath);
    std::map<QString, Key> keys_;
};

class FakeFileVersions : public sysapi::FileVersions {
public:
    QHash<QString, sysapi::FileVersion> versions; // by path
    std::optional<sysapi::FileVersion> fileVersion(const QString& path) override;
};

class FakeShellFolders : public sysapi::ShellFolders {
public:
    QString systemDir = QStringLiteral("/fixture/system");
    QHash<int, sysapi::SpecialFolderAnswer> folders; // unknown numbers: UnknownFolder
    QString systemDirectory() override { return systemDir; }
    sysapi::SpecialFolderAnswer specialFolder(int folderId) override;
};

class FakeNetwork : public sysapi::Network {
public:
    std::optional<QString> computer = QStringLiteral("SEKRETARIAT");
    std::optional<QString> hostName = QStringLiteral("sekretariat");
    QHash<QString, sysapi::HostEntry> hosts;
    std::optional<sysapi::InternetConnection> connection = sysapi::InternetConnection{true, sysapi::connection_flag::Lan};

    std::optional<QString> computerName() override { return computer; }
    std::optional<QString> localHostName() override { return hostName; }
    std::optional<sysapi::HostEntry> resolveHost(const QString& name) override;
    std::optional<sysapi::InternetConnection> internetConnection() override { return connection; }
};

class FakeMemory : public sysapi::Memory {
public:
    sysapi::MemoryStatus memory{quint64(2) << 30, quint64(4) << 30, quint64(3) << 30};
    std::function<void()> onStatus; // runs at each query (may throw)
    sysapi::MemoryStatus status() override;
};

class FakeDisplay : public sysapi::Display {
public:
    sysapi::DisplayInfo info{340, 270, 1280, 1024, 32};
    sysapi::DisplayInfo primaryScreen() override { return info; }
};

class FakePrinters : public sysapi::Printers {
public:
    sysapi::PrinterEnumeration answer{sysapi::PrinterEnumeration::Outcome::Complete,
                                      {{QStringLiteral("Sekretariat"), QStringLiteral("HP LaserJet 4250")}}};
    sysapi::PrinterEnumeration enumerate() override { return answer; }
};

class FakePortLibrary : public sysapi::PortLibrary {
public:
    struct Port {
        QString name;
        qint32 address;
    };
    bool loadable = true;
    bool allFunctions = true;
    std::optional<qint32> count; // nothing: the number of ports below
    std::vector<Port> ports;
    QHash<QString, int> openResults; // by port name; missing: 0
    bool openThrows = false;
    QStringList loadedPaths;
    QStringList openedPorts;
    std::optional<sysapi::SystemParallelPorts> ownList; // nothing: only the library knows the ports

    std::optional<sysapi::SystemParallelPorts> systemPorts() override { return ownList; }
    std::unique_ptr<sysapi::PortLibraryModule> load(const QString& path) override;
    int testOpen(const QString& portName) override;
};

// A processor given by recorded register sets, one per leaf.
class RecordedCpu : public sysapi::Cpuid {
public:
    bool hasCpuid = true;
    std::map<quint32, sysapi::CpuidRegisters> leaves; // missing leaves give zeros
    bool available() override { return hasCpuid; }
    sysapi::CpuidRegisters query(quint32 leaf) override;
};

// What the system says of the processor; nothing unless the test says it.
class FakeProcessorInfo : public sysapi::ProcessorInfo {
public:
    std::optional<QString> name;
    std::optional<double> megahertz;
    std::optional<QString> modelName() override { return name; }
    std::optional<double> currentMegahertz() override { return megahertz; }
};

// The maker's installed programs where no registry lists them; none unless the test
// gives them.
class FakeMakerProducts : public sysapi::MakerProducts {
public:
    std::vector<sysapi::MakerApplication> installed;
    QString settings;
    QString logs;
    std::vector<sysapi::MakerApplication> applications() override { return installed; }
    QString localSettingsFolder() override { return settings; }
    QString logsFolder() override { return logs; }
};

// Counters that give scripted readings one after another.
class ScriptedClock : public sysapi::CycleClock {
public:
    std::deque<quint64> tsc;
    std::deque<qint64> reference;
    std::optional<quint64> frequency = 1000000000ull;
    std::vector<quint32> sleeps;

    quint64 timeStampCounter() override;
    std::optional<quint64> referenceFrequency() override { return frequency; }
    qint64 referenceCounter() override;
    void sleep(quint32 milliseconds) override { sleeps.push_back(milliseconds); }
};

// A system whose version records and processors the test gives.
class FakeOperatingSystem : public sysapi::OperatingSystem {
public:
    std::optional<sysapi::OsVersionRecord> extended; // nothing: the extended query fails
    std::optional<sysapi::OsVersionRecord> basic;    // nothing: the basic query fails too
    bool secondRelease = false;
    sysapi::ProcessorSet cpus{sysapi::processor_architecture::Intel, 1};

    // Both records of one version: the basic one without the extended fields.
    void setVersion(const sysapi::OsVersionRecord& record);

    std::optional<sysapi::OsVersionRecord> extendedVersion() override { return extended; }
    std::optional<sysapi::OsVersionRecord> basicVersion() override { return basic; }
    bool isServerSecondRelease() override { return secondRelease; }
    sysapi::ProcessorSet processors() override { return cpus; }
};

// Windows XP Professional with its second service pack.
sysapi::OsVersionRecord xpProfessionalSp2();

class FakeEnvironment : public sysapi::SystemEnvironment {
public:
    std::optional<QString> temp = QStringLiteral("/tmp/");
    QHash<QString, QString> variables; // missing: not set
    std::optional<QString> tempPath() override { return temp; }
    std::optional<QString> variable(const QString& name) override;
};

class FakeUserAccount : public sysapi::UserAccount {
public:
    std::optional<QString> name = QStringLiteral("ala");
    bool administrator = false;
    std::optional<QString> userName() override { return name; }
    bool isAdministrator() override { return administrator; }
};

// Automation objects made from descriptions. Every object made, the name lists that
// methods hand out among them, is counted when made and when released, and every
// property read and method call is recorded.
class FakeAutomation : public sysapi::Automation {
public:
    using Method = std::function<sysapi::AutomationResult(FakeAutomation&, const QVariantList&)>;
    struct Object {
        QVariantMap properties;            // a property not listed fails
        std::map<QString, Method> methods; // a method not listed fails; a method may throw
    };
    std::map<QString, Object> registered; // by identifier; any other cannot be created
    int created = 0;
    int released = 0;
    QStringList calls; // "<identifier>.<member>", in order

    std::unique_ptr<sysapi::AutomationObject> create(const QString& programId) override;
    // A method result holding a name list ("Count", and "Item" counted from 1).
    sysapi::AutomationResult nameList(const QStringList& names);
    // An object made under an identifier, counted like every other.
    std::unique_ptr<sysapi::AutomationObject> make(const QString& programId, const Object& object);
};

// Register sets of an Intel Core 2 Duo E6600.
std::map<quint32, sysapi::CpuidRegisters> core2DuoLeaves();

// Two SQL Server instances as the registry keeps them: the default instance of
// version 8 (mixed authentication, TCP/IP and named pipes) and SQLEXPRESS of
// version 9, whose settings lie under its identifier MSSQL.1; and Management Studio
// Express installed.
void addSqlServerInstances(FakeRegistry& registry);

// The SQL-DMO component: version 8.0.2039, the instances it lists and the number of
// servers it sees in the network.
void registerSqlDmo(FakeAutomation& automation, const QStringList& instances, int visibleServers);

struct FakeSystem {
    FakeSystem();

    FakeRegistry registry;
    FakeFileVersions files;
    FakeShellFolders folders;
    FakeNetwork network;
    FakeMemory memory;
    FakeDisplay display;
    FakePrinters printers;
    FakePortLibrary ports;
    RecordedCpu cpu;
    FakeProcessorInfo cpuInfo;
    FakeMakerProducts maker;
    ScriptedClock clock;
    FakeOperatingSystem os;
    FakeEnvironment environment;
    FakeUserAccount user;
    FakeAutomation automation; // nothing registered: no object can be created

private:
    Installation<sysapi::Registry> registry_{&registry};
    Installation<sysapi::FileVersions> files_{&files};
    Installation<sysapi::ShellFolders> folders_{&folders};
    Installation<sysapi::Network> network_{&network};
    Installation<sysapi::Memory> memory_{&memory};
    Installation<sysapi::Display> display_{&display};
    Installation<sysapi::Printers> printers_{&printers};
    Installation<sysapi::PortLibrary> ports_{&ports};
    Installation<sysapi::Cpuid> cpu_{&cpu};
    Installation<sysapi::ProcessorInfo> cpuInfo_{&cpuInfo};
    Installation<sysapi::MakerProducts> maker_{&maker};
    Installation<sysapi::CycleClock> clock_{&clock};
    Installation<sysapi::OperatingSystem> os_{&os};
    Installation<sysapi::SystemEnvironment> environment_{&environment};
    Installation<sysapi::UserAccount> user_{&user};
    Installation<sysapi::Automation> automation_{&automation};
};

// Every node below a parent as "<depth>|<text>" lines, depth-first, the parent's
// children at depth 0.
QStringList flatten(const QStandardItem* parent);

} // namespace sysdoubles
