#include "sysinfo/SqlServerInfo.h"

#include "platform/sysinfo/Automation.h"
#include "platform/sysinfo/Registry.h"
#include "sysinfo/GathererHelpers.h"
#include "sysinfo/InfoTree.h"

using sysapi::RegistryRoot;

namespace {

constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;
const QString kReadError = QStringLiteral("wystąpił błąd w trakcie odczytu informacji");
const QString kSqlKey = QStringLiteral("Software\\Microsoft\\Microsoft SQL Server");

QString below(const QString& key, const QString& name)
{
    return key + QLatin1Char('\\') + name;
}

void lineIfAny(InfoTreeModel& tree, QStandardItem* parent, const QString& label, const QString& value)
{
    if (!value.isEmpty())
        tree.addNode(parent, label + value);
}

std::unique_ptr<sysapi::AutomationObject> dmoApplication()
{
    return sysapi::automation().create(QStringLiteral("SQLDMO.Application"));
}

} // namespace

QString GetDmoVersion()
{
    if (!sysapi::automation().exists())
        return kNotApplicable;
    try {
        const auto app = dmoApplication();
        const QString major = AutomationText(app->property(QStringLiteral("VersionMajor")));
        const QString minor = AutomationText(app->property(QStringLiteral("VersionMinor")));
        const QString build = AutomationText(app->property(QStringLiteral("VersionBuild")));
        return major + QLatin1Char('.') + minor + QLatin1Char('.') + build;
    } catch (const sysapi::AutomationError&) {
        return kReadError;
    }
}

QString GetDmoFullName()
{
    if (!sysapi::automation().exists())
        return kNotApplicable;
    try {
        return AutomationText(dmoApplication()->property(QStringLiteral("FullName")));
    } catch (const sysapi::AutomationError&) {
        return kReadError;
    }
}

QString GetSsmseeState()
{
    const QString key = below(kSqlKey, QStringLiteral("SSMSEE"));
    const std::optional<QString> installed = ReadRegText(kMachine, key, QStringLiteral("SSMSEEInstall"));
    if (!installed)
        return QStringLiteral("brak informacji");
    return *installed == QLatin1String("1") ? QStringLiteral("tak") : QStringLiteral("nie");
}

namespace {

// A name list's object out of a method's result; a result that is no object fails as
// a call into the component would.
std::unique_ptr<sysapi::AutomationObject> listObject(sysapi::AutomationResult result)
{
    if (!result.object)
        throw sysapi::AutomationError("the method gave no list");
    return std::move(result.object);
}

} // namespace

qint32 CountVisibleSqlServers()
{
    try {
        const auto app = dmoApplication();
        // Searches the network: may take as long as the component takes.
        const auto list = listObject(app->call(QStringLiteral("ListAvailableSQLServers")));
        return AutomationInteger(list->property(QStringLiteral("Count")));
    } catch (const sysapi::AutomationError&) {
        return -1;
    }
}

qint32 AddDmoInstances(InfoTreeModel& tree, QStandardItem* localNode)
{
    try {
        const auto server = sysapi::automation().create(QStringLiteral("SQLDMO.SQLServer2"));
        sysapi::AutomationResult result = server->call(QStringLiteral("ListInstalledInstances"));
        if (!result.object)
            return 0;
        const auto list = std::move(result.object);
        const qint32 count = AutomationInteger(list->property(QStringLiteral("Count")));
        QStandardItem* node = tree.addNode(localNode, QStringLiteral("instancje dostępne poprzez mechanizm DMO"));
        for (qint32 i = 1; i <= count; ++i)
            tree.addNode(node, AutomationText(list->call(QStringLiteral("Item"), {i}).value));
        return count;
    } catch (const sysapi::AutomationError&) {
        return -1;
    }
}

