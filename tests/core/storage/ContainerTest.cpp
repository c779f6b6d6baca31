#include "core/storage/DocumentContainer.h"
#include "core/storage/FilePasswordPrompt.h"
#include "platform/codepage/Cp1250.h"
#include "platform/crypto/Crypt.h"
#include "platform/crypto/RecoverySettings.h"
#include "support/RsaTestKeys.h"
#include "support/UiDoubles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>

using testing_support::MessageRecorder;

namespace {

const QString kWrongPassword = QStringLiteral("Hasło nieprawidłowe lub plik uszkodzony!");

QByteArray unlockCodeOf(const QString& password)
{
    QByteArray code;
    EXPECT_TRUE(crypto::MakeUnlockCode(codepage::toCp1250(password), code));
    return code;
}

QByteArray zlib9(const QByteArray& data)
{
    uLongf n = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(n), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.constData()),
                        uLong(data.size()), 9),
              Z_OK);
    out.truncate(qsizetype(n));
    return out;
}

// A certificate-like XML text with Polish letters, size about `bytes`.
QByteArray sampleXml(int bytes)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1250\"?><XML ver=\"2.07.0004\"><PEOPLE>";
    for (int i = 0; xml.size() < bytes; ++i)
        xml += "<PERSON id=\"1\" desc=\"" + codepage::toCp1250(QStringLiteral("Łucja Żółkiewska-Gęś ")) +
               QByteArray::number(i) + "\" nr=\"" + QByteArray::number(i % 40) + "\" sex=\"K\"/>";
    return xml + "</PEOPLE></XML>";
}

// What the recovery service reads from a stored recovery block (least significant byte
// first).
QByteArray privateDecrypt(const test_keys::RsaKeyPair& keys, QByteArray block)
{
    std::reverse(block.begin(), block.end());
    return keys.decrypt(block);
}

// Answers the password prompt from a script: a key text, or nullopt for Cancel.
class PromptScript {
public:
    PromptScript()
    {
        installFilePasswordPrompt([this](QByteArray& code, const QString& email, const QByteArray& block,
                                         const QString& path) {
            calls.push_back({email, block, path});
            if (answers.empty() || !answers.front()) {
                if (!answers.empty())
                    answers.pop_front();
                return false;
            }
            code = *answers.front();
            answers.pop_front();
            return true;
        });
    }
    ~PromptScript() { installFilePasswordPrompt({}); }

    struct Call {
        QString email;
        QByteArray recoveryBlock;
        QString path;
    };
    std::deque<std::optional<QByteArray>> answers;
    std::vector<Call> calls;
};

class Container : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        keys_ = new test_keys::RsaKeyPair(test_keys::RsaKeyPair::make());
        crypto::RecoverySettings settings = crypto::defaultRecoverySettings();
        settings.publicKey = keys_->publicBlobBase64;
        crypto::setRecoverySettings(settings);
        ASSERT_TRUE(crypto::CryptInit()) << crypto::CryptLastError().toStdString();
    }
    static void TearDownTestSuite()
    {
        crypto::setRecoverySettings(crypto::defaultRecoverySettings());
        delete keys_;
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList entries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    QByteArray protectedFile(const QByteArray& xml, const QString& password, const QString& email)
    {
        QByteArray container;
        EXPECT_TRUE(PackProtectedContainerBytes(xml, unlockCodeOf(password), email, container))
            << crypto::CryptLastError().toStdString();
        return container;
    }

    QTemporaryDir dir_;
    static test_keys::RsaKeyPair* keys_;
};
test_keys::RsaKeyPair* Container::keys_ = nullptr;

} // namespace

