#include "core/storage/DocumentContainer.h"

#include "core/QN_Uzytkowe.h"
#include "core/storage/FilePasswordPrompt.h"
#include "platform/codepage/Cp1250.h"
#include "platform/crypto/Crypt.h"
#include "platform/crypto/RecoverySettings.h"
#include "platform/files/WholeFile.h"
#include "platform/ui/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <initializer_list>

namespace {

constexpr int kLengthsOffset = ContainerMagicSize;      // A at 10, B at 14
constexpr int kBlocksOffset = ContainerMagicSize + 8;   // block 1 at 18
constexpr int kKeyMaterialBytes = 20;                   // the password's SHA-1 digest
constexpr int kStandardUnlockCodeBytes = 34;            // 32 base64 characters and CR LF
constexpr int kDesBlockBytes = 8;                       // a DES cipher text is a whole number of them

const QString kWrongPassword = QStringLiteral("Hasło nieprawidłowe lub plik uszkodzony!");

thread_local bool lastUnpackTooLarge = false;

bool hasMagic(QByteArrayView data, const char* magic)
{
    return data.size() >= ContainerMagicSize && data.first(ContainerMagicSize) == QByteArrayView(magic, ContainerMagicSize);
}

const Bytef* zin(QByteArrayView v)
{
    return reinterpret_cast<const Bytef*>(v.data());
}

// One zlib stream at level 9 after `prefix` bytes already in out.
bool deflateInto(QByteArrayView xml, QByteArray& out, qsizetype prefix)
{
    if (xml.size() > MaxDocumentTextBytes)
        return false;
    uLongf length = compressBound(uLong(xml.size()));
    out.resize(prefix + qsizetype(length));
    if (compress2(reinterpret_cast<Bytef*>(out.data()) + prefix, &length, zin(xml), uLong(xml.size()), 9) != Z_OK)
        return false;
    out.truncate(prefix + qsizetype(length));
    return true;
}

enum class Inflated { Done, Damaged, CutShort, TooLarge };

// Inflates one zlib stream; what follows its end is ignored. The output is bounded by
// MaxDocumentTextBytes so that a small damaged or hostile file cannot exhaust memory.
// A stream whose data ends before the stream does (a file cut short) is told from one
// whose data zlib cannot read.
Inflated inflateStream(QByteArrayView stream, QByteArray& out)
{
    if (stream.size() > MaxContainerBytes)
        return Inflated::TooLarge;
    if (stream.isEmpty())
        return Inflated::CutShort;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return Inflated::Damaged;
    zs.next_in = const_cast<Bytef*>(zin(stream));
    zs.avail_in = uInt(stream.size());
    // XML text packs to about a tenth of its size. Room for twice that costs nothing
    // while unwritten, saves growing the buffer in nearly every case, and is trimmed to
    // the text at the end. One byte more than the limit tells a text at the limit from
    // a longer one.
    constexpr qint64 room = MaxDocumentTextBytes + 1;
    QByteArray buffer(std::clamp<qint64>(stream.size() * 20, 64 * 1024, room), Qt::Uninitialized);
    bool ok = false;
    bool tooLarge = false;
    bool cutShort = false;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer.data()) + zs.total_out;
        zs.avail_out = uInt(std::min<qint64>(buffer.size() - qint64(zs.total_out), UINT_MAX));
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            ok = true;
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break; // damaged data
        if (zs.avail_out != 0) {
            cutShort = true; // the input ran out before the stream ended
            break;
        }
        if (buffer.size() >= room) {
            tooLarge = true;
            break;
        }
        buffer.resize(std::min<qint64>(buffer.size() * 2, room));
    }
    const qsizetype produced = qsizetype(zs.total_out);
    inflateEnd(&zs);
    if (tooLarge || produced > MaxDocumentTextBytes)
        return Inflated::TooLarge;
    if (!ok)
        return cutShort ? Inflated::CutShort : Inflated::Damaged;
    buffer.truncate(produced);
    buffer.squeeze();
    out = std::move(buffer);
    return Inflated::Done;
}

QByteArray recoveryKeyMaterial(bool* ok)
{
    QByteArray key;
    *ok = crypto::Base64ToBytes(crypto::recoverySettings().publicKey.toLatin1(), key);
    return key;
}

// The first 20 decoded bytes of an UnlockCode; false when it does not decode to as many.
bool bodyKeyMaterial(const QByteArray& unlockCode, QByteArray& key)
{
    QByteArray bytes;
    if (!crypto::Base64ToBytes(unlockCode, bytes) || bytes.size() < kKeyMaterialBytes)
        return false;
    key = bytes.left(kKeyMaterialBytes);
    return true;
}

