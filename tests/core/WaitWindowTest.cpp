#include "core/QN_Czekaj.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Lets the event loop run and fall idle for a moment, as the main loop does between events.
void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitCursorShown()
{
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// A page whose state is only polled: it never signals its completion.
class SilentPage final : public PageLoadState {
public:
    bool isComplete() const override { return complete; }
    bool complete = false;
};

} // namespace

TEST(WaitWindow, ShowWaitStaysDuringWorkAndClosesAtTheNextIdle)
{
    TCzekajFORM& wait = CzekajFORM();
    ShowWait(QStringLiteral("Otwieranie pliku ..."));
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.size(), QSize(281, 117));
    EXPECT_EQ(wait.TekstL->text(), QStringLiteral("Otwieranie pliku ..."));
    EXPECT_FALSE(wait.PostepPB->isVisible());
    EXPECT_TRUE(waitCursorShown());

    // Work that processes events on its way is no idle moment.
    SetWaitProgress(40);
    QCoreApplication::processEvents();
    ShowWait(QStringLiteral("Zapisywanie pliku ...")); // a second call only changes the text
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.TekstL->text(), QStringLiteral("Zapisywanie pliku ..."));
    EXPECT_FALSE(wait.PostepPB->isVisible());
    SetWaitProgress(140);
    EXPECT_TRUE(wait.PostepPB->isVisible());
    EXPECT_EQ(wait.PostepPB->value(), 100);

    runEventLoop(20);
    EXPECT_FALSE(wait.isVisible());
    EXPECT_FALSE(waitCursorShown());
    CloseWait(); // hidden: nothing happens
    EXPECT_FALSE(wait.isVisible());
}

TEST(WaitWindow, FirstShowPaintsTheWindowOnceAndANewMessageAtOnce)
{
    // Counts the paints of the message.
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    delete &CzekajFORM(); // made afresh, as the program makes it at start-up
    TCzekajFORM& wait = CzekajFORM();
    wait.TekstL->installEventFilter(&paints);

    ShowWait(QStringLiteral("Zapisywanie pliku ..."));
    EXPECT_TRUE(wait.isVisible());
    ASSERT_TRUE(wait.windowHandle() && wait.windowHandle()->isExposed());
    EXPECT_EQ(paints.count, 1) << "the first show paints the window once, while the work waits";
    ShowWait(QStringLiteral("Zapisywanie pliku 2 ..."));
    EXPECT_EQ(paints.count, 2) << "a new message is painted at once";
    runEventLoop(10);
    EXPECT_FALSE(wait.isVisible());
}

TEST(WaitWindow, BoundPageStillLoadingKeepsTheWindowUntilItCompletes)
{
    TCzekajFORM& wait = CzekajFORM();
    PageLoadFlag page;
    page.setLoading();
    ShowWait(QStringLiteral("Otwieranie pliku ...")); // left open by a caller
    bool visibleAfterCloseWait = false;
    bool modal = false;
    QTimer::singleShot(30, [&] {
        modal = QApplication::activeModalWidget() == &wait;
        CloseWait(); // the page is still loading: does nothing
        visibleAfterCloseWait = wait.isVisible();
    });
    QTimer::singleShot(60, [&] { page.setComplete(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ShowWaitForBrowser(QStringLiteral("Przygotowywanie strony ..."), &page));
    EXPECT_GE(clock.elapsed(), 60);
    EXPECT_TRUE(visibleAfterCloseWait);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(wait.isVisible());
    EXPECT_FALSE(waitCursorShown());
}

TEST(WaitWindow, WaitForAPageEndsWithItsCompletionItsTimeoutOrItsEnd)
{
    struct Case {
        const char* what;
        bool notifies;       // the page signals its completion; otherwise it is only polled
        bool completeBefore; // complete before the wait starts
        int completeAfterMs; // completes during the wait (-1: never)
        int destroyAfterMs;  // is destroyed during the wait (-1: never)
        int timeoutMs;
        bool result;
        bool fullTimeout;    // the wait lasts the whole timeout; otherwise it ends before
        bool neverShown;     // the wait window never comes up
    };
    const Case cases[] = {
        {"completion seen at an idle moment", false, false, 30, -1, 5000, true, false, false},
        {"a page completed before the wait is not waited for", true, true, -1, -1, 2000, true, false, true},
        {"a page that never completes ends the wait after the timeout", true, false, -1, -1, 100, false, true, false},
        {"a page destroyed during the wait ends it", true, false, -1, 20, 5000, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<PageLoadState> page;
        std::function<void()> complete;
        if (c.notifies) {
            auto flag = std::make_unique<PageLoadFlag>();
            flag->setLoading();
            if (c.completeBefore)
                flag->setComplete(); // finished while the caller was still busy
            complete = [raw = flag.get()] { raw->setComplete(); };
            page = std::move(flag);
        } else {
            auto silent = std::make_unique<SilentPage>();
            complete = [raw = silent.get()] { raw->complete = true; };
            page = std::move(silent);
        }
        QObject context;
        if (c.completeAfterMs >= 0)
            QTimer::singleShot(c.completeAfterMs, &context, complete);
        if (c.destroyAfterMs >= 0)
            QTimer::singleShot(c.destroyAfterMs, &context, [&page] { page.reset(); });
        bool shown = false;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] { shown = shown || CzekajFORM().isVisible(); });
        probe.start(0);

        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(ShowWaitForBrowser(QStringLiteral("Strona ..."), page.get(), c.timeoutMs), c.result);
        if (c.fullTimeout) {
            EXPECT_GE(clock.elapsed(), c.timeoutMs);
        } else {
            EXPECT_LT(clock.elapsed(), c.timeoutMs);
        }
        if (c.neverShown) {
            EXPECT_FALSE(shown);
        }
        EXPECT_FALSE(CzekajFORM().isVisible());
        EXPECT_FALSE(waitCursorShown());

        // The page waited for is no longer bound: a later wait window closes normally.
        ShowWait(QStringLiteral("Dalej ..."));
        runEventLoop(10);
        EXPECT_FALSE(CzekajFORM().isVisible());
    }
}
