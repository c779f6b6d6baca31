// Pupil exchange files of a large school.
//
// LoadSou: the program's read of a file (reading it, parse, type-declaration check,
// schema validation, binding, the stamp a later save over it checks) beside Floor:
// libxml2 reading and parsing the same file and validating it with xmlSchemaValidateDoc
// against the same compiled schema. The read should stay within 1.2x of the floor.
// Reorder: ReorderSouElements over 2000 pupils whose schools were appended last.
// WalkPupils: what the import does with a loaded file, pupil by pupil through Items(i):
// linear in the pupils (the collections keep their item lists between calls).
// PeakMemory: the memory a read of a 20 000-pupil file takes at its peak, measured in a
// child process (VmHWM less the resident size before the read); it sets the size limit.
#include "BenchSupport.h"
#include "exchange/DmrkXSD.h"
#include "exchange/QN_Walidacja.h"
#include "platform/xml/XmlSchema.h"
#include "SouDocument.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kFirst[] = {"Anna", "Jan", "Zofia", "Piotr", "Maja", "Kacper", "Łucja", "Mikołaj", "Żaneta"};
const char* const kLast[] = {"Nowak", "Kowalska", "Wiśniewski", "Wójcik", "Kamińska", "Lewandowski", "Żółkiewska"};
const char* const kTowns[] = {"Kraków", "Łódź", "Gdańsk", "Poznań", "Rzeszów", "Zielona Góra", "Bielsko-Biała"};
const char* const kSubjects[] = {"język polski", "matematyka", "historia", "biologia", "chemia", "fizyka",
                                 "geografia", "informatyka", "plastyka", "muzyka", "technika", "wychowanie fizyczne"};

// Draws six numbers from the shared generator. Adding, removing or reordering a draw changes
// everything generated after it, and with it the content and size of the file being measured.
void fillAddress(IXMLT_ADRES a, std::mt19937& rng)
{
    auto town = QString::fromUtf8(kTowns[rng() % std::size(kTowns)]);
    a->Set_ktg(QStringLiteral("zamieszkania"));
    a->Set_miejscowosc(town);
    a->Set_msc_m(town);
    a->Set_ulica(QStringLiteral("Długa"));
    a->Set_nr_domu(QString::number(rng() % 200 + 1));
    a->Set_nr_lok(QString::number(rng() % 40));
    // The sum always has three digits, 100 to 999, so the code keeps the form 30-ddd without
    // padding. The telephone number below gets its seven digits the same way, from 1000000 to
    // 9999999.
    a->Set_kod(QStringLiteral("30-%1").arg(rng() % 900 + 100));
    a->Set_poczta(town);
    a->Set_gmina(town);
    a->Set_powiat(town);
    a->Set_woj(QStringLiteral("małopolskie"));
    a->Set_kraj(QStringLiteral("Polska"));
    a->Set_tel(QStringLiteral("12 %1").arg(rng() % 9000000 + 1000000));
    a->Set_e_mail(QStringLiteral("rodzic%1@poczta.pl").arg(rng() % 100000));
}

// Takes the plain node and sets attributes by name. The values are the same for every pupil and
// use no random draws, so the call can be moved without changing the rest of the file.
void fillSchool(TXMLNode* s)
{
    s->SetAttribute("skrot", QStringLiteral("SP 5"));
    s->SetAttribute("typ", QStringLiteral("podstawowa"));
    s->SetAttribute("nazwa", QStringLiteral("Szkoła Podstawowa nr 5 im. Marii Skłodowskiej-Curie"));
    s->SetAttribute("numer", QStringLiteral("5"));
    s->SetAttribute("patron", QStringLiteral("Marii Skłodowskiej-Curie"));
    s->SetAttribute("regon", QStringLiteral("123456789"));
    s->SetAttribute("id_osw", QString());
    s->SetAttribute("ktg_uczniow", QStringLiteral("dzieci/młodzież"));
    s->SetAttribute("uprawnienia", QStringLiteral("publiczna"));
}

