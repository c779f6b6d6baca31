// Start-up and exit: the main window's creation from folders and settings, the checks
// that end the program, the exit sequence, and whole runs of the program body with the
// user-name dialog answered through the seams.
#include "core/EnvironmentChecks.h"
#include "core/ProgramStartup.h"
#include "core/QN_Czekaj.h"
#include "core/QN_Main.h"
#include "core/StartupObjects.h"
#include "core/WordLists.h"
#include "platform/crypto/Crypt.h"
#include "platform/crypto/RecoverySettings.h"
#include "platform/ini/IniFile.h"
#include "platform/instance/SingleInstance.h"
#include "platform/splash/Splash.h"
#include "ShellTestSupport.h"
#include "support/SmallDisk.h"
#include "support/UiDoubles.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QSignalSpy>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <iostream>

using namespace shell_test;
using testing_support::clickButton;
using testing_support::MessageRecorder;
using testing_support::ModalScript;

namespace {

// Desktop folders under a temporary root, and the folder set they give.
struct Machine {
    QTemporaryDir root;
    FakeShell shell{root.path()};
    FakeProbe probe;
    FolderSet folders = FolderSet::build(shell);

    QString userData(const char* name) const { return folders.UserDataFolder + QString::fromUtf8(name); }
    QString common(const char* name) const { return folders.CommonDataFolder + QString::fromUtf8(name); }
    QString documents(const char* name) const { return folders.DocumentsFolder + QString::fromUtf8(name); }
    QString setting(const char* section, const char* key) const
    {
        ini::IniFile ini;
        ini.load(userData("Ustawienia.ini"));
        return ini.readString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<brak>"));
    }

    // A run on this machine, its lock in the machine's own folder, with no splash wait.
    StartupOptions options()
    {
        StartupOptions o;
        o.lockFilePath = root.filePath("run/certivo.lock");
        o.splashMilliseconds = 0;
        o.shell = &shell;
        o.probe = &probe;
        return o;
    }
};

ModalScript::Step typeUserName(const QString& name)
{
    return [name](QDialog& d) {
        d.findChild<QComboBox*>("UzytkownikCB")->setEditText(name);
        clickButton(d, "AdvGlowButton1");
    };
}

// Closes the main window once the main loop runs; what runs then is seen by check().
void closeMainWindowInMainLoop(std::function<void(TMainFORM&)> check)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check] {
        TMainFORM* w = MainFORM();
        if (!w || !w->isVisible() || QThread::currentThread()->loopLevel() == 0)
            return;
        poll->stop();
        poll->deleteLater();
        check(*w);
        w->close();
    });
    poll->start(5);
}

} // namespace

