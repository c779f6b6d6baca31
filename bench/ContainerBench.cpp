// Packing and unpacking of container files in memory, plain and protected, beside plain
// zlib (compress2 at level 9 and uncompress) of the same XML text in the same run.
// The plain container should stay within 1.1x of raw zlib both ways.
//
// A program opens or saves a file once, into memory it has not touched for a while, so
// every iteration starts from the same allocator state: the previous output is freed
// and free memory handed back to the system outside the timed part. Otherwise a loop
// that reuses one buffer would measure a warm cache no real open or save sees.
#include "BenchSupport.h"
#include "core/storage/DocumentContainer.h"
#include "core/storage/FilePasswordPrompt.h"
#include "platform/crypto/Crypt.h"
#include "platform/xml/XmlDocument.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <random>

namespace {

// A certificate document of about `bytes`: pupils with personal data, page values and
// grade strings, varied the way real class data is.
QByteArray certificateXml(qsizetype bytes)
{
    static const char* const first[] = {"Anna", "Jan", "Zofia", "Piotr", "Maja", "Kacper", "Łucja", "Mikołaj"};
    static const char* const last[] = {"Nowak", "Kowalska", "Wiśniewski", "Wójcik", "Kamińska", "Lewandowski"};
    static const char* const towns[] = {"Kraków", "Łódź", "Gdańsk", "Poznań", "Rzeszów", "Zielona Góra"};
    std::mt19937 rng(20240901);
    auto pick = [&](auto& list) { return QByteArray(list[rng() % std::size(list)]); };
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><XML ver=\"2.07.0004\"><DOCUMENT type=\"1\" "
                     "numpages=\"2\" width=\"210.00\" height=\"297.00\"/><CLASSES/><PEOPLE>";
    QByteArray notes = "<NOTES>";
    for (int i = 0; xml.size() + notes.size() < bytes; ++i) {
        xml += "<PERSON id=\"" + QByteArray::number(1 + rng() % 3) + "\" desc=\"\" nr=\"" + QByteArray::number(i % 35 + 1)
            + "\" sex=\"" + (rng() % 2 ? "K" : "M") + "\" prom=\"1\" pesel=\"" + QByteArray::number(10000000000ull + rng() % 89999999999ull)
            + "\" dw=\"\" uz=\"\" zr=\"\" od=\"\" sp=\"\"><PG>";
        xml += "<FIELDV>" + pick(first) + " " + pick(last) + "</FIELDV><FIELDV>" + pick(towns) + "</FIELDV><FIELDV>"
            + QByteArray::number(2000 + rng() % 12) + "-" + QByteArray::number(10 + rng() % 3) + "-"
            + QByteArray::number(10 + rng() % 18) + "</FIELDV><FIELDV>" + pick(first) + " i " + pick(first)
            + "</FIELDV></PG></PERSON>";
        notes += "<PERN>";
        for (int s = 0; s < 14; ++s)
            notes += QByteArray("O") + char('2' + rng() % 5);
        notes += "</PERN>";
    }
    return xml + "</PEOPLE>" + notes + "</NOTES></XML>";
}

const QByteArray& xmlOf(qsizetype bytes)
{
    static std::map<qsizetype, QByteArray> cache;
    auto it = cache.find(bytes);
    if (it == cache.end())
        it = cache.emplace(bytes, certificateXml(bytes)).first;
    return it->second;
}

const QByteArray& unlockCode()
{
    static const QByteArray code = [] {
        QByteArray c;
        crypto::MakeUnlockCode("Tajne hasło", c);
        return c;
    }();
    return code;
}

void setUp()
{
    if (!crypto::CryptInit()) {
        std::fprintf(stderr, "crypto services unavailable: %s\n", qPrintable(crypto::CryptLastError()));
        std::exit(1);
    }
    installFilePasswordPrompt([](QByteArray& code, const QString&, const QByteArray&, const QString&) {
        code = unlockCode();
        return true;
    });
}

// Frees the previous output and returns free memory to the system, untimed.
void coldStart(benchmark::State& state, QByteArray& out)
{
    state.PauseTiming();
    out = QByteArray();
    malloc_trim(0);
    state.ResumeTiming();
}

void bytesProcessed(benchmark::State& state, const QByteArray& xml)
{
    state.SetBytesProcessed(qint64(state.iterations()) * xml.size());
}

void RawCompress2(benchmark::State& state)
{
    const QByteArray& xml = xmlOf(state.range(0));
    QByteArray out;
    for (auto _ : state) {
        coldStart(state, out);
        uLongf n = compressBound(uLong(xml.size()));
        out = QByteArray(qsizetype(n), Qt::Uninitialized);
        compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(xml.constData()),
                  uLong(xml.size()), 9);
        out.truncate(qsizetype(n));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ratio"] = double(xml.size()) / double(out.size());
    bytesProcessed(state, xml);
}

void PackPlain(benchmark::State& state)
{
    const QByteArray& xml = xmlOf(state.range(0));
    QByteArray container;
    for (auto _ : state) {
        coldStart(state, container);
        PackContainerBytes(xml, container);
        benchmark::DoNotOptimize(container.data());
    }
    bytesProcessed(state, xml);
}

void PackProtected(benchmark::State& state)
{
    const QByteArray& xml = xmlOf(state.range(0));
    QByteArray container;
    for (auto _ : state) {
        coldStart(state, container);
        PackProtectedContainerBytes(xml, unlockCode(), QStringLiteral("sekretariat@szkola.pl"), container);
        benchmark::DoNotOptimize(container.data());
    }
    bytesProcessed(state, xml);
}

void RawUncompress(benchmark::State& state)
{
    const QByteArray& xml = xmlOf(state.range(0));
    uLongf n = compressBound(uLong(xml.size()));
    QByteArray packed(qsizetype(n), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(xml.constData()),
              uLong(xml.size()), 9);
    packed.truncate(qsizetype(n));
    QByteArray out;
    for (auto _ : state) {
        coldStart(state, out);
        // The raw call is told the size; the container has to find it out while inflating.
        uLongf length = uLongf(xml.size());
        out = QByteArray(xml.size(), Qt::Uninitialized);
        uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(packed.constData()),
                   uLong(packed.size()));
        benchmark::DoNotOptimize(out.data());
    }
    bytesProcessed(state, xml);
}

