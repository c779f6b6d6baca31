#pragma once
// Certificate files and templates read into and written from a CertificateDocument,
// without a window and without messages: the callers tell the user what went wrong.
#include "platform/files/FileStamp.h"

#include <QByteArray>
#include <QString>

class CertificateDocument;

enum class OpenOutcome {
    Opened,            // loaded; version says which grammar accepted it
    NotAContainer,     // neither container kind
    CryptUnavailable,  // protected, but the cryptographic services are missing
    Cancelled,         // the user cancelled the password prompt
    Reported,          // could not be read, and the user has been told why already
    Damaged,           // the container or its XML text could not be read
    TooLarge,          // the file or its XML text is over the program's limit
    InvalidContent,    // no version's grammar accepts it, or its values are not bound
};

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Damaged;
    int version = 0;            // 1 to 3 when opened
    bool isProtected = false;
    QString recoveryEmail;      // of a protected file
    QByteArray unlockCode;
    FileStamp stamp;            // what the file held when it was read
    QString refusal;            // Damaged: why the XML load refused the text, when it did
};

// Reads a certificate file into the document and tells its version; the document is
// then bound when the version is current. An older version still needs
// ConvertToCurrent() and Bind(). On any outcome but Opened the document is left as it
// was before.
OpenResult LoadCertificateFile(CertificateDocument& document, const QString& path);

enum class TemplateOutcome { Ok, Unreadable, TooLarge, Invalid, NoLayouts };
// Reads a template file and turns it into an empty certificate document. For
// Unreadable, *refusal (when given) says why the XML load refused the text, when it did.
TemplateOutcome LoadTemplateFile(CertificateDocument& document, const QString& path, QString* refusal = nullptr);

// Writes the document to path, in the protected container when unlockCode is given.
// The container shows its own messages; false leaves the target as it was.
bool SaveCertificateFile(const CertificateDocument& document, const QString& path, bool isProtected,
                         const QByteArray& unlockCode, const QString& recoveryEmail);
