// The page host in the real web engine, offscreen: one view for all tests (each start of
// the engine costs seconds), a page of fields with a small page script of the kind the
// page view uses, keys and clicks sent to the view's focus proxy as the user's would be.
#include "platform/web/PageCompat.h"
#include "platform/web/WebPageHost.h"
#include "support/PageTakesKey.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPageLayout>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <gtest/gtest.h>
#include <memory>

using namespace web;

namespace {

constexpr int kWaitMs = 20000;

QString fixture(const char* name)
{
    QFile file(QStringLiteral(TEST_FIXTURES "/fixtures/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// CSS pixels (and view pixels, at zoom 1 and no scrolling) of a length in millimetres.
int px(double mm)
{
    return qRound(mm * 96 / 25.4);
}

} // namespace

class WebPage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window_ = new QWidget;
        auto* layout = new QVBoxLayout(window_);
        host_ = new WebPageHost(window_);
        layout->addWidget(host_->view(), 1);
        other_ = new QLineEdit(window_);
        layout->addWidget(other_);
        window_->resize(1000, 700);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    }

    static void TearDownTestSuite()
    {
        delete host_; // deletes its view first
        delete window_;
        host_ = nullptr;
        window_ = nullptr;
    }

    WebPageHost& host() { return *host_; }
    QWidget* proxy() { return host_->webView()->focusProxy(); }

    void loadFields()
    {
        // The wait window of another test may have taken the activation away.
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        host().load(fixture("fields.html"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host().isComplete(); }, kWaitMs));
        ASSERT_TRUE(host().isReady());
        ASSERT_TRUE(proxy());
    }

    // Clicks the field at (left, top) mm and waits until the page reports it entered.
    void enter(const QString& id, double leftMm, double topMm)
    {
        QTest::mouseClick(proxy(), Qt::LeftButton, {}, QPoint(px(leftMm) + 20, px(topMm) + 10));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host().bodyAttribute("edited") == id; }, kWaitMs)) << qPrintable(id);
    }

    // Types text into the view as a keyboard would (letters beyond ASCII as their text).
    void type(const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(proxy(), char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, proxy(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // The result of a script run in the page (for checks of what the page shows).
    QVariant evaluate(const QString& script)
    {
        auto result = std::make_shared<std::optional<QVariant>>();
        host().webView()->page()->runJavaScript(script, [result](const QVariant& v) { *result = v; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result->has_value(); }, kWaitMs)) << qPrintable(script);
        return result->value_or(QVariant());
    }

    // From now on the page counts the flush requests it gets (flushRequests()); with
    // answerAfterMs >= 0 it answers the first one after that long and no other.
    void countFlushRequests(int answerAfterMs = -1)
    {
        const QString script = QStringLiteral(
            "(function(){var t=qt.webChannelTransport;"
            "if(!t.takeUncounted){t.takeUncounted=t.onmessage;t.sendUncounted=t.send;}"
            "var take=t.takeUncounted, send=t.sendUncounted, late=%1, answers=0;"
            "window.flushRequests=0;"
            "t.onmessage=function(m){if(String(m.data).indexOf('\"op\":\"flush\"')>=0)++window.flushRequests;take(m);};"
            "t.send=function(m){if(late<0||String(m).indexOf('\"full\":true')<0)return send.call(t,m);"
            "if(answers++===0)setTimeout(function(){send.call(t,m);},late);};"
            "return 1;})()")
                                   .arg(answerAfterMs);
        ASSERT_EQ(evaluate(script).toInt(), 1);
    }
    int flushRequests() { return evaluate("window.flushRequests").toInt(); }

    static inline QWidget* window_ = nullptr;
    static inline WebPageHost* host_ = nullptr;
    static inline QLineEdit* other_ = nullptr;
};

TEST_F(WebPage, LoadsThePageAndMirrorsItsElementsOnceComplete)
{
    host().load(fixture("fields.html"));
    EXPECT_FALSE(host().isComplete());
    // What a waiting caller sees: the load state completes, and says so.
    QSignalSpy completed(host().loadState(), &PageLoadState::completed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host().loadState()->isComplete(); }, kWaitMs));
    EXPECT_GE(completed.count(), 1);
    ASSERT_TRUE(host().isComplete());
    ASSERT_TRUE(host().isReady());

    EXPECT_EQ(host().elementIds(), (QStringList{"itemv1", "itemv2", "itemv4", "itemv5", "frame", "indent"}));
    EXPECT_EQ(host().innerText("itemv1"), "Jan");
    EXPECT_EQ(host().elementAttribute("itemv4", "class"), "fieldEmpty");
    EXPECT_EQ(host().elementAttribute("itemv1", "onfocus"), "FieldEnter(itemv1)");
    EXPECT_FALSE(host().hasElement("itemv3"));
    EXPECT_EQ(host().bodyAttribute("edited"), "");
    EXPECT_TRUE(host().bodyAttributes().contains("changed"));
}

