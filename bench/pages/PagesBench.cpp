// Rendering a class for print: every page of 40 pupils in the first base layout as print
// HTML, fonts measured by the real measurer (fontconfig, the Liberation fonts), on the
// first template the program ships; reported as pages per second. Beside it one page of
// the page view (head, elements and closing script), and the time the page view takes to
// load and show that page in the web engine: rendering a whole class should take less
// than a tenth of that load.
#include "ShippedTemplate.h"
#include "certificate/CertificateDocument.h"
#include "certificate/CertificateFile.h"
#include "certificate/pages/PageMarkup.h"
#include "platform/web/WebPageHost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPupils = 40;

// The shipped template with 40 pupils whose every data field holds a value: one line for
// single-line fields, a two-line paragraph with short words for multi-line ones.
// The benchmark is skipped when the shipped template is not there.
bool makeClass(CertificateDocument& document, benchmark::State& state)
{
    if (!bench_support::loadShippedTemplate(document, state))
        return false;
    for (int p = 0; p < kPupils; ++p) {
        if (!document.AppendPerson()) {
            state.SkipWithError("the shipped template takes no pupils");
            return false;
        }
        for (int page = 0; page < document.PageCount(); ++page) {
            const xml::XmlNodeList fields = document.Page(page).child(2).childElements();
            for (const xml::XmlNode& field : fields) {
                const bool multiLine = !field.child(0).attribute(QStringLiteral("lh")).isEmpty();
                document.SetFieldValueAt(p, field,
                                         multiLine ? QStringLiteral("<p>uczeń %1 w klasie i w szkole<br/>\r\n"
                                                                    "z wynikiem bardzo dobrym</p>").arg(p)
                                                   : QStringLiteral("Wartość %1").arg(p));
            }
        }
    }
    return true;
}

void BM_PrintClass(benchmark::State& state)
{
    CertificateDocument document;
    if (!makeClass(document, state))
        return;
    pages::RenderOptions options;
    options.galleryFolder = QStringLiteral(CERTIVO_SHIPPED_DATA "/Galeria/");
    options.shortWords = {QStringLiteral("w"), QStringLiteral("i"), QStringLiteral("z"), QStringLiteral("o")};
    const int pageCount = document.PageCount();
    qint64 bytes = 0;
    for (auto _ : state) {
        for (int p = 0; p < kPupils; ++p)
            for (int page = 0; page < pageCount; ++page) {
                const QString html = pages::RenderPageHtml(document, p, page, 0, 0, 0, options);
                bytes += html.size();
                benchmark::DoNotOptimize(html.constData());
            }
    }
    const double pagesRendered = double(state.iterations()) * kPupils * pageCount;
    state.counters["pages/s"] = benchmark::Counter(pagesRendered, benchmark::Counter::kIsRate);
    state.counters["pages"] = kPupils * pageCount;
    state.SetBytesProcessed(bytes * qint64(sizeof(QChar)));
}
BENCHMARK(BM_PrintClass)->Unit(benchmark::kMillisecond);

void BM_PageViewPage(benchmark::State& state)
{
    CertificateDocument document;
    if (!makeClass(document, state))
        return;
    const QString gallery = QStringLiteral(CERTIVO_SHIPPED_DATA "/Galeria/");
    for (auto _ : state) {
        const QString page = pages::BuildPageViewText(document, 0, 1, 0, gallery);
        benchmark::DoNotOptimize(page.constData());
    }
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PageViewPage)->Unit(benchmark::kMicrosecond);

void BM_PageViewLoad(benchmark::State& state)
{
    CertificateDocument document;
    if (!makeClass(document, state))
        return;
    const QString gallery = QStringLiteral(CERTIVO_SHIPPED_DATA "/Galeria/");
    const QString page = pages::BuildPageViewText(document, 0, 1, 0, gallery);
    web::WebPageHost host;
    host.view()->resize(1200, 900);
    host.view()->show();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        web::PageOptions options;
        options.pictureFolders = {gallery};
        host.load(page, options);
        QEventLoop loop;
        QObject::connect(host.loadState(), &PageLoadState::completed, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        if (!host.isComplete())
            loop.exec();
        if (!host.isReady()) {
            state.SkipWithError("the page did not load");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_PageViewLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // The real measurer takes its fonts from the font database.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
