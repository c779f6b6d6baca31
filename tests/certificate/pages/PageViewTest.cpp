// The page tabs with a fake page: what a field left, typed into or passed through does
// to the document, how the pupil lists, the navigation and the splitter behave.
#include "../WindowFixture.h"

#include "certificate/FieldChecks.h"
#include "certificate/pages/PageMarkup.h"
#include "certificate/pages/PageView.h"
#include "platform/web/FakePageHost.h"
#include "platform/web/PageCompat.h"

#include <QListWidget>
#include <QSplitter>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeWidget>

using namespace fixtures;
using testing_support::MessageRecorder;
using web::FakePageHost;

namespace {

const int kFirstPage = TCrtvFORM::FirstPageTab;

QString plain(const QString& markup)
{
    return web::toCrLf(QTextDocumentFragment::fromHtml(web::reduceToOwnMarkup(markup)).toPlainText());
}

} // namespace

class PageViewFake : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        AppState().shortWords.items = {QStringLiteral("w"), QStringLiteral("i")};
        RegisterPageViews();
        SetPageHostFactory([this](QWidget*) {
            auto host = std::make_unique<FakePageHost>();
            ++hostsMade_;
            prime(*host, pendingTag_);
            return host;
        });
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        SetPageHostFactory({});
        SetPageViewsFactory({});
        AppState().shortWords.items.clear();
    }

    // Page 1: name, ending, class-wide text, promotion mark, day and month, ending 16,
    //         birth date, a multi-line field (line height set), certificate number.
    // Page 2: ending 16, promotion 19, name, ending 11, class-wide text.
    TCrtvFORM* classOfThree()
    {
        TemplateShape shape;
        shape.pages = {{10, 11, 2, 18, 12, 16, 73, 1, 17}, {16, 19, 10, 11, 2}};
        TCrtvFORM* w = windowWithPupils(shape, {person("Ala Nowak", "1"), person("Ola Lis", "2"),
                                                person("Jan Kos", "3", QStringLiteral("M"))});
        for (int layout = 0; layout < 2; ++layout)
            w->Document().Page(0).child(2).child(7).child(layout).setAttribute(QStringLiteral("lh"), QStringLiteral("5"));
        return w;
    }

    PageViewPane& pane(TCrtvFORM* w)
    {
        PageViewPane* p = PageViewsOf(*w);
        EXPECT_TRUE(p);
        return *p;
    }

    // Shows page tab `tag` of the window: the fake page holds the fields of the pupil
    // about to be shown, as the page view draws them.
    FakePageHost* show(TCrtvFORM* w, int tag)
    {
        window_ = w;
        pendingTag_ = tag;
        if (FakePageHost* host = fake(w, tag))
            prime(*host, tag);
        w->ShowTab(kFirstPage + tag - 1);
        return fake(w, tag);
    }

    FakePageHost* fake(TCrtvFORM* w, int tag) { return static_cast<FakePageHost*>(pane(w).Host(tag)); }

    // The next page built into tab `tag` shows the pupil selected now.
    void prime(FakePageHost& host, int tag)
    {
        CertificateDocument& doc = window_->Document();
        const int pupil = window_->SelectedPupil() < 0 ? 0 : window_->SelectedPupil();
        const int layout = doc.PupilLayoutIndex(pupil);
        const xml::XmlNode variable = doc.Page(tag - 1).child(2);
        QList<web::PageElement> elements;
        QString last;
        for (int k = 0; k < variable.childCount(); ++k) {
            const xml::XmlNode field = variable.child(k);
            if (field.child(layout).attribute(QStringLiteral("vis")) != QLatin1String("1"))
                continue;
            const QString value = doc.FieldValueNode(pupil, field).text();
            web::PageElement e;
            e.id = pages::FieldElementId(k);
            e.html = web::reduceToOwnMarkup(value);
            e.text = plain(value);
            e.attributes.insert(QStringLiteral("class"), value.isEmpty() ? QStringLiteral("fieldEmpty") : QStringLiteral("field"));
            elements << e;
            last = e.id;
        }
        host.setPageElements(elements, {{QStringLiteral("edited"), QString()}, {QStringLiteral("changed"), last}});
    }

    // The user enters field k, types text and leaves it for field `next`.
    void typeAndLeave(FakePageHost& host, int k, const QString& text, int next)
    {
        enter(host, k);
        host.pageTypes(pages::FieldElementId(k), text);
        leave(host, k);
        enter(host, next);
    }

    // The page's script: the field entered named in `edited`, then a click on the body.
    void enter(FakePageHost& host, int k)
    {
        host.pageSetsBodyAttribute(QStringLiteral("edited"), pages::FieldElementId(k));
        host.pageClicks();
        settle();
    }

    // The field left named in `changed` (`edited` emptied).
    void leave(FakePageHost& host, int k)
    {
        host.pageSetsBodyAttribute(QStringLiteral("edited"), QString());
        host.pageSetsBodyAttribute(QStringLiteral("changed"), pages::FieldElementId(k));
        settle();
    }

    // What the page reported is taken up from the event queue.
    static void settle() { QCoreApplication::processEvents(); }

    QString stored(TCrtvFORM* w, int pupil, int page, int k)
    {
        return w->Document().Person(pupil).child(page).child(k).text();
    }

    int hostsMade_ = 0;
    TCrtvFORM* window_ = nullptr;
    int pendingTag_ = 1;
};

