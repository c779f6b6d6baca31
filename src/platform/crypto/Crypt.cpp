#include "platform/crypto/Crypt.h"

#include "platform/crypto/RecoverySettings.h"
#include "platform/ui/Messages.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace crypto {
namespace {

constexpr int kSha1Size = 20;
constexpr int kDesBlock = 8;
// Lines of the base64 text, as the file formats carry it.
constexpr int kBase64Line = 64;

bool g_available = false;
QString g_lastError;
OSSL_PROVIDER* g_defaultProvider = nullptr;
OSSL_PROVIDER* g_legacyProvider = nullptr;

struct Free {
    void operator()(EVP_MD* p) const { EVP_MD_free(p); }
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
    void operator()(EVP_CIPHER* p) const { EVP_CIPHER_free(p); }
    void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
    void operator()(EVP_ENCODE_CTX* p) const { EVP_ENCODE_CTX_free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}
unsigned char* bytes(QByteArray& a)
{
    return reinterpret_cast<unsigned char*>(a.data());
}

// Records the failed step with OpenSSL's latest error code and empties its queue.
bool fail(const char* step)
{
    const unsigned long code = ERR_peek_last_error() & 0xFFFFFFFFul;
    ERR_clear_error();
    g_lastError = QStringLiteral("%1 (%2)")
                      .arg(QLatin1String(step))
                      .arg(QString::number(qulonglong(code), 16).toUpper().rightJustified(8, QLatin1Char('0')));
    return false;
}

// Both providers are loaded once and stay for the life of the process. Loading one
// explicitly stops OpenSSL from loading `default` on its own, so both are named.
bool acquireProviders()
{
    ERR_clear_error();
    if (!g_defaultProvider)
        g_defaultProvider = OSSL_PROVIDER_load(nullptr, "default");
    if (!g_legacyProvider)
        g_legacyProvider = OSSL_PROVIDER_load(nullptr, "legacy");
    if (g_defaultProvider && g_legacyProvider)
        return true;
    return fail("MS_STRONG_PROV");
}

struct Sha1Steps {
    const char* create;
    const char* data;
    const char* size;
    const char* value;
};

bool sha1(const QByteArray& data, unsigned char (&digest)[kSha1Size], const Sha1Steps& steps)
{
    Owned<EVP_MD> md(EVP_MD_fetch(nullptr, "SHA1", nullptr));
    Owned<EVP_MD_CTX> ctx(EVP_MD_CTX_new());
    if (!md || !ctx || !EVP_DigestInit_ex2(ctx.get(), md.get(), nullptr))
        return fail(steps.create);
    if (!EVP_DigestUpdate(ctx.get(), data.constData(), size_t(data.size())))
        return fail(steps.data);
    if (EVP_MD_get_size(md.get()) != kSha1Size)
        return fail(steps.size);
    unsigned int length = 0;
    if (!EVP_DigestFinal_ex(ctx.get(), digest, &length) || length != kSha1Size)
        return fail(steps.value);
    return true;
}

// The DES session key: the first 8 bytes of the SHA-1 digest of the key material.
bool desContext(const QByteArray& keyMaterial, bool encrypt, const Sha1Steps& steps,
                Owned<EVP_CIPHER_CTX>& ctx)
{
    unsigned char digest[kSha1Size];
    if (!sha1(keyMaterial, digest, steps))
        return false;
    static const unsigned char zeroIv[kDesBlock] = {};
    Owned<EVP_CIPHER> cipher(EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr));
    ctx.reset(EVP_CIPHER_CTX_new());
    if (!cipher || !ctx || !EVP_CipherInit_ex2(ctx.get(), cipher.get(), digest, zeroIv, encrypt ? 1 : 0, nullptr))
        return fail("DES key");
    return true; // PKCS #5 padding is the cipher's default
}

bool importRecoveryKey(Owned<EVP_PKEY>& key)
{
    QByteArray blob;
    if (!Base64ToBytes(recoverySettings().publicKey.toLatin1(), blob))
        return fail("RSA key");
    ERR_clear_error();
    const unsigned char* p = bytes(blob);
    key.reset(b2i_PublicKey(&p, long(blob.size())));
    if (!key || !EVP_PKEY_is_a(key.get(), "RSA"))
        return fail("RSA key");
    return true;
}

bool isBase64Text(const QByteArray& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
            || c == '/' || c == '=' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    });
}

} // namespace

bool CryptProvidersLoaded()
{
    return g_defaultProvider && g_legacyProvider;
}

bool CryptAvailable()
{
    return g_available;
}

QString CryptLastError()
{
    return g_lastError;
}

bool CryptInit()
{
    g_available = false;
    if (!acquireProviders())
        return false;
    if (!CryptSelfTest()) {
        ui::showMessage(nullptr, ui::Icon::Error,
                        QStringLiteral("Błąd modułu kryptograficznego: ") + CryptLastError());
        return false;
    }
    g_available = true;
    return true;
}

bool CryptSelfTest()
{
    QByteArray text;
    if (!BytesToBase64("ddddd", text))
        return false;
    if (text.trimmed() != "ZGRkZGQ=")
        return fail("ST_BASE64_2");

    if (!Sha1Hex("test", text))
        return false;
    if (text.trimmed() != "A94A8FE5CCB19BA61C4C0873D391E987982FBBD3")
        return fail("Hash_2");

    // The same form as a real recovery block: an address, a comma and a key text.
    if (!RsaEncryptToBase64("1,MTIzNDU2Nzg5MDEyMzQ1Njc4OTA=", text))
        return false;

    const QByteArray plain("wartosc");
    QByteArray cipher, back;
    if (!DesEncrypt(plain, "trzon", cipher) || !DesDecrypt(cipher, "trzon", back))
        return false;
    if (back != plain || cipher.size() != kDesBlock)
        return fail("DES");
    return true;
}

