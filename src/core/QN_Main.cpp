/*
 * Runs the main window: it holds certificate windows in an MDI area and passes menu and toolbar
 * commands to the current one. The constructor builds the actions first, because the menus and the
 * toolbar share them. FormCreate then does the start-up work (checks, folders, settings, word
 * lists), and closeEvent has ZamknijProgram write the same state back. documents_ ties a
 * certificate widget to its DocumentWindow: newDocumentWindow adds the entry and the widget's
 * destroyed signal removes it. Whatever changes the current document, the flags or the installed
 * hooks has to be followed by UpdateCommands, which works out the enabled commands again from
 * those three.
 */
#include "core/QN_Main.h"

#include "core/CommandLine.h"
#include "core/EnvironmentChecks.h"
#include "core/FolderSet.h"
#include "core/HelpTopics.h"
#include "core/PositionedHint.h"
#include "core/ProgramState.h"
#include "core/QN_Czekaj.h"
#include "core/QN_Uzytkowe.h"
#include "core/RecentFiles.h"
#include "core/ShellHooks.h"
#include "core/ShippedData.h"
#include "platform/crypto/RecoverySettings.h"
#include "platform/files/FileStamp.h"
#include "platform/files/WholeFile.h"
#include "platform/folders/ShellFolders.h"
#include "platform/help/Help.h"
#include "platform/splash/Splash.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// The first main window constructed, handed out by MainFORM(). A later one does not replace it,
// and only the window stored here clears it on destruction.
TMainFORM* g_mainForm = nullptr;

const QString kProgramTitle = QStringLiteral("Świadectwa Zentira");
const QString kOpeningFile = QStringLiteral("Otwieranie pliku ...");
// Used twice: as the first caption of HasloMI and, in UpdateCommands, to put that caption back
// once no certificate window is current, since SetPasswordCommand may have changed it.
const QString kProtectCaption = QStringLiteral("Zabezpiecz &hasłem ...");
const QString kWebSection = QStringLiteral("Internet");

// The client area: a background over the whole area and the program's picture in its
// middle, under the certificate windows.
class MainClientArea final : public QMdiArea {
public:
    explicit MainClientArea(QWidget* parent) : QMdiArea(parent), picture_(splash::SplashPicture()) {}

protected:
    // Replaces the painting of QMdiArea, so the whole area has to be filled here. The painter must
    // be opened on viewport(), because a scroll area's paint event belongs to its viewport and not
    // to the area widget itself.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(viewport());
        const QRect area = viewport()->rect();
        QLinearGradient background(area.topLeft(), area.bottomRight());
        background.setColorAt(0, QColor(0xe9, 0xef, 0xf7));
        background.setColorAt(1, QColor(0xb9, 0xc9, 0xdf));
        p.fillRect(area, background);
        QPixmap shown = picture_;
        // The picture takes at most two thirds of the width: in an area 900 wide the limit is 600,
        // so a picture 800 wide is scaled to 600 and one 500 wide keeps its size. The scaled copy
        // is made from picture_ at each paint, so repeated resizing does not degrade it.
        if (shown.width() > area.width() * 2 / 3)
            shown = shown.scaledToWidth(area.width() * 2 / 3, Qt::SmoothTransformation);
        p.setOpacity(0.85);
        p.drawPixmap(area.center() - QPoint(shown.width() / 2, shown.height() / 2), shown);
    }

private:
    QPixmap picture_;
};

// Drawn in code as the fallback for DrukujMI when the icon theme has no document-print. The order
// of drawing matters: the body (from y = 12) covers the lower edge of the first sheet (down to y =
// 13), and the last sheet (from y = 20) lies over the body.
QIcon printerIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));   // the sheet going in
    p.setBrush(QColor(0x8a, 0x96, 0xa8));
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2); // the body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 20, 14, 9));   // the printed sheet
    return QIcon(pixmap);
}

// Takes the icon from the desktop's theme and falls back to the widget style's standard one, so
// that a system without an icon theme still gets a picture.
QIcon themeIcon(const QWidget* widget, const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), widget->style()->standardIcon(fallback));
}

// The owner becomes the action's QObject parent and deletes it, so the pointers kept by the window
// need no clean-up.
QAction* makeAction(QObject* owner, const char* objectName, const QString& text)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}

} // namespace

// --- Version and notices ---------------------------------------------------------------

void ReadProgramVersion()
{
    // Copies the version numbers of the build into the program state and hands the text to the
    // splash. FormCreate has to call it before it fills the first status pane, which reads these
    // fields. The year comes from the major number: 24 gives 2024.
    ProgramState& state = AppState();
    state.VersionMajor = CERTIVO_VERSION_MAJOR;
    state.VersionMinor = CERTIVO_VERSION_MINOR;
    state.VersionRelease = CERTIVO_VERSION_RELEASE;
    state.VersionYear = state.VersionMajor + 2000;
    splash::setVersionText(VersionText(state.VersionMajor, state.VersionMinor, state.VersionRelease));
}

// The precisions are minimum digit counts, filled with zeros: 7, 3 and 12 give "7.03.0012". A
// larger number is not cut, so a minor version of 123 would print in full.
QString VersionText(int major, int minor, int release)
{
    return QString::asprintf("%.1d.%.2d.%.4d", major, minor, release);
}

// The year is passed separately and not derived here. With 2024, 24, 1 and 5 the notice carries
// the year 2024 and the version "24.01.0005"; a plain %1 puts no thousands separator into the
// year.
QString MakerNotice(int year, int major, int minor, int release)
{
    return QStringLiteral("© %1 BRASKO   wersja %2").arg(year).arg(VersionText(major, minor, release));
}

QString AboutCredits()
{
    return QStringLiteral("Projekt programu: zespół programistów BRASKO\n"
                          "Programowanie: zespół programistów BRASKO\n"
                          "Szablony świadectw: dział wydawniczy BRASKO\n"
                          "Testy: dział jakości BRASKO");
}

// --- Construction --------------------------------------------------------------------

