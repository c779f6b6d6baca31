#pragma once
// The reports of the print command: the personal-data protection report of a pupil, the
// list of pupils ("Dane osobowe") and the table of grades ("Oceny"), as HTML texts, and
// the report page that wraps them for the print window.
//
// Every text that comes from the document or the user (names, PESEL, the recorded data,
// the window's caption, the form's type, grid texts, field captions) is escaped: it is
// printed as written, never read as markup.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CertificateDocument;

namespace printing {

// The text with every CR LF, lone CR and lone LF as "<BR/>" and every run of five blanks
// as the start of a new justified, indented paragraph.
QString TextToHtmlParagraphs(const QString& text);

// The fixed head of a report page, up to and with the opening "<p>".
QString ReportPageHead();
// The whole report page of a body: the head, the body's paragraphs, "</p></body></html>".
QString ReportPage(const QString& body);
// The report's title as its page footers show it.
QString ReportFooterText();
// "<html><head><title>" + the program's two splash texts + "</title>": every report
// body starts with it.
QString ReportTitlePrefix();
// Between the reports of several pupils.
QString ReportPageBreak();

// The personal-data protection report of pupil `pupil` (no title prefix). today as
// "YYYY-MM-DD", userName the program's user.
QString BuildDataProtectionReport(const CertificateDocument& document, int pupil, const QString& today,
                                  const QString& userName);

// "Dane osobowe": caption is the certificate window's caption; personColumns the field
// type codes of the pupil list's data columns.
QString PersonalDataListText(const CertificateDocument& document, const QString& caption,
                             const QStringList& personColumns);

// What the table of grades reads of the grades grid.
struct GradesTableInput {
    QString caption;                 // the certificate window's caption
    QString formType;                // DOCUMENT type
    int columns = 0;                 // the grid's columns
    int pupils = 0;                  // the grid's rows below the header
    std::function<QString(int column, int row)> cell; // row 0: the header
    int descColumns = 0;             // descriptive columns after the name (from column 2)
    int conductColumn = -1;          // their positions among them, -1 when absent
    int subjectsDescColumn = -1;
    int subjects = 0;
    std::function<QChar(int pupil, int subject)> grade;
};
QString GradesTableText(const GradesTableInput& input);

// The report page as the engine prints it: the footer is part of the page, an element
// the engine repeats on every printed page with its bottom footerBottomMm above the
// bottom of the printed area, and every page keeps reservedMm free at its bottom for it.
// Nothing is rasterised: the report's text stays text. A page that continues a report
// on a new sheet (a part of it laid out on its own) starts at the top of the printed
// area, as a sheet after a page break does, without the space above the report's start.
QString ReportForPrinting(const QString& page, const QString& footer, double footerBottomMm, double reservedMm,
                          bool continued = false);

} // namespace printing