TEST_F(Container, KindIsTakenFromTheFirstTenBytes)
{
    const QByteArray plain(ContainerMagicPlain, ContainerMagicSize);
    const QByteArray prot(ContainerMagicProtected, ContainerMagicSize);
    QDir(dir_.path()).mkdir("folder");
    struct Case {
        const char* name;
        std::optional<QByteArray> content; // nullopt: no file written
        ContainerKind kind;
    } cases[] = {
        {"empty", QByteArray(), ContainerUnknown},
        {"nine bytes", plain.left(9), ContainerUnknown},
        {"plain magic alone", plain, ContainerPlain},
        {"protected magic, header cut short", prot + "\x01\x00\x00", ContainerProtected},
        {"another magic", plain.left(9) + "|" + "rest", ContainerUnknown},
        {"text file", "<?xml version=\"1.0\"?><XML/>", ContainerUnknown},
        {"missing", std::nullopt, ContainerUnknown},
        {"folder", std::nullopt, ContainerUnknown},
    };
    for (const Case& c : cases) {
        const QString file = c.content ? write(c.name, *c.content) : path(c.name);
        EXPECT_EQ(DetectContainerKind(file), c.kind) << c.name;
    }
}

TEST_F(Container, PlainFileIsTheMagicAndALevel9ZlibStreamAndRoundTrips)
{
    QByteArray binary(512, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7);
    const QByteArray texts[] = {sampleXml(200), sampleXml(1 << 20), binary, QByteArray()};
    for (const QByteArray& xml : texts) {
        const QString target = path("plik.crtv");
        ASSERT_TRUE(PackContainer(xml, target));
        EXPECT_EQ(read(target), QByteArray(ContainerMagicPlain, ContainerMagicSize) + zlib9(xml));
        EXPECT_EQ(DetectContainerKind(target), ContainerPlain);
        QByteArray back("stale");
        ASSERT_TRUE(UnpackContainer(target, back));
        EXPECT_EQ(back, xml);
        EXPECT_EQ(entries(), QStringList{"plik.crtv"}); // no scratch file left
    }
}

TEST_F(Container, DamagedPlainFilesAreRefused)
{
    QByteArray good;
    ASSERT_TRUE(PackContainerBytes(sampleXml(5000), good));
    QByteArray flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x40);
    QByteArray protectedMagic = good;
    protectedMagic[9] = '}';
    // A file that ends before its stream does says so; other refusals are the caller's.
    const struct {
        const char* name;
        QByteArray file;
        QString refusal;
    } cases[] = {
        {"the magic alone: an empty stream", good.left(ContainerMagicSize), kContainerCutShort},
        {"cut short in the stream's trailer", good.left(good.size() - 3), kContainerCutShort},
        {"cut short in the middle", good.left(good.size() / 2), kContainerCutShort},
        {"damaged stream", flipped, QString()},
        {"the protected magic", protectedMagic, QString()},
        {"no magic", good.mid(1), QString()},
    };
    for (const auto& c : cases) {
        QByteArray xml("untouched");
        QString refusal;
        EXPECT_FALSE(UnpackContainer(write("bad.crtv", c.file), xml, &refusal)) << c.name;
        EXPECT_EQ(xml, "untouched") << c.name;
        EXPECT_EQ(refusal, c.refusal) << c.name;
    }
    QByteArray xml;
    QString refusal;
    EXPECT_FALSE(UnpackContainer(path("missing.crtv"), xml, &refusal));
    EXPECT_TRUE(refusal.isEmpty());
}

TEST_F(Container, ProtectedFileLayoutMatchesItsBlocks)
{
    const QByteArray xml = sampleXml(3000);
    const QByteArray code = unlockCodeOf(QStringLiteral("Źdźbło żyta"));
    const QString email = QStringLiteral("sekretariat@szkoła.edu.pl");
    const QByteArray file = protectedFile(xml, QStringLiteral("Źdźbło żyta"), email);

    ASSERT_GT(file.size(), 18);
    EXPECT_EQ(file.left(10), QByteArray(ContainerMagicProtected, 10));
    const quint32 a = qFromLittleEndian<quint32>(file.constData() + 10);
    const quint32 b = qFromLittleEndian<quint32>(file.constData() + 14);
    const QByteArray emailBytes = codepage::toCp1250(email);
    EXPECT_EQ(a, quint32(8 * (emailBytes.size() / 8 + 1)));
    EXPECT_EQ(b, 256u);

    QByteArray keyBlob, block1Plain, body;
    ASSERT_TRUE(crypto::Base64ToBytes(keys_->publicBlobBase64.toLatin1(), keyBlob));
    ASSERT_TRUE(crypto::DesDecrypt(file.mid(18, a), keyBlob, block1Plain));
    EXPECT_EQ(block1Plain, emailBytes);
    EXPECT_EQ(privateDecrypt(*keys_, file.mid(18 + a, b)), emailBytes + "," + code);
    QByteArray digest;
    ASSERT_TRUE(crypto::Base64ToBytes(code, digest));
    ASSERT_TRUE(crypto::DesDecrypt(file.mid(18 + a + b), digest.left(20), body));
    EXPECT_EQ(body, zlib9(xml));
}

