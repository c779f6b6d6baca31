#pragma once
// What the load of a text (XmlLoad.cpp) shares with the check of what would load
// (XmlWouldLoad.cpp); not for other code.
#include "platform/xml/XmlDocument.h"

#include <QByteArray>
#include <QString>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace xml::detail {

// What one parse reports: its first error, and whether an external resource was asked for.
struct ParseReport {
    bool haveError = false;
    xmlErrorLevel level = XML_ERR_NONE;
    QString reason;
    int line = 0;
    int column = 0;
    int code = 0;        // libxml2's number of the error
    int elementLine = 0; // for a reason that names the line an element began on, that line
    bool singleByteInput = false; // the input was decoded from a one-byte code page
    QString refusedUrl;
};

// The options every parse of a load, and of the check, is made with.
int loadOptions(bool validate, bool ignoreEncoding);

// The parser's structured error handler: the first error goes to the ParseReport the
// parser context's _private points at.
void collectParseError(void* data, xmlErrorPtr error);

// What the look before the parse found: nothing (ok), a text over the limits, or a text
// refused for its form (with the parser's reason when `explain`, at some cost).
struct ShapeCheck {
    bool ok = true;
    bool overLimit = false;
    XmlParseError error;
    // For a text that passed: where it first refers to an entity of its own type
    // declaration, as the reason of refusing the text should the tree not do without the
    // declaration (XmlDocument::dropDocumentType); ok when it refers to none.
    XmlParseError entityUse;
};

ShapeCheck checkShape(const QByteArray& bytes, bool validate, const char* forcedEncoding, bool explain);

} // namespace xml::detail
