// Export and import of a printing-house set on the four-page shipped template holding
// ten sets, against a save and load of the whole document (the floor: both move the
// same container; the set's own work should stay within a fifth above it).
#include "certificate/CertificateDocument.h"
#include "certificate/CertificateFile.h"
#include "core/storage/DocumentContainer.h"
#include "templates/LayoutSets.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString fourPageTemplate()
{
    const QDir folder(QStringLiteral(CERTIVO_SHIPPED_DATA "/Szablony"));
    for (const QString& name : folder.entryList({QStringLiteral("*.szablon")}, QDir::Files, QDir::Name)) {
        CertificateDocument probe;
        if (LoadTemplateFile(probe, folder.filePath(name)) == TemplateOutcome::Ok && probe.PageCount() == 4)
            return folder.filePath(name);
    }
    return {};
}

bool prepare(CertificateDocument& doc, benchmark::State& state)
{
    const QString path = fourPageTemplate();
    if (path.isEmpty() || LoadTemplateFile(doc, path) != TemplateOutcome::Ok) {
        state.SkipWithError("no four-page shipped template in " CERTIVO_SHIPPED_DATA "/Szablony");
        return false;
    }
    for (int i = 0; i < 10; ++i)
        templates::AddLayoutSet(doc, QStringLiteral("Drukarnia %1").arg(i + 1));
    return true;
}

void BM_DocumentSaveLoad(benchmark::State& state)
{
    CertificateDocument doc;
    if (!prepare(doc, state))
        return;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("klasa.crtv"));
    for (auto _ : state) {
        if (!SaveDocumentFile(doc.dom(), file))
            state.SkipWithError("save failed");
        xml::XmlDocument back;
        if (!LoadDocumentFile(back, file))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(back.documentElement());
    }
}
BENCHMARK(BM_DocumentSaveLoad)->Unit(benchmark::kMillisecond);

void BM_SetExportImport(benchmark::State& state)
{
    CertificateDocument doc;
    if (!prepare(doc, state))
        return;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zestaw.formularz"));
    const int last = doc.LayoutList().childElements().size() - 1;
    const QByteArray before = doc.dom().toBytes();
    for (auto _ : state) {
        if (!templates::ExportLayoutSet(doc, last, file))
            state.SkipWithError("export failed");
        if (templates::ImportLayoutSet(doc, file) != templates::ImportOutcome::Imported)
            state.SkipWithError("import failed");
        state.PauseTiming();
        templates::DeleteLayoutSet(doc, doc.LayoutList().childElements().size() - 1);
        state.ResumeTiming();
    }
    if (doc.dom().toBytes() != before)
        state.SkipWithError("the import and delete did not restore the document");
}
BENCHMARK(BM_SetExportImport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
