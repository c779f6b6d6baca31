// The page tabs in the real web engine, offscreen: a certificate window with the page
// view installed, keys and clicks sent to the view as the user's would be, and what the
// document holds afterwards.
#include "../WindowFixture.h"
#include "support/PageTakesKey.h"

#include "certificate/CertificateFile.h"
#include "certificate/FieldChecks.h"
#include "certificate/pages/PageMarkup.h"
#include "certificate/pages/PageView.h"
#include "core/QN_Main.h"
#include "core/ShellHooks.h"
#include "platform/web/WebPageHost.h"
#include "printing/PrintCommand.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

using namespace fixtures;
using testing_support::FileDialogScript;
using testing_support::MessageRecorder;
using testing_support::ModalScript;

namespace {

constexpr int kWaitMs = 20000;

} // namespace

class PageViewWeb : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        AppState().shortWords.items = {QStringLiteral("w"), QStringLiteral("i")};
        RegisterPageViews();
    }

    void TearDown() override
    {
        if (mainWindow_) {
            delete mainWindow_;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            Hooks().chooseTemplate = nullptr;
            SetDocumentWindowFactory({});
        }
        WindowTest::TearDown();
        SetPageViewsFactory({});
        AppState().shortWords.items.clear();
    }

    // One page of fields: 0 name (10), 1 certificate number (17), 2 remarks in several
    // lines (1, line height set), 3 full birth date (73), 4 another text (1); each field
    // on a line of its own; 5 a text far down, so that the page scrolls. Other codes may
    // take their places.
    TCrtvFORM* openPage(const QList<int>& hidden = {}, const QList<int>& codes = {10, 17, 1, 73, 1, 1})
    {
        TemplateShape shape;
        shape.pages = {codes};
        return showPage(windowWithPupils(shape, {person("Ala Nowak", "1"), person("Ola Lis", "2")}), hidden);
    }

    // The same page in a certificate window of the program's main window, made by its
    // command "Nowy": the main window's commands and their keys reach it as in use.
    TCrtvFORM* openPageInMainWindow(const QList<int>& codes)
    {
        TemplateShape shape;
        shape.pages = {codes};
        const QString templatePath = packTemplate(shape, QStringLiteral("main.szablon"));
        SetMainLink(nullptr);
        RegisterCertificateWindows();
        printing::RegisterPrinting();
        Hooks().chooseTemplate = [templatePath](QWidget*, QString& t, bool) {
            t = templatePath;
            return true;
        };
        answerNewPupils({person("Ala Nowak", "1"), person("Ola Lis", "2")});
        mainWindow_ = new TMainFORM;
        mainWindow_->resize(1100, 900);
        mainWindow_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(mainWindow_));
        mainWindow_->NowySBClick();
        answerNewPupils({});
        auto* w = dynamic_cast<TCrtvFORM*>(mainWindow_->activeDocument());
        EXPECT_TRUE(w);
        return w ? showPage(w, {}, mainWindow_) : nullptr;
    }

    TCrtvFORM* showPage(TCrtvFORM* w, const QList<int>& hidden, QWidget* topLevel = nullptr)
    {
        const xml::XmlNode variable = w->Document().Page(0).child(2);
        for (int k = 0; k < variable.childCount(); ++k)
            for (int layout = 0; layout < 2; ++layout) {
                xml::XmlNode layf = variable.child(k).child(layout);
                layf.setAttribute(QStringLiteral("l"), QStringLiteral("20.00"));
                layf.setAttribute(QStringLiteral("t"), QString::number(k == 5 ? 600 : 20 + 25 * k) + QStringLiteral(".00"));
                layf.setAttribute(QStringLiteral("w"), QStringLiteral("100.00"));
                layf.setAttribute(QStringLiteral("h"), k == 2 ? QStringLiteral("18.00") : QStringLiteral("9.00"));
                layf.setAttribute(QStringLiteral("s"), QStringLiteral("12"));
                if (k == 2)
                    layf.setAttribute(QStringLiteral("lh"), QStringLiteral("6"));
                if (hidden.contains(k))
                    layf.setAttribute(QStringLiteral("vis"), QStringLiteral("0"));
            }
        w->SetModified(false);
        if (!topLevel) {
            topLevel = w;
            w->resize(1000, 800);
            w->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        w->ShowTab(TCrtvFORM::FirstPageTab);
        host_ = dynamic_cast<web::WebPageHost*>(PageViewsOf(*w)->Host(1));
        EXPECT_TRUE(host_);
        if (host_) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return host_->isComplete(); }, kWaitMs));
        }
        EXPECT_TRUE(host_ && host_->isReady());
        // The wait window may have taken the activation away.
        topLevel->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(topLevel));
        return w;
    }

    QWidget* proxy() { return host_->webView()->focusProxy(); }

    // A flush right after a save or a message: the page answers it at once, whatever
    // window came over it and whatever the program took up meanwhile.
    void flushAtOnce()
    {
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(host_->flush());
        EXPECT_LT(clock.elapsed(), 1000);
    }

    QVariant evaluate(const QString& script)
    {
        auto result = std::make_shared<std::optional<QVariant>>();
        host_->webView()->page()->runJavaScript(script, [result](const QVariant& v) { *result = v; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result->has_value(); }, kWaitMs)) << qPrintable(script);
        return result->value_or(QVariant());
    }

    // Clicks into field k (at its end) and waits until the page reports it entered.
    void enter(int k)
    {
        const QString id = pages::FieldElementId(k);
        const QVariantList box = evaluate(QStringLiteral("(function(){var r=%1.getBoundingClientRect();"
                                                         "return [r.left+r.width-5, r.top+5];})()").arg(id))
                                     .toList();
        ASSERT_EQ(box.size(), 2) << qPrintable(id);
        QTest::mouseClick(proxy(), Qt::LeftButton, {}, QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host_->bodyAttribute("edited") == id; }, kWaitMs)) << qPrintable(id);
        QTest::keyClick(proxy(), Qt::Key_End, Qt::ControlModifier);
    }

    // Types text as a keyboard does; a line feed is Shift+Enter, a new line in the field.
    void type(const QString& text)
    {
        for (const QChar c : text) {
            if (c == u'\n')
                QTest::keyClick(proxy(), Qt::Key_Return, Qt::ShiftModifier);
            else if (c.unicode() < 128)
                QTest::keyClick(proxy(), char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, proxy(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Selects the field's whole text, so that typing replaces it.
    void selectAll() { QTest::keyClick(proxy(), Qt::Key_A, Qt::ControlModifier); }

    QString stored(TCrtvFORM* w, int pupil, int k) { return w->Document().Person(pupil).child(0).child(k).text(); }

    bool waitStored(TCrtvFORM* w, int pupil, int k, const QString& value)
    {
        return QTest::qWaitFor([&] { return stored(w, pupil, k) == value; }, kWaitMs);
    }

    // Answers the next box as the user does: while it is up it is the active window, so the
    // page's field is left; OK closes it and the window below is active again.
    void answerAsTheUser(MessageRecorder& messages)
    {
        messages.answerWith([this](const ui::MessageRequest&) {
            QWidget* below = QApplication::activeWindow();
            {
                QDialog box(below);
                box.setWindowModality(Qt::ApplicationModal);
                box.show();
                box.activateWindow();
                EXPECT_TRUE(QTest::qWaitFor([&] { return host_->bodyAttribute("edited").isEmpty(); }, kWaitMs));
                QTest::qWait(50);
            }
            if (below) {
                below->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(below));
            }
            return ui::Ok;
        });
    }

    web::WebPageHost* host_ = nullptr;
    TMainFORM* mainWindow_ = nullptr;
};

TEST_F(PageViewWeb, FieldTypedAndLeftIsStoredAndShownAsStored)
{
    TCrtvFORM* w = openPage();
    const MessageRecorder messages;
    struct Case {
        const char* what;
        int k;
        QString typed;
        QString stored; // and shown in the page
    };
    const Case cases[] = {
        {"certificate number, letters beyond ASCII", 1, QStringLiteral("12/2024 ąę"), QStringLiteral("12/2024 ąę")},
        {"full birth date, normalised and written back", 3, QStringLiteral("12 marca 2001 roku"),
         QStringLiteral("12 marca 2001 r.")},
        {"plain text", 4, QStringLiteral("uwagi"), QStringLiteral("uwagi")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->SetModified(false);
        enter(c.k);
        type(c.typed);
        enter(c.k == 0 ? 1 : 0);
        ASSERT_TRUE(waitStored(w, 0, c.k, c.stored));
        EXPECT_TRUE(w->FModified());
        const QString element = pages::FieldElementId(c.k);
        EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(element + ".innerText").toString() == c.stored; }, kWaitMs));
    }
    EXPECT_TRUE(messages.shown().empty());
}