TEST_F(WebPage, OldMarkupReadsInChromiumAsItDidBefore)
{
    loadFields();
    struct Case { const char* script; QVariant expected; };
    const Case cases[] = {
        // "clip: rect (" with a blank is read
        {"getComputedStyle(itemv1).clip", QStringLiteral("rect(0px, 226.772px, 30.2362px, 0px)")},
        // sizes include the border, as in the old engine's quirks mode
        {"frame.offsetWidth", px(20)},
        // "10 mm" is a length
        {"getComputedStyle(indent).textIndent", QStringLiteral("37.7953px")},
        {"getComputedStyle(itemv4).lineHeight", QStringLiteral("18.8976px")},
        // the alpha filter is an opacity; the class rule matches "fieldEmpty" in any case
        {"getComputedStyle(itemv4).opacity", QStringLiteral("0.6")},
        {"document.compatMode", QStringLiteral("BackCompat")},
        // the VBScript block is gone, the page's own script is there
        {"document.scripts.length", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(QString::fromLatin1(c.script)), c.expected) << c.script;
}

TEST_F(WebPage, EnterTypeAndLeaveReportsTheFieldWithItsNewText)
{
    loadFields();
    QSignalSpy events(&host(), &PageHost::pageEvent);

    enter("itemv1", 10, 10);
    // Entering clicks the body: the click arrives with the state the page script left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.isEmpty(); }, kWaitMs));
    const auto click = events.first().first().value<PageEvent>();
    EXPECT_EQ(click.kind, PageEvent::Kind::Click);

    QTest::keyClick(proxy(), Qt::Key_End);
    type(QStringLiteral("ek Żółć"));
    enter("itemv2", 10, 25);
    EXPECT_EQ(host().bodyAttribute("changed"), "itemv1");
    EXPECT_EQ(host().innerText("itemv1"), QStringLiteral("Janek Żółć"));

    // Enter is the page script's business: here it moves on to the next field, so keys
    // reach the page and the page can refuse their default.
    QTest::keyClick(proxy(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host().bodyAttribute("edited") == "itemv4"; }, kWaitMs));
    EXPECT_EQ(host().bodyAttribute("changed"), "itemv2");
    EXPECT_EQ(host().innerText("itemv2"), "Kowalski");
    // The user changed the first field and only passed through the second.
    EXPECT_GT(host().element("itemv1")->userEdits, 0);
    EXPECT_EQ(host().element("itemv2")->userEdits, 0);
}

TEST_F(WebPage, FlushRightAfterTypingKeepsTheLastKeystroke)
{
    loadFields();
    enter("itemv4", 10, 40);
    QString typed;
    for (const QString& piece : {QStringLiteral("a"), QStringLiteral("bc"), QStringLiteral("ź"), QStringLiteral("d")}) {
        type(piece);
        typed += piece;
        ASSERT_TRUE(host().flush());
        EXPECT_EQ(host().innerText("itemv4"), typed);
    }
    EXPECT_EQ(host().bodyAttribute("edited"), "itemv4");
}

