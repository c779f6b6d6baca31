#include "printing/PrintCommand.h"

#include "certificate/CertificateHooks.h"
#include "certificate/GradesGrid.h"
#include "certificate/QN_Crtv.h"
#include "certificate/pages/PageMarkup.h"
#include "core/FolderSet.h"
#include "core/QN_Uzytkowe.h"
#include "core/ProgramState.h"
#include "core/QN_Czekaj.h"
#include "core/StartupObjects.h"
#include "platform/env/Environment.h"
#include "platform/ui/Messages.h"
#include "printing/PrintJob.h"
#include "printing/QN_Drukowanie.h"
#include "printing/QX_TypWydruku5.h"
#include "printing/Reports.h"

#include <QTabWidget>

namespace printing {

namespace {

PrintSinks& sinks()
{
    static PrintSinks s;
    return s;
}

bool sendSheets(int sheets, const TWydrukFORM::PartBuilder& next, bool preview, SheetPaper paper)
{
    if (sinks().sheets) {
        // The whole document at once.
        sinks().sheets(QString::fromUtf8(next(qMax(1, sheets), [](int) { return true; }).html), preview, paper);
        return true;
    }
    return WydrukFORM().PrintSheets(sheets, next, preview, paper);
}

// A report of pieces that each begin a sheet of their own, counted as `counted` while
// the engine lays them out.
void sendReport(const QStringList& pieces, const QString& counted = QString())
{
    if (sinks().report)
        sinks().report(pieces.join(ReportPageBreak()));
    else
        WydrukFORM().PrintTextAsHtml(pieces, counted);
}

QString today()
{
    const QDate d = env::today();
    return EncodeIsoDate(d.year(), d.month(), d.day());
}

} // namespace

void InstallPrintSinks(PrintSinks s)
{
    sinks() = std::move(s);
}

bool PrintCertificates(const CertificateDocument& document, const PrintSettings& settings,
                       const pages::RenderOptions& options, bool preview)
{
    // The sheets are counted, and the choices checked, before any page is rendered, so
    // that the progress can show the sheets made of all.
    const PrintJobSheets sheets(document, settings);
    if (!sheets.error().isEmpty()) {
        ui::showMessage(nullptr, ui::Icon::Error, sheets.error());
        return false;
    }
    if (sheets.count() == 0)
        return false;
    const int pagesPerSheet = settings.a3 ? 2 : 1;
    int first = 0;
    int rendered = 0;
    // The engine gets the sheets in parts, each rendered when its turn comes.
    const auto next = [&](int most, const TWydrukFORM::SheetDone& sheetDone) {
        TWydrukFORM::Part part;
        part.count = sheets.partLength(first, most);
        if (part.count == 0)
            return part;
        bool going = true;
        part.html = sheets.text(first, part.count, [&](int person, int page, int layout, int left, int top) {
            if (!going)
                return QString(); // cancelled: the rest is not rendered
            QString html = pages::RenderPageHtml(document, person, page, layout, left, top, options);
            if (++rendered % pagesPerSheet == 0)
                going = sheetDone(rendered / pagesPerSheet);
            return html;
        });
        first += part.count;
        if (!going)
            part.html.clear();
        return part;
    };
    // The print window tells every failure itself; a cancel needs no word.
    return sendSheets(sheets.count(), next, preview, settings.a3 ? SheetPaper::A3Landscape : SheetPaper::A4Portrait);
}

void BuildPrintJob(TCrtvFORM& window, bool preview)
{
    const PrintSettings settings = DrukowanieFORM().Settings();
    // "Drukuj" never ends without a preview, a print or a word of why not.
    if (settings.layoutIndex < 0 || !settings.selected.contains(true)) {
        ui::showMessage(&window, ui::Icon::Warning, NothingChosenText());
        return;
    }
    pages::RenderOptions options;
    options.galleryFolder = Folders().GalleryFolder;
    options.markDuplicates = settings.markDuplicates;
    options.shortWords = AppState().shortWords.items;
    PrintCertificates(window.Document(), settings, options, preview);
}

QString PersonalDataListOf(TCrtvFORM& window)
{
    return PersonalDataListText(window.Document(), window.windowTitle(), window.FPersonColumns);
}

QString GradesTableOf(TCrtvFORM& window)
{
    GradesTableInput in;
    in.caption = window.windowTitle();
    in.formType = window.Document().DocumentType();
    GradesGridPane* grid = GradesPaneOf(window);
    if (grid) {
        in.columns = grid->ColCount();
        in.pupils = grid->RowCount() - 1;
        in.cell = [grid](int c, int r) { return grid->CellText(c, r); };
    } else {
        in.cell = [](int, int) { return QString(); };
    }
    in.descColumns = window.FDescColumnCount;
    in.conductColumn = window.FConductDescColumn;
    in.subjectsDescColumn = window.FSubjectsDescColumn;
    in.subjects = window.Document().SubjectCount();
    in.grade = [&window](int pupil, int subject) { return window.GetGradeChar(pupil, subject); };
    return GradesTableText(in);
}

void PrintPersonalDataList(TCrtvFORM& window)
{
    sendReport({PersonalDataListOf(window)});
}

void PrintGradesTable(TCrtvFORM& window)
{
    sendReport({GradesTableOf(window)});
}

void PrintActiveTab(TCrtvFORM& window)
{
    if (window.FBuildingPage)
        return;
    // What the tab holds is committed first, as a tab change would (on "Oceny" the grades
    // go onto the certificate fields); without pupils it shows "Osoby" and nothing prints.
    window.StronyPCChanging(false);
    const CertificateDocument& document = window.Document();
    const int tab = window.StronyPC->currentIndex();
    if (tab == TCrtvFORM::OsobyTab) {
        if (document.PupilCount() == 0)
            return;
        int scope = 0;
        if (!TypWydruku5FORM().ChoosePrintScope(window, scope))
            return;
        if (scope == TTypWydruku5FORM::PupilList) {
            PrintPersonalDataList(window);
        } else if (scope == TTypWydruku5FORM::AllPupils) {
            // Each pupil's report on sheets of its own, joined by the page break: the
            // engine gets them in parts of whole pupils.
            QStringList all;
            const QString date = today();
            for (int p = 0; p < document.PupilCount(); ++p)
                all << BuildDataProtectionReport(document, p, date, AppState().UserName);
            sendReport(all, QStringLiteral("Osoby"));
        } else if (scope >= 0 && scope < document.PupilCount()) {
            sendReport({BuildDataProtectionReport(document, scope, today(), AppState().UserName)});
        }
    } else if (tab == TCrtvFORM::OcenyTab) {
        PrintGradesTable(window);
    } else if (window.ActiveTabTag() > 0) {
        window.Parts().CommitEditedField(true);
        const int result = DrukowanieFORM().ShowPrintDialog(window);
        if (result == 1 || result == TDrukowanieFORM::ResultPrint)
            BuildPrintJob(window, result == TDrukowanieFORM::ResultPrint);
    }
}

void RegisterPrinting()
{
    CertificateServices().PrintActiveTab = [](TCrtvFORM& window) { PrintActiveTab(window); };
    RegisterStartupObject(5, QStringLiteral("TDrukowanieFORM"), [] { return &DrukowanieFORM(); });
    RegisterStartupObject(19, QStringLiteral("TWydrukFORM"), [] { return &WydrukFORM(); });
    RegisterStartupObject(29, QStringLiteral("TTypWydruku5FORM"), [] { return &TypWydruku5FORM(); });
}

} // namespace printing
