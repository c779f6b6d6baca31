#include "core/protection/PasswordProtection.h"

#include "core/DocumentWindows.h"
#include "core/QN_Uzytkowe.h"
#include "core/protection/QX_Haslo1.h"
#include "platform/codepage/Cp1250.h"
#include "platform/crypto/Crypt.h"
#include "platform/ui/Messages.h"

bool UnlockCodeOf(const QString& password, QByteArray& unlockCode)
{
    return crypto::MakeUnlockCode(codepage::toCp1250(password), unlockCode);
}

void EnablePasswordProtection(ProtectableWindow& window)
{
    const bool wasProtected = window.IsProtected();
    if (!wasProtected
        && ui::showMessage(nullptr, ui::Icon::Question,
                           QStringLiteral("Uwaga, zabezpieczenie hasłem jest nieodwracalne! Plik nie będzie mógł już "
                                          "więcej zostać\r\nzapisany w postaci jawnej!\r\nCzy kontynuować?"),
                           ui::Yes | ui::No, ui::No)
            != ui::Yes)
        return;

    QString password;
    QString email = wasProtected ? window.RecoveryEmail() : QString();
    bool saveAfter = false;
    if (!AskNewPassword(password, email, saveAfter))
        return;
    QByteArray keyCode;
    if (!UnlockCodeOf(password, keyCode)) {
        ShowError(QStringLiteral("Błąd modułu kryptograficznego: ") + crypto::CryptLastError());
        return;
    }

    ui::showMessage(nullptr, ui::Icon::Information, QStringLiteral("Zabezpieczenie pliku hasłem zostało włączone."));
    window.SetProtection(keyCode, email);
    UpdatePasswordCommand(true);
    if (saveAfter)
        window.SaveDocumentAs();
}

QString PasswordCommandCaption(bool isProtected)
{
    return isProtected ? QStringLiteral("Zmień &hasło ...") : QStringLiteral("Zabezpiecz &hasłem ...");
}

void UpdatePasswordCommand(bool isProtected)
{
    if (MainWindowLink* link = MainLink())
        link->SetPasswordCommand(crypto::CryptAvailable(), PasswordCommandCaption(isProtected));
}
