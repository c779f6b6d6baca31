#pragma once
// How the texts of a SOU file and the values of the certificate's fields map onto each
// other. The import and the export both go through here, so that a text leaves the
// program as it came in: "1 & 2" stays "1 & 2", a line break a line break.
#include <QString>

// Whether a field of this code is stored as page markup: the descriptive grades (90, 91,
// 93) and the achievements (92), texts of several lines. Every other field the exchange
// fills or reads holds its text as it stands.
bool IsMarkupField(int code);

// A text of a SOU file as the value of a field of this code: for a markup field the
// markup that shows the text (line breaks as breaks, blanks kept), otherwise the text.
QString FieldValueFromSou(int code, const QString& text);

// The value of a field of this code as the text a SOU file gets: for a markup field the
// plain text the page shows, otherwise the value.
QString SouTextOfField(int code, const QString& value);
