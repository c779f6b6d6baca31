#include "platform/sysinfo/Registry.h"

#include <QtEndian>

namespace sysapi {
namespace {

// No registry exists here: every key is missing.
class EmptyRegistry final : public Registry {
public:
    bool exists() override { return false; }
    bool keyExists(RegistryRoot, const QString&) override { return false; }
    std::optional<RegistryValue> value(RegistryRoot, const QString&, const QString&) override { return std::nullopt; }
    QStringList subkeyNames(RegistryRoot, const QString&) override { return {}; }
    QStringList valueNames(RegistryRoot, const QString&) override { return {}; }
};

} // namespace

template <>
Registry& realService<Registry>()
{
    static EmptyRegistry registry;
    return registry;
}

std::optional<qint32> registryDword(const RegistryValue& value)
{
    if (value.type != RegistryType::DWord || value.data.size() < 4)
        return std::nullopt;
    return qFromLittleEndian<qint32>(value.data.constData());
}

} // namespace sysapi