// A file of `pupils` pupils as the export writes it: code page 1250, about 4.5 KB a pupil.
QByteArray souFile(int pupils)
{
    // The fixed seed makes each run build the same bytes, so times and memory figures from
    // different runs compare like with like.
    std::mt19937 rng(20240621);
    // Takes the array by reference, because std::size needs its length, which is lost once the
    // array decays to a pointer. Each call uses up one draw.
    auto pick = [&](auto& list) { return QString::fromUtf8(list[rng() % std::size(list)]); };
    IXMLDANE dane = sou_test::newSouDocument();
    for (int i = 0; i < pupils; ++i) {
        IXMLUCZEN u = dane->Get_UCZEN()->Add();
        u->Set_nazwisko(pick(kLast));
        u->Set_nazwisko_rodowe(QString());
        u->Set_imie(pick(kFirst));
        u->Set_imie2(pick(kFirst));
        u->Set_plec(rng() % 2 ? QStringLiteral("męska") : QStringLiteral("żeńska"));
        // Width 2 with a zero as fill turns 3 into "03", as the date format wants. Days stop at
        // 28, so every month gives a real date and February needs no special case.
        u->Set_data_ur(QStringLiteral("2010-%1-%2").arg(rng() % 12 + 1, 2, 10, QLatin1Char('0')).arg(rng() % 28 + 1, 2, 10, QLatin1Char('0')));
        u->Set_msc_ur(pick(kTowns));
        u->Set_msc_ur_m(pick(kTowns));
        u->Set_woj_ur(QStringLiteral("małopolskie"));
        u->Set_kraj_ur(QStringLiteral("Polska"));
        // The generator yields at most 4294967295, so the sum lies between 10000000000 and
        // 14294967295 and always has 11 digits.
        u->Set_pesel(QString::number(10000000000ull + rng() % 89999999999ull));
        u->Set_id_osw(QString());
        u->Set_ob_polskie(QStringLiteral("tak"));
        u->Set_ob_ue(QStringLiteral("tak"));
        fillAddress(u->Get_ADRES_U()->Add(), rng);
        IXMLSRODOWISKO env = u->Get_SRODOWISKO();
        env->Set_ktg_m_zam(QStringLiteral("miasto"));
        env->Set_sierota(QStringLiteral("nie"));
        env->Set_rodzina_zastepcza(QStringLiteral("nie"));
        // Two guardians per pupil: g = 0 is the mother and g = 1 the father, and the kinship and
        // the sex are both taken from g so that they agree.
        for (int g = 0; g < 2; ++g) {
            IXMLOPIEKUN o = env->Get_OPIEKUN()->Add();
            o->Set_imie(pick(kFirst));
            o->Set_nazwisko(pick(kLast));
            o->Set_stopien_pokrew(g ? QStringLiteral("ojciec") : QStringLiteral("matka"));
            o->Set_op_prawny(QStringLiteral("tak"));
            o->Set_plec(g ? QStringLiteral("męska") : QStringLiteral("żeńska"));
            o->Set_wykszt(QStringLiteral("wyższe"));
            o->Set_zawod(QStringLiteral("nauczyciel"));
        }
        IXMLSZKOLA s = u->Get_SZKOLA();
        fillSchool(s);
        IXMLT_MIEJSCE m = s->Get_MIEJSCE();
        m->Set_poziom(QStringLiteral("6"));
        m->Set_symbol(QStringLiteral("a"));
        m->Set_rok_szk_o(QStringLiteral("2023"));
        m->Set_nr_dz(QString::number(i % 35 + 1));
        m->Set_profil(QString());
        m->Set_nr_ku(QString::number(i + 1));
        m->Set_status(QStringLiteral("uczeń"));
        IXMLARKUSZ_OCEN sheet = s->Get_ARKUSZ_OCEN();
        sou_test::fillGradeSheet(sheet);
        for (const char* subject : kSubjects) {
            IXMLOCENA o = sheet->Get_OCENA()->Add();
            o->Set_nazwa_zajec(QString::fromUtf8(subject));
            o->Set_ktg_zaj(QStringLiteral("przedmiot ogólnokształcący"));
            o->Set_obowiazkowe(QStringLiteral("tak"));
            o->Set_sposob_klas(QStringLiteral("ocena ze skali"));
            // Grades lie between 2 and 6: a draw of 13 gives 13 % 5 + 2 = 5. The grade's name
            // stays the same whatever the value is.
            o->Set_wartosc(QString::number(rng() % 5 + 2));
            o->Set_nazwa_oceny(QStringLiteral("bardzo dobry"));
            o->Set_indyw_prog(QStringLiteral("nie"));
        }
        // The behaviour grade is the 13th of the sheet and has a category and a grading method of
        // its own, so it is written apart from the subject loop.
        IXMLOCENA c = sheet->Get_OCENA()->Add();
        c->Set_nazwa_zajec(QStringLiteral("zachowanie"));
        c->Set_ktg_zaj(QStringLiteral("zachowanie"));
        c->Set_obowiazkowe(QStringLiteral("tak"));
        c->Set_sposob_klas(QStringLiteral("ocena zachowania"));
        c->Set_wartosc(QStringLiteral("5"));
        c->Set_nazwa_oceny(QStringLiteral("bardzo dobre"));
        c->Set_indyw_prog(QStringLiteral("nie"));
        IXMLOSIAGNIECIE a = u->Get_OSIAGNIECIE()->Add();
        a->Set_data(QStringLiteral("2024-05-10"));
        a->Set_rodzaj(QStringLiteral("konkurs"));
        a->Set_opis(QStringLiteral("I miejsce w wojewódzkim konkursie przedmiotowym"));
        IXMLITEMLista items = u->Get_EXTENDEDPROPERTIES()->Get_ITEM();
        IXMLITEMTYPE name = items->Add();
        name->Set_key(QStringLiteral("ProjektEdukacyjnyNazwa"));
        name->Set_value(QStringLiteral("Żyjmy zdrowo"));
        IXMLITEMTYPE year = items->Add();
        year->Set_key(QStringLiteral("ProjektEdukacyjnyRok"));
        year->Set_value(QStringLiteral("2023"));
    }
    // The children were added in the order convenient for this loop. They are put in order before
    // the bytes are made, because fileOf ends the program if the result does not pass the schema
    // check.
    ReorderSouElements(dane);
    return SouFileBytes(dane);
}

