#include "platform/crypto/RecoverySettings.h"

#include "platform/ini/IniFile.h"

namespace crypto {
namespace {

// A 2048-bit RSA public key made for this program (exponent 65537). Its private key is
// not kept with the sources: the recovery service that holds it installs its own key
// through the settings.
constexpr char kDefaultPublicKey[] =
    "BgIAAACkAABSU0ExAAgAAAEAAQDnPjqhT5OdKu5mDpvZ8Gx7D0wPRceT6vePYnwXE4edd1aAIhUoc6TTh9T0"
    "Cqzac30Laa+qNNbgtsqhIkLGuOKYvkAZKJcYvlHnXV6yxV7ChG4tgb85UUGq/w/6Ul9Ectc2F8fGnrW6gwqu"
    "xA4vZfgf7YjYoH+Ml23wQA2u/kgftdHq8TAiBqrJD/2kshh5QWaJxSiKis165ltCFCHicaKHold4vM4DKLyz"
    "oYX0qcdXwqCUjz0v1Sg5b4s1pvkrWd++oyFRu4t5vSFCM2vmx68tE/ibhF6d1a7VOVJvK3EFkxsCbe1D1dQN"
    "PxyLsJCr8QZf5LFNrAFa/pa8Ej3Hs/OS";

// The recovery service is set up with each deployment (section Odzyskiwanie of the
// settings file): the program ships without its address, so an unconfigured program
// sends no address or file name anywhere and says that the address is not set.
constexpr char kDefaultServiceUrl[] = "";
constexpr char kDefaultServiceNamespace[] = "https://odzyskiwanie.certivo.invalid/PasswordRecovery";

RecoverySettings& current()
{
    static RecoverySettings settings = defaultRecoverySettings();
    return settings;
}

} // namespace

RecoverySettings defaultRecoverySettings()
{
    return RecoverySettings{QString::fromLatin1(kDefaultPublicKey),
                            QString::fromLatin1(kDefaultServiceUrl),
                            QString::fromLatin1(kDefaultServiceNamespace)};
}

RecoverySettings ReadRecoverySettings(const ini::IniFile& settingsFile)
{
    RecoverySettings settings = defaultRecoverySettings();
    auto read = [&](const char* key, QString& value) {
        const QString text = settingsFile.readString(kRecoverySettingsSection, QLatin1String(key)).trimmed();
        if (!text.isEmpty())
            value = text;
    };
    read("RecoveryPublicKey", settings.publicKey);
    read("RecoveryServiceUrl", settings.serviceUrl);
    read("RecoveryServiceNamespace", settings.serviceNamespace);
    return settings;
}

const RecoverySettings& recoverySettings()
{
    return current();
}

void setRecoverySettings(const RecoverySettings& settings)
{
    current() = settings;
}

} // namespace crypto