TEST(MainWindowCreation, ReadsSettingsAndCopiesSamplesWithoutOverwriting)
{
    StateScope state;
    Machine m;
    MessageRecorder messages;
    QTemporaryDir shipped;
    ASSERT_TRUE(writeFile(shipped.filePath(QStringLiteral("Przykład 1.crtv")), "wzór 1"));
    ASSERT_TRUE(writeFile(shipped.filePath(QStringLiteral("Przykład 2.crtv")), "wzór 2"));
    ASSERT_TRUE(writeFile(shipped.filePath("Slowa.txt"), "i\r\nw\r\nz\r\n"));
    ASSERT_TRUE(writeFile(m.documents("Przykład 1.crtv"), "moje oceny"));
    ASSERT_TRUE(writeFile(m.userData("Ustawienia.ini"),
                          "[Ogolne]\r\nPasekNarzedzi=tak\r\nZachowanieMin=5\r\n[Pliki]\r\nPlik1=\r\nPlik2=/d/b.crtv\r\n"
                          "[Internet]\r\nStronaPorad=https://example.org/porady\r\n"
                          "[Odzyskiwanie]\r\nRecoveryServiceUrl=https://example.org/wlasny/recoveryservice.asmx\r\n"));
    // The recovery settings are the administrator's: the common file's count, the user's not.
    ASSERT_TRUE(writeFile(m.common("Ustawienia.ini"),
                          "[Odzyskiwanie]\r\nRecoveryServiceUrl=https://example.org/hasla/recoveryservice.asmx\r\n"));

    TMainFORM w;
    w.FormCreate({&m.shell, &m.probe, shipped.path()});

    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join('|').toStdString();
    EXPECT_FALSE(AppState().MarkedToEnd);
    EXPECT_EQ(Folders().UserDataFolder, m.folders.UserDataFolder);
    EXPECT_EQ(readBytes(m.documents("Przykład 1.crtv")), QByteArray("moje oceny"));
    EXPECT_EQ(readBytes(m.documents("Przykład 2.crtv")), QByteArray("wzór 2"));
    EXPECT_EQ(AppState().shortWords.items, QStringList({"i", "w", "z"}));
    // "tak" is not "TAK": the toolbar is hidden, the command unchecked.
    EXPECT_TRUE(w.ToolBar->isHidden());
    EXPECT_FALSE(w.PoleceniaMenuMI->isChecked());
    EXPECT_TRUE(w.EtykietyTekstoweMI->isChecked());
    EXPECT_EQ(AppState().settings.MinBehaviour, 5);
    EXPECT_EQ(AppState().settings.RecentFiles, QStringList({"/d/b.crtv"}));
    EXPECT_EQ(AppState().settings.DefaultTemplatePath, m.documents("MENiS-I-1-2.szablon"));
    EXPECT_EQ(AppState().TipsPageUrl, QStringLiteral("https://example.org/porady"));
    // Read before the cryptographic services are proved with them.
    EXPECT_EQ(crypto::recoverySettings().serviceUrl, QStringLiteral("https://example.org/hasla/recoveryservice.asmx"));
    EXPECT_EQ(crypto::recoverySettings().publicKey, crypto::defaultRecoverySettings().publicKey);
    crypto::setRecoverySettings(crypto::defaultRecoverySettings());
    EXPECT_EQ(w.LiniaStatusuA[0]->text(),
              QStringLiteral("© %1 BRASKO   wersja %2.%3.%4")
                  .arg(CERTIVO_VERSION_MAJOR + 2000)
                  .arg(CERTIVO_VERSION_MAJOR)
                  .arg(CERTIVO_VERSION_MINOR, 2, 10, QLatin1Char('0'))
                  .arg(CERTIVO_VERSION_RELEASE, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Świadectwa Zentira"));

    // Not the first run any more: the samples are not copied again.
    QFile::remove(m.documents("Przykład 2.crtv"));
    ASSERT_TRUE(writeFile(m.userData("Ustawienia.ini"), "[Ogolne]\r\nPierwszeUruchomienie=NIE\r\n"));
    TMainFORM again;
    again.FormCreate({&m.shell, &m.probe, shipped.path()});
    EXPECT_FALSE(QFileInfo::exists(m.documents("Przykład 2.crtv")));
    EXPECT_FALSE(again.ToolBar->isHidden());
}

TEST(MainWindowCreation, FailedChecksShowTheirMessagesAndEndWithNothingWritten)
{
    StateScope state;
    Machine m;
    m.probe.desktop = QSize(1024, 768);
    m.probe.dpi = 144;
    m.probe.pages = false;
    m.probe.crypto = EnvironmentProbe::CryptoServices::Missing;
    MessageRecorder messages;

    TMainFORM w;
    w.FormCreate({&m.shell, &m.probe, QString()});
    EXPECT_TRUE(AppState().MarkedToEnd);
    EXPECT_EQ(messages.texts(), QStringList({kCryptoMissingText,
                                             "Do pracy programu przy rozmiarach pulpitu 1024x768 punktów\n"
                                             "wymagana jest rozdzielczość DPI nie przekraczająca 122.",
                                             kWebEngineMissingText}));
    EXPECT_EQ(messages.count(ui::Icon::Error), 3);
    // Creation ran to its end all the same.
    EXPECT_EQ(Folders().DocumentsFolder, m.folders.DocumentsFolder);

    w.ZamknijProgram();
    EXPECT_FALSE(QFileInfo::exists(m.userData("Ustawienia.ini")));
    EXPECT_TRUE(QFileInfo(m.folders.TempFolder).isDir());
}

TEST(MainWindowCreation, WithoutCryptographicServicesTheProgramGoesOn)
{
    StateScope state;
    Machine m;
    m.probe.crypto = EnvironmentProbe::CryptoServices::Missing;
    MessageRecorder messages;
    TMainFORM w;
    w.FormCreate({&m.shell, &m.probe, QString()});
    EXPECT_EQ(messages.texts(), QStringList({kCryptoMissingText}));
    EXPECT_FALSE(AppState().MarkedToEnd);
}

// The real services with a damaged recovery key in the common settings: the self-test
// fails and says so, and that is the only message.
class RealCryptoProbe : public FakeProbe {
public:
    CryptoServices cryptoServicesWork() override { return SystemEnvironmentProbe().cryptoServicesWork(); }
};

TEST(MainWindowCreation, FailedCryptoSelfTestShowsOnlyItsOwnMessage)
{
    StateScope state;
    Machine m;
    RealCryptoProbe probe;
    ASSERT_TRUE(writeFile(m.common("Ustawienia.ini"), "[Odzyskiwanie]\r\nRecoveryPublicKey=QUJDRA==\r\n"));
    MessageRecorder messages;
    {
        TMainFORM w;
        w.FormCreate({&m.shell, &probe, QString()});
    }
    ASSERT_EQ(messages.shown().size(), 1u) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("Błąd modułu kryptograficznego: RSA key (")))
        << messages.texts().first().toStdString();
    EXPECT_FALSE(crypto::CryptAvailable());
    EXPECT_FALSE(AppState().MarkedToEnd);
    // The rest of this program's tests run with the services as shipped.
    crypto::setRecoverySettings(crypto::defaultRecoverySettings());
    EXPECT_TRUE(crypto::CryptInit());
}

