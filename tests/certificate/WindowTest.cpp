/*
 * Drives real TCrtvFORM windows through creation, opening, saving, closing, tab changes and the
 * pupil list's commands, then compares what is left in the document, on the disk and in the
 * recorded requests. MessageRecorder and FileDialogScript answer the message boxes and file
 * dialogs from a queue while they are in scope, so a test queues its answers before it runs the
 * command. The main link, the certificate services, the parts factory and the settings are shared
 * by the whole program: a test installs what it needs before it creates its window, and one that
 * replaces the main link puts main_ back before it ends.
 */
#include "WindowFixture.h"

#include "certificate/CertificateFile.h"
#include "certificate/PersonalData.h"
#include "platform/env/Environment.h"
#include "platform/files/WholeFile.h"
#include "core/QN_Main.h"
#include "core/ShellHooks.h"
#include "support/AccessKeys.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>

using namespace fixtures;
using testing_support::FileDialogScript;
using testing_support::MessageRecorder;

namespace {

// These texts are compared whole with what the window shows, so a changed letter, or a lost \r\n
// in the conversion message, fails the tests that expect them. kNoPupils is expected from two
// places: a refused save and a refused change to the grades tab.
const QString kBadContent = QStringLiteral("Błędna zawartość pliku!");
const QString kNoPupils = QStringLiteral("Nie podano danych żadnych osób!");
const QString kSaveQuestion = QStringLiteral("Czy zapisać dane przed zamknięciem okna?");
const QString kOlderVersion = QStringLiteral("Ten plik został zapisany przez starszą wersję Świadectw Zentira\r\n"
                                             "i zostanie skonwertowany do aktualnej wersji.");

// Hidden tabs are skipped, because the tab widget counts them too: a page tab the template does
// not use must be absent from this list, not merely empty.
QStringList visibleTabs(const TCrtvFORM& w)
{
    QStringList tabs;
    for (int i = 0; i < w.StronyPC->count(); ++i)
        if (w.StronyPC->isTabVisible(i))
            tabs << w.StronyPC->tabText(i);
    return tabs;
}

// A row past the end gives an empty list, since topLevelItem returns null there and the loop tests
// the item before it reads a column. A comparison then fails with a readable difference instead of
// a crash.
QStringList row(const TCrtvFORM& w, int r)
{
    QStringList texts;
    const QTreeWidgetItem* item = w.OsobyLV->topLevelItem(r);
    for (int c = 0; item && c < w.OsobyLV->columnCount(); ++c)
        texts << item->text(c);
    return texts;
}

// Captions in column order. The PESEL test relies on the positions: number at 0, name at 1, and
// the columns named in FPersonColumns from 2 on.
QStringList headers(const TCrtvFORM& w)
{
    QStringList texts;
    for (int c = 0; c < w.OsobyLV->columnCount(); ++c)
        texts << w.OsobyLV->headerItem()->text(c);
    return texts;
}

// Records what the window asks of its grades grid and page views.
struct PartsLog : CertificateWindowParts {
    // The list is held by reference, so all windows created while a test's factory is installed
    // write into that test's one list, in the order of their calls. Creating and filling a window
    // writes there as well, which is why tests clear the list before the step they check.
    explicit PartsLog(QStringList& log) : log_(log) {}
    void FillGradesGrid() override { log_ << "FillGradesGrid"; }
    void TransferAllGrades() override { log_ << "TransferAllGrades"; }
    void FillPersonLists() override { log_ << "FillPersonLists"; }
    void RefreshPageView() override { log_ << "RefreshPageView"; }
    // The flag is turned into two different words so that a test sees which kind of commit was
    // asked for: "CommitEdited" for true, "CommitChanged" for false.
    void CommitEditedField(bool edited) override { log_ << (edited ? "CommitEdited" : "CommitChanged"); }
    QStringList& log_;
};

} // namespace

// Shows a window as it stands with no services and no parts factory installed. The counters of the
// fixture's main window begin at zero, so exactly one EnableDocumentCommands call comes from this
// one creation.
TEST_F(WindowTest, CreationSwitchesTheDocumentCommandsOn)
{
    TCrtvFORM* w = newWindow();
    EXPECT_EQ(main_.enabled, 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->activeTabIndex(), 0);
    EXPECT_EQ(w->FFileName, QString());
    EXPECT_FALSE(w->FModified());
    EXPECT_EQ(w->toolsMenu()->title(), QStringLiteral("&Narzędzia"));
    // Commands whose units are not installed yet are not offered.
    for (auto c : {DocumentWindow::Command::Protect, DocumentWindow::Command::Print, DocumentWindow::Command::Import,
                   DocumentWindow::Command::Export})
        EXPECT_FALSE(w->offers(c));
    // Both commands are off in this bare window. AddCommandAsksForPupilsUntilCancelled and
    // EditAndDesignerCommandsReachTheirDialogs install services and parts before creating theirs,
    // and there find them enabled.
    EXPECT_FALSE(w->SpeedButton1->isEnabled());
    EXPECT_FALSE(w->Waciwociformularza1->isEnabled());
    w->FormActivate();
    // The recorder starts with passwordEnabled true and an empty caption, so false and the caption
    // below can only come from a SetPasswordCommand call.
    EXPECT_FALSE(main_.passwordEnabled);
    EXPECT_EQ(main_.passwordCaption, QStringLiteral("Zabezpiecz &hasłem ..."));
}

// Alt and a letter opens one menu, and a letter in an open menu runs one item: every menu
// of the main window and every item in it has a key of its own, with no certificate
// window and with one (whose "Narzędzia" takes the place of the main one), with the
// recent files listed and the password command in both its captions.
TEST_F(WindowTest, EveryMenuAndEveryItemOfTheMainWindowHasAKeyOfItsOwn)
{
    TemplateShape shape;
    shape.pages = {{10}};
    const QString templatePath = packTemplate(shape, QStringLiteral("t.szablon"));
    // The recording main window is unhooked while a real TMainFORM is tested, because the menus
    // under test are those of the real one. The end of the test hooks main_ in again.
    SetMainLink(nullptr);
    RegisterCertificateWindows();
    // Stands in for the template dialog: it hands over the packed template and reports a choice.
    // The path is captured by value, so the hook does not depend on the local variable.
    Hooks().chooseTemplate = [templatePath](QWidget*, QString& t, bool) {
        t = templatePath;
        return true;
    };
    auto* main = new TMainFORM;
    main->show();
    for (const char* name : {"a", "b", "c", "d"})
        main->AddRecentFile(path(QStringLiteral("%1.crtv").arg(QLatin1String(name))));
    // The actions are read from the menu bar at each call, so the same check covers the menus as
    // they are then: first without a certificate window, later with one and with each password
    // caption. An empty list means no key is used twice or lacking.
    const auto faults = [main] { return testing_support::accessKeyFaults(main->menuBar()->actions(), QStringLiteral("menu bar")); };
    EXPECT_EQ(faults(), QStringList());

    // Runs the command for a new document, which gets its template from the hook above. The next
    // assertion stops the test if no window came of it, as the checks after it would then say
    // nothing about the window's own menu.
    main->NowySBClick();
    ASSERT_NE(main->activeDocument(), nullptr);
    EXPECT_FALSE(main->NarzedziaMenu->menuAction()->isVisible()) << "the window's own tools menu stands there";
    EXPECT_EQ(faults(), QStringList());
    for (bool isProtected : {false, true}) {
        main->SetPasswordCommand(true, PasswordCommandCaption(isProtected));
        EXPECT_EQ(faults(), QStringList()) << main->HasloMI->text().toStdString();
    }

    // The main window goes first, while the hooks and the window factory it works with are still
    // installed. No event loop runs in the test, so objects marked with deleteLater are freed only
    // when their events are sent by hand.
    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Hooks().chooseTemplate = nullptr;
    SetDocumentWindowFactory({});
    SetMainLink(&main_);
}

