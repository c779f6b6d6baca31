// The designer's page written back into the template through a fake page: what the
// browser merely writes differently changes nothing; what the user changed is stored.
#include "DesignerFixture.h"

#include "platform/web/FakePageHost.h"
#include "templates/DesignerWriteBack.h"
#include "templates/StyleText.h"

#include <functional>

using namespace designerfixture;
using web::FakePageHost;
using web::PageElement;

namespace {

// Changes one style declaration of an element.
void restyle(PageElement& e, const QString& name, const QString& value)
{
    // The style is parsed, changed and written back whole, and only in the test's own element
    // list, so the template still holds the old value until the commit. A null value drops the
    // declaration, which the "line height removed" row uses by passing QString().
    templates::StyleText style(e.attributes.value(QStringLiteral("style")));
    if (value.isNull())
        style.remove(name);
    else
        style.set(name, value);
    e.attributes[QStringLiteral("style")] = style.toString();
}

// Returns a reference into the list, so what a row changes through it is what the host later
// reports. The reference holds only while the list keeps its size.
PageElement& byId(QList<PageElement>& page, const char* id)
{
    for (PageElement& e : page)
        if (e.id == QLatin1String(id))
            return e;
    // A wrong id fails the test without stopping it; the caller still needs an element to write
    // to, and gets this spare one, which belongs to no page.
    static PageElement none;
    ADD_FAILURE() << "no element " << id;
    return none;
}

} // namespace

class WriteBackTest : public DesignerTest {
public:
    // `k` counts from 0 while the element ids count from 1: itemv1 is k = 0 and itemv3 is k = 2.
    // An absent attribute and an empty one both compare equal to QString().
    QString layfOf(int k, const char* name, int layout = 0) const
    {
        return doc.Page(0).child(2).child(k).child(layout).attribute(QLatin1String(name));
    }
};

