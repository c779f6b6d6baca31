/*
 * Drives the real main window from construction to quitting against a simulated computer, a fixed
 * clock and scripted dialogs. The fixture has to exist before the window, because the window's
 * constructor already gathers the information tree from that computer. Tests that watch or break
 * the gathering hook the memory query, which runs in the middle of it. Message recorders and
 * dialog scripts are set up before the command that opens a box, since they supply the answer and
 * collect what was shown.
 */
#include "SystemDoubles.h"
#include "platform/env/Environment.h"
#include "support/AccessKeys.h"
#include "support/UiDoubles.h"
#include "sysinfo/DiagnosticReport.h"
#include "sysinfo/GathererHelpers.h"
#include "sysinfo/InfoTree.h"
#include "sysinfo/Skanovik_okno_gl.h"
#include "sysinfo/ToolPictures.h"
#include "sysinfo/Skanovik_okno_info.h"
#include "sysinfo/Skanovik_okno_kom.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace sysdoubles;
using namespace testing_support;

namespace {

// A fixed computer, a Polish user and a fixed clock for every window test.
struct WindowFixture {
    WindowFixture()
    {
        sys.files.versions.insert(QCoreApplication::applicationFilePath(), {3, 2, 1, 7});
        // Expected texts such as "2048,0 MB" and "5.03.2024" are in Polish notation, so the locale
        // must not come from the machine that runs the tests.
        env::setUserLocale(QLocale(QLocale::Polish, QLocale::Poland));
        env::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 15, 0)); });
    }
    ~WindowFixture()
    {
        // Both overrides live outside the fixture and would carry over into the next test if not
        // reset here.
        env::resetUserLocale();
        env::resetClock();
    }
    FakeSystem sys;
};

// Goes through all top-level widgets, so a box is counted whatever its parent. A widget of another
// class casts to null and adds 0, as does a hidden box.
int visibleWaitBoxes()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<TZOkno_Kom*>(w) && w->isVisible() ? 1 : 0;
    return n;
}

QStringList rootTexts(InfoTreeModel& tree)
{
    QStringList out;
    for (int i = 0; i < tree.rowCount(); ++i)
        out << tree.item(i)->text();
    return out;
}

// The order matters: tests address sections by row, with 0 for the computer, 1 for the system and
// 2 for the user.
const QStringList kRoots{QStringLiteral("Komputer"), QStringLiteral("System operacyjny"), QStringLiteral("Użytkownik"),
                         QStringLiteral("Oprogramowanie"), QStringLiteral("BRASKO")};

} // namespace

