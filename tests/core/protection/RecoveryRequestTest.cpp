#include "../ShellTestSupport.h"
#include "ProtectionSupport.h"
#include "core/FolderSet.h"
#include "core/QN_Czekaj.h"
#include "core/QN_Main.h"
#include "core/protection/PasswordProtection.h"
#include "core/storage/DocumentContainer.h"
#include "core/protection/QX_Haslo3.h"
#include "core/protection/recoveryservice.h"
#include "platform/soap/RecoveryTestService.h"
#include "platform/xml/XmlDocument.h"
#include "support/UiDoubles.h"

#include <QFile>
#include <QPushButton>
#include <QtEndian>
#include <algorithm>

using namespace protection_tests;
using testing_support::clickButton;
using testing_support::MessageRecorder;
using testing_support::ModalScript;
using testing_support::RecoveryTestService;

namespace {

class RecoveryRequest : public ProtectionTest {};

const QString kFailed = QStringLiteral("Błąd połączenia z serwerem!");
const QString kSent = QStringLiteral("Przesłanie danych powiodło się. Po otrzymaniu e-maila z kodem odblokowującym\r\n"
                                     "należy wprowadzić go w poniższe pole.");
const QString kNs = QStringLiteral("https://odzyskiwanie.certivo.invalid/PasswordRecovery");

QString parameter(const QByteArray& envelope, const char* name)
{
    xml::XmlDocument doc;
    if (!doc.loadXml(envelope))
        return QStringLiteral("<not XML>");
    const xml::XmlNode n = doc.selectSingleNode(
        QStringLiteral("/*/*/*[local-name()='DecryptAndSendHashOfThePassword']/*[local-name()='%1']")
            .arg(QLatin1String(name)));
    return n ? n.text() : QStringLiteral("<missing>");
}

// Runs the recovery dialog once; inside it, `inside` presses its buttons.
bool runRecovery(const QString& email, const QString& path, const QByteArray& block,
                 std::function<void(THaslo3Form&)> inside)
{
    ModalScript script;
    script.then([&](QDialog& d) {
        inside(static_cast<THaslo3Form&>(d));
        if (d.isVisible() && d.result() != QDialog::Accepted)
            clickButton(d, "AnulujBB");
    });
    QByteArray code;
    return AskUnlockCode(email, path, code, block);
}

} // namespace

