#pragma once
// Settings of the password recovery. The recovery service's public key also serves as
// DES key material of the recovery address stored in every protected file, so a file
// can be read only under the key it was written with: change it only together with
// the service.
#include <QString>

namespace ini {
class IniFile;
}

namespace crypto {

struct RecoverySettings {
    // `RecoveryPublicKey`: base64 of the service's 276-byte RSA public-key blob.
    QString publicKey;
    // `RecoveryServiceUrl`: the endpoint of the recovery service; empty until an
    // administrator sets it.
    QString serviceUrl;
    // `RecoveryServiceNamespace`: the namespace URI of the service interface.
    QString serviceNamespace;

    bool operator==(const RecoverySettings&) const = default;
};

// The values the program ships with, kept in this one place.
RecoverySettings defaultRecoverySettings();

// The section of the settings file that may override the defaults, key by key, under
// the setting names (`RecoveryPublicKey`, `RecoveryServiceUrl`, `RecoveryServiceNamespace`).
inline const QString kRecoverySettingsSection = QStringLiteral("Odzyskiwanie");

// The settings of that section; a missing or empty value gives its default. Read them
// before CryptInit(), whose self-test uses the public key.
RecoverySettings ReadRecoverySettings(const ini::IniFile& settingsFile);

// The values in use: the defaults until setRecoverySettings() replaces them.
const RecoverySettings& recoverySettings();
void setRecoverySettings(const RecoverySettings& settings);

} // namespace crypto
