#include "platform/sysinfo/LinuxFiles.h"
#include "platform/sysinfo/LinuxSystem.h"

#include <QByteArray>
#include <QRegularExpression>
#include <sys/utsname.h>
#include <unistd.h>

namespace sysapi {

namespace {

// A value of os-release as the shell would read it: quotes removed, and in double
// quotes the escaped characters kept without their backslash.
QString unquoted(QStringView value)
{
    if (value.size() >= 2 && value.front() == QLatin1Char('\'') && value.back() == QLatin1Char('\''))
        return value.mid(1, value.size() - 2).toString();
    if (value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"')) {
        const QStringView inner = value.mid(1, value.size() - 2);
        QString out;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner[i] == QLatin1Char('\\') && i + 1 < inner.size())
                ++i;
            out += inner[i];
        }
        return out;
    }
    return value.toString();
}

std::optional<QString> osReleaseValue(const QString& text, const QString& key)
{
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(key) && line.size() > key.size() && line[key.size()] == QLatin1Char('='))
            return unquoted(line.mid(key.size() + 1));
    }
    return std::nullopt;
}

// The name a distribution gives itself for people to read, else its name and version.
QString distributionName(const QString& root)
{
    std::optional<QString> text = linuxfs::readText(root, QStringLiteral("/etc/os-release"));
    if (!text)
        text = linuxfs::readText(root, QStringLiteral("/usr/lib/os-release"));
    if (!text)
        return QString();
    if (const std::optional<QString> pretty = osReleaseValue(*text, QStringLiteral("PRETTY_NAME")); pretty && !pretty->isEmpty())
        return *pretty;
    const QString name = osReleaseValue(*text, QStringLiteral("NAME")).value_or(QString());
    const QString version = osReleaseValue(*text, QStringLiteral("VERSION")).value_or(QString());
    return (name + QLatin1Char(' ') + version).trimmed();
}

QString kernelRelease(const QString& root)
{
    if (const std::optional<QString> release = linuxfs::readText(root, QStringLiteral("/proc/sys/kernel/osrelease")))
        return release->trimmed();
    // Without /proc the running kernel still tells its release, but only of this computer.
    if (linuxfs::underRoot(root, QStringLiteral("/")) == QLatin1String("/")) {
        utsname u{};
        if (uname(&u) == 0)
            return QString::fromLatin1(u.release);
    }
    return QString();
}

quint16 architectureOf(const QByteArray& machine)
{
    if (machine == "x86_64" || machine == "amd64")
        return processor_architecture::Amd64;
    if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686" || machine == "x86")
        return processor_architecture::Intel;
    if (machine == "ia64")
        return processor_architecture::Ia64;
    if (machine == "aarch64" || machine == "arm64")
        return processor_architecture::Arm64;
    return processor_architecture::Unknown;
}

} // namespace

// The system is of a family of its own: no gatherer takes it for a version of another
// system; it names itself and its release.
std::optional<OsVersionRecord> LinuxOperatingSystem::record()
{
    OsVersionRecord r;
    r.platformId = os_platform::Other;
    r.productName = distributionName(root_);
    r.releaseText = kernelRelease(root_);
    if (r.productName.isEmpty() && r.releaseText.isEmpty())
        return std::nullopt;
    // "6.1.0-18-amd64": major, minor and patch level lead the release text.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = numbers.match(r.releaseText);
    if (m.hasMatch()) {
        r.majorVersion = m.captured(1).toUInt();
        r.minorVersion = m.captured(2).toUInt();
        r.buildNumber = m.captured(3).toUInt();
    }
    return r;
}

ProcessorSet LinuxOperatingSystem::processors()
{
    ProcessorSet set;
    utsname u{};
    if (uname(&u) == 0)
        set.architecture = architectureOf(QByteArray(u.machine));
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    set.count = online > 0 ? quint32(online) : 1;
    return set;
}

template <>
OperatingSystem& realService<OperatingSystem>()
{
    static LinuxOperatingSystem system;
    return system;
}

} // namespace sysapi
