#include "platform/codepage/Cp1250.h"
#include "platform/crypto/Crypt.h"
#include "platform/crypto/RecoverySettings.h"
#include "platform/ini/IniFile.h"
#include "support/RsaTestKeys.h"
#include "support/UiDoubles.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <memory>

using namespace crypto;

namespace {

QByteArray decoded(const QByteArray& base64)
{
    QByteArray bytes;
    EXPECT_TRUE(Base64ToBytes(base64, bytes)) << base64.constData();
    return bytes;
}

class Crypt : public ::testing::Test {
protected:
    static void SetUpTestSuite() { keys_ = new test_keys::RsaKeyPair(test_keys::RsaKeyPair::make()); }
    static void TearDownTestSuite() { delete keys_; }
    void SetUp() override
    {
        RecoverySettings settings = defaultRecoverySettings();
        settings.publicKey = keys_->publicBlobBase64;
        setRecoverySettings(settings);
    }
    void TearDown() override { setRecoverySettings(defaultRecoverySettings()); }

    static test_keys::RsaKeyPair* keys_;
};
test_keys::RsaKeyPair* Crypt::keys_ = nullptr;

} // namespace

TEST_F(Crypt, KnownAnswersOfHashAndUnlockCode)
{
    QByteArray hex;
    ASSERT_TRUE(Sha1Hex("test", hex));
    EXPECT_EQ(hex, "A94A8FE5CCB19BA61C4C0873D391E987982FBBD3");
    ASSERT_TRUE(Sha1Hex("", hex));
    EXPECT_EQ(hex, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");

    // The password's code page 1250 bytes, not its UTF-8 ones, are hashed.
    const QByteArray password = codepage::toCp1250(QStringLiteral("Zażółć gęślą jaźń"));
    ASSERT_TRUE(Sha1Hex(password, hex));
    EXPECT_EQ(hex, "52D9B81B4D8819B29D2FB5D19B4A3803E7CE5D87");
    QByteArray code;
    ASSERT_TRUE(MakeUnlockCode(password, code));
    EXPECT_EQ(code, "Utm4G02IGbKdL7XRm0o4A+fOXYcAAA==\r\n");
    EXPECT_EQ(decoded(code).left(20), QByteArray::fromHex(hex));
}

TEST_F(Crypt, DesKnownAnswersRoundTripAndWrongKey)
{
    struct Case {
        QByteArray plain;
        QByteArray cipherHex;
    } cases[] = {
        {"abc", "bf42cd4b65101c0a"},
        {"12345678", "cf3bfab00d224c6f353af847750bf586"}, // a whole block of padding
        {"", ""},
        {QByteArray(1000, 'x'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain.left(16).constData());
        QByteArray cipher, back;
        ASSERT_TRUE(DesEncrypt(c.plain, "klucz-testowy", cipher));
        EXPECT_EQ(cipher.size(), 8 * (c.plain.size() / 8 + 1));
        if (!c.cipherHex.isEmpty()) {
            EXPECT_EQ(cipher.toHex(), c.cipherHex);
        }
        ASSERT_TRUE(DesDecrypt(cipher, "klucz-testowy", back));
        EXPECT_EQ(back, c.plain);
    }

    QByteArray cipher, back("untouched");
    ASSERT_TRUE(DesEncrypt("12345678", "klucz-testowy", cipher));
    EXPECT_FALSE(DesDecrypt(cipher, "inny-klucz", back));
    EXPECT_TRUE(QRegularExpression("^DES \\([0-9A-F]{8}\\)$").match(CryptLastError()).hasMatch())
        << CryptLastError().toStdString();
    EXPECT_EQ(back, "untouched");
    EXPECT_FALSE(DesDecrypt(cipher.left(12), "klucz-testowy", back)); // not whole blocks
    EXPECT_TRUE(CryptLastError().startsWith("DES ("));
}

TEST_F(Crypt, Base64LinesAndDecodingAcrossBlanks)
{
    struct Case {
        QByteArray bytes;
        QByteArray text;
    } cases[] = {
        {"ddddd", "ZGRkZGQ=\r\n"},
        {QByteArray(48, '\0'), QByteArray(64, 'A') + "\r\n"},
        {QByteArray(49, '\0'), QByteArray(64, 'A') + "\r\nAA==\r\n"},
        {QByteArray(96, '\xFF'), QByteArray(64, '/') + "\r\n" + QByteArray(64, '/') + "\r\n"},
    };
    for (const Case& c : cases) {
        QByteArray text, back;
        ASSERT_TRUE(BytesToBase64(c.bytes, text));
        EXPECT_EQ(text, c.text);
        ASSERT_TRUE(Base64ToBytes(text, back));
        EXPECT_EQ(back, c.bytes);
    }

    struct Read {
        QByteArray text;
        bool ok;
        QByteArray bytes;
    } reads[] = {
        {" ZGRk\r\n\tZGQ= \r\n", true, "ddddd"},
        {"ZG Rk ZG Q=", true, "ddddd"},
        {"ZGRkZGQ", false, {}},       // a missing pad
        {"ZGRk-ZGQ=", false, {}},     // a character outside the alphabet
        {"ZGRkZGQ=ZGRk", false, {}},  // text after the padding
        {" \r\n", false, {}},
    };
    for (const Read& r : reads) {
        QByteArray bytes;
        EXPECT_EQ(Base64ToBytes(r.text, bytes), r.ok) << r.text.constData();
        if (r.ok) {
            EXPECT_EQ(bytes, r.bytes);
        } else {
            EXPECT_TRUE(CryptLastError().startsWith("BASE64_")) << CryptLastError().toStdString();
        }
    }
}

TEST_F(Crypt, RsaBlockIsLeastSignificantByteFirstAndReadableByThePrivateKey)
{
    const QByteArray text = "jan.kowalski@szkola.edu.pl,Utm4G02IGbKdL7XRm0o4A+fOXYcAAA==\r\n";
    QByteArray first, second;
    ASSERT_TRUE(RsaEncryptToBase64(text, first));
    ASSERT_TRUE(RsaEncryptToBase64(text, second));
    EXPECT_NE(first, second); // random padding
    EXPECT_EQ(first.size(), 344 + 6 * 2);
    EXPECT_EQ(second.size(), first.size());

    QByteArray block = decoded(first);
    ASSERT_EQ(block.size(), 256);
    EXPECT_EQ(keys_->decrypt(block), "<failed>") << "stored in PKCS #1 byte order";
    std::reverse(block.begin(), block.end());
    EXPECT_EQ(keys_->decrypt(block), text);
}

TEST_F(Crypt, RsaTextLimitAndDamagedKey)
{
    EXPECT_EQ(RsaMaxTextBytes(), 245);
    QByteArray out;
    EXPECT_TRUE(RsaEncryptToBase64(QByteArray(245, 'a'), out));
    EXPECT_FALSE(RsaEncryptToBase64(QByteArray(246, 'a'), out));
    EXPECT_TRUE(CryptLastError().startsWith("RSA_")) << CryptLastError().toStdString();

    const QString damaged[] = {
        keys_->publicBlobBase64.left(100),                         // cut short
        QStringLiteral("to nie jest klucz"),                       // not base64
        QString::fromLatin1(QByteArray(276, '\x06').toBase64()),   // not a key blob
    };
    for (const QString& key : damaged) {
        RecoverySettings settings = recoverySettings();
        settings.publicKey = key;
        setRecoverySettings(settings);
        EXPECT_FALSE(RsaEncryptToBase64("1,x", out));
        EXPECT_TRUE(CryptLastError().startsWith("RSA key (")) << CryptLastError().toStdString();
        EXPECT_FALSE(CryptSelfTest());
        EXPECT_TRUE(CryptLastError().startsWith("RSA key ("));
        EXPECT_EQ(RsaMaxTextBytes(), -1);
    }
}

TEST_F(Crypt, InitReportsAFailedSelfTestAndSucceedsWithAGoodKey)
{
    testing_support::MessageRecorder boxes;
    ASSERT_TRUE(CryptInit());
    EXPECT_TRUE(CryptAvailable());
    EXPECT_TRUE(boxes.shown().empty());

    RecoverySettings settings = recoverySettings();
    settings.publicKey = QStringLiteral("AAAA");
    setRecoverySettings(settings);
    EXPECT_FALSE(CryptInit());
    EXPECT_FALSE(CryptAvailable());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon, ui::Icon::Error);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Błąd modułu kryptograficznego: RSA key (")))
        << boxes.shown()[0].text.toStdString();
}

TEST(RecoverySettingsDefaults, ShipAUsable2048BitKeyAndNoServiceAddress)
{
    const RecoverySettings defaults = defaultRecoverySettings();
    setRecoverySettings(defaults);
    EXPECT_EQ(defaults.publicKey.size(), 368);
    QByteArray blob;
    ASSERT_TRUE(Base64ToBytes(defaults.publicKey.toLatin1(), blob));
    ASSERT_EQ(blob.size(), 276);
    EXPECT_EQ(blob.left(8).toHex(), "0602000000a40000");        // public-key blob, key exchange
    EXPECT_EQ(blob.mid(8, 12).toHex(), "525341310008000001000100"); // "RSA1", 2048 bits, 65537
    EXPECT_EQ(RsaMaxTextBytes(), 245);
    EXPECT_TRUE(CryptSelfTest()) << CryptLastError().toStdString();
    // No service's address: an administrator sets the one of the service in use.
    EXPECT_TRUE(defaults.serviceUrl.isEmpty());
    EXPECT_TRUE(defaults.serviceNamespace.endsWith("/PasswordRecovery"));
}

TEST(RecoverySettingsDefaults, TheSettingsFileOverridesThemKeyByKey)
{
    const RecoverySettings defaults = defaultRecoverySettings();
    struct Case {
        QByteArray ini;
        RecoverySettings expected;
    } cases[] = {
        {"", defaults},
        {"[Ogolne]\r\nRecoveryServiceUrl=https://inny.pl/x\r\n", defaults},
        {"[odzyskiwanie]\r\nrecoveryserviceurl = https://serwer.szkola.pl/hasla/recoveryservice.asmx\r\n"
         "RecoveryPublicKey=\r\n",
         {defaults.publicKey, "https://serwer.szkola.pl/hasla/recoveryservice.asmx", defaults.serviceNamespace}},
        {"[Odzyskiwanie]\r\nRecoveryPublicKey=QUJD\r\nRecoveryServiceNamespace=urn:szkola/PasswordRecovery\r\n",
         {"QUJD", defaults.serviceUrl, "urn:szkola/PasswordRecovery"}},
    };
    for (const Case& c : cases) {
        ini::IniFile file;
        file.parse(c.ini);
        EXPECT_EQ(ReadRecoverySettings(file), c.expected) << c.ini.constData();
    }
}

// Run by its own CTest entry with OpenSSL pointed at an empty module folder.
TEST(WithoutLegacyProvider, ProtectionIsReportedUnavailable)
{
    if (qEnvironmentVariableIsEmpty("CERTIVO_EXPECT_NO_LEGACY"))
        GTEST_SKIP() << "runs only under the platform_crypto_without_legacy test";
    testing_support::MessageRecorder boxes;
    EXPECT_FALSE(CryptInit());
    EXPECT_FALSE(CryptAvailable());
    EXPECT_TRUE(CryptLastError().startsWith("MS_STRONG_PROV (")) << CryptLastError().toStdString();
    EXPECT_TRUE(boxes.shown().empty()); // the caller reports it
    QByteArray cipher;
    EXPECT_FALSE(DesEncrypt("abc", "key", cipher));
}