QString GetSqlLoginMode(const QString& instanceKey)
{
    const std::optional<qint32> mode = ReadRegInteger(kMachine, below(instanceKey, QStringLiteral("MSSQLSERVER")),
                                                      QStringLiteral("LoginMode"));
    if (!mode)
        return QStringLiteral("brak informacji");
    switch (*mode) {
    case 0: return QStringLiteral("serwera SQL");
    case 1: return QStringLiteral("zintegrowane");
    case 2: return QStringLiteral("mieszane");
    default: return QStringLiteral("nieznane");
    }
}

void AddSqlProtocolList(InfoTreeModel& tree, QStandardItem* instanceNode, const QString& instanceKey)
{
    const QString key = below(instanceKey, QStringLiteral("MSSQLSERVER\\SuperSocketNetLib"));
    const std::optional<QByteArray> list = ReadRegRaw(kMachine, key, QStringLiteral("ProtocolList"));
    if (!list || list->isEmpty())
        return;
    // The names are separated by zero bytes and the list closed by one more: each
    // separator becomes a blank, the closing byte is left out.
    QByteArray text = list->left(list->size() - 1);
    text.replace('\0', ' ');
    tree.addNode(instanceNode, QStringLiteral("zarejestrowana lista protokołów: ") + RegistryText(text));
}

void AddSqlProtocolValues(InfoTreeModel& tree, QStandardItem* protocolNode, const QString& protocolKey)
{
    sysapi::Registry& reg = sysapi::registry();
    for (const QString& name : reg.valueNames(kMachine, protocolKey)) {
        if (name == QLatin1String("DisplayName"))
            continue;
        const std::optional<sysapi::RegistryValue> v = reg.value(kMachine, protocolKey, name);
        if (!v)
            continue;
        if (v->type == sysapi::RegistryType::String)
            tree.addNode(protocolNode, name + QStringLiteral(": ") + RegistryText(v->data));
        else if (const std::optional<qint32> n = sysapi::registryDword(*v))
            tree.addNode(protocolNode, name + QStringLiteral(": ") + QString::number(*n));
    }
}

void AddSqlProtocolParameters(InfoTreeModel& tree, QStandardItem* instanceNode, const QString& instanceKey)
{
    sysapi::Registry& reg = sysapi::registry();
    const QString key = below(instanceKey, QStringLiteral("MSSQLSERVER\\SuperSocketNetLib"));
    if (!reg.keyExists(kMachine, key))
        return;
    const QStringList protocols = reg.subkeyNames(kMachine, key);
    if (protocols.isEmpty())
        return;
    QStandardItem* parameters = tree.addNode(instanceNode, QStringLiteral("zarejestrowane parametry protokołów"));
    for (const QString& protocol : protocols) {
        const QString protocolKey = below(key, protocol);
        if (!reg.keyExists(kMachine, protocolKey))
            continue;
        const std::optional<QString> shown = ReadRegText(kMachine, protocolKey, QStringLiteral("DisplayName"));
        QStandardItem* node = tree.addNode(parameters, shown.value_or(protocol));
        AddSqlProtocolValues(tree, node, protocolKey);
    }
}