// A flush whose request, or whose answer, does not reach the other side asks again: the
// wait is a second request, not the whole time a flush may take.
TEST_F(WebPage, AFlushWhoseRequestOrAnswerIsLostAsksAgain)
{
    struct Case {
        const char* what;
        const char* script; // makes the page lose the next one
    };
    const Case cases[] = {
        {"the request",
         "(function(){var t=qt.webChannelTransport, take=t.onmessage;"
         "t.onmessage=function(m){if(String(m.data).indexOf('\"flush\"')>=0){t.onmessage=take;return;}take(m);};"
         "return 1;})()"},
        {"the answer",
         "(function(){var t=qt.webChannelTransport, send=t.send;"
         "t.send=function(m){if(String(m).indexOf('\"full\":true')>=0){t.send=send;return;}send.call(t,m);};"
         "return 1;})()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadFields();
        enter("itemv4", 10, 40);
        type(QStringLiteral("ab"));
        ASSERT_EQ(evaluate(QString::fromLatin1(c.script)).toInt(), 1);
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(host().flush());
        EXPECT_LT(clock.elapsed(), PageHost::DefaultFlushTimeoutMs / 4);
        EXPECT_EQ(host().innerText("itemv4"), QStringLiteral("ab"));
    }
}

// A flush answered late is ended by that answer, even when the page answers none of the
// requests asked again meanwhile (a large page on a slow computer); a flush answered at
// once asks once. Told by what the page is asked and answers, not by the clock.
TEST_F(WebPage, AFlushEndsWithTheFirstAnswerToAnyOfItsRequests)
{
    struct Case {
        const char* what;
        int answerAfterMs; // the page answers its first request after this long, and no other
        bool askedAgain;   // the page gets a second request before its answer arrives
    };
    const Case cases[] = {
        {"answered at once", -1, false},
        {"answered after the request was asked again", WebPageHost::AskAgainMs + 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadFields();
        enter("itemv4", 10, 40);
        type(QStringLiteral("ab"));
        countFlushRequests(c.answerAfterMs);
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(host().flush());
        EXPECT_LT(clock.elapsed(), PageHost::DefaultFlushTimeoutMs / 2);
        EXPECT_EQ(host().innerText("itemv4"), QStringLiteral("ab"));
        if (c.askedAgain) {
            EXPECT_GE(flushRequests(), 2);
        } else {
            EXPECT_EQ(flushRequests(), 1);
        }
    }
}

// A flush made while the program takes up an event it posted itself (as the page view's
// commit is, queued by a report of the page), with the engine's own work posted behind
// that event and nothing else coming: the page answers in milliseconds. No input, and no
// timer of the engine's, may be what lets the answer through.
TEST_F(WebPage, AFlushFromAnEventThePageQueuedIsAnsweredWithNothingElseComing)
{
    loadFields();
    enter("itemv4", 10, 40); // a caret, as when the user types
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // The page reports by itself in a moment, while the program is busy: the engine
        // posts its work to take the report up behind the event posted first.
        ASSERT_EQ(evaluate("setTimeout(function(){CertivoPage.report();}, 150); 1").toInt(), 1);
        QTest::qWait(20); // what the engine had to do before is done
        QObject context;
        bool answered = false;
        qint64 took = -1;
        QMetaObject::invokeMethod(
            &context,
            [&] {
                QElapsedTimer clock;
                clock.start();
                answered = host().flush();
                took = clock.elapsed();
            },
            Qt::QueuedConnection);
        QThread::msleep(400);
        ASSERT_TRUE(QTest::qWaitFor([&] { return took >= 0; }, kWaitMs));
        EXPECT_TRUE(answered);
        EXPECT_LT(took, 1000);
    }
}

TEST_F(WebPage, MultiLineValueKeepsItsLinesWithCrLf)
{
    loadFields();
    enter("itemv4", 10, 40);
    type(("Ala"));
    QTest::keyClick(proxy(), Qt::Key_Return, Qt::ShiftModifier);
    type(("ma kota"));
    ASSERT_TRUE(host().flush());
    EXPECT_EQ(host().innerText("itemv4"), QStringLiteral("Ala\r\nma kota"));
    EXPECT_EQ(host().bodyAttribute("edited"), "itemv4"); // Shift+Enter stays in the field
}

TEST_F(WebPage, FieldLeftWhenTheViewLosesFocusIsReported)
{
    loadFields();
    enter("itemv2", 10, 25);
    QTest::keyClick(proxy(), Qt::Key_End);
    type("a");
    // The way a window commits a field left: on the report, flush (the keys typed last
    // may still be on their way), then read the field.
    QString committed;
    const auto connection = QObject::connect(&host(), &PageHost::bodyAttributeChanged,
                                             [&](const QString& name, const QString& value) {
        if (name == "changed" && !value.isEmpty() && host().flush())
            committed = value + ": " + host().innerText(value);
    });

    ASSERT_EQ(QApplication::focusWidget(), proxy());
    other_->setFocus(Qt::MouseFocusReason); // a click elsewhere in the window
    ASSERT_TRUE(QTest::qWaitFor([&] { return !committed.isEmpty(); }, kWaitMs));
    QObject::disconnect(connection);
    EXPECT_EQ(committed, QStringLiteral("itemv2: Kowalskia"));
    EXPECT_EQ(host().bodyAttribute("edited"), "");
}

// A key the page leaves unhandled comes back from the engine, and the window's shortcut
// for it runs once. It runs from the program's event queue, not from inside the engine's
// work: a flush it makes has its answer at once, and while a flush waits, the key waits
// too, as the user's input does.
TEST_F(WebPage, ShortcutOfAKeyThePageLeavesRunsOnceFromTheEventQueue)
{
    loadFields();
    enter("itemv1", 10, 10);
    const testing_support::PageTakesKey pageTakesKey(proxy(), Qt::ControlModifier | Qt::Key_D);
    QAction command(window_);
    command.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    window_->addAction(&command);
    struct Run {
        bool answered;
        qint64 ms;
        bool duringFlush;
    };
    QList<Run> runs;
    bool flushing = false;
    QObject::connect(&command, &QAction::triggered, [&] {
        const bool duringFlush = flushing;
        QElapsedTimer clock;
        clock.start();
        const bool answered = host().flush();
        runs.append({answered, clock.elapsed(), duringFlush});
    });
    for (const bool flushAtOnce : {false, true}) {
        SCOPED_TRACE(flushAtOnce ? "given while a flush waits" : "given alone");
        const qsizetype before = runs.size();
        QTest::keyClick(proxy(), Qt::Key_D, Qt::ControlModifier);
        if (flushAtOnce) {
            flushing = true;
            EXPECT_TRUE(host().flush());
            flushing = false;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return runs.size() > before; }, kWaitMs));
        QTest::qWait(200);
        ASSERT_EQ(runs.size(), before + 1);
        EXPECT_TRUE(runs.last().answered);
        EXPECT_LT(runs.last().ms, PageHost::DefaultFlushTimeoutMs / 2);
        EXPECT_FALSE(runs.last().duringFlush);
    }
    window_->removeAction(&command);
}

