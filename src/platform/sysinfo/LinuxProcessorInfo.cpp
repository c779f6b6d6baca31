#include "platform/sysinfo/LinuxFiles.h"
#include "platform/sysinfo/LinuxSystem.h"

namespace sysapi {

std::optional<QString> LinuxProcessorInfo::modelName()
{
    const std::optional<QString> cpuinfo = linuxfs::readText(root_, QStringLiteral("/proc/cpuinfo"));
    if (!cpuinfo)
        return std::nullopt;
    // The key differs between processor families: x86 and most others, older ARM
    // kernels, MIPS, PowerPC, RISC-V.
    for (const char* key : {"model name", "Processor", "cpu model", "cpu", "uarch"}) {
        const std::optional<QString> name = linuxfs::colonValue(*cpuinfo, QString::fromLatin1(key));
        if (name && !name->isEmpty())
            return name;
    }
    return std::nullopt;
}

std::optional<double> LinuxProcessorInfo::currentMegahertz()
{
    // cpufreq counts in kilohertz; the scaling figure is the one the kernel last set.
    for (const char* file : {"scaling_cur_freq", "cpuinfo_cur_freq"}) {
        const std::optional<QString> text =
            linuxfs::readText(root_, QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/") + QLatin1String(file));
        bool ok = false;
        const qulonglong khz = text ? text->trimmed().toULongLong(&ok) : 0;
        if (ok && khz > 0)
            return double(khz) / 1000.0;
    }
    if (const std::optional<QString> cpuinfo = linuxfs::readText(root_, QStringLiteral("/proc/cpuinfo"))) {
        bool ok = false;
        const double mhz = linuxfs::colonValue(*cpuinfo, QStringLiteral("cpu MHz")).value_or(QString()).toDouble(&ok);
        if (ok && mhz > 0)
            return mhz;
    }
    return std::nullopt;
}

template <>
ProcessorInfo& realService<ProcessorInfo>()
{
    static LinuxProcessorInfo info;
    return info;
}

} // namespace sysapi
