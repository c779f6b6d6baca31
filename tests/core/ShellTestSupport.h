#pragma once
// Doubles for the tests of the program's shell: desktop folders under a temporary root,
// an environment with fixed answers, and a certificate window that records what the
// main window asks of it.
#include "core/DocumentWindows.h"
#include "core/EnvironmentChecks.h"
#include "core/FolderSet.h"
#include "core/ProgramState.h"
#include "core/ShellHooks.h"
#include "platform/folders/ShellFolders.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace shell_test {

class FakeShell : public folders::ShellFolders {
public:
    explicit FakeShell(const QString& root) : root_(root), common_(root + "/shared") {}
    QString userAppData() const override { return root_ + "/home/.local/share"; }
    QString commonAppData() const override { return common_; }
    QString adminAppData() const override { return root_ + "/shared"; }
    QString documents() const override { return root_ + "/home/Dokumenty"; }
    QString pictures() const override { return root_ + "/home/Obrazy"; }
    QString privateTemp() const override { return root_ + "/run"; }

    // What the desktop tells a user who may read the administrator's shared folder but
    // not write to it: the shared lists are the user's own.
    void sharedFolderClosedToWriting() { common_ = userAppData(); }

private:
    QString root_;
    QString common_;
};

class FakeProbe : public EnvironmentProbe {
public:
    QSize desktop{1280, 1024};
    int dpi = 96;
    bool pages = true;
    bool xml = true;
    CryptoServices crypto = CryptoServices::Available;
    QSize desktopSize() const override { return desktop; }
    int logicalDpi() const override { return dpi; }
    bool webEngineLoadsPage() override { return pages; }
    bool xmlDocumentWorks() override { return xml; }
    CryptoServices cryptoServicesWork() override { return crypto; }
};

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a certificate window does towards the main window, and a record of the calls.
class FakeDocument : public QWidget, public DocumentWindow {
public:
    explicit FakeDocument(QWidget* parent = nullptr) : QWidget(parent)
    {
        tools.setTitle(QStringLiteral("Narzędzia"));
        tools.addAction(QStringLiteral("Właściwości szablonu ..."));
        if (MainLink())
            MainLink()->EnableDocumentCommands();
    }

    QWidget* widget() override { return this; }
    bool NewFromTemplate(const QString& templatePath, bool importSou, const QString& souPath) override
    {
        calls << QStringLiteral("new %1 %2 %3").arg(templatePath).arg(importSou).arg(souPath);
        return succeeds;
    }
    bool OpenDocument(const QString& path) override
    {
        calls << QStringLiteral("open ") + path;
        if (succeeds)
            file = path;
        if (succeeds && MainLink())
            MainLink()->AddRecentFile(path);
        return succeeds;
    }
    bool SaveDocument() override { calls << QStringLiteral("save"); return true; }
    bool SaveDocumentAs() override { calls << QStringLiteral("save as"); return true; }
    QString fileName() const override { return file; }
    QMenu* toolsMenu() override { return withTools ? &tools : nullptr; }
    int activeTabIndex() const override { return tab; }
    bool offers(Command command) const override { return offered.contains(int(command)); }
    void run(Command command) override { calls << QStringLiteral("run %1").arg(int(command)); }
    void activated() override { ++activations; }

    bool succeeds = true;
    QString file; // set by a successful open
    bool mayClose = true;
    bool withTools = true;
    int tab = 0;
    int activations = 0;
    QList<int> offered{int(Command::Protect), int(Command::Print), int(Command::Import), int(Command::Export)};
    QStringList calls;
    QMenu tools;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!mayClose) {
            event->ignore();
            return;
        }
        if (MainLink())
            MainLink()->DisableDocumentCommands();
        event->accept();
    }
};

// Installs a factory of FakeDocuments for its lifetime; the windows made are kept in
// made (as QPointers, they go with their MDI windows).
class FakeDocumentFactory {
public:
    FakeDocumentFactory()
    {
        SetDocumentWindowFactory([this](QWidget* parent) -> DocumentWindow* {
            auto* document = new FakeDocument(parent);
            document->succeeds = nextSucceeds;
            made << document;
            return document;
        });
    }
    ~FakeDocumentFactory() { SetDocumentWindowFactory(nullptr); }
    bool nextSucceeds = true;
    QList<QPointer<FakeDocument>> made;
};

// A clean process-wide state for one test, and the old one back afterwards.
class StateScope {
public:
    StateScope() : state_(AppState()), folders_(Folders()), hooks_(Hooks())
    {
        AppState() = ProgramState{};
        Hooks() = ShellHooks{};
    }
    ~StateScope()
    {
        AppState() = state_;
        SetFolders(folders_);
        Hooks() = hooks_;
    }

private:
    ProgramState state_;
    FolderSet folders_;
    ShellHooks hooks_;
};

} // namespace shell_test
