#include "ProtectionSupport.h"
#include "core/FolderSet.h"
#include "core/QN_Czekaj.h"
#include "core/protection/QX_Haslo3.h"
#include "core/protection/recoveryservice.h"
#include "platform/soap/RecoveryTestService.h"
#include "platform/xml/XmlDocument.h"
#include "support/UiDoubles.h"

#include <QFile>
#include <QPushButton>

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
        QString common, user; // the shared data folder and the user's own
        QString message;
    } rows[] = {
        {"a shared data folder", QStringLiteral("/usr/local/share/BRASKO/Świadectwa Zentira/"),
         QStringLiteral("/home/ala/.local/share/BRASKO/Świadectwa Zentira/"),
         sentence + QStringLiteral(":\n/usr/local/share/BRASKO/Świadectwa Zentira/Ustawienia.ini")},
        {"none but the user's own", QStringLiteral("/home/ala/.local/share/BRASKO/Świadectwa Zentira/"),
         QStringLiteral("/home/ala/.local/share/BRASKO/Świadectwa Zentira/"), sentence + QLatin1Char('.')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FolderSet folders;
        folders.CommonDataFolder = row.common;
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
