// The print command by tab: reports on "Osoby" and "Oceny", certificates through the
// print dialog on a page tab; the dialogs answered by the test.
#include "certificate/WindowFixture.h"
#include "printing/PrintCommand.h"
#include "printing/QN_Drukowanie.h"
#include "printing/QX_TypWydruku5.h"
#include "core/ProgramState.h"
#include "core/StartupObjects.h"
#include <QCheckBox>

#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include "printing/Reports.h"
#include "platform/print/PdfPreview.h"
#include "support/PdfInMemory.h"
#include <QTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

using namespace testing_support;

namespace {

// Runs the print command on a certificate window and checks what it sends out. The fixture puts in
// two sinks that collect into one Printed record, certificate jobs and report bodies apart, while
// a script answers the modal dialogs and a recorder keeps the messages shown to the user. A test
// queues its dialog answer before the print call, because the dialog opens and is answered inside
// that call. Tests that need the real output put empty sinks in and read the preview window of
// WydrukFORM() instead.
struct Printed {
    QStringList sheets;
    // Grows together with sheets: entry i tells whether job i asked for a preview. An entry of
    // sheets is the html of a whole job, not one sheet of paper.
    QList<bool> previews;
    QStringList reports;
};

class PrintCommandTest : public fixtures::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Both lambdas capture this fixture, so they may be called only while it lives. The paper
        // argument is ignored; the tests read the paper's effect from the html or the preview.
        printing::InstallPrintSinks({[this](const QString& html, bool preview, SheetPaper) {
                                         printed.sheets << html;
                                         printed.previews << preview;
                                     },
                                     [this](const QString& body) { printed.reports << body; }});
    }
    void TearDown() override
    {
        // The sinks go before the window does: they point into this fixture, and a print made
        // after its end would write into a dead object.
        printing::InstallPrintSinks({});
        WindowTest::TearDown();
    }

    // Opens a window with the first pupils of a fixed list, numbered from 1. The count must be 0
    // to 3, as the array has three names and is read without a check. The second name carries
    // markup characters, so a report that failed to escape them would show.
    TCrtvFORM* classWindow(int pupils)
    {
        fixtures::TemplateShape shape;
        // Four pages make an A3 booklet of two sides (4 beside 1, 2 beside 3), and leave room for
        // page ranges on A4.
        shape.pages = {{10}, {10}, {10}, {10}};
        QList<PersonData> list;
        const char* names[] = {"Anna Nowak", "Jan <b>Kos</b>", "Ewa Lis"};
        for (int i = 0; i < pupils; ++i)
            list << fixtures::person(QString::fromUtf8(names[i]), QString::number(i + 1));
        return windowWithPupils(shape, list);
    }

    Printed printed;
    MessageRecorder messages;
    ModalScript dialogs;
};

// Answers the report-kind dialog with a radio button (and a pupil), or cancels it.
ModalScript::Step scope(const char* radio, int pupil = -1)
{
    // Captured by value, since the step runs later, when the arguments of scope() are long gone.
    return [radio, pupil](QDialog& d) {
        auto& f = static_cast<TTypWydruku5FORM&>(d);
        if (!radio) {
            f.AnulujBB->click();
            return;
        }
        // The button is looked up by its object name. A misspelt name finds nothing, and the click
        // then goes through a null pointer.
        d.findChild<QRadioButton*>(QString::fromLatin1(radio))->click();
        // The default of -1 leaves the pupil list as the dialog filled it, which is what the
        // reports on the whole group need.
        if (pupil >= 0)
            f.OsobyCB->setCurrentIndex(pupil);
        f.OkBB->click();
    };
}