// The engine shows blanks typed side by side as a no-break blank and a blank; the text
// field stores the blanks as they were typed. A no-break blank the value already had
// between two words stays. (One typed there the engine itself turns into a blank.)
TEST_F(PageViewWeb, BlanksTypedIntoATextFieldAreStoredAsTyped)
{
    TCrtvFORM* w = openPage();
    const MessageRecorder messages;
    const QString nb(QChar(0x00A0));
    struct Case {
        const char* what;
        QString before; // stored before the field is entered
        bool replace;   // the typing replaces the whole text, else it goes at its end
        QString typed;
        QString stored;
    };
    const Case cases[] = {
        {"two blanks", {}, true, QStringLiteral("Ala  ma"), QStringLiteral("Ala  ma")},
        {"three blanks, and two at the end", {}, true, QStringLiteral("Ala   ma  "), QStringLiteral("Ala   ma")},
        {"a stored no-break blank", "w" + nb + "domu", false, QStringLiteral("  i"), "w" + nb + "domu  i"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->Document().Person(0).child(0).child(4).setText(c.before);
        PageViewsOf(*w)->RefreshPageView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return host_->isComplete(); }, kWaitMs));
        enter(4);
        if (c.replace)
            selectAll();
        type(c.typed);
        enter(1);
        ASSERT_TRUE(waitStored(w, 0, 4, c.stored)) << stored(w, 0, 4).toStdString();
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(PageViewWeb, EnterLeavesTheFieldForTheNextOneAndTheFieldLeftIsStored)
{
    TCrtvFORM* w = openPage();
    const MessageRecorder messages;
    // Here the name, which the page lists follow.
    enter(0);
    selectAll();
    type(QStringLiteral("Alicja Nowak"));
    QTest::keyClick(proxy(), Qt::Key_Return);
    ASSERT_TRUE(waitStored(w, 0, 0, QStringLiteral("Alicja Nowak")));
    EXPECT_EQ(host_->bodyAttribute("edited"), "itemv2");
    EXPECT_EQ(w->Document().PersonValue(0, PersonDesc), "Alicja Nowak");
    EXPECT_EQ(PageViewsOf(*w)->PersonList(2)->item(0)->text(), "Alicja Nowak");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(PageViewWeb, EnterInTheLastFieldLeavesItAndStoresWhatWasTyped)
{
    TCrtvFORM* w = openPage({5}); // the far one not drawn: field 4 is the page's last
    const MessageRecorder messages;
    enter(4);
    type(QStringLiteral("koniec"));
    QTest::keyClick(proxy(), Qt::Key_Return);
    ASSERT_TRUE(waitStored(w, 0, 4, QStringLiteral("koniec")));
    EXPECT_TRUE(w->FModified());
    EXPECT_EQ(host_->bodyAttribute("edited"), "");
    // The field was left, not given a line break.
    EXPECT_EQ(evaluate("itemv5.innerText").toString(), QStringLiteral("koniec"));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(PageViewWeb, PassingThroughFieldsStoresNothing)
{
    TCrtvFORM* w = openPage();
    w->Document().Person(0).child(0).child(2).setText(QStringLiteral("<p>Ala &amp; kot<br/>\r\nw domu</p>"));
    w->SetModified(false);
    PageViewsOf(*w)->RefreshPageView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host_->isComplete(); }, kWaitMs));
    for (int k : {0, 1, 2, 4, 0})
        enter(k);
    QTest::keyClick(proxy(), Qt::Key_Return);
    ASSERT_TRUE(host_->flush());
    PageViewsOf(*w)->CommitEditedField(true);
    EXPECT_FALSE(w->FModified());
    EXPECT_EQ(stored(w, 0, 2), QStringLiteral("<p>Ala &amp; kot<br/>\r\nw domu</p>"));
}