QString trimmedAddress(const QByteArray& bytes)
{
    auto blank = [](char c) { return uchar(c) <= 0x20 || uchar(c) == 0x7F; };
    qsizetype from = 0, to = bytes.size();
    while (from < to && blank(bytes[from]))
        ++from;
    while (to > from && blank(bytes[to - 1]))
        --to;
    return codepage::fromCp1250(bytes.mid(from, to - from));
}

bool readWhole(const QString& path, QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size > MaxContainerBytes)
        lastUnpackTooLarge = true;
    if (size < 0 || size > MaxContainerBytes)
        return false;
    data = file.read(size);
    return data.size() == size;
}

// A read-only target stays as it is, even for a user the system would let replace it.
bool isReadOnly(const QFileInfo& info)
{
    return info.exists() && (info.isDir() || !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner));
}

// Writes the parts to a new file beside the target and renames it over the target in
// one step; on any failure the new file is discarded and the target keeps its content.
bool replaceWhole(const QString& target, std::initializer_list<QByteArrayView> parts)
{
    if (target.isEmpty() || isReadOnly(QFileInfo(target))) {
        files::setLastWriteFailure(target.isEmpty() ? files::WriteFailure::Other : files::WriteFailure::ReadOnly);
        return false;
    }
    return files::writeWhole(target, parts);
}

} // namespace

ContainerKind ContainerKindOf(QByteArrayView head)
{
    if (hasMagic(head, ContainerMagicPlain))
        return ContainerPlain;
    if (hasMagic(head, ContainerMagicProtected))
        return ContainerProtected;
    return ContainerUnknown;
}

ContainerKind DetectContainerKind(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly) || file.size() < ContainerMagicSize)
        return ContainerUnknown;
    const QByteArray head = file.read(ContainerMagicSize);
    return head.size() == ContainerMagicSize ? ContainerKindOf(head) : ContainerUnknown;
}

bool PackContainerBytes(QByteArrayView xml, QByteArray& container)
{
    QByteArray out;
    if (!deflateInto(xml, out, ContainerMagicSize))
        return false;
    std::copy_n(ContainerMagicPlain, ContainerMagicSize, out.data());
    container = std::move(out);
    return true;
}

bool UnpackContainerBytes(QByteArrayView container, QByteArray& xml, QString* refusal)
{
    lastUnpackTooLarge = false;
    if (!hasMagic(container, ContainerMagicPlain))
        return false;
    const Inflated r = inflateStream(container.sliced(ContainerMagicSize), xml);
    lastUnpackTooLarge = r == Inflated::TooLarge;
    if (r == Inflated::CutShort && refusal)
        *refusal = kContainerCutShort;
    return r == Inflated::Done;
}

bool LastUnpackTooLarge()
{
    return lastUnpackTooLarge;
}

bool PackProtectedContainerBytes(QByteArrayView xml, const QByteArray& unlockCode, const QString& recoveryEmail,
                                 QByteArray& container)
{
    if (!RecoveryEmailProblem(recoveryEmail).isEmpty())
        return false;
    const QByteArray address = codepage::toCp1250(recoveryEmail);
    QByteArray deflated, block1, rsaText, block2, bodyKey, block3;
    bool keyOk = false;
    const QByteArray addressKey = recoveryKeyMaterial(&keyOk);
    if (!keyOk || !deflateInto(xml, deflated, 0)
        || !crypto::DesEncrypt(address, addressKey, block1)
        || !crypto::RsaEncryptToBase64(address + ',' + unlockCode, rsaText)
        || !crypto::Base64ToBytes(rsaText, block2)
        || !bodyKeyMaterial(unlockCode, bodyKey)
        || !crypto::DesEncrypt(deflated, bodyKey, block3))
        return false;

    QByteArray out(kBlocksOffset, Qt::Uninitialized);
    std::copy_n(ContainerMagicProtected, ContainerMagicSize, out.data());
    qToLittleEndian<quint32>(quint32(block1.size()), out.data() + kLengthsOffset);
    qToLittleEndian<quint32>(quint32(block2.size()), out.data() + kLengthsOffset + 4);
    out.reserve(kBlocksOffset + block1.size() + block2.size() + block3.size());
    out.append(block1).append(block2).append(block3);
    container = std::move(out);
    return true;
}

