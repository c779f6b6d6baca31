// Saving a certificate file of 30, 300 and 2000 pupils on the first template the program
// ships, beside the floor the libraries set for the same document in the same run:
// libxml2 serialising the tree, zlib deflating it at level 9, and the bytes written as a
// save that can never lose the old file must write them: a new file in the same folder,
// written and synced, renamed over the old one, and the folder synced so that the rename
// lasts. The program's save also shows the wait window and proves that the text would
// open again.
//
// Every save here is the wait window's first show: the window is made afresh before each
// one (as start-up makes it) and closed after it (as the next idle moment does).
// Target: the save within 1.3x of its floor.
#include "BenchSupport.h"
#include "ClassPupils.h"
#include "ShippedTemplate.h"
#include "certificate/CertificateDocument.h"
#include "certificate/CertificateFile.h"
#include "core/QN_Czekaj.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libxml/tree.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

// A class of `pupils` on the shipped template: the first 30 entered through the
// document's own operations, the rest copies of them (saving does not care who they are).
std::unique_ptr<CertificateDocument> classOf(int pupils, benchmark::State& state)
{
    std::mt19937 rng(20240903);
    auto doc = std::make_unique<CertificateDocument>();
    if (!bench_support::loadShippedTemplate(*doc, state))
        return nullptr;
    const int entered = std::min(pupils, 30);
    for (int p = 0; p < entered; ++p) {
        doc->StoreNewPersonData(bench_support::randomPupil(p, rng));
        bench_support::enterGradeWords(*doc, p, rng);
    }
    const xml::XmlNode root = doc->dom().documentElement();
    xml::XmlNode people = root.selectSingleNode(QStringLiteral("PEOPLE"));
    xml::XmlNode notes = root.selectSingleNode(QStringLiteral("NOTES"));
    const xml::XmlNodeList persons = people.childElements();
    const xml::XmlNodeList perns = notes.childElements();
    for (int p = entered; p < pupils; ++p) {
        people.appendChild(persons.at(p % entered).cloneNode(true));
        notes.appendChild(perns.at(p % entered).cloneNode(true));
    }
    if (!doc->Bind() || doc->PupilCount() != pupils) {
        state.SkipWithError("the class could not be made");
        return nullptr;
    }
    return doc;
}

CertificateDocument* classDocument(int pupils, benchmark::State& state)
{
    static std::map<int, std::unique_ptr<CertificateDocument>> made;
    auto& doc = made[pupils];
    if (!doc)
        doc = classOf(pupils, state);
    return doc.get();
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The libraries alone: the tree as libxml2 writes it (the document's own encoding), one
// level-9 zlib stream, and the durable write of the file in the system's own calls. False
// when the file was not written.
bool floorSaveOnce(xmlDocPtr tree, const QByteArray& target, qint64& bytes)
{
    const char* encoding = tree->encoding ? reinterpret_cast<const char*>(tree->encoding) : "UTF-8";
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(tree, &text, &size, encoding, 0);
    uLongf packed = compressBound(uLong(size));
    std::unique_ptr<Bytef[]> out(new Bytef[packed]);
    const bool ok = text && compress2(out.get(), &packed, text, uLong(size), 9) == Z_OK;
    xmlFree(text);
    bytes = size;
    // A new file beside the old one, every byte of it on the disk before it takes the old
    // one's place.
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    bool written = fd >= 0 && ::write(fd, out.get(), packed) == ssize_t(packed) && ::fsync(fd) == 0;
    if (fd >= 0)
        written = ::close(fd) == 0 && written;
    written = written && ::rename(temporary.constData(), target.constData()) == 0;
    if (fd >= 0 && !written)
        ::unlink(temporary.constData());
    // The rename lasts once the folder's entry is on the disk too.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    written = written && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return ok && written;
}

QByteArray floorTarget()
{
    return QFile::encodeName(folder().filePath(QStringLiteral("floor.bin")));
}

void FloorSave(benchmark::State& state)
{
    CertificateDocument* doc = classDocument(int(state.range(0)), state);
    if (!doc)
        return;
    const QByteArray target = floorTarget();
    qint64 bytes = 0;
    for (auto _ : state) {
        bench_support::coldStart(state);
        if (!floorSaveOnce(doc->dom().raw(), target, bytes))
            state.SkipWithError("the floor could not write its file");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes);
}

// Untimed: the wait window made afresh, as at start-up, so that the save is its first
// show, and the memory freed so far handed back.
void freshWaitWindow()
{
    delete &CzekajFORM();
    CzekajFORM();
    malloc_trim(0);
}

void Save(benchmark::State& state)
{
    CertificateDocument* doc = classDocument(int(state.range(0)), state);
    if (!doc)
        return;
    const QString target = folder().filePath(QStringLiteral("klasa.crtv"));
    for (auto _ : state) {
        state.PauseTiming();
        freshWaitWindow();
        state.ResumeTiming();
        if (!SaveCertificateFile(*doc, target, false, {}, {}))
            state.SkipWithError("save failed");
        state.PauseTiming();
        ApplicationIdle();
        state.ResumeTiming();
    }
}

// The two in turns, for the goal table: the save as @project, the floor as @floor, in
// milliseconds per save by the clock (the save checks its text on a second thread while
// it packs it, so one thread's CPU time would leave that check out).
void SaveInTurns(benchmark::State& state)
{
    CertificateDocument* doc = classDocument(int(state.range(0)), state);
    if (!doc)
        return;
    const QString target = folder().filePath(QStringLiteral("klasa.crtv"));
    const QByteArray floorFile = floorTarget();
    bool failed = false;
    bench_support::inTurns(
        state,
        [&] {
            freshWaitWindow();
            const double ms = bench_support::wallMsOf([&] { failed |= !SaveCertificateFile(*doc, target, false, {}, {}); });
            ApplicationIdle();
            return ms;
        },
        [&] {
            malloc_trim(0);
            qint64 bytes = 0;
            return bench_support::wallMsOf([&] { failed |= !floorSaveOnce(doc->dom().raw(), floorFile, bytes); });
        });
    if (failed)
        state.SkipWithError("a save or the floor failed");
}

// The wait window's first show alone, the part of a small save that does not grow with
// the pupils.
void WaitWindowFirstShow(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        delete &CzekajFORM();
        CzekajFORM();
        state.ResumeTiming();
        ShowWait(QStringLiteral("Zapisywanie pliku ..."));
        state.PauseTiming();
        ApplicationIdle();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(FloorSave)->Arg(30)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Arg(30)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveInTurns)->Arg(30)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WaitWindowFirstShow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // saving shows the wait window
    return bench_support::runBenchmarks(argc, argv);
}