TEST_F(PrintCommandTest, PupilsTabReports)
{
    // A print gives one report body whatever the number of pupils; they are told apart by the page
    // breaks inside it. Three pupils have 2 breaks between them, a single pupil and the list have
    // none.
    const struct {
        const char* name;
        const char* radio; // nullptr: cancelled
        int pupil;
        int reports;
        int pageBreaks;
        const char* contains;
    } cases[] = {
        {"all", "GrupaRG", -1, 1, 2, "Imię i nazwisko: <I>Ewa Lis</I>"},
        {"one", "OsobaRG", 1, 1, 0, "Imię i nazwisko: <I>Jan &lt;b&gt;Kos&lt;/b&gt;</I>"},
        {"list", "ListaRB", -1, 1, 0, "<B>Dane osobowe</B>"},
        {"cancelled", nullptr, -1, 0, 0, ""},
    };
    TCrtvFORM* w = classWindow(3);
    w->ShowTab(TCrtvFORM::OsobyTab);
    for (const auto& c : cases) {
        // The window and the sinks serve all the cases, and the sinks only append, so the record
        // is emptied for each case to count its own output.
        printed = {};
        dialogs.then(scope(c.radio, c.pupil));
        printing::PrintActiveTab(*w);
        // Must stop the test on a mismatch: first() below needs an element.
        ASSERT_EQ(printed.reports.size(), c.reports) << c.name;
        EXPECT_TRUE(printed.sheets.isEmpty()) << c.name;
        if (!c.reports)
            continue;
        const QString& r = printed.reports.first();
        EXPECT_EQ(r.count(printing::ReportPageBreak()), c.pageBreaks) << c.name;
        EXPECT_TRUE(r.contains(QString::fromUtf8(c.contains))) << c.name << ": " << r.toStdString();
        // Each pupil's report has its own heading, so three pupils give 3 headings against 2
        // breaks. A report lost or merged with its neighbour would change one of the two counts.
        if (QLatin1String(c.name) == QLatin1String("all")) {
            EXPECT_EQ(r.count(QStringLiteral("<P><B>Raport sporządzony")), 3);
        }
    }
    // Each queued answer was used up, the cancelled one too, so the dialog did open in each case.
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(PrintCommandTest, OnePupilReportNeedsAPupil)
{
    TTypWydruku5FORM dialog;
    int chosen = 99;
    // Runs inside ChoosePrintScope() below. OK without a pupil must show the message and keep the
    // dialog open, so the step has to end it with the cancel button; otherwise the modal call
    // would not return.
    dialogs.then([this](QDialog& d) {
        auto& f = static_cast<TTypWydruku5FORM&>(d);
        f.OsobaRG->click();
        f.OsobyCB->setCurrentIndex(-1);
        f.OkBB->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(messages.count(QStringLiteral("Nie wybrano żadnej osoby!")), 1);
        f.AnulujBB->click();
    });
    // False because the dialog ended by cancel. The name goes in with spaces around it, and the
    // next check finds it trimmed in the list.
    EXPECT_FALSE(dialog.ChoosePrintScope(QStringList{QStringLiteral(" Ala ")}, -1, chosen));
    EXPECT_EQ(dialog.OsobyCB->itemText(0), QStringLiteral("Ala"));
    // The choice carries over: the one-pupil button stays chosen, its list enabled.
    EXPECT_TRUE(dialog.OsobaRG->isChecked());
    EXPECT_TRUE(dialog.OsobyCB->isEnabled());
}

TEST_F(PrintCommandTest, GradesTabPrintsTheTable)
{
    TCrtvFORM* w = classWindow(2);
    w->ShowTab(TCrtvFORM::OcenyTab);
    printing::PrintActiveTab(*w);
    ASSERT_EQ(printed.reports.size(), 1);
    EXPECT_TRUE(printed.reports.first().contains(QStringLiteral("<p class=\"duzacz\"><B>Oceny</B></p>")));
    // The grades table goes straight to the report sink, with no question asked. No answer is
    // queued here, so a dialog would have nobody to close it.
    EXPECT_EQ(dialogs.ran().size(), 0);
}

TEST_F(PrintCommandTest, PageTabPrintsCertificatesThroughTheDialog)
{
    TCrtvFORM* w = classWindow(3);
    w->ShowTab(TCrtvFORM::FirstPageTab);
    ASSERT_EQ(w->ActiveTabTag(), 1);

    // Cancelled: nothing.
    dialogs.then([](QDialog& d) { static_cast<TDrukowanieFORM&>(d).AnulujBB->click(); });
    printing::PrintActiveTab(*w);
    EXPECT_TRUE(printed.sheets.isEmpty());

    // "Drukuj" with the second pupil unselected: his sheets are left out, the preview opens.
    dialogs.then([](QDialog& d) {
        auto& f = static_cast<TDrukowanieFORM&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Drukowanie świadectw"));
        // Item 1 is the second of three pupils. The two that stay, with pages 1 to 2 each, make
        // the 4 DIV sheets counted below.
        f.UczniowieLB->item(1)->setSelected(false);
        f.StrOdSE->setValue(1);
        f.StrDoSE->setValue(2);
        f.OkBB->click();
    });
    printing::PrintActiveTab(*w);
    // Still the first job of this test: the cancelled print before it added nothing.
    ASSERT_EQ(printed.sheets.size(), 1);
    EXPECT_TRUE(printed.previews.first());
    EXPECT_EQ(printed.sheets.first().count(QStringLiteral("<DIV ")), 4);
    // The names of the dialogs in the order they ran: one for the cancelled print and one for the
    // confirmed one.
    EXPECT_EQ(dialogs.ran(), (QStringList{QStringLiteral("DrukowanieFORM"), QStringLiteral("DrukowanieFORM")}));

    // "Drukuj" with no pupil selected: nothing to print, and the user is told so.
    EXPECT_TRUE(messages.texts().isEmpty());
    dialogs.then([](QDialog& d) {
        auto& f = static_cast<TDrukowanieFORM&>(d);
        f.UczniowieLB->clearSelection();
        f.OkBB->click();
    });
    printing::PrintActiveTab(*w);
    // The count stays at 1 from the print before, so the empty choice sent nothing to the sink.
    // The message is what tells this case from a cancelled dialog, which is silent.
    EXPECT_EQ(printed.sheets.size(), 1);
    EXPECT_EQ(messages.count(printing::NothingChosenText()), 1);
}

// Through the real print window: a report's preview, closed, and then the certificates
// of a page tab open their own preview.
TEST_F(PrintCommandTest, CertificatesPreviewAfterAReportPreview)
{
    // Replaces the collecting sinks from SetUp, so the output goes to the print window and the
    // record stays empty.
    printing::InstallPrintSinks({});
    TCrtvFORM* w = classWindow(2);
    w->ShowTab(TCrtvFORM::OsobyTab);
    dialogs.then(scope("GrupaRG"));
    printing::PrintActiveTab(*w);
    print::PreviewWindow* preview = WydrukFORM().Preview();
    ASSERT_NE(preview, nullptr) << messages.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(preview->isVisible());
    // Closed before the second print, so that the visibility check at the end proves the
    // certificates opened the preview again and did not find it left open.
    preview->close();

    w->ShowTab(TCrtvFORM::FirstPageTab);
    dialogs.then([](QDialog& d) {
        auto& f = static_cast<TDrukowanieFORM&>(d);
        f.StrOdSE->setValue(1);
        f.StrDoSE->setValue(2);
        f.OkBB->click();
    });
    printing::PrintActiveTab(*w);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    // Asked for again, not reused: the test does not rely on the second print keeping the same
    // window object.
    preview = WydrukFORM().Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->pageCount(), 4); // two pupils, two pages each
    EXPECT_TRUE(preview->pageView()->footer().isEmpty());
    preview->close();
}