TEST_F(WebPage, WritesReachThePageInOrder)
{
    host().load(fixture("fields.html"));
    // Written while the page loads: carried out once it is ready.
    host().setElementText("itemv1", QStringLiteral("Ala\r\nma <kota>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host().isComplete(); }, kWaitMs));
    host().setElementHtml("itemv2", QStringLiteral("<p>Pierwsza<br/>\r\ndruga</p>"), QStringLiteral("fieldcommon"));
    host().setElementAttribute("itemv5", "selected", "true");
    host().setBodyAttribute("changed", "");
    host().setElementText("brak", "nic"); // no such element: skipped
    // A later write to the same element wins; reads show the writes at once.
    host().setElementText("itemv4", "pierwszy");
    host().setElementText("itemv4", "drugi");
    EXPECT_EQ(host().innerText("itemv4"), "drugi");
    EXPECT_EQ(host().bodyAttribute("changed"), "");

    ASSERT_TRUE(host().flush());
    EXPECT_EQ(host().innerText("itemv1"), QStringLiteral("Ala\r\nma <kota>"));
    EXPECT_EQ(host().innerHtml("itemv1"), QStringLiteral("Ala<br>ma &lt;kota&gt;"));
    EXPECT_EQ(host().innerText("itemv2"), QStringLiteral("Pierwsza\r\ndruga"));
    EXPECT_EQ(host().elementAttribute("itemv2", "class"), "fieldcommon");
    EXPECT_EQ(host().elementAttribute("itemv5", "selected"), "true");
    EXPECT_EQ(host().innerText("itemv4"), "drugi");
    EXPECT_EQ(host().element("itemv4")->userEdits, 0); // the program's writes are no edits
    EXPECT_EQ(host().bodyAttribute("changed"), "");
    EXPECT_FALSE(host().hasElement("brak"));
    EXPECT_EQ(evaluate("itemv2.innerHTML"), QStringLiteral("<p>Pierwsza<br>\ndruga</p>"));
    EXPECT_EQ(evaluate("document.body.getAttribute('changed')"), QStringLiteral(""));
}

// Stored values as the page gets them, in the real engine: the page shows the very text
// markupAsText() reads from them, which the exchange files get; and a text from such a
// file, stored by textAsMarkup(), is shown as it stands in the file.
TEST_F(WebPage, StoredMarkupShowsTheTextItIsReadAs)
{
    loadFields();
    const QString fromFile = QStringLiteral("Tom & Jerry <b> \"x\" > 1\n  druga  linia \nkoniec");
    const QString stored[] = {
        textAsMarkup(fromFile),
        QStringLiteral("ocena < 3 i <wzorowe> & 1 < p> 2 </ br> 3 <"),
        QStringLiteral("koniec &#0; tekstu &#xFFFE; &#261;"),
        QStringLiteral("<p>I&nbsp;miejsce &amp; &lt;złoto&gt;<br/>\nw gminie</p>"),
    };
    for (const QString& value : stored) {
        host().setElementHtml("itemv4", reduceToOwnMarkup(value), "field");
        ASSERT_TRUE(host().flush());
        QString shown = toLf(evaluate("itemv4.innerText").toString());
        shown.replace(QChar(0x00A0), u' ');
        EXPECT_EQ(shown, markupAsText(value)) << value.toStdString();
    }
    EXPECT_EQ(markupAsText(stored[0]), fromFile);
}

TEST_F(WebPage, ScrollPositionIsSetAndReported)
{
    loadFields();
    host().setScrollPosition(QPoint(0, 400));
    ASSERT_TRUE(host().flush());
    EXPECT_EQ(host().scrollPosition(), QPoint(0, 400));
    EXPECT_EQ(evaluate("document.scrollingElement.scrollTop"), 400);

    // Scrolled by the page itself (the user): reported without a flush.
    evaluate("window.scrollTo(0, 250); 0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return host().scrollPosition().y() == 250; }, kWaitMs));
}

TEST_F(WebPage, ContextMenuAndNoticesArriveAsPageEvents)
{
    loadFields();
    QSignalSpy events(&host(), &PageHost::pageEvent);
    const QPoint at(px(10) + 30, px(25) + 10);
    QTest::mouseClick(proxy(), Qt::RightButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const auto& e : events)
            if (e.first().value<PageEvent>().kind == PageEvent::Kind::ContextMenu)
                return true;
        return false;
    }, kWaitMs));
    PageEvent menu;
    for (const auto& e : events)
        if (e.first().value<PageEvent>().kind == PageEvent::Kind::ContextMenu)
            menu = e.first().value<PageEvent>();
    EXPECT_EQ(menu.targetId, "itemv2");
    EXPECT_EQ(menu.button, Qt::RightButton);
    EXPECT_LE((menu.position - at).manhattanLength(), 2);

    // A handler of a page event may wait for the page itself, as the designer does
    // before it reads the selected fields back.
    events.clear();
    std::optional<bool> flushedInHandler;
    const auto connection = QObject::connect(&host(), &PageHost::pageEvent, [&](const PageEvent& e) {
        if (e.kind != PageEvent::Kind::Notice)
            return;
        host().setElementText("itemv1", "zaznaczone");
        flushedInHandler = host().flush();
    });
    host().callPageFunction("selectFields", QJsonArray{"itemv1", "itemv4"});
    host().callPageFunction("noSuchFunction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.isEmpty(); }, kWaitMs));
    QObject::disconnect(connection);
    const auto notice = events.first().first().value<PageEvent>();
    EXPECT_EQ(notice.kind, PageEvent::Kind::Notice);
    EXPECT_EQ(notice.name, "selection");
    EXPECT_EQ(notice.detail.value("ids").toArray(), (QJsonArray{"itemv1", "itemv4"}));
    EXPECT_EQ(flushedInHandler, std::optional<bool>(true));
    EXPECT_EQ(evaluate("itemv1.innerText"), QStringLiteral("zaznaczone"));
}

TEST_F(WebPage, NothingLeavesThePageAndItGoesNowhere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("Galeria") && QDir(dir.path()).mkpath("Inne"));
    const QString gallery = dir.filePath("Galeria/");
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(gallery + "logo szkoły.png"));
    ASSERT_TRUE(picture.save(dir.filePath("Inne/obcy.png")));
    ASSERT_TRUE(picture.save(dir.filePath("Inne/tło.png")));

    const QString page = QStringLiteral(
        "<html><head></head><body>"
        "<img id=p1 src=\"file://%1logo szkoły.png\">"
        "<img id=p2 src=\"file://%2/Inne/obcy.png\">"
        "<img id=p3 src=\"file://%1../Inne/obcy.png\">"
        "<img id=p4 src=\"file://%2/Inne/tło.png\">"
        "<img id=p5 src=\"http://example.com/x.png\">"
        "<script>fetch('http://example.com/data').catch(function () {});</script>"
        "</body></html>").arg(gallery, dir.path());
    PageOptions options;
    options.pictureFolders = {gallery};
    options.pictureFiles = {dir.filePath("Inne/tło.png")};
    QSignalSpy blocked(&host(), &WebPageHost::requestBlocked);
    host().load(page, options);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host().isComplete(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocked.size() >= 2; }, kWaitMs));

    EXPECT_TRUE(host().blockedRequests().contains(QUrl("http://example.com/x.png")));
    EXPECT_TRUE(host().blockedRequests().contains(QUrl("http://example.com/data")));
    struct Case { const char* id; int width; };
    const Case cases[] = {
        {"p1", 4}, // in the gallery
        {"p2", 0}, // outside it
        {"p3", 0}, // outside it through ".."
        {"p4", 4}, // a single file allowed by name
        {"p5", 0}, // remote
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(QStringLiteral("%1.naturalWidth").arg(c.id)), c.width) << c.id;

    // Neither a script nor a reload takes the page away.
    host().callPageFunction("noSuchFunction");
    evaluate("location.href = 'http://example.com/'; location.reload(); 0");
    QTest::qWait(300);
    EXPECT_TRUE(host().flush());
    EXPECT_EQ(host().webView()->url().scheme(), "certivo");
    EXPECT_EQ(evaluate("p1.naturalWidth"), 4);
}

