// Printing a class: 40 pupils x 4 pages of the shipped four-page template (160 sheets).
//   BM_RenderPages   the pages' print HTML alone (the class rendering floor)
//   BM_JobText       the whole print document: must stay within +10 % of the floor
//   BM_PdfFloor      load + printToPdf of that document in a bare page host
//   BM_JobToPreview  job text, PDF and the preview's first page shown: within +15 % of
//                    the PDF floor; reports PDF bytes per page
//   BM_PreviewPaint  one paint of the preview at 100 % and 10000 %, with peak memory
#include "certificate/CertificateDocument.h"
#include "certificate/CertificateFile.h"
#include "certificate/pages/PageMarkup.h"
#include "platform/print/PdfPreview.h"
#include "platform/web/WebPageHost.h"
#include "printing/PrintJob.h"
#include "printing/QN_Wydruk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPageLayout>
#include <QPageSize>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace {

constexpr int kPupils = 40;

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

struct ClassFixture {
    CertificateDocument document;
    printing::PrintSettings settings;
    pages::RenderOptions options;
    bool ok = false;

    ClassFixture()
    {
        const QString path = QStringLiteral(CERTIVO_SHIPPED_DATA "/Szablony/MENiS-I-2-2.szablon");
        if (LoadTemplateFile(document, path) != TemplateOutcome::Ok || document.PageCount() != 4)
            return;
        for (int p = 0; p < kPupils; ++p) {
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
        for (int p = 0; p < kPupils; ++p)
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

ClassFixture& fixture()
{
    static ClassFixture f;
    return f;
}

bool ready(benchmark::State& state)
{
    if (!fixture().ok)
        state.SkipWithError("no shipped four-page template in " CERTIVO_SHIPPED_DATA "/Szablony");
    return fixture().ok;
}

void BM_RenderPages(benchmark::State& state)
{
    if (!ready(state))
        return;
    ClassFixture& f = fixture();
    for (auto _ : state)
        for (int p = 0; p < kPupils; ++p)
            for (int page = 0; page < 4; ++page) {
                const QString html = pages::RenderPageHtml(f.document, p, page, 0, 0, 0, f.options);
                benchmark::DoNotOptimize(html.constData());
            }
    state.counters["sheets"] = kPupils * 4;
}
BENCHMARK(BM_RenderPages)->Unit(benchmark::kMillisecond);

void BM_JobText(benchmark::State& state)
{
    if (!ready(state))
        return;
    qsizetype size = 0;
    for (auto _ : state) {
        const printing::PrintJobText job = fixture().job();
        size = job.html.size();
        benchmark::DoNotOptimize(job.html.constData());
    }
    state.counters["chars"] = double(size);
}
BENCHMARK(BM_JobText)->Unit(benchmark::kMillisecond);

// Runs the event loop (without spinning) until done() or the time is up.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

void BM_PdfFloor(benchmark::State& state)
{
    if (!ready(state))
        return;
    const QString html = fixture().job().html;
    web::WebPageHost host;
    qsizetype bytes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        web::PageOptions options;
        options.scripted = false;
        options.wholeSheets = true;
        host.load(html, options);
        if (!waitFor([&] { return host.isComplete(); }, 120000) || !host.isReady()) {
            state.SkipWithError("the print document did not load");
            return;
        }
        std::optional<QByteArray> pdf;
        host.printToPdf(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
                        [&](const QByteArray& b) { pdf = b; });
        if (!waitFor([&] { return pdf.has_value(); }, 300000) || pdf->isEmpty()) {
            state.SkipWithError("no PDF");
            return;
        }
        bytes = pdf->size();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["PDF bytes/page"] = double(bytes) / (kPupils * 4);
}
BENCHMARK(BM_PdfFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_JobToPreview(benchmark::State& state)
{
    if (!ready(state))
        return;
    TWydrukFORM form;
    qsizetype bytes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const printing::PrintJobText job = fixture().job();
        if (!form.PrintHtml(job.html, true, SheetPaper::A4Portrait)) {
            state.SkipWithError("the preview did not open");
            return;
        }
        const QPixmap first = form.Preview()->pageView()->viewport()->grab();
        benchmark::DoNotOptimize(first.cacheKey());
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        bytes = form.LastPdf().size();
    }
    state.counters["PDF bytes/page"] = double(bytes) / (kPupils * 4);
    if (form.Preview())
        form.Preview()->close();
}
BENCHMARK(BM_JobToPreview)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_PreviewPaint(benchmark::State& state)
{
    if (!ready(state))
        return;
    static QByteArray pdf;
    if (pdf.isEmpty()) {
        TWydrukFORM form;
        if (!form.PrintHtml(fixture().job().html, true)) {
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
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
