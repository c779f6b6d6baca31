#pragma once
// The guards of the SOU format: checking a file against the schema built into the
// program, reading it (one parse: the tree that was validated is the tree that is
// bound), putting the children of every pupil and its school into schema order, and
// writing a document so that it reads back as it was.
//
// Reading a file:
//   IXMLDANE dane = ValidateAndLoadDANE(path);   // null: the reason was shown already
// Checking without a message (tests, callers with their own box):
//   SouCheck check = CheckSouFile(path);          // check.valid, check.reason, check.dane
// Writing:
//   ReorderSouElements(dane);                     // once, right before the save
//   QString reason;
//   if (!SaveSouFile(dane, path, &reason)) ...    // nothing replaced; reason says why
#include "exchange/DmrkXSD.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace xml {
class XmlSchema;
}

// Files above this size are refused before they are read: parsing and validating keep
// the whole tree in memory, about 15 times the file's size (a 20 000-pupil file of
// 72 MB peaks at 1.1 GB). A school of 20 000 pupils writes 70 to 90 MB.
constexpr qint64 SouFileSizeLimit = 100LL * 1024 * 1024;
// From this size on, reading a file shows the wait window.
constexpr qint64 SouWaitWindowSize = 2LL * 1024 * 1024;

// The schema text as stored in the program (code page 1250, declared so).
QByteArray SouSchemaText();
// The schema, compiled once; null only when the built-in text is broken.
const xml::XmlSchema* SouSchema();

struct SouCheck {
    bool valid = false;
    QString reason; // why the file was refused; empty when valid
    IXMLDANE dane;  // the bound document of a valid file
};

// Parse, refuse a type declaration with entities or an external subset, validate
// against the schema, bind. Shows nothing.
SouCheck CheckSouBytes(const QByteArray& bytes, const QString& fileName = QString());
// The same for a file, after its size and readability are checked. Shows nothing.
SouCheck CheckSouFile(const QString& path);

// "Błąd walidacji \r\n=====================\r\nPrzyczyna: " + reason
QString SouValidationMessage(const QString& reason);

// Checks a file and returns the bound document of a valid one. For an invalid file
// shows SouValidationMessage (one error box) and returns null. A large file shows the
// wait window while it is read.
IXMLDANE ValidateAndLoadDANE(const QString& path, QWidget* parent = nullptr);
// Whether the file conforms; for one that does not, the message was shown.
bool ValidateSouFile(const QString& path, QWidget* parent = nullptr);

// Puts the children of every UCZEN, and of its SZKOLA when it has one, into the order
// of the schema: stable, names compared without regard to letter case, unknown nodes
// (comments, processing instructions) first; nothing is added or removed. Node objects
// taken before stay valid and keep their content.
void ReorderSouElements(const IXMLDANE& dane);

// The document as the bytes of a file: its XML declaration (encoding as the document
// declares it, UTF-8 when it declares none), the tree with no white space added.
// Characters the declared encoding lacks are written as character references.
QByteArray SouFileBytes(const IXMLDANE& dane);
// Writes SouFileBytes to path after reading those bytes back and checking them
// against the schema. The target is replaced only as a whole and only by a valid file.
// A document saved over the file it was read from replaces it only while that file
// still holds what was read. False, with the reason, when the document does not
// conform, the file it was read from changed, or the file cannot be written.
bool SaveSouFile(const IXMLDANE& dane, const QString& path, QString* reason = nullptr);
