#pragma once
// Small text rules the pupil import shares between its steps and dialogs.
#include <QString>

// The text without leading and trailing blanks and control characters (every character
// up to and including the space).
QString TrimBlanksAndControls(const QString& text);

// The value of an attribute whose schema kind is not free text (a token, a date, a
// number) as the schema reads it: runs of blanks, tabs and line ends become one blank,
// and the ends are trimmed. " męska " and "ocena  ze   skali" pass validation and mean
// "męska" and "ocena ze skali".
QString CollapseBlanks(const QString& text);

// Whether a and b are equal ignoring letter case (upper-cased by the locale's rules).
bool SameTextIgnoringCase(const QString& a, const QString& b);
