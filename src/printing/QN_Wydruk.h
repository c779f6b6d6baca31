#pragma once
// `TWydrukFORM`: the print window through which every printed HTML document goes:
// certificates, the template designer's test print and the reports.
//
// The document is loaded from memory (never a file: a protected certificate's pupils
// must not be left on disk) into a hidden page host that runs no script, turned into a
// PDF by the web engine, and shown in the preview (PreviewWindow), from which the user
// prints: the PDF the preview shows is the PDF the printer gets.
//
// Certificates and the test print are whole sheets: the PDF's page is the paper (A4
// portrait, or A3 landscape for booklet sides) with no margins. Reports are laid out on
// A4 inside the page-setup margins, with the report's title in every page's footer, a
// part of the page the engine repeats: reports print as text too.
//
// The engine's time grows faster than the pages of one document, so a large print goes
// to it in parts of a bounded number of whole sheets (or whole pupils' reports), each a
// document of its own, whose PDFs are joined into one. A page range is cut out of the
// PDF shown; the engine lays nothing out again. A print given up drops the page that
// held it (once the part in hand is done), which stops the engine's work on it and
// gives its memory back.
#include <QByteArray>
#include <QEventLoop>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/print/PdfPreview.h"
#include "printing/PrintProgress.h"

namespace web {
class PageHost;
}
class QWidget;

// The paper of a whole-sheet document.
enum class SheetPaper { A4Portrait, A3Landscape };

class TWydrukFORM : public QObject {
    Q_OBJECT
public:
    TWydrukFORM();
    ~TWydrukFORM() override;

    // Whole sheets: loads the print document, makes its PDF and opens the preview (the
    // user prints from there); without preview the printer dialog follows at once. Every
    // failure is shown in a message box and leaves no preview, a print asked for while
    // another is made too (BusyText()). True when the PDF was made.
    bool PrintHtml(const QString& html, bool preview, SheetPaper paper = SheetPaper::A4Portrait);

    // As PrintHtml, for a print document of `sheets` sheets that next makes part by
    // part, telling each sheet made (how many of all so far) to its argument, which
    // answers false once the user chose "Anuluj". The progress window shows the sheets
    // made of all and when the engine lays them out; "Anuluj" stops the print at once,
    // with nothing shown and no message (the engine's work with the part in hand).
    using SheetDone = std::function<bool(int done)>;
    // One part: a whole print document of its own, in UTF-8 as the engine reads it, and
    // how many sheets it holds (0: not counted).
    struct Part {
        QByteArray html;
        int count = 0;
    };
    // The next part, of at most `most` sheets; an empty one when all are made.
    using PartBuilder = std::function<Part(int most, const SheetDone& done)>;
    bool PrintSheets(int sheets, const PartBuilder& next, bool preview,
                     SheetPaper paper = SheetPaper::A4Portrait, const QStringList& pictureFiles = {});

    // A report body: wrapped into the report page (ReportPage()), laid out on A4 inside
    // the page-setup margins and shown in the preview with its title as every footer.
    bool PrintTextAsHtml(const QString& body);
    // A report of several pieces, each starting a new sheet (the reports of several
    // pupils, joined by ReportPageBreak()), printed exactly as their join would be. The
    // engine gets them in parts of whole pieces; the progress window counts the pieces
    // made as `counted` ("Osoby").
    bool PrintTextAsHtml(const QStringList& pieces, const QString& counted);

    // The entry of the template designer's test print: the ready print document (HTML
    // text of whole A4 sheets) in the preview with its print button. The page may show
    // the gallery's pictures and these files (a printing-house set's scanned form, which
    // the test print shows so the fields can be checked against it); no other file.
    bool ShowSheetPreview(const QString& html, const QStringList& pictureFiles = {});

    // The page-setup margins of reports (millimetres), remembered in the settings.
    QMarginsF ReportMargins() const { return margins_; }
    void SetReportMargins(const QMarginsF& margins);

    // What the last successful layout gave, and the preview showing it (null before).
    QByteArray LastPdf() const { return pdf_; }
    print::PreviewWindow* Preview() const { return preview_; }
    // The hidden page host (made on first use, and anew after a print was given up);
    // tests may install their own.
    web::PageHost* Host();
    void SetHost(std::unique_ptr<web::PageHost> host);
    // How many sheets (or report pieces) the engine gets in one part at most.
    int PartSize() const { return partSize_; }
    void SetPartSize(int size);
    // The longest the engine may take over one part's PDF (milliseconds): a print has no
    // limit as a whole, its parts each have this one.
    int PartTimeLimit() const { return partTimeLimitMs_; }
    void SetPartTimeLimit(int ms) { partTimeLimitMs_ = qMax(1, ms); }
    // Whether a PDF is being made (a second request waits its turn: it is refused).
    bool Busy() const { return busy_; }
    // The progress window of the print being made.
    printing::PrintProgress& Progress() { return progress_; }

    // Printing from the preview: the printer dialog, then the PDF to the printer or a
    // file; the preview closes once printed.
    void PrintFromPreview();
    // The preview's page setup: the margins of reports; a report is laid out again.
    void PageSetupFromPreview();

private:
    // What the parts of one print are laid out as.
    struct Kind {
        bool wholeSheets = true;
        QStringList pictureFiles;
        QPageLayout layout;
        bool report = false;
    };
    bool refuseWhileBusy();
    bool fail(const QString& text);
    bool waitUntil(QEventLoop& loop, int timeoutMs);
    void dropHost();
    void retireHost();
    void buryRetired(web::PageHost* host);
    bool load(const QByteArray& html, bool wholeSheets, const QStringList& pictureFiles = {});
    QByteArray makePdf(const QPageLayout& layout);
    // The PDF of a print whose parts next gives, `total` counted things in all; empty
    // when it was given up or failed (which is told).
    QByteArray makeInParts(const PartBuilder& next, int total, const Kind& kind);
    bool showPdf(const QByteArray& pdf, bool preview);
    QPageLayout reportLayout() const;
    // The report's PDF, laid out in parts of whole pieces.
    QByteArray makeReportPdf(const QStringList& pieces);
    // The report page with its footer, for the page-setup margins in force; continued: a
    // part after the report's first.
    QString printableReport(const QString& page, bool continued = false) const;
    void readMargins();

    std::unique_ptr<web::PageHost> host_;
    // Pages given up while the engine made a PDF of them, until it is done.
    std::vector<std::unique_ptr<web::PageHost>> retired_;
    QPointer<print::PreviewWindow> preview_;
    QByteArray pdf_;
    // The report in the preview, for a new layout after the page setup (none: sheets).
    QStringList reportPieces_;
    QString reportCounted_;
    // The paper of the document in the preview.
    QPageLayout shownLayout_;
    bool loadedWholeSheets_ = false; // what the page host holds
    bool busy_ = false;
    printing::PrintProgress progress_;
    int partSize_;
    int partTimeLimitMs_;
    // The part being made, for the message should it fail (empty: the print is one part).
    QString partShown_;
    // The bottom margin leaves room for the footer (0.30 inch up, about 4.5 mm high).
    QMarginsF margins_{10, 10, 10, 15};
};

// The single print window, made on first use (start-up object 19).
TWydrukFORM& WydrukFORM();

// What a print asked for while another is being made is told.
inline QString BusyText()
{
    return QStringLiteral("Trwa przygotowywanie innego wydruku.\r\nSpróbuj ponownie, gdy się zakończy.");
}

// The caption of the preview and the name of every print job.
inline QString PrintJobTitle() { return QStringLiteral("Świadectwa Zentira"); }
