// Printing a class on the shipped four-page template, each measure beside its floor in
// the same run:
//   BM_RenderPages/N    the pupils' pages rendered to print HTML alone (floor of the text)
//   BM_JobText/N        the whole print document (goal: within +10 % of RenderPages/N)
//   BM_JobTextInTurns/N the two in turns, each iteration both, for the goal table
//   BM_JobTextMemory/N  the job text's bytes taken, written once and given back alone
//   BM_JobTextPeak/N    the peak memory the job text takes, in bytes, reported as its
//   BM_JobTextSize/N    "time" (bytes / 1e9 s), beside the size of the text it makes
//                       (goal: peak within 2x the text)
//   BM_PrintInTurns/N   the print dialog's choices to the preview shown, through the
//                       print window and its parts (@project), in turns with a bare
//                       QWebEnginePage::printToPdf of the same parts one after another
//                       (@floor); also per sheet (@project_per_sheet), which stays the
//                       same from a class of 40 to a school of 2000
//   BM_PrintPeak/N      the peak memory of that print: what the program held above what
//                       it held before, and the engine's processes, as "time" in MB
//   BM_ReportInTurns/N  the personal-data reports of all N pupils (one sheet each) to
//                       the preview, in turns with the bare engine printing the same
//                       parts; also per sheet (@project_per_page)
//   BM_ReportPeak/N     the peak memory of the engine's processes during that report, in
//                       MB as "time" (the program's as a counter)
//   BM_PartSize/S       300 pupils printed in parts of S sheets, per sheet: the choice
//                       of the print window's part size
//   BM_PreviewPaint     one paint of the preview at 100 % and 10000 %, with peak memory
//   BM_RangeInTurns/S   pages 2-500 cut out of a preview of S sheets, as the print does
//                       for a range (@project), in turns with qpdf alone copying the
//                       same pages into an empty document (@floor)
//   BM_RangeGrowthInTurns/S  the same 499 pages cut out of a preview of S sheets
//                       (@project) and of 600 sheets (@floor): the cost follows the range
// N is the number of pupils, each with 4 pages (A4 sheets). Page hosts are made before
// the timed loops on both sides. The text measures run for two seconds each at least: a
// class of 30 takes about ten milliseconds, and a few runs of it on a shared machine say
// more about the machine.
#include "BareQpdf.h"
#include "BenchSupport.h"
#include "certificate/CertificateDocument.h"
#include "certificate/CertificateFile.h"
#include "certificate/pages/PageMarkup.h"
#include "platform/print/ExactPaper.h"
#include "platform/print/PdfPages.h"
#include "platform/print/PdfPreview.h"
#include "platform/web/PageCompat.h"
#include "platform/web/WebPageHost.h"
#include "printing/PrintCommand.h"
#include "printing/PrintJob.h"
#include "printing/QN_Wydruk.h"
#include "printing/Reports.h"
#include "support/EngineProcesses.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kPdfPupils = 40;

// Starts a new peak of resident memory for the program and each engine process. A
// process that ends meanwhile (the renderer of a page just dropped) has no peak to start.
bool resetPeaks()
{
    bool ok = true;
    QList<int> pids{0};
    for (const testing_support::EngineProcess& p : testing_support::engineProcesses())
        pids << p.pid;
    for (const int pid : pids) {
        const QString proc = pid ? QStringLiteral("/proc/%1").arg(pid) : QStringLiteral("/proc/self");
        QFile clear(proc + QStringLiteral("/clear_refs"));
        const bool reset = clear.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && clear.write("5") == 1;
        ok &= reset || (pid && !QFileInfo::exists(proc));
    }
    return ok;
}

// The peaks since resetPeaks(), in MB: the program's above what it held before (kB).
struct Peaks {
    double programMb = 0;
    double engineMb = 0;
};
Peaks peaksSince(long programBeforeKb)
{
    Peaks p;
    p.programMb = double(testing_support::statusKb(0, "VmHWM:") - programBeforeKb) / 1024;
    for (const testing_support::EngineProcess& e : testing_support::engineProcesses())
        p.engineMb += double(testing_support::statusKb(e.pid, "VmHWM:")) / 1024;
    return p;
}

long statusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string k(key);
    while (std::getline(status, line))
        if (line.rfind(k, 0) == 0)
            return std::stol(line.substr(k.size()));
    return 0;
}

// Starts a new peak of the resident memory (the kernel keeps the high-water mark).
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