TEST_F(Container, ProtectedRoundTripWithThePasswordLoop)
{
    const QByteArray xml = sampleXml(1 << 18);
    const QByteArray right = unlockCodeOf(QStringLiteral("Żółta łódź 7"));
    const QByteArray wrong = unlockCodeOf(QStringLiteral("żółta łódź 7"));
    const QString target = path("chronione.crtv");
    ASSERT_TRUE(PackProtectedContainer(xml, target, right, QStringLiteral(" \tjan.nowak@szkola.pl \r\n")));
    EXPECT_EQ(DetectContainerKind(target), ContainerProtected);

    struct Case {
        const char* name;
        std::vector<std::optional<QByteArray>> answers;
        ProtectedUnpackResult result;
        int wrongMessages;
    } cases[] = {
        {"right at once", {right}, ProtectedUnpacked, 0},
        {"cancel", {std::nullopt}, ProtectedCancelled, 0},
        {"wrong, then cancel", {wrong, std::nullopt}, ProtectedCancelled, 1},
        {"wrong twice, then right", {wrong, wrong, right}, ProtectedUnpacked, 2},
        {"code pasted with blanks and line breaks", {"  " + right.left(10) + "\r\n " + right.mid(10) + "\n"},
         ProtectedUnpacked, 0},
        {"code of fewer than 20 bytes", {"AAAA", std::nullopt}, ProtectedCancelled, 1},
        {"code that is not base64", {"hasło?", std::nullopt}, ProtectedCancelled, 1},
        {"empty code", {"", std::nullopt}, ProtectedCancelled, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder boxes;
        PromptScript prompt;
        prompt.answers.assign(c.answers.begin(), c.answers.end());
        QByteArray back, code;
        QString email;
        EXPECT_EQ(UnpackProtectedContainer(target, back, email, code), c.result);
        EXPECT_EQ(boxes.count(kWrongPassword), c.wrongMessages);
        EXPECT_EQ(int(boxes.shown().size()), c.wrongMessages);
        EXPECT_TRUE(prompt.answers.empty());
        ASSERT_FALSE(prompt.calls.empty());
        EXPECT_EQ(prompt.calls[0].email, "jan.nowak@szkola.pl");
        EXPECT_EQ(prompt.calls[0].path, target);
        const QByteArray file = read(target);
        EXPECT_EQ(prompt.calls[0].recoveryBlock, file.mid(18 + qFromLittleEndian<quint32>(file.constData() + 10), 256));
        if (c.result == ProtectedUnpacked) {
            EXPECT_EQ(back, xml);
            EXPECT_EQ(email, "jan.nowak@szkola.pl");
            EXPECT_EQ(code, right); // the form the next save writes into the recovery block
        }
    }
}

TEST_F(Container, DamagedProtectedHeadersFailWithoutAskingForThePassword)
{
    const QByteArray good = protectedFile("<XML/>", "x", "a@b.pl");
    auto withLengths = [&](quint32 a, quint32 b) {
        QByteArray f = good;
        qToLittleEndian<quint32>(a, f.data() + 10);
        qToLittleEndian<quint32>(b, f.data() + 14);
        return f;
    };
    const quint32 a = qFromLittleEndian<quint32>(good.constData() + 10);
    const quint32 bodyAndB = quint32(good.size() - 18 - a);
    // A file shorter than its blocks, or whose body is no whole number of cipher blocks,
    // ends before its content does: no password could open it, and the refusal says so.
    struct Case {
        const char* name;
        QByteArray file;
        QString refusal = kContainerCutShort;
    } cases[] = {
        {"18 bytes", good.left(18)},
        {"header cut short", good.left(15)},
        {"cut short in block 1", good.left(18 + int(a) / 2)},
        {"cut short in block 2", good.left(18 + int(a) + 100)},
        {"body cut short by 3 bytes", good.left(good.size() - 3)},
        {"body cut short by 1 byte", good.left(good.size() - 1)},
        {"no body left", withLengths(a, bodyAndB)},
        {"lengths past the end", withLengths(a, bodyAndB + 1)},
        {"huge A", withLengths(0xFFFFFFFFu, 256)},
        {"huge A and B", withLengths(0xFFFFFFFFu, 0xFFFFFFFFu)},
        {"A and B summing to 2^32", withLengths(0x80000000u, 0x80000000u)},
        {"plain magic", QByteArray(ContainerMagicPlain, 10) + good.mid(10), QString()},
    };
    for (const Case& c : cases) {
        MessageRecorder boxes;
        PromptScript prompt;
        QByteArray xml("untouched"), code;
        QString email, refusal;
        EXPECT_EQ(UnpackProtectedContainer(write("bad.crtv", c.file), xml, email, code, &refusal), ProtectedFailed)
            << c.name;
        EXPECT_TRUE(prompt.calls.empty()) << c.name;
        EXPECT_EQ(xml, "untouched") << c.name;
        EXPECT_TRUE(boxes.shown().empty()) << c.name;
        EXPECT_EQ(refusal, c.refusal) << c.name;
    }
}

TEST_F(Container, RecoveryAddressUnderAnotherKeySaysSoInPolish)
{
    const QByteArray good = protectedFile("<XML/>", "x", "a@b.pl");
    const crypto::RecoverySettings saved = crypto::recoverySettings();
    // Another key whose DES key does not decrypt this address: a fixed choice, since about
    // one key in 256 would pass the padding check by chance.
    QByteArray keyBytes;
    ASSERT_TRUE(crypto::Base64ToBytes(saved.publicKey.toLatin1(), keyBytes));
    const qint64 a = qFromLittleEndian<quint32>(good.constData() + 10);
    const QByteArray block1 = good.mid(18, a);
    QByteArray otherKey;
    for (int i = 0; i < keyBytes.size() && otherKey.isEmpty(); ++i) {
        QByteArray candidate = keyBytes;
        candidate[i] = char(candidate[i] ^ 0x5A);
        QByteArray plain;
        if (!crypto::DesDecrypt(block1, candidate, plain))
            otherKey = candidate;
    }
    ASSERT_FALSE(otherKey.isEmpty());
    crypto::RecoverySettings other = saved;
    QByteArray otherText;
    ASSERT_TRUE(crypto::BytesToBase64(otherKey, otherText));
    other.publicKey = QString::fromLatin1(otherText);
    crypto::setRecoverySettings(other);

    MessageRecorder boxes;
    PromptScript prompt;
    QByteArray xml, code;
    QString email;
    const ProtectedUnpackResult r = UnpackProtectedContainerBytes(good, "x.crtv", xml, email, code);
    crypto::setRecoverySettings(saved);
    EXPECT_EQ(r, ProtectedReported); // told already: the caller adds no box of its own
    EXPECT_TRUE(prompt.calls.empty());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon, ui::Icon::Error);
    const QString text = boxes.shown()[0].text;
    EXPECT_TRUE(text.startsWith(kOtherRecoveryKeyText + "DES (")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("innym kluczu odzyskiwania"))) << text.toStdString();
}

