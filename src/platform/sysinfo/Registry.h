#pragma once
// Read-only access to the system registry. This system has none: its registry holds no
// key at all, so every reader takes its "not found" path. Tests use a fixture registry.
#include "platform/sysinfo/SystemServices.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace sysapi {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// The stored type of a value, numbered as the registry numbers them.
enum class RegistryType : quint32 {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    DWord = 4,
    MultiString = 7,
    QWord = 11,
};

// A value as stored: texts as single-byte code page 1250 bytes with their closing zero
// (a multi-string ends with one more), numbers little-endian.
struct RegistryValue {
    RegistryType type = RegistryType::None;
    QByteArray data;
};

// Key paths are below a root, parts joined by backslashes ("Software\BRASKO"); key
// and value names compare without regard to letter case. An empty value name is the
// key's default value.
class Registry {
public:
    virtual ~Registry() = default;
    // Whether this system has a registry at all (a missing key then means a missing key,
    // not a question that does not apply here).
    virtual bool exists() { return true; }
    // Whether the key exists and opens for reading.
    virtual bool keyExists(RegistryRoot root, const QString& keyPath) = 0;
    // The value, or nothing when the key or the value is missing or cannot be read.
    virtual std::optional<RegistryValue> value(RegistryRoot root, const QString& keyPath,
                                               const QString& valueName) = 0;
    // Names of the key's subkeys and of its values, in the order the registry keeps
    // them; empty for a missing key.
    virtual QStringList subkeyNames(RegistryRoot root, const QString& keyPath) = 0;
    virtual QStringList valueNames(RegistryRoot root, const QString& keyPath) = 0;
};

template <>
Registry& realService<Registry>();
inline Registry& registry() { return service<Registry>(); }

// The number of a DWORD value (the first four bytes, little-endian); nothing for a
// value of another type or too short.
std::optional<qint32> registryDword(const RegistryValue& value);

} // namespace sysapi