TEST_F(PageViewFake, EachPageTabHasItsPanelListButtonsAndOneViewMadeWhenFirstShown)
{
    TCrtvFORM* w = classOfThree();
    PageViewPane& p = pane(w);
    const char* names[4][4] = {{"PierwszyBB", "PoprzedniBB", "NastepnyBB", "OstatniBB"},
                               {"AdvGlowButton1", "AdvGlowButton2", "AdvGlowButton4", "AdvGlowButton3"},
                               {"AdvGlowButton5", "AdvGlowButton6", "AdvGlowButton7", "AdvGlowButton8"},
                               {"AdvGlowButton9", "AdvGlowButton10", "AdvGlowButton11", "AdvGlowButton12"}};
    const QStringList hints{"Pierwsza osoba", "Poprzednia osoba", "Następna osoba", "Ostatnia osoba"};
    for (int tag = 1; tag <= 4; ++tag) {
        EXPECT_EQ(p.SidePanel(tag)->objectName(), QStringLiteral("PS%1").arg(tag));
        EXPECT_EQ(p.PersonList(tag)->objectName(), QStringLiteral("Crtv%1LB").arg(tag));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(p.NavigationButton(tag, i)->objectName(), QLatin1String(names[tag - 1][i]));
            EXPECT_EQ(p.NavigationButton(tag, i)->toolTip(), hints.at(i));
        }
        EXPECT_EQ(p.Host(tag), nullptr);
    }
    EXPECT_EQ(hostsMade_, 0);

    FakePageHost* host = show(w, 2);
    ASSERT_TRUE(host);
    EXPECT_EQ(hostsMade_, 1);
    EXPECT_EQ(host->loadCount(), 1);
    EXPECT_TRUE(host->loadedOptions().scripted);
    EXPECT_EQ(host->loadedOptions().pictureFolders, QStringList{Folders().GalleryFolder});
    EXPECT_EQ(p.Host(1), nullptr);
    EXPECT_EQ(p.PersonList(2)->count(), 3);
    EXPECT_EQ(p.PersonList(4)->item(2)->text(), "Jan Kos");
    EXPECT_EQ(w->FCurrentPerson, 0);
    EXPECT_EQ(w->FCurrentLayoutIndex, 0);
    EXPECT_FALSE(w->FBuildingPage);
    EXPECT_EQ(main_.status, QStringLiteral("T, Układ 1"));
}