TMainFORM::TMainFORM(QWidget* parent)
    : QMainWindow(parent)
{
    // Only the window itself is built here; settings, folders and word lists are loaded later by
    // FormCreate. UpdateCommands has to come after the four create functions, because it touches
    // the actions, the second status pane and the place of the tools menu in the menu bar.
    setObjectName(QStringLiteral("MainFORM"));
    setWindowTitle(kProgramTitle);
    setWindowIcon(splash::ProgramIcon());
    setMinimumSize(780, 520);
    // The toolbar is shown and hidden by its own command only.
    setContextMenuPolicy(Qt::NoContextMenu);

    Obszar = new MainClientArea(this);
    Obszar->setObjectName(QStringLiteral("Obszar"));
    Obszar->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Obszar->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(Obszar);
    // The signal also comes with a null window, when no certificate window is active any more.
    // Nothing is told about an activation then, but the commands are still worked out again, which
    // switches them off.
    connect(Obszar, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (DocumentWindow* document = sub ? documentOf(sub->widget()) : nullptr)
            document->activated();
        UpdateCommands();
    });

    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    UpdateCommands();

    if (!g_mainForm)
        g_mainForm = this;
    if (!MainLink())
        SetMainLink(this);
}

TMainFORM::~TMainFORM()
{
    // The certificate windows go first, while this window can still answer their calls;
    // the area no longer reports to this window, which is being taken apart. Closed
    // windows still waiting for their deletion go too.
    Obszar->disconnect(this);
    // Without this the deletions below would run the destroyed handlers of newDocumentWindow,
    // which change documents_ and call UpdateCommands on a window that is half taken apart.
    for (const DocumentEntry& entry : std::as_const(documents_))
        disconnect(entry.destroyedConnection);
    documents_.clear();
    // Searches the child objects instead of subWindowList(), which leaves out windows already
    // closed. The viewport is searched after this loop has finished deleting, so no window can
    // turn up in both lists.
    const QList<QMdiSubWindow*> children = Obszar->findChildren<QMdiSubWindow*>(Qt::FindDirectChildrenOnly);
    for (QMdiSubWindow* sub : children)
        delete sub;
    const QList<QMdiSubWindow*> inViewport = Obszar->viewport()->findChildren<QMdiSubWindow*>(Qt::FindDirectChildrenOnly);
    for (QMdiSubWindow* sub : inViewport)
        delete sub;
    if (MainLink() == this)
        SetMainLink(nullptr);
    if (g_mainForm == this)
        g_mainForm = nullptr;
}

void TMainFORM::createActions()
{
    // Makes every fixed command once; the recent files get their own actions in
    // RebuildRecentFilesMenu. Enabled states are not set here but by UpdateCommands. The icon text
    // and the tooltips carry no ampersand, which in the menu text marks the access key.
    NowaMI = makeAction(this, "NowaMI", QStringLiteral("&Nowy"));
    NowaMI->setShortcut(QKeySequence::New);
    NowaMI->setIcon(themeIcon(this, "document-new", QStyle::SP_FileIcon));
    NowaMI->setIconText(QStringLiteral("Nowy"));
    NowaMI->setToolTip(QStringLiteral("Nowy plik świadectw"));
    connect(NowaMI, &QAction::triggered, this, &TMainFORM::NowySBClick);

    OtworzMI = makeAction(this, "OtworzMI", QStringLiteral("&Otwórz"));
    OtworzMI->setShortcut(QKeySequence::Open);
    OtworzMI->setIcon(themeIcon(this, "document-open", QStyle::SP_DialogOpenButton));
    OtworzMI->setIconText(QStringLiteral("Otwórz"));
    OtworzMI->setToolTip(QStringLiteral("Otwórz istniejący plik świadectw"));
    connect(OtworzMI, &QAction::triggered, this, &TMainFORM::OtworzMIClick);

    ZapiszMI = makeAction(this, "ZapiszMI", QStringLiteral("&Zapisz"));
    ZapiszMI->setShortcut(QKeySequence::Save);
    ZapiszMI->setIcon(themeIcon(this, "document-save", QStyle::SP_DialogSaveButton));
    ZapiszMI->setIconText(QStringLiteral("Zapisz"));
    ZapiszMI->setToolTip(QStringLiteral("Zapisz aktualny plik"));
    connect(ZapiszMI, &QAction::triggered, this, &TMainFORM::ZapiszMIClick);

    ZapiszJakoMI = makeAction(this, "ZapiszJakoMI", QStringLiteral("Zapisz &jako ..."));
    connect(ZapiszJakoMI, &QAction::triggered, this, &TMainFORM::ZapiszJakoMIClick);

    HasloMI = makeAction(this, "HasloMI", kProtectCaption);
    connect(HasloMI, &QAction::triggered, this, &TMainFORM::HasloMIClick);

    ZamknijMI = makeAction(this, "ZamknijMI", QStringLiteral("Za&mknij"));
    connect(ZamknijMI, &QAction::triggered, this, &TMainFORM::ZamknijMIClick);

    ImportMI = makeAction(this, "ImportMI", QStringLiteral("&Importuj"));
    ImportMI->setIcon(themeIcon(this, "document-import", QStyle::SP_ArrowDown));
    ImportMI->setToolTip(QStringLiteral("Importuj plik SOU"));
    connect(ImportMI, &QAction::triggered, this, &TMainFORM::ImportSBClick);

    EksportMI = makeAction(this, "EksportMI", QStringLiteral("&Eksportuj"));
    EksportMI->setIcon(themeIcon(this, "document-export", QStyle::SP_ArrowUp));
    EksportMI->setToolTip(QStringLiteral("Eksportuj plik SOU"));
    connect(EksportMI, &QAction::triggered, this, &TMainFORM::WymianaExSBClick);

    DrukujMI = makeAction(this, "DrukujMI", QStringLiteral("&Drukuj"));
    DrukujMI->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    DrukujMI->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), printerIcon()));
    DrukujMI->setIconText(QStringLiteral("Drukuj"));
    DrukujMI->setToolTip(QStringLiteral("Drukuj"));
    connect(DrukujMI, &QAction::triggered, this, &TMainFORM::DrukujSBClick);

    // A separator that stays in the file menu for good. The recent files are inserted between it
    // and Zakocz1, so with an empty list it is the only line above the exit command.
    OstatnioOtwarteMI = makeAction(this, "OstatnioOtwarteMI", QString());
    OstatnioOtwarteMI->setSeparator(true);

    Zakocz1 = makeAction(this, "Zakocz1", QStringLiteral("Za&kończ"));
    Zakocz1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(Zakocz1, &QAction::triggered, this, &TMainFORM::Zakocz1Click);

    PoleceniaMenuMI = makeAction(this, "PoleceniaMenuMI", QStringLiteral("&Przyciski standardowe"));
    PoleceniaMenuMI->setCheckable(true);
    PoleceniaMenuMI->setChecked(true);
    // The handler toggles the mark itself, as the command always did.
    connect(PoleceniaMenuMI, &QAction::triggered, this, [this] {
        // A click changes the mark three times. Starting from checked, Qt unchecks it before
        // sending triggered, this line checks it again, and PoleceniaMenuMIClick unchecks it and
        // hides the toolbar. Taking out one of the three steps would make the command do nothing
        // or work the wrong way round.
        PoleceniaMenuMI->setChecked(!PoleceniaMenuMI->isChecked());
        PoleceniaMenuMIClick();
    });

    EtykietyTekstoweMI = makeAction(this, "EtykietyTekstoweMI", QStringLiteral("&Etykiety tekstowe"));
    EtykietyTekstoweMI->setCheckable(true);
    EtykietyTekstoweMI->setChecked(true);
    EtykietyTekstoweMI->setVisible(false);
    connect(EtykietyTekstoweMI, &QAction::triggered, this, [this] {
        // The same three changes as for PoleceniaMenuMI: Qt's own, this one that undoes it, and
        // the one in EtykietyTekstoweMIClick that counts.
        EtykietyTekstoweMI->setChecked(!EtykietyTekstoweMI->isChecked());
        EtykietyTekstoweMIClick();
    });

    Domylnyszablon1 = makeAction(this, "Domylnyszablon1", QStringLiteral("&Domyślny szablon ..."));
    connect(Domylnyszablon1, &QAction::triggered, this, &TMainFORM::Domylnyszablon1Click);

    Listaswpoktrychwierszeniebdamane1 = makeAction(
        this, "Listaswpoktrychwierszeniebdamane1",
        QStringLiteral("&Lista wyrazów, których program nie umieści na końcu wiersza ..."));
    connect(Listaswpoktrychwierszeniebdamane1, &QAction::triggered, this,
            &TMainFORM::Listaswpoktrychwierszeniebdamane1Click);

    Kaskada2 = makeAction(this, "Kaskada2", QStringLiteral("&Kaskada"));
    connect(Kaskada2, &QAction::triggered, this, &TMainFORM::Kaskada2Click);

    Sownikmiejscowoci1 = makeAction(this, "Sownikmiejscowoci1", QStringLiteral("&Słownik miejscowości ..."));
    connect(Sownikmiejscowoci1, &QAction::triggered, this, &TMainFORM::Sownikmiejscowoci1Click);

    Tematypomocy1 = makeAction(this, "Tematypomocy1", QStringLiteral("&Tematy pomocy"));
    Tematypomocy1->setShortcut(QKeySequence(Qt::Key_F1));
    connect(Tematypomocy1, &QAction::triggered, this, &TMainFORM::Tematypomocy1Click);

    Aktualizacjaprogramu1 = makeAction(this, "Aktualizacjaprogramu1", QStringLiteral("&Aktualizacja programu"));
    connect(Aktualizacjaprogramu1, &QAction::triggered, this, &TMainFORM::Aktualizacjaprogramu1Click);
    Porady1 = makeAction(this, "Porady1", QStringLiteral("&Porady"));
    connect(Porady1, &QAction::triggered, this, &TMainFORM::Porady1Click);

    Oprogramie1 = makeAction(this, "Oprogramie1", QStringLiteral("&O programie"));
    connect(Oprogramie1, &QAction::triggered, this, &TMainFORM::Oprogramie1Click);
}

