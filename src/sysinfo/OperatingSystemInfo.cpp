#include "sysinfo/OperatingSystemInfo.h"

#include "platform/sysinfo/Automation.h"
#include "platform/sysinfo/OperatingSystem.h"
#include "platform/sysinfo/Registry.h"
#include "platform/sysinfo/SystemEnvironment.h"
#include "sysinfo/GathererHelpers.h"

using sysapi::OsVersionRecord;
using sysapi::RegistryRoot;
namespace platform = sysapi::os_platform;
namespace product = sysapi::os_product;
namespace suite = sysapi::os_suite;

namespace {

const QString kNoInformation = QStringLiteral("brak informacji");

// The extended record when the system gives it, else the basic one.
struct VersionQuery {
    std::optional<OsVersionRecord> record;
    bool extended = false;
};

VersionQuery queryVersion()
{
    sysapi::OperatingSystem& os = sysapi::operatingSystem();
    if (std::optional<OsVersionRecord> r = os.extendedVersion())
        return {std::move(r), true};
    return {os.basicVersion(), false};
}

bool has(const OsVersionRecord& r, quint16 bit) { return (r.suiteMask & bit) != 0; }

bool isServerProduct(const OsVersionRecord& r)
{
    return r.productType == product::DomainController || r.productType == product::Server;
}

QString windows9xName(const OsVersionRecord& r)
{
    const QChar second = r.servicePack.size() > 1 ? r.servicePack.at(1) : QChar();
    if (r.majorVersion == 4 && r.minorVersion == 0)
        return QStringLiteral("Microsoft Windows 95")
               + (second == QLatin1Char('C') || second == QLatin1Char('B') ? QStringLiteral(" OSR 2") : QString());
    if (r.majorVersion == 4 && r.minorVersion == 10)
        return QStringLiteral("Microsoft Windows 98")
               + (second == QLatin1Char('A') ? QStringLiteral(" Second Edition") : QString());
    if (r.majorVersion == 4 && r.minorVersion == 90)
        return QStringLiteral("Microsoft Windows Milenium");
    return QStringLiteral("nieznany");
}

QString windowsNtName(const OsVersionRecord& r, bool extended)
{
    QString name = QStringLiteral("nieznany");
    const quint32 major = r.majorVersion;
    const quint32 minor = r.minorVersion;
    if (major == 6 && minor == 0) {
        name = QStringLiteral("Microsoft Windows Vista lub Windows Server 2008");
        if (extended && r.productType == product::Workstation)
            name = QStringLiteral("Microsoft Windows Vista")
                   + (has(r, suite::Personal) ? QStringLiteral(" (edycja: Home Basic lub Home Premium)")
                                              : QStringLiteral(" (edycja: Ultimate lub Business, lub Enterprise)"));
        else if (extended && isServerProduct(r))
            name = QStringLiteral("Windows Server 2008")
                   + (has(r, suite::Datacenter)   ? QStringLiteral(" Datacenter Edition")
                      : has(r, suite::Enterprise) ? QStringLiteral(" Enterprise Edition")
                                                  : QString());
    }
    if (major == 5 && minor == 2) {
        name = QStringLiteral("Microsoft Windows Server 2003 Family");
        if (sysapi::operatingSystem().isServerSecondRelease())
            name = QStringLiteral("Microsoft Windows Server 2003 \"R2\"");
        if (extended && isServerProduct(r))
            name += has(r, suite::Datacenter)   ? QStringLiteral(" Datacenter Edition")
                    : has(r, suite::Enterprise) ? QStringLiteral(" Enterprise Edition")
                    : has(r, suite::Blade)      ? QStringLiteral(" Web Edition")
                                                : QStringLiteral(" Standard Edition");
        else if (extended && r.productType == product::Workstation)
            name = QStringLiteral("Windows XP Professional x64 Edition");
    }
    if (major == 5 && minor == 1) {
        name = QStringLiteral("Microsoft Windows XP");
        if (extended && r.productType == product::Workstation)
            name += has(r, suite::Personal) ? QStringLiteral(" Home Edition") : QStringLiteral(" Professional");
    }
    if (major == 5 && minor == 0) {
        name = QStringLiteral("Microsoft Windows 2000");
        if (extended && r.productType == product::Workstation)
            name += QStringLiteral(" Professional");
        else if (extended && isServerProduct(r))
            name += has(r, suite::Datacenter)   ? QStringLiteral(" Datacenter Server")
                    : has(r, suite::Enterprise) ? QStringLiteral(" Advanced Server")
                                                : QStringLiteral(" Server");
    }
    if (major == 4) {
        name = QStringLiteral("Microsoft Windows NT 4.0");
        if (extended && r.productType == product::Workstation)
            name += QStringLiteral(" Workstation");
        else if (extended && isServerProduct(r))
            name += has(r, suite::Enterprise) ? QStringLiteral(" Server Enterprise Edition") : QStringLiteral(" Server");
    }
    if (major == 3)
        name = QStringLiteral("Microsoft Windows NT 3.51");
    return name;
}

} // namespace