TEST_F(PageViewFake, PupilAndEndingAndPromotionRowsOfTheCopyTable)
{
    // Page 1 fields: 0 name (10), 1 ending (11), 3 promotion (18), 5 ending (16).
    // Page 2 fields: 0 ending (16), 1 promotion (19), 2 name (10), 3 ending (11).
    struct Case {
        int k;
        const char* typed;
        PersonAttribute attribute;
        const char* attributeValue;
        const char* page1[2]; // the other fields of the pair on page 1: 11 and 16, or 18 and nothing
        const char* page2[2]; // on page 2: 16 and 11, or 19 and nothing
        const QString refusal = QString(); // the check's message for a value not stored
    };
    // A value the check refuses is not stored: a wrong keystroke (the next word typed
    // into the one-letter ending after "uczęszczał") must not erase the pupil's sex or
    // promotion, so everything keeps the "?" it held and the field shows it again.
    const Case cases[] = {
        {1, "a", PersonSex, "K", {"a", "a"}, {"a", "a"}},
        {1, "y", PersonSex, "M", {"y", "-"}, {"-", "y"}},
        {1, "x", PersonSex, "?", {"?", "?"}, {"?", "?"}, kBadGenderEnding},
        {1, "ósmej", PersonSex, "?", {"?", "?"}, {"?", "?"}, kBadGenderEnding},
        {5, "", PersonSex, "M", {"y", "-"}, {"-", "y"}},
        {5, "a", PersonSex, "K", {"a", "a"}, {"a", "a"}},
        {5, "y", PersonSex, "?", {"?", "?"}, {"?", "?"}, kBadGenderEnding},
        {3, "nie", PersonProm, "nie", {"nie", nullptr}, {"i", nullptr}},
        {3, "-", PersonProm, "tak", {"-", nullptr}, {"ę", nullptr}},
        {3, "tak", PersonProm, "?", {"?", nullptr}, {"?", nullptr}, kBadPromotionMark},
    };
    for (const Case& c : cases) {
        TCrtvFORM* w = classOfThree();
        const MessageRecorder messages;
        // Something to change from in every case.
        w->Document().SetPersonValue(1, c.attribute, QStringLiteral("?"));
        for (int code : {11, 16, 18, 19})
            w->Document().SetFieldsOfType(1, code, QStringLiteral("?"));
        w->SetModified(false);
        w->SelectPupil(1);
        FakePageHost* host = show(w, 1);
        ASSERT_TRUE(host);
        typeAndLeave(*host, c.k, QString::fromUtf8(c.typed), 8);

        const QString what = QStringLiteral("field %1 typed '%2'").arg(c.k).arg(QString::fromUtf8(c.typed));
        EXPECT_EQ(w->Document().PersonValue(1, c.attribute), QString::fromUtf8(c.attributeValue)) << qPrintable(what);
        EXPECT_EQ(w->FModified(), c.refusal.isEmpty()) << qPrintable(what);
        EXPECT_EQ(messages.texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal}) << qPrintable(what);
        const bool ending = c.attribute == PersonSex;
        const int page1[2] = {ending ? 1 : 3, ending ? 5 : -1};
        const int page2[2] = {ending ? 0 : 1, ending ? 3 : -1};
        for (int i = 0; i < 2; ++i) {
            if (page1[i] >= 0) {
                EXPECT_EQ(stored(w, 1, 0, page1[i]), QString::fromUtf8(c.page1[i])) << qPrintable(what);
                // The page shown shows it at once.
                EXPECT_EQ(host->innerText(pages::FieldElementId(page1[i])), QString::fromUtf8(c.page1[i]))
                    << qPrintable(what);
            }
            if (page2[i] >= 0) {
                EXPECT_EQ(stored(w, 1, 1, page2[i]), QString::fromUtf8(c.page2[i])) << qPrintable(what);
            }
        }
        // Only the current pupil.
        EXPECT_EQ(w->Document().PersonValue(0, PersonSex), "K") << qPrintable(what);
        EXPECT_EQ(stored(w, 0, 1, 0), "a") << qPrintable(what);
        EXPECT_EQ(host->bodyAttribute("changed"), "") << qPrintable(what);
        windows_.clear();
        delete w;
    }
}

TEST_F(PageViewFake, NameLeftEmptyNamesThePupilByHisNumberInEveryList)
{
    TCrtvFORM* w = classOfThree();
    w->SelectPupil(2);
    FakePageHost* host = show(w, 1);
    typeAndLeave(*host, 0, QString(), 1);

    EXPECT_EQ(stored(w, 2, 0, 0), "");
    EXPECT_EQ(stored(w, 2, 1, 2), ""); // the name field of page 2
    EXPECT_EQ(w->Document().PersonValue(2, PersonDesc), "Osoba 3");
    for (int tag = 1; tag <= 4; ++tag) {
        EXPECT_EQ(pane(w).PersonList(tag)->item(2)->text(), "Osoba 3") << tag;
        EXPECT_EQ(pane(w).PersonList(tag)->currentRow(), 2) << tag;
    }
    EXPECT_EQ(w->OsobyLV->topLevelItem(2)->text(1), "Osoba 3");
    EXPECT_EQ(host->elementAttribute("itemv1", "class"), "fieldEmpty");

    // A new name with hyphens, two in a row among them, is kept whole.
    typeAndLeave(*host, 0, QStringLiteral("Jan -- Kos---Wiśniewski"), 1);
    EXPECT_EQ(w->Document().PersonValue(2, PersonDesc), QStringLiteral("Jan -- Kos---Wiśniewski"));
    EXPECT_EQ(stored(w, 2, 1, 2), QStringLiteral("Jan -- Kos---Wiśniewski"));
    EXPECT_EQ(pane(w).PersonList(3)->item(2)->text(), QStringLiteral("Jan -- Kos---Wiśniewski"));
    EXPECT_EQ(w->OsobyLV->topLevelItem(2)->text(1), QStringLiteral("Jan -- Kos---Wiśniewski"));
}

