// The pupil import of a school: a one-group SOU file of 30, 300 or 2000 pupils whose
// subjects all match the certificate's, imported into a new certificate document (no
// dialog is shown), beside the floor of reading, parsing and validating the same file.
//
// ImportFloor/n: libxml2 alone: the file read, parsed and validated against the schema
//               (compiled once, outside the timed part).
// Import/n:     ImportSou: load, pupils, class data, grades, summaries, grade transfer.
// Load:         ValidateAndLoadDANE of the 2000-pupil file, as the import starts.
// PupilsOnly:   the whole import of that file without grade sheets (pupils, class data).
// Transfer:     TransferAllGrades over the 2000 imported pupils on its own.
// Grades are the rest: Import/2000 - PupilsOnly - Transfer.
#include "BenchSupport.h"
#include "RawSouSchema.h"
#include "certificate/QN_Crtv.h"
#include "core/FolderSet.h"
#include "core/ProgramState.h"
#include "core/storage/DocumentContainer.h"
#include "core/storage/XMLStale.h"
#include "exchange/QN_Import.h"
#include "exchange/QN_Walidacja.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// The same list names the template's classes and the grades of the generated file, so each subject
// grade meets a class of equal name. A subject spelt differently in one of the two would no longer
// match.
const char* const kSubjects[] = {"język polski", "matematyka", "historia", "biologia", "chemia", "fizyka",
                                 "geografia", "informatyka", "plastyka", "muzyka", "technika", "wychowanie fizyczne"};
constexpr int kSubjectCount = int(std::size(kSubjects));
// Female and male names alternate, in step with the sex that souFile derives from i % 2: an even
// pupil gets a female first name and "żeńska". New entries have to come in such pairs.
const char* const kFirst[] = {"Anna", "Jan", "Zofia", "Piotr", "Maja", "Kacper", "Łucja", "Mikołaj"};
const char* const kLast[] = {"Nowak", "Kowalska", "Wiśniewski", "Wójcik", "Kamińska", "Żółkiewska"};

// One object serves as both services: a message is answered with its own default button and a
// dialog is rejected without being run, so nothing waits for input on the offscreen platform.
class Quiet : public ui::MessageService, public ui::ModalRunner {
public:
    ui::Button show(QWidget*, const ui::MessageRequest& r) override { return r.defaultButton; }
    int run(QDialog&) override { return QDialog::Rejected; }
};

QString templateText()
{
    const QString layf = QStringLiteral(
        "<LAYF vis=\"1\" l=\"1.00\" t=\"2.00\" w=\"60.00\" h=\"4.00\" i=\"0\" lh=\"\" al=\"left\" f=\"Arial\" s=\"10\" at=\"\"/>");
    // The 20 fixed field types are followed by one type per class, 100 to 113 for 12 subjects plus
    // two. They have to agree with the class types written further down: 100 zachowanie, 101
    // religia/etyka and 102 + s for subject s.
    QList<int> codes = {10, 11, 12, 13, 14, 15, 17, 20, 23, 24, 25, 26, 28, 29, 30, 31, 90, 92, 95, 96};
    for (int c = 0; c < kSubjectCount + 2; ++c)
        codes << 100 + c;
    QString x = QStringLiteral("<XML><DOCUMENT type=\"T\" numpages=\"2\" width=\"210.00\" height=\"297.00\"><LAYOUTLIST>"
                               "<LAYL id=\"1\">Świadectwo</LAYL></LAYOUTLIST><PAGES><PAGE number=\"1\"><PERMANENT/>"
                               "<GRAPHICS/><VARIABLE>");
    int id = 0;
    for (int code : codes)
        x += QStringLiteral("<FIELD id=\"f%1\" type=\"%2\" to=\"0\" content=\"\">").arg(++id).arg(code) + layf
            + QStringLiteral("</FIELD>");
    x += QStringLiteral("</VARIABLE></PAGE></PAGES></DOCUMENT><CLASSES><CLASS id=\"1\" type=\"100\">zachowanie</CLASS>"
                        "<CLASS id=\"2\" type=\"101\">religia/etyka</CLASS>");
    // Ids 1 and 2 and types 100 and 101 are already taken, so subject 0 gets id 3 and type 102,
    // and the last one, s = 11, gets id 14 and type 113.
    for (int s = 0; s < kSubjectCount; ++s)
        x += QStringLiteral("<CLASS id=\"%1\" type=\"%2\">%3</CLASS>").arg(s + 3).arg(102 + s).arg(QString::fromUtf8(kSubjects[s]));
    return x + QStringLiteral("</CLASSES></XML>");
}

