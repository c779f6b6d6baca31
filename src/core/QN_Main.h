#pragma once
// The main window of the certificate program: the MDI frame around the certificate
// windows, with the menus, the toolbar and the status bar, the recent-files list, and the
// holder of the process-wide state (ProgramState, the folder set) from start-up to exit.
//
// Commands that work on a document do nothing themselves: they hand the request to the
// active certificate window (DocumentWindow). The document commands are enabled only
// while a certificate window is active, and each command the window does not offer yet
// stays disabled.
#include "core/DocumentWindows.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class EnvironmentProbe;
class QAction;
class QLabel;
class QMdiSubWindow;
class QToolBar;

namespace folders {
class ShellFolders;
}

// What the main window's creation checks and reads, for tests to replace.
struct MainFormEnvironment {
    const folders::ShellFolders* shell = nullptr; // null: the desktop's standard folders
    EnvironmentProbe* probe = nullptr;            // null: the real screen, web engine and XML
    QString shippedDataFolder;                    // copied into CommonDataFolder where missing
};

// The program's version into AppState() (VersionYear = VersionMajor + 2000) and the
// splash's version text.
void ReadProgramVersion();
// "26.01.0001": major, minor with two digits, release with four.
QString VersionText(int major, int minor, int release);
// Panel 0 of the status bar: the maker's notice with the year and the version.
QString MakerNotice(int year, int major, int minor, int release);
// The credits of the about box.
QString AboutCredits();

class TMainFORM : public QMainWindow, public MainWindowLink {
    Q_OBJECT
public:
    explicit TMainFORM(QWidget* parent = nullptr);
    ~TMainFORM() override;

    // The main window's creation: the environment checks, the folder set, the settings,
    // the word lists and the recent files, in the start-up order. A check that fails
    // shows its message and marks the program to end; creation still runs to its end.
    void FormCreate(const MainFormEnvironment& environment = {});

    // The exit sequence, after every certificate window agreed to close: the short words,
    // Ustawienia.ini, the other word lists, then the scratch folder is emptied and removed.
    void ZamknijProgram();

    // MainWindowLink
    void EnableDocumentCommands() override;
    void DisableDocumentCommands() override;
    void AddRecentFile(const QString& path) override;
    void SetDocumentStatusText(const QString& text) override;
    void SetPasswordCommand(bool enabled, const QString& caption) override;
    QMdiArea* mdiArea() override;

    // Commands.
    void NowySBClick();
    void OtworzMIClick();
    void ZapiszMIClick();
    void ZapiszJakoMIClick();
    void HasloMIClick();
    void ZamknijMIClick();
    void ImportSBClick();
    void WymianaExSBClick();
    void DrukujSBClick();
    void Zakocz1Click();
    void PoleceniaMenuMIClick();
    void EtykietyTekstoweMIClick();
    void Domylnyszablon1Click();
    void Listaswpoktrychwierszeniebdamane1Click();
    void Kaskada2Click();
    void Sownikmiejscowoci1Click();
    void Tematypomocy1Click();
    void Aktualizacjaprogramu1Click();
    void Porady1Click();
    void Oprogramie1Click();

    // The recent-file items of "&Pliki", rebuilt from AppState().settings.RecentFiles.
    void RebuildRecentFilesMenu();
    // The handler of the recent-file item at index.
    void OpenRecentFile(int index);

    // A new certificate window from the chosen template with the pupils of a pupil
    // exchange file (the command-line argument).
    void NewFromSouFile(const QString& souPath);

    // The active certificate window (the current MDI child), or null.
    DocumentWindow* activeDocument() const;
    QList<DocumentWindow*> documents() const;
    bool isDocumentWidget(const QWidget* widget) const;

    // Enables and disables the commands from the active window, the installed hooks and
    // the certificate-window factory; merges the active window's "Narzędzia" menu.
    void UpdateCommands();

    QMdiArea* Obszar = nullptr;
    QMenu* PlikiMenu = nullptr;
    QMenu* WidokMenu = nullptr;
    QMenu* PasekNarzedziMenu = nullptr;
    QMenu* NarzedziaMenu = nullptr;
    QMenu* PomocMenu = nullptr;
    QMenu* PomocWInternecieMenu = nullptr;
    QToolBar* ToolBar = nullptr;
    QLabel* LiniaStatusuA[3] = {nullptr, nullptr, nullptr};

    QAction* NowaMI = nullptr;
    QAction* OtworzMI = nullptr;
    QAction* ZapiszMI = nullptr;
    QAction* ZapiszJakoMI = nullptr;
    QAction* HasloMI = nullptr;
    QAction* ZamknijMI = nullptr;
    QAction* ImportMI = nullptr;
    QAction* EksportMI = nullptr;
    QAction* DrukujMI = nullptr;
    QAction* OstatnioOtwarteMI = nullptr;
    QAction* Zakocz1 = nullptr;
    QAction* PoleceniaMenuMI = nullptr;
    QAction* EtykietyTekstoweMI = nullptr;
    QAction* Domylnyszablon1 = nullptr;
    QAction* Listaswpoktrychwierszeniebdamane1 = nullptr;
    QAction* Kaskada2 = nullptr;
    QAction* Sownikmiejscowoci1 = nullptr;
    QAction* Tematypomocy1 = nullptr;
    QAction* Aktualizacjaprogramu1 = nullptr;
    QAction* Porady1 = nullptr;
    QAction* Oprogramie1 = nullptr;

signals:
    // The exit sequence has run and the window has closed: the program may end.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct DocumentEntry {
        DocumentWindow* document = nullptr;
        bool isWidget = false; // the widget itself is the DocumentWindow
        QMetaObject::Connection destroyedConnection;
    };

    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();

    DocumentWindow* documentOf(QWidget* widget) const;
    QMdiSubWindow* subWindowOf(QWidget* widget) const;
    DocumentWindow* newDocumentWindow();
    void showDocumentWindow(DocumentWindow* document);
    // Brings the window that holds the file to the front; false when none does.
    bool showOpenDocument(const QString& path);
    void freeDocumentWindow(DocumentWindow* document);
    void runDocumentCommand(DocumentWindow::Command command);
    void mergeToolsMenu(DocumentWindow* document);

    QHash<const QWidget*, DocumentEntry> documents_;
    QList<QAction*> recentItems_;
    QPointer<QMenu> mergedTools_;
    bool documentCommandsOn_ = false;
    bool passwordAllowed_ = true;
};

// The single main window (null before it is made and after it is gone).
TMainFORM* MainFORM();
