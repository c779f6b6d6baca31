// Printing a class on the shipped four-page template, each measure beside its floor in
// the same run:
//   BM_RenderPages/N    the pupils' pages rendered to print HTML alone (floor of the text)
//   BM_JobText/N        the whole print document (goal: within +10 % of RenderPages/N)
//   BM_JobTextInTurns/N the two in turns, each iteration both, for the goal table
//   BM_JobTextMemory/N  the job text's bytes taken, written once and given back alone
//   BM_JobTextPeak/N    the peak memory the job text takes, in bytes, reported as its
//   BM_JobTextSize/N    "time" (bytes / 1e9 s), beside the size of the text it makes
//                       (goal: peak within 2x the text)
//   BM_PdfFloor         the same print HTML through a bare QWebEnginePage::printToPdf
//   BM_PrintToPreview   the dialog's choices to the preview shown, through the print
//                       window (goal: within +15 % of PdfFloor)
//   BM_PreviewPaint     one paint of the preview at 100 % and 10000 %, with peak memory
// N is the number of pupils (30, 40, 300, 2000), each with 4 pages; the PDF measures
// print 40 pupils (160 sheets). Page hosts are made before the timed loops on both sides.
// The text measures run for two seconds each at least: a class of 30 takes about ten
// milliseconds, and a few runs of it on a shared machine say more about the machine.
#include "BenchSupport.h"
#include "certificate/CertificateDocument.h"
#include "certificate/CertificateFile.h"
#include "certificate/pages/PageMarkup.h"
#include "platform/print/ExactPaper.h"
#include "platform/print/PdfPreview.h"
#include "platform/web/PageCompat.h"
#include "platform/web/WebPageHost.h"
#include "printing/PrintCommand.h"
#include "printing/PrintJob.h"
#include "printing/QN_Wydruk.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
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

void BM_PdfFloor(benchmark::State& state)
{
    ClassFixture* f = ready(state, kPdfPupils);
    if (!f)
        return;
    // The text the engine gets from the print window, made before the loop.
    const QByteArray html = web::addWholeSheetRule(web::adaptForChromium(f->job().html));
    QWebEngineProfile profile;
    FloorScheme scheme;
    scheme.page = html;
    profile.installUrlSchemeHandler("certivo", &scheme);
    QWebEnginePage page(&profile);
    page.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page.settings()->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
    std::optional<bool> loaded;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    // The page the print window gives the engine for A4 sheets laid out magnified.
    const QPageLayout layout = print::EnginePage(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), web::SheetMagnification);
    qsizetype bytes = 0;
    int serial = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        loaded.reset();
        scheme.url = QUrl(QStringLiteral("certivo://page/floor%1").arg(++serial));
        page.load(scheme.url);
        if (!waitFor([&] { return loaded.has_value(); }, 120000) || !*loaded) {
            state.SkipWithError("the print document did not load");
            return;
        }
        std::optional<QByteArray> pdf;
        page.printToPdf([&](const QByteArray& b) { pdf = b; }, layout);
        if (!waitFor([&] { return pdf.has_value(); }, 300000) || pdf->isEmpty()) {
            state.SkipWithError("no PDF");
            return;
        }
        bytes = pdf->size();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["PDF bytes/page"] = double(bytes) / (kPdfPupils * 4);
}
BENCHMARK(BM_PdfFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_PrintToPreview(benchmark::State& state)
{
    ClassFixture* f = ready(state, kPdfPupils);
    if (!f)
        return;
    TWydrukFORM& form = WydrukFORM();
    form.Host();
    qsizetype bytes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!printing::PrintCertificates(f->document, f->settings, f->options, true)) {
            state.SkipWithError("the preview did not open");
            return;
        }
        const QPixmap first = form.Preview()->pageView()->viewport()->grab();
        benchmark::DoNotOptimize(first.cacheKey());
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        bytes = form.LastPdf().size();
    }
    state.counters["PDF bytes/page"] = double(bytes) / (kPdfPupils * 4);
    if (form.Preview())
        form.Preview()->close();
}
BENCHMARK(BM_PrintToPreview)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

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