QByteArray souFile(int pupils, bool grades)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DANE><ZRODLO_DANYCH ktg=\"S\" data=\"2024-06-21\" "
                               "czas=\"12:00:00\" wersja_xsd=\"1.00\"/>");
    for (int i = 0; i < pupils; ++i) {
        // The arg() with three strings fills %1 to %3 in one pass; the two later calls each take
        // the lowest marker left, so the month has to come before the last digit of the day. Both
        // stay one digit long: i = 13 gives month 13 % 9 + 1 = 5 and digit 3, hence 2010-05-13.
        x += QStringLiteral("<UCZEN nazwisko=\"%1\" nazwisko_rodowe=\"\" imie=\"%2\" imie2=\"\" plec=\"%3\" "
                            "data_ur=\"2010-0%4-1%5\" msc_ur=\"Kraków\" msc_ur_m=\"Krakowie\" woj_ur=\"małopolskie\" "
                            "kraj_ur=\"Polska\" pesel=\"\" id_osw=\"\" ob_polskie=\"tak\" ob_ue=\"tak\">")
                 .arg(QString::fromUtf8(kLast[i % std::size(kLast)]), QString::fromUtf8(kFirst[i % std::size(kFirst)]),
                      i % 2 ? QStringLiteral("męska") : QStringLiteral("żeńska"))
                 .arg(i % 9 + 1)
                 .arg(i % 10);
        // Names, sex, birth date, nr_dz and grades all repeat after 360 pupils, so in the
        // 2000-pupil file nr_ku is the one value that tells pupil i from pupil i + 360.
        x += QStringLiteral("<SZKOLA skrot=\"SP 5\" typ=\"podstawowa\" nazwa=\"Szkoła Podstawowa nr 5\" numer=\"5\" "
                            "patron=\"\" regon=\"\" id_osw=\"\" ktg_uczniow=\"dzieci/młodzież\" uprawnienia=\"publiczna\">"
                            "<MIEJSCE poziom=\"6\" symbol=\"a\" rok_szk_o=\"2023\" nr_dz=\"%1\" profil=\"\" nr_ku=\"%2\" "
                            "status=\"uczeń\"/>")
                 .arg(i % 40 + 1)
                 .arg(i + 1);
        if (grades) {
            x += QStringLiteral("<ARKUSZ_OCEN rok_szk=\"2023\" data_rady=\"2024-06-20\" klasa=\"6\" wskaznik_prom=\"+\" "
                                "indyw_tok=\"nie\">");
            // Values run from 2 to 6 and shift by one with each subject and each pupil: i = 3 and
            // s = 4 give 7 % 5 + 2 = 4.
            for (int s = 0; s < kSubjectCount; ++s)
                x += QStringLiteral("<OCENA nazwa_zajec=\"%1\" ktg_zaj=\"przedmiot ogólnokształcący\" obowiazkowe=\"tak\" "
                                    "sposob_klas=\"ocena ze skali\" wartosc=\"%2\" nazwa_oceny=\"x\" indyw_prog=\"nie\"/>")
                         .arg(QString::fromUtf8(kSubjects[s]))
                         .arg((i + s) % 5 + 2);
            x += QStringLiteral("<OCENA nazwa_zajec=\"zachowanie\" ktg_zaj=\"zachowanie\" obowiazkowe=\"tak\" "
                                "sposob_klas=\"ocena zachowania\" wartosc=\"4\" nazwa_oceny=\"dobre\" indyw_prog=\"nie\"/>"
                                "<OCENA nazwa_zajec=\"religia\" ktg_zaj=\"religia/etyka\" obowiazkowe=\"nie\" "
                                "sposob_klas=\"ocena ze skali\" wartosc=\"5\" nazwa_oceny=\"x\" indyw_prog=\"nie\"/>"
                                "</ARKUSZ_OCEN>");
        }
        x += QStringLiteral("</SZKOLA></UCZEN>");
    }
    // The declaration at the head of the text names UTF-8, so the bytes have to be converted to
    // that encoding and no other.
    return (x + QStringLiteral("</DANE>")).toUtf8();
}

constexpr int kLarge = 2000;

struct Files {
    // Declared first, so the folder exists before the constructor writes into it; its destructor
    // removes the folder with the files in it.
    QTemporaryDir dir;
    QString templatePath, withoutGrades;
    std::map<int, QString> withGrades; // by the number of pupils
    Files()
    {
        templatePath = dir.filePath(QStringLiteral("t.szablon"));
        PackContainer(templateText().toUtf8(), templatePath);
        for (int n : {30, 300, kLarge})
            withGrades[n] = write(QStringLiteral("g%1.sou").arg(n), souFile(n, true));
        withoutGrades = write(QStringLiteral("p.sou"), souFile(kLarge, false));
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        // flush() belongs to the check because QFile buffers: write() can accept all bytes and the
        // disk still refuse them. A failure ends the program, since the benchmarks would have no
        // input.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        return path;
    }
};

