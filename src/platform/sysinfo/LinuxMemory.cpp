#include "platform/sysinfo/LinuxFiles.h"
#include "platform/sysinfo/LinuxSystem.h"

namespace sysapi {

namespace {

// A "kB" figure of /proc/meminfo in bytes; nothing when the line is missing.
std::optional<quint64> kilobytes(const QString& meminfo, const char* key)
{
    const std::optional<QString> value = linuxfs::colonValue(meminfo, QString::fromLatin1(key));
    if (!value)
        return std::nullopt;
    bool ok = false;
    const quint64 n = value->section(QLatin1Char(' '), 0, 0).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n * 1024;
}

} // namespace

MemoryStatus LinuxMemory::status()
{
    const std::optional<QString> meminfo = linuxfs::readText(root_, QStringLiteral("/proc/meminfo"));
    if (!meminfo)
        return {};
    auto get = [&](const char* key) { return kilobytes(*meminfo, key).value_or(0); };
    MemoryStatus s;
    s.totalPhysical = get("MemTotal");
    s.totalVirtual = s.totalPhysical + get("SwapTotal");
    // The kernel's own estimate of what it can give without swapping; kernels older
    // than 3.14 have none, and their free pages and caches come nearest to it.
    const std::optional<quint64> available = kilobytes(*meminfo, "MemAvailable");
    const quint64 memory = available ? *available : get("MemFree") + get("Buffers") + get("Cached");
    s.availableVirtual = memory + get("SwapFree");
    return s;
}

template <>
Memory& realService<Memory>()
{
    static LinuxMemory memory;
    return memory;
}

} // namespace sysapi
