#pragma once
// Printing-house layout sets: one layout per base layout, placing the same data onto the
// pre-printed forms of one printing house. A set number k occupies the LAYOUTLIST
// positions k·B to k·B+B−1 (B base layouts) and its ids are k followed by the base ids.
#include <QString>

class CertificateDocument;

namespace templates {

// The number of base layouts (LAYL whose id is a number below 10).
int BaseLayoutCount(const CertificateDocument& document);

// A new set named name: one LAYL per base layout, fixed texts and pictures hidden in it,
// data fields where they stand in the base layouts. False (nothing changed) without base
// layouts. The modified mark is not touched.
bool AddLayoutSet(CertificateDocument& document, const QString& name);
// The set holding LAYOUTLIST position `position` gets the name; false for a base layout.
bool RenameLayoutSet(CertificateDocument& document, int position, const QString& name);
// Removes the set holding `position` with its LAYF and LAYG; false for a base layout.
bool DeleteLayoutSet(CertificateDocument& document, int position);

} // namespace templates