bool Sha1Hex(const QByteArray& text, QByteArray& hex)
{
    if (!acquireProviders())
        return false;
    unsigned char digest[kSha1Size];
    if (!sha1(text, digest, {"CALG_SHA1", "Hash", "Hash_1", "Hash_2"}))
        return false;
    hex = QByteArray(reinterpret_cast<const char*>(digest), kSha1Size).toHex().toUpper();
    return true;
}

bool DesEncrypt(const QByteArray& data, const QByteArray& keyMaterial, QByteArray& cipher)
{
    if (!acquireProviders())
        return false;
    Owned<EVP_CIPHER_CTX> ctx;
    if (!desContext(keyMaterial, true, {"CALG_SHA1", "Hash", "Hash", "DES key"}, ctx))
        return false;
    if (data.size() > INT_MAX - 2 * kDesBlock)
        return fail("DES_1");
    QByteArray out(data.size() + kDesBlock, Qt::Uninitialized);
    int n = 0, tail = 0;
    if (!EVP_EncryptUpdate(ctx.get(), bytes(out), &n, bytes(data), int(data.size())))
        return fail("DES_1");
    if (!EVP_EncryptFinal_ex(ctx.get(), bytes(out) + n, &tail))
        return fail("DES_2");
    out.truncate(n + tail);
    cipher = std::move(out);
    return true;
}

bool DesDecrypt(const QByteArray& cipher, const QByteArray& keyMaterial, QByteArray& data)
{
    if (!acquireProviders())
        return false;
    Owned<EVP_CIPHER_CTX> ctx;
    if (!desContext(keyMaterial, false, {"CALG_SHA1", "CALG_SHA1_2", "CALG_SHA1_2", "DES key"}, ctx))
        return false;
    if (cipher.size() > INT_MAX - 2 * kDesBlock)
        return fail("DES");
    QByteArray out(cipher.size() + kDesBlock, Qt::Uninitialized);
    int n = 0, tail = 0;
    if (!EVP_DecryptUpdate(ctx.get(), bytes(out), &n, bytes(cipher), int(cipher.size()))
        || !EVP_DecryptFinal_ex(ctx.get(), bytes(out) + n, &tail))
        return fail("DES");
    out.truncate(n + tail);
    data = std::move(out);
    return true;
}

int RsaMaxTextBytes()
{
    Owned<EVP_PKEY> key;
    if (!importRecoveryKey(key))
        return -1;
    return EVP_PKEY_get_size(key.get()) - RSA_PKCS1_PADDING_SIZE;
}

bool RsaEncryptToBase64(const QByteArray& text, QByteArray& base64)
{
    if (!acquireProviders())
        return false;
    Owned<EVP_PKEY> key;
    if (!importRecoveryKey(key))
        return false;
    Owned<EVP_PKEY_CTX> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    size_t length = 0;
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0
        || EVP_PKEY_encrypt(ctx.get(), nullptr, &length, bytes(text), size_t(text.size())) <= 0)
        return fail("RSA_1");
    QByteArray block(qsizetype(length), Qt::Uninitialized);
    if (EVP_PKEY_encrypt(ctx.get(), bytes(block), &length, bytes(text), size_t(text.size())) <= 0)
        return fail("RSA_2");
    block.truncate(qsizetype(length));
    // The file format keeps the block least significant byte first.
    std::reverse(block.begin(), block.end());
    return BytesToBase64(block, base64);
}

bool Base64ToBytes(const QByteArray& text, QByteArray& out)
{
    ERR_clear_error();
    // OpenSSL's decoder stops quietly at some characters ('-'); anything but base64,
    // blanks and line ends is refused here instead.
    if (!isBase64Text(text) || text.size() > INT_MAX / 2)
        return fail("BASE64_1");
    Owned<EVP_ENCODE_CTX> ctx(EVP_ENCODE_CTX_new());
    if (!ctx)
        return fail("BASE64_1");
    EVP_DecodeInit(ctx.get());
    QByteArray decoded(text.size() / 4 * 3 + 3 * 80, Qt::Uninitialized);
    int n = 0, tail = 0;
    if (EVP_DecodeUpdate(ctx.get(), bytes(decoded), &n, bytes(text), int(text.size())) < 0)
        return fail("BASE64_1");
    if (EVP_DecodeFinal(ctx.get(), bytes(decoded) + n, &tail) < 0 || n + tail == 0)
        return fail("BASE64_2");
    decoded.truncate(n + tail);
    out = std::move(decoded);
    return true;
}

bool BytesToBase64(const QByteArray& in, QByteArray& text)
{
    ERR_clear_error();
    if (in.size() > INT_MAX / 4 * 3 - 3)
        return fail("ST_BASE64_1");
    QByteArray plain((in.size() + 2) / 3 * 4 + 1, Qt::Uninitialized);
    const int n = EVP_EncodeBlock(bytes(plain), bytes(in), int(in.size()));
    if (n < 0)
        return fail("ST_BASE64_2");
    // OpenSSL's line-wrapping encoder ends lines with LF alone; the format wants CR LF.
    QByteArray out;
    out.reserve(n + (n / kBase64Line + 1) * 2);
    for (int at = 0; at < n; at += kBase64Line) {
        out.append(plain.constData() + at, std::min(kBase64Line, n - at));
        out.append("\r\n", 2);
    }
    text = std::move(out);
    return true;
}

bool MakeUnlockCode(const QByteArray& password, QByteArray& unlockCode)
{
    QByteArray hex;
    if (!Sha1Hex(password, hex))
        return false;
    QByteArray block = QByteArray::fromHex(hex);
    block.append(2, '\0');
    return BytesToBase64(block, unlockCode);
}

} // namespace crypto
