#include "printing/QN_Wydruk.h"

#include "core/FolderSet.h"
#include "core/ProgramSettings.h"
#include "core/QN_Czekaj.h"
#include "platform/print/ExactPaper.h"
#include "platform/print/PageSetupDialog.h"
#include "platform/print/PdfPreview.h"
#include "platform/print/PrintOutput.h"
#include "platform/ui/Messages.h"
#include "platform/web/PageCompat.h"
#include "platform/web/WebPageHost.h"
#include "printing/PrintProgress.h"
#include "printing/Reports.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPageSize>
#include <QPdfDocument>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <memory>

namespace {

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

// The progress window shown for one print, and gone however the print ends.
class ProgressScope {
public:
    ProgressScope(printing::PrintProgress& progress, int sheets)
        : progress_(progress)
    {
        progress_.begin(sheets);
    }
    ~ProgressScope() { progress_.end(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    printing::PrintProgress& progress_;
};

// The preview of a print asked for from a modal window (the template designer's test
// print) would lie behind that window and take no input until it closed: it is then
// modal itself, kept in front of that window, which has it back once the preview is
// closed. Otherwise it is an ordinary window beside the certificate windows.
void showInFront(QWidget* preview)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != preview) {
        const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
        // The modality and the window it stands in front of count from the next show.
        if (preview->isVisible() && preview->windowModality() != wanted)
            preview->hide();
        preview->setWindowModality(wanted);
        preview->winId();
        preview->windowHandle()->setTransientParent(modal ? modal->windowHandle() : nullptr);
    }
    preview->showMaximized();
    preview->raise();
    preview->activateWindow();
}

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
    waitForAbandonedPdf();
}

