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
#include <optional>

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

    // As PrintHtml, for a print document of `sheets` sheets that build makes, telling
    // each sheet made to its argument, which answers false once the user chose
    // "Anuluj". The progress window shows the sheets made of all, then the engine's work;
    // "Anuluj" stops the print at its next step with nothing shown and no message.
    using SheetDone = std::function<bool(int done)>;
    // The document comes in UTF-8, as the engine reads it (the print job of a class is
    // tens of megabytes).
    using SheetBuilder = std::function<QByteArray(const SheetDone& done)>;
    bool PrintSheets(int sheets, const SheetBuilder& build, bool preview,
                     SheetPaper paper = SheetPaper::A4Portrait, const QStringList& pictureFiles = {});

    // A report body: wrapped into the report page (ReportPage()), laid out on A4 inside
    // the page-setup margins and shown in the preview with its title as every footer.
    bool PrintTextAsHtml(const QString& body);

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
    // The hidden page host (made on first use); tests may install their own (once the
    // engine has finished a PDF it was still making).
    web::PageHost* Host();
    void SetHost(std::unique_ptr<web::PageHost> host);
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
    bool refuseWhileBusy();
    bool fail(const QString& text);
    bool waitUntil(QEventLoop& loop, int timeoutMs);
    bool finishAbandonedPdf();
    void waitForAbandonedPdf();
    bool load(const QByteArray& html, bool wholeSheets, const QStringList& pictureFiles = {});
    QByteArray makePdf(const QPageLayout& layout, int from = 0, int to = 0);
    bool showPdf(const QByteArray& pdf, bool preview);
    // The PDF of some pages of the document shown, laid out as it was; nullopt when the
    // user gave it up.
    std::optional<QByteArray> pdfOfPages(int from, int to);
    QPageLayout reportLayout() const;
    // The report's PDF, without a last sheet that would hold its footer alone.
    QByteArray makeReportPdf();
    // The report now in the preview: its page (for a new page setup) and the document made of it.
    void rememberShownReport(const QString& page, const QString& html);
    // The report page with its footer, for the page-setup margins in force.
    QString printableReport(const QString& page) const;
    void readMargins();

    std::unique_ptr<web::PageHost> host_;
    QPointer<print::PreviewWindow> preview_;
    QByteArray pdf_;
    QString reportHtml_; // the report page shown, for a new layout after the page setup
    // The document in the preview, for its pages alone: what was loaded, as what, on what
    // paper, and whether the page host still holds it.
    QByteArray shownHtml_; // UTF-8
    QStringList shownPictureFiles_;
    bool shownWholeSheets_ = true;
    QPageLayout shownLayout_;
    int loads_ = 0;
    int shownLoad_ = -1;
    bool loadedWholeSheets_ = false; // what the page host holds
    bool busy_ = false;
    printing::PrintProgress progress_;
    // A PDF the engine still makes for a print given up meanwhile; the page is not used
    // again (nor deleted) before it is done.
    struct PdfAnswer {
        QByteArray pdf;
        bool done = false;
        QPointer<QEventLoop> loop;
    };
    std::shared_ptr<PdfAnswer> abandoned_;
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