TEST_F(PageViewWeb, MultiLineValueKeepsItsLinesWithShortWordsBound)
{
    TCrtvFORM* w = openPage();
    enter(2);
    type(QStringLiteral("Ala w domu"));
    QTest::keyClick(proxy(), Qt::Key_Return, Qt::ShiftModifier);
    type(QStringLiteral("kot i pies"));
    enter(4);
    ASSERT_TRUE(waitStored(w, 0, 2, QStringLiteral("<p>Ala w&nbsp;domu<br/>\nkot i&nbsp;pies</p>")));
    // The page shows the bound text, and leaving the field again stores nothing new.
    EXPECT_EQ(evaluate("itemv3.innerText").toString(), QStringLiteral("Ala w\u00a0domu\nkot i\u00a0pies"));
    w->SetModified(false);
    enter(2);
    enter(4);
    ASSERT_TRUE(host_->flush());
    EXPECT_FALSE(w->FModified());
}

TEST_F(PageViewWeb, FieldLeftWhenTheViewLosesFocusIsStored)
{
    TCrtvFORM* w = openPage();
    enter(4);
    type(QStringLiteral("uwagi"));
    ASSERT_EQ(QApplication::focusWidget(), proxy());
    // Another widget of the program takes the focus: no click reaches the page.
    auto* elsewhere = new QLineEdit(w->Strona1TS);
    elsewhere->show();
    elsewhere->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitStored(w, 0, 4, QStringLiteral("uwagi")));
    EXPECT_TRUE(w->FModified());
}

TEST_F(PageViewWeb, SaveRightAfterTypingKeepsTheLastKeystroke)
{
    TCrtvFORM* w = openPage();
    w->FFileName = path(QStringLiteral("klasa.crtv"));
    enter(1);
    type(QStringLiteral("7/2024/b"));
    ASSERT_TRUE(w->SaveDocument());
    EXPECT_EQ(stored(w, 0, 1), QStringLiteral("7/2024/b"));
    EXPECT_FALSE(w->FModified());
    EXPECT_TRUE(QFile::exists(w->FFileName));
}

