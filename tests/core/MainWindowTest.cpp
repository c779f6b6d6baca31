// The main window for real, offscreen: its document commands with certificate windows
// coming and going, the recent-files menu, the commands that open files, help and web
// pages, its creation from the settings and its exit sequence.
#include "core/PositionedHint.h"
#include "core/QN_Main.h"
#include "core/RecentFiles.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "ShellTestSupport.h"
#include "support/UiDoubles.h"

#include <QMenu>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

using namespace shell_test;
using testing_support::FileDialogScript;
using testing_support::MessageRecorder;

namespace {

// The eleven document commands: seven menu items and four toolbar buttons.
const char* const kDocumentMenuItems[] = {"ZapiszMI", "ZapiszJakoMI", "ZamknijMI", "HasloMI",
                                          "DrukujMI", "ImportMI",     "EksportMI"};
const char* const kDocumentButtons[] = {"ZapiszSB", "DrukujSB", "ImportSB", "WymianaExSB"};

QStringList enabledDocumentCommands(TMainFORM& w)
{
    QStringList on;
    for (const char* name : kDocumentMenuItems) {
        auto* action = w.findChild<QAction*>(name);
        EXPECT_TRUE(action) << name;
        if (action && action->isEnabled())
            on << name;
    }
    for (const char* name : kDocumentButtons) {
        auto* button = w.ToolBar->findChild<QToolButton*>(name);
        EXPECT_TRUE(button) << name;
        if (button && button->isEnabled())
            on << name;
    }
    return on;
}

// The items of "&Pliki" between OstatnioOtwarteMI and "&Zakończ".
QList<QAction*> recentSection(TMainFORM& w)
{
    const QList<QAction*> all = w.PlikiMenu->actions();
    const qsizetype from = all.indexOf(w.OstatnioOtwarteMI);
    const qsizetype to = all.indexOf(w.Zakocz1);
    EXPECT_GE(from, 0);
    EXPECT_GT(to, from);
    return all.mid(from + 1, to - from - 1);
}

void chooseTemplate(const QString& path)
{
    Hooks().chooseTemplate = [path](QWidget*, QString& t, bool) {
        t = path;
        return true;
    };
}

class UrlRecorder {
public:
    UrlRecorder()
    {
        help::installUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~UrlRecorder() { help::installUrlOpener(nullptr); }
    QList<QUrl> opened;
};

} // namespace

TEST(MainWindow, DocumentCommandsWithNoneOneAndTwoCertificateWindows)
{
    StateScope state;
    FakeDocumentFactory factory;
    chooseTemplate("/szablony/MENiS.szablon");
    TMainFORM w;
    w.show();
    const int all = int(std::size(kDocumentMenuItems) + std::size(kDocumentButtons));

    EXPECT_TRUE(enabledDocumentCommands(w).isEmpty());
    w.NowySBClick();
    EXPECT_EQ(enabledDocumentCommands(w).size(), all);
    w.NowySBClick();
    ASSERT_EQ(w.Obszar->subWindowList().size(), 2);
    EXPECT_EQ(enabledDocumentCommands(w).size(), all);

    w.ZamknijMIClick(); // one of two closes: the commands stay on
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(w.Obszar->subWindowList().size(), 1);
    EXPECT_EQ(enabledDocumentCommands(w).size(), all);

    w.ZamknijMIClick(); // the last one: off
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.Obszar->subWindowList().isEmpty());
    EXPECT_TRUE(enabledDocumentCommands(w).isEmpty());
    EXPECT_TRUE(factory.made.first().isNull()); // closed windows are freed
    EXPECT_EQ(AppState().settings.DefaultTemplatePath, QStringLiteral("/szablony/MENiS.szablon"));
}