struct ClassFixture {
    CertificateDocument document;
    printing::PrintSettings settings;
    pages::RenderOptions options;
    int pupils = 0;
    bool ok = false;

    explicit ClassFixture(int count)
        : pupils(count)
    {
        const QString path = QStringLiteral(CERTIVO_SHIPPED_DATA "/Szablony/MENiS-I-2-2.szablon");
        if (LoadTemplateFile(document, path) != TemplateOutcome::Ok || document.PageCount() != 4)
            return;
        for (int p = 0; p < pupils; ++p) {
            if (!document.AppendPerson())
                return;
            document.SetPersonValue(p, PersonId, QStringLiteral("1"));
            document.SetPersonValue(p, PersonDesc, QStringLiteral("Uczeń Numer%1 Nazwisko").arg(p));
            document.SetPersonValue(p, PersonPesel, QStringLiteral("%1").arg(10000000000LL + p));
            for (int page = 0; page < 4; ++page)
                for (const xml::XmlNode& field : document.Page(page).child(2).childElements()) {
                    const bool multiLine = !field.child(0).attribute(QStringLiteral("lh")).isEmpty();
                    document.SetFieldValueAt(p, field,
                                             multiLine ? QStringLiteral("<p>uczeń %1 w klasie i w szkole<br/>\r\n"
                                                                        "z wynikiem bardzo dobrym</p>").arg(p)
                                                       : QStringLiteral("Wartość %1").arg(p));
                }
        }
        settings.layoutIndex = 0;
        for (int p = 0; p < pupils; ++p)
            settings.selected << true;
        settings.from = 1;
        settings.to = 4;
        options.galleryFolder = QStringLiteral(CERTIVO_SHIPPED_DATA "/Galeria/");
        options.shortWords = {QStringLiteral("w"), QStringLiteral("i"), QStringLiteral("z"), QStringLiteral("o")};
        ok = true;
    }

    printing::PrintJobText job() const
    {
        return printing::BuildPrintJobText(document, settings, [this](int person, int page, int layout, int l, int t) {
            return pages::RenderPageHtml(document, person, page, layout, l, t, options);
        });
    }
};

ClassFixture& fixture(int pupils)
{
    static std::map<int, std::unique_ptr<ClassFixture>> made;
    auto& f = made[pupils];
    if (!f)
        f = std::make_unique<ClassFixture>(pupils);
    return *f;
}

ClassFixture* ready(benchmark::State& state, int pupils)
{
    ClassFixture& f = fixture(pupils);
    if (!f.ok) {
        state.SkipWithError("no shipped four-page template in " CERTIVO_SHIPPED_DATA "/Szablony");
        return nullptr;
    }
    return &f;
}

// Every pupil's four pages rendered, each text let go at once: the floor of the job text.
void renderPagesAlone(const ClassFixture& f)
{
    for (int p = 0; p < f.pupils; ++p)
        for (int page = 0; page < 4; ++page) {
            const QString html = pages::RenderPageHtml(f.document, p, page, 0, 0, 0, f.options);
            benchmark::DoNotOptimize(html.constData());
        }
}

void BM_RenderPages(benchmark::State& state)
{
    ClassFixture* f = ready(state, int(state.range(0)));
    if (!f)
        return;
    for (auto _ : state)
        renderPagesAlone(*f);
    state.counters["sheets"] = f->pupils * 4;
}
BENCHMARK(BM_RenderPages)->Arg(30)->Arg(40)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_JobText(benchmark::State& state)
{
    ClassFixture* f = ready(state, int(state.range(0)));
    if (!f)
        return;
    qsizetype size = 0;
    for (auto _ : state) {
        const printing::PrintJobText job = f->job();
        size = job.html.size();
        benchmark::DoNotOptimize(job.html.constData());
    }
    state.counters["chars"] = double(size);
}
BENCHMARK(BM_JobText)->Arg(30)->Arg(40)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The two above in turns, for the goal: the job text as @project, the pages rendered
// alone as @floor, in CPU milliseconds per run.
void BM_JobTextInTurns(benchmark::State& state)
{
    ClassFixture* f = ready(state, int(state.range(0)));
    if (!f)
        return;
    bench_support::inTurns(
        state,
        [f] {
            return bench_support::cpuMsOf([f] {
                const printing::PrintJobText job = f->job();
                benchmark::DoNotOptimize(job.html.constData());
            });
        },
        [f] { return bench_support::cpuMsOf([f] { renderPagesAlone(*f); }); });
}
BENCHMARK(BM_JobTextInTurns)->Arg(30)->Arg(40)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(4.0);

