#pragma once
// The Linux adapters that read the system's description files. Each reads below a root
// folder, "/" for this computer; tests give a folder of fixture files instead.
#include "platform/sysinfo/MakerProducts.h"
#include "platform/sysinfo/Memory.h"
#include "platform/sysinfo/OperatingSystem.h"
#include "platform/sysinfo/PortLibrary.h"
#include "platform/sysinfo/ProcessorInfo.h"

#include <QStringList>

namespace sysapi {

// The distribution names the system (/etc/os-release, else /usr/lib/os-release); the
// kernel's release (/proc/sys/kernel/osrelease) gives the version.
class LinuxOperatingSystem final : public OperatingSystem {
public:
    explicit LinuxOperatingSystem(QString root = QStringLiteral("/")) : root_(std::move(root)) {}
    std::optional<OsVersionRecord> extendedVersion() override { return record(); }
    std::optional<OsVersionRecord> basicVersion() override { return record(); }
    bool isServerSecondRelease() override { return false; }
    ProcessorSet processors() override;

private:
    std::optional<OsVersionRecord> record();
    QString root_;
};

// /proc/meminfo: free memory is what the kernel can give a program (MemAvailable)
// plus the free swap space.
class LinuxMemory final : public Memory {
public:
    explicit LinuxMemory(QString root = QStringLiteral("/")) : root_(std::move(root)) {}
    MemoryStatus status() override;

private:
    QString root_;
};

// /proc/cpuinfo's name of the processor and cpufreq's current clock of the first one.
class LinuxProcessorInfo final : public ProcessorInfo {
public:
    explicit LinuxProcessorInfo(QString root = QStringLiteral("/")) : root_(std::move(root)) {}
    std::optional<QString> modelName() override;
    std::optional<double> currentMegahertz() override;

private:
    QString root_;
};

// The parallel ports of /sys/class/parport, their base addresses from
// /proc/sys/dev/parport/<name>/base-addr, tried by opening /dev/<name>.
class LinuxPortLibrary final : public PortLibrary {
public:
    explicit LinuxPortLibrary(QString root = QStringLiteral("/")) : root_(std::move(root)) {}
    std::optional<SystemParallelPorts> systemPorts() override;
    // The maker's port library exists only as a Windows library: nothing here loads it.
    std::unique_ptr<PortLibraryModule> load(const QString&) override { return nullptr; }
    int testOpen(const QString& portName) override;

private:
    QString root_;
};

// The certificate program of this installation: its program file beside the support
// tool (or in its own folder of the build tree), its data folder and its documents
// folder.
class OwnInstallation final : public MakerProducts {
public:
    struct Places {
        QStringList programCandidates; // program files, the first existing one counts
        QString dataFolder;
        QString documentsFolder;
    };
    // The places of the running installation.
    OwnInstallation();
    explicit OwnInstallation(Places places) : places_(std::move(places)) {}
    std::vector<MakerApplication> applications() override;
    QString localSettingsFolder() override;
    QString logsFolder() override;

    static const QString kApplicationName;

private:
    Places places_;
};

} // namespace sysapi