TEST(MainWindow, CommandsGoToTheActiveWindowAndStayOffWhileNotOffered)
{
    StateScope state;
    FakeDocumentFactory factory;
    chooseTemplate("/s/a.szablon");
    TMainFORM w;
    w.show();
    w.NowySBClick();
    w.NowySBClick();
    ASSERT_EQ(factory.made.size(), 2);
    FakeDocument& second = *factory.made.at(1);
    EXPECT_EQ(w.activeDocument(), &second);
    EXPECT_EQ(factory.made.at(0)->calls, QStringList({"new /s/a.szablon 0 "}));

    second.offered = {int(DocumentWindow::Command::Print)};
    w.UpdateCommands();
    EXPECT_TRUE(w.DrukujMI->isEnabled());
    EXPECT_FALSE(w.HasloMI->isEnabled());
    EXPECT_FALSE(w.ImportMI->isEnabled());
    EXPECT_FALSE(w.EksportMI->isEnabled());

    second.calls.clear();
    w.DrukujMI->trigger();
    w.ImportMI->trigger(); // disabled: nothing happens
    w.WymianaExSBClick();  // not offered: nothing happens either
    w.ZapiszMI->trigger();
    w.ZapiszJakoMI->trigger();
    EXPECT_EQ(second.calls, QStringList({"run 1", "save", "save as"}));
    EXPECT_TRUE(factory.made.at(0)->calls.size() == 1); // the other window heard nothing

    // The window switches the password command off and renames it.
    second.offered << int(DocumentWindow::Command::Protect);
    w.SetPasswordCommand(true, QStringLiteral("Zmień &hasło ..."));
    EXPECT_TRUE(w.HasloMI->isEnabled());
    EXPECT_EQ(w.HasloMI->text(), QStringLiteral("Zmień &hasło ..."));
    w.SetPasswordCommand(false, QStringLiteral("Zabezpiecz &hasłem ..."));
    EXPECT_FALSE(w.HasloMI->isEnabled());
}

TEST(MainWindow, ActiveWindowsToolsMenuTakesThePlaceOfTheMainOne)
{
    StateScope state;
    FakeDocumentFactory factory;
    chooseTemplate("/s/a.szablon");
    TMainFORM w;
    w.show();
    const auto shownMenus = [&] {
        QList<QAction*> shown;
        for (QAction* a : w.menuBar()->actions())
            if (a->isVisible())
                shown << a;
        return shown;
    };
    EXPECT_TRUE(shownMenus().contains(w.NarzedziaMenu->menuAction()));

    w.NowySBClick();
    FakeDocument& document = *factory.made.first();
    QList<QAction*> menus = shownMenus();
    EXPECT_FALSE(menus.contains(w.NarzedziaMenu->menuAction()));
    ASSERT_TRUE(menus.contains(document.tools.menuAction()));
    // In the same place: after "&Widok", before "&Pomoc".
    EXPECT_EQ(menus.indexOf(document.tools.menuAction()), menus.indexOf(w.WidokMenu->menuAction()) + 1);

    w.ZamknijMIClick();
    QApplication::processEvents();
    menus = shownMenus();
    EXPECT_TRUE(menus.contains(w.NarzedziaMenu->menuAction()));
    EXPECT_EQ(menus.size(), 4);
}

TEST(MainWindow, CommandsWhosePartsAreMissingStayDisabled)
{
    StateScope state;
    TMainFORM w;
    struct Case { QAction* action; const char* name; };
    const Case off[] = {{w.NowaMI, "New"}, {w.OtworzMI, "Open"}, {w.Domylnyszablon1, "Default template"},
                        {w.Listaswpoktrychwierszeniebdamane1, "Short words"}, {w.Sownikmiejscowoci1, "Places"}};
    for (const Case& c : off)
        EXPECT_FALSE(c.action->isEnabled()) << c.name;

    FakeDocumentFactory factory;
    int shortWords = 0;
    Hooks().editShortWords = [&](QWidget*) { ++shortWords; };
    chooseTemplate("/s/inny.szablon");
    w.UpdateCommands();
    for (const Case& c : off)
        EXPECT_EQ(c.action->isEnabled(), c.action != w.Sownikmiejscowoci1) << c.name;
    w.Listaswpoktrychwierszeniebdamane1->trigger();
    EXPECT_EQ(shortWords, 1);
    w.Domylnyszablon1->trigger();
    EXPECT_EQ(AppState().settings.DefaultTemplatePath, QStringLiteral("/s/inny.szablon"));
}