// Builds and checks a file once per size. The returned reference stays good while other sizes are
// added, because a std::map does not move its elements on insertion; a container that does would
// break the callers that hold it.
const QByteArray& fileOf(int pupils)
{
    static std::map<int, QByteArray> cache;
    auto it = cache.find(pupils);
    if (it == cache.end()) {
        it = cache.emplace(pupils, souFile(pupils)).first;
        const SouCheck check = CheckSouBytes(it->second);
        // Checked before any benchmark sees the file: an invalid one would make the reads measure
        // the failure path instead of a full load.
        if (!check.valid) {
            std::fprintf(stderr, "generated file is not valid: %s\n", qPrintable(check.reason));
            std::exit(1);
        }
    }
    return it->second;
}

// The file of `pupils` pupils on disk.
QString pathOf(int pupils)
{
    // Static, so the folder lasts until the program ends and a file written for one benchmark is
    // found again by the next one asking for the same size.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("%1.sou").arg(pupils));
    if (!QFile::exists(path)) {
        // The file object lives in this block only, so it is closed, and its buffer written out,
        // before the path is handed to a reader.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(fileOf(pupils)) != fileOf(pupils).size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    return path;
}

using bench_support::coldStart;

void Floor(benchmark::State& state)
{
    const QByteArray& bytes = fileOf(int(state.range(0)));
    const QByteArray path = pathOf(int(state.range(0))).toLocal8Bit();
    xmlSchemaPtr schema = nullptr;
    {
        // The parser context points into this buffer without copying it, so the text has to live
        // until xmlSchemaParse is done. The finished schema needs neither the text nor the
        // context, and both go at the end of the block.
        const QByteArray text = SouSchemaText();
        xmlSchemaParserCtxtPtr p = xmlSchemaNewMemParserCtxt(text.constData(), int(text.size()));
        schema = xmlSchemaParse(p);
        xmlSchemaFreeParserCtxt(p);
    }
    for (auto _ : state) {
        coldStart(state);
        // Read as the program reads (the refusing entity loader would refuse xmlReadFile too).
        QFile file(QString::fromLocal8Bit(path));
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot read");
        const QByteArray read = file.readAll();
        xmlDocPtr doc = xmlReadMemory(read.constData(), int(read.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(schema);
        // Zero means valid; a positive result is a validation error and a negative one an internal
        // failure, so anything but zero marks the benchmark as failed.
        if (xmlSchemaValidateDoc(v, doc) != 0)
            state.SkipWithError("not valid");
        xmlSchemaFreeValidCtxt(v);
        // The tree is freed with the clock stopped, just as LoadSou drops its document, so that
        // the two times cover the same work. The validation context is released before this and is
        // timed.
        state.PauseTiming();
        xmlFreeDoc(doc);
        state.ResumeTiming();
    }
    xmlSchemaFree(schema);
    // Lets the library report bytes per second: the size of one file times the number of files
    // read.
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
    state.counters["MB"] = double(bytes.size()) / (1 << 20);
}

void LoadSou(benchmark::State& state)
{
    const QByteArray& bytes = fileOf(int(state.range(0)));
    const QString path = pathOf(int(state.range(0)));
    SouSchema(); // compiled once per program, not per file
    for (auto _ : state) {
        coldStart(state);
        SouCheck check = CheckSouFile(path);
        if (!check.valid)
            state.SkipWithError("not valid");
        // Asking for the pupil count makes the loaded document an observed result, so the read
        // cannot be dropped as unused.
        benchmark::DoNotOptimize(check.dane->Get_UCZEN()->Count());
        state.PauseTiming();
        check.dane.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

void Reorder(benchmark::State& state)
{
    const QByteArray& bytes = fileOf(int(state.range(0)));
    IXMLDANE dane = CheckSouBytes(bytes).dane;
    IXMLUCZENLista pupils = dane->Get_UCZEN();
    for (auto _ : state) {
        state.PauseTiming();
        // What the export leaves behind: every school appended after the other children.
        for (int i = 0; i < pupils->Count(); ++i) {
            IXMLUCZEN u = pupils->Items(i);
            // The call moves the existing node to the end; it makes no copy. This has to be
            // repeated in every iteration, since the reorder below undoes it and a second pass
            // would otherwise find the children in order already.
            u->AppendChild(u->Get_SZKOLA()->DOMNode());
        }
        state.ResumeTiming();
        ReorderSouElements(dane);
    }
    // Done once after the loop, so the proof that the order is right again costs no measured time.
    if (!CheckSouBytes(SouFileBytes(dane)).valid)
        state.SkipWithError("not valid after reorder");
}

void WalkPupils(benchmark::State& state)
{
    IXMLDANE dane = CheckSouBytes(fileOf(int(state.range(0)))).dane;
    for (auto _ : state) {
        IXMLUCZENLista pupils = dane->Get_UCZEN();
        // The sum of the text lengths is only there to make each value count as used; it goes to
        // DoNotOptimize at the end.
        qsizetype chars = 0;
        for (int i = 0; i < pupils->Count(); ++i) {
            IXMLUCZEN u = pupils->Items(i);
            chars += u->Get_imie().size() + u->Get_nazwisko().size() + u->Get_data_ur().size();
            // The school and the grade sheet are asked for with Has_ before Get_, so a pupil
            // without one of them is passed over.
            if (u->Has_SZKOLA() && u->Get_SZKOLA()->Has_ARKUSZ_OCEN()) {
                IXMLOCENALista grades = u->Get_SZKOLA()->Get_ARKUSZ_OCEN()->Get_OCENA();
                for (int g = 0; g < grades->Count(); ++g)
                    chars += grades->Items(g)->Get_nazwa_zajec().size() + grades->Items(g)->Get_wartosc().size();
            }
        }
        benchmark::DoNotOptimize(chars);
    }
    // Together with Complexity() at the registration, this lets the library fit a growth curve
    // over the 500, 2000 and 8000 pupil runs.
    state.SetComplexityN(state.range(0));
}

// Reads one figure of the process's own status. With the field "VmRSS:", a line "VmRSS:   5120 kB"
// is cut to "5120 kB" and gives 5120. The field has to include the colon, or the number would not
// be the first word left. The result is -1 when the file cannot be opened or the line is absent.
long statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

void PeakMemory(benchmark::State& state)
{
    const QByteArray& bytes = fileOf(int(state.range(0)));
    // The file and the schema are both made before the fork, so the child inherits them and they
    // count towards its starting size, not towards the growth of the read.
    SouSchema();
    long peakKb = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        // On Linux a new child's VmHWM starts from its resident size at the fork, so an earlier,
        // higher peak of the parent, such as the one from generating the file, does not show up in
        // the figure.
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            malloc_trim(0); // freed memory still resident would hide the read's own growth
            const long before = statusKb("VmRSS:");
            const bool valid = CheckSouBytes(bytes).valid;
            long result = valid ? statusKb("VmHWM:") - before : -1;
            (void)!write(fds[1], &result, sizeof result);
            // _exit skips static destructors and buffered output. A normal exit would run them in
            // the child as well, and so could remove the temporary folder of pathOf that the
            // parent still uses or print pending text twice.
            _exit(0);
        }
        // The parent's copy of the write end has to go before the read. If the child dies without
        // writing, the read then sees the end of the pipe instead of waiting for ever, and result
        // keeps its -1.
        close(fds[1]);
        long result = -1;
        (void)!read(fds[0], &result, sizeof result);
        close(fds[0]);
        waitpid(child, nullptr, 0);
        if (result < 0)
            state.SkipWithError("read failed");
        peakKb = result;
    }
    state.counters["fileMB"] = double(bytes.size()) / (1 << 20);
    state.counters["peakMB"] = double(peakKb) / 1024;
    // Kilobytes are turned into bytes first: a peak of 512000 kB for a file of 100 MB gives 500 MB
    // and 5.0 bytes of memory per byte of file.
    state.counters["peakPerFileByte"] = double(peakKb) * 1024 / double(bytes.size());
}

BENCHMARK(Floor)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadSou)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(Reorder)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkPupils)->Arg(500)->Arg(2000)->Arg(8000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(PeakMemory)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench_support::runBenchmarks(argc, argv);
}
