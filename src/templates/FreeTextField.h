#pragma once
// The designer's "Nowe pole tekstowe": a free-text field (type 6, "Dopisek") added to a
// page of the template, with an empty value for every pupil.
class CertificateDocument;

namespace templates {

// Appends the new field to the end of page `page`'s (0-based) data fields, with one LAYF
// per layout, and an empty value at the same position in every pupil's values of that
// page, so the values stay bound to their fields. Marks the document modified. False
// (nothing changed) when the page does not exist.
bool AddFreeTextField(CertificateDocument& document, int page);

} // namespace templates
