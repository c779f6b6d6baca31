// Export of 30, 300 and 2000 pupils into a new file, beside the floor of libxml2 parsing,
// validating, serialising and writing the same output; completing a 2000-pupil file with
// 30 pupils paired, beside the floor of libxml2 reading, parsing and validating that file,
// then serialising, parsing and validating it again (every written file is proven
// readable first) and writing it; the school list of a 2000-pupil file with 8 schools.
// Files are written as a whole: a scratch file synced, renamed over the target, the
// folder synced.
// AddPupil/n: what the new-pupil dialog's last 20 pupils up to pupil number n cost, added
// one by one: storing each and preparing the dialog for the next one.
#include "BenchSupport.h"
#include "RawSouSchema.h"
#include "certificate/CertificateHooks.h"
#include "certificate/QN_Crtv.h"
#include "core/DocumentWindows.h"
#include "core/FolderSet.h"
#include "core/ProgramState.h"
#include "core/storage/DocumentContainer.h"
#include "exchange/QN_DaneSzkolyWybor.h"
#include "exchange/QN_EksportSou.h"
#include "exchange/QN_Walidacja.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "SouDocument.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Stands in for the main window: the commands do nothing, and a null mdiArea tells the certificate
// windows that there is no area to sit in.
class QuietMain : public MainWindowLink {
public:
    void EnableDocumentCommands() override {}
    void DisableDocumentCommands() override {}
    void AddRecentFile(const QString&) override {}
    void SetDocumentStatusText(const QString&) override {}
    void SetPasswordCommand(bool, const QString&) override {}
    QMdiArea* mdiArea() override { return nullptr; }
};

class Answers : public ui::MessageService {
public:
    ui::Button show(QWidget*, const ui::MessageRequest& r) override { return r.defaultButton; }
};

// Confirms every dialog of the export with the school typed in or the first school of
// the file chosen.
class Runner : public ui::ModalRunner {
public:
    int run(QDialog& d) override
    {
        // Dialogs are told apart by object name, and their widgets are found by name too, so
        // renaming one in the program breaks this class. The findChild results are used without a
        // check.
        const QString name = d.objectName();
        if (name == QLatin1String("DaneSzkolyFORM")) {
            d.findChild<QLineEdit*>(QStringLiteral("NazwaE"))->setText(QStringLiteral("Szkoła"));
            d.findChild<QLineEdit*>(QStringLiteral("SkrotE"))->setText(QStringLiteral("SP"));
            d.findChild<QComboBox*>(QStringLiteral("TypCB"))->setEditText(QStringLiteral("podstawowa"));
            d.findChild<QComboBox*>(QStringLiteral("UprawnieniaCB"))->setEditText(QStringLiteral("publiczna"));
            d.findChild<QComboBox*>(QStringLiteral("KtgUczniowCB"))->setEditText(QStringLiteral("dorośli"));
            d.findChild<QLineEdit*>(QStringLiteral("RokSzkOE"))->setText(QStringLiteral("2023"));
        } else if (name == QLatin1String("DaneSzkolyWyborFORM")) {
            d.findChild<QComboBox*>(QStringLiteral("NazwaCB"))->setCurrentIndex(0);
        } else if (name == QLatin1String("BladFORM")) {
            // Accepted at once, without looking for an OK button to click.
            return QDialog::Accepted;
        }
        // No event loop runs here. click() calls the button's handler directly, so the dialog's
        // own checks still decide whether it is accepted.
        if (auto* ok = d.findChild<QAbstractButton*>(QStringLiteral("OkBB")))
            ok->click();
        // A new QDialog has the result Rejected. If the handler refuses the input, or there is no
        // OK button, the result stays that way and the caller sees a cancelled dialog.
        return d.result() == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected;
    }
};