void UnpackPlain(benchmark::State& state)
{
    const QByteArray& xml = xmlOf(state.range(0));
    QByteArray container, out;
    PackContainerBytes(xml, container);
    for (auto _ : state) {
        coldStart(state, out);
        if (!UnpackContainerBytes(container, out))
            state.SkipWithError("unpack failed");
        benchmark::DoNotOptimize(out.data());
    }
    bytesProcessed(state, xml);
}

void UnpackProtected(benchmark::State& state)
{
    const QByteArray& xml = xmlOf(state.range(0));
    QByteArray container, out, code;
    QString email;
    PackProtectedContainerBytes(xml, unlockCode(), QStringLiteral("sekretariat@szkola.pl"), container);
    for (auto _ : state) {
        coldStart(state, out);
        if (UnpackProtectedContainerBytes(container, QStringLiteral("b.crtv"), out, email, code) != ProtectedUnpacked)
            state.SkipWithError("unpack failed");
        benchmark::DoNotOptimize(out.data());
    }
    bytesProcessed(state, xml);
}

// The whole save and open of a plain file, with the replacement of the target.
void SaveAndOpenPlainFile(benchmark::State& state)
{
    const QByteArray& xml = xmlOf(state.range(0));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("plik.crtv"));
    QByteArray out;
    for (auto _ : state) {
        coldStart(state, out);
        if (!PackContainer(xml, target) || !UnpackContainer(target, out))
            state.SkipWithError("file round trip failed");
        benchmark::DoNotOptimize(out.data());
    }
    bytesProcessed(state, xml);
}

// What a save adds before it writes: the text parsed again as a load would parse it, so
// that no file is written that the program could not open. Set beside PackPlain.
void ReadBackCheck(benchmark::State& state)
{
    const QByteArray& xml = xmlOf(state.range(0));
    for (auto _ : state) {
        xml::XmlDocument back;
        if (!back.loadXml(xml))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(back.raw());
    }
    bytesProcessed(state, xml);
}

constexpr qint64 kMiB = 1 << 20;

BENCHMARK(RawCompress2)->Arg(kMiB)->Arg(10 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(PackPlain)->Arg(kMiB)->Arg(10 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(PackProtected)->Arg(kMiB)->Arg(10 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(RawUncompress)->Arg(kMiB)->Arg(10 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(UnpackPlain)->Arg(kMiB)->Arg(10 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(UnpackProtected)->Arg(kMiB)->Arg(10 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveAndOpenPlainFile)->Arg(kMiB)->Arg(10 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBackCheck)->Arg(40 * 1024)->Arg(kMiB)->Arg(10 * kMiB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setUp();
    return bench_support::runBenchmarks(argc, argv);
}
