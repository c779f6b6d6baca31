#include "sysinfo/InstalledSoftware.h"

#include "platform/env/Environment.h"
#include "platform/sysinfo/Automation.h"
#include "platform/sysinfo/MakerProducts.h"
#include "platform/sysinfo/Registry.h"
#include "platform/sysinfo/UserAccount.h"
#include "sysinfo/GathererHelpers.h"
#include "sysinfo/InfoTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using sysapi::RegistryRoot;

namespace {

const QString kNoInformation = QStringLiteral("brak informacji");
const QString kMakerKey = QStringLiteral("Software\\BRASKO");

QString orNoInformation(const QString& text)
{
    return text.isEmpty() ? kNoInformation : text;
}

} // namespace

QString GetUserNameText()
{
    // The name is shown whole, however long it is.
    return orNoInformation(sysapi::userAccount().userName().value_or(QString()));
}

bool IsAdministrator()
{
    return sysapi::userAccount().isAdministrator();
}

QString GetIeVersion()
{
    return orNoInformation(
        ReadRegString(RegistryRoot::LocalMachine, QStringLiteral("Software\\Microsoft\\Internet Explorer"), QStringLiteral("Version")));
}

QString GetWindowsInstallerVersion()
{
    try {
        const std::unique_ptr<sysapi::AutomationObject> installer =
            sysapi::automation().create(QStringLiteral("WindowsInstaller.Installer"));
        return AutomationText(installer->property(QStringLiteral("Version")));
    } catch (const sysapi::AutomationError&) {
        return kNoInformation;
    }
}

namespace {

// Ends an application started for a test when the test leaves it, on every path.
class QuitOnLeave {
public:
    explicit QuitOnLeave(sysapi::AutomationObject& app) : app_(app) {}
    ~QuitOnLeave()
    {
        if (quit_)
            return;
        try {
            app_.call(QStringLiteral("Quit"));
        } catch (...) {
            // The test has failed already; the application is released all the same.
        }
    }
    // Ends the application now; its failure is the test's.
    void quitNow()
    {
        quit_ = true;
        app_.call(QStringLiteral("Quit"));
    }
    QuitOnLeave(const QuitOnLeave&) = delete;
    QuitOnLeave& operator=(const QuitOnLeave&) = delete;

private:
    sysapi::AutomationObject& app_;
    bool quit_ = false;
};

QString officeVersion(const char* programId)
{
    const QString failure = QStringLiteral("Wystąpił błąd w czasie testu");
    if (!sysapi::automation().exists())
        return kNotApplicable;
    std::unique_ptr<sysapi::AutomationObject> app;
    try {
        app = sysapi::automation().create(QString::fromLatin1(programId));
    } catch (const sysapi::AutomationError&) {
        return failure;
    }
    // Left before the object goes: the application is ended, then released.
    QuitOnLeave guard(*app);
    try {
        const QString version = AutomationText(app->property(QStringLiteral("Version")));
        guard.quitNow();
        return version;
    } catch (const sysapi::AutomationError&) {
        return failure;
    }
}

} // namespace

QString GetWordVersion() { return officeVersion("Word.Application"); }
QString GetExcelVersion() { return officeVersion("Excel.Application"); }

QString GetFoxProIntSize()
{
    QFile file(JoinPath(SystemFolderPath(), QStringLiteral("foxpro.int")));
    if (!file.open(QIODevice::ReadOnly))
        return kNoInformation;
    const QDateTime modified = QFileInfo(file).lastModified();
    const QLocale locale = env::userLocale();
    QString text = locale.toString(modified.date(), QLocale::ShortFormat);
    if (modified.time() != QTime(0, 0))
        text += QLatin1Char(' ') + LongTimeText(modified.time(), locale);
    return text + QStringLiteral(", ") + QString::number(file.size()) + QStringLiteral(" bajtów");
}

QString GetInstallShieldDriverVersion(const QString& subPath)
{
    const QString common = ReadCommonFilesFolder();
    if (common.isEmpty())
        return kNoInformation;
    return GetFileVersionText(JoinPath(common, QStringLiteral("InstallShield/Driver/") + LocalSubPath(subPath)));
}