TEST_F(PageViewWeb, TextTypedIntoAFieldThePageNeverReportedIsStoredWhenTheTabIsLeft)
{
    TCrtvFORM* w = openPage();
    // The page's reports of entering and leaving this field do not come (as when the page
    // answered late): only the user's typing tells that the field changed.
    evaluate("itemv5.removeAttribute('onfocus'); itemv5.removeAttribute('onblur'); 0");
    const QVariantList box = evaluate("(function(){var r=itemv5.getBoundingClientRect();"
                                      "return [r.left+r.width-5, r.top+5];})()")
                                 .toList();
    ASSERT_EQ(box.size(), 2);
    QTest::mouseClick(proxy(), Qt::LeftButton, {}, QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.activeElement.id").toString() == "itemv5"; }, kWaitMs));
    type(QStringLiteral("uwagi"));
    ASSERT_TRUE(host_->flush());
    ASSERT_EQ(host_->bodyAttribute("edited"), QString());
    ASSERT_EQ(stored(w, 0, 4), QString());

    w->ShowTab(TCrtvFORM::OsobyTab);
    EXPECT_EQ(stored(w, 0, 4), QStringLiteral("uwagi"));
    EXPECT_TRUE(w->FModified());
}

TEST_F(PageViewWeb, MovingToTheNextPupilStoresTheFieldAndKeepsTheScroll)
{
    TCrtvFORM* w = openPage();
    host_->setScrollPosition(QPoint(0, 120));
    ASSERT_TRUE(host_->flush());
    ASSERT_EQ(host_->scrollPosition(), QPoint(0, 120));
    enter(4);
    type(QStringLiteral("x"));
    QTest::mouseClick(PageViewsOf(*w)->NavigationButton(1, 2), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(stored(w, 0, 4), QStringLiteral("x"));
    EXPECT_EQ(w->FCurrentPerson, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host_->isComplete(); }, kWaitMs));
    EXPECT_EQ(host_->innerText("itemv1"), QStringLiteral("Ola Lis"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.scrollingElement.scrollTop").toInt() == 120; }, kWaitMs));
    EXPECT_EQ(stored(w, 1, 4), QString());
}

TEST_F(PageViewWeb, HiddenFieldKeepsTheNumbersOfTheFollowingOnes)
{
    TCrtvFORM* w = openPage({1});
    EXPECT_FALSE(host_->hasElement("itemv2"));
    EXPECT_TRUE(host_->hasElement("itemv3"));
    enter(4);
    type(QStringLiteral("z"));
    enter(0);
    ASSERT_TRUE(waitStored(w, 0, 4, QStringLiteral("z")));
    EXPECT_EQ(stored(w, 0, 3), QString());
    EXPECT_EQ(stored(w, 0, 1), QString());
}

// A committed name or PESEL refills the side lists while the pupil shown is still the
// current one; the pupil clicked in the list right after is the one shown and
// highlighted, and what is typed on his page is his, in the document and in the file.
TEST_F(PageViewWeb, PupilClickedAfterANameOrPeselChangeIsShownAndGetsWhatIsTyped)
{
    // 0 name, 1 PESEL, 3 birth place in the locative.
    TCrtvFORM* w = openPage({}, {10, 70, 1, 14, 1, 1});
    const MessageRecorder messages;
    QListWidget* list = PageViewsOf(*w)->PersonList(1);
    ASSERT_EQ(list->count(), 2);
    QStringList names{QStringLiteral("Ala Nowak"), QStringLiteral("Ola Lis")};
    QStringList pesels{QString(), QString()};
    QStringList places{QString(), QString()};
    struct Step {
        const char* what;
        int from;  // the pupil shown
        int k;     // the field changed on his page
        QString typed;
        int to;    // the pupil clicked in the side list
        QString place; // typed on his page
    };
    const Step steps[] = {
        {"a new name", 0, 0, QStringLiteral("Alicja Nowak"), 1, QStringLiteral("Gdańsku")},
        {"a PESEL", 1, 1, QStringLiteral("44051401359"), 0, QStringLiteral("Krakowie")},
        {"another name", 0, 0, QStringLiteral("Alicja Maria Nowak"), 1, QStringLiteral("Opolu")},
        {"another PESEL", 1, 1, QStringLiteral("02070803628"), 0, QStringLiteral("Toruniu")},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(w->FCurrentPerson, s.from);
        enter(s.k);
        selectAll();
        type(s.typed);
        (s.k == 0 ? names : pesels)[s.from] = s.typed;

        // A real click on the other pupil: the page's field loses the focus to the list.
        const QPoint at = list->visualItemRect(list->item(s.to)).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return host_->isComplete(); }, kWaitMs));
        EXPECT_EQ(w->Document().PersonValue(s.from, PersonDesc), names[s.from]);
        EXPECT_EQ(w->Document().PersonValue(s.from, PersonPesel), pesels[s.from]);
        EXPECT_EQ(list->item(s.from)->text(), names[s.from]);
        ASSERT_EQ(list->selectedItems(), QList<QListWidgetItem*>{list->item(s.to)});
        EXPECT_EQ(list->currentRow(), s.to);
        EXPECT_EQ(w->SelectedPupil(), s.to);
        ASSERT_EQ(w->FCurrentPerson, s.to);
        EXPECT_EQ(host_->innerText("itemv1"), names[s.to]);
        EXPECT_EQ(host_->innerText("itemv2"), pesels[s.to]);

        enter(3);
        selectAll();
        type(s.place);
        places[s.to] = s.place;
        enter(4);
        ASSERT_TRUE(waitStored(w, s.to, 3, s.place));
        EXPECT_EQ(stored(w, s.from, 3), places[s.from]);
    }

    w->ShowTab(TCrtvFORM::OsobyTab);
    FileDialogScript dialogs;
    dialogs.answer(path(QStringLiteral("klasa.crtv")));
    ASSERT_TRUE(w->SaveDocument());
    CertificateDocument reread;
    ASSERT_EQ(LoadCertificateFile(reread, path(QStringLiteral("klasa.crtv"))).outcome, OpenOutcome::Opened);
    for (int pupil = 0; pupil < 2; ++pupil) {
        SCOPED_TRACE(pupil);
        EXPECT_EQ(reread.PersonValue(pupil, PersonDesc), names[pupil]);
        EXPECT_EQ(reread.GetFieldValue(pupil, 10), names[pupil]);
        EXPECT_EQ(reread.PersonValue(pupil, PersonPesel), pesels[pupil]);
        EXPECT_EQ(reread.GetFieldValue(pupil, 70), pesels[pupil]);
        EXPECT_EQ(reread.GetFieldValue(pupil, 14), places[pupil]);
    }
    EXPECT_TRUE(messages.shown().empty());
}