// The progress window counts the sheets of the print as the preview then shows them: an
// A3 booklet side is one sheet, and the count never runs past the total.
TEST_F(PrintCommandTest, ProgressCountsTheSheetsThePreviewShows)
{
    printing::InstallPrintSinks({});
    TCrtvFORM* w = classWindow(3);
    w->ShowTab(TCrtvFORM::FirstPageTab);
    // The expected sheets are pupils times the length of the range. Three pupils with sides 1 to 2
    // give 6, two pupils give 4, side 2 alone gives 3, and three pupils with pages 1 to 4 give 12.
    const struct {
        const char* name;
        bool a3;
        bool byCertificate;
        int from, to;
        int unselected; // a pupil left out, -1 none
        int sheets;
    } cases[] = {
        {"A3, sides 1-2", true, false, 1, 2, -1, 6},
        {"A3 by certificate, one pupil left out", true, true, 1, 2, 1, 4},
        {"A3, inner sides", true, false, 2, 2, -1, 3},
        {"A4, pages 1-4", false, false, 1, 4, -1, 12},
    };
    // Taken once for all the cases, so the progress object has to keep one dialog from print to
    // print.
    QProgressDialog* progress = WydrukFORM().Progress().dialog();
    const QRegularExpression count(QStringLiteral("Arkusze: (\\d+) z (\\d+)"));
    for (const auto& c : cases) {
        dialogs.then([&c](QDialog& d) {
            // The paper is set before the range because it limits the range: with A3 still chosen,
            // the 4 of the last case would be cut down to 2.
            auto& f = static_cast<TDrukowanieFORM&>(d);
            (c.a3 ? f.A3RB : f.A4RB)->click();
            (c.byCertificate ? f.CrtvectwRB : f.StronRB)->click();
            f.StrDoSE->setValue(c.to);
            f.StrOdSE->setValue(c.from);
            if (c.unselected >= 0)
                f.UczniowieLB->item(c.unselected)->setSelected(false);
            f.OkBB->click();
        });
        // Every count the window shows: it takes events each time it shows a new one.
        QList<QPair<int, int>> shown;
        QTimer watch;
        // Takes a count only while the window is visible and the label matches, and only when it
        // differs from the last one taken. The list therefore holds the changes of the count, not
        // one entry per tick.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QRegularExpressionMatch m = count.match(progress->labelText());
            if (progress->isVisible() && m.hasMatch()
                && (shown.isEmpty() || shown.last() != qMakePair(m.captured(1).toInt(), m.captured(2).toInt())))
                shown << qMakePair(m.captured(1).toInt(), m.captured(2).toInt());
        });
        // A zero interval fires whenever the event loop gets a turn, so the label is sampled while
        // the print call, still running, lets events through.
        watch.start(0);
        printing::PrintActiveTab(*w);
        // Stopped before the checks, as the lambda writes into the list that they read.
        watch.stop();
        EXPECT_TRUE(messages.texts().isEmpty()) << c.name << ": " << messages.texts().join(QLatin1Char('|')).toStdString();
        print::PreviewWindow* preview = WydrukFORM().Preview();
        ASSERT_NE(preview, nullptr) << c.name;
        EXPECT_EQ(preview->pageCount(), c.sheets) << c.name;
        // Guards last() below, and fails if the progress window never showed a count.
        ASSERT_FALSE(shown.isEmpty()) << c.name;
        EXPECT_EQ(shown.last(), qMakePair(c.sheets, c.sheets)) << c.name;
        for (const auto& [made, of] : std::as_const(shown)) {
            EXPECT_EQ(of, c.sheets) << c.name;
            EXPECT_LE(made, of) << c.name;
        }
        preview->close();
    }
}