TEST_F(WindowTest, PageTabsFollowTheTemplatesPages)
{
    struct Case { QList<QList<int>> pages; QStringList names; QStringList tabs; };
    // A field numbered 100, 101 or 155 on some page brings the "Oceny" tab; field 10 alone does
    // not. An empty or null page name gives way to the page's place counted from 1: in the third
    // case the unnamed page after "B" is "Strona 3", not "Strona 2". That case also shows that a
    // page without fields still has its tab, and the last one that the names may be left out
    // altogether.
    const Case cases[] = {
        {{{10}}, {"A"}, {"Osoby", "Strona A"}},                              // no grade field: no "Oceny"
        {{{10}, {100}}, {"", QString()}, {"Osoby", "Oceny", "Strona 1", "Strona 2"}},
        {{{10}, {}, {101}}, {"", "B", ""}, {"Osoby", "Oceny", "Strona 1", "Strona B", "Strona 3"}},
        {{{10}, {}, {}, {155}}, {}, {"Osoby", "Oceny", "Strona 1", "Strona 2", "Strona 3", "Strona 4"}},
    };
    for (const Case& c : cases) {
        MessageRecorder boxes;
        TemplateShape shape;
        shape.pages = c.pages;
        shape.pageNames = c.names;
        TCrtvFORM* w = newWindow();
        // Each round packs its template into the same file and opens a fresh window, so nothing
        // carries over but the shared recorder, whose status text is overwritten each time.
        ASSERT_TRUE(w->NewFromTemplate(packTemplate(shape, QStringLiteral("t.szablon")), false, {}));
        EXPECT_EQ(visibleTabs(*w), c.tabs);
        EXPECT_TRUE(boxes.shown().empty());
        // Without the personal-data dialog the new document starts without pupils.
        EXPECT_EQ(w->Document().PupilCount(), 0);
        // A document made from a template belongs to no file yet. Its title is therefore not a
        // path, unlike in OpeningCertificateFiles, where title and FFileName are both the opened
        // path.
        EXPECT_EQ(w->FFileName, QString());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("o"));
        EXPECT_FALSE(w->FModified());
        EXPECT_EQ(main_.status, QStringLiteral("T"));
    }
}

TEST_F(WindowTest, TemplatesThatCannotMakeADocument)
{
    // One page more than the largest case of PageTabsFollowTheTemplatesPages, which opens with
    // four.
    TemplateShape five;
    five.pages = {{10}, {}, {}, {}, {}};
    TemplateShape noPages;
    noPages.pages = {};
    TemplateShape noLayouts;
    noLayouts.layoutIds = {};
    struct Case { QString file; QString message; };
    // A template without pages and one without layouts share the "empty" message, while a
    // certificate packed under a template's name is refused with the same words as a file that
    // does not exist.
    const Case cases[] = {
        {packTemplate(five, "five.szablon"), "Program nie obsługuje szablonów o tej liczbie stron!"},
        {packTemplate(noPages, "nopages.szablon"), "Szablon jest pusty!"},
        {packTemplate(noLayouts, "nolayouts.szablon"), "Szablon jest pusty!"},
        {packFixture("cert-v3.xml", "certificate.szablon"), "Wybrany szablon jest uszkodzony lub niewłaściwy!"},
        {path("missing.szablon"), "Wybrany szablon jest uszkodzony lub niewłaściwy!"},
    };
    for (const Case& c : cases) {
        MessageRecorder boxes;
        // Windows of earlier rounds live on until TearDown and main_ keeps counting, so the check
        // is on the difference: each failed start must switch the document commands off exactly
        // once.
        const int disabledBefore = main_.disabled;
        TCrtvFORM* w = newWindow();
        EXPECT_FALSE(w->NewFromTemplate(c.file, false, {})) << c.file.toStdString();
        EXPECT_EQ(boxes.texts(), QStringList{c.message}) << c.file.toStdString();
        EXPECT_EQ(boxes.count(ui::Icon::Error), 1);
        EXPECT_EQ(main_.disabled, disabledBefore + 1);
    }
}

TEST_F(WindowTest, AddCommandAsksForPupilsUntilCancelled)
{
    TemplateShape shape;
    shape.pages = {{10, 14, 20}};
    QList<PersonData> offered;
    QList<QStringList> places;
    PersonData first = person(QStringLiteral("Anna Nowak"), QString());
    first.birthPlace = QStringLiteral("Wrocławiu");
    // The clock is fixed so that the entry date offered to the pupils can be compared as a text.
    // It is shared by the whole program and is therefore put back right after the window has used
    // it.
    env::setClock([] { return QDateTime(QDate(2024, 9, 2), QTime(8, 0)); });
    // Plays the dialog for three calls, counted by the size of offered: the first gives Anna, the
    // second Jan, the third cancels and so ends the add command. What the window proposed is noted
    // before it is overwritten.
    CertificateServices().EditNewPerson = [&](TCrtvFORM&, PersonData& values, const QStringList& known) {
        offered << values;
        places << known;
        if (offered.size() > 2)
            return false;
        // The whole struct is replaced below, and with it the number the window proposed. It is
        // kept aside and restored, so the pupils end up with the window's own "1" and "2".
        const QString nr = values.registerNumber;
        values = offered.size() == 1 ? first : person(QStringLiteral("Jan Kowalski"), QString(), QStringLiteral("M"));
        values.registerNumber = nr;
        return true;
    };
    QStringList log;
    // Installed before the window is created, and together with EditNewPerson, so the window finds
    // both; the button checked two lines below is enabled here, whereas a bare window has it
    // disabled.
    SetCertificateWindowPartsFactory([&log](TCrtvFORM&) { return std::make_unique<PartsLog>(log); });
    TCrtvFORM* w = newWindow();
    EXPECT_TRUE(w->SpeedButton1->isEnabled());
    ASSERT_TRUE(w->NewFromTemplate(packTemplate(shape, "t.szablon"), false, {}));
    env::resetClock();

    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered.at(0).registerNumber, QStringLiteral("1"));
    EXPECT_EQ(offered.at(1).registerNumber, QStringLiteral("2"));
    EXPECT_EQ(offered.at(0).entryDate, QStringLiteral("2024-09-02"));
    EXPECT_EQ(offered.at(0).user, QStringLiteral("Sekretariat"));
    EXPECT_EQ(places.at(1), QStringList{"Wrocławiu"});
    EXPECT_EQ(places.at(2), (QStringList{"Wrocławiu", ""})); // each pupil added joins the places
    EXPECT_EQ(w->Document().PupilCount(), 2);
    EXPECT_EQ(row(*w, 0), (QStringList{"1", "Anna Nowak", "Wrocławiu"}));
    EXPECT_EQ(row(*w, 1), (QStringList{"2", "Jan Kowalski", ""}));
    EXPECT_TRUE(w->FModified());
    // Two pupils were added, yet the grades grid is filled once, and no page is refreshed.
    EXPECT_EQ(log, QStringList{"FillGradesGrid"});
}