// A command given while the field being edited has a check due (an empty PESEL, which
// the check rejects): the check's message shows once, the command runs right after the
// user answered it, without waiting for the page, and nothing runs again later by itself.
TEST_F(PageViewWeb, CommandGivenWhileAFieldsCheckIsDueRunsOnceAfterTheMessage)
{
    // 0 name, 1 PESEL (empty for both pupils).
    TCrtvFORM* w = openPageInMainWindow({10, 70, 1, 73, 1, 1});
    ASSERT_TRUE(w);
    w->FFileName = path(QStringLiteral("klasa.crtv"));
    MessageRecorder messages;
    ModalScript dialogs;
    dialogs.then([](QDialog& d) { d.reject(); }); // the print dialog is cancelled
    const testing_support::PageTakesKey x11Keys(proxy(), Qt::ControlModifier | Qt::Key_D);
    QListWidget* list = PageViewsOf(*w)->PersonList(1);
    struct Case {
        const char* what;
        std::function<void()> command;
        std::function<bool()> ran;
    };
    const Case cases[] = {
        {"Ctrl+S", [&] { QTest::keyClick(proxy(), Qt::Key_S, Qt::ControlModifier); },
         [&] { return QFile::exists(w->FFileName) && !w->FModified(); }},
        {"Ctrl+D", [&] { QTest::keyClick(proxy(), Qt::Key_D, Qt::ControlModifier); },
         [&] { return dialogs.ran() == QStringList{QStringLiteral("DrukowanieFORM")}; }},
        {"a click on the other pupil in the side list",
         [&] {
             const QPoint at = list->visualItemRect(list->item(1)).center();
             QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
         },
         [&] { return w->FCurrentPerson == 1 && host_->isComplete() && host_->innerText("itemv1") == "Ola Lis"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A page of its own: no check of it answered yet.
        PageViewsOf(*w)->RefreshPageView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return host_->isComplete(); }, kWaitMs));
        // Tab from the name into the empty PESEL: its check is due when it is left.
        mainWindow_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_));
        enter(0);
        QTest::keyClick(proxy(), Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return host_->bodyAttribute("edited") == "itemv2"; }, kWaitMs));
        ASSERT_TRUE(host_->flush());
        w->SetModified(true);
        messages.clear();
        answerAsTheUser(messages);

        QElapsedTimer clock;
        clock.start();
        c.command();
        ASSERT_TRUE(QTest::qWaitFor(c.ran, kWaitMs));
        EXPECT_LT(clock.elapsed(), web::PageHost::DefaultFlushTimeoutMs / 2);
        EXPECT_EQ(messages.texts(), QStringList{kBadPesel});
        EXPECT_EQ(w->Document().GetFieldValue(0, 70), QString());

        // A later click into the field runs nothing again.
        const QStringList ran = dialogs.ran();
        const QDateTime saved = QFileInfo(w->FFileName).lastModified();
        QTest::qWait(300);
        enter(1);
        QTest::qWait(500);
        EXPECT_EQ(messages.texts(), QStringList{kBadPesel});
        EXPECT_EQ(dialogs.ran(), ran);
        EXPECT_EQ(QFileInfo(w->FFileName).lastModified(), saved);
    }
}