// What the job text's memory alone costs: as many bytes as the text takes, taken from
// the system, written once and given back (the job cannot hold its text in less).
void BM_JobTextMemory(benchmark::State& state)
{
    ClassFixture* f = ready(state, int(state.range(0)));
    if (!f)
        return;
    const size_t bytes = size_t(f->job().html.size());
    for (auto _ : state) {
        std::unique_ptr<char[]> memory(new char[bytes]);
        std::memset(memory.get(), 'x', bytes);
        benchmark::DoNotOptimize(memory.get());
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_JobTextMemory)->Arg(40)->Arg(2000)->Unit(benchmark::kMillisecond);

// The memory of the job text: the text made and the most the process held meanwhile
// above what it held before, both in bytes, reported as the iteration's time (bytes /
// 1e9 s) so that the goal table compares them as it compares times.
void memoryOfJobText(benchmark::State& state, bool peak)
{
    ClassFixture* f = ready(state, int(state.range(0)));
    if (!f)
        return;
    double textBytes = 0;
    double peakBytes = 0;
    // Once before measuring: what the first rendering loads for good (fonts, metrics)
    // is no part of a job's memory.
    benchmark::DoNotOptimize(f->job().html.size());
    for (auto _ : state) {
        malloc_trim(0);
        const long before = statusKb("VmRSS:");
        if (!resetPeak()) {
            state.SkipWithError("the peak of resident memory cannot be reset (/proc/self/clear_refs)");
            return;
        }
        {
            const printing::PrintJobText job = f->job();
            textBytes = double(job.html.size());
            peakBytes = double(statusKb("VmHWM:") - before) * 1024;
        }
        state.SetIterationTime((peak ? peakBytes : textBytes) / 1e9);
    }
    state.counters["text MB"] = textBytes / 1e6;
    state.counters["peak MB"] = peakBytes / 1e6;
    state.counters["peak/text"] = textBytes > 0 ? peakBytes / textBytes : 0;
}

void BM_JobTextPeak(benchmark::State& state)
{
    memoryOfJobText(state, true);
}
BENCHMARK(BM_JobTextPeak)->Arg(40)->Arg(2000)->UseManualTime()->Iterations(1);

void BM_JobTextSize(benchmark::State& state)
{
    memoryOfJobText(state, false);
}
BENCHMARK(BM_JobTextSize)->Arg(40)->Arg(2000)->UseManualTime()->Iterations(1);

// Runs the event loop (without spinning) until done() or the time is up.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// The floor's own serving of the page and its pictures, on Qt WebEngine's scheme
// handler alone: the page from memory, a picture from its file.
class FloorScheme final : public QWebEngineUrlSchemeHandler {
public:
    QUrl url;
    QByteArray page;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl requested = job->requestUrl();
        if (requested == url) {
            auto* buffer = new QBuffer(job);
            buffer->setData(page);
            buffer->open(QIODevice::ReadOnly);
            job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
            return;
        }
        auto* file = new QFile(requested.path(QUrl::FullyDecoded), job);
        if (!file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        job->reply(QMimeDatabase().mimeTypeForFile(file->fileName()).name().toLatin1(), file);
    }
};

// The floor of a print in parts: a bare QWebEnginePage laying out the same parts one
// after another, each loaded from memory, their PDFs left as the engine made them.
class BareEngine {
public:
    BareEngine()
        : page_(&profile_)
    {
        profile_.installUrlSchemeHandler("certivo", &scheme_);
        page_.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        page_.settings()->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
        QObject::connect(&page_, &QWebEnginePage::loadFinished, [this](bool ok) { loaded_ = ok; });
    }

    // The milliseconds the parts took; nullopt when one failed.
    std::optional<double> print(const QList<QByteArray>& parts, const QPageLayout& layout)
    {
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray& part : parts) {
            loaded_.reset();
            scheme_.page = part;
            scheme_.url = QUrl(QStringLiteral("certivo://page/floor%1").arg(++serial_));
            page_.load(scheme_.url);
            if (!waitFor([&] { return loaded_.has_value(); }, 120000) || !*loaded_)
                return std::nullopt;
            std::optional<QByteArray> pdf;
            page_.printToPdf([&](const QByteArray& b) { pdf = b; }, layout);
            if (!waitFor([&] { return pdf.has_value(); }, 300000) || pdf->isEmpty())
                return std::nullopt;
        }
        return double(timer.nsecsElapsed()) / 1e6;
    }

private:
    FloorScheme scheme_;
    QWebEngineProfile profile_;
    QWebEnginePage page_;
    std::optional<bool> loaded_;
    int serial_ = 0;
};