TEST(MainWindow, CreationGathersTheTreeUnderTheWaitBox)
{
    WindowFixture f;
    int waitBoxesWhileGathering = 0;
    // Set before the window exists, because the constructor does the gathering to be observed. The
    // counts add up over the memory queries, so a sum above zero proves that a box was visible
    // during at least one of them.
    f.sys.memory.onStatus = [&] { waitBoxesWhileGathering += visibleWaitBoxes(); };
    TZOkno_gl window;

    EXPECT_GT(waitBoxesWhileGathering, 0);
    EXPECT_EQ(visibleWaitBoxes(), 0);
    EXPECT_TRUE(window.findChildren<TZOkno_Kom*>().isEmpty());
    EXPECT_EQ(window.statusPanel1->text(), QStringLiteral(" Wersja programu: 3.2.1.7"));
    // Its own caption, exactly, and its own icon.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Skanovik"));
    // QIcon has no equality operator, so the icons are compared as rendered images. Two null icons
    // would match as well, which the next line rules out.
    EXPECT_EQ(window.windowIcon().pixmap(32, 32).toImage(), ToolIcon().pixmap(32, 32).toImage());
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(SystemFolderPath(), QStringLiteral("/fixture/system"));

    InfoTreeModel& tree = window.tree();
    ASSERT_EQ(rootTexts(tree), kRoots);
    const int rootImages[] = {ImgComputer, ImgSystem, ImgUser, ImgSoftware, ImgMaker};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(nodeImage(tree.item(i)), rootImages[i]) << i;

    // flatten gives one string per descendant: depth, a bar, then the text. It starts below the
    // computer node here, so direct children have depth 0 and a printer's driver has depth 2.
    EXPECT_EQ(flatten(tree.item(0)), (QStringList{
                                         "0|nazwa lokalna: SEKRETARIAT",
                                         "0|dostęp do Internetu: tak, LAN",
                                         "0|nazwa sieciowa: sekretariat.szkola.local",
                                         "0|numer IP: 192.168.1.20",
                                         "0|rozmiar pamięci RAM: 2048,0 MB",
                                         "0|procesor",
                                         "1|kod producenta: GenuineIntel",
                                         "1|rodzina: Intel Pentium Pro (P6)",
                                         "1|model: Intel Core 2 DC (65 nm) z wbudowanym cache L2 4MB",
                                         "1|marka: Intel(R) Core(TM)2 CPU          6600  @ 2.40GHz",
                                         "1|wbudowana nazwa: Intel(R) Core(TM)2 CPU          6600  @ 2.40GHz",
                                         "1|rodzaj: Original OEM processor",
                                         "1|chwilowa częstotliwość zegara: 0,0 MHz",
                                         "0|monitor",
                                         "1|przekątna: 17,1'",
                                         "1|bieżący tryb: 1280x1024 32bpp",
                                         "0|drukarki",
                                         "1|Sekretariat",
                                         "2|sterownik: HP LaserJet 4250",
                                         "0|porty:",
                                     }));
    // The plain-line picture for the ports node, pictures of their own for its siblings.
    QStandardItem* computer = tree.item(0);
    // Rows count direct children and skip nested lines: five plain lines take rows 0 to 4, the
    // processor is row 5, and the monitor is row 6 despite the seven processor details between
    // them.
    const struct { int row; int image; } inner[] = {{5, ImgProcessor}, {6, ImgMonitor}, {7, ImgPrinters}, {8, ImgLine}};
    for (const auto& n : inner)
        EXPECT_EQ(nodeImage(computer->child(n.row)), n.image) << computer->child(n.row)->text().toStdString();
    EXPECT_EQ(nodeImage(computer->child(0)), ImgLine);
    EXPECT_FALSE(tree.data(tree.index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());

    const QStringList user = flatten(tree.item(2));
    EXPECT_TRUE(user.contains(QStringLiteral("0|folder pulpitu (DESKTOP): /home/ala/Pulpit")));
    const QStringList system = flatten(tree.item(1));
    EXPECT_TRUE(system.contains(QStringLiteral("2|folder współdzielonych komponentów (PROGRAM FILES COMMON): folder nie istnieje")));
    EXPECT_TRUE(system.contains(QStringLiteral("1|rozmiar wolnej pamięci: 3072,0 MB")));
}

TEST(MainWindow, RefreshLeavesOneCollapsedCopyOfTheSections)
{
    WindowFixture f;
    TZOkno_gl window;
    const QStringList before = flatten(window.tree().invisibleRootItem());
    // Starts from an expanded section and a selected row; without this the checks for a collapsed
    // tree and no current row could pass on a view that was left alone.
    window.treeInfo->expand(window.tree().index(0, 0));
    window.treeInfo->setCurrentIndex(window.tree().index(1, 0));

    f.sys.network.computer = QStringLiteral("NOWA-NAZWA");
    window.RefreshInfo();

    EXPECT_EQ(rootTexts(window.tree()), kRoots);
    const QStringList after = flatten(window.tree().invisibleRootItem());
    // A refresh that added the sections without clearing the old ones would double this size.
    EXPECT_EQ(after.size(), before.size());
    // Flattening from the invisible root puts the sections at depth 0, so the computer's name has
    // depth 1 here.
    EXPECT_TRUE(after.contains(QStringLiteral("1|nazwa lokalna: NOWA-NAZWA")));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(window.treeInfo->isExpanded(window.tree().index(i, 0))) << i;
    EXPECT_FALSE(window.treeInfo->currentIndex().isValid());
    EXPECT_EQ(visibleWaitBoxes(), 0);
}

TEST(MainWindow, ErrorInARefreshClosesTheWaitBoxAndKeepsTheProgramRunning)
{
    WindowFixture f;
    MessageRecorder messages;
    // The exception starts inside the constructor's gathering, so the recorder is already in
    // place. If the window let it escape, there would be no window left to test.
    f.sys.memory.onStatus = [] { throw std::runtime_error("odczyt pamięci"); };
    TZOkno_gl window;

    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].icon, ui::Icon::Error);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Skanovik"));
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("odczyt pamięci")));
    EXPECT_EQ(visibleWaitBoxes(), 0);
    EXPECT_TRUE(window.findChildren<TZOkno_Kom*>().isEmpty());
    // The lines gathered before the failing one stay.
    EXPECT_EQ(rootTexts(window.tree()), kRoots);
    // The memory size comes right after the IP number, so the IP line being last marks where the
    // gathering broke off.
    EXPECT_EQ(flatten(window.tree().item(0)).last(), QStringLiteral("0|numer IP: 192.168.1.20"));

    // With the hook gone, the same window refreshes normally: the count stays at the one message
    // from construction, and the missing memory line appears.
    f.sys.memory.onStatus = nullptr;
    window.RefreshInfo();
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(flatten(window.tree().item(0)).contains(QStringLiteral("0|rozmiar pamięci RAM: 2048,0 MB")));
}

