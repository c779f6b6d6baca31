#pragma once
// The look at a text that every load and every check of what would load takes before
// libxml2 parses it; not for other code. See XmlShape.cpp.
#include <QByteArrayView>
#include <QString>

namespace xml::detail {

struct ShapeFinding {
    enum Kind {
        None,      // nothing found: the parser may read the text
        OverLimit, // the text holds more of something than any file of the program holds
        Malformed, // the text is not well formed from here on: the parser may read up to here only
    };
    Kind kind = None;
    qsizetype offset = -1; // where, in the text given
    // For OverLimit the user's reason, for Malformed a fallback; a "%1" in it stands for
    // `subject`, a name as the text holds it (to be decoded as the text is).
    QString reason;
    QByteArrayView subject;
    // Whatever was found: where the text first refers to an entity its own type
    // declaration may declare ("&name;" in a text or an attribute value, other than the
    // five every text has), and its name; -1 when nowhere. The tree keeps such a
    // reference as a node of its own.
    qsizetype entityUse = -1;
    QByteArrayView entityName;
};

// Looks at the text as the parser will read it, in one pass: in UTF-8, or (singleByte) in
// a code page that keeps ASCII as it is and gives every other byte a character of its own.
ShapeFinding scanShape(QByteArrayView text, bool singleByte = false);

} // namespace xml::detail
