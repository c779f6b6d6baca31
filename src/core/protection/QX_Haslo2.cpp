#include "core/protection/QX_Haslo2.h"

#include "core/QN_Uzytkowe.h"
#include "core/protection/PasswordDialogs.h"
#include "core/protection/PasswordProtection.h"
#include "core/protection/QX_Haslo3.h"
#include "core/storage/FilePasswordPrompt.h"
#include "platform/crypto/Crypt.h"
#include "platform/ui/Caption.h"
#include "platform/ui/ModalRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

THaslo2Form::THaslo2Form(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Haslo2Form"));
    setWindowTitle(QStringLiteral("Plik zabezpieczony hasłem"));

    // Which file asks: the prompt may come while several files are being opened.
    PlikL = new QLabel(this);
    PlikL->setObjectName(QStringLiteral("PlikL"));
    PlikL->setTextFormat(Qt::PlainText);
    HasloE = makePasswordEdit(this, "HasloE");
    Label2 = new LinkLabel(QStringLiteral("Nie pamiętam hasła"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    OkBB = makeDialogButton(this, "OkBB", QStringLiteral("Ok"));
    OkBB->setDefault(true);
    AnulujBB = makeDialogButton(this, "AnulujBB", QStringLiteral("Anuluj"));

    auto* fields = new QGridLayout;
    fields->addWidget(PlikL, 0, 0, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Hasło:"), this), 1, 0);
    fields->addWidget(HasloE, 1, 1);
    fields->addWidget(Label2, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttonRow({OkBB, AnulujBB}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::keepCaptionWhole(*this);

    connect(OkBB, &QPushButton::clicked, this, &THaslo2Form::OkBBClick);
    connect(AnulujBB, &QPushButton::clicked, this, &QDialog::reject);
    connect(Label2, &LinkLabel::clicked, this, &THaslo2Form::Label2Click);
}

void THaslo2Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void THaslo2Form::FormShow()
{
    HasloE->setFocus();
}

void THaslo2Form::OkBBClick()
{
    // Taken as typed: a password set with blanks around it was stored without them, so
    // only the same text opens the file.
    if (!UnlockCodeOf(HasloE->text(), unlockCode_)) {
        ShowError(QStringLiteral("Błąd modułu kryptograficznego: ") + crypto::CryptLastError());
        return;
    }
    accept();
}

void THaslo2Form::Label2Click()
{
    QByteArray code;
    if (!AskUnlockCode(recoveryEmail_, path_, code, recoveryBlock_))
        return;
    unlockCode_ = code;
    accept();
}

bool THaslo2Form::AskFilePassword(QByteArray& unlockCode, const QString& recoveryEmail,
                                  const QByteArray& recoveryBlock, const QString& path)
{
    HasloE->clear();
    recoveryEmail_ = recoveryEmail;
    recoveryBlock_ = recoveryBlock;
    path_ = path;
    PlikL->setText(QStringLiteral("Plik: ") + QFileInfo(path).fileName());
    PlikL->setToolTip(QDir::toNativeSeparators(path));
    unlockCode_.clear();
    const bool ok = ui::runModal(*this) == QDialog::Accepted;
    if (ok)
        unlockCode = unlockCode_;
    HasloE->clear();
    unlockCode_.clear();
    recoveryBlock_.clear();
    return ok;
}

THaslo2Form& Haslo2Form()
{
    static QPointer<THaslo2Form> instance;
    if (!instance)
        instance = new THaslo2Form; // lives until the program ends
    return *instance;
}

void InstallFilePasswordDialog()
{
    installFilePasswordPrompt([](QByteArray& unlockCode, const QString& recoveryEmail,
                                 const QByteArray& recoveryBlock, const QString& path) {
        return Haslo2Form().AskFilePassword(unlockCode, recoveryEmail, recoveryBlock, path);
    });
}
