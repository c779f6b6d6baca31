#include "core/ProgramStartup.h"

#include "core/CommandLine.h"
#include "core/EnvironmentChecks.h"
#include "core/ProgramState.h"
#include "core/QN_Czekaj.h"
#include "core/QN_Main.h"
#include "core/QN_Tekst.h"
#include "core/QN_Uzytkowe.h"
#include "core/QX_Uzytkownik.h"
#include "core/ShippedData.h"
#include "platform/ui/Translations.h"
#include "core/StartupObjects.h"
#include "platform/instance/SingleInstance.h"
#include "platform/splash/Splash.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QScreen>

namespace {

const QString kProgramTitle = QStringLiteral("Świadectwa Zentira");

// The single-instance objects go when the program ends, whichever way it ends.
struct StartupObjectsScope {
    ~StartupObjectsScope() { StartupObjectRegistry().clear(); }
};

} // namespace

int RunProgram(const QStringList& arguments, const StartupOptions& options)
{
    instance::SingleInstanceLock lock(options.lockFilePath.isEmpty()
                                          ? instance::defaultLockFilePath(kProgramTitle)
                                          : options.lockFilePath);
    if (!lock.tryAcquire()) {
        ShowError(kAlreadyRunningText);
        MarkProgramToEnd();
        return 1;
    }

    ReadProgramVersion();
    // The web engine takes about as long to start as the splash is shown: it starts
    // behind the splash, and the check of it after the splash finds it running.
    SystemEnvironmentProbe systemProbe;
    EnvironmentProbe& probe = options.probe ? *options.probe : systemProbe;
    splash::ShowStartupSplash(options.splashMilliseconds, [&probe] { probe.startWebEngine(); });
    // Titles stay exactly the windows' own captions: no application name is appended.
    // The icon is the program's own on every window; the desktop entry names the program
    // to the window manager.
    QApplication::setWindowIcon(splash::ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("certivo"));
    // The program ends when the main window has run its exit sequence, not when some
    // window happens to be the last one closed.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    const StartupObjectsScope scope;
    StartupObjects& objects = StartupObjectRegistry();
    const MainFormEnvironment environment{options.shell, &probe, options.shippedDataFolder};
    objects.add(1, QStringLiteral("TMainFORM"), [environment] {
        auto* window = new TMainFORM;
        window->FormCreate(environment);
        return window;
    });
    objects.add(2, QStringLiteral("TCzekajFORM"), [] { return &CzekajFORM(); });
    objects.add(3, QStringLiteral("TTekstFORM"), [] { return &TekstFORM(); });
    objects.add(28, QStringLiteral("TUzytkownikFORM"), [] { return &UzytkownikFORM(); });
    objects.createAll();

    TMainFORM* mainWindow = MainFORM();
    if (!AppState().MarkedToEnd)
        AppState().UserName = UzytkownikFORM().AskUserName();
    if (AppState().MarkedToEnd || !mainWindow)
        return 1;

    QObject::connect(mainWindow, &TMainFORM::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // Maximised; also where no window manager does it, the screen's free area.
    if (const QScreen* screen = mainWindow->screen())
        mainWindow->setGeometry(screen->availableGeometry());
    mainWindow->showMaximized();
    mainWindow->activateWindow();

    const StartupArgument argument = ClassifyStartupArgument(arguments);
    if (argument.kind == StartupArgument::Kind::MissingFile)
        ui::showMessage(mainWindow, ui::Icon::Information, MissingFileMessage(argument.path));
    else if (argument.kind == StartupArgument::Kind::SouFile)
        mainWindow->NewFromSouFile(argument.path);

    return QApplication::exec();
}

int ProgramStartup(int argc, char* argv[])
{
    // The web engine shares its graphics context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ui::installPolishTranslations(app);
    StartupOptions options;
    options.shippedDataFolder = ShippedDataFolder();
    return RunProgram(QCoreApplication::arguments().mid(1), options);
}