// The job prints what the dialog and the program's lists say: the duplicate mark when
// ticked, and the short words kept off line ends.
TEST_F(PrintCommandTest, PageTabPrintCarriesTheDuplicateMarkAndTheShortWords)
{
    // The field 60 on the first page is what makes the dialog offer the duplicate box; a document
    // without it hides the box.
    fixtures::TemplateShape shape;
    shape.pages = {{10, 60}, {10}, {10}, {10}};
    TCrtvFORM* w = windowWithPupils(shape, {fixtures::person(QStringLiteral("Anna Nowak"), QStringLiteral("1"))});
    // Fills the first field of the first page with a text that has the one-letter word "i" between
    // two others, for the short-word cases to work on.
    w->Document().SetFieldValueAt(0, w->Document().Page(0).child(2).childElements().at(0),
                                  QStringLiteral("Ala i kot"));
    const QStringList savedWords = AppState().shortWords.items;
    // With "i" on the list, the space after it becomes a non-breaking one, so the word cannot end
    // a line. With an empty list the plain space stays. The first case has no text to rule out,
    // hence its null pointer.
    const struct {
        bool duplicates;
        QStringList shortWords;
        const char* present;
        const char* absent;
    } cases[] = {
        {true, {QStringLiteral("i")}, "DUPLIKAT", nullptr},
        {false, {QStringLiteral("i")}, "Ala i&nbsp;kot", "DUPLIKAT"},
        {false, {}, "Ala i kot", "&nbsp;kot"},
    };
    w->ShowTab(TCrtvFORM::FirstPageTab);
    for (const auto& c : cases) {
        printed = {};
        // The list is program-wide state, read at print time, so it has to be set before the print
        // call of the case.
        AppState().shortWords.items = c.shortWords;
        dialogs.then([&c](QDialog& d) {
            auto& f = static_cast<TDrukowanieFORM&>(d);
            ASSERT_TRUE(f.DuplikatyCB->isVisibleTo(&f));
            f.DuplikatyCB->setChecked(c.duplicates);
            f.A4RB->setChecked(true);
            f.StrOdSE->setValue(1);
            f.StrDoSE->setValue(1);
            f.OkBB->click();
        });
        printing::PrintActiveTab(*w);
        ASSERT_EQ(printed.sheets.size(), 1) << c.present;
        EXPECT_TRUE(printed.sheets.first().contains(QString::fromUtf8(c.present))) << c.present;
        if (c.absent) {
            EXPECT_FALSE(printed.sheets.first().contains(QString::fromUtf8(c.absent))) << c.present;
        }
    }
    AppState().shortWords.items = savedWords;
}