// The field being typed into keeps its caret and its selection through a save: the commit
// writes the value back where the pupil's other fields of its kind stand, and what the user
// types next still goes where he left off. Also after a check's message answered on the way.
TEST_F(PageViewWeb, ASaveLeavesTheCaretAndSelectionOfTheFieldBeingTypedInWhereTheyWere)
{
    // 0 name, 1 PESEL, 2 remarks in lines, 3 place of birth, 4 class-wide text, 6 a text,
    // 7 full birth date.
    TCrtvFORM* w = openPageInMainWindow({10, 70, 1, 14, 2, 1, 1, 73});
    ASSERT_TRUE(w);
    w->FFileName = path(QStringLiteral("klasa.crtv"));
    MessageRecorder messages;
    const auto save = [&] {
        QTest::keyClick(proxy(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->FModified(); }, kWaitMs));
        // The save's wait window may have taken the activation away.
        mainWindow_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_));
    };
    struct Case {
        const char* what;
        int k;
        QString before;   // typed over the whole field (a line feed: Shift+Enter), then saved
        int selectBack;   // characters selected backwards from the caret before the save
        QString after;    // typed after the save
        QString stored;
        QStringList messages; // shown by the two saves
        int moveBack = 0;     // characters the caret goes back from the end before the selection
        QString again = {};   // typed after the second save, then saved a third time
    };
    const Case cases[] = {
        {"PESEL", 1, QStringLiteral("14220277724"), 0, QStringLiteral("Zyx"), QStringLiteral("14220277724Zyx"),
         {kBadPesel}},
        {"PESEL, its last digits selected", 1, QStringLiteral("44051401359"), 3, QStringLiteral("000"),
         QStringLiteral("44051401000"), {kBadPesel}},
        {"PESEL, its check answered", 1, QStringLiteral("1422027772"), 0, QStringLiteral("4"),
         QStringLiteral("14220277724"), {kBadPesel}},
        {"name", 0, QStringLiteral("Ewa Nowak"), 0, QStringLiteral("-Lis"), QStringLiteral("Ewa Nowak-Lis"), {}},
        {"place of birth", 3, QStringLiteral("Gnieźnie"), 0, QStringLiteral(" Pięknym"),
         QStringLiteral("Gnieźnie Pięknym"), {}},
        {"class-wide", 4, QStringLiteral("2023/2024"), 0, QStringLiteral("r."), QStringLiteral("2023/2024r."), {}},
        {"lines, short words bound", 2, QStringLiteral("Ala w domu"), 0, QStringLiteral(" i kot"),
         QStringLiteral("<p>Ala w&nbsp;domu i&nbsp;kot</p>"), {}},
        // A field of lines: the save writes its lines in the program's own markup, with
        // its short words bound; the caret and the selection stay on their line.
        {"lines, the caret on the second line", 2, QStringLiteral("Ala w domu\nkot i pies\nma psa"), 0,
         QStringLiteral(" i kot"),
         QStringLiteral("<p>Ala w&nbsp;domu<br/>\nkot i&nbsp;pies i&nbsp;kot i&nbsp;mysz<br/>\nma psa</p>"), {}, 7,
         QStringLiteral(" i mysz")},
        {"lines, the caret on the third line", 2, QStringLiteral("Ala w domu\nkot i pies\nma psa"), 0,
         QStringLiteral("dużego "),
         QStringLiteral("<p>Ala w&nbsp;domu<br/>\nkot i&nbsp;pies<br/>\nma dużego i&nbsp;złego psa</p>"), {}, 3,
         QStringLiteral("i złego ")},
        {"lines, a selection on the second line", 2, QStringLiteral("Ala w domu\nkot i pies\nma psa"), 4,
         QStringLiteral("kota"), QStringLiteral("<p>Ala w&nbsp;domu<br/>\nkot i&nbsp;kota<br/>\nma psa</p>"), {}, 7},
        {"lines, a selection across a line break", 2, QStringLiteral("Ala w domu\nkot i pies\nma psa"), 11,
         QStringLiteral("ryby"), QStringLiteral("<p>Ala w&nbsp;domu<br/>\nkot i&nbsp;ryby</p>"), {}},
        // A selection in a field the save rewrites, typed over.
        {"lines, short words bound, a selection", 2, QStringLiteral("Ala w domu"), 4, QStringLiteral("kocie"),
         QStringLiteral("<p>Ala w&nbsp;kocie</p>"), {}},
        {"full birth date, put in its usual form, a selection", 7, QStringLiteral("1 maja 2001"), 4,
         QStringLiteral("2002"), QStringLiteral("1 maja 2002 r."), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        enter(c.k);
        selectAll();
        type(c.before);
        for (int i = 0; i < c.moveBack; ++i)
            QTest::keyClick(proxy(), Qt::Key_Left);
        for (int i = 0; i < c.selectBack; ++i)
            QTest::keyClick(proxy(), Qt::Key_Left, Qt::ShiftModifier);
        save();
        // What the commit wrote has reached the page: the field shows what was typed, in a
        // field of lines with its short words bound.
        flushAtOnce();
        const QString shown = host_->innerText(pages::FieldElementId(c.k));
        EXPECT_EQ(QString(shown).replace(QChar(0x00A0), u' ').replace(QLatin1String("\r\n"), QLatin1String("\n")),
                  c.before);
        if (c.k == 2) {
            EXPECT_TRUE(shown.contains(QChar(0x00A0))) << shown.toStdString();
        }
        type(c.after);
        save();
        if (!c.again.isEmpty()) {
            flushAtOnce();
            type(c.again);
            save();
        }
        EXPECT_EQ(stored(w, 0, c.k), c.stored);
        EXPECT_EQ(messages.texts(), c.messages);
        enter(6); // the next case starts in a field of its own
    }
    CertificateDocument reread;
    ASSERT_EQ(LoadCertificateFile(reread, w->FFileName).outcome, OpenOutcome::Opened);
    EXPECT_EQ(reread.GetFieldValue(0, 10), QStringLiteral("Ewa Nowak-Lis"));
    EXPECT_EQ(reread.GetFieldValue(0, 70), QStringLiteral("14220277724"));
    EXPECT_EQ(reread.GetFieldValue(0, 14), QStringLiteral("Gnieźnie Pięknym"));
    EXPECT_EQ(reread.GetFieldValue(0, 73), QStringLiteral("1 maja 2002 r."));
}