void TMainFORM::createMenus()
{
    // Needs the actions of createActions. The position of Zakocz1 and of the tools menu matters
    // later: RebuildRecentFilesMenu inserts before the first, mergeToolsMenu before the second.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuGlowneMM"));

    PlikiMenu = bar->addMenu(QStringLiteral("&Pliki"));
    PlikiMenu->setObjectName(QStringLiteral("PlikiMenu"));
    PlikiMenu->addActions({NowaMI, OtworzMI, ZapiszMI, ZapiszJakoMI, HasloMI, ZamknijMI});
    PlikiMenu->addSeparator();
    PlikiMenu->addActions({ImportMI, EksportMI});
    PlikiMenu->addSeparator();
    PlikiMenu->addAction(DrukujMI);
    PlikiMenu->addSeparator();
    PlikiMenu->addAction(OstatnioOtwarteMI);
    PlikiMenu->addAction(Zakocz1);

    WidokMenu = bar->addMenu(QStringLiteral("&Widok"));
    WidokMenu->setObjectName(QStringLiteral("WidokMenu"));
    PasekNarzedziMenu = WidokMenu->addMenu(QStringLiteral("&Pasek narzędzi"));
    PasekNarzedziMenu->setObjectName(QStringLiteral("PasekNarzedziMenu"));
    PasekNarzedziMenu->addActions({PoleceniaMenuMI, EtykietyTekstoweMI});
    WidokMenu->addActions({Domylnyszablon1, Listaswpoktrychwierszeniebdamane1});
    WidokMenu->addSeparator();
    WidokMenu->addAction(Kaskada2);

    NarzedziaMenu = bar->addMenu(QStringLiteral("&Narzędzia"));
    NarzedziaMenu->setObjectName(QStringLiteral("NarzedziaMenu"));
    NarzedziaMenu->addAction(Sownikmiejscowoci1);

    PomocMenu = bar->addMenu(QStringLiteral("Pomo&c"));
    PomocMenu->setObjectName(QStringLiteral("PomocMenu"));
    PomocMenu->addAction(Tematypomocy1);
    PomocWInternecieMenu = PomocMenu->addMenu(QStringLiteral("&Pomoc w Internecie"));
    PomocWInternecieMenu->setObjectName(QStringLiteral("PomocWInternecieMenu"));
    PomocWInternecieMenu->addActions({Aktualizacjaprogramu1, Porady1});
    PomocMenu->addSeparator();
    PomocMenu->addAction(Oprogramie1);
}

