#include "printing/QN_Wydruk.h"

#include "core/FolderSet.h"
#include "core/ProgramSettings.h"
#include "core/QN_Czekaj.h"
#include "platform/print/PdfPreview.h"
#include "platform/print/PrintOutput.h"
#include "platform/ui/Messages.h"
#include "platform/web/WebPageHost.h"
#include "printing/Reports.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPageSize>
#include <QPdfDocument>
#include <QPointer>
#include <QTimer>

namespace {

const QString kWaitText = QStringLiteral("Przygotowywanie wydruku ...");
const QString kSection = QStringLiteral("Wydruk");
const char* const kMarginKeys[] = {"MarginesLewy", "MarginesGorny", "MarginesPrawy", "MarginesDolny"};
// The longest a PDF may take before the print is given up (a class of 40 pupils takes a
// few seconds).
constexpr int kPdfTimeoutMs = 300000;
// A print document of a whole class with its pictures loads in seconds; a page that has
// not loaded in two minutes will not.
constexpr int kLoadTimeoutMs = 120000;

QPointer<TWydrukFORM> g_form;

void showError(const QString& text)
{
    ui::showMessage(nullptr, ui::Icon::Error, text);
}

// The window's busy flag held for one piece of work: a print asked for meanwhile (from
// the event loop a load or a PDF waits in) finds it taken and is refused, and the flag is
// given back however the work ends.
class BusyClaim {
public:
    explicit BusyClaim(bool& busy)
        : busy_(busy)
        , claimed_(!busy)
    {
        if (claimed_)
            busy_ = true;
    }
    ~BusyClaim()
    {
        if (claimed_)
            busy_ = false;
    }
    BusyClaim(const BusyClaim&) = delete;
    BusyClaim& operator=(const BusyClaim&) = delete;
    explicit operator bool() const { return claimed_; }

private:
    bool& busy_;
    bool claimed_;
};

} // namespace

TWydrukFORM& WydrukFORM()
{
    if (!g_form)
        g_form = new TWydrukFORM;
    return *g_form;
}

TWydrukFORM::TWydrukFORM()
{
    setObjectName(QStringLiteral("WydrukFORM"));
    readMargins();
}

TWydrukFORM::~TWydrukFORM()
{
    delete preview_.data();
}

web::PageHost* TWydrukFORM::Host()
{
    if (!host_)
        host_ = std::make_unique<web::WebPageHost>();
    return host_.get();
}

void TWydrukFORM::SetHost(std::unique_ptr<web::PageHost> host)
{
    host_ = std::move(host);
}

void TWydrukFORM::readMargins()
{
    const QString folder = Folders().UserDataFolder;
    if (folder.isEmpty())
        return;
    SettingsFile settings;
    settings.open(folder);
    qreal values[4] = {margins_.left(), margins_.top(), margins_.right(), margins_.bottom()};
    for (int i = 0; i < 4; ++i) {
        const double v = ReadLocaleIndependentNumber(
            settings.ini().readString(kSection, QString::fromLatin1(kMarginKeys[i]), QString()), -1);
        if (v >= 0 && v <= 100)
            values[i] = v;
    }
    margins_ = QMarginsF(values[0], values[1], values[2], values[3]);
}

void TWydrukFORM::SetReportMargins(const QMarginsF& margins)
{
    margins_ = margins;
    const QString folder = Folders().UserDataFolder;
    if (folder.isEmpty())
        return;
    SettingsFile settings;
    settings.open(folder);
    const qreal values[4] = {margins.left(), margins.top(), margins.right(), margins.bottom()};
    for (int i = 0; i < 4; ++i)
        settings.ini().writeString(kSection, QString::fromLatin1(kMarginKeys[i]), QString::number(values[i], 'f', 1));
    if (!settings.save())
        showError(QStringLiteral("Nie można zapisać ustawień strony w pliku:\r\n%1").arg(settings.path()));
}

// The report's footer stands with its bottom 0.30 inch above the paper's bottom edge, in
// the bottom margin: the printed area reaches down to it (or ends above it when the
// margin is smaller), and every page keeps the rest of the margin free for the footer.
constexpr double kFooterBottomMm = 0.30 * 25.4;
constexpr double kFooterHeightMm = 5.0; // one line of 9-point text

QPageLayout TWydrukFORM::reportLayout() const
{
    QMarginsF margins = margins_;
    margins.setBottom(qMin(margins_.bottom(), kFooterBottomMm));
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins, QPageLayout::Millimeter);
}

// The pages of a report's PDF, and how many of them to keep: the last sheet goes when it
// carries nothing but its footer. The room kept for the footer follows the report's end
// too, and when the report ends just above it the engine starts a sheet for that room.
static std::pair<int, int> reportPages(const QByteArray& pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    const int pages = document.pageCount();
    if (pages < 2)
        return {pages, pages};
    QString last = document.getAllText(pages - 1).text();
    last.remove(printing::ReportFooterText());
    return {pages, last.trimmed().isEmpty() ? pages - 1 : pages};
}

QByteArray TWydrukFORM::makeReportPdf()
{
    const QByteArray pdf = makePdf(reportLayout());
    if (pdf.isEmpty())
        return pdf;
    const auto [pages, keep] = reportPages(pdf);
    return keep < pages ? makePdf(reportLayout(), 1, keep) : pdf;
}

QString TWydrukFORM::printableReport(const QString& page) const
{
    const double printedBottom = qMin(margins_.bottom(), kFooterBottomMm);
    const double footerBottom = kFooterBottomMm - printedBottom;
    const double reserved = qMax(margins_.bottom() - printedBottom, footerBottom + kFooterHeightMm);
    return printing::ReportForPrinting(page, printing::ReportFooterText(), footerBottom, reserved);
}