TEST(MainWindow, SaveWritesTheReportOfTheTree)
{
    WindowFixture f;
    TZOkno_gl window;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("raport.tqr"));
    {
        // Fills the file with 20000 marker bytes first, so a save that did not truncate it would
        // leave some of them behind a shorter report.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(20000, '#'));
    }
    MessageRecorder messages;
    FileDialogScript dialogs;
    dialogs.answer(path);
    window.menuDoPlikuClick();

    ASSERT_EQ(dialogs.requests().size(), 1u);
    const ui::FileDialogRequest& r = dialogs.requests()[0];
    // Built from the fixed date, 5 March 2024: no leading zero for the day, two digits for the
    // month.
    EXPECT_EQ(r.fileName, QStringLiteral("Raport_5.03.2024.tqr"));
    EXPECT_TRUE(r.filter.startsWith(QStringLiteral("Raporty Skanovika (*.tqr)")));
    EXPECT_TRUE(r.confirmOverwrite);
    EXPECT_TRUE(r.defaultSuffix.isEmpty());

    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Utworzono raport: ") + path + QStringLiteral("."));
    EXPECT_EQ(messages.shown()[0].icon, ui::Icon::Information);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Skanovik"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The report is built a second time for this comparison and contains the time, so the two
    // match because the clock stands still.
    EXPECT_EQ(bytes, ReportFileBytes(window.BuildReportText()));
    EXPECT_TRUE(bytes.startsWith(QByteArray(72, '*') + "\r\n"));
    // One byte per Polish letter: BF and B9 are ż and ą in Windows-1250, where UTF-8 would take
    // two bytes each.
    EXPECT_TRUE(bytes.contains("\r\nU\xBFytkownik\r\n"));
    EXPECT_TRUE(bytes.contains(" dnia 5.03.2024 10:15:00"));
    EXPECT_TRUE(bytes.contains("wersj\xB9 3.2.1.7"));
    EXPECT_TRUE(bytes.endsWith(QByteArray(72, '*') + "\r\n"));
    EXPECT_FALSE(bytes.contains('#')) << "left over from the file it replaced";
}

TEST(MainWindow, CancelledSaveWritesNothing)
{
    WindowFixture f;
    TZOkno_gl window;
    MessageRecorder messages;
    FileDialogScript dialogs;
    dialogs.answer(QString());
    window.przyDoPlikuClick();
    // The dialog did open, and the empty path that stands for cancelling then ended the command
    // without a message of success or failure.
    EXPECT_EQ(dialogs.requests().size(), 1u);
    EXPECT_TRUE(messages.shown().empty());
}

TEST(MainWindow, FailedWriteIsReported)
{
    WindowFixture f;
    TZOkno_gl window;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The first two targets fail when the file is opened. The Linux device /dev/full opens but
    // refuses data, so that failure may surface only when buffered bytes are flushed.
    const QString targets[] = {
        dir.filePath(QStringLiteral("brak/raport.tqr")), // folder missing
        dir.path(),                                      // a folder, not a file
        QStringLiteral("/dev/full"),                     // no room left
    };
    for (const QString& target : targets) {
        MessageRecorder messages;
        FileDialogScript dialogs;
        dialogs.answer(target);
        window.SaveReport();
        ASSERT_EQ(messages.shown().size(), 1u) << target.toStdString();
        EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Utworzenie raportu nie powiodło się."));
        EXPECT_EQ(messages.shown()[0].icon, ui::Icon::Warning);
        EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("Błąd"));
    }
}

