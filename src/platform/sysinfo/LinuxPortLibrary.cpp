#include "platform/sysinfo/LinuxFiles.h"
#include "platform/sysinfo/LinuxSystem.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <utility>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace sysapi {

std::optional<SystemParallelPorts> LinuxPortLibrary::systemPorts()
{
    SystemParallelPorts found;
    const QDir portClass(linuxfs::underRoot(root_, QStringLiteral("/sys/class/parport")));
    if (!portClass.exists()) {
        found.noneReason = QStringLiteral("brak portów równoległych (sterownik parport nie jest załadowany)");
        return found;
    }
    // Entries are links to the devices; parport2 comes before parport10.
    QStringList names = portClass.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const auto split = [](const QString& name) {
            qsizetype digits = name.size();
            while (digits > 0 && name.at(digits - 1).isDigit())
                --digits;
            return std::make_pair(name.left(digits), name.mid(digits).toULongLong());
        };
        return split(a) < split(b);
    });
    for (const QString& name : names) {
        SystemParallelPort port;
        port.name = name;
        // "888\t1912": the base address and the upper one, in decimal.
        const std::optional<QString> base =
            linuxfs::readText(root_, QStringLiteral("/proc/sys/dev/parport/%1/base-addr").arg(name));
        if (base) {
            bool ok = false;
            const uint address = base->simplified().section(QLatin1Char(' '), 0, 0).toUInt(&ok);
            if (ok)
                port.address = address;
        }
        port.device = linuxfs::underRoot(root_, QStringLiteral("/dev/") + name);
        found.ports.push_back(port);
    }
    if (found.ports.empty())
        found.noneReason = QStringLiteral("brak portów równoległych (system nie zgłasza żadnego)");
    return found;
}

int LinuxPortLibrary::testOpen(const QString& portName)
{
    // Never create anything, and never let a device become our terminal.
    const QByteArray path = QFile::encodeName(portName);
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

template <>
PortLibrary& realService<PortLibrary>()
{
    static LinuxPortLibrary library;
    return library;
}

} // namespace sysapi