TEST_F(PrintCommandTest, NothingPrintsWithoutPupilsOrWhileAPageIsBuilt)
{
    TCrtvFORM* empty = classWindow(0);
    {
        // On a page tab as the window was left (no tab-change check on the way).
        const QSignalBlocker block(empty->StronyPC);
        empty->StronyPC->setCurrentIndex(TCrtvFORM::FirstPageTab);
    }
    printing::PrintActiveTab(*empty);
    // With no pupils, the command on a page tab moves the window back to the "Osoby" tab and opens
    // no dialog.
    EXPECT_EQ(empty->StronyPC->currentIndex(), int(TCrtvFORM::OsobyTab));
    printing::PrintActiveTab(*empty); // on "Osoby" without pupils
    EXPECT_TRUE(dialogs.ran().isEmpty());

    TCrtvFORM* busy = classWindow(1);
    busy->ShowTab(TCrtvFORM::OcenyTab);
    // The grades tab would otherwise print at once, without a dialog, so an empty record below can
    // only come from this flag.
    busy->FBuildingPage = true;
    printing::PrintActiveTab(*busy);
    busy->FBuildingPage = false;
    EXPECT_TRUE(printed.reports.isEmpty());
    EXPECT_TRUE(printed.sheets.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(PrintCommandTest, CommandIsInstalledAndTheStartupObjectsRegistered)
{
    printing::RegisterPrinting();
    EXPECT_TRUE(bool(CertificateServices().PrintActiveTab));
    EXPECT_TRUE(StartupObjectRegistry().has(5));
    EXPECT_TRUE(StartupObjectRegistry().has(19));
    EXPECT_TRUE(StartupObjectRegistry().has(29));
    TCrtvFORM* w = classWindow(1);
    EXPECT_TRUE(w->offers(DocumentWindow::Command::Print));
}

// The personal-data reports of all pupils go to the engine in parts of whole pupils'
// reports, counted as they are made, and come out as one document in the preview: each
// pupil's report on a sheet of its own, in the pupils' order.
TEST_F(PrintCommandTest, ReportsOfAllPupilsGoToTheEngineInPartsOfWholePupils)
{
    printing::InstallPrintSinks({});
    TCrtvFORM* w = classWindow(3);
    w->ShowTab(TCrtvFORM::OsobyTab);
    TWydrukFORM& form = WydrukFORM();
    // The form is shared by the whole program, so its part size is kept here and put back after
    // the print.
    const int partSize = form.PartSize();
    // Three pupils in parts of 2 make two parts, of 2 pupils and of 1.
    form.SetPartSize(2);
    QStringList atEngine;
    bool engine = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Notes only the moment the stage turns to Engine, not each tick spent in it, so a part
        // leaves one entry. The text kept is the second line of the label.
        const bool now = form.Progress().stage() == printing::PrintProgress::Stage::Engine;
        if (now && !engine)
            atEngine << form.Progress().dialog()->labelText().section(QLatin1Char('\n'), 1);
        engine = now;
    });
    watch.start(0);
    dialogs.then(scope("GrupaRG"));
    printing::PrintActiveTab(*w);
    watch.stop();
    // Put back before the checks, so that a failed assertion cannot leave the small size to later
    // tests.
    form.SetPartSize(partSize);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    // The count runs on across the parts: 2 of 3 when the first goes to the engine, 3 of 3 when
    // the second does.
    EXPECT_EQ(atEngine, (QStringList{QStringLiteral("Osoby: 2 z 3, układanie stron wydruku ..."),
                                     QStringLiteral("Osoby: 3 z 3, układanie stron wydruku ...")}));
    print::PreviewWindow* preview = form.Preview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isVisible());
    testing_support::PdfInMemory pdf(preview->pdf());
    ASSERT_EQ(pdf.doc.pageCount(), 3);
    // The tags in the second name appear as plain letters in the page text, because the report
    // escapes them.
    const char* names[] = {"Imię i nazwisko: Anna Nowak", "Imię i nazwisko: Jan <b>Kos</b>", "Imię i nazwisko: Ewa Lis"};
    for (int i = 0; i < 3; ++i) {
        const QString text = pdf.doc.getAllText(i).text();
        EXPECT_TRUE(text.contains(QString::fromUtf8(names[i]))) << i << ": " << text.toStdString();
        // One heading on a page means that no two reports share a sheet.
        EXPECT_EQ(text.count(QStringLiteral("Raport sporządzony")), 1) << i;
    }
    preview->close();
}

} // namespace