TEST(MainWindow, RecentFilesMenuKeepsOneSeparatorWhateverTheRebuilds)
{
    StateScope state;
    TMainFORM w;
    EXPECT_TRUE(recentSection(w).isEmpty());
    w.RebuildRecentFilesMenu();
    EXPECT_TRUE(recentSection(w).isEmpty());

    for (const char* name : {"a", "b", "c", "d", "e", "c"})
        w.AddRecentFile(QStringLiteral("/dok/%1.crtv").arg(QLatin1String(name)));
    for (int rebuild = 0; rebuild < 5; ++rebuild)
        w.RebuildRecentFilesMenu();

    const QList<QAction*> section = recentSection(w);
    QStringList captions;
    int separators = 0;
    for (QAction* a : section) {
        if (a->isSeparator())
            ++separators;
        else
            captions << a->text();
    }
    EXPECT_EQ(separators, 1);
    EXPECT_TRUE(section.last()->isSeparator());
    EXPECT_EQ(captions, QStringList({"&1. c.crtv", "&2. e.crtv", "&3. d.crtv", "&4. b.crtv"}));
    EXPECT_EQ(section.first()->data().toInt(), 10);

    AppState().settings.RecentFiles.clear();
    w.RebuildRecentFilesMenu();
    EXPECT_TRUE(recentSection(w).isEmpty());
}

TEST(MainWindow, RecentFileThatNoLongerOpensLeavesTheList)
{
    StateScope state;
    FakeDocumentFactory factory;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.crtv"));
    const QString notes = dir.filePath(QStringLiteral("notatki.txt"));
    const QString moved = dir.filePath(QStringLiteral("3b przeniesiona.crtv"));
    const QString b = dir.filePath(QStringLiteral("b.crtv"));
    ASSERT_TRUE(writeFile(a, "x"));
    ASSERT_TRUE(writeFile(b, "y"));
    MessageRecorder messages;
    TMainFORM w;
    w.show();
    AppState().settings.RecentFiles = {a, notes, moved, b};
    w.RebuildRecentFilesMenu();

    w.OpenRecentFile(1); // not a certificate file: nothing happens, it stays
    EXPECT_TRUE(factory.made.isEmpty());
    EXPECT_EQ(AppState().settings.RecentFiles.size(), 4);
    EXPECT_TRUE(messages.shown().empty());

    // A file moved or deleted since: not opened as a damaged file, but named as not found,
    // and it leaves the list.
    recentSection(w).at(2)->trigger(); // "&3. 3b przeniesiona.crtv"
    QApplication::processEvents();
    EXPECT_TRUE(factory.made.isEmpty());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().front().text, QStringLiteral("Nie odnaleziono pliku:\n") + moved);
    EXPECT_EQ(messages.shown().front().icon, ui::Icon::Information);
    EXPECT_EQ(AppState().settings.RecentFiles, QStringList({a, notes, b}));
    EXPECT_EQ(recentSection(w).size(), 4); // three items and their separator

    // A file that is there but does not open: the window says why (not recorded here), is
    // freed, and the file leaves the list.
    messages.clear();
    factory.nextSucceeds = false;
    recentSection(w).at(2)->trigger(); // "&3. b.crtv"
    QApplication::processEvents();
    ASSERT_EQ(factory.made.size(), 1);
    EXPECT_TRUE(factory.made.first().isNull()); // the window was freed
    EXPECT_TRUE(w.Obszar->subWindowList().isEmpty());
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(AppState().settings.RecentFiles, QStringList({a, notes}));
    EXPECT_EQ(recentSection(w).size(), 3);

    factory.nextSucceeds = true;
    w.OpenRecentFile(0); // a.crtv opens and is put first (it already is)
    ASSERT_EQ(factory.made.size(), 2);
    EXPECT_EQ(factory.made.at(1)->calls, QStringList({"open " + a}));
    EXPECT_EQ(w.Obszar->subWindowList().size(), 1);
    EXPECT_EQ(AppState().settings.RecentFiles.first(), a);
}