void CollectCommonComponents(std::vector<cBraskoRepository>& components)
{
    const QString common = ReadCommonFilesFolder();
    if (common.isEmpty()) {
        components.emplace_back(sysapi::registry().exists() ? QStringLiteral("test nieudany") : kNotApplicable,
                                QString());
        return;
    }
    const QString folder = JoinPath(common, QStringLiteral("Brasko"));
    const QDir dir(folder);
    // Every entry whose name matches, hidden ones and folders among them.
    const QDir::Filters every = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const char* pattern : {"*.dll", "*.fll", "*.exe", "*.ocx"}) {
        const QStringList names =
            dir.entryList(QStringList{QString::fromLatin1(pattern)}, every, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names)
            components.emplace_back(name, GetFileVersionText(JoinPath(folder, name)));
    }
}

void AddCommonComponents(InfoTreeModel& tree, QStandardItem* parent)
{
    std::vector<cBraskoRepository> components;
    CollectCommonComponents(components);
    for (const cBraskoRepository& c : components) {
        QStandardItem* node = tree.addNode(parent, c.fileName);
        tree.addNode(node, QStringLiteral("wersja: ") + c.fileVersion);
    }
}

namespace {

// A registered application's value as text; a value stored as a number or as raw data
// says nothing readable.
QString applicationValueText(const sysapi::RegistryValue& value)
{
    if (value.type == sysapi::RegistryType::String || value.type == sysapi::RegistryType::ExpandString)
        return RegistryText(value.data);
    return kNoInformation;
}

} // namespace

void AddRegisteredApplications(InfoTreeModel& tree, QStandardItem* parent)
{
    sysapi::Registry& reg = sysapi::registry();
    if (!reg.keyExists(RegistryRoot::LocalMachine, kMakerKey)) {
        // Without a register of the maker's programs, the installation at hand is known.
        const std::vector<sysapi::MakerApplication> installed = sysapi::makerProducts().applications();
        if (installed.empty())
            tree.addNode(parent, kNoInformation);
        for (const sysapi::MakerApplication& app : installed) {
            QStandardItem* node = tree.addNode(parent, app.name);
            tree.addNode(node, QStringLiteral("zarejestrowana wersja: ") + app.version);
            tree.addNode(node, QStringLiteral("folder instalacji: ") + app.folder);
        }
        return;
    }
    QStringList names = reg.subkeyNames(RegistryRoot::LocalMachine, kMakerKey);
    // The shared components' key is no application.
    names.removeAll(QStringLiteral("Komponenty"));
    if (names.isEmpty()) {
        tree.addNode(parent, kNoInformation);
        return;
    }
    for (const QString& name : names) {
        QStandardItem* node = tree.addNode(parent, name);
        const QString key = kMakerKey + QLatin1Char('\\') + name;
        if (!reg.keyExists(RegistryRoot::LocalMachine, key))
            continue;
        if (const auto v = reg.value(RegistryRoot::LocalMachine, key, QStringLiteral("Wersja")))
            tree.addNode(node, QStringLiteral("zarejestrowana wersja: ") + applicationValueText(*v));
        if (const auto v = reg.value(RegistryRoot::LocalMachine, key, QStringLiteral("SciezkaProgramu")))
            tree.addNode(node, QStringLiteral("folder instalacji: ") + applicationValueText(*v));
    }
}

// The registered folder, or where no register of the maker's programs exists the
// installation's own one.
QString GetLocalSettingsPath()
{
    if (!sysapi::registry().keyExists(RegistryRoot::LocalMachine, kMakerKey))
        return orNoInformation(sysapi::makerProducts().localSettingsFolder());
    return orNoInformation(ReadRegString(RegistryRoot::LocalMachine, kMakerKey, QStringLiteral("ZelProfil")));
}

QString GetLogsPath()
{
    if (!sysapi::registry().keyExists(RegistryRoot::LocalMachine, kMakerKey))
        return orNoInformation(sysapi::makerProducts().logsFolder());
    return orNoInformation(ReadRegString(RegistryRoot::LocalMachine, kMakerKey, QStringLiteral("RvLog")));
}