// What the user types into a field stays as he typed it while he goes on typing: a save
// stores the field's value in its usual form (trimmed, for one), but the field keeps his
// text, blanks at its end included, until he leaves it, also while the save's wait window
// has the activation. Then it shows the stored value.
TEST_F(PageViewWeb, ASpaceTypedBeforeASaveStaysWhileTheUserGoesOnTyping)
{
    // 0 name, 1 PESEL, 2 remarks in lines, 3 place of birth, 4 class-wide text, 6 a text,
    // 7 full birth date.
    TCrtvFORM* w = openPageInMainWindow({10, 70, 1, 14, 2, 1, 1, 73});
    ASSERT_TRUE(w);
    w->FFileName = path(QStringLiteral("klasa.crtv"));
    const MessageRecorder messages;
    struct Case {
        const char* what;
        int k;
        QString before;  // typed over the whole field, then saved
        QString stored;  // by the first save
        QString after;   // typed at once after it, then saved again
        QString stored2; // by the second save
        QString left;    // shown once the field is left
    };
    const Case cases[] = {
        {"name", 0, QStringLiteral("Ewa "), QStringLiteral("Ewa"), QStringLiteral("Nowak1 "),
         QStringLiteral("Ewa Nowak1"), QStringLiteral("Ewa Nowak1")},
        {"place of birth", 3, QStringLiteral("Gnieźnie "), QStringLiteral("Gnieźnie"), QStringLiteral("Pięknym"),
         QStringLiteral("Gnieźnie Pięknym"), QStringLiteral("Gnieźnie Pięknym")},
        {"full birth date, put in its usual form", 7, QStringLiteral("1 maja 2001 "), QStringLiteral("1 maja 2001 r."),
         QStringLiteral("roku"), QStringLiteral("1 maja 2001 r."), QStringLiteral("1 maja 2001 r.")},
        {"lines, short words bound", 2, QStringLiteral("Ala w "), QStringLiteral("<p>Ala w&nbsp;</p>"), QStringLiteral("domu"),
         QStringLiteral("<p>Ala w&nbsp;domu</p>"), QStringLiteral("Ala w\u00a0domu")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.k);
        selectAll();
        type(c.before);
        QTest::keyClick(proxy(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->FModified(); }, kWaitMs));
        EXPECT_EQ(stored(w, 0, c.k), c.stored);
        // The save's wait window has come and gone; the user goes on where he was.
        mainWindow_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_));
        flushAtOnce();
        EXPECT_EQ(host_->innerText(pages::FieldElementId(c.k)).replace(QChar(0x00A0), u' '), c.before);
        type(c.after);
        QTest::keyClick(proxy(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return stored(w, 0, c.k) == c.stored2 && !w->FModified(); }, kWaitMs))
            << stored(w, 0, c.k).toStdString();
        mainWindow_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_));
        enter(6);
        const QString element = pages::FieldElementId(c.k);
        EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(element + ".innerText").toString() == c.left; }, kWaitMs))
            << evaluate(element + ".innerText").toString().toStdString();
    }
    EXPECT_TRUE(messages.shown().empty());
    CertificateDocument reread;
    ASSERT_EQ(LoadCertificateFile(reread, w->FFileName).outcome, OpenOutcome::Opened);
    EXPECT_EQ(reread.GetFieldValue(0, 10), QStringLiteral("Ewa Nowak1"));
    EXPECT_EQ(reread.GetFieldValue(0, 14), QStringLiteral("Gnieźnie Pięknym"));
    EXPECT_EQ(reread.GetFieldValue(0, 73), QStringLiteral("1 maja 2001 r."));
}

// A value the program refuses (a wrong ending of the pupil's sex, which would change the
// certificate's grammar) is taken back at once, while the user is still in the field: the
// field shows what is stored, and what he types next goes where he is.
TEST_F(PageViewWeb, ARefusedValueIsTakenBackAtOnceWhileTheUserStaysInTheField)
{
    // 0 name, 1 the ending of "uczęszczał" (a girl's: "a").
    TCrtvFORM* w = openPageInMainWindow({10, 11, 1, 14, 2, 1, 1});
    ASSERT_TRUE(w);
    w->FFileName = path(QStringLiteral("klasa.crtv"));
    MessageRecorder messages;
    const QString id = pages::FieldElementId(1);
    ASSERT_EQ(stored(w, 0, 1), QStringLiteral("a"));
    enter(1);
    selectAll();
    type(QStringLiteral("7"));
    QTest::keyClick(proxy(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->FModified(); }, kWaitMs));
    EXPECT_EQ(messages.texts(), QStringList{kBadGenderEnding});
    mainWindow_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_));
    flushAtOnce();
    EXPECT_EQ(stored(w, 0, 1), QStringLiteral("a"));
    EXPECT_EQ(host_->innerText(id), QStringLiteral("a"));
    EXPECT_EQ(host_->bodyAttribute("edited"), id);
    selectAll();
    type(QStringLiteral("y"));
    QTest::keyClick(proxy(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(w, 0, 1) == QStringLiteral("y"); }, kWaitMs))
        << stored(w, 0, 1).toStdString();
    EXPECT_EQ(messages.texts(), QStringList{kBadGenderEnding});
}

namespace {

// The real message box, answered with real keys through the window system as a user's
// keyboard gives them: the key goes down on the box, which closes at once; the window
// manager gives the program's window back the focus, and the key comes up there.
class EnterOnTheRealBox : public MessageRecorder {
public:
    explicit EnterOnTheRealBox(QWidget* below) : below_(below) {}

    ui::Button show(QWidget* parent, const ui::MessageRequest& request) override
    {
        MessageRecorder::show(parent, request);
        QTimer::singleShot(800, [this] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_TRUE(box);
            pressed_.start();
            QTest::keyPress(box->windowHandle(), Qt::Key_Return);
            below_->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(below_));
            QTest::keyRelease(below_->windowHandle(), Qt::Key_Return);
        });
        ui::installMessages(nullptr);
        const ui::Button b = ui::messages().show(parent, request);
        ui::installMessages(this);
        return b;
    }

    // Since the box was answered.
    qint64 elapsed() const { return pressed_.elapsed(); }

private:
    QWidget* below_;
    QElapsedTimer pressed_;
};

} // namespace

// A check's message answered with Enter: the key comes up on the page, which must not cost
// a wait for the page, nor bring the message back.
TEST_F(PageViewWeb, AMessageAnsweredWithEnterGivesTheProgramBackAtOnceAndOnce)
{
    // 0 name, 1 PESEL (empty).
    TCrtvFORM* w = openPageInMainWindow({10, 70, 1, 14, 2, 1, 1});
    ASSERT_TRUE(w);
    w->FFileName = path(QStringLiteral("klasa.crtv"));
    EnterOnTheRealBox messages(mainWindow_);
    enter(1);
    QTest::qWait(1000);
    QTest::keyClick(proxy(), Qt::Key_S, Qt::ControlModifier);
    // The program takes input again: a short wait of the user's is not made longer.
    QTest::qWait(300);
    EXPECT_LT(messages.elapsed(), 1500);
    // Nor does the message come back by itself.
    QTest::qWait(1000);
    EXPECT_EQ(messages.texts(), QStringList{kBadPesel});
}