TEST_F(PageViewFake, ClassWideValueGoesToEveryPupilAtThatPlaceOnly)
{
    TCrtvFORM* w = classOfThree();
    FakePageHost* host = show(w, 1);
    typeAndLeave(*host, 2, QStringLiteral("2023/2024"), 3);
    for (int pupil = 0; pupil < 3; ++pupil) {
        EXPECT_EQ(stored(w, pupil, 0, 2), "2023/2024") << pupil;
        EXPECT_EQ(stored(w, pupil, 1, 4), "") << pupil; // the same type on page 2
    }
}

TEST_F(PageViewFake, ValueTooLongToBeReadBackIsRefusedWhenEntered)
{
    // Pasted text: stored, it would make a file the program could not open again.
    struct Case {
        int k;
        int length;
        bool stored;
    } cases[] = {
        {8, kMaxFieldValueChars, true},
        {8, kMaxFieldValueChars + 1, false},
        {0, kMaxFieldValueChars + 1, false}, // the name, with its copies and lists
    };
    for (const Case& c : cases) {
        TCrtvFORM* w = classOfThree();
        w->SetModified(false);
        const QString before = stored(w, 0, 0, c.k);
        FakePageHost* host = show(w, 1);
        ASSERT_TRUE(host);
        const MessageRecorder messages;
        const QString pasted(c.length, u'x');
        typeAndLeave(*host, c.k, pasted, 3);
        const QString what = QStringLiteral("field %1, %2 characters").arg(c.k).arg(c.length);
        EXPECT_EQ(stored(w, 0, 0, c.k), c.stored ? pasted : before) << qPrintable(what);
        EXPECT_EQ(w->FModified(), c.stored) << qPrintable(what);
        EXPECT_EQ(messages.texts(), c.stored ? QStringList() : QStringList{kValueTooLong}) << qPrintable(what);
        if (!c.stored) {
            EXPECT_EQ(host->innerText(pages::FieldElementId(c.k)), plain(before)) << qPrintable(what);
        }
        windows_.clear();
        delete w;
    }
}

TEST_F(PageViewFake, PassingThroughAFieldStoresNothingButItsCheckStillSpeaks)
{
    TCrtvFORM* w = classOfThree();
    // Stored as a file may have it: markup the page shows differently, and a bad date.
    w->Document().Person(0).child(0).child(8).setText(QStringLiteral("A &amp; B<br>C"));
    w->Document().Person(0).child(0).child(4).setText(QStringLiteral("5 marcc"));
    w->SetModified(false);
    FakePageHost* host = show(w, 1);
    const MessageRecorder messages;

    enter(*host, 8);
    leave(*host, 8);
    enter(*host, 4);
    leave(*host, 4);
    enter(*host, 0);
    pane(w).CommitEditedField(true);
    pane(w).CommitEditedField(false);

    EXPECT_FALSE(w->FModified());
    EXPECT_EQ(stored(w, 0, 0, 8), QStringLiteral("A &amp; B<br>C"));
    EXPECT_EQ(stored(w, 0, 0, 4), QStringLiteral("5 marcc"));
    EXPECT_EQ(messages.count(kBadDayMonth), 1);
    EXPECT_EQ(messages.shown().size(), 1u);
}