TEST(MainWindowCreation, PlaceDictionaryLeftOnDiskIsReportedOnceNamingItsFiles)
{
    const struct {
        const char* name;
        QByteArray nominative, locative;
        int warnings;
    } cases[] = {
        {"same length", "Opole\r\n", "Opolu\r\n", 0},
        {"no dictionary yet", {}, {}, 0},
        {"one more nominative", "Opole\r\nKrak\xf3w\r\n", "Opolu\r\n", 1},
        {"locative only", {}, "Opolu\r\n", 1},
    };
    for (const auto& c : cases) {
        StateScope state;
        Machine m;
        if (!c.nominative.isNull()) {
            ASSERT_TRUE(writeFile(m.userData("Mianowniki.txt"), c.nominative));
        }
        if (!c.locative.isNull()) {
            ASSERT_TRUE(writeFile(m.userData("Miejscowniki.txt"), c.locative));
        }
        MessageRecorder messages;
        TMainFORM w;
        w.FormCreate({&m.shell, &m.probe, QString()});
        const QString text = PlaceDictionaryLeftOnDiskText(m.folders.UserDataFolder);
        EXPECT_EQ(messages.count(text), c.warnings) << c.name;
        EXPECT_EQ(int(messages.shown().size()), c.warnings) << c.name;
        if (c.warnings) {
            EXPECT_EQ(messages.count(ui::Icon::Warning), 1) << c.name;
            EXPECT_TRUE(text.contains("Mianowniki.txt") && text.contains("Miejscowniki.txt")) << c.name;
        }
        // The files stay as they were whatever the session adds.
        AppState().places.nominative.items << QStringLiteral("Gdańsk");
        AppState().places.locative.items << QStringLiteral("Gdańsku");
        w.ZamknijProgram();
        if (c.warnings) {
            EXPECT_EQ(readBytes(m.userData("Mianowniki.txt")), c.nominative) << c.name;
            EXPECT_EQ(readBytes(m.userData("Miejscowniki.txt")), c.locative) << c.name;
        }
        CloseWait();
    }
}

TEST(MainWindowCreation, ScratchFolderThatCannotBeWrittenEndsTheProgram)
{
    StateScope state;
    Machine m;
    // A plain file where the scratch folder must go.
    ASSERT_TRUE(writeFile(m.root.filePath(QStringLiteral("run/Świadectwa Zentira")), "x"));
    MessageRecorder messages;
    TMainFORM w;
    w.FormCreate({&m.shell, &m.probe, QString()});
    EXPECT_TRUE(AppState().MarkedToEnd);
    EXPECT_EQ(messages.texts(), QStringList({kTempFilesText}));
}

