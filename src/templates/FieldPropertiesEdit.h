#pragma once
// What the field-properties command does with the designer's page and the template,
// without the dialog: the start values of a selection, the new style of each selected
// element, the class-wide and per-pupil pairs of field types, and the deletion of a
// field with its values.
#include "templates/QX_Wlasciwosci.h"
#include "templates/StyleText.h"

#include <QList>

class CertificateDocument;

namespace templates {

// The values of one element's style in the dialog's forms.
FieldProperties PropertiesOfStyle(const StyleText& style);
// The first element gives the values; every further one clears the flag of each value
// that differs from the first.
FieldProperties PropertiesOfSelection(const QList<StyleText>& styles);

// Whether a field type has a class-wide/per-pupil partner (2/3, 5/6, 8/9, ±29, ±30, ±31).
bool HasCommonPair(int type);
// The per-pupil member of the type's pair when perPupil, the class-wide one otherwise.
int PairedType(int type, bool perPupil);
// Whether fields of the type are kept per pupil.
bool IsPerPupilType(int type);

// An element after the dialog's values were applied to it.
struct AppliedProperties {
    StyleText style;
    QString he;  // the height in mm (when the size was applied)
    QString wy;  // the top in mm
};
// Applies the values to the element's style, keeping its text baseline where it was.
// A style left mixed (not known) stays the element's own, and the element keeps its
// height unless it is given another size.
AppliedProperties ApplyProperties(const StyleText& style, const FieldProperties& values);

// Deletes data field k (0-based) of page `page`: its value at the same position in every
// pupil's values of that page (the binding is by position), then the field.
bool DeleteDataField(CertificateDocument& document, int page, int k);

} // namespace templates
