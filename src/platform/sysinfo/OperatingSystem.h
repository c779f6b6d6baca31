#pragma once
// The operating system's version record and the processors it runs on.
#include "platform/sysinfo/SystemServices.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace sysapi {

// The family a version record belongs to.
namespace os_platform {
constexpr quint32 Win32s = 0;
constexpr quint32 Windows9x = 1;
constexpr quint32 WindowsNT = 2;
// A system of none of those families.
constexpr quint32 Other = 0x100;
} // namespace os_platform

namespace os_product {
constexpr quint8 Workstation = 1;
constexpr quint8 DomainController = 2;
constexpr quint8 Server = 3;
} // namespace os_product

// Bits of the suite mask.
namespace os_suite {
constexpr quint16 SmallBusiness = 0x0001;
constexpr quint16 Enterprise = 0x0002;
constexpr quint16 BackOffice = 0x0004;
constexpr quint16 Terminal = 0x0010;
constexpr quint16 SmallBusinessRestricted = 0x0020;
constexpr quint16 Datacenter = 0x0080;
constexpr quint16 SingleUserTerminal = 0x0100;
constexpr quint16 Personal = 0x0200;
constexpr quint16 Blade = 0x0400;
} // namespace os_suite

namespace processor_architecture {
constexpr quint16 Intel = 0;
constexpr quint16 Ia64 = 6;
constexpr quint16 Amd64 = 9;
constexpr quint16 Arm64 = 12;
constexpr quint16 Unknown = 0xFFFF;
} // namespace processor_architecture

struct OsVersionRecord {
    quint32 majorVersion = 0;
    quint32 minorVersion = 0;
    quint32 buildNumber = 0;
    quint32 platformId = os_platform::Other;
    QString servicePack; // the service-pack text, empty when there is none
    // Only in the extended record:
    quint16 servicePackMajor = 0;
    quint16 servicePackMinor = 0;
    quint16 suiteMask = 0;
    quint8 productType = 0;
    // A system of another family names itself: its product name (a distribution's
    // "Debian GNU/Linux 12 (bookworm)") and its release as it writes it, suffix and
    // all ("6.1.0-18-amd64"). Both empty when it does not.
    QString productName;
    QString releaseText;
};

struct ProcessorSet {
    quint16 architecture = processor_architecture::Unknown; // of the machine, not of this program
    quint32 count = 0;
};

class OperatingSystem {
public:
    virtual ~OperatingSystem() = default;
    // The extended version record; nothing when the system cannot give it.
    virtual std::optional<OsVersionRecord> extendedVersion() = 0;
    // The basic record: its first five fields only, the rest zero; nothing when the
    // system cannot give that either.
    virtual std::optional<OsVersionRecord> basicVersion() = 0;
    // Whether the server system is the second release of its version.
    virtual bool isServerSecondRelease() = 0;
    virtual ProcessorSet processors() = 0;
};

template <>
OperatingSystem& realService<OperatingSystem>();
inline OperatingSystem& operatingSystem() { return service<OperatingSystem>(); }

} // namespace sysapi
