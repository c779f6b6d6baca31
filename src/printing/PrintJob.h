#pragma once
// The print job: the chosen pages of the chosen pupils laid out on print sheets, one page
// per A4 sheet, or two pages per side of a folded A3 booklet (outer side pages 4 and 1,
// inner side pages 2 and 3), as one HTML document for the print window.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class CertificateDocument;
class TCrtvFORM;

namespace printing {

// The print dialog's choices, as the job reads them after the dialog closed.
struct PrintSettings {
    int layoutIndex = -1;      // position of the chosen LAYL in LAYOUTLIST; -1 none
    QList<bool> selected;      // the pupil list's items (the layout's pupils, document order)
    bool a3 = false;           // booklet sides instead of A4 sheets
    bool byCertificate = false; // "świadectw": all pages of one pupil before the next
    int from = 1;              // pages (A4) or sides (A3), from 1
    int to = 1;
    int right = 0;             // "w prawo", "w dół", "pomiędzy" in whole millimetres
    int down = 0;
    int middle = 0;
    bool markDuplicates = false; // "Oznacz jako duplikaty" shown and ticked
};

// Renders page `page` (0-based) of pupil `person` (position among PEOPLE) in layout
// `layout` with the offsets in millimetres; empty for a page the document lacks. Each
// page goes into the job in UTF-8 as soon as it is rendered.
using PageRenderer = std::function<QString(int person, int page, int layout, int left, int top)>;

struct PrintJobText {
    // The whole print document in UTF-8, as the engine reads it: a class of two thousand
    // makes tens of megabytes, which UTF-16 would hold twice over.
    QByteArray html;
    int sheets = 0; // sheets (A4) or sheet sides (A3) in it
    int widthMm = 0;  // the sheet's paper: 210 x 297 for A4, 420 x 297 for A3 (landscape)
    int heightMm = 0;
    QString error;  // why nothing can be printed (then html is empty)
};

// The print head: the fixed lines before the sheets, each ending in CR LF.
QString PrintHead();

// The pupils (positions among PEOPLE) of layout position `layoutIndex`: those whose
// `id` is the layout's id modulo 10, in document order.
QList<int> PupilsOfLayout(const CertificateDocument& document, int layoutIndex);

// The sheets the settings choose, in print order, and the print document of any run of
// them: the web engine gets a large job in parts, each a document of its own.
class PrintJobSheets {
public:
    PrintJobSheets(const CertificateDocument& document, const PrintSettings& settings);

    int count() const { return int(sheets_.size()); }
    // The sheet's paper and why nothing can be printed (as PrintJobText has them).
    int widthMm() const { return widthMm_; }
    int heightMm() const { return heightMm_; }
    QString error() const { return error_; }

    // How many sheets from sheet `first` (0-based) on make the next part, of at most
    // `most` sheets: in certificate order a pupil's sheets stay together (a booklet's
    // sides too), so the part ends after a whole pupil (at least one, whatever `most`);
    // in page order it ends after any sheet.
    int partLength(int first, int most) const;
    // The print document of `count` sheets from sheet `first` on: the head, the sheets
    // (every one but its last with a page break after it), "</BODY></HTML>".
    QByteArray text(int first, int count, const PageRenderer& render) const;

private:
    struct Sheet {
        int item;   // the pupil's position in the pupil list
        int number; // page (A4) or side (A3), from 1
    };
    PrintSettings settings_;
    QList<int> pupils_;
    QList<Sheet> sheets_;
    int pageWidth_ = 0; // the template's page in whole millimetres
    int pageHeight_ = 0;
    int widthMm_ = 0;
    int heightMm_ = 0;
    QString error_;
};

// The whole print document for the settings. Nothing chosen (no layout, no pupil):
// empty html and no error. render defaults to the document's printed pages.
PrintJobText BuildPrintJobText(const CertificateDocument& document, const PrintSettings& settings,
                               const PageRenderer& render);

// The window's print command after the print dialog: reads the dialog's choices, shows
// the wait window while the sheets are built and hands the document to the print window.
void BuildPrintJob(TCrtvFORM& window, bool preview);

} // namespace printing