TEST_F(PageViewFake, LeftFieldIsCommittedOnceWhicheverRoadComesFirst)
{
    TCrtvFORM* w = classOfThree();
    FakePageHost* host = show(w, 1);
    const MessageRecorder messages;
    enter(*host, 4);
    host->pageTypes("itemv5", "5 marcc");
    // The field is left when the view loses focus: only the body attribute tells.
    leave(*host, 4);
    EXPECT_EQ(stored(w, 0, 0, 4), "5 marcc");
    EXPECT_EQ(messages.count(kBadDayMonth), 1); // a bad value is stored all the same
    // The click that follows and a save store nothing more and check nothing again.
    host->pageClicks();
    settle();
    w->FFileName = path("klasa.crtv");
    EXPECT_TRUE(w->SaveDocument());
    EXPECT_EQ(messages.count(kBadDayMonth), 1);
    EXPECT_EQ(host->bodyAttribute("changed"), "");
    // Passed through once more, also after another field: the user answered this value's
    // check, and nothing is stored.
    enter(*host, 0);
    leave(*host, 0);
    enter(*host, 4);
    leave(*host, 4);
    EXPECT_EQ(messages.count(kBadDayMonth), 1);
    EXPECT_FALSE(w->FModified());
    EXPECT_EQ(stored(w, 0, 0, 4), "5 marcc");
    // Changed, it is checked again.
    enter(*host, 4);
    host->pageTypes("itemv5", "6 marcc");
    leave(*host, 4);
    EXPECT_EQ(messages.count(kBadDayMonth), 2);
    EXPECT_EQ(stored(w, 0, 0, 4), "6 marcc");
}