void TMainFORM::createToolBar()
{
    ToolBar = addToolBar(QStringLiteral("Przyciski standardowe"));
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Qt's own show and hide action would change the toolbar without touching PoleceniaMenuMI or
    // the ToolbarVisible setting, so it is kept out of sight.
    ToolBar->toggleViewAction()->setVisible(false);

    // The button exists only once the action has been added, hence the order inside. The caption
    // goes to the button and not to the action, so the menu keeps its text with the access key.
    const auto add = [this](QAction* action, const char* buttonName, const QString& caption) {
        ToolBar->addAction(action);
        QWidget* button = ToolBar->widgetForAction(action);
        button->setObjectName(QString::fromLatin1(buttonName));
        if (auto* tool = qobject_cast<QToolButton*>(button))
            tool->setText(caption);
    };
    add(NowaMI, "NowySB", QStringLiteral("Nowy"));
    add(OtworzMI, "OtworzSB", QStringLiteral("Otwórz"));
    add(ZapiszMI, "ZapiszSB", QStringLiteral("Zapisz"));
    ToolBar->addSeparator();
    add(DrukujMI, "DrukujSB", QStringLiteral("Drukuj"));
    ToolBar->addSeparator();
    add(ImportMI, "ImportSB", QStringLiteral("Importuj"));
    add(EksportMI, "WymianaExSB", QStringLiteral("Eksportuj"));
}

void TMainFORM::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("LiniaStatusuA"));
    // Minimum widths of the three panes; the last one also gets the stretch factor 1 and takes the
    // spare width. FormCreate puts the maker's notice into pane 0, and SetDocumentStatusText fills
    // pane 1.
    const int widths[3] = {240, 200, 370};
    for (int i = 0; i < 3; ++i) {
        LiniaStatusuA[i] = new QLabel(bar);
        LiniaStatusuA[i]->setObjectName(QStringLiteral("LiniaStatusuA%1").arg(i));
        LiniaStatusuA[i]->setMinimumWidth(widths[i]);
        LiniaStatusuA[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(LiniaStatusuA[i], i == 2 ? 1 : 0);
    }
}

// --- Start-up and exit -----------------------------------------------------------------

void TMainFORM::FormCreate(const MainFormEnvironment& environment)
{
    // Start-up work that needs the finished window: it triggers actions, fills the status bar and
    // rebuilds the menu. A failed check calls MarkProgramToEnd but does not return, so the steps
    // after it run in that case too and must cope with it.
    ProgramState& state = AppState();
    SystemEnvironmentProbe systemProbe;
    EnvironmentProbe& probe = environment.probe ? *environment.probe : systemProbe;

    // The folder paths (nothing is made yet): the settings of the password recovery are
    // needed before the cryptographic services prove themselves with its key.
    const folders::SystemShellFolders systemShell(kProgramDataSubPath);
    // Only computes the paths. They become available through Folders() after create() and
    // SetFolders() further down, so nothing called before that point may rely on Folders().
    const FolderSet folderSet = FolderSet::build(environment.shell ? *environment.shell : systemShell);
    // They are the administrator's, for every user of the machine: read from the
    // administrator's folder whenever it can be read, writable or not, and never from a
    // user's own file, so that no user can make the files protected on this machine
    // unreadable under the key everyone else has. Without that folder the shipped
    // values apply.
    if (!folderSet.AdminDataFolder.isEmpty() && folderSet.AdminDataFolder != folderSet.UserDataFolder) {
        SettingsFile adminSettings;
        adminSettings.open(folderSet.AdminDataFolder);
        crypto::setRecoverySettings(crypto::ReadRecoverySettings(adminSettings.ini()));
    } else {
        // Also reached when the administrator's folder and the user's folder are one and the same
        // path: such a folder is the user's own and does not count as the administrator's.
        crypto::setRecoverySettings(crypto::defaultRecoverySettings());
    }
    // Without the cryptographic services the program runs with password protection off.
    // A self-test that failed has said so itself: one message, not a second one blaming
    // a library that did load.
    if (probe.cryptoServicesWork() == EnvironmentProbe::CryptoServices::Missing)
        ShowError(kCryptoMissingText);
    ReadProgramVersion();
    if (Hooks().loadXmlPrototypes)
        Hooks().loadXmlPrototypes();
    setWindowTitle(kProgramTitle);

    // The checks are independent of each other: every one that fails shows its message.
    const QSize desktop = probe.desktopSize();
    // DesktopSizeProblem and DpiProblem answer with the message to show; an empty text means that
    // the check has passed.
    const QString sizeProblem = DesktopSizeProblem(desktop.width(), desktop.height());
    if (!sizeProblem.isEmpty()) {
        ShowError(sizeProblem);
        MarkProgramToEnd();
    }
    const QString dpiProblem = DpiProblem(desktop.width(), desktop.height(), probe.logicalDpi());
    if (!dpiProblem.isEmpty()) {
        ShowError(dpiProblem);
        MarkProgramToEnd();
    }
    if (!probe.webEngineLoadsPage()) {
        ShowError(kWebEngineMissingText);
        MarkProgramToEnd();
    }
    if (!probe.xmlDocumentWorks()) {
        ShowError(kXmlMissingText);
        MarkProgramToEnd();
    }

    // The folders, and the shared data folder seeded with what the program ships.
    const bool scratchFolderMade = folderSet.create();
    // From here on Folders() answers with this set; OtworzMIClick and ZamknijProgram read it. The
    // seeding comes after create(), as it needs the shared folder to copy into.
    SetFolders(folderSet);
    SeedFromShippedData(environment.shippedDataFolder, folderSet.CommonDataFolder);

    // The trial write is made only when the scratch folder could be created; either failure gives
    // the same single message.
    if (!scratchFolderMade || !folderSet.canWriteTempFile()) {
        ShowError(kTempFilesText);
        MarkProgramToEnd();
    }

    // The settings.
    SettingsFile settingsFile;
    // Without a user data folder the file is never opened, yet ini() is still read below, so the
    // settings are filled by the same path in both cases.
    if (!folderSet.UserDataFolder.isEmpty())
        settingsFile.open(folderSet.UserDataFolder);
    ProgramSettings& settings = state.settings;
    settings.read(settingsFile.ini(), folderSet.DocumentsFolder, folderSet.TemplatesFolder);
    QStringList recent;
    for (const QString& path : settings.RecentFiles) {
        // Keeps the first of several entries for one document and leaves the order alone: A, B, A
        // becomes A, B. The list is ordered by recency, so the more recent place is the one that
        // survives.
        bool listed = false;
        for (const QString& kept : recent)
            listed = listed || SameDocumentPath(kept, path);
        if (!listed)
            recent << path;
    }
    settings.RecentFiles = recent;
    state.UpdatesPageUrl = settingsFile.ini().readString(kWebSection, QStringLiteral("StronaAktualizacji"),
                                                         state.UpdatesPageUrl);
    state.TipsPageUrl = settingsFile.ini().readString(kWebSection, QStringLiteral("StronaPorad"), state.TipsPageUrl);
    // Each command is set to the opposite and toggled once through its own handler, so
    // that the toolbar follows.
    PoleceniaMenuMI->setChecked(!settings.ToolbarVisible);
    // With ToolbarVisible true the mark is first cleared, and the trigger then ends with it set,
    // the toolbar shown and true stored again. The handler writes the setting it was started from,
    // so the value must be read before the trigger, as it is in the line above.
    PoleceniaMenuMI->trigger();
    EtykietyTekstoweMI->setChecked(!settings.TextLabels);
    EtykietyTekstoweMI->trigger();
    if (settings.FirstRun)
        folderSet.copySampleDocuments();
    // Has to follow the removal of duplicates, because the menu items refer to the files by their
    // index in this list.
    RebuildRecentFilesMenu();

    LiniaStatusuA[0]->setText(
        MakerNotice(state.VersionYear, state.VersionMajor, state.VersionMinor, state.VersionRelease));

    InstallPositionedHints();
    InstallApplicationIdle();

    // The word lists written back at exit are all read here, so that a list whose dialog
    // is never opened is written back as it was, not emptied.
    state.places = LoadPlaceNames(folderSet);
    // The warning is left out when the program is about to end anyway; the user has then already
    // seen the message that says why.
    if (state.places.leftOnDisk && !state.MarkedToEnd)
        ui::showMessage(this, ui::Icon::Warning, PlaceDictionaryLeftOnDiskText(folderSet.UserDataFolder));
    state.shortWords = LoadShortWords(folderSet);
    state.personalData = LoadPersonalDataLists(folderSet);

    // The constructor's pass came before the recent files were in the menu, and it saw the hooks
    // and the window factory as they were then, so the states are worked out again.
    UpdateCommands();
}