TEST(MainWindow, OpenCommand)
{
    StateScope state;
    FakeDocumentFactory factory;
    FolderSet folders;
    folders.DocumentsFolder = QStringLiteral("/home/u/Moje świadectwa/");
    SetFolders(folders);
    TMainFORM w;
    w.show();
    FileDialogScript dialogs;

    dialogs.answer(QStringLiteral("/home/u/inne/lista.txt"));
    w.OtworzMIClick(); // another extension: ignored without a word
    EXPECT_TRUE(factory.made.isEmpty());
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests().front().directory, folders.DocumentsFolder);
    EXPECT_EQ(dialogs.requests().front().filter, QStringLiteral("Plik świadectwa (*.crtv)"));
    EXPECT_EQ(AppState().settings.LastOpenedFolder, QStringLiteral("/home/u/inne/"));

    factory.nextSucceeds = false;
    dialogs.answer(QStringLiteral("/home/u/zly.crtv"));
    w.OtworzMIClick();
    EXPECT_EQ(dialogs.requests().back().fileName, QStringLiteral("/home/u/inne/lista.txt"));
    EXPECT_TRUE(w.Obszar->subWindowList().isEmpty());
    EXPECT_TRUE(AppState().settings.RecentFiles.isEmpty());

    factory.nextSucceeds = true;
    dialogs.answer(QStringLiteral("/home/u/3a.crtv"));
    w.OtworzMIClick();
    EXPECT_EQ(w.Obszar->subWindowList().size(), 1);
    EXPECT_EQ(AppState().settings.RecentFiles, QStringList({"/home/u/3a.crtv"}));

    dialogs.answer(QString()); // cancelled
    w.OtworzMIClick();
    EXPECT_EQ(factory.made.size(), 2);
}