TEST_F(Container, DamagedBodyOrLuckyPaddingCountsAsAWrongPassword)
{
    const QByteArray xml = sampleXml(4000);
    const QByteArray file = protectedFile(xml, "hasło", "a@b.pl");
    QByteArray middle = file, last = file;
    middle[file.size() - 40] = char(middle[file.size() - 40] ^ 0x01);
    last[file.size() - 1] = char(last[file.size() - 1] ^ 0x80);

    // A wrong password whose decryption happens to end in valid padding (about one in
    // 256): the body then fails to inflate.
    QByteArray lucky;
    const qint64 a = qFromLittleEndian<quint32>(file.constData() + 10);
    for (int i = 0; i < 20000 && lucky.isEmpty(); ++i) {
        const QByteArray code = unlockCodeOf(QStringLiteral("próba %1").arg(i));
        QByteArray key, plain;
        crypto::Base64ToBytes(code, key);
        if (crypto::DesDecrypt(file.mid(18 + a + 256), key.left(20), plain))
            lucky = code;
    }
    ASSERT_FALSE(lucky.isEmpty());

    struct Case {
        const char* name;
        QByteArray file;
        QByteArray code;
    } cases[] = {
        {"flipped body byte", middle, unlockCodeOf("hasło")},
        {"flipped last byte", last, unlockCodeOf("hasło")},
        {"padding passes by chance", file, lucky},
    };
    for (const Case& c : cases) {
        MessageRecorder boxes;
        PromptScript prompt;
        prompt.answers = {c.code, std::nullopt};
        QByteArray back, code;
        QString email;
        EXPECT_EQ(UnpackProtectedContainerBytes(c.file, "x.crtv", back, email, code), ProtectedCancelled) << c.name;
        EXPECT_EQ(boxes.count(kWrongPassword), 1) << c.name;
        EXPECT_EQ(prompt.calls.size(), 2u) << c.name;
    }
}