// The parts the print window gives the engine for the class, as it gives them.
QList<QByteArray> certificateParts(const ClassFixture& f)
{
    const printing::PrintJobSheets sheets(f.document, f.settings);
    QList<QByteArray> parts;
    for (int first = 0; first < sheets.count();) {
        const int count = sheets.partLength(first, WydrukFORM().PartSize());
        const QByteArray text = sheets.text(first, count, [&f](int person, int page, int layout, int l, int t) {
            return pages::RenderPageHtml(f.document, person, page, layout, l, t, f.options);
        });
        parts << web::addWholeSheetRule(web::adaptForChromium(text));
        first += count;
    }
    return parts;
}

const QPageLayout kA4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
// The page the print window gives the engine for A4 sheets, which it lays out magnified.
const QPageLayout kEngineA4 = print::EnginePage(kA4, web::SheetMagnification);

// The print dialog's choices to the preview shown (its first page drawn), in ms; nullopt
// when no preview opened.
std::optional<double> printToPreview(const ClassFixture& f)
{
    QElapsedTimer timer;
    timer.start();
    if (!printing::PrintCertificates(f.document, f.settings, f.options, true))
        return std::nullopt;
    const QPixmap first = WydrukFORM().Preview()->pageView()->viewport()->grab();
    benchmark::DoNotOptimize(first.cacheKey());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    WydrukFORM().Preview()->close();
    return ms;
}

// Two sides in turns, each iteration both, each by the clock; false, with the error given,
// when one of them gave nothing.
bool sidesInTurns(benchmark::State& state, const std::function<std::optional<double>()>& project,
                  const std::function<std::optional<double>()>& floor, const char* error)
{
    bool failed = false;
    const auto run = [&](const std::function<std::optional<double>()>& side) {
        const std::optional<double> ms = side();
        failed |= !ms;
        return ms.value_or(0);
    };
    bench_support::inTurns(state, [&] { return run(project); }, [&] { return run(floor); });
    if (failed)
        state.SkipWithError(error);
    return !failed;
}

// A measure and its floor in turns, with their means per sheet.
void inTurnsPerSheet(benchmark::State& state, int sheets, const std::function<std::optional<double>()>& project,
                     const std::function<std::optional<double>()>& floor, const char* perSheet)
{
    if (!sidesInTurns(state, project, floor, "a print did not come out"))
        return;
    state.counters[std::string("project") + perSheet] = state.counters["project"].value / sheets;
    state.counters[std::string("floor") + perSheet] = state.counters["floor"].value / sheets;
    state.counters["sheets"] = sheets;
}

void BM_PrintInTurns(benchmark::State& state)
{
    ClassFixture* f = ready(state, int(state.range(0)));
    if (!f)
        return;
    WydrukFORM().Host();
    const QList<QByteArray> parts = certificateParts(*f);
    BareEngine bare;
    inTurnsPerSheet(
        state, f->pupils * 4, [f] { return printToPreview(*f); }, [&] { return bare.print(parts, kEngineA4); },
        "_per_sheet");
}
BENCHMARK(BM_PrintInTurns)->Arg(kPdfPupils)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintInTurns)->Arg(600)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One print's peak memory with a fresh page host (as a session's first print has),
// reported as "time" in MB: the program's above what it held before, with the engine's
// processes (all = true) or the engine's processes alone.
template <class Print>
void peakOfPrint(benchmark::State& state, bool all, Print print)
{
    TWydrukFORM& form = WydrukFORM();
    Peaks peaks;
    double pdfMb = 0;
    for (auto _ : state) {
        form.SetHost(nullptr);
        form.Host();
        malloc_trim(0);
        const long before = testing_support::statusKb(0, "VmRSS:");
        if (!resetPeaks()) {
            state.SkipWithError("the peak of resident memory cannot be reset (/proc/<pid>/clear_refs)");
            return;
        }
        if (!print()) {
            state.SkipWithError("the print did not come out");
            return;
        }
        peaks = peaksSince(before);
        pdfMb = double(form.LastPdf().size()) / (1024 * 1024);
        form.Preview()->close();
        state.SetIterationTime(((all ? peaks.programMb : 0) + peaks.engineMb) / 1e3);
    }
    state.counters["program MB"] = peaks.programMb;
    state.counters["engine MB"] = peaks.engineMb;
    // What the preview holds in the end, for what the program's peak holds beyond it.
    state.counters["PDF MB"] = pdfMb;
}

