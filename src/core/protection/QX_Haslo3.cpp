#include "core/protection/QX_Haslo3.h"

#include "core/FolderSet.h"
#include "core/QN_Czekaj.h"
#include "core/protection/PasswordDialogs.h"
#include "core/protection/recoveryservice.h"
#include "platform/codepage/Cp1250.h"
#include "platform/crypto/RecoverySettings.h"
#include "platform/ui/Caption.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

THaslo3Form::THaslo3Form(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Haslo3Form"));
    setWindowTitle(QStringLiteral("Odzyskiwanie dostępu do pliku po utracie hasła"));

    EMailE = new QLineEdit(this);
    EMailE->setObjectName(QStringLiteral("EMailE"));
    EMailE->setReadOnly(true);
    EMailE->setMinimumWidth(360);
    WyslijB = makeDialogButton(this, "WyslijB", QStringLiteral("Wyślij"));
    KodWeE = new QLineEdit(this);
    KodWeE->setObjectName(QStringLiteral("KodWeE"));
    OkBB = makeDialogButton(this, "OkBB", QStringLiteral("Ok"));
    OkBB->setDefault(true);
    AnulujBB = makeDialogButton(this, "AnulujBB", QStringLiteral("Anuluj"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Adres e-mail do przesłania kodu odblokowującego:"), this));
    layout->addWidget(EMailE);
    layout->addLayout(buttonRow({WyslijB}));
    layout->addWidget(new QLabel(QStringLiteral("Wklej kod odblokowujący otrzymany w e-mailu:"), this));
    layout->addWidget(KodWeE);
    layout->addLayout(buttonRow({OkBB, AnulujBB}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::keepCaptionWhole(*this);

    connect(WyslijB, &QPushButton::clicked, this, &THaslo3Form::WyslijClick);
    connect(OkBB, &QPushButton::clicked, this, &THaslo3Form::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
}

void THaslo3Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void THaslo3Form::FormShow()
{
    KodWeE->setFocus();
}

void THaslo3Form::OkBBClick()
{
    if (KodWeE->text().trimmed().isEmpty()) {
        ui::showMessage(this, ui::Icon::Information, QStringLiteral("Pole kodu odblokowującego nie może być puste!"));
        KodWeE->setFocus();
        return;
    }
    accept();
}

void THaslo3Form::WyslijClick()
{
    const QString email = EMailE->text().trimmed();
    if (email.isEmpty()) {
        ui::showMessage(this, ui::Icon::Information,
                        QStringLiteral("Należy podać e-mail, na który przesłany zostanie kod odblokowujący!"));
        return;
    }
    if (crypto::recoverySettings().serviceUrl.isEmpty()) {
        // Only the administrator's settings file can set it (a user's own file is not
        // read for it): name that file, whether or not it exists yet.
        const FolderSet& folders = Folders();
        const bool admin = folders.AdminDataFolder != folders.UserDataFolder;
        ui::showMessage(this, ui::Icon::Warning,
                        RecoveryServiceNotSetMessage(admin ? folders.AdminDataFolder : QString()));
        return;
    }
    // The wait window goes when the program next waits for the user (the box below).
    ShowWait(QStringLiteral("Łączenie z serwerem ..."));
    const soap::CallResult result
        = GetRecoveryServiceSoap().DecryptAndSendHashOfThePassword(path_, email, RecoverySignature(recoveryBlock_));
    if (!result.ok()) {
        ui::showMessage(this, ui::Icon::Information, QStringLiteral("Błąd połączenia z serwerem!"));
        return;
    }
    ui::showMessage(this, ui::Icon::Information,
                    QStringLiteral("Przesłanie danych powiodło się. Po otrzymaniu e-maila z kodem odblokowującym\r\n"
                                   "należy wprowadzić go w poniższe pole."));
    KodWeE->setFocus();
}

bool THaslo3Form::AskUnlockCode(const QString& recoveryEmail, const QString& path, QByteArray& code,
                                const QByteArray& recoveryBlock)
{
    EMailE->setText(recoveryEmail);
    KodWeE->clear();
    path_ = path;
    recoveryBlock_ = recoveryBlock;
    const bool ok = ui::runModal(*this) == QDialog::Accepted;
    if (ok)
        code = codepage::toCp1250(KodWeE->text());
    KodWeE->clear();
    recoveryBlock_.clear();
    return ok;
}

THaslo3Form& Haslo3Form()
{
    static QPointer<THaslo3Form> instance;
    if (!instance)
        instance = new THaslo3Form; // lives until the program ends
    return *instance;
}

bool AskUnlockCode(const QString& recoveryEmail, const QString& path, QByteArray& code,
                   const QByteArray& recoveryBlock)
{
    return Haslo3Form().AskUnlockCode(recoveryEmail, path, code, recoveryBlock);
}