Files& files()
{
    // Built on the first call and kept until the program ends, so the benchmarks share one set of
    // files and references to its paths stay valid.
    static Files f;
    return f;
}

// The caller owns the window and so decides whether closing it falls inside or outside the timed
// part.
std::unique_ptr<TCrtvFORM> newWindow()
{
    auto w = std::make_unique<TCrtvFORM>();
    w->NewFromTemplate(files().templatePath, false, {});
    return w;
}

using RawSchema = bench_support::RawSouSchema;

// The libraries alone: the file read, parsed and validated (the benchmark marked failed
// when it cannot be read or is not valid).
void importFloorOnce(benchmark::State& state, const RawSchema& schema, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        state.SkipWithError("cannot read");
    // Freeing the tree counts as part of the floor. xmlFreeDoc does nothing for a null document.
    xmlFreeDoc(schema.parseValid(state, file.readAll()));
}

void ImportFloor(benchmark::State& state)
{
    const QString path = files().withGrades.at(int(state.range(0)));
    const RawSchema schema;
    for (auto _ : state)
        importFloorOnce(state, schema, path);
}
BENCHMARK(ImportFloor)->Arg(30)->Arg(300)->Arg(kLarge)->Unit(benchmark::kMillisecond);

void Load(benchmark::State& state)
{
    // The loaded result is a temporary that dies at the end of the statement, so its release is
    // timed together with the load.
    for (auto _ : state)
        benchmark::DoNotOptimize(ValidateAndLoadDANE(files().withGrades.at(kLarge)).get());
}
BENCHMARK(Load)->Unit(benchmark::kMillisecond);

// One import into a new window, in CPU milliseconds; the window is made and closed
// outside the time. False in `imported` when a pupil was left out.
double timedImport(const QString& path, int pupils, bool& imported)
{
    // The place lists belong to the global program state. Emptying them gives each import the same
    // start, whatever an earlier one left there.
    AppState().places = PlaceNameLists{};
    auto w = newWindow();
    // The figure is fixed here; the count check below and the destruction of w on return come
    // after it and do not add to it.
    const double ms = bench_support::cpuMsOf([&] { ImportSou(*w, path); });
    imported = w->Document().PupilCount() == pupils;
    return ms;
}

void importOnce(benchmark::State& state, const QString& path, int pupils)
{
    for (auto _ : state) {
        state.PauseTiming();
        AppState().places = PlaceNameLists{};
        auto w = newWindow();
        state.ResumeTiming();
        ImportSou(*w, path);
        state.PauseTiming();
        if (w->Document().PupilCount() != pupils)
            state.SkipWithError("not every pupil was imported");
        // Closed by hand while the clock is stopped. Left to the end of the loop body, the
        // destructor would run after ResumeTiming and count as import time.
        w.reset();
        state.ResumeTiming();
    }
}

void Import(benchmark::State& state)
{
    const int n = int(state.range(0));
    importOnce(state, files().withGrades.at(n), n);
}
BENCHMARK(Import)->Arg(30)->Arg(300)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// The import and its floor in turns, for the goal table (@project, @floor).
void ImportInTurns(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString path = files().withGrades.at(n);
    const RawSchema schema;
    bool ok = true;
    bench_support::inTurns(
        state,
        [&] {
            bool imported = false;
            const double ms = timedImport(path, n, imported);
            // Gathered over all turns, so a single incomplete import marks the whole benchmark as
            // failed once the turns are over.
            ok &= imported;
            return ms;
        },
        [&] { return bench_support::cpuMsOf([&] { importFloorOnce(state, schema, path); }); });
    if (!ok)
        state.SkipWithError("not every pupil was imported");
}
BENCHMARK(ImportInTurns)->Arg(30)->Arg(300)->Arg(kLarge)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// kLarge is also the size withoutGrades was written with; importOnce compares the pupil count with
// it, so the two have to change together.
void PupilsOnly(benchmark::State& state) { importOnce(state, files().withoutGrades, kLarge); }
BENCHMARK(PupilsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void Transfer(benchmark::State& state)
{
    auto w = newWindow();
    // Imported once, ahead of the timed loop. The iterations then repeat the transfer over the
    // same document, which already holds the grades.
    ImportSou(*w, files().withGrades.at(kLarge));
    for (auto _ : state)
        w->TransferAllGrades();
}
BENCHMARK(Transfer)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the QApplication is constructed, because that is when Qt picks its
    // platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LoadXmlPrototypes();
    FolderSet folders;
    SetFolders(folders);
    Quiet quiet;
    ui::installMessages(&quiet);
    ui::installModalRunner(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The services hold plain pointers to the local object. They are cleared so that nothing
    // running after main returns can reach it.
    ui::installMessages(nullptr);
    ui::installModalRunner(nullptr);
    return 0;
}