bool TWydrukFORM::load(const QString& html, bool wholeSheets)
{
    web::PageHost* host = Host();
    web::PageOptions options;
    options.scripted = false;
    options.wholeSheets = wholeSheets;
    options.pictureFolders = {Folders().GalleryFolder};
    ++loads_;
    host->load(html, options);
    // The caller's wait window gives way to the wait for the page.
    CloseWait();
    ShowWaitForBrowser(kWaitText, host->loadState(), kLoadTimeoutMs);
    CloseWait();
    if (!host->isComplete() || !host->isReady()) {
        showError(QStringLiteral("Nie udało się przygotować wydruku: strona do druku nie została wczytana."));
        return false;
    }
    return true;
}

QByteArray TWydrukFORM::makePdf(const QPageLayout& layout, int from, int to)
{
    QByteArray result;
    bool done = false;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    ShowWait(kWaitText);
    const auto finished = [&](const QByteArray& pdf) {
        result = pdf;
        done = true;
        loop.quit();
    };
    if (from > 0)
        Host()->printPagesToPdf(layout, from, to, finished);
    else
        Host()->printToPdf(layout, finished);
    if (!done) {
        timeout.start(kPdfTimeoutMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    CloseWait();
    if (!done) {
        // The engine may still answer later; its answer then goes nowhere.
        showError(QStringLiteral("Nie udało się przygotować wydruku: przekroczono czas oczekiwania."));
        return {};
    }
    if (result.isEmpty())
        showError(QStringLiteral("Nie udało się przygotować wydruku: nie powstał żaden dokument do druku."));
    return result;
}

bool TWydrukFORM::showPdf(const QByteArray& pdf, const QString& footer, bool preview)
{
    if (!preview_) {
        preview_ = new print::PreviewWindow;
        connect(preview_, &print::PreviewWindow::printRequested, this, &TWydrukFORM::PrintFromPreview);
        connect(preview_, &print::PreviewWindow::pageSetupRequested, this, &TWydrukFORM::PageSetupFromPreview);
    }
    if (!preview_->setPdf(pdf)) {
        showError(QStringLiteral("Nie udało się przygotować wydruku: dokument do druku jest uszkodzony."));
        preview_->hide();
        return false;
    }
    pdf_ = pdf;
    preview_->pageView()->setFooter(footer);
    if (preview) {
        preview_->showMaximized();
        preview_->raise();
        preview_->activateWindow();
    } else {
        PrintFromPreview();
    }
    return true;
}

bool TWydrukFORM::PrintHtml(const QString& html, bool preview, SheetPaper paper)
{
    const BusyClaim claim(busy_);
    if (!claim)
        return false;

    reportHtml_.clear();
    if (!load(html, true))
        return false;
    const QPageLayout layout = paper == SheetPaper::A3Landscape
        ? QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF())
        : QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    const QByteArray pdf = makePdf(layout);
    if (pdf.isEmpty())
        return false;
    shownHtml_ = html;
    shownWholeSheets_ = true;
    shownLayout_ = layout;
    shownLoad_ = loads_;
    return showPdf(pdf, QString(), preview);
}

bool TWydrukFORM::PrintTextAsHtml(const QString& body)
{
    const BusyClaim claim(busy_);
    if (!claim)
        return false;

    const QString page = printing::ReportPage(body);
    const QString html = printableReport(page);
    if (!load(html, false))
        return false;
    const QByteArray pdf = makeReportPdf();
    if (pdf.isEmpty())
        return false;
    reportHtml_ = page;
    shownHtml_ = html;
    shownWholeSheets_ = false;
    shownLayout_ = reportLayout();
    shownLoad_ = loads_;
    // The footer is in the PDF itself: the preview draws none of its own.
    return showPdf(pdf, QString(), true);
}

void TWydrukFORM::PrintFromPreview()
{
    if (!preview_ || pdf_.isEmpty())
        return;
    const int pages = preview_->pageCount();
    // Once the printer took the job the preview has done its work.
    if (print::PrintPdf(preview_, pdf_, pages, PrintJobTitle(), shownLayout_,
                        [this](int from, int to) { return pdfOfPages(from, to); }))
        preview_->close();
}

QByteArray TWydrukFORM::pdfOfPages(int from, int to)
{
    // Inside a print of our own the window is busy already; a print asked for meanwhile
    // finds it taken all the same.
    const BusyClaim claim(busy_);
    if (shownHtml_.isEmpty())
        return {};
    // The engine lays the document out again exactly as for the preview and keeps the
    // chosen pages: they come out as text, as the whole PDF does.
    if (shownLoad_ != loads_) {
        const QString html = shownHtml_;
        if (!load(html, shownWholeSheets_))
            return {};
        shownLoad_ = loads_;
    }
    return makePdf(shownLayout_, from, to);
}

void TWydrukFORM::PageSetupFromPreview()
{
    QMarginsF margins = margins_;
    if (!printing::RunPageSetup(preview_, margins))
        return;
    SetReportMargins(margins);
    if (reportHtml_.isEmpty())
        return; // whole sheets have no margins: nothing to lay out again
    const QString page = reportHtml_;
    const QString html = printableReport(page);
    QByteArray pdf;
    {
        const BusyClaim claim(busy_);
        if (!claim)
            return;
        if (load(html, false))
            pdf = makeReportPdf();
    }
    if (!pdf.isEmpty()) {
        reportHtml_ = page;
        shownHtml_ = html;
        shownWholeSheets_ = false;
        shownLayout_ = reportLayout();
        shownLoad_ = loads_;
        showPdf(pdf, QString(), true);
    }
}
