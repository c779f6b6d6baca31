#include "printing/QN_Wydruk.h"

#include "core/FolderSet.h"
#include "core/ProgramSettings.h"
#include "core/QN_Czekaj.h"
#include "core/QN_Uzytkowe.h"
#include "platform/print/ExactPaper.h"
#include "platform/print/PageSetupDialog.h"
#include "platform/print/PdfPages.h"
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
// The longest the engine may take over the PDF of one part before the print is given up
// (a part takes a few seconds).
constexpr int kPdfTimeoutMs = 300000;
// A part with its pictures loads in seconds; a page that has not loaded in two minutes
// will not.
constexpr int kLoadTimeoutMs = 120000;
// The engine's time per sheet grows with the sheets of one document; in parts of this
// many it is at its least, and a part takes a second or two, so that a print given up
// stops the engine's work that soon.
constexpr int kDefaultPartSize = 50;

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
    ProgressScope(printing::PrintProgress& progress, int sheets, const QString& counted = QStringLiteral("Arkusze"))
        : progress_(progress)
    {
        progress_.begin(sheets, counted);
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
    : partSize_(kDefaultPartSize)
    , partTimeLimitMs_(kPdfTimeoutMs)
{
    setObjectName(QStringLiteral("WydrukFORM"));
    readMargins();
}

TWydrukFORM::~TWydrukFORM()
{
    delete preview_.data();
    // A page goes only once the engine has finished the PDF it makes of it.
    QElapsedTimer waited;
    waited.start();
    while (!retired_.empty() && waited.elapsed() < kPdfTimeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // One the engine never finishes is left to the end of the program.
    for (std::unique_ptr<web::PageHost>& host : retired_)
        (void)host.release();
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

void TWydrukFORM::SetPartSize(int size)
{
    partSize_ = qMax(1, size);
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

QString TWydrukFORM::printableReport(const QString& page, bool continued) const
{
    const double printedBottom = qMin(margins_.bottom(), kFooterBottomMm);
    const double footerBottom = kFooterBottomMm - printedBottom;
    const double reserved = qMax(margins_.bottom() - printedBottom, footerBottom + kFooterHeightMm);
    return printing::ReportForPrinting(page, printing::ReportFooterText(), footerBottom, reserved, continued);
}

bool TWydrukFORM::fail(const QString& text)
{
    progress_.end();
    // Of a print in parts, the part that failed is named.
    showError(WithReason(text, partShown_));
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

void TWydrukFORM::dropHost()
{
    // The engine's work on a page ends with the page, and its memory is given back; the
    // next print gets a fresh page at once.
    host_.reset();
}

void TWydrukFORM::retireHost()
{
    // The engine must not lose a page while it makes a PDF of it (it stops the program):
    // the page goes as soon as that PDF is done, which is the end of one part at most.
    // Its answer then reaches nobody: each PDF asked for has an answer of its own.
    if (host_)
        retired_.push_back(std::move(host_));
}

void TWydrukFORM::buryRetired(web::PageHost* host)
{
    for (auto it = retired_.begin(); it != retired_.end(); ++it)
        if (it->get() == host) {
            // Deleted from the event loop: its answer is being delivered from it.
            it->release()->deleteLater();
            retired_.erase(it);
            return;
        }
}

bool TWydrukFORM::load(const QByteArray& html, bool wholeSheets, const QStringList& pictureFiles)
{
    web::PageHost* host = Host();
    web::PageOptions options;
    options.scripted = false;
    options.wholeSheets = wholeSheets;
    options.pictureFolders = {Folders().GalleryFolder};
    options.pictureFiles = pictureFiles;
    loadedWholeSheets_ = wholeSheets;
    host->loadUtf8(html, options);
    if (!host->isComplete()) {
        QEventLoop loop;
        connect(host->loadState(), &PageLoadState::completed, &loop, &QEventLoop::quit);
        const bool waited = waitUntil(loop, kLoadTimeoutMs);
        if (!host->isComplete()) {
            dropHost();
            return waited ? fail(QStringLiteral("Nie udało się przygotować wydruku: strona do druku nie została wczytana."))
                          : false;
        }
        if (!waited)
            return false;
    }
    if (!host->isReady())
        return fail(QStringLiteral("Nie udało się przygotować wydruku: strona do druku nie została wczytana."));
    return true;
}

QByteArray TWydrukFORM::makePdf(const QPageLayout& layout)
{
    // The answer outlives this call until the page goes: the engine may answer after a
    // cancel or a timeout, when nobody waits for it any more.
    struct Answer {
        QByteArray pdf;
        bool done = false;
        QPointer<QEventLoop> loop;
    };
    const auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    progress_.engineStage();
    web::PageHost* host = Host();
    const QPointer<TWydrukFORM> self(this);
    // Whole sheets are laid out magnified, onto a page of the engine's grids.
    const int magnification = loadedWholeSheets_ ? web::SheetMagnification : 1;
    const QPageLayout page = loadedWholeSheets_ ? print::EnginePage(layout, magnification) : layout;
    host->printToPdf(page, [answer, self, host](const QByteArray& pdf) {
        answer->pdf = pdf;
        answer->done = true;
        if (answer->loop)
            answer->loop->quit();
        if (self)
            self->buryRetired(host);
    });
    const bool waited = answer->done || waitUntil(loop, partTimeLimitMs_);
    answer->loop = nullptr;
    if (!answer->done) {
        retireHost();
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

// The pages of a report part's PDF, and how many of them to keep. The room kept for the
// footer follows the part's end too, and when the part ends just above it the engine
// starts a sheet for that room, which holds nothing but the footer: it goes.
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

QByteArray TWydrukFORM::makeInParts(const PartBuilder& next, int total, const Kind& kind)
{
    // Each part's pages join the print as soon as the part is made: the parts are not
    // kept until the end.
    print::PdfJoiner joiner;
    int parts = 0;
    int made = 0;
    partShown_.clear();
    const auto failed = [this](const QString& text) {
        fail(text);
        return QByteArray();
    };
    for (;;) {
        progress_.sheetsStage();
        const Part part = next(partSize_, [this](int done) { return progress_.sheetDone(done); });
        if (progress_.cancelled()) {
            dropHost();
            return {};
        }
        if (part.html.isEmpty())
            break;
        if (total > 0 && part.count > 0 && part.count < total)
            partShown_ = QStringLiteral("(część wydruku: %1 %2–%3 z %4)")
                             .arg(progress_.counted().toLower())
                             .arg(made + 1)
                             .arg(made + part.count)
                             .arg(total);
        if (!load(part.html, kind.wholeSheets, kind.pictureFiles))
            return {};
        QByteArray pdf = makePdf(kind.layout);
        if (pdf.isEmpty())
            return {};
        if (kind.report) {
            const auto [pages, keep] = reportPages(pdf);
            if (keep < pages)
                pdf = print::PdfPageRange(pdf, 1, keep);
            if (pdf.isEmpty())
                return failed(QStringLiteral("Nie udało się przygotować wydruku: dokument do druku jest uszkodzony."));
        }
        if (!joiner.add(pdf))
            return failed(QStringLiteral("Nie udało się przygotować wydruku: części wydruku nie dały się połączyć."));
        ++parts;
        made += part.count;
    }
    partShown_.clear();
    if (parts == 0)
        return failed(QStringLiteral("Nie udało się przygotować wydruku: nie powstał żaden dokument do druku."));
    const QByteArray joined = joiner.finish();
    if (joined.isEmpty())
        return failed(QStringLiteral("Nie udało się przygotować wydruku: części wydruku nie dały się połączyć."));
    return joined;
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

// A document made whole by its caller: the engine gets it in one part.
static TWydrukFORM::PartBuilder wholeDocument(const QString& html)
{
    return [html, given = false](int, const TWydrukFORM::SheetDone&) mutable {
        TWydrukFORM::Part part;
        if (!given)
            part.html = html.toUtf8();
        given = true;
        return part;
    };
}

bool TWydrukFORM::PrintHtml(const QString& html, bool preview, SheetPaper paper)
{
    return PrintSheets(0, wholeDocument(html), preview, paper);
}

bool TWydrukFORM::ShowSheetPreview(const QString& html, const QStringList& pictureFiles)
{
    return PrintSheets(0, wholeDocument(html), true, SheetPaper::A4Portrait, pictureFiles);
}

bool TWydrukFORM::PrintSheets(int sheets, const PartBuilder& next, bool preview, SheetPaper paper,
                              const QStringList& pictureFiles)
{
    const BusyClaim claim(busy_);
    if (!claim)
        return refuseWhileBusy();
    // The caller's wait window gives way to the print's own progress.
    CloseWait();
    const ProgressScope scope(progress_, sheets);

    Kind kind;
    kind.wholeSheets = true;
    kind.pictureFiles = pictureFiles;
    kind.layout = paper == SheetPaper::A3Landscape
        ? QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF())
        : QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    const QByteArray pdf = makeInParts(next, sheets, kind);
    if (pdf.isEmpty())
        return false;
    reportPieces_.clear();
    shownLayout_ = kind.layout;
    return showPdf(pdf, preview);
}

QByteArray TWydrukFORM::makeReportPdf(const QStringList& pieces)
{
    // Whole pieces to a part: a part ends where the report breaks to a new sheet anyway.
    // A part that others follow ends as the report goes on after it, with the break (and
    // the line it is written on), and one that follows others starts as a sheet after the
    // break does, so that their sheets are the report's own.
    qsizetype first = 0;
    const auto next = [&](int most, const SheetDone& done) {
        Part part;
        if (first >= pieces.size())
            return part;
        const qsizetype end = qMin(pieces.size(), first + qMax(1, most));
        QString body;
        for (qsizetype i = first; i < end; ++i) {
            if (i > first)
                body += printing::ReportPageBreak();
            body += pieces.at(i);
        }
        if (end < pieces.size())
            body += printing::ReportPageBreak();
        part.html = printableReport(printing::ReportPage(body), first > 0).toUtf8();
        part.count = int(end - first);
        first = end;
        // The pieces made are counted (a report of one piece is counted by the engine).
        if (pieces.size() > 1 && !done(int(end)))
            part.html.clear();
        return part;
    };
    Kind kind;
    kind.wholeSheets = false;
    kind.layout = reportLayout();
    kind.report = true;
    return makeInParts(next, int(pieces.size()), kind);
}

bool TWydrukFORM::PrintTextAsHtml(const QString& body)
{
    return PrintTextAsHtml(QStringList{body}, QString());
}

bool TWydrukFORM::PrintTextAsHtml(const QStringList& pieces, const QString& counted)
{
    const BusyClaim claim(busy_);
    if (!claim)
        return refuseWhileBusy();
    CloseWait();
    // A report of one piece is counted by the engine alone.
    const ProgressScope scope(progress_, pieces.size() > 1 ? int(pieces.size()) : 0, counted);
    const QByteArray pdf = makeReportPdf(pieces);
    if (pdf.isEmpty())
        return false;
    reportPieces_ = pieces;
    reportCounted_ = counted;
    shownLayout_ = reportLayout();
    // The footer is in the PDF itself: the preview draws none of its own.
    return showPdf(pdf, true);
}

void TWydrukFORM::PrintFromPreview()
{
    if (!preview_ || pdf_.isEmpty())
        return;
    // Once the printer took the job the preview has done its work.
    if (print::PrintPdf(preview_, pdf_, preview_->pageCount(), PrintJobTitle(), shownLayout_))
        preview_->close();
}

void TWydrukFORM::PageSetupFromPreview()
{
    QMarginsF margins = margins_;
    if (!print::RunPageSetup(preview_, margins, footerRoomMm()))
        return;
    SetReportMargins(margins);
    if (reportPieces_.isEmpty())
        return; // whole sheets have no margins: nothing to lay out again
    const QStringList pieces = reportPieces_;
    QByteArray pdf;
    {
        const BusyClaim claim(busy_);
        if (!claim) {
            refuseWhileBusy();
            return;
        }
        const ProgressScope scope(progress_, pieces.size() > 1 ? int(pieces.size()) : 0, reportCounted_);
        pdf = makeReportPdf(pieces);
    }
    if (!pdf.isEmpty()) {
        shownLayout_ = reportLayout();
        showPdf(pdf, true);
    }
}