TEST_F(WindowTest, OpeningCertificateFiles)
{
    struct Case { const char* fixture; bool opens; QStringList messages; int pupils; };
    // Versions 1 and 2 open after the conversion message, version 3 without a word, and a
    // certificate without pupils opens too. The last two are readable XML whose content is
    // refused, so they show kBadContent and not the damaged-file text.
    const Case cases[] = {
        {"cert-v1.xml", true, {kOlderVersion}, 2},
        {"cert-v2.xml", true, {kOlderVersion}, 1},
        {"cert-v3.xml", true, {}, 1},
        {"cert-nopupils.xml", true, {}, 0},
        {"cert-badperson.xml", false, {kBadContent}, 0},
        {"cert-unbound.xml", false, {kBadContent}, 0},
    };
    for (const Case& c : cases) {
        MessageRecorder boxes;
        const QString file = packFixture(QString::fromLatin1(c.fixture), QStringLiteral("plik.crtv"));
        main_.recent.clear();
        const int disabledBefore = main_.disabled;
        TCrtvFORM* w = newWindow();
        EXPECT_EQ(w->OpenDocument(file), c.opens) << c.fixture;
        EXPECT_EQ(boxes.texts(), c.messages) << c.fixture;
        // Conversion changes the document in memory but does not count as a change by the user.
        // With the flag false, closing the window asks nothing, as the first row of
        // CloseQuestionDecisionTable shows.
        EXPECT_FALSE(w->FModified()) << c.fixture;
        if (c.opens) {
            EXPECT_EQ(w->FFileName, file);
            EXPECT_EQ(w->windowTitle(), file);
            EXPECT_EQ(main_.recent, QStringList{file});
            EXPECT_EQ(w->OsobyLV->topLevelItemCount(), c.pupils);
            // Files of version 1 and 2 report 3 as well once they are open: the document held by
            // the window is in the current form, whatever was read.
            EXPECT_EQ(w->Document().DetectVersion(), 3);
            EXPECT_EQ(main_.disabled, disabledBefore);
        } else {
            EXPECT_TRUE(main_.recent.isEmpty());
            EXPECT_EQ(main_.disabled, disabledBefore + 1);
        }
    }
}