void BM_PrintPeak(benchmark::State& state)
{
    ClassFixture* f = ready(state, int(state.range(0)));
    if (!f)
        return;
    peakOfPrint(state, true, [f] { return printing::PrintCertificates(f->document, f->settings, f->options, true); });
}
BENCHMARK(BM_PrintPeak)->Arg(300)->Arg(2000)->UseManualTime()->Iterations(1)->Repetitions(1);

// The personal-data reports of every pupil, as the print command makes them.
QStringList reportsOfAll(const ClassFixture& f)
{
    QStringList reports;
    for (int p = 0; p < f.pupils; ++p)
        reports << printing::BuildDataProtectionReport(f.document, p, QStringLiteral("2024-06-21"), QStringLiteral("Sekretariat"));
    return reports;
}

// The report's parts as the print window gives them to the engine with its default
// margins (10, 10, 10 and 15 mm: the footer at the printed area's bottom, 7.38 mm kept
// for it): whole pupils' reports joined by the page break, a part that others follow
// ending with the break, one that follows others starting at the sheet's top.
QList<QByteArray> reportParts(const QStringList& reports)
{
    const int size = WydrukFORM().PartSize();
    QList<QByteArray> parts;
    for (qsizetype first = 0; first < reports.size(); first += size) {
        const qsizetype end = qMin(reports.size(), first + size);
        QString body = reports.mid(first, end - first).join(printing::ReportPageBreak());
        if (end < reports.size())
            body += printing::ReportPageBreak();
        parts << web::adaptForChromium(printing::ReportForPrinting(printing::ReportPage(body),
                                                                   printing::ReportFooterText(), 0, 7.38, first > 0)
                                           .toUtf8());
    }
    return parts;
}

const QPageLayout kReportA4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 0.30 * 25.4),
                            QPageLayout::Millimeter);

bool printReports(const QStringList& reports)
{
    return WydrukFORM().PrintTextAsHtml(reports, QStringLiteral("Osoby"));
}

void BM_ReportInTurns(benchmark::State& state)
{
    ClassFixture* f = ready(state, int(state.range(0)));
    if (!f)
        return;
    WydrukFORM().SetReportMargins(QMarginsF(10, 10, 10, 15));
    WydrukFORM().Host();
    const QStringList reports = reportsOfAll(*f);
    const QList<QByteArray> parts = reportParts(reports);
    BareEngine bare;
    const auto project = [&]() -> std::optional<double> {
        QElapsedTimer timer;
        timer.start();
        if (!printReports(reports))
            return std::nullopt;
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        WydrukFORM().Preview()->close();
        return ms;
    };
    inTurnsPerSheet(state, f->pupils, project, [&] { return bare.print(parts, kReportA4); }, "_per_page");
    state.counters["pages"] = WydrukFORM().Preview() ? WydrukFORM().Preview()->pageCount() : 0;
}
BENCHMARK(BM_ReportInTurns)->Arg(kPdfPupils)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportInTurns)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReportPeak(benchmark::State& state)
{
    ClassFixture* f = ready(state, int(state.range(0)));
    if (!f)
        return;
    WydrukFORM().SetReportMargins(QMarginsF(10, 10, 10, 15));
    const QStringList reports = reportsOfAll(*f);
    peakOfPrint(state, false, [&] { return printReports(reports); });
}
BENCHMARK(BM_ReportPeak)->Arg(300)->Arg(2000)->UseManualTime()->Iterations(1)->Repetitions(1);

