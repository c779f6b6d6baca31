// The designer's page: built and loaded in the web engine, against the page view's load
// of the same page of the first shipped template (the floor; the designer should stay
// within a fifth above it). The write-back of a page of 60 data fields, against a bare
// flush of that page (the floor of any write-back).
#include "ShippedTemplate.h"
#include "certificate/CertificateDocument.h"
#include "certificate/CertificateFile.h"
#include "certificate/pages/PageMarkup.h"
#include "platform/web/WebPageHost.h"
#include "platform/xml/XmlDocument.h"
#include "templates/DesignerPage.h"
#include "templates/DesignerWriteBack.h"
#include "templates/LayoutSets.h"
#include "core/storage/DocumentContainer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

const QString& gallery()
{
    static const QString folder = QStringLiteral(CERTIVO_SHIPPED_DATA "/Galeria/");
    return folder;
}

web::WebPageHost& host()
{
    static web::WebPageHost* h = [] {
        auto* made = new web::WebPageHost;
        made->view()->resize(1200, 900);
        made->view()->show();
        return made;
    }();
    return *h;
}

bool loadAndWait(const QString& page)
{
    web::PageOptions options;
    options.pictureFolders = {gallery()};
    host().load(page, options);
    QEventLoop loop;
    QObject::connect(host().loadState(), &PageLoadState::completed, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (!host().isComplete())
        loop.exec();
    return host().isReady();
}

void timedLoads(benchmark::State& state, const std::function<QString()>& makePage)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!loadAndWait(makePage())) {
            state.SkipWithError("the page did not load");
            return;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

void BM_PageViewLoadFloor(benchmark::State& state)
{
    CertificateDocument document;
    if (!bench_support::loadShippedTemplate(document, state) || !document.AppendPerson())
        return;
    timedLoads(state, [&] { return pages::BuildPageViewText(document, 0, 1, 0, gallery()); });
}
BENCHMARK(BM_PageViewLoadFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_DesignerBuildAndLoad(benchmark::State& state)
{
    CertificateDocument document;
    if (!bench_support::loadShippedTemplate(document, state) || !document.AppendPerson())
        return;
    timedLoads(state, [&] { return templates::BuildDesignerPageText(document, 0, 0, gallery()); });
}
BENCHMARK(BM_DesignerBuildAndLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The first page with its data fields repeated up to 60, shown in the designer.
bool sixtyFields(CertificateDocument& document, benchmark::State& state)
{
    if (!bench_support::loadShippedTemplate(document, state))
        return false;
    xml::XmlNode variable = document.Page(0).child(2);
    const xml::XmlNodeList fields = variable.childElements();
    if (fields.isEmpty()) {
        state.SkipWithError("the first page has no data fields");
        return false;
    }
    for (int k = 0; variable.childCount() < 60; ++k)
        variable.appendChild(fields.at(k % fields.size()).cloneNode(true));
    if (!loadAndWait(templates::BuildDesignerPageText(document, 0, 0, gallery()))) {
        state.SkipWithError("the page did not load");
        return false;
    }
    state.counters["fields"] = variable.childCount();
    return true;
}

void BM_FlushFloor(benchmark::State& state)
{
    CertificateDocument document;
    if (!sixtyFields(document, state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(host().flush());
}
BENCHMARK(BM_FlushFloor)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WriteBack60(benchmark::State& state)
{
    CertificateDocument document;
    if (!sixtyFields(document, state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(templates::CommitDesignerEdits(host(), document, 0, 0));
    if (document.IsModified())
        state.SkipWithError("an untouched page was written");
}
BENCHMARK(BM_WriteBack60)->Unit(benchmark::kMillisecond)->Iterations(20);

// A four-page template with 10 printing-house sets: one set exported and imported again
// (then deleted, so every round starts alike) against writing and reading the whole
// document through the container (the floor).
bool tenSets(CertificateDocument& document, benchmark::State& state)
{
    const QDir folder(QStringLiteral(CERTIVO_SHIPPED_DATA "/Szablony"));
    QString path;
    for (const QString& name : folder.entryList({QStringLiteral("*.szablon")}, QDir::Files, QDir::Name)) {
        CertificateDocument probe;
        if (LoadTemplateFile(probe, folder.filePath(name)) == TemplateOutcome::Ok && probe.PageCount() == 4)
            path = folder.filePath(name);
    }
    if (path.isEmpty() || LoadTemplateFile(document, path) != TemplateOutcome::Ok) {
        state.SkipWithError("no shipped four-page template");
        return false;
    }
    for (int k = 1; k <= 10; ++k)
        templates::AddLayoutSet(document, QStringLiteral("Drukarnia %1").arg(k));
    state.counters["layouts"] = document.LayoutCount();
    return true;
}

void BM_SaveLoadFloor(benchmark::State& state)
{
    CertificateDocument document;
    if (!tenSets(document, state))
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("klasa.crtv"));
    for (auto _ : state) {
        xml::XmlDocument read;
        if (!SaveDocumentFile(document.dom(), path) || !LoadDocumentFile(read, path)) {
            state.SkipWithError("the document was not written or read");
            return;
        }
    }
}
BENCHMARK(BM_SaveLoadFloor)->Unit(benchmark::kMillisecond);

void BM_ExportImportSet(benchmark::State& state)
{
    CertificateDocument document;
    if (!tenSets(document, state))
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zestaw.formularz"));
    const int b = templates::BaseLayoutCount(document);
    for (auto _ : state) {
        if (!templates::ExportLayoutSet(document, 5 * b, path) || !templates::ImportLayoutSet(document, path)) {
            state.SkipWithError("the set was not exported or imported");
            return;
        }
        state.PauseTiming();
        templates::DeleteLayoutSet(document, document.LayoutCount() - 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExportImportSet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