QString GetOsName()
{
    const VersionQuery q = queryVersion();
    if (!q.record)
        return QStringLiteral("nieznany");
    switch (q.record->platformId) {
    case platform::Win32s: return QStringLiteral("system z biblioteką Microsoft Win32s");
    case platform::Windows9x: return windows9xName(*q.record);
    case platform::WindowsNT: return windowsNtName(*q.record, q.extended);
    default:
        // A system of another family may name itself.
        return q.record->productName.isEmpty() ? QStringLiteral("nieznany") : q.record->productName;
    }
}

QString GetOsVersionText()
{
    const VersionQuery q = queryVersion();
    if (!q.record)
        return QStringLiteral("nieznana");
    // A release written in its own way ("6.1.0-18-amd64") says more than its numbers.
    if (!q.record->releaseText.isEmpty())
        return q.record->releaseText;
    return QStringLiteral("%1.%2.%3").arg(q.record->majorVersion).arg(q.record->minorVersion).arg(q.record->buildNumber & 0xFFFF);
}

QString GetOsServicePack()
{
    const VersionQuery q = queryVersion();
    if (!q.record)
        return QStringLiteral("ServicePack: brak informacji");
    const OsVersionRecord& r = *q.record;
    if (q.extended) {
        if (r.servicePackMajor == 0)
            return QStringLiteral("Service Pack: brak");
        return QStringLiteral("%1 (wersja: %2.%3)").arg(r.servicePack).arg(r.servicePackMajor).arg(r.servicePackMinor);
    }
    if (r.platformId == platform::Windows9x)
        return QStringLiteral("Edycja ") + r.servicePack;
    return r.servicePack.isEmpty() ? QStringLiteral("Service Pack: brak") : r.servicePack;
}

QString GetOsSuite()
{
    QString text = kNoInformation;
    const std::optional<OsVersionRecord> r = sysapi::operatingSystem().extendedVersion();
    if (!r)
        return text;
    if (has(*r, suite::BackOffice))
        text = QStringLiteral("Microsoft BackOffice");
    if (has(*r, suite::SmallBusiness))
        text = QStringLiteral("Microsoft Small Business Server");
    if (has(*r, suite::SmallBusinessRestricted))
        text = QStringLiteral("Microsoft Small Business Server (licencja ograniczona)");
    return text;
}

QString GetTerminalServices()
{
    QString text = QStringLiteral("usługi terminalowe: brak");
    const std::optional<OsVersionRecord> r = sysapi::operatingSystem().extendedVersion();
    if (!r)
        return text;
    if (has(*r, suite::Terminal))
        text = QStringLiteral("zainstalowane usługi terminalowe");
    if (has(*r, suite::SingleUserTerminal))
        text = QStringLiteral("zainstalowane usługi terminalowe dla pojedynczej sesji");
    return text;
}

bool IsDomainController()
{
    const std::optional<OsVersionRecord> r = sysapi::operatingSystem().extendedVersion();
    return r && r->productType == product::DomainController;
}

QString GetPlatform()
{
    namespace arch = sysapi::processor_architecture;
    const sysapi::ProcessorSet p = sysapi::operatingSystem().processors();
    QString text;
    switch (p.architecture) {
    case arch::Intel: text = QStringLiteral("x86"); break;
    case arch::Ia64: text = QStringLiteral("Intel Itanium Processor Family (IPF)"); break;
    case arch::Amd64: text = QStringLiteral("x64 (AMD lub Intel)"); break;
    default: text = QStringLiteral("nieznana"); break;
    }
    return text + QStringLiteral(" (liczba procesorów: %1)").arg(p.count);
}

QString GetTempFolder()
{
    const std::optional<QString> path = sysapi::systemEnvironment().tempPath();
    return path && !path->isEmpty() ? *path : QStringLiteral("nieznana");
}

QString GetEnvVariable(const QString& name)
{
    const std::optional<QString> value = sysapi::systemEnvironment().variable(name);
    return value && !value->isEmpty() ? *value : kNoInformation;
}

