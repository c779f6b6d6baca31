#pragma once
// Printing-house layout sets and the files that carry layouts between documents.
//
// A template's first B layouts (ids below 10) are its base layouts: they print a whole
// certificate on blank paper. A printing-house set puts the same data onto the
// pre-printed forms of one printing house and has one layout per base layout: set k
// stands at the LAYOUTLIST positions k*B .. k*B+B-1, its j-th layout belongs to base
// layout j and its id is the text of k followed by that base layout's id ("11", "12";
// set 12 over "1" gives "121"). Every LAYF of a FIELD and every LAYG of a GRAPH stands at
// the position of its layout, so each operation here moves all of them together.
//
// A set's number is the count of layouts divided by B, taken before it is added; sets
// behind a deleted one keep their numbers, so a later set may reuse a number.
//
// These functions work on the DOM of the document and do not touch its modified mark
// unless they say so; the designer dialog calls them and keeps its list in step.
#include <QString>
#include <QStringList>

class CertificateDocument;

namespace xml {
class XmlDocument;
}

namespace templates {

inline const QString kPrintingHouseCaption = QStringLiteral("Nazwa drukarni");
inline const QString kImportRefused = QStringLiteral("Import z wybranego źródła nie był możliwy!");
inline const QString kTemplateExportQuestion = QStringLiteral(
    "Uwaga! Eksport kompletnych formularzy jest eksportem do nowego szablonu. Czy kontynuować?");
inline const QString kFreeTextContent = QStringLiteral("Dopisek");
// The size of an A4 page in mm: what a new background starts with.
inline const QString kDefaultBackgroundWidth = QStringLiteral("210");
inline const QString kDefaultBackgroundHeight = QStringLiteral("297");

QString DeleteSetQuestion(const QString& setName);

// B: the number of base layouts.
int BaseLayoutCount(const CertificateDocument& doc);
// What the designer's list shows for the layout at a LAYOUTLIST position: "Kompletne, "
// and the name of a base layout, or the set name, ", " and its base layout's name.
QString LayoutListItemText(const CertificateDocument& doc, int position);
// The list texts of every layout, in LAYOUTLIST order.
QStringList LayoutListItems(const CertificateDocument& doc);

// Adds a set named name behind the last layout: its layouts start with every fixed text
// and picture hidden and every data field where it stands in its base layout. Returns
// the set number, -1 (nothing changed) when the template has no base layout.
int AddLayoutSet(CertificateDocument& doc, const QString& name);
// Renames every layout of the set that holds the position.
void RenameLayoutSet(CertificateDocument& doc, int position, const QString& name);
// Removes the set that holds the position with all its LAYF and LAYG. A base layout's
// position removes nothing.
void DeleteLayoutSet(CertificateDocument& doc, int position);
// The name of the set that holds the position (the LAYL text).
QString LayoutSetName(const CertificateDocument& doc, int position);
// Whether the layout at the position belongs to a printing-house set (id above 9).
bool IsSetPosition(const CertificateDocument& doc, int position);

// "/", "\" and ":" become "-", so a proposed name cannot leave the folder it is put in.
QString SanitizeFileName(const QString& name);
// The proposed file name of a set's export: type, " - ", set name, sanitised whole.
QString ProposedSetFileName(const CertificateDocument& doc, int position);

// The layout-set file's XML for the set that holds the position. False for B = 0.
bool BuildLayoutSetXml(const CertificateDocument& doc, int position, xml::XmlDocument& out);
// Builds it and writes it as a plain container; false (with the writer's message) when
// the file could not be written.
bool ExportLayoutSet(const CertificateDocument& doc, int position, const QString& path);

// The template file's XML: the template part and the subjects, without the pupils, the
// notes and the version; a picture no base layout shows is left out.
bool BuildTemplateXml(const CertificateDocument& doc, xml::XmlDocument& out);
bool ExportTemplate(const CertificateDocument& doc, const QString& path);

enum class ImportOutcome { Imported, Unreadable, Invalid, Refused };
// Adds the set of a layout-set file as a new set. A file that is not a readable
// container, fails the layout-set grammar (its messages are shown), is of another form
// type or does not match the document's base layouts and field counts changes nothing
// and shows kImportRefused (the grammar failure shows the grammar's messages instead).
// The imported set's pictures are all hidden.
ImportOutcome ImportLayoutSet(CertificateDocument& doc, const QString& path, int* setNumber = nullptr);

// --- Background of a printing-house layout page -------------------------------------

struct Background {
    QString path;
    QString width;
    QString height;
};
// The index among the page's GRAPH elements of the last one the layout shows, -1 none.
int ShownBackgroundIndex(const CertificateDocument& doc, int layout, int page);
// The values the background dialog starts with.
Background CurrentBackground(const CertificateDocument& doc, int layout, int page);
// Stores the background of the layout page (a new picture when it shows none) and marks
// the document modified.
void SetBackground(CertificateDocument& doc, int layout, int page, const Background& background);
// Takes the shown picture off the layout page and marks the document modified: a
// picture that another layout also shows is only hidden in this one, so the other
// layouts keep it. False when the page shows no picture.
bool RemoveBackground(CertificateDocument& doc, int layout, int page);
// A width or height the background dialog accepts: a whole number from 0 to 1000.
bool IsValidBackgroundSize(const QString& text);

// --- Free-text field ------------------------------------------------------------------

// Appends a free-text field ("Dopisek", visible in every layout at 10 mm, 10 mm) to the
// data fields of the page and one empty value to the page of every pupil; marks the
// document modified. False for a page that does not exist.
bool AddFreeTextField(CertificateDocument& doc, int page);

} // namespace templates