// A file already open is not opened again, by any of the names it goes by: its window
// comes to the front (restored when it was minimised), so no two windows save over each
// other.
TEST(MainWindow, AFileAlreadyOpenComesToTheFrontInsteadOfASecondWindow)
{
    StateScope state;
    FakeDocumentFactory factory;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString klasa = dir.filePath(QStringLiteral("klasa.crtv"));
    const QString inna = dir.filePath(QStringLiteral("inna.crtv"));
    ASSERT_TRUE(writeFile(klasa, "x"));
    ASSERT_TRUE(writeFile(inna, "y"));
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(klasa, dir.filePath(QStringLiteral("sub/skrot.crtv"))));
    TMainFORM w;
    w.show();
    FileDialogScript dialogs;
    const auto activeFile = [&w] {
        auto* document = dynamic_cast<FakeDocument*>(w.activeDocument());
        return document ? document->file : QString();
    };

    dialogs.answer(klasa);
    w.OtworzMIClick();
    dialogs.answer(inna);
    w.OtworzMIClick();
    ASSERT_EQ(factory.made.size(), 2);
    EXPECT_EQ(activeFile(), inna);

    QMdiSubWindow* klasaFrame = w.Obszar->subWindowList().first();
    ASSERT_EQ(klasaFrame->widget(), factory.made.first().data());
    // The user minimises its window first: it is brought back, not left an icon.
    const auto minimised = [&](const std::function<void()>& open) {
        return [&, open] {
            w.Obszar->setActiveSubWindow(klasaFrame);
            klasaFrame->showMinimized();
            w.Obszar->setActiveSubWindow(w.Obszar->subWindowList().last());
            ASSERT_TRUE(klasaFrame->isMinimized());
            ASSERT_EQ(activeFile(), inna);
            open();
        };
    };
    const auto openKlasa = [&] { dialogs.answer(klasa); w.OtworzMIClick(); };
    const auto openRecent = [&] { w.OpenRecentFile(int(AppState().settings.RecentFiles.indexOf(klasa))); };

    struct Case { const char* what; std::function<void()> open; };
    const Case cases[] = {
        {"the same path", openKlasa},
        {"a path with dots", [&] { dialogs.answer(dir.filePath(QStringLiteral("sub/../klasa.crtv"))); w.OtworzMIClick(); }},
        {"a link to it", [&] { dialogs.answer(dir.filePath(QStringLiteral("sub/skrot.crtv"))); w.OtworzMIClick(); }},
        {"the recent-files item", openRecent},
        {"the same path, its window minimised", minimised(openKlasa)},
        {"the recent-files item, its window minimised", minimised(openRecent)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.answer(inna);
        w.OtworzMIClick(); // the other window in front first
        ASSERT_EQ(activeFile(), inna);
        c.open();
        EXPECT_EQ(factory.made.size(), 2);
        EXPECT_EQ(w.Obszar->subWindowList().size(), 2);
        EXPECT_EQ(activeFile(), klasa);
        EXPECT_FALSE(klasaFrame->isMinimized());
        EXPECT_EQ(w.Obszar->subWindowList(QMdiArea::StackingOrder).last(), klasaFrame);
    }
    EXPECT_EQ(factory.made.at(0)->calls, QStringList{"open " + klasa});
}

TEST(MainWindow, HelpFollowsTheActiveTabAndWebPagesAreOnlyHttp)
{
    StateScope state;
    FakeDocumentFactory factory;
    chooseTemplate("/s/a.szablon");
    QTemporaryDir helpDir;
    for (const char* page : {"index.htm", "Oceny_z_zajec/wpisywanie_ocen.htm"})
        ASSERT_TRUE(writeFile(helpDir.filePath(QLatin1String(page)), "<html/>"));
    help::setHelpFolder(helpDir.path());
    UrlRecorder urls;
    MessageRecorder messages;
    TMainFORM w;
    w.show();

    // The help opens in the program's own help window, never through the desktop.
    w.Tematypomocy1->trigger();
    ASSERT_NE(help::existingHelpWindow(), nullptr);
    EXPECT_EQ(help::existingHelpWindow()->currentPage(), QDir::cleanPath(helpDir.filePath("index.htm")));
    w.NowySBClick();
    factory.made.first()->tab = 1;
    w.Tematypomocy1->trigger();
    EXPECT_EQ(help::existingHelpWindow()->currentPage(),
              QDir::cleanPath(helpDir.filePath("Oceny_z_zajec/wpisywanie_ocen.htm")));
    factory.made.first()->tab = 3; // that page is not installed
    w.Tematypomocy1->trigger();
    EXPECT_TRUE(urls.opened.isEmpty());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown().front().text.contains("kolejne_strony.htm"));

    urls.opened.clear();
    messages.clear();
    AppState().UpdatesPageUrl = QStringLiteral("https://example.org/aktualizacje");
    AppState().TipsPageUrl = QStringLiteral("file:///etc/passwd");
    w.Aktualizacjaprogramu1->trigger();
    w.Porady1->trigger();
    EXPECT_EQ(urls.opened, QList<QUrl>({QUrl("https://example.org/aktualizacje")}));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().front().text,
              QStringLiteral("Niepoprawny adres strony internetowej:\nfile:///etc/passwd"));
    help::setHelpFolder(QString());
}