ProtectedUnpackResult UnpackProtectedContainerBytes(QByteArrayView container, const QString& path, QByteArray& xml,
                                                    QString& recoveryEmail, QByteArray& unlockCode, QString* refusal)
{
    // Lengths come from the file: they are checked in 64-bit arithmetic, so no sum of
    // them can wrap around and point outside the file.
    lastUnpackTooLarge = false;
    const qint64 size = container.size();
    if (size > MaxContainerBytes) {
        lastUnpackTooLarge = true;
        return ProtectedFailed;
    }
    if (!hasMagic(container, ContainerMagicProtected))
        return ProtectedFailed;
    const auto cutShort = [refusal] {
        if (refusal)
            *refusal = kContainerCutShort;
        return ProtectedFailed;
    };
    if (size < kBlocksOffset + 1)
        return cutShort();
    const qint64 a = qFromLittleEndian<quint32>(container.data() + kLengthsOffset);
    const qint64 b = qFromLittleEndian<quint32>(container.data() + kLengthsOffset + 4);
    const qint64 bodySize = size - kBlocksOffset - a - b;
    // Blocks longer than the file, or a body that is no whole number of cipher blocks:
    // the file ends before its content does, and no password could open it.
    if (bodySize <= 0 || bodySize % kDesBlockBytes != 0)
        return cutShort();
    const QByteArrayView block1 = container.sliced(kBlocksOffset, a);
    const QByteArray block2 = container.sliced(kBlocksOffset + a, b).toByteArray();
    const QByteArray body = container.sliced(kBlocksOffset + a + b).toByteArray();

    bool keyOk = false;
    const QByteArray addressKey = recoveryKeyMaterial(&keyOk);
    QByteArray address;
    if (!keyOk) {
        ShowError(crypto::CryptLastError());
        return ProtectedReported;
    }
    if (!crypto::DesDecrypt(block1.toByteArray(), addressKey, address)) {
        ShowError(kOtherRecoveryKeyText + crypto::CryptLastError());
        return ProtectedReported;
    }
    const QString email = trimmedAddress(address);

    for (;;) {
        QByteArray code;
        if (!AskFilePassword(code, email, block2, path))
            return ProtectedCancelled;
        // A code that does not decode, or decodes too short, is just a wrong password; so
        // is a body that passes the padding check by chance but does not inflate.
        QByteArray bodyKey, deflated, text, keyBytes, canonical;
        Inflated inflated = Inflated::Damaged;
        if (bodyKeyMaterial(code, bodyKey) && crypto::DesDecrypt(body, bodyKey, deflated))
            inflated = inflateStream(deflated, text);
        if (inflated == Inflated::TooLarge) {
            // The right password: asking again would not make the text any shorter.
            lastUnpackTooLarge = true;
            return ProtectedFailed;
        }
        if (inflated == Inflated::Done && crypto::Base64ToBytes(code, keyBytes)
            && crypto::BytesToBase64(keyBytes, canonical)) {
            xml = std::move(text);
            recoveryEmail = email;
            unlockCode = canonical;
            return ProtectedUnpacked;
        }
        ui::showMessage(nullptr, ui::Icon::Information, kWrongPassword, ui::Ok, ui::Ok);
    }
}

bool PackContainer(QByteArrayView xml, const QString& target, const std::function<bool()>& mayWrite)
{
    QByteArray container;
    return PackContainerBytes(xml, container) && (!mayWrite || mayWrite()) && replaceWhole(target, {container});
}

bool PackProtectedContainer(QByteArrayView xml, const QString& target, const QByteArray& unlockCode,
                            const QString& recoveryEmail, const std::function<bool()>& mayWrite)
{
    QByteArray container;
    return PackProtectedContainerBytes(xml, unlockCode, recoveryEmail, container) && (!mayWrite || mayWrite())
        && replaceWhole(target, {container});
}

bool UnpackContainer(const QString& source, QByteArray& xml, QString* refusal)
{
    lastUnpackTooLarge = false;
    QByteArray container;
    return readWhole(source, container) && UnpackContainerBytes(container, xml, refusal);
}

ProtectedUnpackResult UnpackProtectedContainer(const QString& source, QByteArray& xml, QString& recoveryEmail,
                                               QByteArray& unlockCode, QString* refusal)
{
    lastUnpackTooLarge = false;
    QByteArray container;
    if (!readWhole(source, container))
        return ProtectedFailed;
    return UnpackProtectedContainerBytes(container, source, xml, recoveryEmail, unlockCode, refusal);
}

int MaxRecoveryEmailBytes()
{
    const int rsaMax = crypto::RsaMaxTextBytes();
    return rsaMax < 0 ? -1 : std::max(0, rsaMax - 1 - kStandardUnlockCodeBytes);
}

QString RecoveryEmailProblem(const QString& recoveryEmail)
{
    const int max = MaxRecoveryEmailBytes();
    if (max < 0)
        return QStringLiteral("Błąd modułu kryptograficznego: ") + crypto::CryptLastError();
    if (!codepage::isCp1250Encodable(recoveryEmail))
        return QStringLiteral("Adres e-mail zawiera znaki, których nie można zapisać w pliku.");
    if (codepage::toCp1250(recoveryEmail).size() > max)
        return QStringLiteral("Adres e-mail jest zbyt długi: może mieć najwyżej %1 znaków.").arg(max);
    return QString();
}