TEST(MainWindow, AboutBoxShowsTheVersionAndClosesOnEscOrAClick)
{
    WindowFixture f;
    TZOkno_gl window;
    ModalScript script;
    QString versionShown;
    // Queued ahead of the menu command because the box is modal: the command returns after it
    // closes, and these steps run while it is open.
    script.then([&](QDialog& d) {
        versionShown = d.findChild<QLabel*>(QStringLiteral("lbNapis_Wersja"))->text();
        // The names read apart from their label in the font in use.
        const QLabel* authors = d.findChild<QLabel*>(QStringLiteral("lbNapis_Autor"));
        const int blank = authors->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        for (const char* name : {"lbNapis_QZ", "lbNapis_XJ"}) {
            const QLabel* names = d.findChild<QLabel*>(QString::fromLatin1(name));
            // Measures the drawn text and not the label's width, which may differ from it, so the
            // names must start at least one blank after the last letter.
            EXPECT_GE(names->x(), authors->x() + authors->fontMetrics().horizontalAdvance(authors->text()) + blank) << name;
            EXPECT_LE(names->geometry().right(), names->parentWidget()->width()) << name;
        }
        QTest::keyClick(&d, Qt::Key_A);
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()) << "closed by a key other than Esc";
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()) << "Esc did not close it";
    });
    window.menuOprogramieClick();
    EXPECT_EQ(versionShown, QStringLiteral("wersja programu: 3.2.1.7"));
    EXPECT_EQ(versionShown, window.statusPanel1->text().mid(1).replace(0, 1, QLatin1Char('w')));

    struct Click {
        const char* widget; // empty: the box itself, beside its panel
        bool closes;
    } clicks[] = {{"IkonKaInfo", false}, {"lbNapis_Autor", true}, {"lbNapis_Info", true}, {"Ramka", true}, {"", true}};
    for (const Click& c : clicks) {
        script.then([&](QDialog& d) {
            // False for the empty name in the last entry, whose click goes to the dialog itself.
            if (*c.widget) {
                QWidget* target = d.findChild<QWidget*>(QString::fromLatin1(c.widget));
                ASSERT_NE(target, nullptr) << c.widget;
                QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
            } else {
                QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(4, 4));
            }
            EXPECT_EQ(d.isVisible(), !c.closes) << c.widget;
        });
        window.menuOprogramieClick();
    }
    // A step left over would mean that a box did not open and its expectations did not run.
    EXPECT_EQ(script.pending(), 0);
}

TEST(MainWindow, MenuItemsAndToolButtonsReachTheirCommands)
{
    WindowFixture f;
    int gatherings = 0;
    f.sys.memory.onStatus = [&] { ++gatherings; };
    TZOkno_gl window;
    // One gathering may query the memory several times, so the number is measured. If it were 2,
    // construction and two triggers would give 6.
    const int perRefresh = gatherings;
    ASSERT_GT(perRefresh, 0);

    window.menuOdswiez->trigger();
    window.przyOdswiez->trigger();
    EXPECT_EQ(gatherings, 3 * perRefresh);

    FileDialogScript dialogs;
    window.menuDoPliku->trigger();
    window.przyDoPliku->trigger();
    EXPECT_EQ(dialogs.requests().size(), 2u);

    ModalScript script;
    script.then([](QDialog& d) { d.reject(); });
    window.menuOprogramie->trigger();
    EXPECT_EQ(script.ran(), QStringList{QStringLiteral("ZOkno_info")});

    EXPECT_EQ(window.przyKoniec->toolTip(), QStringLiteral("Zakończ pracę"));
    EXPECT_EQ(window.przyOdswiez->toolTip(), QStringLiteral("Odśwież informacje"));
    EXPECT_EQ(window.przyDoPliku->toolTip(), QStringLiteral("Zapisz informacje do pliku"));
}

// Alt and a letter opens one menu, and a letter in an open menu runs one item.
TEST(MainWindow, EveryMenuAndEveryItemHasAKeyOfItsOwn)
{
    WindowFixture f;
    TZOkno_gl window;
    EXPECT_EQ(testing_support::accessKeyFaults(window.menuBar()->actions(), QStringLiteral("menu bar")), QStringList());
}

TEST(MainWindow, QuitEndsTheMessageLoopWithCodeZero)
{
    WindowFixture f;
    TZOkno_gl window;
    for (QAction* quit : {window.menuZakoncz, window.przyKoniec}) {
        // A zero timer fires once the event loop runs. A direct trigger would ask a loop that has
        // not started to quit, and exec would then keep running.
        QTimer::singleShot(0, quit, &QAction::trigger);
        QTimer guard;
        guard.setSingleShot(true);
        // Ends the loop with code 1 after ten seconds, so a quit action without effect fails the
        // test and does not hang it. The timer dies with its iteration and cannot disturb the
        // next.
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(10000);
        EXPECT_EQ(QApplication::exec(), 0) << quit->objectName().toStdString();
    }
}
