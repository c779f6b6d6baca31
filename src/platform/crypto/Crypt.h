#pragma once
// The cryptographic services of the certificate program, on OpenSSL 3 with its
// `default` and `legacy` providers (DES lives in the legacy one).
//
// Every result is byte-compatible with the formats of protected certificate files:
// - SHA-1 digests;
// - DES in CBC mode with an all-zero IV and PKCS #5 padding, under the first 8 bytes
//   of the SHA-1 digest of the key material;
// - RSA PKCS #1 v1.5 (type 2) under a public key given as a 276-byte public-key blob
//   (little-endian modulus), the cipher block written least significant byte first;
// - base64 with a CR LF after every 64 characters and after the last line; decoding
//   skips blanks and line ends.
//
// Texts are passed as their code page 1250 bytes, without terminator. Every operation
// returns true on success; on failure it returns false and leaves a short diagnostic
// in CryptLastError(): the step that failed, " (", OpenSSL's error code as 8 upper-case
// hexadecimal digits, ")". Nothing raises. User-interface thread only.
#include <QByteArray>
#include <QString>

namespace crypto {

// Loads the providers and runs the self-test. Without the legacy provider it returns
// false quietly; a failed self-test also shows "Błąd modułu kryptograficznego: "
// followed by CryptLastError() in the shared error box. Sets CryptAvailable().
bool CryptInit();

// Whether the providers (OpenSSL's default and legacy) are loaded; after a false
// CryptInit(), true tells a failed self-test from missing libraries.
bool CryptProvidersLoaded();

// Whether CryptInit() succeeded: without it protected files can be neither opened nor made.
bool CryptAvailable();

// Known answers of every primitive: base64, SHA-1, an RSA block under the current
// recovery public key, and a DES round trip that must give the input back.
bool CryptSelfTest();

// The last failure, e.g. "DES (1C800064)"; empty before the first one.
QString CryptLastError();

// 40 upper-case hexadecimal digits of the SHA-1 digest of text.
bool Sha1Hex(const QByteArray& text, QByteArray& hex);

// cipher = 8 x (floor(data.size() / 8) + 1) bytes.
bool DesEncrypt(const QByteArray& data, const QByteArray& keyMaterial, QByteArray& cipher);
// Fails with step "DES" when the padding of the last block is not valid, which is how a
// wrong key shows (a wrong key passes about once in 256 tries).
bool DesDecrypt(const QByteArray& cipher, const QByteArray& keyMaterial, QByteArray& data);

// base64 (with line ends) of the RSA block of text under the recovery public key of
// recoverySettings(). Random padding: every call gives another block.
bool RsaEncryptToBase64(const QByteArray& text, QByteArray& base64);
// The longest text RsaEncryptToBase64 accepts under the current key (245 for a
// 2048-bit key), or -1 when the key cannot be read.
int RsaMaxTextBytes();

bool Base64ToBytes(const QByteArray& text, QByteArray& bytes);
bool BytesToBase64(const QByteArray& bytes, QByteArray& text);

// The key text of a password-protected file: base64 (with its CR LF) of a 22-byte block
// that starts with the SHA-1 digest of the password's code page 1250 bytes and ends in
// two zero bytes; 32 characters and a line end.
bool MakeUnlockCode(const QByteArray& password, QByteArray& unlockCode);

} // namespace crypto
