#include "core/protection/recoveryservice.h"

#include "core/ProgramSettings.h"
#include "platform/crypto/RecoverySettings.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

const QString kOperation = QStringLiteral("DecryptAndSendHashOfThePassword");

} // namespace

QString RecoverySoapAction(const QString& serviceNamespace)
{
    return serviceNamespace + QLatin1Char('/') + kOperation;
}

QByteArray RecoveryRequestEnvelope(const QString& serviceNamespace, const QString& fileName,
                                   const QString& userEmail, const QByteArray& signature)
{
    return soap::BuildRequestEnvelope(serviceNamespace, kOperation,
                                      {soap::Parameter::string(QStringLiteral("FileName"), fileName),
                                       soap::Parameter::string(QStringLiteral("UserEmail"), userEmail),
                                       soap::Parameter::bytes(QStringLiteral("Signature"), signature)});
}

QByteArray RecoverySignature(const QByteArray& recoveryBlock)
{
    QByteArray signature = recoveryBlock;
    std::reverse(signature.begin(), signature.end());
    return signature;
}

RecoveryServiceSoap::RecoveryServiceSoap(const QString& endpointUrl, const QString& serviceNamespace)
    : endpointUrl_(endpointUrl)
    , namespace_(serviceNamespace)
{
}

soap::CallResult RecoveryServiceSoap::DecryptAndSendHashOfThePassword(const QString& FileName,
                                                                      const QString& UserEmail,
                                                                      const QByteArray& Signature) const
{
    soap::CallOptions options;
    options.connectTimeoutMs = ConnectTimeoutMs;
    options.totalTimeoutMs = TotalTimeoutMs;
    // The call runs on the user-interface thread behind the wait window: keep windows
    // painted, but let no click reach a window until it is over.
    options.whileWaiting = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    return soap::Call(endpointUrl_, RecoverySoapAction(namespace_),
                      RecoveryRequestEnvelope(namespace_, FileName, UserEmail, Signature), options);
}

QString RecoveryServiceNotSetMessage(const QString& adminDataFolder)
{
    QString text = QStringLiteral("Nie ustawiono adresu usługi odzyskiwania haseł, więc nie można wysłać prośby o kod "
                                  "odblokowujący.\nAdres ustawia administrator komputera w sekcji [Odzyskiwanie] pliku "
                                  "Ustawienia.ini we wspólnym folderze danych programu");
    if (adminDataFolder.isEmpty())
        return text + QLatin1Char('.');
    return text + QStringLiteral(":\n") + adminDataFolder + kSettingsFileName;
}

RecoveryServiceSoap GetRecoveryServiceSoap()
{
    const crypto::RecoverySettings& settings = crypto::recoverySettings();
    return RecoveryServiceSoap(settings.serviceUrl, settings.serviceNamespace);
}