void TMainFORM::ZamknijProgram()
{
    // The counterpart of FormCreate, called by closeEvent once all certificate windows are gone.
    // The order matters at the end: the temporary folder is removed last, after everything has
    // been written and a failure has been reported.
    ProgramState& state = AppState();
    if (state.MarkedToEnd)
        return; // a start-up that failed writes nothing back
    const FolderSet& folderSet = Folders();

    // The user's own files: when one cannot be written (a read-only or full home folder),
    // the user hears it once, with the reason of the first failure.
    bool kept = true;
    files::WriteFailure why = files::WriteFailure::None;
    // Records the first failure only. The reason is fetched at once, since lastWriteFailure()
    // speaks of the latest write and the next one could replace it. Every write still runs: with a
    // failure in the first and the third, the reason shown is that of the first.
    const auto note = [&](bool written) {
        if (!written && kept) {
            kept = false;
            why = files::lastWriteFailure();
        }
    };

    if (!folderSet.UserDataFolder.isEmpty())
        note(SaveShortWordsAtExit(folderSet, state.shortWords));

    if (!folderSet.UserDataFolder.isEmpty()) {
        SettingsFile settingsFile;
        settingsFile.open(folderSet.UserDataFolder);
        // The two marks are copied into the settings just before writing, so the file follows what
        // the menu shows even if something other than the handlers changed a mark.
        state.settings.ToolbarVisible = PoleceniaMenuMI->isChecked();
        state.settings.TextLabels = EtykietyTekstoweMI->isChecked();
        state.settings.write(settingsFile.ini());
        note(settingsFile.save());
    }

    // Called whether or not there is a user data folder, unlike the two writes above; the folder
    // set goes with it.
    note(SaveWordListsAtExit(folderSet, state.personalData, state.places));
    if (!kept)
        ui::showMessage(this, ui::Icon::Warning,
                        SettingsNotSavedText(folderSet.UserDataFolder, files::writeFailureText(why)));

    ShowWait(QStringLiteral("Usuwanie plików tymczasowych ..."));
    folderSet.removeTempFolder();
}