TEST_F(WebPage, APageCannotReloadItselfOrLeaveForAnotherAddress)
{
    // Each road by which a page script could take the page away. A page that went would
    // lose what only the page holds (a script variable, text not yet reported), and one
    // that came back would start again from the program's first text.
    const struct {
        const char* road;
        const char* script;
    } rows[] = {
        {"reload", "location.reload()"},
        {"reload through the history", "history.go(0)"},
        {"the same address again", "location.href = location.href"},
        {"another page of the program", "location.assign('certivo://page/999')"},
        {"back to an earlier page", "history.back()"},
        {"a link", "var a = document.createElement('a'); a.href = location.href + '?x';"
                   " document.body.appendChild(a); a.click()"},
        {"a form", "var f = document.createElement('form'); f.action = location.href; f.method = 'get';"
                   " document.body.appendChild(f); f.submit()"},
        {"a remote address", "goAway()"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.road);
        loadFields();
        const QUrl address = host().webView()->url();
        ASSERT_EQ(evaluate("window.certivoMark = 7; itemv2.innerText = 'Nowak'; window.certivoMark"), 7);
        QSignalSpy finished(host().webView()->page(), &QWebEnginePage::loadFinished);
        evaluate(QString::fromLatin1(row.script) + QStringLiteral("; 0"));
        // The engine ends every navigation it starts, the refused ones too: after that
        // the page is what it is going to be.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, kWaitMs));
        EXPECT_EQ(host().webView()->url(), address);
        EXPECT_EQ(evaluate("window.certivoMark"), 7);
        EXPECT_EQ(evaluate("itemv2.innerText"), QStringLiteral("Nowak"));
        EXPECT_TRUE(host().flush());
    }
}