TEST_F(PageViewFake, OneFieldTypedAndLeftIsStoredAsItsTypeWantsAndShownSo)
{
    // Page 1 fields: 0 name (10), 6 birth date (73), 7 several lines (1, line height
    // set), 8 certificate number (17).
    const QString boundLines = QStringLiteral("Ala w&nbsp;domu<br/>\nkot i&nbsp;&lt;b&gt;pies&lt;/b&gt; &amp; mysz");
    struct Case {
        const char* what;
        int k;
        QString before; // stored before the user comes
        QString typed;
        QString stored;
        bool modified;
        QString shownHtml; // the field's markup in the page afterwards (null: not checked)
    };
    const Case cases[] = {
        {"a one-line field drops its line breaks and the blanks around", 8, {}, "  12/\r\n2024 ", "12/ 2024", true, {}},
        {"a full birth date is normalised and shown so", 6, {}, "12 marca 2001 roku", "12 marca 2001 r.", true,
         "12 marca 2001 r."},
        {"a value typed back to the stored one changes nothing", 0, {}, "Ala Nowak", "Ala Nowak", false, {}},
        {"several lines become a paragraph, short words bound and the text escaped", 7, {},
         "Ala w domu\nkot i <b>pies</b> & mysz", "<p>" + boundLines + "</p>", true, boundLines},
        {"several lines emptied are stored empty, not as an empty paragraph", 7, "<p>Ala</p>", "", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCrtvFORM* w = classOfThree();
        if (!c.before.isNull())
            w->Document().Person(0).child(0).child(c.k).setText(c.before);
        w->SetModified(false);
        FakePageHost* host = show(w, 1);
        ASSERT_TRUE(host);
        const MessageRecorder messages;
        typeAndLeave(*host, c.k, c.typed, c.k == 0 ? 1 : 0);
        EXPECT_EQ(stored(w, 0, 0, c.k), c.stored);
        EXPECT_EQ(w->FModified(), c.modified);
        if (!c.shownHtml.isNull()) {
            EXPECT_EQ(host->innerHtml(pages::FieldElementId(c.k)), c.shownHtml);
        }
        EXPECT_TRUE(messages.shown().empty());
        delete w;
    }
}

TEST_F(PageViewFake, NavigationCommitsFirstAndBeepsWhenThereIsNowhereToGo)
{
    TCrtvFORM* w = classOfThree();
    w->SelectPupil(2);
    FakePageHost* host = show(w, 1);
    PageViewPane& p = pane(w);
    enter(*host, 8);
    host->pageTypes("itemv9", "17/2024");
    const int loads = host->loadCount();
    p.NavigationButton(1, 2)->click(); // next, past the last pupil

    EXPECT_EQ(p.Beeps(), 1);
    EXPECT_EQ(stored(w, 2, 0, 8), "17/2024");
    EXPECT_EQ(host->loadCount(), loads);
    EXPECT_EQ(host->bodyAttribute("edited"), "");

    p.NavigationButton(1, 3)->click(); // last
    EXPECT_EQ(p.Beeps(), 2);
    prime(*host, 1);
    p.NavigationButton(1, 0)->click(); // first
    EXPECT_EQ(w->SelectedPupil(), 0);
    EXPECT_EQ(w->FCurrentPerson, 0);
    EXPECT_EQ(p.PersonList(3)->currentRow(), 0);
    EXPECT_EQ(host->loadCount(), loads + 1);
    p.NavigationButton(1, 1)->click(); // previous of the first
    p.NavigationButton(1, 0)->click();
    EXPECT_EQ(p.Beeps(), 4);
    prime(*host, 1);
    p.NavigationButton(1, 2)->click();
    EXPECT_EQ(w->FCurrentPerson, 1);
    prime(*host, 1);
    p.NavigationButton(1, 1)->click();
    EXPECT_EQ(w->FCurrentPerson, 0);
    prime(*host, 1);
    p.NavigationButton(1, 3)->click();
    EXPECT_EQ(w->FCurrentPerson, 2);
    EXPECT_EQ(p.Beeps(), 4);
}

TEST_F(PageViewFake, CommitGoesToThePupilWhosePageIsShownAndMovingKeepsTheScroll)
{
    TCrtvFORM* w = classOfThree();
    FakePageHost* host = show(w, 1);
    host->pageScrolls(QPoint(0, 300));
    enter(*host, 8);
    host->pageTypes("itemv9", "1/2024");
    // A pick in the page list: the field goes to the pupil shown before.
    w->SelectPupil(1);
    prime(*host, 1);
    pane(w).PersonList(1)->setCurrentRow(1);
    EXPECT_EQ(stored(w, 0, 0, 8), "1/2024");
    EXPECT_EQ(stored(w, 1, 0, 8), "");
    EXPECT_EQ(w->FCurrentPerson, 1);
    EXPECT_EQ(host->innerText("itemv1"), "Ola Lis");
    ASSERT_TRUE(host->flush()); // the page itself is scrolled, not only the mirror
    EXPECT_EQ(host->scrollPosition(), QPoint(0, 300));
}

TEST_F(PageViewFake, LeavingThePageTabCommitsTheFieldBeingTyped)
{
    TCrtvFORM* w = classOfThree();
    FakePageHost* host = show(w, 1);
    enter(*host, 8);
    host->pageTypes("itemv9", "8/2024");
    w->ShowTab(TCrtvFORM::OsobyTab);
    EXPECT_EQ(stored(w, 0, 0, 8), "8/2024");

    // From one page tab to another the same.
    show(w, 1);
    enter(*host, 8);
    host->pageTypes("itemv9", "9/2024");
    show(w, 2);
    EXPECT_EQ(stored(w, 0, 0, 8), "9/2024");
    // A report of the tab no longer shown is not a commit.
    host->pageTypes("itemv9", "10/2024");
    leave(*host, 8);
    EXPECT_EQ(stored(w, 0, 0, 8), "9/2024");
}

TEST_F(PageViewFake, SplitterPositionIsSharedByTheFourTabs)
{
    TCrtvFORM* w = classOfThree();
    w->resize(900, 600);
    show(w, 1);
    PageViewPane& p = pane(w);
    QSplitter* first = p.Splitter(1);
    first->setSizes({260, first->width() - 260 - first->handleWidth()});
    emit first->splitterMoved(260, 1);
    for (int tag = 2; tag <= 3; ++tag) {
        show(w, tag);
        EXPECT_EQ(p.SidePanel(tag)->width(), 260) << tag;
    }
    QSplitter* third = p.Splitter(3);
    third->setSizes({200, third->width() - 200 - third->handleWidth()});
    emit third->splitterMoved(200, 1);
    show(w, 1);
    EXPECT_EQ(p.SidePanel(1)->width(), 200);
}

TEST_F(PageViewFake, NoPageIsBuiltWithoutAPupilAndTheGuardIsCleared)
{
    TCrtvFORM* w = classOfThree();
    show(w, 1);
    FakePageHost* host = fake(w, 1);
    const int loads = host->loadCount();
    const QSignalBlocker block(pane(w).PersonList(1));
    pane(w).PersonList(1)->setCurrentRow(-1);
    pane(w).BuildPageHtml(1);
    EXPECT_EQ(host->loadCount(), loads);
    EXPECT_FALSE(w->FBuildingPage);
    // A nested refresh while a page is being built does nothing.
    w->FBuildingPage = true;
    pane(w).RefreshPageView();
    EXPECT_EQ(host->loadCount(), loads);
    w->FBuildingPage = false;
}