namespace {

// What the program writes to its log while a scope lasts.
class LogWatch {
public:
    LogWatch() { previous_ = qInstallMessageHandler(&LogWatch::take); }
    ~LogWatch() { qInstallMessageHandler(previous_); }
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }

private:
    static void take(QtMsgType, const QMessageLogContext&, const QString& text) { lines().append(text); }
    QtMessageHandler previous_ = nullptr;
};

// A key held down: the keyboard repeats it, each repeat coming up and going down again
// as the window system gives it.
void holdKey(QWidget* target, Qt::Key key, const QString& text, int repeats)
{
    const auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < repeats; ++i) {
        QTest::qWait(30);
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
}

} // namespace

// A key held down reaches the page once for each of its repeats; the save or the change of
// field right after waits for none of the repeats' releases, which the page never gets.
TEST_F(PageViewWeb, AHeldKeyDelaysNeitherTheNextSaveNorTheNextField)
{
    TCrtvFORM* w = openPageInMainWindow({10, 70, 1, 14, 2, 1, 1});
    ASSERT_TRUE(w);
    w->FFileName = path(QStringLiteral("klasa.crtv"));
    const MessageRecorder messages;
    struct Case {
        const char* what;
        Qt::Key key;
        QString text;
        std::function<void()> then;
        QString stored;
    };
    const Case cases[] = {
        {"a letter, then Ctrl+S", Qt::Key_A, QStringLiteral("a"),
         [&] { QTest::keyClick(proxy(), Qt::Key_S, Qt::ControlModifier); }, QStringLiteral("Ala") + QString(21, u'a')},
        {"Backspace, then a click into another field", Qt::Key_Backspace, QStringLiteral("\b"), [&] { enter(6); },
         QStringLiteral("Ala")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(3);
        selectAll();
        // The press and its 20 repeats type or delete 21 letters.
        type(c.key == Qt::Key_A ? QStringLiteral("Ala") : QStringLiteral("Ala") + QString(21, u'a'));
        holdKey(proxy(), c.key, c.text, 20);
        LogWatch log;
        QElapsedTimer clock;
        clock.start();
        c.then();
        EXPECT_LT(clock.elapsed(), web::WebPageHost::KeyCatchUpMs / 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return stored(w, 0, 3) == c.stored; }, kWaitMs)) << stored(w, 0, 3).toStdString();
        EXPECT_TRUE(LogWatch::lines().filter(QStringLiteral("keys lost")).isEmpty()) << LogWatch::lines().join('\n').toStdString();
        LogWatch::lines().clear();
        mainWindow_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_));
    }
    EXPECT_TRUE(messages.shown().empty());
}

// Keys as a keyboard gives them: to the window that has the focus, whichever it is.
void typeAtFocus(const QString& text)
{
    for (const QChar c : text) {
        const Qt::Key key = c.unicode() < 128 && c.isLetterOrNumber() ? Qt::Key(c.toUpper().unicode())
                            : c == u' '                              ? Qt::Key_Space
                                                                     : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, static_cast<QWindow*>(nullptr), key, QString(c), Qt::NoModifier);
    }
}

// A check answered once is not shown again while its field stays as it was: leaving the
// field for another one and typing there at once goes into that field, not into the same
// message shown again. Changed, the field is checked again.
TEST_F(PageViewWeb, ACheckAnsweredIsNotShownAgainUntilItsFieldChanges)
{
    // 1 PESEL, 3 place of birth.
    TCrtvFORM* w = openPageInMainWindow({10, 70, 1, 14, 2, 1, 1});
    ASSERT_TRUE(w);
    w->FFileName = path(QStringLiteral("klasa.crtv"));
    EnterOnTheRealBox messages(mainWindow_);
    enter(1);
    selectAll();
    type(QStringLiteral("1234"));
    QTest::keyClick(proxy(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(messages.texts(), QStringList{kBadPesel});
    // The save's wait window may have taken the activation away.
    mainWindow_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow_));

    // A click into the place of birth, and at once Ctrl+A and the place.
    const QVariantList box = evaluate("(function(){var r=itemv4.getBoundingClientRect();"
                                      "return [r.left+r.width-5, r.top+5];})()")
                                 .toList();
    ASSERT_EQ(box.size(), 2);
    QTest::mouseClick(proxy(), Qt::LeftButton, {}, QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())));
    QTest::keyClick(static_cast<QWindow*>(nullptr), Qt::Key_A, Qt::ControlModifier);
    typeAtFocus(QStringLiteral("Gniezno Piękne"));
    QTest::qWait(300);
    EXPECT_EQ(messages.texts(), QStringList{kBadPesel});
    enter(6);
    ASSERT_TRUE(waitStored(w, 0, 3, QStringLiteral("Gniezno Piękne"))) << stored(w, 0, 3).toStdString();
    EXPECT_EQ(stored(w, 0, 1), QStringLiteral("1234"));

    // Changed, the PESEL is checked again when it is left.
    enter(1);
    type(QStringLiteral("5"));
    enter(6);
    ASSERT_TRUE(waitStored(w, 0, 1, QStringLiteral("12345")));
    EXPECT_EQ(messages.texts(), (QStringList{kBadPesel, kBadPesel}));
}