TEST_F(WebPage, PrintsTheLoadedPageToPdf)
{
    const QString sheet = QStringLiteral(
        "<div style=\"position: relative; left: 0mm; top: 0mm; width: 180mm; height: 250mm; page-break-after: always\">"
        "<div style=\"position:absolute; left:20.00mm; top:30.00mm; width:100mm; height:10mm; "
        "font-family:Arial; font-size:12pt; clip: rect (0mm 100mm 10mm 0mm);\">%1</div></div>");
    const QString page = QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"
                                        "<body id=\"mainwindow\" style=\"margin: 0\">")
                         + sheet.arg(QStringLiteral("Świadectwo ukończenia"))
                         + sheet.arg(QStringLiteral("Strona druga")).replace("page-break-after: always", "")
                         + QStringLiteral("</body></html>");
    PageOptions options;
    options.scripted = false; // a printed page runs no script
    host().load(page, options);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host().isComplete(); }, kWaitMs));
    EXPECT_FALSE(host().flush()); // nothing to wait for without a script

    const QPageLayout wholeSheet(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    auto pdf = std::make_shared<std::optional<QByteArray>>();
    host().printToPdf(wholeSheet, [pdf](const QByteArray& bytes) { *pdf = bytes; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pdf->has_value(); }, kWaitMs));
    ASSERT_TRUE((*pdf)->startsWith("%PDF"));

    QBuffer buffer(&**pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
    ASSERT_EQ(document.pageCount(), 2);
    EXPECT_NEAR(document.pagePointSize(0).width(), 595, 1);
    const QPdfSelection first = document.getAllText(0);
    EXPECT_TRUE(first.text().contains(QStringLiteral("Świadectwo ukończenia"))) << first.text().toStdString();
    // The text box starts 20 mm from the left and (with the font's leading) just below
    // 30 mm from the top of the sheet.
    const double mmToPt = 72 / 25.4;
    EXPECT_NEAR(first.boundingRectangle().left(), 20 * mmToPt, 2);
    EXPECT_NEAR(first.boundingRectangle().top(), 30 * mmToPt, 4);
    EXPECT_TRUE(document.getAllText(1).text().contains(QStringLiteral("Strona druga")));

    // The same into a file, inside margins.
    QTemporaryDir dir;
    const QString path = dir.filePath("wydruk.pdf");
    QSignalSpy finished(&host(), &PageHost::pdfFileFinished);
    host().printToPdfFile(path, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, kWaitMs));
    EXPECT_EQ(finished.first().at(0).toString(), path);
    EXPECT_TRUE(finished.first().at(1).toBool());
    QPdfDocument file;
    ASSERT_EQ(file.load(path), QPdfDocument::Error::None);
    EXPECT_NEAR(file.getAllText(0).boundingRectangle().left(), 30 * mmToPt, 2);
}
