#pragma once
// Values and helpers shared by the gatherers: the system folder, the version text of a
// file, a text value of the registry, a special folder, and number formatting.
#include "platform/env/Environment.h"
#include "platform/sysinfo/Registry.h"

#include <QLocale>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>
#include <stdexcept>

// The system's library folder, read once when the main window is created.
QString SystemFolderPath();
void SetSystemFolderPath(const QString& path);

// A file's four-part file version "a.b.c.d", "brak pliku" when no file is there (a
// folder does not count), "brak wersji" when it carries no version.
QString GetFileVersionText(const QString& path);

// The version text of the running program's own file.
QString OwnVersionText();

// The text of a plain string value (up to its first NUL), or an empty text for a
// missing key or value and for any other value type.
QString ReadRegString(sysapi::RegistryRoot root, const QString& keyPath, const QString& valueName);

// A value of a type its reader cannot take (a registry value stored as another type,
// an automation result that is no number or text). The gatherers do not turn it into
// a line: it ends the refresh, whose message names it.
class ValueTypeError : public std::runtime_error {
public:
    explicit ValueTypeError(const QString& what);
};

// The readers of registry values that insist on their type: nothing for a missing key
// or value, ValueTypeError for a value of another type.
// The raw bytes of a list or binary value (not of a text or a number).
std::optional<QByteArray> ReadRegRaw(sysapi::RegistryRoot root, const QString& keyPath, const QString& valueName);
// The number of a DWORD value.
std::optional<qint32> ReadRegInteger(sysapi::RegistryRoot root, const QString& keyPath, const QString& valueName);
// The text (up to its first NUL) of a string value, expandable ones as stored.
std::optional<QString> ReadRegText(sysapi::RegistryRoot root, const QString& keyPath, const QString& valueName);

// The text (up to its first NUL) of stored string data, from code page 1250.
QString RegistryText(const QByteArray& data);

// An automation value as text or as a number; ValueTypeError when it is neither.
QString AutomationText(const QVariant& value);
qint32 AutomationInteger(const QVariant& value);

// The line of a gatherer whose subject this system does not have (office automation,
// SQL Server components, the shared components of the other system).
inline const QString kNotApplicable = QStringLiteral("nie dotyczy (Linux)");

// The common-files folder the registry names; empty when it names none.
QString ReadCommonFilesFolder();

// The path of a special folder, or one of the fixed failure texts.
QString GetSpecialFolder(int folderId);

// A file name joined to a folder with the system's separator.
QString JoinPath(const QString& folder, const QString& name);

// A path below a folder written with backslashes ("7\Intel 32\IDriver.exe") in
// this system's notation.
QString LocalSubPath(const QString& backslashPath);

// The version text of a file in the system folder.
QString SystemFileVersion(const QString& fileName);

// The version text of a file below a special folder ("brak pliku" when the folder
// itself cannot be had: a failure text never becomes part of a path).
QString SpecialFolderFileVersion(int folderId, const QString& subPath);

// "%<width>.<precision>f" with the user's decimal separator and no digit grouping;
// the width pads with blanks on the left.
QString FormatLocaleFixed(double value, int width, int precision);

// The user's long time format without the time zone (the certificate program writes the
// same clock time into exchange files).
using env::LongTimeFormat;
using env::LongTimeText;
