#include "sysinfo/GathererHelpers.h"

#include "platform/codepage/Cp1250.h"
#include "platform/env/Environment.h"
#include "platform/sysinfo/FileVersions.h"
#include "platform/sysinfo/ShellFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString& systemFolderSlot()
{
    static QString path;
    return path;
}

} // namespace

QString SystemFolderPath() { return systemFolderSlot(); }
void SetSystemFolderPath(const QString& path) { systemFolderSlot() = path; }

QString GetFileVersionText(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return QStringLiteral("brak pliku");
    const std::optional<sysapi::FileVersion> v = sysapi::fileVersions().fileVersion(path);
    if (!v)
        return QStringLiteral("brak wersji");
    return QStringLiteral("%1.%2.%3.%4").arg(v->major).arg(v->minor).arg(v->build).arg(v->revision);
}

QString OwnVersionText()
{
    return GetFileVersionText(QCoreApplication::applicationFilePath());
}

QString RegistryText(const QByteArray& data)
{
    const qsizetype end = data.indexOf('\0');
    return codepage::fromCp1250(end < 0 ? data : data.left(end));
}

QString ReadRegString(sysapi::RegistryRoot root, const QString& keyPath, const QString& valueName)
{
    const std::optional<sysapi::RegistryValue> v = sysapi::registry().value(root, keyPath, valueName);
    if (!v || v->type != sysapi::RegistryType::String)
        return QString();
    return RegistryText(v->data);
}

QString ReadCommonFilesFolder()
{
    return ReadRegString(sysapi::RegistryRoot::LocalMachine, QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion"),
                         QStringLiteral("CommonFilesDir"));
}

ValueTypeError::ValueTypeError(const QString& what) : std::runtime_error(what.toStdString()) {}

namespace {

[[noreturn]] void wrongRegistryType(const QString& keyPath, const QString& valueName)
{
    throw ValueTypeError(QStringLiteral("wartość „%1” klucza rejestru %2 ma nieoczekiwany typ")
                             .arg(valueName, keyPath));
}

} // namespace

std::optional<QByteArray> ReadRegRaw(sysapi::RegistryRoot root, const QString& keyPath, const QString& valueName)
{
    using T = sysapi::RegistryType;
    const std::optional<sysapi::RegistryValue> v = sysapi::registry().value(root, keyPath, valueName);
    if (!v)
        return std::nullopt;
    if (v->type == T::String || v->type == T::ExpandString || v->type == T::DWord)
        wrongRegistryType(keyPath, valueName);
    return v->data;
}

std::optional<qint32> ReadRegInteger(sysapi::RegistryRoot root, const QString& keyPath, const QString& valueName)
{
    const std::optional<sysapi::RegistryValue> v = sysapi::registry().value(root, keyPath, valueName);
    if (!v)
        return std::nullopt;
    const std::optional<qint32> n = sysapi::registryDword(*v);
    if (!n)
        wrongRegistryType(keyPath, valueName);
    return n;
}

std::optional<QString> ReadRegText(sysapi::RegistryRoot root, const QString& keyPath, const QString& valueName)
{
    using T = sysapi::RegistryType;
    const std::optional<sysapi::RegistryValue> v = sysapi::registry().value(root, keyPath, valueName);
    if (!v)
        return std::nullopt;
    if (v->type != T::String && v->type != T::ExpandString)
        wrongRegistryType(keyPath, valueName);
    return RegistryText(v->data);
}

QString AutomationText(const QVariant& value)
{
    if (!value.isValid() || !value.canConvert<QString>())
        throw ValueTypeError(QStringLiteral("wartość obiektu automatyzacji nie jest tekstem"));
    return value.toString();
}

qint32 AutomationInteger(const QVariant& value)
{
    bool ok = false;
    const qint32 n = value.toInt(&ok);
    if (!ok)
        throw ValueTypeError(QStringLiteral("wartość obiektu automatyzacji nie jest liczbą"));
    return n;
}

namespace {

QString folderText(const sysapi::SpecialFolderAnswer& a)
{
    using S = sysapi::SpecialFolderAnswer::Status;
    switch (a.status) {
    case S::ServiceMissing: return QStringLiteral("błąd - nie znaleziono biblioteki ShFolder.dll");
    case S::ServiceBroken: return QStringLiteral("wystąpił błąd w trakcie odczytu informacji");
    case S::DoesNotExist: return QStringLiteral("folder nie istnieje");
    case S::UnknownFolder: return QStringLiteral("błąd podczas testu (biblioteka Shell32 w wersji poniżej 5.0)");
    case S::Found: break;
    }
    return a.path.isEmpty() ? QStringLiteral("brak informacji") : a.path;
}

} // namespace

QString GetSpecialFolder(int folderId)
{
    return folderText(sysapi::shellFolders().specialFolder(folderId));
}

QString JoinPath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

QString LocalSubPath(const QString& backslashPath)
{
    QString path = backslashPath;
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString SystemFileVersion(const QString& fileName)
{
    return GetFileVersionText(JoinPath(SystemFolderPath(), fileName));
}

QString SpecialFolderFileVersion(int folderId, const QString& subPath)
{
    const sysapi::SpecialFolderAnswer a = sysapi::shellFolders().specialFolder(folderId);
    if (a.status != sysapi::SpecialFolderAnswer::Status::Found || a.path.isEmpty())
        return QStringLiteral("brak pliku");
    return GetFileVersionText(JoinPath(a.path, subPath));
}

QString FormatLocaleFixed(double value, int width, int precision)
{
    // The C formatting is locale-independent; only its point becomes the user's separator.
    QString text = QString::asprintf("%*.*f", width, precision, value);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0)
        text.replace(point, 1, env::userLocale().decimalPoint());
    return text;
}
