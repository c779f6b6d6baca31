#include "core/QN_Czekaj.h"

#include "platform/ui/WindowPlacement.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The hourglass is an override cursor of the application; it is pushed once and popped
// once, so other code's override cursors are left alone.
bool g_waitCursorSet = false;

void restoreDefaultCursor()
{
    if (g_waitCursorSet) {
        QGuiApplication::restoreOverrideCursor();
        g_waitCursorSet = false;
    }
}

TCzekajFORM* g_instance = nullptr;

// The window's own frame: a red line around the sunken panel.
class RedFrame final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::red, 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

} // namespace

TCzekajFORM::TCzekajFORM(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("CzekajFORM"));
    setFixedSize(281, 117);

    auto* frame = new RedFrame(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto* panel = new QFrame(frame);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(6, 6, 6, 6);
    inFrame->addWidget(panel);

    TekstL = new QLabel(panel);
    TekstL->setObjectName(QStringLiteral("TekstL"));
    TekstL->setAlignment(Qt::AlignCenter);
    TekstL->setWordWrap(true);
    PostepPB = new QProgressBar(panel);
    PostepPB->setObjectName(QStringLiteral("PostepPB"));
    PostepPB->setRange(0, 100);
    PostepPB->setTextVisible(false);
    PostepPB->hide();

    auto* inPanel = new QVBoxLayout(panel);
    inPanel->addWidget(TekstL, 1);
    inPanel->addWidget(PostepPB);

    pageTimer_.setSingleShot(true);
    pageTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pageTimer_, &QTimer::timeout, this, &TCzekajFORM::pageTimedOut);

    // What a first show would otherwise do while the work it announces waits (style,
    // layout, the native window) is done here, once, when the program starts.
    ensurePolished();
    layout()->activate();
    winId();
}

TCzekajFORM::~TCzekajFORM()
{
    if (g_instance == this)
        g_instance = nullptr;
}

void TCzekajFORM::centreOnScreen()
{
    ui::centreWindow(*this);
}

void TCzekajFORM::setWaitCursor()
{
    if (!g_waitCursorSet) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        g_waitCursorSet = true;
    }
}

void TCzekajFORM::ShowWait(const QString& text)
{
    InstallApplicationIdle();
    TekstL->setText(text);
    setWaitCursor();
    PostepPB->hide();
    page_ = nullptr;
    pageBound_ = false;
    if (isVisible()) {
        repaint(); // the new message, at once
        return;
    }
    centreOnScreen();
    show();
    raise();
    // The caller goes on working without returning to the event loop: let the window
    // system map the window now, so that it is seen during that work. User input is held
    // back and no idle moment occurs here, so the window stays. The exposure paints the
    // window; painting it once more would only hold up the work.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 200) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (windowHandle() && !windowHandle()->isExposed())
            QThread::msleep(1); // only while the window system has yet to answer
    }
}

bool TCzekajFORM::ShowWaitForBrowser(const QString& text, PageLoadState* page, int timeoutMs)
{
    InstallApplicationIdle();
    TekstL->setText(text);
    setWaitCursor();
    PostepPB->hide();
    page_ = page;
    pageBound_ = true;
    timedOut_ = false;

    // A page that completed before the wait began is not waited for.
    if (!page || page->isComplete()) {
        if (isVisible())
            done(QDialog::Rejected);
        restoreDefaultCursor();
        return page != nullptr;
    }

    const QMetaObject::Connection onComplete =
        connect(page, &PageLoadState::completed, this, &TCzekajFORM::CloseWait);
    pageTimer_.start(std::max(0, timeoutMs));
    if (isVisible())
        hide(); // shown without modality by ShowWait: show it again as a modal wait
    centreOnScreen();
    exec(); // ends through CloseWait: at an idle moment, on completion, or after the timeout
    pageTimer_.stop();
    disconnect(onComplete);

    const bool complete = !timedOut_ && page_ && page_->isComplete();
    if (timedOut_) {
        page_ = nullptr;
        pageBound_ = false;
    }
    repaint();
    return complete;
}

void TCzekajFORM::pageTimedOut()
{
    timedOut_ = true;
    pageBound_ = false; // give up the page so that the window can close
    CloseWait();
}

void TCzekajFORM::SetWaitProgress(int value)
{
    PostepPB->setValue(std::clamp(value, 0, 100));
    PostepPB->show();
    PostepPB->repaint();
}

void TCzekajFORM::CloseWait()
{
    if (!isVisible())
        return;
    // A bound page that has gone away counts as no page.
    if (pageBound_ && page_ && !page_->isComplete())
        return;
    restoreDefaultCursor();
    done(QDialog::Rejected);
}

TCzekajFORM& CzekajFORM()
{
    // Lives until the program ends, like the other single-instance windows.
    if (!g_instance)
        g_instance = new TCzekajFORM;
    return *g_instance;
}

void ApplicationIdle()
{
    restoreDefaultCursor();
    if (g_instance)
        g_instance->CloseWait();
}

void InstallApplicationIdle()
{
    static QPointer<QAbstractEventDispatcher> connectedTo;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp ? qApp->thread() : nullptr);
    if (!dispatcher || dispatcher == connectedTo)
        return;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, &ApplicationIdle);
    connectedTo = dispatcher;
}

void ShowWait(const QString& text)
{
    CzekajFORM().ShowWait(text);
}

bool ShowWaitForBrowser(const QString& text, PageLoadState* page, int timeoutMs)
{
    return CzekajFORM().ShowWaitForBrowser(text, page, timeoutMs);
}

void SetWaitProgress(int value)
{
    CzekajFORM().SetWaitProgress(value);
}

void CloseWait()
{
    if (g_instance)
        g_instance->CloseWait();
}