TEST_F(Container, AFailedWriteLeavesTheOldFileAndNoScratchFile)
{
    const QByteArray old = "stara zawartość";
    const QString readOnly = write("tylko-do-odczytu.crtv", old);
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString existing = write("istniejacy.crtv", old);
    const QByteArray code = unlockCodeOf("hasło");
    const QStringList before = entries();

    struct Case {
        const char* name;
        std::function<bool()> save;
        QString target;
    } cases[] = {
        {"plain over a read-only file", [&] { return PackContainer("<XML/>", readOnly); }, readOnly},
        {"protected over a read-only file",
         [&] { return PackProtectedContainer("<XML/>", readOnly, code, "a@b.pl"); }, readOnly},
        {"key text too short", [&] { return PackProtectedContainer("<XML/>", existing, "AAAA", "a@b.pl"); }, existing},
        {"address too long for the recovery block",
         [&] { return PackProtectedContainer("<XML/>", existing, code, QString(211, 'a')); }, existing},
        {"folder that does not exist", [&] { return PackContainer("<XML/>", path("brak/plik.crtv")); }, QString()},
        {"target is a folder", [&] { return PackContainer("<XML/>", dir_.path()); }, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.save()) << c.name;
        if (!c.target.isEmpty()) {
            EXPECT_EQ(read(c.target), old) << c.name;
        }
        EXPECT_EQ(entries(), before) << c.name;
    }
    EXPECT_EQ(QFile::permissions(readOnly) & QFileDevice::WriteOwner, 0);

    // A writable target is replaced as a whole and keeps its permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0640), 0);
    ASSERT_TRUE(PackProtectedContainer("<XML/>", existing, code, "a@b.pl"));
    EXPECT_EQ(DetectContainerKind(existing), ContainerProtected);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(existing).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(), before);
}

TEST_F(Container, RecoveryAddressMustFitTheRecoveryBlock)
{
    EXPECT_EQ(MaxRecoveryEmailBytes(), 210);
    const QString longest = QString(200, 'a') + QStringLiteral("@łódź.pl");
    ASSERT_EQ(codepage::toCp1250(longest).size(), 208);
    struct Case {
        QString email;
        QString problem;
    } cases[] = {
        {longest + "ab", QString()},
        {longest + "abc", QStringLiteral("Adres e-mail jest zbyt długi: może mieć najwyżej 210 znaków.")},
        {QStringLiteral("ivan@почта.рф"), QStringLiteral("Adres e-mail zawiera znaki, których nie można zapisać w pliku.")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecoveryEmailProblem(c.email), c.problem) << c.email.toStdString();
        QByteArray container;
        EXPECT_EQ(PackProtectedContainerBytes("<XML/>", unlockCodeOf("x"), c.email, container), c.problem.isEmpty());
    }
}