// The program keeps pointers to main, answers and runner, so this object has to stay where it is
// for as long as windows and dialogs are used; setup() holds it in a static for that reason.
struct Setup {
    QTemporaryDir dir;
    QuietMain main;
    Answers answers;
    Runner runner;
    Setup()
    {
        FolderSet folders;
        // The folders end in a slash and are created before SetFolders is told about them.
        folders.DocumentsFolder = dir.filePath(QStringLiteral("d")) + QLatin1Char('/');
        folders.TemplatesFolder = dir.filePath(QStringLiteral("t")) + QLatin1Char('/');
        QDir().mkpath(folders.DocumentsFolder);
        QDir().mkpath(folders.TemplatesFolder);
        SetFolders(folders);
        SetMainLink(&main);
        ui::installMessages(&answers);
        ui::installModalRunner(&runner);
        // One town in its two forms. The locative one is the form certificate() puts into field 14
        // and AddPupil gives as a birthplace.
        AppState().places.nominative.items = {QStringLiteral("Wrocław")};
        AppState().places.locative.items = {QStringLiteral("Wrocławiu")};
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

QString pupilName(int i)
{
    // arg() replaces both markers, so i = 7 gives "Imię7 Nazwisko7". schoolFile builds the same
    // first and last name for pupil 7, which lets the 30 certificate pupils find their partners in
    // the file; changing one side alone would stop the pairing.
    return QStringLiteral("Imię%1 Nazwisko%1").arg(i);
}

// A certificate window with n pupils graded in 12 subjects.
TCrtvFORM* certificate(int n)
{
    const QString layf = QStringLiteral("<LAYF vis=\"1\" l=\"1.00\" t=\"2.00\" w=\"3.00\" h=\"4.00\" i=\"0\" lh=\"\" al=\"left\" "
                                        "f=\"Arial\" s=\"10\" at=\"\"/>");
    QString x = QStringLiteral("<XML><DOCUMENT type=\"T\" numpages=\"2\" width=\"210.00\" height=\"297.00\"><LAYOUTLIST>"
                               "<LAYL id=\"1\">A</LAYL></LAYOUTLIST><PAGES><PAGE number=\"1\"><PERMANENT/><GRAPHICS/><VARIABLE>");
    int id = 0;
    // Every field type written by SetFieldValue below is in this list; a new value needs its type
    // added here first.
    for (int code : {10, 12, 13, 14, 15, 17, 18, 20, 26, 28, 30, 31, 70})
        x += QStringLiteral("<FIELD id=\"f%1\" type=\"%2\" to=\"0\" content=\"\">%3</FIELD>").arg(++id).arg(code).arg(layf);
    x += QStringLiteral("</VARIABLE></PAGE></PAGES></DOCUMENT><CLASSES><CLASS id=\"1\" type=\"100\">zachowanie</CLASS>");
    // Together with zachowanie this makes 12 classes, the number the grade loop below counts on
    // with k from 0 to 11. The marker stands twice, so k is both the id and part of the name.
    for (int k = 2; k <= 12; ++k)
        x += QStringLiteral("<CLASS id=\"%1\" type=\"0\">przedmiot %1</CLASS>").arg(k);
    x += QStringLiteral("</CLASSES></XML>");
    const QString path = setup().dir.filePath(QStringLiteral("t%1.szablon").arg(n));
    PackContainer(x.toUtf8(), path);
    // The pupils are stored as the new-pupil dialog stores them, without the dialog.
    CertificateServices().EditNewPerson = nullptr;
    auto* w = new TCrtvFORM;
    w->NewFromTemplate(path, false, {});
    for (int i = 0; i < n; ++i) {
        PersonData d;
        d.name = pupilName(i);
        d.sex = QStringLiteral("K");
        w->StoreNewPersonData(d);
    }
    for (int i = 0; i < w->Document().PupilCount(); ++i) {
        w->Document().SetPersonValue(i, PersonNr, QString::number(i % 100));
        w->SetFieldValue(i, 10, pupilName(i));
        // The 5th of March 2010 is the date that schoolFile writes as 2010-03-05 for all its
        // pupils, and sex K goes with its "żeńska". These have to agree if certificate and file
        // are to describe the same person.
        w->SetFieldValue(i, 12, QStringLiteral("5 marca"));
        w->SetFieldValue(i, 13, QStringLiteral("2010"));
        w->SetFieldValue(i, 14, QStringLiteral("e Wrocławiu"));
        w->SetFieldValue(i, 30, QStringLiteral("20 czerwca"));
        w->SetFieldValue(i, 31, QStringLiteral("2024"));
        w->SetFieldValue(i, 20, QStringLiteral("2023  2024"));
        for (int k = 0; k < 12; ++k)
            w->SetGradeChar(i, k, QChar(u'1' + (i + k) % 6));
    }
    return w;
}

// A file of n pupils in `schools` schools, each with a grade sheet of 12 grades.
IXMLDANE schoolFile(int n, int schools)
{
    IXMLDANE dane = sou_test::newSouDocument();
    for (int i = 0; i < n; ++i) {
        IXMLUCZEN u = dane->Get_UCZEN()->Add();
        u->Set_nazwisko(QStringLiteral("Nazwisko%1").arg(i));
        u->Set_nazwisko_rodowe(QString());
        u->Set_imie(QStringLiteral("Imię%1").arg(i));
        u->Set_imie2(QString());
        u->Set_plec(QStringLiteral("żeńska"));
        u->Set_data_ur(QStringLiteral("2010-03-05"));
        // These attributes are written with an empty value instead of being passed over.
        for (const char* a : {"msc_ur", "msc_ur_m", "woj_ur", "kraj_ur", "pesel", "id_osw"})
            u->SetAttribute(a, QString());
        u->Set_ob_polskie(QStringLiteral("tak"));
        u->Set_ob_ue(QStringLiteral("nie"));
        IXMLSZKOLA s = u->Get_SZKOLA();
        s->Set_skrot(QStringLiteral("SP%1").arg(i % schools));
        s->Set_typ(QStringLiteral("podstawowa"));
        s->Set_nazwa(QStringLiteral("Szkoła %1").arg(i % schools));
        for (const char* a : {"numer", "patron", "regon", "id_osw"})
            s->SetAttribute(a, QString());
        s->Set_ktg_uczniow(QStringLiteral("dorośli"));
        s->Set_uprawnienia(QStringLiteral("publiczna"));
        IXMLARKUSZ_OCEN sheet = s->Get_ARKUSZ_OCEN();
        sou_test::fillGradeSheet(sheet);
        for (int k = 0; k < 12; ++k) {
            IXMLOCENA o = sheet->Get_OCENA()->Add();
            // Subjects are numbered 0 to 11 here but 2 to 12 in certificate(). Completing the file
            // therefore meets subjects that both sides have, 2 to 11, and one, 12, that the file
            // does not have yet.
            o->Set_nazwa_zajec(QStringLiteral("przedmiot %1").arg(k));
            o->Set_ktg_zaj(QStringLiteral("przedmiot ogólnokształcący"));
            o->Set_obowiazkowe(QStringLiteral("tak"));
            o->Set_sposob_klas(QStringLiteral("ocena ze skali"));
            o->Set_wartosc(QStringLiteral("4"));
            o->Set_nazwa_oceny(QStringLiteral("dobry"));
            o->Set_indyw_prog(QStringLiteral("nie"));
        }
    }
    ReorderSouElements(dane);
    return dane;
}

using RawSchema = bench_support::RawSouSchema;

// libxml2 allocates the text, so it is copied into the QByteArray before xmlFree releases it. If
// nothing could be written out, text stays null and size 0, and the result is empty.
QByteArray serialised(xmlDocPtr doc)
{
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc, &text, &size); // in the encoding the document declares
    QByteArray bytes(reinterpret_cast<const char*>(text), size);
    xmlFree(text);
    return bytes;
}

// The whole-file write with the C library: a scratch file beside the target, synced,
// renamed over it, and the folder synced.
bool writeSynced(const QByteArray& bytes, const QString& path)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray scratch = target + ".tmp";
    const int fd = ::open(scratch.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // A write shorter than asked counts as a failure, not only an error of -1.
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is closed even when the write has failed; with
    // ok in front it would be skipped.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(scratch.constData(), target.constData()) == 0;
    // This syncs the benchmark's own folder, not one worked out from path, so path has to lie
    // directly in it.
    const int dir = ::open(QFile::encodeName(setup().dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    ok = ok && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return ok;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Export(benchmark::State& state)
{
    // Built before the loop, so only the export is timed. The path stays the same, so from the
    // second iteration on the export replaces the file of the one before.
    TCrtvFORM* w = certificate(int(state.range(0)));
    const QString path = setup().dir.filePath(QStringLiteral("nowy.sou"));
    for (auto _ : state)
        if (!ExportSou(*w, path, false))
            state.SkipWithError("export failed");
    delete w;
}
BENCHMARK(Export)->Arg(30)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

void ExportFloor(benchmark::State& state)
{
    TCrtvFORM* w = certificate(int(state.range(0)));
    const QString path = setup().dir.filePath(QStringLiteral("floor.sou"));
    // The floor needs the very bytes the program produces, so one real export is made, read back
    // and its window deleted before the timing starts.
    if (!ExportSou(*w, path, false))
        state.SkipWithError("export failed");
    delete w;
    const QByteArray output = readAll(path);
    const RawSchema schema;
    for (auto _ : state) {
        xmlDocPtr doc = schema.parseValid(state, output);
        if (!writeSynced(serialised(doc), path))
            state.SkipWithError("write failed");
        xmlFreeDoc(doc);
    }
}
BENCHMARK(ExportFloor)->Arg(30)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

// The export and its floor in turns, for the goal table (@project, @floor).
void ExportInTurns(benchmark::State& state)
{
    TCrtvFORM* w = certificate(int(state.range(0)));
    const QString path = setup().dir.filePath(QStringLiteral("nowy.sou"));
    const QString floorPath = setup().dir.filePath(QStringLiteral("floor.sou"));
    bool ok = ExportSou(*w, floorPath, false);
    const QByteArray output = readAll(floorPath);
    const RawSchema schema;
    // In both turns &= evaluates its right side even when ok is already false, so the work is done
    // and timed every time and the failure is reported only at the end.
    bench_support::inTurns(
        state, [&] { return bench_support::cpuMsOf([&] { ok &= ExportSou(*w, path, false); }); },
        [&] {
            return bench_support::cpuMsOf([&] {
                xmlDocPtr doc = schema.parseValid(state, output);
                // doc is tested first, so a document that could not be parsed is neither
                // serialised nor written over the floor file.
                ok &= doc && writeSynced(serialised(doc), floorPath);
                xmlFreeDoc(doc);
            });
        });
    delete w;
    if (!ok)
        state.SkipWithError("an export or the floor failed");
}
BENCHMARK(ExportInTurns)->Arg(30)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void AddPupil(benchmark::State& state)
{
    constexpr int kSession = 20;
    const int n = int(state.range(0));
    // Starts with the pupils that come before the session: 10 for n = 30. n therefore has to be at
    // least kSession.
    TCrtvFORM* w = certificate(n - kSession);
    int calls = 0;
    // The dialog's first answer adds the first of the session's pupils; the clock runs
    // until the dialog is asked for the pupil after pupil n.
    CertificateServices().EditNewPerson = [&](TCrtvFORM&, PersonData& d, const QStringList& places) {
        // Counts the call and tests the old value: the first 20 calls fill in a pupil, the 21st
        // finds 20, stops the clock and returns false, which ends the adding.
        if (calls++ == kSession) {
            state.PauseTiming();
            benchmark::DoNotOptimize(places.size());
            return false;
        }
        // calls is already raised here. For n = 30 the new names run from 11 to 30, while the
        // pupils present from the start are numbered 0 to 9, so no name occurs twice.
        d.name = pupilName(n - kSession + calls);
        d.sex = calls % 2 ? QStringLiteral("M") : QStringLiteral("K");
        d.dayMonth = QStringLiteral("5 marca");
        d.year = QStringLiteral("2010");
        d.birthPlace = calls % 3 ? QStringLiteral("Wrocławiu") : QStringLiteral("Opolu");
        // Resumes the clock paused at the top of the iteration. The pause on the last call and the
        // resume at the end of the loop body make the second pair, so pauses and resumes have to
        // stay balanced when this is changed.
        if (calls == 1)
            state.ResumeTiming();
        return true;
    };
    for (auto _ : state) {
        state.PauseTiming();
        calls = 0;
        w->DodajOsobeClick();
        if (w->Document().PupilCount() != n)
            state.SkipWithError("the pupils were not added");
        // Deletes from the end until the starting number is left, so each iteration adds to a
        // document of the same size. The document is changed directly here, hence the refresh of
        // the window's list.
        while (w->Document().PupilCount() > n - kSession)
            w->Document().DeletePupil(w->Document().PupilCount() - 1);
        w->RefreshPersonList();
        state.ResumeTiming();
    }
    // The hook refers to local variables of this function, so it has to be cleared before they go
    // out of scope, and before the window is deleted.
    CertificateServices().EditNewPerson = nullptr;
    delete w;
}
// One iteration covers the whole session, so the reported time is for 20 pupils; a twentieth of it
// is the cost of one.
BENCHMARK(AddPupil)->Arg(30)->Arg(2000)->Iterations(20)->Unit(benchmark::kMicrosecond);

void BM_Complete2000With30(benchmark::State& state)
{
    const QString path = setup().dir.filePath(QStringLiteral("szkola.sou"));
    SaveSouFile(schoolFile(2000, 8), path);
    TCrtvFORM* w = certificate(30);
    // The file is written once and completed in place, so from the second iteration on it already
    // holds what the first one added.
    for (auto _ : state)
        benchmark::DoNotOptimize(ExportSou(*w, path, true));
    delete w;
}
BENCHMARK(BM_Complete2000With30)->Unit(benchmark::kMillisecond);

void BM_CompleteFloor2000(benchmark::State& state)
{
    const QString path = setup().dir.filePath(QStringLiteral("szkola-floor.sou"));
    SaveSouFile(schoolFile(2000, 8), path);
    const RawSchema schema;
    for (auto _ : state) {
        xmlDocPtr doc = schema.parseValid(state, readAll(path));
        const QByteArray bytes = serialised(doc);
        // The second parse reads the bytes just serialised and proves them before they replace the
        // file; only its verdict matters, so the tree is freed at once.
        xmlFreeDoc(schema.parseValid(state, bytes));
        if (!writeSynced(bytes, path))
            state.SkipWithError("write failed");
        xmlFreeDoc(doc);
    }
}
BENCHMARK(BM_CompleteFloor2000)->Unit(benchmark::kMillisecond);

void BM_SchoolList2000Of8(benchmark::State& state)
{
    IXMLDANE dane = schoolFile(2000, 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(SouSchoolList(dane).size());
}
BENCHMARK(BM_SchoolList2000Of8)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Called before the benchmarks so that folders, main link and dialog services are in place
    // when the first window is made, and after the QApplication that those windows need.
    setup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