TEST_F(WriteBackTest, TableOfPageStates)
{
    // `written` is expected both as the commit's result and as the document's modified flag.
    // `check` runs only for written rows; the others are compared byte for byte. The lambdas
    // capture nothing, so the fixture is handed to them.
    struct Row {
        const char* name;
        std::function<void(QList<PageElement>&)> edit;
        bool written;
        std::function<void(WriteBackTest&)> check;
    };
    // The page's `top` is not the stored `t`: in the row that moves field 1 down 2 mm, 48.61mm
    // must become 52.00, a difference of 3.39 mm.
    const Row rows[] = {
        {"untouched", [](QList<PageElement>&) {}, false, {}},
        {"moved a quarter millimetre",
         [](QList<PageElement>& p) { restyle(byId(p, "itemv1"), QStringLiteral("left"), QStringLiteral("30.25mm")); },
         true,
         [](WriteBackTest& t) {
             EXPECT_EQ(t.layfOf(0, "l"), QStringLiteral("30.25"));
             // Every other value that means what is stored keeps its text.
             EXPECT_EQ(t.layfOf(0, "t"), QStringLiteral("50.00"));
             // The trailing zeros are the proof: a freshly written left edge of 31mm is stored as
             // "31", so "100.00" can only be the old text.
             EXPECT_EQ(t.layfOf(0, "w"), QStringLiteral("100.00"));
             EXPECT_EQ(t.layfOf(2, "l"), QStringLiteral("30.00"));
             EXPECT_EQ(t.layfOf(2, "f"), QStringLiteral("Times New Roman"));
             EXPECT_EQ(t.layfOf(2, "s"), QStringLiteral("10|2"));
             EXPECT_EQ(t.layfOf(2, "at"), QStringLiteral("UB"));
             // A newly written line height has two decimals ("4.50"), so "4.5" shows that this one
             // was left alone.
             EXPECT_EQ(t.layfOf(2, "lh"), QStringLiteral("4.5"));
             EXPECT_EQ(t.layfOf(0, "lh"), QString());
         }},
        {"moved down 2 mm",
         [](QList<PageElement>& p) { restyle(byId(p, "itemv1"), QStringLiteral("top"), QStringLiteral("48.61mm")); },
         true, [](WriteBackTest& t) { EXPECT_EQ(t.layfOf(0, "t"), QStringLiteral("52.00")); }},
        {"quoted family", [](QList<PageElement>& p) {
             // Neither the quotes nor the fallback family count as a change against the stored
             // Times New Roman.
             restyle(byId(p, "itemv3"), QStringLiteral("font-family"), QStringLiteral("\"Times New Roman\", serif"));
         }, false, {}},
        {"letter spacing 0px", [](QList<PageElement>& p) {
             restyle(byId(p, "itemv1"), QStringLiteral("letter-spacing"), QStringLiteral("0px"));
         }, false, {}},
        {"letter spacing -0px", [](QList<PageElement>& p) {
             // The sign turns round between page and template, so a zero with a minus must still
             // mean no spacing.
             restyle(byId(p, "itemv1"), QStringLiteral("letter-spacing"), QStringLiteral("-0px"));
         }, false, {}},
        {"letter spacing -2px", [](QList<PageElement>& p) {
             // The part after the bar is the spacing with its sign reversed: -2px is stored as
             // "10|2", and 2px as "10|-2".
             restyle(byId(p, "itemv1"), QStringLiteral("letter-spacing"), QStringLiteral("-2px"));
         }, true, [](WriteBackTest& t) { EXPECT_EQ(t.layfOf(0, "s"), QStringLiteral("10|2")); }},
        {"letter spacing 2px", [](QList<PageElement>& p) {
             restyle(byId(p, "itemv1"), QStringLiteral("letter-spacing"), QStringLiteral("2px"));
         }, true, [](WriteBackTest& t) { EXPECT_EQ(t.layfOf(0, "s"), QStringLiteral("10|-2")); }},
        {"bold and underline", [](QList<PageElement>& p) {
             restyle(byId(p, "itemv1"), QStringLiteral("text-decoration"), QStringLiteral("underline"));
             restyle(byId(p, "itemv1"), QStringLiteral("font-weight"), QStringLiteral("bold"));
         }, true, [](WriteBackTest& t) {
             // The letters come out as "BU" although underline was set first. Field 3 stores the
             // same pair as "UB" and must keep its own order.
             EXPECT_EQ(t.layfOf(0, "at"), QStringLiteral("BU"));
             EXPECT_EQ(t.layfOf(2, "at"), QStringLiteral("UB"));
         }},
        {"line height set", [](QList<PageElement>& p) {
             restyle(byId(p, "itemv1"), QStringLiteral("line-height"), QStringLiteral("4.5mm"));
         }, true, [](WriteBackTest& t) { EXPECT_EQ(t.layfOf(0, "lh"), QStringLiteral("4.50")); }},
        {"line height removed", [](QList<PageElement>& p) {
             restyle(byId(p, "itemv3"), QStringLiteral("line-height"), QString());
         }, true, [](WriteBackTest& t) { EXPECT_EQ(t.layfOf(2, "lh"), QString()); }},
        {"alignment", [](QList<PageElement>& p) {
             restyle(byId(p, "itemv1"), QStringLiteral("text-align"), QStringLiteral("center"));
         }, true, [](WriteBackTest& t) { EXPECT_EQ(t.layfOf(0, "al"), QStringLiteral("center")); }},
        {"caption the browser rewrote", [](QList<PageElement>& p) {
             // The html differs but userEdits is left as it was, so the new text must not reach
             // the template.
             byId(p, "itemv1").html = QStringLiteral("imię &amp; nazwisko<br>");
         }, false, {}},
        {"caption the user typed", [](QList<PageElement>& p) {
             byId(p, "itemv1").html = QStringLiteral("A &amp; B<br>C<script>x</script>");
             // This count marks the caption as typed by the user; without it the row would be like
             // the one above.
             byId(p, "itemv1").userEdits = 3;
         }, true, [](WriteBackTest& t) {
             // The line break and the entity survive as markup, while the script tags are turned
             // into plain text.
             EXPECT_EQ(t.doc.Page(0).child(2).child(0).attribute(QStringLiteral("content")),
                       QStringLiteral("A &amp; B<br>C&lt;script&gt;x&lt;/script&gt;"));
             EXPECT_EQ(t.doc.Page(0).child(2).child(2).attribute(QStringLiteral("content")), QStringLiteral("data"));
         }},
        {"element missing from the page", [](QList<PageElement>& p) {
             // A field the page does not report is neither cleared nor removed, and the other
             // fields are still written. The removal comes before byId because it can shift the
             // elements.
             p.removeIf([](const PageElement& e) { return e.id == QLatin1String("itemv3"); });
             restyle(byId(p, "itemv1"), QStringLiteral("left"), QStringLiteral("31mm"));
         }, true, [](WriteBackTest& t) {
             EXPECT_EQ(t.layfOf(0, "l"), QStringLiteral("31"));
             EXPECT_EQ(t.layfOf(2, "l"), QStringLiteral("30.00"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh template; otherwise the edits of a written row would show
        // in the next one's snapshot and checks.
        doc.dom().clear();
        make();
        const QByteArray before = doc.dom().toBytes();
        QList<PageElement> page = browserPage(doc, 0, 0);
        row.edit(page);
        FakePageHost host;
        host.setPageElements(page);
        host.load(QStringLiteral("page"));
        EXPECT_EQ(templates::CommitDesignerEdits(host, doc, 0, 0), row.written);
        EXPECT_EQ(doc.IsModified(), row.written);
        if (!row.written)
            EXPECT_EQ(doc.dom().toBytes(), before);
        else if (row.check)
            row.check(*this);
        // The page is flushed exactly once per commit, also when nothing turns out to have
        // changed.
        EXPECT_EQ(host.flushCount(), 1);
    }
}

TEST_F(WriteBackTest, WritesOnlyTheShownLayout)
{
    make();
    // The first index is the layout and the second the page; the commit below must be given the
    // same pair.
    QList<PageElement> page = browserPage(doc, 1, 0);
    restyle(byId(page, "itemv2"), QStringLiteral("width"), QStringLiteral("50.5mm"));
    FakePageHost host;
    host.setPageElements(page);
    host.load(QStringLiteral("page"));
    ASSERT_TRUE(templates::CommitDesignerEdits(host, doc, 1, 0));
    EXPECT_EQ(layfOf(1, "w", 1), QStringLiteral("50.5"));
    EXPECT_EQ(layfOf(1, "w", 0), QStringLiteral("100.00"));
    EXPECT_EQ(layfOf(1, "w", 2), QStringLiteral("100.00"));
}

TEST_F(WriteBackTest, APageThatDoesNotAnswerWritesNothing)
{
    make();
    QList<PageElement> page = browserPage(doc, 0, 0);
    // A real change is waiting in the page, so a commit that went through by mistake would show in
    // the bytes.
    restyle(byId(page, "itemv1"), QStringLiteral("left"), QStringLiteral("40mm"));
    const QByteArray before = doc.dom().toBytes();
    {
        // Still loading.
        FakePageHost host;
        host.setPageElements(page);
        host.setCompleteOnLoad(false);
        host.load(QStringLiteral("page"));
        EXPECT_FALSE(templates::CommitDesignerEdits(host, doc, 0, 0));
    }
    {
        // The page's process went away.
        FakePageHost host;
        host.setPageElements(page);
        host.setCompleteOnLoad(false);
        host.load(QStringLiteral("page"));
        // The load ends, but as a failure, which must stop the commit just as an unfinished one
        // does.
        host.completeLoad(false);
        EXPECT_FALSE(templates::CommitDesignerEdits(host, doc, 0, 0));
    }
    {
        // No page shown.
        FakePageHost host;
        host.setPageElements(page);
        host.load(QStringLiteral("page"));
        // This host has loaded and could answer, so only the negative layout, then the negative
        // page, holds the commit back.
        EXPECT_FALSE(templates::CommitDesignerEdits(host, doc, -1, 0));
        EXPECT_FALSE(templates::CommitDesignerEdits(host, doc, 0, -1));
    }
    EXPECT_EQ(doc.dom().toBytes(), before);
    EXPECT_FALSE(doc.IsModified());
}

TEST(StyleText, ReadsTheBrowsersForms)
{
    // A semicolon inside quotes does not end a declaration, the commas in rect() stay in its
    // value, and a name in capitals is found by its lower-case form.
    const templates::StyleText style(QStringLiteral(
        "position: absolute; FONT-FAMILY: \"A; B\", serif; clip: rect(0mm, 1mm, 2mm, 0mm); left: 64mm"));
    EXPECT_EQ(style.value(QStringLiteral("font-family")), QStringLiteral("\"A; B\", serif"));
    // The value keeps its quotes, but the family taken from it loses them and stops at the comma
    // after the closing quote, giving "A; B".
    EXPECT_EQ(templates::FirstFontFamily(style.value(QStringLiteral("font-family"))), QStringLiteral("A; B"));
    EXPECT_EQ(style.value(QStringLiteral("clip")), QStringLiteral("rect(0mm, 1mm, 2mm, 0mm)"));
    EXPECT_EQ(style.value(QStringLiteral("left")), QStringLiteral("64mm"));
    EXPECT_FALSE(style.has(QStringLiteral("top")));
    EXPECT_EQ(templates::FirstFontFamily(QStringLiteral("'Liberation Sans'")), QStringLiteral("Liberation Sans"));
}