TEST_F(WindowTest, FilesThatAreNoCertificateGiveTheDamagedFileMessage)
{
    QFile shortFile(path("short.crtv"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write("ZHT+DY|");
    shortFile.close();
    QFile damaged(path("damaged.crtv"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The container's own magic stands in front, so this file differs from a real one only in the
    // packed data after it. The size is passed explicitly, so the magic is taken as a run of bytes
    // and not as a text that ends at a zero.
    damaged.write(QByteArray(ContainerMagicPlain, ContainerMagicSize) + QByteArray("not a zlib stream"));
    damaged.close();
    // A sound container around broken XML: both elements are left open, so the parser reaches the
    // end of its only line while still inside DOCUMENT. That is where both line numbers in the
    // expected reason come from.
    const QString notXml = pack("notxml.crtv", "<XML><DOCUMENT>");
    // A value the parser cuts at its limit of a text: libxml2 hands over the document
    // with the value "&" alone, marked well formed, after reporting the error; the
    // grade string, last in the file, so went through as "&".
    const QByteArray certificate = read(QStringLiteral("cert-v3.xml"));
    const QByteArray value = "<PERN>O </PERN>";
    // QByteArray::replace changes nothing when the text is not found. Without this check a changed
    // fixture would quietly turn the two oversized cases into something else.
    ASSERT_TRUE(certificate.contains(value));
    // The entity is a piece of text of its own, followed by ten million letters, so the value
    // comes to 10,000,001 characters. That is one over libxml2's limit for a text node, and the
    // cut falls right after the "&".
    const QByteArray cut = "<PERN>&amp;" + QByteArray(10'000'000, 'x');
    // The replacement is made in a copy, because replace works in place and the next line needs
    // the unchanged certificate.
    const QString cutValue = pack("cut.crtv", QByteArray(certificate).replace(value, cut + "</PERN>"));
    // Everything from the PERN element on is dropped and the file ends inside the oversized value,
    // with no closing tags. The reason shown must still be the huge text, the first error, and not
    // the early end that follows from it.
    const QString cutToTheEnd = pack("cutend.crtv", certificate.left(certificate.indexOf(value)) + cut + "xxxx");
    // What the XML load refuses carries its reason; a file it never reads, none.
    const QString cutReason = kDamagedFile + QStringLiteral("\r\nxmlSAX2Characters: huge text node (wiersz 1)");
    const struct {
        QString file;
        QString shown;
    } files[] = {
        {path("short.crtv"), kDamagedFile},
        {path("damaged.crtv"), kDamagedFile},
        {notXml, kDamagedFile
                     + QStringLiteral("\r\nPremature end of data in tag DOCUMENT line 1 (element zaczyna się w wierszu 1, "
                                      "plik kończy się w wierszu 1)")},
        {cutValue, cutReason},
        {cutToTheEnd, cutReason},
        {path("missing.crtv"), kDamagedFile},
    };
    for (const auto& f : files) {
        MessageRecorder boxes;
        TCrtvFORM* w = newWindow();
        EXPECT_FALSE(w->OpenDocument(f.file)) << f.file.toStdString();
        EXPECT_EQ(boxes.texts(), QStringList{f.shown}) << f.file.toStdString();
        EXPECT_EQ(boxes.count(ui::Icon::Error), 1);
    }
}

TEST_F(WindowTest, CraftedFilesAreRefusedInTime)
{
    // A pupil carrying more attributes than any certificate file holds, and notes of so
    // many different names: either would keep the parser busy for minutes.
    QByteArray attributes;
    // Each name is different (a0, a1, a2 ...) because a repeated attribute would be an error by
    // itself. Each begins with a space, so the run can be put straight after an element's name.
    for (int k = 0; k < 300'000; ++k)
        attributes += " a" + QByteArray::number(k) + "=\"\"";
    QByteArray names;
    // Empty elements with 800,000 different names. Here the number of different names in the file
    // is what passes the limit of 4096; no element has too many attributes.
    for (int k = 0; k < 800'000; ++k)
        names += "<n" + QByteArray::number(k) + "/>";
    const QByteArray certificate = read(QStringLiteral("cert-v3.xml"));
    // If the fixture lost one of these places, replace would leave it as it is and the test would
    // open an ordinary certificate.
    ASSERT_TRUE(certificate.contains("<PERSON id=\"1\"") && certificate.contains("<NOTES>"));
    const QByteArray person = QByteArray(certificate).replace("<PERSON id=\"1\"", "<PERSON" + attributes + " id=\"1\"");
    const QByteArray notes = QByteArray(certificate).replace("<NOTES>", "<NOTES>" + names);
    const QByteArray templ = read(QStringLiteral("template.xml"));
    ASSERT_TRUE(templ.contains("<DOCUMENT "));
    const QByteArray document = QByteArray(templ).replace("<DOCUMENT ", "<DOCUMENT" + attributes + " ");
    // The reason comes with the refusal.
    const struct {
        QString file;
        QString shown;
    } files[] = {
        {pack("atrybuty.crtv", person),
         kDamagedFile + QStringLiteral("\r\nElement „PERSON” ma zbyt wiele atrybutów (więcej niż 64). (wiersz 1)")},
        {pack("nazwy.crtv", notes),
         kDamagedFile + QStringLiteral("\r\nPlik zawiera zbyt wiele różnych nazw elementów, atrybutów i encji "
                                       "(więcej niż 4096). (wiersz 1)")},
    };
    for (const auto& f : files) {
        MessageRecorder boxes;
        TCrtvFORM* w = newWindow();
        EXPECT_FALSE(w->OpenDocument(f.file)) << f.file.toStdString();
        EXPECT_EQ(boxes.texts(), QStringList{f.shown}) << f.file.toStdString();
        // Nothing of a refused file may stay behind: the pupil in the fixture must not show up in
        // the window's document.
        EXPECT_EQ(w->Document().PupilCount(), 0);
    }
    MessageRecorder boxes;
    // Templates are under the same limit of 64 attributes but are refused in their own words. The
    // added attributes contain no line breaks, so the line in the reason is still that of the
    // DOCUMENT element in the fixture.
    EXPECT_FALSE(newWindow()->NewFromTemplate(pack("atrybuty.szablon", document), false, {}));
    EXPECT_EQ(boxes.texts(), QStringList{kDamagedTemplate
                                         + QStringLiteral("\r\nElement „DOCUMENT” ma zbyt wiele atrybutów "
                                                          "(więcej niż 64). (wiersz 3)")});
}

TEST_F(WindowTest, ADocumentWithoutPupilsIsNotSaved)
{
    MessageRecorder boxes;
    FileDialogScript dialogs;
    // An answer is ready although no dialog is expected. If the save did ask for a name it would
    // get one, and both the request and the written file would show up below.
    dialogs.answer(path("nowy.crtv"));
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->NewFromTemplate(packTemplate(TemplateShape{}, "t.szablon"), false, {}));
    // A new document is unmodified, so the flag is set by hand. ConfirmSaveChanges can then only
    // stay silent because there are no pupils, not because there is nothing to save.
    w->SetModified(true);
    EXPECT_FALSE(w->SaveDocument());
    EXPECT_FALSE(w->SaveDocumentAs());
    EXPECT_EQ(boxes.texts(), (QStringList{kNoPupils, kNoPupils}));
    EXPECT_TRUE(dialogs.requests().empty());
    EXPECT_FALSE(QFile::exists(path("nowy.crtv")));
    // Closing it asks nothing.
    EXPECT_TRUE(w->ConfirmSaveChanges());
    // Still the two boxes of the refused saves, so closing added none.
    EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(WindowTest, SaveAndOpenAgainKeepBlankGradeSlotsAndEmptyValues)
{
    TemplateShape shape;
    shape.pages = {{10, 12, 20}, {100, 101}};
    shape.classes = {{"100", "zachowanie"}, {"101", "religia"}};
    // The second pupil is given no value for field 12, which makes it the empty value that has to
    // come back empty after the file is read.
    TCrtvFORM* w = windowWithPupils(shape, {person("Anna Nowak", "1"), person("Jan Kowalski", "2", "M")});
    ASSERT_EQ(w->Document().PupilCount(), 2);
    // The string has a blank slot in the middle and another at the end. Trimming the text anywhere
    // between saving and loading would make it "O N" and move or lose a slot.
    w->Document().Pern(1).setText(QStringLiteral("O N "));
    w->SetFieldValue(0, 20, QStringLiteral("2023/2024"));

    MessageRecorder boxes;
    FileDialogScript dialogs;
    const QString target = path("Dokumenty/klasa 4a.crtv");
    dialogs.answer(target);
    ASSERT_TRUE(w->SaveDocument()); // no name yet: save as
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests().front().filter, QStringLiteral("Świadectwa (*.crtv)"));
    EXPECT_EQ(dialogs.requests().front().defaultSuffix, QStringLiteral("crtv"));
    EXPECT_EQ(dialogs.requests().front().directory, Folders().DocumentsFolder);
    EXPECT_TRUE(dialogs.requests().front().confirmOverwrite);
    EXPECT_EQ(w->FFileName, target);
    EXPECT_EQ(w->windowTitle(), target);
    EXPECT_EQ(main_.recent, QStringList{target});
    EXPECT_FALSE(w->FModified());
    EXPECT_TRUE(boxes.texts().isEmpty());

    // A second window reads the file, so the checks below see what was written to the disk and not
    // what the first window still holds in memory.
    TCrtvFORM* again = newWindow();
    ASSERT_TRUE(again->OpenDocument(target));
    EXPECT_TRUE(boxes.texts().isEmpty());
    const CertificateDocument& doc = again->Document();
    ASSERT_EQ(doc.PupilCount(), 2);
    EXPECT_EQ(doc.Pern(1).text(), QStringLiteral("O N "));
    EXPECT_EQ(doc.Pern(0).text(), QStringLiteral("O N "));
    EXPECT_EQ(doc.GetFieldValue(1, 12), QString());
    EXPECT_EQ(doc.GetFieldValue(0, 20), QStringLiteral("2023/2024"));
    EXPECT_EQ(doc.Person(1).child(1).childCount(), 2);
    EXPECT_EQ(row(*again, 1), row(*w, 1));

    // Saving again goes to the same file without a dialog.
    again->SetFieldValue(0, 12, QStringLiteral("5 marca"));
    // Setting a field marks the window by itself; the window was unmodified after opening, so no
    // SetModified call is needed here.
    ASSERT_TRUE(again->FModified());
    ASSERT_TRUE(again->SaveDocument());
    EXPECT_EQ(dialogs.requests().size(), 1u);
    // Loaded past the windows, straight from the file, to show that the second save reached the
    // same path although no second dialog was asked for.
    CertificateDocument reread;
    ASSERT_EQ(LoadCertificateFile(reread, target).outcome, OpenOutcome::Opened);
    EXPECT_EQ(reread.GetFieldValue(0, 12), QStringLiteral("5 marca"));
}

TEST_F(WindowTest, AFailedSaveKeepsTheWindowsState)
{
    // The pupil is needed: without one the save would be refused before it came to the file.
    // Adding him also leaves the document modified, which the checks after the failed save rely
    // on.
    TCrtvFORM* w = windowWithPupils(TemplateShape{}, {person("Anna Nowak", "1")});
    // A target whose folder is a file cannot be written, whatever the user's rights.
    QFile blocker(path("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = path("plik/klasa.crtv");

    MessageRecorder boxes;
    FileDialogScript dialogs;
    dialogs.answer(target);
    EXPECT_FALSE(w->SaveDocumentAs());
    const QString noFolder = QStringLiteral("Błąd zapisu pliku!\r\nFolder pliku już nie istnieje.");
    EXPECT_EQ(boxes.texts(), QStringList{noFolder});
    // The chosen name must not be taken over before the file is written. Otherwise the window
    // would carry the name of a file that does not exist and look saved.
    EXPECT_EQ(w->FFileName, QString());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("o"));
    EXPECT_TRUE(w->FModified());
    EXPECT_TRUE(main_.recent.isEmpty());

    // A window with a name keeps it.
    w->FFileName = target;
    // With a name set, the save goes straight to that path without a dialog and fails for the same
    // reason, which gives the second box counted below.
    EXPECT_FALSE(w->SaveDocument());
    EXPECT_EQ(w->FFileName, target);
    EXPECT_TRUE(w->FModified());
    EXPECT_EQ(boxes.count(noFolder), 2);
}

// Another program (or another copy on a shared folder) replaced the file after it was
// opened here: the save asks before overwriting it, "Nie" leads to "Zapisz jako ...".
TEST_F(WindowTest, SaveOverAFileChangedOnDiskAsksFirst)
{
    // Rebuilds the whole question for a path, so that a change in its wording or in the place of
    // the file name is noticed.
    const auto changedText = [](const QString& file) {
        return QStringLiteral("Plik \"%1\" został zmieniony na dysku po otwarciu go w tym oknie (na przykład przez "
                              "inny program lub na innym komputerze).\r\n\r\nCzy zastąpić go danymi z tego okna? "
                              "Zmiany zapisane w nim w międzyczasie zostaną utracone.\r\n\r\nWybierz \"Nie\", aby "
                              "zapisać dane z tego okna w innym pliku (\"Zapisz jako ...\"), lub \"Anuluj\", aby "
                              "niczego nie zapisywać.")
            .arg(file);
    };
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    struct Case {
        const char* what;
        ui::Button answer;
        QString saveAs;       // the answer of "Zapisz jako ..." ("" cancelled), when it is asked
        bool saved;
        bool overwritten;     // the changed file gave way to this window's data
    };
    // "Tak" alone overwrites the file. "Nie" goes on to a dialog, where cancelling saves nothing
    // and another name saves there and leaves the changed file as it is. An empty saveAs stands
    // for the cancelled dialog and is passed on as a null path.
    const Case cases[] = {
        {"Anuluj", ui::Cancel, {}, false, false},
        {"Nie, then Zapisz jako cancelled", ui::No, QStringLiteral(""), false, false},
        {"Nie, then Zapisz jako another file", ui::No, QStringLiteral("inny.crtv"), true, false},
        {"Tak", ui::Yes, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Packed anew in each round, since the "Tak" case and the other program's save both change
        // it.
        const QString file = packFixture(QStringLiteral("cert-v3.xml"), QStringLiteral("klasa.crtv"));
        TCrtvFORM* w = newWindow();
        ASSERT_TRUE(w->OpenDocument(file));
        w->SetFieldValue(0, 20, QStringLiteral("2024/2025"));
        w->SetModified(true);
        // The other program's version: written whole again, with other content.
        TCrtvFORM* other = newWindow();
        ASSERT_TRUE(other->OpenDocument(file));
        other->SetFieldValue(0, 20, QStringLiteral("1999/2000"));
        // Saved by the file function and not by the other window's SaveDocument, so that only the
        // file changes and no window under test takes part.
        ASSERT_TRUE(SaveCertificateFile(other->Document(), file, false, {}, {}));
        const QByteArray theirs = bytes(file);

        MessageRecorder boxes;
        boxes.answer(c.answer);
        FileDialogScript dialogs;
        const bool asksForName = c.answer == ui::No;
        if (asksForName)
            dialogs.answer(c.saveAs.isEmpty() ? QString() : path(c.saveAs));
        EXPECT_EQ(w->SaveDocument(), c.saved);
        ASSERT_EQ(boxes.texts(), QStringList{changedText(file)});
        EXPECT_EQ(boxes.shown().front().buttons, ui::Yes | ui::No | ui::Cancel);
        // Enter leads to a different file, not to the loss of the other program's changes.
        EXPECT_EQ(boxes.shown().front().defaultButton, ui::No);
        ASSERT_EQ(dialogs.requests().size(), asksForName ? 1u : 0u);
        if (asksForName) {
            // The dialog starts from the present file, so the user only has to change its name.
            EXPECT_EQ(dialogs.requests().front().fileName, file);
        }
        // Their bytes must be untouched in every case but "Tak"; comparing whole contents also
        // catches a file that was partly written.
        EXPECT_EQ(bytes(file) != theirs, c.overwritten);
        EXPECT_EQ(w->FModified(), !c.saved);
        if (c.saved) {
            TCrtvFORM* reread = newWindow();
            // FFileName tells where the data went: the original path after "Tak", inny.crtv after
            // "Nie" with another name.
            ASSERT_TRUE(reread->OpenDocument(w->FFileName));
            EXPECT_EQ(reread->GetFieldValue(0, 20), QStringLiteral("2024/2025"));
            // What was saved is what the window now counts on: the next save asks nothing.
            boxes.clear();
            w->SetFieldValue(0, 20, QStringLiteral("2025/2026"));
            w->SetModified(true);
            EXPECT_TRUE(w->SaveDocument());
            EXPECT_TRUE(boxes.texts().isEmpty());
        }
        QFile::remove(path(QStringLiteral("inny.crtv")));
    }

    // The same bytes written again are no change, nor is a file that is gone.
    const QString file = packFixture(QStringLiteral("cert-v3.xml"), QStringLiteral("klasa.crtv"));
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->OpenDocument(file));
    MessageRecorder boxes;
    // The file is deleted and created again with equal content. It is a new file on the disk, yet
    // the save must not ask, because only the content counts.
    const QByteArray same = bytes(file);
    QFile::remove(file);
    ASSERT_TRUE(files::writeWhole(file, QByteArrayView(same)));
    w->SetModified(true);
    EXPECT_TRUE(w->SaveDocument());
    // With the file gone there is nothing of anybody else's to lose, so the save writes it again
    // without a question.
    QFile::remove(file);
    w->SetModified(true);
    EXPECT_TRUE(w->SaveDocument());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// The other program's version may be exactly as long as the one read here: the window
// tells it by its content, not by its size.
TEST_F(WindowTest, SaveOverAFileChangedOnDiskToTheSameSizeAsksFirst)
{
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString fixture = packFixture(QStringLiteral("cert-v3.xml"), QStringLiteral("wzor.crtv"));
    // The file as a copy of the program writes it with a school year.
    const auto saveWithYear = [&](const QString& target, int year) {
        CertificateDocument doc;
        EXPECT_EQ(LoadCertificateFile(doc, fixture).outcome, OpenOutcome::Opened);
        doc.SetFieldValue(0, 20, QStringLiteral("%1/%2").arg(year).arg(year + 1));
        EXPECT_TRUE(SaveCertificateFile(doc, target, false, {}, {}));
        return bytes(target);
    };
    const QString file = path(QStringLiteral("klasa.crtv"));
    const QByteArray ours = saveWithYear(file, 2000);
    ASSERT_FALSE(ours.isEmpty());
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->OpenDocument(file));
    w->SetFieldValue(0, 20, QStringLiteral("2024/2025"));
    w->SetModified(true);

    // Another copy of the program changes the year and saves: of a few such changes,
    // one whose packed file keeps the size.
    QByteArray theirs;
    // The years have equal length, but packing may still give files of different sizes. The loop
    // tries 2001 to 2099 and stops at the first result as long as the one for 2000. Each try goes
    // to inna.crtv, so the file the window has opened stays as it was until the choice is made.
    for (int year = 2001; year < 2100 && theirs.isEmpty(); ++year) {
        const QByteArray written = saveWithYear(path(QStringLiteral("inna.crtv")), year);
        if (written.size() == ours.size() && written != ours)
            theirs = written;
    }
    // Without a file of the same size the rest would repeat the ordinary case, so the test stops
    // here.
    ASSERT_FALSE(theirs.isEmpty());
    ASSERT_TRUE(files::writeWhole(file, QByteArrayView(theirs)));

    MessageRecorder boxes;
    boxes.answer(ui::Cancel);
    EXPECT_FALSE(w->SaveDocument());
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().front().startsWith(QStringLiteral("Plik \"%1\" został zmieniony na dysku").arg(file)));
    // Cancelling leaves the other version on the disk and this window's change still unsaved.
    EXPECT_EQ(bytes(file), theirs);
    EXPECT_TRUE(w->FModified());
}

TEST_F(WindowTest, CloseQuestionDecisionTable)
{
    enum Name { None, Existing };
    struct Case {
        bool modified;
        bool pupils;
        Name name;
        ui::Button answer;     // NoButton: no question expected
        QString dialogAnswer;  // for save as
        bool mayClose;
        bool written;
    };
    const QString saved = path("Dokumenty/zapisany.crtv");
    // A question comes only for a modified document with pupils. "Nie" closes without writing, and
    // "Tak" must end in a written file before the window may close: in the last row the name
    // dialog is cancelled, so closing is refused and the data stays.
    const Case cases[] = {
        {false, true, Existing, ui::NoButton, {}, true, false},
        {true, false, Existing, ui::NoButton, {}, true, false},
        {true, true, Existing, ui::Cancel, {}, false, false},
        {true, true, Existing, ui::No, {}, true, false},
        {true, true, Existing, ui::Yes, {}, true, true},
        {true, true, None, ui::Yes, saved, true, true},
        {true, true, None, ui::Yes, {}, false, false}, // save as cancelled
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        // The file is removed before each round, so its existence afterwards shows what this round
        // wrote. For the named rows it also means that no question about a file changed on disk
        // gets in the way.
        QFile::remove(saved);
        TCrtvFORM* w = c.pupils ? windowWithPupils(TemplateShape{}, {person("Anna Nowak", "1")}) : newWindow();
        if (!c.pupils) {
            ASSERT_TRUE(w->NewFromTemplate(packTemplate(TemplateShape{}, "t.szablon"), false, {}));
        }
        if (c.name == Existing)
            w->FFileName = saved;
        // Set in every row, because adding a pupil has already marked the document modified and a
        // document without pupils starts unmodified.
        w->SetModified(c.modified);
        MessageRecorder boxes;
        FileDialogScript dialogs;
        if (c.answer != ui::NoButton)
            boxes.answer(c.answer);
        // Queued in every row, used only by the two without a name; an empty answer cancels the
        // dialog.
        dialogs.answer(c.dialogAnswer);
        EXPECT_EQ(w->ConfirmSaveChanges(), c.mayClose);
        if (c.answer == ui::NoButton) {
            EXPECT_TRUE(boxes.texts().isEmpty());
        } else {
            ASSERT_FALSE(boxes.shown().empty());
            EXPECT_EQ(boxes.shown().front().text, kSaveQuestion);
            EXPECT_EQ(boxes.shown().front().buttons, ui::Yes | ui::No | ui::Cancel);
        }
        EXPECT_EQ(QFile::exists(saved), c.written);
    }
}

TEST_F(WindowTest, ClosingTheWindowAsksAndFreesIt)
{
    TCrtvFORM* w = windowWithPupils(TemplateShape{}, {person("Anna Nowak", "1")});
    QPointer<TCrtvFORM> guard(w);
    MessageRecorder boxes;
    boxes.answer(ui::Cancel);
    EXPECT_FALSE(w->close());
    // Had the refused close marked the window for deletion, it would be freed here and the guard
    // would turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(guard);
    EXPECT_EQ(main_.disabled, 0);

    // Closing is refused before the save question, so the number of boxes stays at one.
    w->FBuildingPage = true; // a page being built: no question, no closing
    EXPECT_FALSE(w->close());
    EXPECT_EQ(boxes.shown().size(), 1u);
    w->FBuildingPage = false;

    boxes.answer(ui::No);
    EXPECT_TRUE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
    // The commands go off when the window really goes, once, and not at either of the two refused
    // attempts.
    EXPECT_EQ(main_.disabled, 1);
    EXPECT_EQ(boxes.count(kSaveQuestion), 2);
}

TEST_F(WindowTest, NoClosingWhileADialogOfTheProgramIsOpen)
{
    TCrtvFORM* w = windowWithPupils(TemplateShape{}, {person("Anna Nowak", "1")});
    MessageRecorder boxes;
    QDialog dialog;
    dialog.setModal(true);
    // Shown with show and not exec, so the test goes on while the dialog is open; the assertion
    // below makes sure that Qt counts it as the active modal widget.
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_FALSE(w->FormCloseQuery());
    EXPECT_TRUE(boxes.texts().isEmpty());
    dialog.hide();
    // With the dialog hidden the same call gets as far as the save question. The earlier refusal
    // was therefore due to the dialog and not to the document.
    boxes.answer(ui::No);
    EXPECT_TRUE(w->FormCloseQuery());
}

TEST_F(WindowTest, WindowLivesInTheMainWindowsMdiArea)
{
    // Keeps the recorder's behaviour but offers a real area, while the fixture's main window
    // returns null and leaves its windows without a frame.
    struct MdiLink : RecordingMainWindow {
        QMdiArea area;
        QMdiArea* mdiArea() override { return &area; }
    } link;
    link.area.show();
    // Has to come before newWindow, because the window takes its place in the area when it is
    // created.
    SetMainLink(&link);
    TCrtvFORM* w = newWindow();
    ASSERT_EQ(link.area.subWindowList().size(), 1);
    QMdiSubWindow* frame = link.area.subWindowList().first();
    EXPECT_EQ(frame->widget(), w);
    // Shown by the main window once its document is open, not while it is still empty.
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(w->widget(), w);
    w->FBuildingPage = true; // the frame asks the window before it closes
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(link.area.subWindowList().size(), 1);
    w->FBuildingPage = false;
    // Freeing the window, as the main window does after a failed open, takes its frame.
    delete w->widget();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(link.area.subWindowList().isEmpty());
    // The local link ends with this test, before TearDown runs, so main_ must be back in place by
    // then.
    SetMainLink(&main_);
}

// With two files open, the question about saving stands over the file it asks about.
TEST_F(WindowTest, TheSaveQuestionBringsItsFileToTheFront)
{
    struct MdiLink : RecordingMainWindow {
        QMdiArea area;
        QMdiArea* mdiArea() override { return &area; }
    } link;
    link.area.show();
    SetMainLink(&link);
    TCrtvFORM* modified = windowWithPupils(TemplateShape{}, {person("Anna Nowak", "1")});
    TCrtvFORM* other = windowWithPupils(TemplateShape{}, {person("Jan Kos", "1")});
    // The frames start hidden, and the test needs both on screen before it makes one of them the
    // active one.
    for (QMdiSubWindow* frame : link.area.subWindowList())
        frame->show();
    modified->SetModified(true);
    other->SetModified(false);
    link.area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->parentWidget()));
    ASSERT_EQ(link.area.activeSubWindow()->widget(), other);

    MessageRecorder boxes;
    QWidget* frontWhenAsked = nullptr;
    // The front window is noted at the moment the question is asked. A check after the call could
    // not tell whether the file came forward before the question or after it.
    boxes.answerWith([&](const ui::MessageRequest&) {
        frontWhenAsked = link.area.activeSubWindow() ? link.area.activeSubWindow()->widget() : nullptr;
        return ui::No;
    });
    EXPECT_TRUE(modified->ConfirmSaveChanges());
    ASSERT_EQ(boxes.texts(), QStringList{kSaveQuestion});
    EXPECT_EQ(frontWhenAsked, modified);
    // The area frees both windows when link goes out of scope, so the main link must already point
    // at main_, which outlives them. The fixture's QPointers turn null and TearDown deletes
    // nothing twice.
    SetMainLink(&main_);
}

TEST_F(WindowTest, TabChangesCommitWhatTheTabHolds)
{
    QStringList log;
    SetCertificateWindowPartsFactory([&log](TCrtvFORM&) { return std::make_unique<PartsLog>(log); });
    TemplateShape shape;
    shape.pages = {{10}, {100}};
    MessageRecorder boxes;
    TCrtvFORM* empty = newWindow();
    ASSERT_TRUE(empty->NewFromTemplate(packTemplate(shape, "t.szablon"), false, {}));
    // Making the document has already asked for the grid once; without the clear that call would
    // hide whether the refused tab change asks for anything.
    log.clear();
    empty->ShowTab(TCrtvFORM::OcenyTab);
    EXPECT_EQ(empty->activeTabIndex(), TCrtvFORM::OsobyTab); // refused without pupils
    EXPECT_EQ(boxes.texts(), QStringList{kNoPupils});
    EXPECT_TRUE(log.isEmpty());

    TCrtvFORM* w = windowWithPupils(shape, {person("Anna Nowak", "1")});
    log.clear();
    boxes.clear();
    w->ShowTab(TCrtvFORM::OcenyTab);
    EXPECT_EQ(w->ActiveTabTag(), 0);
    w->ShowTab(TCrtvFORM::FirstPageTab);
    EXPECT_EQ(w->ActiveTabTag(), 1);
    EXPECT_EQ(main_.status, QString()); // a page tab before any page was shown
    // The recording parts do not build a page, so the layout index is set by hand. It counts from
    // 0 and the status text from 1: index 0 reads "Układ 1".
    w->FCurrentLayoutIndex = 0;
    w->UpdateStatusText();
    EXPECT_EQ(main_.status, QStringLiteral("T, Układ 1"));
    w->ShowTab(TCrtvFORM::OsobyTab);
    EXPECT_EQ(main_.status, QStringLiteral("T"));
    // The calls of all three tab changes in one list. The order matters: grades are transferred to
    // the document before the page that shows them is refreshed, and the field edited on the page
    // is committed last, on leaving it.
    EXPECT_EQ(log, (QStringList{"FillPersonLists", "FillGradesGrid", "TransferAllGrades", "RefreshPageView",
                                "CommitEdited"}));
    EXPECT_TRUE(boxes.texts().isEmpty());

    // Saving commits the visible tab first.
    log.clear();
    w->ShowTab(TCrtvFORM::FirstPageTab);
    log.clear();
    // No answer is queued, so the name dialog is cancelled and the save returns false. The commit
    // is in the log all the same, so it comes before the save is complete.
    FileDialogScript dialogs; // cancelled
    EXPECT_FALSE(w->SaveDocument());
    EXPECT_EQ(log, QStringList{"CommitEdited"});
}

TEST_F(WindowTest, PeselColumnFollowsTheMenuItem)
{
    TemplateShape shape;
    shape.pages = {{10, 13, 15}};
    PersonData anna = person("Anna Nowak", "1");
    anna.pesel = QStringLiteral("11230512345");
    anna.year = QStringLiteral("2011");
    TCrtvFORM* w = windowWithPupils(shape, {anna});
    // The template's fields 13 and 15 give the last two columns, after the number and the name
    // that stand first in every list here.
    EXPECT_EQ(headers(*w), (QStringList{"Płeć    Nr w dzienniku", "Imiona i nazwisko", "Rok urodzenia (rrrr)",
                                        "Województwo urodzenia"}));
    EXPECT_FALSE(w->DodajPESELMI->isChecked());

    w->DodajPESELMI->trigger();
    EXPECT_TRUE(AppState().settings.ShowPesel);
    // Field 70 is put in front of the template's own fields, so PESEL lands at column 2 and the
    // year of birth moves from 2 to 3.
    EXPECT_EQ(w->FPersonColumns, (QStringList{"70", "13", "15"}));
    EXPECT_EQ(headers(*w).at(2), QStringLiteral("PESEL"));
    EXPECT_EQ(row(*w, 0), (QStringList{"1", "Anna Nowak", "11230512345", "2011", ""}));

    // A window opened now starts with the column; this one drops it when unticked.
    TCrtvFORM* other = windowWithPupils(shape, {anna});
    // The setting is read when a window is created. After that each window goes by its own menu
    // item, so unticking it in one window leaves the column in the other, as the last check shows.
    EXPECT_TRUE(other->DodajPESELMI->isChecked());
    EXPECT_EQ(headers(*other).at(2), QStringLiteral("PESEL"));
    w->DodajPESELMI->trigger();
    EXPECT_FALSE(AppState().settings.ShowPesel);
    EXPECT_EQ(w->FPersonColumns, (QStringList{"13", "15"}));
    EXPECT_EQ(row(*w, 0), (QStringList{"1", "Anna Nowak", "2011", ""}));
    EXPECT_EQ(headers(*other).at(2), QStringLiteral("PESEL"));
}

TEST_F(WindowTest, PupilListCommands)
{
    TCrtvFORM* w = windowWithPupils(TemplateShape{}, {person("Anna Nowak", "10"), person("Jan Kowalski", "9"),
                                                     person("Ewa Lis", "x")});
    // A mark on Jan's grade string. Grade strings are found by the pupil's index, so after a sort
    // the mark shows whether they moved together with the pupils.
    w->Document().Pern(1).setText(QStringLiteral("O5"));

    // Sorting by a header click, twice for the other direction; the selection stays.
    w->SelectPupil(1);
    w->SetModified(false);
    w->OsobyLV->header()->sectionClicked(0);
    EXPECT_EQ(w->FSortDirection, -1); // the same column as before: the direction turns
    EXPECT_EQ(w->OsobyLV->topLevelItem(0)->text(0), QStringLiteral("10"));
    // A click on another column keeps the direction, and with -1 the names run Anna, Ewa, Jan. Jan
    // ends in row 2, where his "O5" and the selection must be found as well.
    w->OsobyLV->header()->sectionClicked(1);
    EXPECT_EQ(w->FSortColumn, 1);
    EXPECT_EQ(w->FSortDirection, -1);
    EXPECT_EQ(row(*w, 0).at(1), QStringLiteral("Anna Nowak"));
    EXPECT_EQ(row(*w, 2).at(1), QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(w->Document().Pern(2).text(), QStringLiteral("O5"));
    EXPECT_EQ(w->SelectedPupil(), 2);
    EXPECT_TRUE(w->FModified()); // the stored order changed

    // In-place edit of the register number.
    w->SetModified(false);
    // Changing the item's text is what an edit in the list does; the window has to carry it over
    // into the document and mark it modified.
    w->OsobyLV->topLevelItem(0)->setText(0, QStringLiteral("15"));
    EXPECT_EQ(w->Document().PersonValue(0, PersonNr), QStringLiteral("15"));
    EXPECT_TRUE(w->FModified());

    // Delete: No keeps the pupil, Yes removes him with his grade string.
    MessageRecorder boxes;
    boxes.answer(ui::No);
    boxes.answer(ui::Yes);
    w->SelectPupil(2);
    w->Usu1->trigger();
    EXPECT_EQ(w->Document().PupilCount(), 3);
    // Cleared after the refused deletion, so that the flag at the end comes from the real one.
    w->SetModified(false);
    w->Usu1->trigger();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Czy na pewno usunąć ucznia \"Jan Kowalski\" z listy?"));
    EXPECT_EQ(w->Document().PupilCount(), 2);
    EXPECT_EQ(w->OsobyLV->topLevelItemCount(), 2);
    // One grade string per remaining pupil: leaving Jan's behind would give each later pupil the
    // grades of somebody else.
    EXPECT_EQ(w->Document().Notes().childCount(), 2);
    EXPECT_TRUE(w->FModified());
}

TEST_F(WindowTest, EditAndDesignerCommandsReachTheirDialogs)
{
    int edits = 0;
    int designs = 0;
    // Counts the call and returns true, since the count is at least 1 by then; the window takes
    // that as an accepted edit.
    CertificateServices().EditDocumentPerson = [&edits](TCrtvFORM&) { return ++edits > 0; };
    CertificateServices().EditTemplateLayouts = [&designs](TCrtvFORM&) { ++designs; };
    QStringList log;
    SetCertificateWindowPartsFactory([&log](TCrtvFORM&) { return std::make_unique<PartsLog>(log); });
    TemplateShape shape;
    shape.pages = {{10}};
    TCrtvFORM* w = windowWithPupils(shape, {person("Anna Nowak", "1")});
    w->FormActivate();
    w->OsobyLV->clearSelection();
    w->Modyfikuj1->trigger();
    EXPECT_EQ(edits, 0); // no row selected
    w->SelectPupil(0);
    w->Modyfikuj1->trigger();
    EXPECT_EQ(edits, 1);

    w->ShowTab(TCrtvFORM::FirstPageTab);
    log.clear();
    ASSERT_TRUE(w->Waciwociformularza1->isEnabled());
    w->Waciwociformularza1->trigger();
    EXPECT_EQ(designs, 1);
    // The open field is committed twice, once as edited and once as changed, and the page is
    // rebuilt after both, so that it shows the layouts as the designer left them.
    EXPECT_EQ(log, (QStringList{"CommitEdited", "CommitChanged", "RefreshPageView"}));

    // Off the pages the designer runs alone: nothing to commit, no page to rebuild.
    for (TCrtvFORM::Tab tab : {TCrtvFORM::OsobyTab, TCrtvFORM::OcenyTab}) {
        w->ShowTab(tab);
        // The tab change writes calls of its own, so the log is emptied between it and the
        // command.
        log.clear();
        const int before = designs;
        w->Waciwociformularza1->trigger();
        EXPECT_EQ(designs, before + 1) << tab;
        EXPECT_TRUE(log.isEmpty()) << tab << " " << log.join(QStringLiteral(", ")).toStdString();
    }
}

// A command of the window that hands it to another part of the program keeps the window
// until the command has ended, whatever closes it meanwhile: the command would go on in
// a freed window.
TEST_F(WindowTest, NoClosingWhileOneOfTheWindowsOwnCommandsRuns)
{
    QStringList closes;
    // Tries to close the window from inside the command, as a user or another part of the program
    // might, and notes whether the window agreed.
    const auto tryClose = [&closes](TCrtvFORM& window) { closes << (window.close() ? "closed" : "kept"); };
    CertificateServices().EditTemplateLayouts = tryClose;
    CertificateServices().EditDocumentPerson = [&tryClose](TCrtvFORM& window) {
        tryClose(window);
        return true;
    };
    CertificateServices().PrintActiveTab = tryClose;
    TCrtvFORM* w = windowWithPupils(TemplateShape{}, {person("Anna Nowak", "1")});
    QPointer<TCrtvFORM> alive(w);
    w->SetModified(true);
    // The edit command does nothing without a selected row, and its attempt would then be absent
    // from closes.
    w->SelectPupil(0);
    MessageRecorder boxes;
    for (int i = 0; i < 3; ++i)
        boxes.answer(ui::No); // were the save question asked, the window would go
    w->Waciwociformularza1->trigger();
    w->Modyfikuj1->trigger();
    w->run(DocumentWindow::Command::Print);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive);
    EXPECT_EQ(closes, (QStringList{"kept", "kept", "kept"}));
    EXPECT_TRUE(boxes.texts().isEmpty()); // refused before the save question

    // Once they have ended the window closes as usual.
    EXPECT_TRUE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

TEST(WindowColours, DarkenColorRoundsHalvesToEven)
{
    struct Case { int in; int out; };
    // Each channel becomes nine tenths of itself, a half going to the even neighbour: 5 gives 4.5
    // and so 4, while 15 gives 13.5 and so 14. Rounding halves up would turn 5 into 5 and 25 into
    // 23.
    const Case cases[] = {{255, 230}, {5, 4}, {15, 14}, {25, 22}, {35, 32}, {10, 9}, {0, 0}, {240, 216}};
    for (const Case& c : cases)
        EXPECT_EQ(DarkenColor(QColor(c.in, c.in, c.in)).red(), c.out) << c.in;
}

// A question whose "Tak" keeps a wrong value or loses data has "Nie" as its default
// button, so Enter pressed out of habit changes nothing. Unanswered, each box here takes
// its default, as Enter would.
TEST_F(WindowTest, QuestionsThatKeepAWrongValueOrLoseDataDefaultToNo)
{
    TCrtvFORM* w = windowWithPupils(TemplateShape{}, {person("Anna Nowak", "1"), person("Jan Kowalski", "2")});
    // A base entry with a name and a sex. Each row copies it and spoils one value, so only that
    // value can raise a question and the rows do not affect each other.
    PersonalDataEntry entry;
    entry.name = QStringLiteral("Anna Nowak");
    entry.sexIndex = 1;
    const struct {
        const char* name;
        QString question;
        ui::Button defaultButton;
        std::function<bool()> askAndKeep; // runs the command; true when nothing was lost or kept wrong
    } rows[] = {
        {"wrong PESEL", kPeselQuestion, ui::No,
         [&] {
             // Eleven digits that break the PESEL rule: the weighted sum of the first ten is 217,
             // which calls for the check digit 3, and the last digit is 1. Getting the field back
             // means the value was not accepted.
             PersonalDataEntry e = entry;
             e.pesel = QStringLiteral("12345678901");
             return CheckPersonalData(e) == PersonalDataField::Pesel;
         }},
        {"voivodeship outside the list", kVoivodeshipQuestion, ui::No,
         [&] {
             PersonalDataEntry e = entry;
             e.voivodeship = QStringLiteral("mazowsze");
             return CheckPersonalData(e) == PersonalDataField::Voivodeship;
         }},
        {"delete a pupil", QStringLiteral("Czy na pewno usunąć ucznia \"Jan Kowalski\" z listy?"), ui::No,
         [&] {
             w->SelectPupil(1);
             w->Usu1->trigger();
             return w->Document().PupilCount() == 2;
         }},
    };
    for (const auto& row : rows) {
        // A new recorder without answers for each row, so each box takes its default button and
        // the count of one belongs to this row alone.
        MessageRecorder boxes;
        EXPECT_TRUE(row.askAndKeep()) << row.name;
        ASSERT_EQ(boxes.shown().size(), 1u) << row.name;
        EXPECT_EQ(boxes.shown()[0].text, row.question) << row.name;
        EXPECT_EQ(boxes.shown()[0].icon, ui::Icon::Question) << row.name;
        EXPECT_EQ(boxes.shown()[0].defaultButton, row.defaultButton) << row.name;
    }
}

// The pupil list keeps its stripes, and the chosen pupil stands out in the palette's
// highlight, not in one more pale blue.
TEST_F(WindowTest, SelectedPupilStandsOutFromTheStripes)
{
    TCrtvFORM* w = windowWithPupils(TemplateShape{}, {person("Anna Nowak", "1"), person("Jan Kowalski", "2"),
                                                     person("Ewa Lis", "3")});
    w->resize(800, 500);
    w->show();
    // The list must be laid out and painted before it is grabbed, otherwise the cells have no
    // useful position or colour.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->SelectPupil(1);
    QTreeWidget* list = w->OsobyLV;
    const QImage shot = list->viewport()->grab().toImage();
    // Sampled in the name column, right of its text.
    auto background = [&](int row) {
        // Two pixels in from the right edge at half height, where the short names do not reach and
        // only the background is seen.
        const QRect cell = list->visualRect(list->model()->index(row, 1));
        return shot.pixelColor(cell.right() - 2, cell.center().y());
    };
    EXPECT_EQ(background(0), QColor(185, 209, 246));
    EXPECT_EQ(background(2), QColor(185, 209, 246));
    const QColor selected = background(1);
    const QPalette palette = list->palette();
    // Either group is accepted, because the test window may or may not have the focus when the
    // picture is taken.
    EXPECT_TRUE(selected == palette.color(QPalette::Active, QPalette::Highlight)
                || selected == palette.color(QPalette::Inactive, QPalette::Highlight))
        << selected.name().toStdString();
    EXPECT_NE(selected, QColor(150, 188, 244));
}

// The window is filled while still hidden in the MDI area; the list's columns share its
// width once it has one, not the width of a list never shown.
TEST_F(WindowTest, PupilColumnsShareTheListsWidthOnceTheWindowIsShown)
{
    struct MdiLink : RecordingMainWindow {
        QMdiArea area;
        QMdiArea* mdiArea() override { return &area; }
    } link;
    link.area.resize(1000, 600);
    link.area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&link.area));
    SetMainLink(&link);
    AppState().settings.ShowPesel = true;
    TCrtvFORM* w = windowWithPupils(TemplateShape{}, {person("Anna Nowak", "1")});
    QMdiSubWindow* frame = link.area.subWindowList().first();
    EXPECT_FALSE(frame->isVisible());
    frame->showMaximized();
    QTreeWidget* list = w->OsobyLV;
    // The maximised size arrives through events. Waiting for more than 500 pixels keeps the share
    // below from being worked out on the width the list had before it was shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->viewport()->width() > 500; }));
    // Whole pixels only: 1000 over 3 columns gives 333 each, and the one left over goes to the
    // last, which is why that column is only checked to be at least the share.
    const int share = list->viewport()->width() / list->columnCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->columnWidth(0) == share; }));
    // The last column also takes what the division leaves over.
    for (int c = 0; c + 1 < list->columnCount(); ++c)
        EXPECT_EQ(list->columnWidth(c), share) << c;
    EXPECT_GE(list->columnWidth(list->columnCount() - 1), share);
    // The window and its frame are freed while the local link and its area still exist, and only
    // then does main_ return.
    delete w->widget();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMainLink(&main_);
}
