#pragma once
// The client of the maker's password-recovery web service, `RecoveryServiceSoap`: one
// operation, `DecryptAndSendHashOfThePassword`, which hands the service a protected
// file's recovery block; the service decrypts it with its private key and mails the
// file's unlock code to the recovery address. SOAP 1.1, document style, UTF-8.
#include "platform/soap/SoapClient.h"

#include <QByteArray>
#include <QString>

// The operation's SOAP action: the namespace followed by "/DecryptAndSendHashOfThePassword".
QString RecoverySoapAction(const QString& serviceNamespace);

// The request envelope: FileName and UserEmail as strings, Signature as base64 bytes.
// Empty when a text holds a character an XML message cannot carry.
QByteArray RecoveryRequestEnvelope(const QString& serviceNamespace, const QString& fileName,
                                   const QString& userEmail, const QByteArray& signature);

// The Signature of a file: its recovery block (stored least significant byte first)
// turned into the PKCS #1 byte order the service reads.
QByteArray RecoverySignature(const QByteArray& recoveryBlock);

class RecoveryServiceSoap {
public:
    RecoveryServiceSoap(const QString& endpointUrl, const QString& serviceNamespace);

    // Sends the request and waits for the answer, keeping the program's windows painted
    // (user input is held back meanwhile). ok() when the service accepted it.
    soap::CallResult DecryptAndSendHashOfThePassword(const QString& FileName, const QString& UserEmail,
                                                     const QByteArray& Signature) const;

    const QString& endpointUrl() const { return endpointUrl_; }
    const QString& serviceNamespace() const { return namespace_; }

    // Time allowed to connect, and for the whole request.
    static constexpr int ConnectTimeoutMs = 15000;
    static constexpr int TotalTimeoutMs = 30000;

private:
    QString endpointUrl_;
    QString namespace_;
};

// The message for a request that cannot go out because no administrator has set the
// service's address: who sets it and where, the settings file of adminDataFolder (the
// path is left out only when the system names no such folder).
QString RecoveryServiceNotSetMessage(const QString& adminDataFolder);

// A proxy for the endpoint and namespace of the recovery settings in use
// (crypto::recoverySettings()); made for each request.
RecoveryServiceSoap GetRecoveryServiceSoap();