void TWydrukFORM::waitForAbandonedPdf()
{
    // The page goes with its host: not while the engine still makes a PDF of it.
    if (abandoned_ && !abandoned_->done) {
        QEventLoop loop;
        abandoned_->loop = &loop;
        QTimer::singleShot(kPdfTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        abandoned_->loop = nullptr;
    }
    abandoned_.reset();
}

web::PageHost* TWydrukFORM::Host()
{
    if (!host_)
        host_ = std::make_unique<web::WebPageHost>();
    return host_.get();
}

void TWydrukFORM::SetHost(std::unique_ptr<web::PageHost> host)
{
    waitForAbandonedPdf();
    host_ = std::move(host);
}

static double footerRoomMm();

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
    // Margins that leave a report no room (kept by an earlier version, or typed into the
    // file) would spoil every report: the page setup starts anew from its defaults.
    const QMarginsF stored(values[0], values[1], values[2], values[3]);
    if (print::TooLittleRoomText(stored, footerRoomMm()).isEmpty())
        margins_ = stored;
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

bool TWydrukFORM::refuseWhileBusy()
{
    // A print asked for while another is made would otherwise end with nothing shown.
    ui::showMessage(nullptr, ui::Icon::Warning, BusyText());
    return false;
}

// The report's footer stands with its bottom 0.30 inch above the paper's bottom edge, in
// the bottom margin: the printed area reaches down to it (or ends above it when the
// margin is smaller), and every page keeps the rest of the margin free for the footer.
constexpr double kFooterBottomMm = 0.30 * 25.4;
constexpr double kFooterHeightMm = 5.0; // one line of 9-point text

// The least the bottom of a report's sheet takes, whatever its margin.
static double footerRoomMm()
{
    return kFooterBottomMm + kFooterHeightMm;
}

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

bool TWydrukFORM::fail(const QString& text)
{
    progress_.end();
    showError(text);
    return false;
}

bool TWydrukFORM::waitUntil(QEventLoop& loop, int timeoutMs)
{
    if (progress_.cancelled())
        return false;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection cancel =
        connect(&progress_, &printing::PrintProgress::cancelRequested, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    // User input is let through: the progress window is modal, so "Anuluj" is all it
    // can reach.
    loop.exec();
    disconnect(cancel);
    return !progress_.cancelled();
}

bool TWydrukFORM::finishAbandonedPdf()
{
    // The engine makes one PDF of a page at a time and must not lose its page while it
    // does: a print given up while the engine was at work waits here for that work to
    // end (or for "Anuluj" again) before the page is used anew.
    if (!abandoned_ || abandoned_->done)
        return true;
    progress_.engineStage();
    QEventLoop loop;
    abandoned_->loop = &loop;
    const bool finished = waitUntil(loop, kPdfTimeoutMs);
    abandoned_->loop = nullptr;
    if (!finished)
        return false;
    if (!abandoned_->done)
        return fail(QStringLiteral("Nie udało się przygotować wydruku: przekroczono czas oczekiwania."));
    abandoned_.reset();
    return true;
}

bool TWydrukFORM::load(const QByteArray& html, bool wholeSheets, const QStringList& pictureFiles)
{
    if (!finishAbandonedPdf())
        return false;
    web::PageHost* host = Host();
    web::PageOptions options;
    options.scripted = false;
    options.wholeSheets = wholeSheets;
    options.pictureFolders = {Folders().GalleryFolder};
    options.pictureFiles = pictureFiles;
    ++loads_;
    loadedWholeSheets_ = wholeSheets;
    host->loadUtf8(html, options);
    if (!host->isComplete()) {
        QEventLoop loop;
        connect(host->loadState(), &PageLoadState::completed, &loop, &QEventLoop::quit);
        if (!waitUntil(loop, kLoadTimeoutMs))
            return false; // cancelled: the next print loads its own page over this one
    }
    if (!host->isComplete() || !host->isReady())
        return fail(QStringLiteral("Nie udało się przygotować wydruku: strona do druku nie została wczytana."));
    return true;
}

QByteArray TWydrukFORM::makePdf(const QPageLayout& layout, int from, int to)
{
    // The answer outlives this call: the engine may answer after a cancel or a timeout.
    const auto answer = std::make_shared<PdfAnswer>();
    QEventLoop loop;
    answer->loop = &loop;
    progress_.engineStage();
    const auto finished = [answer](const QByteArray& pdf) {
        answer->pdf = pdf;
        answer->done = true;
        if (answer->loop)
            answer->loop->quit();
    };
    // Whole sheets are laid out magnified, onto a page of the engine's grids.
    const int magnification = loadedWholeSheets_ ? web::SheetMagnification : 1;
    const QPageLayout page = loadedWholeSheets_ ? print::EnginePage(layout, magnification) : layout;
    if (from > 0)
        Host()->printPagesToPdf(page, from, to, finished);
    else
        Host()->printToPdf(page, finished);
    const bool waited = answer->done || waitUntil(loop, kPdfTimeoutMs);
    answer->loop = nullptr;
    if (!answer->done) {
        abandoned_ = answer;
        if (waited)
            fail(QStringLiteral("Nie udało się przygotować wydruku: przekroczono czas oczekiwania."));
        return {};
    }
    if (answer->pdf.isEmpty()) {
        fail(QStringLiteral("Nie udało się przygotować wydruku: nie powstał żaden dokument do druku."));
        return {};
    }
    // The pages go out on exactly their paper, so that a printer's queue neither centres
    // nor fits them.
    QByteArray pdf = print::OnExactPaper(answer->pdf, layout, magnification);
    if (pdf.isEmpty())
        fail(QStringLiteral("Nie udało się przygotować wydruku: dokument do druku jest uszkodzony."));
    return pdf;
}

bool TWydrukFORM::showPdf(const QByteArray& pdf, bool preview)
{
    progress_.end();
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
    if (preview) {
        showInFront(preview_);
    } else {
        PrintFromPreview();
    }
    return true;
}

bool TWydrukFORM::PrintHtml(const QString& html, bool preview, SheetPaper paper)
{
    return PrintSheets(0, [&html](const SheetDone&) { return html.toUtf8(); }, preview, paper);
}

bool TWydrukFORM::ShowSheetPreview(const QString& html, const QStringList& pictureFiles)
{
    return PrintSheets(0, [&html](const SheetDone&) { return html.toUtf8(); }, true, SheetPaper::A4Portrait,
                       pictureFiles);
}

bool TWydrukFORM::PrintSheets(int sheets, const SheetBuilder& build, bool preview, SheetPaper paper,
                              const QStringList& pictureFiles)
{
    const BusyClaim claim(busy_);
    if (!claim)
        return refuseWhileBusy();
    // The caller's wait window gives way to the print's own progress.
    CloseWait();
    const ProgressScope scope(progress_, sheets);

    reportHtml_.clear();
    const QByteArray html = build([this](int done) { return progress_.sheetDone(done); });
    if (progress_.cancelled() || !load(html, true, pictureFiles))
        return false;
    const QPageLayout layout = paper == SheetPaper::A3Landscape
        ? QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF())
        : QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    const QByteArray pdf = makePdf(layout);
    if (pdf.isEmpty())
        return false;
    shownHtml_ = html;
    shownPictureFiles_ = pictureFiles;
    shownWholeSheets_ = true;
    shownLayout_ = layout;
    shownLoad_ = loads_;
    return showPdf(pdf, preview);
}

void TWydrukFORM::rememberShownReport(const QString& page, const QString& html)
{
    reportHtml_ = page;
    shownHtml_ = html.toUtf8();
    shownPictureFiles_.clear();
    shownWholeSheets_ = false;
    shownLayout_ = reportLayout();
    shownLoad_ = loads_;
}

bool TWydrukFORM::PrintTextAsHtml(const QString& body)
{
    const BusyClaim claim(busy_);
    if (!claim)
        return refuseWhileBusy();
    CloseWait();
    const ProgressScope scope(progress_, 0);

    const QString page = printing::ReportPage(body);
    const QString html = printableReport(page);
    if (!load(html.toUtf8(), false))
        return false;
    const QByteArray pdf = makeReportPdf();
    if (pdf.isEmpty())
        return false;
    rememberShownReport(page, html);
    // The footer is in the PDF itself: the preview draws none of its own.
    return showPdf(pdf, true);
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

std::optional<QByteArray> TWydrukFORM::pdfOfPages(int from, int to)
{
    // Inside a print of our own the window is busy already; a print asked for meanwhile
    // finds it taken all the same.
    const BusyClaim claim(busy_);
    if (shownHtml_.isEmpty())
        return QByteArray();
    const ProgressScope scope(progress_, 0);
    QByteArray pdf;
    // The engine lays the document out again exactly as for the preview and keeps the
    // chosen pages: they come out as text, as the whole PDF does. A PDF given up before
    // is waited for first, also when the page host still holds the document shown: the
    // engine makes one PDF at a time and never answers a request made meanwhile.
    bool ready = finishAbandonedPdf();
    if (ready && shownLoad_ != loads_) {
        const QByteArray html = shownHtml_;
        ready = load(html, shownWholeSheets_, shownPictureFiles_);
        if (ready)
            shownLoad_ = loads_;
    }
    if (ready)
        pdf = makePdf(shownLayout_, from, to);
    if (progress_.cancelled())
        return std::nullopt;
    return pdf;
}

void TWydrukFORM::PageSetupFromPreview()
{
    QMarginsF margins = margins_;
    if (!print::RunPageSetup(preview_, margins, footerRoomMm()))
        return;
    SetReportMargins(margins);
    if (reportHtml_.isEmpty())
        return; // whole sheets have no margins: nothing to lay out again
    const QString page = reportHtml_;
    const QString html = printableReport(page);
    QByteArray pdf;
    {
        const BusyClaim claim(busy_);
        if (!claim) {
            refuseWhileBusy();
            return;
        }
        const ProgressScope scope(progress_, 0);
        if (load(html.toUtf8(), false))
            pdf = makeReportPdf();
    }
    if (!pdf.isEmpty()) {
        rememberShownReport(page, html);
        showPdf(pdf, true);
    }
}