TEST_F(Container, InflatedTextIsLimitedTo64MegabytesPlainAndProtected)
{
    // A text that packs to almost nothing, exactly `size` bytes long.
    auto textOf = [](qint64 size) {
        QByteArray xml(size, 'a');
        xml.replace(0, 3, "<a>");
        xml.replace(size - 4, 4, "</a>");
        return xml;
    };
    const QByteArray code = unlockCodeOf(QStringLiteral("hasło"));
    struct Row {
        const char* name;
        qint64 size;
        bool opens;
    } rows[] = {
        {"at the limit", MaxDocumentTextBytes, true},
        {"one byte past it", MaxDocumentTextBytes + 1, false},
    };
    for (const Row& r : rows) {
        const QByteArray text = textOf(r.size);
        // The packed stream is written by zlib directly: the program's own packer
        // refuses a text past the limit.
        QByteArray plain = QByteArray(ContainerMagicPlain, ContainerMagicSize) + zlib9(text);
        QByteArray back;
        EXPECT_EQ(UnpackContainer(write("duzy.crtv", plain), back), r.opens) << r.name;
        EXPECT_EQ(LastUnpackTooLarge(), !r.opens) << r.name;
        EXPECT_EQ(back.size(), r.opens ? r.size : 0) << r.name;
        plain.clear();
        back.clear();

        QByteArray packed;
        EXPECT_EQ(PackContainerBytes(text, packed), r.opens) << r.name;

        // The protected form: the right password opens the body, and a text past the
        // limit ends the prompt instead of calling the password wrong again and again.
        QByteArray sealed;
        ASSERT_TRUE(PackProtectedContainerBytes("<a/>", code, "a@b.pl", sealed));
        if (r.opens)
            ASSERT_TRUE(PackProtectedContainerBytes(text, code, "a@b.pl", sealed));
        else {
            // Rebuild the body around the oversized stream with the same blocks.
            const qint64 a = qFromLittleEndian<quint32>(sealed.constData() + 10);
            const qint64 b = qFromLittleEndian<quint32>(sealed.constData() + 14);
            QByteArray key, encrypted;
            ASSERT_TRUE(crypto::Base64ToBytes(code, key));
            ASSERT_TRUE(crypto::DesEncrypt(zlib9(text), key.left(20), encrypted));
            sealed = sealed.left(18 + a + b) + encrypted;
        }
        PromptScript prompt;
        prompt.answers = {code};
        MessageRecorder boxes;
        QString email;
        QByteArray unlock;
        EXPECT_EQ(UnpackProtectedContainer(write("duzy.crtv", sealed), back, email, unlock),
                  r.opens ? ProtectedUnpacked : ProtectedFailed)
            << r.name;
        EXPECT_EQ(LastUnpackTooLarge(), !r.opens) << r.name;
        EXPECT_EQ(prompt.calls.size(), 1u) << r.name;
        EXPECT_TRUE(boxes.shown().empty()) << r.name;
        EXPECT_EQ(back.size(), r.opens ? r.size : 0) << r.name;
    }
    // A file larger than any container of a text at the limit is not even read.
    QFile huge(path("ogromny.crtv"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(ContainerMagicPlain, ContainerMagicSize);
    ASSERT_TRUE(huge.resize(MaxContainerBytes + 1));
    huge.close();
    QByteArray back;
    EXPECT_FALSE(UnpackContainer(huge.fileName(), back));
    EXPECT_TRUE(LastUnpackTooLarge());
    // And a damaged file is not called too large.
    EXPECT_FALSE(UnpackContainer(write("zly.crtv", QByteArray(ContainerMagicPlain, ContainerMagicSize) + "xyz"), back));
    EXPECT_FALSE(LastUnpackTooLarge());
}
