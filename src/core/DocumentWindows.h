#pragma once
// The meeting point of the main window and the certificate windows. The main window
// (the MDI frame) knows certificate windows only through DocumentWindow, and they reach
// the main window only through MainWindowLink, so each side can be built and tested
// without the other.
#include <QString>
#include <functional>

class QMdiArea;
class QMenu;
class QWidget;

// What a certificate window asks of the main window.
class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    // The eleven document commands go on when a certificate window is created ...
    virtual void EnableDocumentCommands() = 0;
    // ... and off when the last one closes or fails to open (called while the calling
    // window still counts among the MDI children).
    virtual void DisableDocumentCommands() = 0;
    virtual void AddRecentFile(const QString& path) = 0;
    // Panel 1 of the status bar: the active certificate window's status text.
    virtual void SetDocumentStatusText(const QString& text) = 0;
    // The password command: enabled state and caption ("Zabezpiecz hasłem ..." / "Zmień hasło ...").
    virtual void SetPasswordCommand(bool enabled, const QString& caption) = 0;
    // The MDI area certificate windows live in (null when there is none, e.g. in tests).
    virtual QMdiArea* mdiArea() = 0;
};

// The link in use (the main window once it exists; a test double in tests; may be null).
MainWindowLink* MainLink();
void SetMainLink(MainWindowLink* link);

// What the main window asks of a certificate window.
class DocumentWindow {
public:
    virtual ~DocumentWindow() = default;

    // The MDI child widget (deleting it deletes the window).
    virtual QWidget* widget() = 0;

    // Fills the window from a template; false when it failed (the window is then to be freed).
    virtual bool NewFromTemplate(const QString& templatePath, bool importSou, const QString& souPath) = 0;
    // Opens a certificate file; false when it failed (the caller frees the window).
    virtual bool OpenDocument(const QString& path) = 0;
    virtual bool SaveDocument() = 0;
    virtual bool SaveDocumentAs() = 0;
    // The file the window holds (empty until it is opened or saved).
    virtual QString fileName() const = 0;

    // The window's own menu "Narzędzia", shown in place of the main one while the window
    // is active (null when it has none).
    virtual QMenu* toolsMenu() = 0;
    // The tab shown: 0 "Osoby", 1 "Oceny", 2..5 the page tabs "Strona 1".."Strona 4".
    virtual int activeTabIndex() const = 0;

    // Commands whose work lives elsewhere in the program. Each reports whether the window
    // offers it yet; the main window keeps a command disabled while it is not offered.
    enum class Command { Protect, Print, Import, Export };
    virtual bool offers(Command command) const = 0;
    virtual void run(Command command) = 0;

    // Called when the window becomes the active MDI child.
    virtual void activated() = 0;
};

// Makes certificate windows; installed by the program's start-up.
using DocumentWindowFactory = std::function<DocumentWindow*(QWidget* parent)>;
void SetDocumentWindowFactory(DocumentWindowFactory factory);
DocumentWindow* CreateDocumentWindow(QWidget* parent); // null when no factory is installed
// Whether a factory is installed (the commands that make certificate windows stay
// disabled until one is).
bool DocumentWindowFactoryInstalled();