TEST(ExitSequence, WritesSettingsAndListsAndRemovesOnlyTheProgramsScratchFiles)
{
    StateScope state;
    Machine m;
    TMainFORM w;
    w.FormCreate({&m.shell, &m.probe, QString()});
    QSignalSpy closed(&w, &TMainFORM::closed);

    ProgramState& s = AppState();
    s.shortWords.items = {"i", "w"};
    s.places.nominative.items = {"Kraków"};
    s.places.locative.items = {"Krakowie"};
    s.personalData.dataSources.items = {"rodzice"};
    w.AddRecentFile("/d/a.crtv");
    w.AddRecentFile("/d/b.crtv");
    w.PoleceniaMenuMI->trigger(); // the toolbar off
    const QString scratch = m.folders.TempFolder;
    ASSERT_TRUE(writeFile(m.folders.TempFile, "<XML/>"));
    ASSERT_TRUE(writeFile(m.folders.PackTempFile, "packed"));
    ASSERT_TRUE(writeFile(m.root.filePath("run/inny-program.tmp"), "not ours"));

    EXPECT_TRUE(w.close());
    EXPECT_EQ(closed.count(), 1);

    EXPECT_EQ(m.setting("Ogolne", "PierwszeUruchomienie"), QStringLiteral("NIE"));
    EXPECT_EQ(m.setting("Ogolne", "PasekNarzedzi"), QStringLiteral("NIE"));
    EXPECT_EQ(m.setting("Ogolne", "EtykietyTekstowe"), QStringLiteral("TAK"));
    EXPECT_EQ(m.setting("Pliki", "Plik1"), QStringLiteral("/d/b.crtv"));
    EXPECT_EQ(m.setting("Pliki", "Plik2"), QStringLiteral("/d/a.crtv"));
    EXPECT_EQ(m.setting("Pliki", "Plik3"), QString());
    EXPECT_EQ(readBytes(m.userData("Slowa.txt")), QByteArray("i\r\nw\r\n"));
    EXPECT_EQ(readBytes(m.userData("Mianowniki.txt")), QByteArray("Krak\xf3w\r\n"));
    EXPECT_EQ(readBytes(m.common("Zrodla_danych.txt")), QByteArray("rodzice\r\n"));
    EXPECT_EQ(CzekajFORM().TekstL->text(), QStringLiteral("Usuwanie plików tymczasowych ..."));

    EXPECT_FALSE(QFileInfo::exists(scratch));
    EXPECT_EQ(readBytes(m.root.filePath("run/inny-program.tmp")), QByteArray("not ours"));
    CloseWait();
}

TEST(ExitSequence, SettingsThatCannotBeWrittenAreReportedOnceWithTheReason)
{
    enum Trouble { None, FullDisk, ReadOnly, FolderRemoved };
    const struct {
        const char* name;
        Trouble trouble;
        const char* why;
    } cases[] = {
        {"written", None, nullptr},
        {"home folder full", FullDisk, "Na dysku zabrakło miejsca."},
        {"home folder read-only", ReadOnly, "Plik lub folder jest tylko do odczytu."},
        {"program's folder removed", FolderRemoved, "Folder pliku już nie istnieje."},
    };
    for (const auto& c : cases) {
        StateScope state;
        testing_support::SmallDisk disk;
        ASSERT_TRUE(disk.valid());
        FakeShell shell(disk.path());
        FakeProbe probe;
        TMainFORM w;
        w.FormCreate({&shell, &probe, QString()});
        ASSERT_FALSE(AppState().MarkedToEnd) << c.name;
        AppState().shortWords.items = {"i", "w"};
        w.AddRecentFile("/d/a.crtv");
        const QString userData = Folders().UserDataFolder;

        MessageRecorder messages;
        std::unique_ptr<testing_support::SmallDisk::Shortage> shortage;
        if (c.trouble == FullDisk)
            shortage = disk.leaveOnly(0);
        if (c.trouble == ReadOnly && !disk.setReadOnly(true)) {
            std::cerr << "[ SKIPPED  ] " << c.name << ": the disk cannot be made read-only here\n";
            continue;
        }
        if (c.trouble == FolderRemoved) {
            ASSERT_TRUE(QDir(userData).removeRecursively()) << c.name;
        }
        w.ZamknijProgram();
        shortage.reset();
        disk.setReadOnly(false);
        CloseWait();

        if (!c.why) {
            EXPECT_TRUE(messages.shown().empty()) << c.name << ": " << messages.texts().join('|').toStdString();
            continue;
        }
        // Settings, recent files and word lists all failed: one box says so.
        ASSERT_EQ(messages.shown().size(), 1u) << c.name << ": " << messages.texts().join('|').toStdString();
        EXPECT_EQ(messages.shown()[0].icon, ui::Icon::Warning) << c.name;
        EXPECT_EQ(messages.texts()[0], SettingsNotSavedText(userData, QString::fromUtf8(c.why))) << c.name;
        EXPECT_TRUE(messages.texts()[0].contains(QString::fromUtf8(c.why))) << c.name;
    }
}