void BM_PartSize(benchmark::State& state)
{
    ClassFixture* f = ready(state, 300);
    if (!f)
        return;
    const int saved = WydrukFORM().PartSize();
    WydrukFORM().SetPartSize(int(state.range(0)));
    WydrukFORM().Host();
    for (auto _ : state) {
        const std::optional<double> ms = printToPreview(*f);
        if (!ms) {
            state.SkipWithError("no preview");
            break;
        }
        state.SetIterationTime(*ms / 1e3 / (f->pupils * 4));
    }
    WydrukFORM().SetPartSize(saved);
}
BENCHMARK(BM_PartSize)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_PreviewPaint(benchmark::State& state)
{
    ClassFixture* f = ready(state, kPdfPupils);
    if (!f)
        return;
    static QByteArray pdf;
    if (pdf.isEmpty()) {
        TWydrukFORM form;
        if (!form.PrintHtml(QString::fromUtf8(f->job().html), true)) {
            state.SkipWithError("no PDF");
            return;
        }
        pdf = form.LastPdf();
        form.Preview()->close();
    }
    print::PreviewWindow preview;
    preview.resize(1280, 900);
    preview.show();
    preview.setPdf(pdf);
    preview.pageView()->setZoom(int(state.range(0)));
    const long before = statusKb("VmRSS:");
    preview.pageView()->verticalScrollBar()->setValue(preview.pageView()->verticalScrollBar()->maximum() / 2);
    for (auto _ : state) {
        const QPixmap shot = preview.pageView()->viewport()->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    state.counters["pixels"] = double(preview.pageView()->lastRenderedPixels());
    state.counters["RSS growth kB"] = double(statusKb("VmRSS:") - before);
    state.counters["peak RSS kB"] = double(statusKb("VmHWM:"));
}
BENCHMARK(BM_PreviewPaint)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// A school's preview as the print window makes it: the pupils' sheets laid out by the
// engine in its parts, put on their exact paper and joined. 50 pupils (200 sheets) are
// printed once; a larger preview joins that print again as often as it needs, each copy
// with the fonts of its parts, as every part of a real print brings its own. Empty when
// the print did not come out.
const QByteArray& previewOf(int sheets)
{
    static std::map<int, QByteArray> made;
    QByteArray& preview = made[sheets];
    if (!preview.isEmpty())
        return preview;
    static QByteArray printed;
    constexpr int kPrinted = 200;
    if (printed.isEmpty()) {
        ClassFixture& f = fixture(kPrinted / 4);
        if (!f.ok || !printing::PrintCertificates(f.document, f.settings, f.options, true))
            return preview;
        if (WydrukFORM().Preview()->pageCount() == kPrinted)
            printed = WydrukFORM().LastPdf();
        WydrukFORM().Preview()->close();
        if (printed.isEmpty())
            return preview;
    }
    if (sheets % kPrinted != 0)
        return preview;
    print::PdfJoiner joiner;
    for (int copy = 0; copy < sheets / kPrinted; ++copy)
        if (!joiner.add(printed))
            return preview;
    preview = joiner.finish();
    return preview;
}

constexpr int kRangeFrom = 2;
constexpr int kRangeTo = 500;

// The pages of the range cut out of preview as a print to a file or a queue cuts them,
// in CPU ms; nullopt when nothing came out.
std::optional<double> cutRange(const QByteArray& preview)
{
    QByteArray pages;
    const double ms = bench_support::cpuMsOf([&] { pages = print::PdfPageRange(preview, kRangeFrom, kRangeTo); });
    if (pages.isEmpty())
        return std::nullopt;
    return ms;
}

std::optional<double> bareRange(const QByteArray& preview)
{
    qsizetype written = 0;
    const double ms = bench_support::cpuMsOf(
        [&] { written = bench_floor::BareQpdfRange(preview, kRangeFrom, kRangeTo); });
    if (written == 0)
        return std::nullopt;
    return ms;
}

void BM_RangeInTurns(benchmark::State& state)
{
    const QByteArray& preview = previewOf(int(state.range(0)));
    if (preview.isEmpty()) {
        state.SkipWithError("no preview of the shipped four-page template");
        return;
    }
    sidesInTurns(state, [&] { return cutRange(preview); }, [&] { return bareRange(preview); }, "the range was not cut");
    state.counters["preview MB"] = double(preview.size()) / (1024 * 1024);
}
BENCHMARK(BM_RangeInTurns)->Arg(600)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_RangeGrowthInTurns(benchmark::State& state)
{
    const QByteArray& large = previewOf(int(state.range(0)));
    const QByteArray& small = previewOf(600);
    if (large.isEmpty() || small.isEmpty()) {
        state.SkipWithError("no preview of the shipped four-page template");
        return;
    }
    sidesInTurns(state, [&] { return cutRange(large); }, [&] { return cutRange(small); }, "the range was not cut");
}
BENCHMARK(BM_RangeGrowthInTurns)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Fixed thresholds: otherwise the C library raises them after the 2000-pupil runs
    // free their large texts, and what a later, smaller run pays for its memory depends
    // on what ran before it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
