#pragma once
// `DocumentContainer`: the file format of certificate files ("*.crtv"), templates
// ("*.szablon") and layout sets ("*.formularz").
//
// Plain container:     10-byte ContainerMagicPlain, then one zlib stream (level 9) of
//                      the document's XML text, running to the end of the file.
// Protected container: 10-byte ContainerMagicProtected, A and B (unsigned 32-bit
//                      little-endian), block 1 (A bytes: the recovery address,
//                      DES-encrypted under the recovery public key's blob), block 2
//                      (B bytes: the RSA recovery block of "address,UnlockCode", least
//                      significant byte first), block 3 (the rest, at least one byte:
//                      the plain container's zlib stream, DES-encrypted under the first
//                      20 bytes of the decoded UnlockCode, i.e. the password's SHA-1).
//
// The XML text moves between the document and the container in memory only: decrypted
// document text is never written to a scratch file. A container file is replaced only
// as a whole (QSaveFile in the target's folder): a read-only target or any failed step
// leaves the previous file exactly as it was, with no scratch file left behind.
#include <functional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace xml {
class XmlDocument;
}

inline constexpr int ContainerMagicSize = 10;
inline constexpr char ContainerMagicPlain[ContainerMagicSize + 1] = "ZHT+DY|\x86}{";
inline constexpr char ContainerMagicProtected[ContainerMagicSize + 1] = "ZHT+DY|\x86}}";

// The longest XML text a document may hold. A real class file holds about 40 KB of XML,
// so this is room for some two thousand pupils; a small hostile file that inflates to
// hundreds of megabytes would otherwise take gigabytes to open and draw.
inline constexpr qint64 MaxDocumentTextBytes = qint64(64) << 20;
// No larger file is read: a text at the limit packed at worst, with the headers.
inline constexpr qint64 MaxContainerBytes = MaxDocumentTextBytes + (MaxDocumentTextBytes >> 8) + 4096;

// What the user is told when a file or its text is over the limits (files are neither
// written nor opened past them).
inline const QString kDocumentTooLarge =
    QStringLiteral("Plik jest zbyt duży: treść dokumentu może mieć najwyżej 64 MB.");
// Why a container is refused whose file ends before its content does (a copy or a download
// cut short): told under the message of a damaged file.
inline const QString kContainerCutShort
    = QStringLiteral("Plik jest niekompletny: urywa się przed końcem zapisanego w nim dokumentu.");
// What the user is told when a document holds a value so long that the program could not
// read back the file it would write (the XML parser's limit of a single text).
inline const QString kValueTooLongToSave =
    QStringLiteral("Nie można zapisać pliku: jedna z wartości w dokumencie jest zbyt długa.");

enum ContainerKind : int {
    ContainerUnknown = -1, // shorter than the magic, another magic, unreadable
    ContainerPlain = 1,
    ContainerProtected = 2,
};

// Outcome of reading a protected container.
enum ProtectedUnpackResult : int {
    ProtectedUnpacked = 0,
    ProtectedCancelled = 1, // the user cancelled the password prompt
    ProtectedFailed = -1,   // damaged file, unreadable, or a failed step
    ProtectedReported = -2, // failed, and the user has been told why in a box of its own
};

// The kind of the file at path, by its first 10 bytes.
ContainerKind DetectContainerKind(const QString& path);
// The kind of a container whose first bytes (at least the magic) are given.
ContainerKind ContainerKindOf(QByteArrayView head);

// --- In memory -----------------------------------------------------------------------

bool PackContainerBytes(QByteArrayView xml, QByteArray& container);
// False for another magic, a damaged or truncated stream, or an oversized text. For a
// stream cut short, *refusal (when given) is set to kContainerCutShort.
bool UnpackContainerBytes(QByteArrayView container, QByteArray& xml, QString* refusal = nullptr);

// Whether the last unpacking or load on this thread failed because the file or its
// inflated text is over the limits above, rather than because it is damaged.
bool LastUnpackTooLarge();

// False when any step fails, among them an UnlockCode that does not decode to at least
// 20 bytes and an address too long for the recovery block (see RecoveryEmailProblem).
bool PackProtectedContainerBytes(QByteArrayView xml, const QByteArray& unlockCode, const QString& recoveryEmail,
                                 QByteArray& container);