TEST(ExitSequence, OneWindowThatRefusesStopsTheExitWithNothingWritten)
{
    StateScope state;
    Machine m;
    FakeDocumentFactory factory;
    Hooks().chooseTemplate = [](QWidget*, QString&, bool) { return true; };
    TMainFORM w;
    w.FormCreate({&m.shell, &m.probe, QString()});
    w.show();
    w.NowySBClick();
    ASSERT_EQ(factory.made.size(), 1);
    factory.made.first()->mayClose = false;
    ASSERT_TRUE(writeFile(m.folders.TempFile, "x"));

    EXPECT_FALSE(w.close());
    EXPECT_EQ(w.Obszar->subWindowList().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(m.userData("Ustawienia.ini")));
    EXPECT_TRUE(QFileInfo::exists(m.folders.TempFile));
    factory.made.first()->mayClose = true;
}

TEST(ProgramStartup, SecondRunningCopyIsRefused)
{
    StateScope state;
    Machine m;
    MessageRecorder messages;
    const StartupOptions options = m.options();
    instance::SingleInstanceLock first(options.lockFilePath);
    ASSERT_TRUE(first.tryAcquire());
    EXPECT_EQ(RunProgram({}, options), 1);
    EXPECT_EQ(messages.texts(), QStringList({kAlreadyRunningText}));
    EXPECT_EQ(messages.shown().front().icon, ui::Icon::Error);
    EXPECT_EQ(MainFORM(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(m.folders.UserDataFolder)); // nothing else ran
}

TEST(ProgramStartup, WholeRunWithASouFileOnTheCommandLine)
{
    StateScope state;
    Machine m;
    MessageRecorder messages;
    ModalScript script;
    FakeDocumentFactory factory;
    Hooks().chooseTemplate = [](QWidget*, QString& path, bool newDocument) {
        EXPECT_TRUE(newDocument);
        path = QStringLiteral("/szablony/liceum.szablon");
        return true;
    };
    const QString sou = m.root.filePath("klasa 3a.SOU");
    ASSERT_TRUE(writeFile(sou, "<Dane/>"));
    bool mainWindowFirst = false;
    RegisterStartupObject(8, "TDaneOsoboweFORM", [&]() -> QObject* {
        mainWindowFirst = MainFORM() != nullptr && !Folders().UserDataFolder.isEmpty();
        return new QObject;
    });
    script.then(typeUserName(QStringLiteral("  Jan Kowalski ")));
    QStringList seen;
    closeMainWindowInMainLoop([&](TMainFORM& w) {
        seen << w.windowTitle();
        if (!factory.made.isEmpty() && factory.made.first())
            seen << factory.made.first()->calls;
        seen << QString::number(w.Obszar->subWindowList().size());
        seen << (w.windowIcon().pixmap(32, 32).toImage() == splash::ProgramIcon().pixmap(32, 32).toImage()
                     ? "own icon" : "other icon");
    });

    const StartupOptions options = m.options();
    EXPECT_EQ(RunProgram({sou, "inne"}, options), 0);
    // Titles are the windows' own captions: no program name is appended to each of them.
    EXPECT_NE(QGuiApplication::applicationDisplayName(), QStringLiteral("Świadectwa Zentira"));
    EXPECT_FALSE(QApplication::windowIcon().isNull());

    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(AppState().UserName, QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(readBytes(m.common("Uzytkownicy.txt")), QByteArray("Jan Kowalski\r\n"));
    EXPECT_TRUE(mainWindowFirst);
    EXPECT_EQ(seen, QStringList({"Świadectwa Zentira", "new /szablony/liceum.szablon 1 " + sou, "1", "own icon"}));
    EXPECT_EQ(AppState().settings.DefaultTemplatePath, QStringLiteral("/szablony/liceum.szablon"));
    EXPECT_EQ(m.setting("Ogolne", "DomyslnySzablon"), QStringLiteral("/szablony/liceum.szablon"));
    EXPECT_FALSE(QFileInfo::exists(m.folders.TempFolder));
    // Everything made at start-up is gone with the program, and the lock with it.
    EXPECT_EQ(MainFORM(), nullptr);
    EXPECT_TRUE(StartupObjectRegistry().createdOrder().isEmpty());
    instance::SingleInstanceLock next(options.lockFilePath);
    EXPECT_TRUE(next.tryAcquire());
}

TEST(ProgramStartup, MissingSouFileIsReportedAndTheProgramRuns)
{
    StateScope state;
    Machine m;
    MessageRecorder messages;
    ModalScript script;
    script.then(typeUserName(QStringLiteral("Anna Nowak")));
    closeMainWindowInMainLoop([](TMainFORM&) {});
    const StartupOptions options = m.options();
    const QString missing = m.root.filePath("brak.sou");
    EXPECT_EQ(RunProgram({missing}, options), 0);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().front().text, QStringLiteral("Nie odnaleziono pliku:\n") + missing);
    EXPECT_EQ(messages.shown().front().icon, ui::Icon::Information);
    EXPECT_EQ(m.setting("Ogolne", "PierwszeUruchomienie"), QStringLiteral("NIE"));
}

TEST(ProgramStartup, WebEngineStartsBehindTheSplashAndItsCheckWaitsForIt)
{
    // Records when the engine is started and when the check after the splash asks for it.
    struct Probe : FakeProbe {
        QStringList events;
        void startWebEngine() override
        {
            bool splashUp = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                splashUp = splashUp || (qobject_cast<QSplashScreen*>(w) && w->isVisible());
            events << (splashUp ? "started under the splash" : "started without the splash");
        }
        bool webEngineLoadsPage() override
        {
            events << "checked";
            return true;
        }
    };
    StateScope state;
    Machine m;
    Probe probe;
    MessageRecorder messages;
    ModalScript script;
    script.then(typeUserName(QStringLiteral("Anna Nowak")));
    closeMainWindowInMainLoop([](TMainFORM&) {});
    StartupOptions options = m.options();
    options.splashMilliseconds = 200;
    options.probe = &probe;
    EXPECT_EQ(RunProgram({}, options), 0);
    EXPECT_EQ(probe.events, QStringList({"started under the splash", "checked"}));
}

TEST(SystemEnvironment, TheCheckReusesTheEngineStartedBeforeIt)
{
    SystemEnvironmentProbe started;
    started.startWebEngine();
    started.startWebEngine(); // once only
    EXPECT_TRUE(started.webEngineLoadsPage());
    SystemEnvironmentProbe cold; // without the start ahead, the check starts it itself
    EXPECT_TRUE(cold.webEngineLoadsPage());
}

TEST(ProgramStartup, EndsEarlyWithNothingWritten)
{
    struct Case {
        const char* name;
        bool pagesLoad;
        bool answerDialog; // false: the dialog is closed without OK
        int dialogs;       // user-name dialogs shown
    };
    const Case cases[] = {
        {"user-name dialog closed", true, false, 1},
        {"web engine check failed", false, true, 0},
    };
    for (const Case& c : cases) {
        StateScope state;
        Machine m;
        m.probe.pages = c.pagesLoad;
        MessageRecorder messages;
        ModalScript script;
        if (c.dialogs)
            script.then([](QDialog& d) { d.reject(); });
        const StartupOptions options = m.options();
        EXPECT_EQ(RunProgram({}, options), 1) << c.name;
        EXPECT_EQ(script.ran().size(), c.dialogs) << c.name;
        EXPECT_TRUE(AppState().MarkedToEnd) << c.name;
        EXPECT_FALSE(QFileInfo::exists(m.userData("Ustawienia.ini"))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(m.common("Uzytkownicy.txt"))) << c.name;
        EXPECT_EQ(MainFORM(), nullptr) << c.name;
        EXPECT_TRUE(QFileInfo(m.folders.TempFolder).isDir()) << c.name; // left in place
    }
}

TEST(SystemEnvironment, ThisMachinePassesTheChecks)
{
    MessageRecorder messages;
    SystemEnvironmentProbe probe;
    EXPECT_EQ(probe.cryptoServicesWork(), EnvironmentProbe::CryptoServices::Available);
    EXPECT_TRUE(messages.shown().empty());
    const QSize desktop = probe.desktopSize();
    EXPECT_TRUE(DesktopSizeProblem(desktop.width(), desktop.height()).isEmpty());
    EXPECT_TRUE(DpiProblem(desktop.width(), desktop.height(), probe.logicalDpi()).isEmpty());
    EXPECT_TRUE(probe.xmlDocumentWorks());
    EXPECT_TRUE(probe.webEngineLoadsPage());
}