void TMainFORM::closeEvent(QCloseEvent* event)
{
    // Every certificate window is asked first; one refusal stops the whole exit.
    Obszar->closeAllSubWindows();
    // A window that accepts the close leaves this list at once, although its deletion comes later,
    // because newDocumentWindow sets WA_DeleteOnClose. Whatever is still listed has therefore
    // refused. Without that attribute a closed window would only be hidden and would block the
    // exit.
    if (!Obszar->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    // Saving happens before the event is accepted and closed() is sent, so whoever listens to
    // closed() finds the files already written.
    ZamknijProgram();
    event->accept();
    emit closed();
}

// --- The link of the certificate windows ----------------------------------------------

void TMainFORM::EnableDocumentCommands()
{
    // The flag alone enables nothing: UpdateCommands also requires a current certificate window.
    documentCommandsOn_ = true;
    UpdateCommands();
}

void TMainFORM::DisableDocumentCommands()
{
    // The calling window still counts among the children: the commands go off only
    // with the last one.
    if (Obszar->subWindowList().size() <= 1)
        documentCommandsOn_ = false;
    // With two windows open the flag stays on, and the commands then follow whichever window
    // becomes current.
    UpdateCommands();
}

// The leading :: picks the free function that edits the list; the plain name would find this
// method. The menu is rebuilt each time because its items hold positions in the list, and these
// shift when a file moves to the front.
void TMainFORM::AddRecentFile(const QString& path)
{
    ::AddRecentFile(AppState().settings.RecentFiles, path);
    RebuildRecentFilesMenu();
}

void TMainFORM::SetDocumentStatusText(const QString& text)
{
    LiniaStatusuA[1]->setText(text);
}

// An empty caption leaves the present one. The permission is joined with the document's own offer
// of Protect, so true does not enable the command by itself. Called while no certificate window is
// current, both values are lost at once, because UpdateCommands resets them.
void TMainFORM::SetPasswordCommand(bool enabled, const QString& caption)
{
    passwordAllowed_ = enabled;
    if (!caption.isEmpty())
        HasloMI->setText(caption);
    UpdateCommands();
}

QMdiArea* TMainFORM::mdiArea()
{
    return Obszar;
}

// --- Certificate windows ----------------------------------------------------------------

DocumentWindow* TMainFORM::documentOf(QWidget* widget) const
{
    if (!widget)
        return nullptr;
    // Windows that newDocumentWindow did not register are not in the map and give null, so a
    // foreign sub window in the area is not mistaken for a certificate.
    const auto it = documents_.constFind(widget);
    if (it == documents_.cend())
        return nullptr;
    // A window that is its own widget is asked for its type each time, so that a window
    // in the middle of being destroyed is no longer taken for a certificate window.
    return it->isWidget ? dynamic_cast<DocumentWindow*>(widget) : it->document;
}

// Looks through the sub windows the area still lists and compares the inner widget. Null means
// that the widget is not in the area, or that its window has been closed already; callers have to
// expect both.
QMdiSubWindow* TMainFORM::subWindowOf(QWidget* widget) const
{
    for (QMdiSubWindow* sub : Obszar->subWindowList())
        if (sub->widget() == widget)
            return sub;
    return nullptr;
}

// Uses currentSubWindow() and not activeSubWindow(): the latter is null while another window, such
// as a dialog, has the focus, and the commands would then lose their document.
DocumentWindow* TMainFORM::activeDocument() const
{
    QMdiSubWindow* sub = Obszar->currentSubWindow();
    return sub ? documentOf(sub->widget()) : nullptr;
}

// Returns a new list, so a caller may open or close windows while going through it; the pointers
// themselves are only good as long as their windows live.
QList<DocumentWindow*> TMainFORM::documents() const
{
    QList<DocumentWindow*> list;
    for (QMdiSubWindow* sub : Obszar->subWindowList())
        if (DocumentWindow* document = documentOf(sub->widget()))
            list << document;
    return list;
}

bool TMainFORM::isDocumentWidget(const QWidget* widget) const
{
    return widget && documents_.contains(widget);
}

// Creates a certificate window, registers it and places it in the area without showing it. The
// caller must load a document and then call either showDocumentWindow or freeDocumentWindow. Null
// means that no window was made, and nothing has changed then.
DocumentWindow* TMainFORM::newDocumentWindow()
{
    DocumentWindow* document = CreateDocumentWindow(this);
    if (!document)
        return nullptr;
    QWidget* widget = document->widget();
    // The second field tells whether the document and its widget are one object. A class derived
    // from both gives true and is looked up again by type in documentOf; a separate object that
    // merely holds a widget gives false, and the stored pointer is used.
    DocumentEntry entry{document, dynamic_cast<DocumentWindow*>(widget) == document, {}};
    // By the time destroyed is sent the widget's own class is already gone, so the pointer serves
    // as a key for the map and must not be used to call anything. The connection is kept so that
    // the destructor can cut it.
    entry.destroyedConnection = connect(widget, &QObject::destroyed, this, [this, widget] {
        documents_.remove(widget);
        UpdateCommands();
    });
    // Registered before the widget enters the area: an activation on the way runs the
    // subWindowActivated handler, which finds the document through this map.
    documents_.insert(widget, entry);
    // The window may have put itself into the area already.
    QMdiSubWindow* sub = subWindowOf(widget);
    if (!sub)
        sub = Obszar->addSubWindow(widget);
    // Closing then deletes the sub window together with the certificate widget, and the destroyed
    // handler above takes the entry out of documents_.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    documentCommandsOn_ = true;
    return document;
}

// Called after the document has loaded successfully, so the user never sees an empty window. A
// document without a sub window is quietly left alone.
void TMainFORM::showDocumentWindow(DocumentWindow* document)
{
    QMdiSubWindow* sub = subWindowOf(document->widget());
    if (!sub)
        return;
    sub->showMaximized();
    Obszar->setActiveSubWindow(sub);
    UpdateCommands();
}

// Returns true when the file is already open, and brings its window forward; the callers then stop
// without making a second one. A minimized window is restored first, otherwise activating it would
// leave it as an icon. Other windows keep their size and state.
bool TMainFORM::showOpenDocument(const QString& path)
{
    // A file is open in one window only: two windows of one file would each save over
    // the other's work.
    for (DocumentWindow* document : documents()) {
        if (!SamePath(document->fileName(), path))
            continue;
        if (QMdiSubWindow* sub = subWindowOf(document->widget())) {
            if (sub->isMinimized())
                sub->showNormal();
            Obszar->setActiveSubWindow(sub);
        }
        UpdateCommands();
        return true;
    }
    return false;
}

// Drops a window whose document could not be loaded. It deletes directly instead of closing, so
// the close query is not asked. The deletion also removes the entry from documents_ through the
// destroyed signal; the document pointer must not be used after this call.
void TMainFORM::freeDocumentWindow(DocumentWindow* document)
{
    QWidget* widget = document->widget();
    if (QMdiSubWindow* sub = subWindowOf(widget))
        delete sub; // and the window with it
    else
        delete widget;
    UpdateCommands();
}

// Asks the document again whether it offers the command, because its answer may have changed since
// UpdateCommands last set the enabled state.
void TMainFORM::runDocumentCommand(DocumentWindow::Command command)
{
    DocumentWindow* document = activeDocument();
    if (document && document->offers(command))
        document->run(command);
}

// Lets the current document's own tools menu stand in for the program's. Going from document A to
// document B takes A's menu out and puts B's in the same place; with no document menu the
// program's NarzedziaMenu is shown again.
void TMainFORM::mergeToolsMenu(DocumentWindow* document)
{
    QMenu* own = document ? document->toolsMenu() : nullptr;
    if (own == mergedTools_)
        return;
    if (mergedTools_)
        menuBar()->removeAction(mergedTools_->menuAction());
    // Remembered so that the next change can take exactly this menu out of the bar. It is placed
    // in front of NarzedziaMenu, whose action therefore has to stay in the bar and is only hidden.
    mergedTools_ = own;
    if (own)
        menuBar()->insertAction(NarzedziaMenu->menuAction(), own->menuAction());
    NarzedziaMenu->menuAction()->setVisible(own == nullptr);
}

// The one place that decides which commands are enabled. It is cheap to repeat and keeps no
// history, so a caller that is unsure can simply call it.
void TMainFORM::UpdateCommands()
{
    DocumentWindow* document = activeDocument();
    // Both conditions are needed: the flag may be on with no certificate window current, and a
    // window may be current after the commands were switched off. Saving and closing need no more
    // than this; protecting, printing, import and export also need the document's offer.
    const bool on = documentCommandsOn_ && document;
    const auto offered = [&](DocumentWindow::Command command) { return on && document->offers(command); };
    ZapiszMI->setEnabled(on);
    ZapiszJakoMI->setEnabled(on);
    ZamknijMI->setEnabled(on);
    HasloMI->setEnabled(offered(DocumentWindow::Command::Protect) && passwordAllowed_);
    DrukujMI->setEnabled(offered(DocumentWindow::Command::Print));
    ImportMI->setEnabled(offered(DocumentWindow::Command::Import));
    EksportMI->setEnabled(offered(DocumentWindow::Command::Export));
    // Returns the password command and the second status pane to their starting state, so that
    // nothing of the last document shows once none is current. The next document begins with the
    // password allowed.
    if (!document) {
        HasloMI->setText(kProtectCaption);
        passwordAllowed_ = true;
        LiniaStatusuA[1]->clear();
    }

    // Commands whose work lives in parts of the program that may not be there yet.
    const bool windows = DocumentWindowFactoryInstalled();
    NowaMI->setEnabled(windows && bool(Hooks().chooseTemplate));
    OtworzMI->setEnabled(windows);
    // The list also holds the separator that RebuildRecentFilesMenu puts at its end, which is
    // passed over.
    for (QAction* item : std::as_const(recentItems_))
        if (!item->isSeparator())
            item->setEnabled(windows);
    Domylnyszablon1->setEnabled(bool(Hooks().chooseTemplate));
    Listaswpoktrychwierszeniebdamane1->setEnabled(bool(Hooks().editShortWords));
    Sownikmiejscowoci1->setEnabled(bool(Hooks().editPlaceDictionary));

    mergeToolsMenu(document);
}

// --- Commands ---------------------------------------------------------------------------

void TMainFORM::NowySBClick()
{
    if (!Hooks().chooseTemplate)
        return;
    // A copy that the dialog may change. A cancelled dialog leaves the stored default as it was,
    // and since no window has been made yet, there is nothing to clean up.
    QString templatePath = AppState().settings.DefaultTemplatePath;
    if (!Hooks().chooseTemplate(this, templatePath, true))
        return;
    DocumentWindow* document = newDocumentWindow();
    if (!document)
        return;
    // Stored as soon as a window exists, before the template is loaded, so the choice is kept even
    // if NewFromTemplate then fails and the window is freed.
    AppState().settings.DefaultTemplatePath = templatePath;
    if (document->NewFromTemplate(templatePath, false, QString()))
        showDocumentWindow(document);
    else
        freeDocumentWindow(document);
}

void TMainFORM::NewFromSouFile(const QString& souPath)
{
    // Both conditions are tested before the dialog, so the user is not asked for a template that
    // no window could use. From there it goes the way of NowySBClick, except that the path of the
    // SOU file is passed on to NewFromTemplate.
    if (!Hooks().chooseTemplate || !DocumentWindowFactoryInstalled())
        return;
    QString templatePath = AppState().settings.DefaultTemplatePath;
    if (!Hooks().chooseTemplate(this, templatePath, true))
        return;
    DocumentWindow* document = newDocumentWindow();
    if (!document)
        return;
    AppState().settings.DefaultTemplatePath = templatePath;
    if (document->NewFromTemplate(templatePath, true, souPath))
        showDocumentWindow(document);
    else
        freeDocumentWindow(document);
}

void TMainFORM::OtworzMIClick()
{
    ProgramState& state = AppState();
    ui::FileDialogRequest request;
    request.caption = QStringLiteral("Otwórz");
    request.directory = Folders().DocumentsFolder;
    request.fileName = state.LastOpenedFile;
    request.filter = QStringLiteral("Plik świadectwa (*.crtv)");
    request.defaultSuffix = QStringLiteral("crtv");
    const QString path = ui::fileDialogs().openFile(this, request);
    if (path.isEmpty())
        return;
    // The file and its folder are remembered before the file is checked, so the dialog comes back
    // to the same place even after a choice that could not be opened. The folder is kept with a
    // closing slash: /home/a/x.crtv gives /home/a/.
    state.LastOpenedFile = path;
    state.settings.LastOpenedFolder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    if (!IsCertificateFilePath(path) || showOpenDocument(path))
        return;
    // None of the ways out below closes this window; the idle handler does it when control returns
    // to the event loop, so an early return needs nothing extra.
    ShowWait(kOpeningFile);
    DocumentWindow* document = newDocumentWindow();
    if (!document)
        return;
    if (document->OpenDocument(path))
        showDocumentWindow(document);
    else
        freeDocumentWindow(document);
}

// The index is the position in the list at the time the menu was built. Out of range it is
// ignored, so an item that has outlived its list does no harm.
void TMainFORM::OpenRecentFile(int index)
{
    QStringList& recent = AppState().settings.RecentFiles;
    if (index < 0 || index >= recent.size())
        return;
    // A copy and not a reference: opening the document puts the file first in the same list, which
    // moves the entries under any reference into it.
    const QString path = recent.at(index);
    if (!IsCertificateFilePath(path) || showOpenDocument(path))
        return;
    // A file moved or deleted since is not a damaged file: say so, and drop it.
    if (!QFileInfo(path).isFile()) {
        ui::showMessage(this, ui::Icon::Information, MissingFileMessage(path));
        // Removed by value, since the index may no longer fit: the message has run an event loop
        // in the meantime. The menu is rebuilt right after, because the positions of the later
        // files have changed.
        recent.removeIf([&](const QString& entry) { return entry == path; });
        RebuildRecentFilesMenu();
        return;
    }
    ShowWait(kOpeningFile);
    DocumentWindow* document = newDocumentWindow();
    if (!document)
        return;
    if (document->OpenDocument(path)) {
        showDocumentWindow(document); // the window has put the file first
        return;
    }
    freeDocumentWindow(document);
    // A file that exists but could not be opened is dropped as well. The window is freed first, so
    // the menu is rebuilt with the list and the open windows in their final state.
    recent.removeIf([&](const QString& entry) { return entry == path; });
    RebuildRecentFilesMenu();
}

// Throws all items away and makes them anew from the settings. Every change to RecentFiles must be
// followed by this call, since each item holds a fixed index. The order from top to bottom becomes
// OstatnioOtwarteMI, the files, a separator, Zakocz1; with an empty list the second separator is
// left out.
void TMainFORM::RebuildRecentFilesMenu()
{
    for (QAction* item : std::as_const(recentItems_)) {
        PlikiMenu->removeAction(item);
        item->deleteLater(); // the item may be the one whose handler is running
    }
    recentItems_.clear();

    const QStringList& recent = AppState().settings.RecentFiles;
    if (recent.isEmpty())
        return;
    const bool windows = DocumentWindowFactoryInstalled();
    for (int i = 0; i < recent.size(); ++i) {
        auto* item = new QAction(RecentFileCaption(i, recent.at(i)), PlikiMenu);
        item->setObjectName(QStringLiteral("OstatnioOtwarty%1").arg(i + 1));
        item->setData(i + 10);
        item->setStatusTip(recent.at(i));
        item->setEnabled(windows);
        // Takes the index by value. The number in the object name is one higher: the first file
        // has index 0 and the name OstatnioOtwarty1.
        connect(item, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
        PlikiMenu->insertAction(Zakocz1, item);
        recentItems_ << item;
    }
    auto* separator = new QAction(PlikiMenu);
    separator->setSeparator(true);
    PlikiMenu->insertAction(Zakocz1, separator);
    // Kept with the file items so that the next rebuild removes it too; otherwise separators would
    // pile up above Zakocz1.
    recentItems_ << separator;
}

void TMainFORM::ZapiszMIClick()
{
    if (DocumentWindow* document = activeDocument())
        document->SaveDocument();
}

void TMainFORM::ZapiszJakoMIClick()
{
    if (DocumentWindow* document = activeDocument())
        document->SaveDocumentAs();
}

void TMainFORM::HasloMIClick()
{
    runDocumentCommand(DocumentWindow::Command::Protect);
}

void TMainFORM::ZamknijMIClick()
{
    if (QMdiSubWindow* sub = Obszar->currentSubWindow())
        sub->close(); // the window's own close query decides
}

void TMainFORM::ImportSBClick()
{
    runDocumentCommand(DocumentWindow::Command::Import);
}

void TMainFORM::WymianaExSBClick()
{
    runDocumentCommand(DocumentWindow::Command::Export);
}

void TMainFORM::DrukujSBClick()
{
    runDocumentCommand(DocumentWindow::Command::Print);
}

void TMainFORM::Zakocz1Click()
{
    // Goes through closeEvent, like the window's own close button, so the certificate windows are
    // asked here too and can refuse the exit.
    close();
}

void TMainFORM::PoleceniaMenuMIClick()
{
    // The last of the three changes described in createActions, and the one that takes effect. A
    // direct call toggles the toolbar once, since this handler does not depend on Qt's own change
    // of the mark.
    PoleceniaMenuMI->setChecked(!PoleceniaMenuMI->isChecked());
    ToolBar->setVisible(PoleceniaMenuMI->isChecked());
    AppState().settings.ToolbarVisible = PoleceniaMenuMI->isChecked();
}

void TMainFORM::EtykietyTekstoweMIClick()
{
    EtykietyTekstoweMI->setChecked(!EtykietyTekstoweMI->isChecked());
    AppState().settings.TextLabels = EtykietyTekstoweMI->isChecked();
}

void TMainFORM::Domylnyszablon1Click()
{
    if (!Hooks().chooseTemplate)
        return;
    // Only the stored default changes here, and only when the dialog is accepted; no certificate
    // window is made. The last argument is false, where the two commands that create a document
    // pass true.
    QString templatePath = AppState().settings.DefaultTemplatePath;
    if (Hooks().chooseTemplate(this, templatePath, false))
        AppState().settings.DefaultTemplatePath = templatePath;
}

void TMainFORM::Listaswpoktrychwierszeniebdamane1Click()
{
    if (Hooks().editShortWords)
        Hooks().editShortWords(this);
}

void TMainFORM::Kaskada2Click()
{
    const QList<QMdiSubWindow*> children = Obszar->subWindowList();
    if (children.isEmpty())
        return;
    // Certificate windows are opened maximized by showDocumentWindow, so the first is brought back
    // to normal size before the area lays the windows out in a cascade.
    children.first()->showNormal();
    Obszar->cascadeSubWindows();
}

void TMainFORM::Sownikmiejscowoci1Click()
{
    if (Hooks().editPlaceDictionary)
        Hooks().editPlaceDictionary(this);
}

void TMainFORM::Tematypomocy1Click()
{
    // The help topic follows the tab open in the current document; -1 stands for no document at
    // all.
    DocumentWindow* document = activeDocument();
    help::showHelpTopic(this, HelpTopicForTab(document ? document->activeTabIndex() : -1));
}

void TMainFORM::Aktualizacjaprogramu1Click()
{
    help::openWebPage(this, AppState().UpdatesPageUrl);
}

void TMainFORM::Porady1Click()
{
    help::openWebPage(this, AppState().TipsPageUrl);
}

void TMainFORM::Oprogramie1Click()
{
    splash::ShowAbout(this, AboutCredits());
}

// Null before the first main window is constructed and again after it is destroyed, so callers
// that run early or late have to test the result.
TMainFORM* MainFORM()
{
    return g_mainForm;
}