TEST_F(RecoveryRequest, EnvelopeMatchesTheGoldenCopy)
{
    QFile golden(QStringLiteral(TEST_FIXTURES "/fixtures/recovery_request.xml"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray signature("\xFF\xFE\x00\x01\x80\x7F\x10\x20\x30", 9);
    EXPECT_EQ(RecoveryRequestEnvelope(kNs, QStringLiteral("/home/sekretariat/Moje świadectwa/klasa \"1a\" <&> 1b.crtv"),
                                      QStringLiteral("sekretariat@szkola.example.pl"), signature),
              golden.readAll());
    EXPECT_EQ(RecoverySoapAction(kNs), kNs + QStringLiteral("/DecryptAndSendHashOfThePassword"));
    // A NUL, as a C string would end a value with, has no place in an XML message.
    EXPECT_TRUE(RecoveryRequestEnvelope(kNs, QStringLiteral("/a.crtv") + QChar(0) + QChar(0), QStringLiteral("a@b.pl"),
                                        signature)
                    .isEmpty());
}

TEST_F(RecoveryRequest, SignatureIsTheRecoveryBlockInReverseByteOrder)
{
    const struct {
        QByteArray block, signature;
    } rows[] = {
        {QByteArray(), QByteArray()},
        {QByteArray("\x01", 1), QByteArray("\x01", 1)},
        {QByteArray("\x01\x02\x03\x00", 4), QByteArray("\x00\x03\x02\x01", 4)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RecoverySignature(row.block), row.signature) << row.block.toHex().constData();

    // What the service decrypts from the Signature of a real recovery block.
    QByteArray base64, block;
    ASSERT_TRUE(crypto::RsaEncryptToBase64("a@b.pl,CODE", base64));
    ASSERT_TRUE(crypto::Base64ToBytes(base64, block));
    EXPECT_EQ(keys_->decrypt(RecoverySignature(block)), QByteArray("a@b.pl,CODE"));
}

TEST_F(RecoveryRequest, SendButtonAgainstEachAnswerOfTheService)
{
    const QString path = QStringLiteral("/home/sekretariat/Moje świadectwa/klasa 1a.crtv");
    const QString email = QStringLiteral("sekretariat@szkola.pl");
    const QByteArray block("\x10\x20\x30\x40", 4);
    const struct {
        const char* mode;
        QString message;
    } rows[] = {
        {"success", kSent},
        {"fault", kFailed},
        {"error", kFailed},
        {"page", kFailed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        RecoveryTestService service(QString::fromLatin1(row.mode), kNs);
        ASSERT_TRUE(service.started());
        useService(service.url(), kNs);
        MessageRecorder messages;
        bool openAfterEach = true;
        QString focusAfter, waitText;
        const bool ok = runRecovery(email, path, block, [&](THaslo3Form& d) {
            d.KodWeE->setFocus();
            d.WyslijB->setFocus();
            for (int press = 0; press < 2; ++press) {
                clickButton(d, "WyslijB");
                openAfterEach = openAfterEach && d.isVisible() && d.result() != QDialog::Accepted;
            }
            // The wait window is still up: it goes when the program next waits for the user.
            waitText = CzekajFORM().isVisible() ? CzekajFORM().TekstL->text() : QStringLiteral("<hidden>");
            focusAfter = focusName(d);
        });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(openAfterEach) << "the dialog stays open";
        EXPECT_EQ(waitText, QStringLiteral("Łączenie z serwerem ..."));
        EXPECT_EQ(messages.texts(), QStringList({row.message, row.message}));
        EXPECT_EQ(messages.count(ui::Icon::Information), 2);
        if (row.message == kSent) {
            EXPECT_EQ(focusAfter, QStringLiteral("KodWeE"));
        }

        // Two presses, two identical requests, each as the service expects it.
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[0].body, requests[1].body);
        const auto& q = requests.front();
        EXPECT_EQ(q.path, QStringLiteral("/hasla/recoveryservice.asmx"));
        EXPECT_EQ(q.headers.value(QStringLiteral("soapaction")), u'"' + RecoverySoapAction(kNs) + u'"');
        EXPECT_EQ(parameter(q.body, "FileName"), path);
        EXPECT_EQ(parameter(q.body, "UserEmail"), email);
        EXPECT_EQ(QByteArray::fromBase64(parameter(q.body, "Signature").toLatin1()), QByteArray("\x40\x30\x20\x10", 4));
    }
}

TEST_F(RecoveryRequest, NoRequestReachesAServiceWithoutAnAddressOrAService)
{
    const QString noEmail = QStringLiteral("Należy podać e-mail, na który przesłany zostanie kod odblokowujący!");
    const struct {
        const char* what;
        QString email;
        bool serviceListens; // otherwise nothing listens on port 1 here: refused at once
        QString message;
    } rows[] = {
        {"no e-mail address, no request", QStringLiteral("   "), true, noEmail},
        {"no service at the address", QStringLiteral("a@b.pl"), false, kFailed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecoveryTestService service(QStringLiteral("success"), kNs);
        ASSERT_TRUE(service.started());
        useService(row.serviceListens ? service.url() : QStringLiteral("http://127.0.0.1:1/hasla/recoveryservice.asmx"),
                   kNs);
        MessageRecorder messages;
        EXPECT_FALSE(runRecovery(row.email, QStringLiteral("/x.crtv"), QByteArray(4, 'x'),
                                 [](THaslo3Form& d) { clickButton(d, "WyslijB"); }));
        EXPECT_EQ(messages.texts(), QStringList({row.message}));
        EXPECT_TRUE(service.requests().isEmpty());
    }
}

// A program whose administrator has not set the service's address sends nothing: the box
// says so, who sets the address and in which file, and the dialog stays open.
TEST_F(RecoveryRequest, WithoutTheServicesAddressTheBoxSaysWhoSetsIt)
{
    ASSERT_TRUE(crypto::recoverySettings().serviceUrl.isEmpty()) << "the program ships without it";
    const FolderSet kept = Folders();
    const QString sentence = QStringLiteral(
        "Nie ustawiono adresu usługi odzyskiwania haseł, więc nie można wysłać prośby o kod odblokowujący.\n"
        "Adres ustawia administrator komputera w sekcji [Odzyskiwanie] pliku Ustawienia.ini we wspólnym folderze "
        "danych programu");
    const struct {
        const char* what;
        QString admin, user; // the administrator's data folder and the user's own
        QString message;
    } rows[] = {
        {"the administrator's folder", QStringLiteral("/usr/local/share/BRASKO/Świadectwa Zentira/"),
         QStringLiteral("/home/ala/.local/share/BRASKO/Świadectwa Zentira/"),
         sentence + QStringLiteral(":\n/usr/local/share/BRASKO/Świadectwa Zentira/Ustawienia.ini")},
        {"none but the user's own", QStringLiteral("/home/ala/.local/share/BRASKO/Świadectwa Zentira/"),
         QStringLiteral("/home/ala/.local/share/BRASKO/Świadectwa Zentira/"), sentence + QLatin1Char('.')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FolderSet folders;
        folders.AdminDataFolder = row.admin;
        folders.UserDataFolder = row.user;
        SetFolders(folders);
        MessageRecorder messages;
        bool open = false, waiting = true;
        EXPECT_FALSE(runRecovery(QStringLiteral("a@b.pl"), QStringLiteral("/x.crtv"), QByteArray(4, 'x'),
                                 [&](THaslo3Form& d) {
                                     CloseWait(); // left by an earlier request
                                     clickButton(d, "WyslijB");
                                     open = d.isVisible() && d.result() != QDialog::Accepted;
                                     waiting = CzekajFORM().isVisible();
                                 }));
        EXPECT_EQ(messages.texts(), QStringList{row.message});
        EXPECT_EQ(messages.count(ui::Icon::Warning), 1);
        EXPECT_TRUE(open);
        EXPECT_FALSE(waiting) << "no connection is tried";
    }
    SetFolders(kept);
}

// The shared folder an administrator installs is root's, mode 755: an ordinary user may
// read it but not write to it, and the desktop then gives that user the user's own
// folder for the shared lists. The recovery settings in it hold all the same: requests
// go to the administrator's address, files protected by that user carry their recovery
// data under the administrator's key, and the user's own settings file changes neither.
// Without any shared folder the box names the file the administrator would create.
TEST_F(RecoveryRequest, TheAdministratorsSettingsHoldForAUserWhoCannotWriteTheSharedFolder)
{
    RecoveryTestService service(QStringLiteral("success"), kNs);
    ASSERT_TRUE(service.started());
    const RecoveryKeys admin = RecoveryKeys::make();
    const QString email = QStringLiteral("sekretariat@szkola.pl");
    const QString document = QStringLiteral("/home/ala/Moje świadectwa/klasa 1a.crtv");

    // A program that reads its settings as this user: the real cryptographic services,
    // proved with the recovery key the settings give.
    class RealCrypto : public shell_test::FakeProbe {
    public:
        CryptoServices cryptoServicesWork() override { return SystemEnvironmentProbe().cryptoServicesWork(); }
    };
    auto startAs = [](shell_test::FakeShell& shell, testing_support::MessageRecorder& messages) {
        RealCrypto probe;
        TMainFORM w;
        w.FormCreate({&shell, &probe, QString()});
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_TRUE(crypto::CryptAvailable());
    };

    {
        shell_test::StateScope state;
        QTemporaryDir root;
        shell_test::FakeShell shell(root.path());
        shell.sharedFolderClosedToWriting();
        const FolderSet folders = FolderSet::build(shell);
        ASSERT_EQ(folders.CommonDataFolder, folders.UserDataFolder) << "the lists are the user's own";
        ASSERT_TRUE(shell_test::writeFile(folders.AdminDataFolder + "Ustawienia.ini",
                                          "[Odzyskiwanie]\r\nRecoveryServiceUrl=" + service.url().toLatin1()
                                              + "\r\nRecoveryPublicKey=" + admin.publicBlobBase64.toLatin1()
                                              + "\r\nRecoveryServiceNamespace=" + kNs.toLatin1() + "\r\n"));
        ASSERT_TRUE(shell_test::writeFile(folders.UserDataFolder + "Ustawienia.ini",
                                          "[Odzyskiwanie]\r\nRecoveryServiceUrl=http://127.0.0.1:1/wlasny\r\n"
                                          "RecoveryPublicKey=" + keys_->publicBlobBase64.toLatin1() + "\r\n"));
        // As installed: everyone may enter and read, nobody but its owner write.
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        ASSERT_TRUE(QFile::setPermissions(folders.AdminDataFolder, readOnly));
        MessageRecorder messages;
        startAs(shell, messages);
        QFile::setPermissions(folders.AdminDataFolder, readOnly | QFileDevice::WriteOwner);
        EXPECT_EQ(crypto::recoverySettings().serviceUrl, service.url());
        EXPECT_EQ(crypto::recoverySettings().publicKey, admin.publicBlobBase64);

        // A file protected now: its address and its recovery block are the administrator's.
        QByteArray code, file;
        ASSERT_TRUE(UnlockCodeOf(QStringLiteral("hasło"), code));
        ASSERT_TRUE(PackProtectedContainerBytes("<XML/>", code, email, file));
        ASSERT_GT(file.size(), 18);
        const quint32 a = qFromLittleEndian<quint32>(file.constData() + 10);
        const quint32 b = qFromLittleEndian<quint32>(file.constData() + 14);
        QByteArray blob, address;
        ASSERT_TRUE(crypto::Base64ToBytes(admin.publicBlobBase64.toLatin1(), blob));
        EXPECT_TRUE(crypto::DesDecrypt(file.mid(18, a), blob, address));
        EXPECT_EQ(address, email.toLatin1());
        const QByteArray block = file.mid(18 + a, b);
        QByteArray pkcs = block;
        std::reverse(pkcs.begin(), pkcs.end());
        EXPECT_EQ(admin.decrypt(pkcs), email.toLatin1() + "," + code);

        // "Wyślij" for that file reaches the administrator's service, which can read it.
        EXPECT_FALSE(runRecovery(email, document, block, [](THaslo3Form& d) { clickButton(d, "WyslijB"); }));
        EXPECT_EQ(messages.texts(), QStringList{kSent});
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(admin.decrypt(QByteArray::fromBase64(parameter(requests.front().body, "Signature").toLatin1())),
                  email.toLatin1() + "," + code);
        CloseWait();
    }
    {
        // No shared folder at all: the shipped values, and the box names the file.
        shell_test::StateScope state;
        QTemporaryDir root;
        shell_test::FakeShell shell(root.path());
        shell.sharedFolderClosedToWriting();
        const FolderSet folders = FolderSet::build(shell);
        ASSERT_FALSE(QFileInfo::exists(folders.AdminDataFolder));
        MessageRecorder messages;
        startAs(shell, messages);
        EXPECT_EQ(crypto::recoverySettings(), crypto::defaultRecoverySettings());
        EXPECT_FALSE(runRecovery(email, document, QByteArray(4, 'x'), [](THaslo3Form& d) { clickButton(d, "WyslijB"); }));
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts().first().endsWith(QStringLiteral(":\n") + folders.AdminDataFolder + "Ustawienia.ini"))
            << messages.texts().first().toStdString();
        CloseWait();
    }
}
