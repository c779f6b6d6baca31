#pragma once
// The shared wait window: a small borderless box with a message and an optional
// progress bar, shown while the program works. The code that shows it never closes it:
// the application's idle handler does, as soon as the event loop has nothing left to do.
//
// Idle in Qt terms: the event dispatcher's aboutToBlock() signal, emitted when an event
// loop (the main loop, a modal dialog's loop) is about to sleep waiting for events.
// Plain processEvents() calls made during long work do not emit it, so the window stays
// up while the work runs and goes as soon as control is back in a waiting loop.
#include "platform/web/PageLoadState.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

class QLabel;
class QProgressBar;

class TCzekajFORM : public QDialog {
    Q_OBJECT
public:
    explicit TCzekajFORM(QWidget* parent = nullptr);
    ~TCzekajFORM() override;

    // Shows message without making the window modal (only changes the message when it is
    // already shown), with the hourglass cursor and no progress bar; forgets any bound page.
    void ShowWait(const QString& text);

    // Waits modally, with message, until page has completed loading: returns true then
    // (at once when it already has). Returns false when the page is still loading after
    // timeoutMs, or goes away, so that a page that never completes cannot hang the program.
    bool ShowWaitForBrowser(const QString& text, PageLoadState* page, int timeoutMs = DefaultPageTimeoutMs);

    // Shows the progress bar at value (0 to 100).
    void SetWaitProgress(int value);

    // Hides the window when it is shown and no page is bound or the bound page has
    // completed; this ends a modal wait. Otherwise does nothing.
    void CloseWait();

    static constexpr int DefaultPageTimeoutMs = 30000;

    QLabel* TekstL = nullptr;
    QProgressBar* PostepPB = nullptr;

    // The window is closed by CloseWait only: Escape and the close request do nothing.
    void reject() override {}

private:
    void centreOnScreen();
    void setWaitCursor();
    void pageTimedOut();

    QPointer<PageLoadState> page_;
    bool pageBound_ = false;
    QTimer pageTimer_;
    bool timedOut_ = false;
};

// The single wait window of the program, made on first use.
TCzekajFORM& CzekajFORM();

// The application's idle handler: puts back the cursor the wait window set and closes
// the wait window (CloseWait). InstallApplicationIdle() connects it to the event
// dispatcher once; the wait window does so itself when it is first shown.
void ApplicationIdle();
void InstallApplicationIdle();

// The operations of the single wait window, for callers.
void ShowWait(const QString& text);
bool ShowWaitForBrowser(const QString& text, PageLoadState* page,
                        int timeoutMs = TCzekajFORM::DefaultPageTimeoutMs);
void SetWaitProgress(int value);
void CloseWait();