void AddSqlInstanceDetails(InfoTreeModel& tree, QStandardItem* instanceNode, const QString& instanceName)
{
    // The default instance keeps its settings in a key of its own.
    const QString ownKey = instanceName == QLatin1String("MSSQLSERVER")
                               ? QStringLiteral("Software\\Microsoft\\") + instanceName
                               : below(kSqlKey, instanceName);
    const QString version =
        ReadRegString(kMachine, below(ownKey, QStringLiteral("MSSQLSERVER\\CurrentVersion")), QStringLiteral("CurrentVersion"));
    if (version.isEmpty()) {
        tree.addNode(instanceNode, QStringLiteral("brak informacji"));
        return;
    }
    // Version 9 keeps the settings under the instance's identifier.
    QString key = ownKey;
    if (version.startsWith(QLatin1Char('9'))) {
        const QString id = ReadRegString(kMachine, below(kSqlKey, QStringLiteral("Instance Names\\SQL")), instanceName);
        if (!id.isEmpty())
            key = below(kSqlKey, id);
    }
    const QString current = below(key, QStringLiteral("MSSQLSERVER\\CurrentVersion"));
    const QString setup = below(key, QStringLiteral("Setup"));
    const auto read = [](const QString& k, const char* name) { return ReadRegString(kMachine, k, QString::fromLatin1(name)); };
    lineIfAny(tree, instanceNode, QStringLiteral("wersja: "), read(current, "CurrentVersion"));
    lineIfAny(tree, instanceNode, QStringLiteral("wersja CSD: "), read(current, "CSDVersion"));
    lineIfAny(tree, instanceNode, QStringLiteral("folder instancji: "), read(setup, "SQLPath"));
    lineIfAny(tree, instanceNode, QStringLiteral("folder danych: "), read(setup, "SQLDataRoot"));
    lineIfAny(tree, instanceNode, QStringLiteral("folder kopii zapasowych: "), read(setup, "BackupDirectory"));
    lineIfAny(tree, instanceNode, QStringLiteral("ProductCode: "), read(setup, "ProductCode"));
    tree.addNode(instanceNode, QStringLiteral("uwierzytelnianie: ") + GetSqlLoginMode(key));
    lineIfAny(tree, instanceNode, QStringLiteral("sortowanie domyślne: "), read(setup, "DefaultCollationName"));
    lineIfAny(tree, instanceNode, QStringLiteral("sortowanie: "), read(setup, "Collation"));
    // The protocol list stays under the instance's own key.
    AddSqlProtocolList(tree, instanceNode, ownKey);
    AddSqlProtocolParameters(tree, instanceNode, key);
}

void AddSqlServerInfo(InfoTreeModel& tree, QStandardItem* sqlNode)
{
    const QString dmoVersion = GetDmoVersion();
    const bool dmoWorks = dmoVersion != kReadError && dmoVersion != kNotApplicable;

    QStandardItem* local = tree.addNode(sqlNode, QStringLiteral("lokalnie: "));
    QStandardItem* network = dmoWorks ? tree.addNode(sqlNode, QStringLiteral("w sieci lokalnej: ")) : nullptr;
    QStandardItem* extras = tree.addNode(sqlNode, QStringLiteral("komponenty i usługi dodatkowe: "));
    tree.addNode(extras, QStringLiteral("wersja DMO: ") + dmoVersion);
    tree.addNode(extras, QStringLiteral("plik aplikacji DMO: ") + GetDmoFullName());
    tree.addNode(extras, QStringLiteral("zainstalowano SQL Server Management Studio Express: ") + GetSsmseeState());

    // The registered instances: a list of names, each closed by a zero byte, and the
    // list closed by one more.
    if (sysapi::registry().keyExists(kMachine, kSqlKey)) {
        const std::optional<QByteArray> data = ReadRegRaw(kMachine, kSqlKey, QStringLiteral("InstalledInstances"));
        if (data && !data->isEmpty()) {
            const qint32 count = qint32(data->count('\0')) - 1;
            if (count > 0) {
                QStandardItem* instances =
                    tree.addNode(local, QStringLiteral("zarejestrowane instancje (%1):").arg(count));
                qsizetype pos = 0;
                for (qint32 i = 1; i <= count; ++i) {
                    const qsizetype end = data->indexOf('\0', pos);
                    const QString name =
                        RegistryText(data->mid(pos, end < 0 ? data->size() - pos : end - pos));
                    AddSqlInstanceDetails(tree, tree.addNode(instances, name), name);
                    if (end >= 0)
                        pos = end + 1;
                }
            }
        }
    }

    if (dmoWorks) {
        AddDmoInstances(tree, local);
        const qint32 visible = CountVisibleSqlServers();
        if (visible < 0)
            tree.addNode(network, kReadError);
        else
            tree.addNode(network, QStringLiteral("liczba widocznych serwerów SQL: %1").arg(visible));
    }
}
