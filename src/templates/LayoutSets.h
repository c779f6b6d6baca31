#pragma once
// Printing-house layout sets: one layout per base layout, placing the same data onto the
// pre-printed forms of one printing house. A set number k occupies the LAYOUTLIST
// positions k·B to k·B+B−1 (B base layouts) and its ids are k followed by the base ids.
#include <QString>

class CertificateDocument;
namespace xml {
class XmlDocument;
}

namespace templates {

// The number of base layouts (LAYL whose id is a number below 10).
int BaseLayoutCount(const CertificateDocument& document);

// The set operations below change the template, so they mark the document modified:
// the designer keeps no copy of its own, and a set the save question did not ask about
// would be lost when the window closes.

// A new set named name: one LAYL per base layout, fixed texts and pictures hidden in it,
// data fields where they stand in the base layouts. False (nothing changed) without base
// layouts.
bool AddLayoutSet(CertificateDocument& document, const QString& name);
// The set holding LAYOUTLIST position `position` gets the name; false for a base layout.
bool RenameLayoutSet(CertificateDocument& document, int position, const QString& name);
// Removes the set holding `position` with its LAYF and LAYG; false for a base layout.
bool DeleteLayoutSet(CertificateDocument& document, int position);

// The layout-set file text of the set holding `position`: XML with DOCUMENT (type,
// lname) and one LAYE per base layout (PERM and VAR: the set's LAYF of every fixed text
// and data field, GRAPH empty). False for a base layout.
bool BuildLayoutSetFile(const CertificateDocument& document, int position, xml::XmlDocument& file);
// Writes it to path (the whole file or nothing; errors shown by the container).
bool ExportLayoutSet(const CertificateDocument& document, int position, const QString& path);

// The base layouts as a new template: DOCUMENT and CLASSES of the document, without the
// pictures that no base layout shows.
bool BuildTemplateFile(const CertificateDocument& document, xml::XmlDocument& file);
bool ExportTemplate(const CertificateDocument& document, const QString& path);

// The background of layout `layout` on page `page`: the last GRAPH the layout shows
// (-1: none).
int BackgroundIndex(const CertificateDocument& document, int layout, int page);
// Sets the background picture (a new GRAPH shown in this layout alone when there is
// none) with its size; marks the document modified.
void SetBackground(CertificateDocument& document, int layout, int page, const QString& path, const QString& width,
                   const QString& height);
// Removes the background: a picture another layout shows too is only hidden in this
// layout; one of this layout alone is removed. Marks the document modified. False when
// there is none.
bool RemoveBackground(CertificateDocument& document, int layout, int page);

inline const QString kImportNotPossible = QStringLiteral("Import z wybranego źródła nie był możliwy!");
// Adds the set of a layout-set file as a new set. A file that is not a container, does
// not parse or fails the layout-set grammar, is of another form type or does not match
// the template's layouts and fields is refused with a message, and nothing is added
// (nor marked modified).
bool ImportLayoutSet(CertificateDocument& document, const QString& path);

// A proposed file name: "/", "\" and ":" become "-", so no name leaves its folder.
QString SanitizeFileName(const QString& name);

} // namespace templates