QString GetAdoVersion()
{
    const QString version = ReadRegString(RegistryRoot::ClassesRoot, QStringLiteral("ADODB.Connection\\CurVer"), QString());
    return version.isEmpty() ? kNoInformation : version;
}

QString HasSqlOleDb()
{
    return sysapi::registry().keyExists(RegistryRoot::ClassesRoot, QStringLiteral("SQLOLEDB")) ? QStringLiteral("potwierdzono")
                                                                                               : kNoInformation;
}

QString HasAdoConnection()
{
    try {
        // Made only to see that it can be; released at once.
        sysapi::automation().create(QStringLiteral("ADODB.Connection"));
        return QStringLiteral("potwierdzono");
    } catch (const sysapi::AutomationError&) {
        return kNoInformation;
    }
}

namespace {

QString servicePackState(int number)
{
    switch (number) {
    case 0: return QStringLiteral("zainstalowany, brak dodatku Service Pack");
    case 1: return QStringLiteral("zainstalowany, dodatek Service Pack 1");
    case 2: return QStringLiteral("zainstalowany, dodatek Service Pack 2");
    case 3: return QStringLiteral("zainstalowany, dodatek Service Pack 3");
    default: return QStringLiteral("zainstalowany, nieznana wersja dodatku Service Pack");
    }
}

const QString kUnknownServicePack = QStringLiteral("zainstalowany, nieznana wersja dodatku Service Pack");

// The state of a framework registered below the setup key, by its "SP" and, where
// asked for, its "Version" value. A value of another type than expected says the
// framework is there but not which service pack or version it has.
QString frameworkState(const char* versionKey, bool withVersion)
{
    const QString key = QStringLiteral("Software\\Microsoft\\NET Framework Setup\\NDP\\") + QLatin1String(versionKey);
    sysapi::Registry& reg = sysapi::registry();
    QString text = kNoInformation;
    if (!reg.keyExists(RegistryRoot::LocalMachine, key))
        return text;
    if (const std::optional<sysapi::RegistryValue> sp = reg.value(RegistryRoot::LocalMachine, key, QStringLiteral("SP"))) {
        const std::optional<qint32> n = sysapi::registryDword(*sp);
        text = n && (*n == 0 || *n == 1) ? servicePackState(*n) : kUnknownServicePack;
    }
    if (withVersion) {
        const std::optional<sysapi::RegistryValue> v = reg.value(RegistryRoot::LocalMachine, key, QStringLiteral("Version"));
        if (v && (v->type == sysapi::RegistryType::String || v->type == sysapi::RegistryType::ExpandString))
            text += QStringLiteral(" (wersja ") + RegistryText(v->data) + QLatin1Char(')');
    }
    return text;
}

} // namespace

QString GetDotNet10State()
{
    const QString value = ReadRegString(
        RegistryRoot::LocalMachine,
        QStringLiteral("Software\\Microsoft\\Active Setup\\Installed Components\\{78705f0d-e8db-4b2d-8193-982bdda15ecd}"),
        QStringLiteral("Version"));
    if (value.isEmpty())
        return kNoInformation;
    // "1,0,3705,2": the tenth character is the service pack's number. A value of
    // another form says it is installed, not with which service pack.
    if (value.size() < 10 || value.at(9) < QLatin1Char('0') || value.at(9) > QLatin1Char('9'))
        return kUnknownServicePack;
    return servicePackState(value.at(9).unicode() - '0');
}

QString GetDotNet11State() { return frameworkState("v1.1.4322", false); }
QString GetDotNet20State() { return frameworkState("v2.0.50727", true); }
QString GetDotNet30State() { return frameworkState("v3.0", true); }
QString GetDotNet35State() { return frameworkState("v3.5", true); }

namespace {

// The first character of a format that is no pattern letter or quote: the separator
// between its fields.
QString separatorIn(const QString& format)
{
    for (const QChar c : format) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return QString(c);
    }
    for (const QChar c : format) {
        if (c.isSpace())
            return QString(c);
    }
    return QString();
}

} // namespace

RegionalSettings ReadRegionalSettings(const QLocale& locale)
{
    RegionalSettings s;
    s.shortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    s.longDateFormat = locale.dateFormat(QLocale::LongFormat);
    s.dateSeparator = separatorIn(s.shortDateFormat);
    s.longTimeFormat = LongTimeFormat(locale);
    s.timeSeparator = separatorIn(locale.timeFormat(QLocale::ShortFormat));
    s.decimalSeparator = locale.decimalPoint().left(1);
    s.thousandsSeparator = locale.groupSeparator().left(1);
    return s;
}