// A recovery address that does not decrypt: the file was protected under another
// recovery key than this machine's (or block 1 is damaged). The crypto module's
// diagnostic follows the text.
inline const QString kOtherRecoveryKeyText = QStringLiteral(
    "Nie można otworzyć pliku: został zabezpieczony hasłem przy innym kluczu odzyskiwania "
    "haseł niż ustawiony w tym programie (albo jest uszkodzony).\nPlik może otworzyć program "
    "z tym samym kluczem odzyskiwania, z którym plik zabezpieczono.\n\nSzczegóły: ");

// Decrypts the recovery address (a failure shows kOtherRecoveryKeyText followed by
// CryptLastError() in the error box),
// then asks for the password through AskFilePassword until the body opens or the user
// cancels; each wrong password, and a body that will not decrypt or inflate, shows
// "Hasło nieprawidłowe lub plik uszkodzony!" and asks again. path is only passed on to
// the prompt. On ProtectedUnpacked, unlockCode is the accepted key text in the form
// the program writes it (base64 with its line end), whatever blanks it was typed with.
// A file that ends before its blocks do (its lengths point past its end, or its body is
// no whole number of cipher blocks) fails before the password is asked for, with
// *refusal (when given) set to kContainerCutShort.
ProtectedUnpackResult UnpackProtectedContainerBytes(QByteArrayView container, const QString& path, QByteArray& xml,
                                                    QString& recoveryEmail, QByteArray& unlockCode,
                                                    QString* refusal = nullptr);

// --- Container files -----------------------------------------------------------------

// Packs the text and puts the container in the target's place. `mayWrite`, when given,
// is asked once the text is packed and before anything is written: false writes nothing.
bool PackContainer(QByteArrayView xml, const QString& target, const std::function<bool()>& mayWrite = {});
bool PackProtectedContainer(QByteArrayView xml, const QString& target, const QByteArray& unlockCode,
                            const QString& recoveryEmail, const std::function<bool()>& mayWrite = {});
bool UnpackContainer(const QString& source, QByteArray& xml, QString* refusal = nullptr);
ProtectedUnpackResult UnpackProtectedContainer(const QString& source, QByteArray& xml, QString& recoveryEmail,
                                               QByteArray& unlockCode, QString* refusal = nullptr);

// --- Documents ---------------------------------------------------------------------

// Show the wait window "Zapisywanie pliku ...", take the document's XML text as the
// document writes it, pack it and replace target. On failure "Błąd zapisu pliku!" in the
// error box, and target keeps its previous content. A text the program could not open
// again (over MaxDocumentTextBytes, or one the parser refuses, such as a value above its
// limit of a single text) is not written: kDocumentTooLarge or kValueTooLongToSave; one
// over the XML load's limits (xml::limits) gives "Błąd zapisu pliku!" with the reason.
bool SaveDocumentFile(const xml::XmlDocument& dom, const QString& target);
// The same with the protected container. An address the recovery block cannot hold is
// refused first with its own message (RecoveryEmailProblem), before anything is written.
bool SaveProtectedDocumentFile(const xml::XmlDocument& dom, const QString& target, const QByteArray& unlockCode,
                               const QString& recoveryEmail);

// True when source is a plain container and the document accepted its XML text; on false
// the document keeps what it held. A document type declaration in the text is dropped:
// saved documents carry only what the program writes itself. A text that uses entities
// declared there is refused, since without the declaration it would not be well formed.
// `refusal`, when given, is set to why the XML load refused the text, or which entity it
// uses, with its line (xml::reasonWithLine), or to kContainerCutShort for a file cut
// short, and left empty when the file failed for any other reason.
bool LoadDocumentFile(xml::XmlDocument& dom, const QString& source, QString* refusal = nullptr);
// As UnpackProtectedContainer, then the document loads the text; a text the document
// rejects gives ProtectedFailed, with `refusal` as for LoadDocumentFile. recoveryEmail
// and unlockCode are set on success only.
ProtectedUnpackResult LoadProtectedDocumentFile(xml::XmlDocument& dom, const QString& source, QString& recoveryEmail,
                                                QByteArray& unlockCode, QString* refusal = nullptr);

// --- Recovery address ----------------------------------------------------------------

// The longest recovery address, in code page 1250 bytes, that fits the recovery block of
// the current recovery key beside a comma and a standard UnlockCode (210 for 2048 bits);
// -1 when the key cannot be read.
int MaxRecoveryEmailBytes();
// Empty when the address can be stored in a protected file; otherwise the message that
// explains why not (too long for the recovery block, or characters that code page 1250
// cannot hold).
QString RecoveryEmailProblem(const QString& recoveryEmail);