TEST(MainWindow, CascadeWithoutWindowsDoesNothingAndRestoresTheFirstOne)
{
    StateScope state;
    FakeDocumentFactory factory;
    chooseTemplate("/s/a.szablon");
    TMainFORM w;
    w.resize(1000, 700);
    w.show();
    // The view menu ends with the cascade: the program has no other window arrangement.
    ASSERT_FALSE(w.WidokMenu->actions().isEmpty());
    EXPECT_EQ(w.WidokMenu->actions().last(), w.Kaskada2);
    EXPECT_EQ(w.Kaskada2->text(), QStringLiteral("&Kaskada"));
    w.Kaskada2Click(); // nothing to do, nothing fails
    w.NowySBClick();
    w.NowySBClick();
    QMdiSubWindow* first = w.Obszar->subWindowList().first();
    first->showMaximized();
    w.Kaskada2Click();
    EXPECT_FALSE(first->isMaximized());
    EXPECT_NE(w.Obszar->subWindowList().at(0)->pos(), w.Obszar->subWindowList().at(1)->pos());
}

TEST(MainWindow, ListItemHintOnlyForItemsWiderThanTheList)
{
    StateScope state;
    QListWidget list;
    list.resize(120, 200);
    list.addItems({QStringLiteral("krótki"),
                   QStringLiteral("1 bardzo długi opis szczególnych osiągnięć ucznia w konkursach")});
    list.show();
    const QRect shortRow = list.visualItemRect(list.item(0));
    const QRect longRow = list.visualItemRect(list.item(1));

    ShowListItemHint(nullptr, &list, nullptr, 10, longRow.center().y(), 2, false);
    QPoint point;
    QString text;
    ASSERT_TRUE(DecodePositionedHint(list.toolTip(), point, text)) << list.toolTip().toStdString();
    EXPECT_EQ(text, list.item(1)->text());
    EXPECT_EQ(point, list.viewport()->mapToGlobal(QPoint(2, longRow.top())));

    ShowListItemHint(nullptr, &list, nullptr, 10, longRow.center().y(), 2, true);
    ASSERT_TRUE(DecodePositionedHint(list.toolTip(), point, text));
    EXPECT_EQ(text, list.item(1)->text().mid(2));

    struct Case { int x, y; const char* why; };
    const Case cleared[] = {{10, shortRow.center().y(), "fits"}, {1, longRow.center().y(), "left of the margin"},
                            {10, 190, "no item there"}};
    for (const Case& c : cleared) {
        list.setToolTip(QStringLiteral("$%1!1!stary"));
        ShowListItemHint(nullptr, &list, nullptr, c.x, c.y, 2, false);
        EXPECT_TRUE(list.toolTip().isEmpty()) << c.why;
    }

    QWidget notAList;
    notAList.setToolTip(QStringLiteral("bez zmian"));
    ShowListItemHint(nullptr, &notAList, nullptr, 10, 10, 2, false);
    EXPECT_EQ(notAList.toolTip(), QStringLiteral("bez zmian"));
}

TEST(MainWindow, ListItemHintOnlyInTheActiveCertificateWindow)
{
    StateScope state;
    FakeDocumentFactory factory;
    chooseTemplate("/s/a.szablon");
    TMainFORM w;
    w.show();
    w.NowySBClick();
    w.NowySBClick();
    FakeDocument& inactive = *factory.made.at(0);
    FakeDocument& active = *factory.made.at(1);
    ASSERT_EQ(w.activeDocument(), &active);
    for (FakeDocument* owner : {&inactive, &active}) {
        auto* list = new QListWidget(owner);
        list->resize(60, 100);
        list->addItem(QStringLiteral("tekst znacznie szerszy niż lista"));
        list->show();
        const int y = list->visualItemRect(list->item(0)).center().y();
        ShowListItemHint(&w, list, owner, 10, y, 2, false);
        EXPECT_EQ(list->toolTip().isEmpty(), owner == &inactive);
    }
}
