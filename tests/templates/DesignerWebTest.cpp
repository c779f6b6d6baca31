// The designer page in the real web engine, offscreen: clicks, Shift+clicks, the
// rectangle on a scrolled page, keys that move, size and align, typing after a double
// click, the context menu reaching the field properties, and what is written back.
#include "DesignerFixture.h"
#include "certificate/WindowFixture.h"

#include "platform/web/WebPageHost.h"
#include "templates/QX_UstawieniaFormularzy.h"
#include "templates/QX_Wlasciwosci.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

using namespace designerfixture;
using testing_support::clickButton;
using testing_support::MessageRecorder;
using testing_support::ModalScript;

namespace {
// Upper limit for a single wait, in milliseconds. qWaitFor returns as soon as its condition holds,
// so the length costs time just when a step fails.
constexpr int kWaitMs = 20000;
}

// Drives the page from two sides: mouse and key events go through Qt to the widget that takes the
// view's input, and the results are read back with JavaScript. Both are asynchronous, so a step
// that depends on an earlier one first waits for its effect. The steps run in callbacks queued on
// a ModalScript before EditTemplateLayouts is called, because that call does not return until the
// dialog closes.
class DesignerWeb : public fixtures::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Fixed metrics keep the expected millimetres independent of the fonts installed. The
        // measurer has to be in place before a test creates the designer.
        measure::installTextMeasurer(&measurer);
    }
    void TearDown() override
    {
        // The designer goes first, while the measurer and the application windows it may still use
        // exist. In a test that failed before creating one the pointer is null, and delete does
        // nothing.
        delete designer_;
        measure::installTextMeasurer(nullptr);
        WindowTest::TearDown();
    }

    // Runs a script in the page and turns the asynchronous answer into a return value by spinning
    // the event loop until the callback has fired. On a timeout the test is marked failed and an
    // invalid QVariant comes back, which reads as an empty string, 0 or an empty list.
    QVariant evaluate(const QString& script)
    {
        // The optional tells "no answer yet" from an answer that is itself an invalid QVariant,
        // such as undefined. It is shared with the callback because an answer that comes after the
        // timeout must still have somewhere to be written.
        auto result = std::make_shared<std::optional<QVariant>>();
        host()->webView()->page()->runJavaScript(script, [result](const QVariant& v) { *result = v; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result->has_value(); }, kWaitMs)) << qPrintable(script);
        return result->value_or(QVariant());
    }
    // Null when the designer's host is not the web engine one, so the tests assert host() before
    // they touch the page.
    web::WebPageHost* host() { return dynamic_cast<web::WebPageHost*>(designer_->Host()); }
    // QWebEngineView hands its input to an inner widget, its focus proxy. Events sent to the view
    // itself would not reach the page.
    QWidget* proxy() { return host()->webView()->focusProxy(); }

    // A point of the element in view coordinates: dx, dy from its top left corner, or
    // from its bottom right corner when negative.
    QPoint at(const QString& id, int dx = 5, int dy = 5)
    {
        // getBoundingClientRect measures from the visible area, so the point already allows for
        // scrolling. It goes stale when the page scrolls or the field moves, so take it just
        // before the click.
        const QVariantList r = evaluate(QStringLiteral("(function(){var r=document.getElementById('%1')"
                                                       ".getBoundingClientRect();return [r.left,r.top,r.right,r.bottom];})()")
                                            .arg(id))
                                   .toList();
        EXPECT_EQ(r.size(), 4) << qPrintable(id);
        // A missing element makes the script throw and the list come back empty. The indexing
        // below must not run then.
        if (r.size() != 4)
            return {};
        // With a box from 100 to 300, dx 5 gives 105 and dx -1 gives 299. Zero counts from the
        // left or top edge.
        return QPoint(qRound(dx >= 0 ? r[0].toDouble() + dx : r[2].toDouble() + dx),
                      qRound(dy >= 0 ? r[1].toDouble() + dy : r[3].toDouble() + dy));
    }
    // A missing attribute reads as an empty string, the same as an empty one.
    QString attr(const QString& id, const char* name)
    {
        return evaluate(QStringLiteral("document.getElementById('%1').getAttribute('%2')").arg(id, QLatin1String(name)))
            .toString();
    }
    // The ids come in document order, not in the order of the clicks, because querySelectorAll
    // returns them so. Expected lists must be written in that order.
    QString selected()
    {
        return evaluate(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('[selected=\"true\"]'),"
                                       "function(e){return e.id;}).join(',')"))
            .toString();
    }
    // Compares the whole list, so an extra selected field fails the wait just as a missing one
    // does.
    bool waitSelected(const QString& ids)
    {
        return QTest::qWaitFor([&] { return selected() == ids; }, kWaitMs);
    }

    // Two clicks as close in time as a user's double click (the view counts clicks by
    // the events' time stamps).
    void doubleClick(const QPoint& point)
    {
        // Static, so the time keeps growing from one call to the next and never runs backwards.
        static ulong stamp = 100000000;
        // The gap of 10000 ms separates this pair from an earlier one; otherwise two double clicks
        // could be counted as one longer series. The four events of a pair are 1 ms apart.
        stamp += 10000;
        const QPointF global = proxy()->mapToGlobal(QPointF(point));
        for (int i = 0; i < 2; ++i) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), global, Qt::LeftButton, Qt::LeftButton, {});
            press.setTimestamp(stamp++);
            QApplication::sendEvent(proxy(), &press);
            // At the release no button is held any more, so the set of pressed buttons is empty,
            // unlike in the press.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), global, Qt::LeftButton, {}, {});
            release.setTimestamp(stamp++);
            QApplication::sendEvent(proxy(), &release);
        }
    }

    // The first figure is the ascent: 40 px at 300 px an inch is 3.39 mm. That is the distance
    // between a field's "t" in the template, its baseline, and "wy" on the page, its top.
    measure::FixedTextMeasurer measurer{40, 50, 10};
    // Owned by the fixture. Tests create it themselves, after SetUp has installed the measurer.
    TUstawieniaFormularzyFORM* designer_ = nullptr;
};

// One long session in one dialog: each block starts from the selection, scroll position and values
// the block before it left, so the order cannot be changed freely. The values written to the
// template are checked after the dialog has closed.
TEST_F(DesignerWeb, SelectMoveSizeAlignTypeAndWriteBack)
{
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->NewFromTemplate(pack(QStringLiteral("t.szablon"), templateText(Shape{}).toUtf8()), false, {}));
    // The last field far down, so the page scrolls.
    w->Document().Page(0).child(2).child(4).child(0).setAttribute(QStringLiteral("t"), QStringLiteral("600.00"));
    // Cleared after the preparation above, so the flag checked at the end speaks for the designer
    // alone.
    w->SetModified(false);
    designer_ = new TUstawieniaFormularzyFORM;
    designer_->resize(1000, 800);
    ModalScript script;
    MessageRecorder messages;
    bool propertiesShown = false;
    // A failed ASSERT inside this callback leaves the callback, not the test. The code after
    // EditTemplateLayouts still runs, which is why propertiesShown is checked there again.
    script.then([&](QDialog& d) {
        ASSERT_TRUE(host() && host()->isReady());
        // Key presses depend on the focus, and the focus on an active window, so this comes before
        // the first event.
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));

        // Click, Shift+click, click again.
        QTest::mouseClick(proxy(), Qt::LeftButton, {}, at(QStringLiteral("itemv1")));
        ASSERT_TRUE(waitSelected(QStringLiteral("itemv1")));
        EXPECT_EQ(attr(QStringLiteral("itemv1"), "class"), QStringLiteral("mydivsel"));
        QTest::mouseClick(proxy(), Qt::LeftButton, Qt::ShiftModifier, at(QStringLiteral("itemv3")));
        ASSERT_TRUE(waitSelected(QStringLiteral("itemv1,itemv3")));
        // A plain click replaces the pair selected above. The keys that follow act on itemv4
        // alone.
        QTest::mouseClick(proxy(), Qt::LeftButton, {}, at(QStringLiteral("itemv4")));
        ASSERT_TRUE(waitSelected(QStringLiteral("itemv4")));

        // Arrows move by 1 mm, Ctrl by a quarter; Shift sizes, never below the minimum.
        QTest::keyClick(proxy(), Qt::Key_Right);
        QTest::keyClick(proxy(), Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(proxy(), Qt::Key_Left, Qt::ShiftModifier);
        // Keys are handled in the order they are sent. Once the last one shows, with the width
        // down from 100 to 99, the two moves before it are done and can be read without waiting.
        ASSERT_TRUE(QTest::qWaitFor([&] { return attr(QStringLiteral("itemv4"), "wi") == QLatin1String("99"); }, kWaitMs));
        EXPECT_EQ(attr(QStringLiteral("itemv4"), "wx"), QStringLiteral("31"));
        // The baseline stands at 90 mm: 90 - 3.39 + 0.25 = 86.86.
        EXPECT_EQ(attr(QStringLiteral("itemv4"), "wy"), QStringLiteral("86.86"));
        // The height is set by hand to the edge of what the keys allow. Shift+Up must leave it at
        // 3, so Shift+Down then gives 4; had it shrunk to 2, the result would be 3 and the wait
        // below would fail. The script reaches the element by its id, which browsers offer as a
        // global name.
        evaluate(QStringLiteral("itemv4.setAttribute('he','3');"));
        QTest::keyClick(proxy(), Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(proxy(), Qt::Key_Down, Qt::ShiftModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return attr(QStringLiteral("itemv4"), "he") == QLatin1String("4"); }, kWaitMs));
        EXPECT_EQ(evaluate(QStringLiteral("itemv4.style.height")).toString(), QStringLiteral("4mm"));

        // Alignment keys.
        const std::pair<Qt::Key, const char*> aligns[] = {
            {Qt::Key_E, "center"}, {Qt::Key_R, "right"}, {Qt::Key_L, "left"}, {Qt::Key_J, "justify"}};
        // Each value differs from the one before it, so no wait can pass on a leftover. Justify
        // comes last and is the one expected in the template.
        for (const auto& [key, align] : aligns) {
            QTest::keyClick(proxy(), key, Qt::ControlModifier);
            const char* wanted = align; // a lambda of clang 14 cannot capture a structured binding
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return evaluate(QStringLiteral("itemv4.style.textAlign")).toString() == QLatin1String(wanted); },
                kWaitMs))
                << align;
        }

        // Printing, a new window and reloading stay away from the page.
        evaluate(QStringLiteral("window.kept=[];window.addEventListener('keydown',function(e){"
                                "if(e.keyCode==80||e.keyCode==78||e.keyCode==116)window.kept.push(e.defaultPrevented);});"));
        // The listener just added sits on window, where a bubbling keydown arrives last. Its
        // defaultPrevented therefore shows what the page's own handlers decided.
        QTest::keyClick(proxy(), Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(proxy(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(proxy(), Qt::Key_F5);
        // Three entries are required before their values are looked at, so a key that never
        // arrived is not taken for a blocked one. A reload by F5 would also lose the array and
        // fail here.
        EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.kept.length")).toInt() == 3; }, kWaitMs));
        EXPECT_EQ(evaluate(QStringLiteral("window.kept.join(',')")).toString(), QStringLiteral("true,true,true"));

        // The rectangle on a scrolled page selects the field inside it, and only that.
        evaluate(QStringLiteral("window.scrollTo(0, 1000);"));
        // scrollY stops at the end of the page, so 1000 can be reached only because the last field
        // was moved far down. The corners below are measured after the scroll, since they are
        // relative to the view.
        ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.scrollY")).toInt() == 1000; }, kWaitMs));
        // Both corners lie outside the field, so the press lands beside it and starts a rectangle
        // instead of picking the field. With a box from 100 to 300 the drag runs from 88 to 311.
        const QPoint to = at(QStringLiteral("itemv5"), -1, -1) + QPoint(12, 12);
        const QPoint start = at(QStringLiteral("itemv5"), 0, 0) - QPoint(12, 12);
        QTest::mousePress(proxy(), Qt::LeftButton, {}, start);
        // A stop halfway makes this a drag with movement in it, not a jump from press to release.
        QTest::mouseMove(proxy(), (start + to) / 2);
        QTest::mouseMove(proxy(), to);
        QTest::mouseRelease(proxy(), Qt::LeftButton, {}, to);
        // itemv4 was selected until now, so this also shows that the rectangle replaces the old
        // selection.
        ASSERT_TRUE(waitSelected(QStringLiteral("itemv5")));
        // Back to the top, where the remaining steps find their fields.
        evaluate(QStringLiteral("window.scrollTo(0, 0);"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.scrollY")).toInt() == 0; }, kWaitMs));

        // A double click lets the caption be typed.
        const QPoint caption = at(QStringLiteral("itemv3"));
        doubleClick(caption);
        // Typing has to wait for this: before the field is editable the letters would be plain key
        // presses on the page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return attr(QStringLiteral("itemv3"), "contenteditable") == QLatin1String("true"); },
                                    kWaitMs));
        QTest::keyClick(proxy(), 'x');
        QTest::keyClick(proxy(), 'y');
        // The field held "data". The letters landing behind it show that the caret is at the end
        // and the old text was not replaced.
        ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("itemv3.innerText")).toString() == QLatin1String("dataxy"); },
                                    kWaitMs))
            << qPrintable(evaluate(QStringLiteral("itemv3.innerText")).toString());
        // A right press selects the field under it and opens its properties.
        script.then([&](QDialog& p) {
            propertiesShown = true;
            auto& props = static_cast<TWlasciwosciFORM&>(p);
            // itemv3, edited just before, is in Times New Roman. Arial shows that the dialog was
            // filled from the field under the pointer.
            EXPECT_EQ(props.flags().font, QStringLiteral("Arial"));
            // Cancelled, so itemv1 must come out of the session unchanged, as checked below.
            clickButton(p, "AnulujBB");
        });
        QTest::mouseClick(proxy(), Qt::RightButton, {}, at(QStringLiteral("itemv1")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return propertiesShown; }, kWaitMs));
        EXPECT_EQ(selected(), QStringLiteral("itemv1"));

        // Accepting the designer writes the page back to the template; itemv3 is still open for
        // typing at this moment.
        clickButton(d, "Ok2BB");
    });
    designer_->EditTemplateLayouts(*w);
    EXPECT_TRUE(propertiesShown);
    // Field itemvN is child N-1 of this node, and its first child holds the layout values.
    const xml::XmlNode fields = w->Document().Page(0).child(2);
    const xml::XmlNode v4 = fields.child(3).child(0);
    EXPECT_EQ(v4.attribute(QStringLiteral("l")), QStringLiteral("31"));
    // The way back from the page adds the ascent again: 86.86 + 3.39 = 90.25.
    EXPECT_EQ(v4.attribute(QStringLiteral("t")), QStringLiteral("90.25"));
    EXPECT_EQ(v4.attribute(QStringLiteral("w")), QStringLiteral("99"));
    EXPECT_EQ(v4.attribute(QStringLiteral("h")), QStringLiteral("4"));
    EXPECT_EQ(v4.attribute(QStringLiteral("al")), QStringLiteral("justify"));
    EXPECT_EQ(fields.child(2).attribute(QStringLiteral("content")), QStringLiteral("dataxy"));
    // Fields not touched keep their texts; the quoted family reads back as the name.
    EXPECT_EQ(fields.child(2).child(0).attribute(QStringLiteral("f")), QStringLiteral("Times New Roman"));
    EXPECT_EQ(fields.child(2).child(0).attribute(QStringLiteral("s")), QStringLiteral("10|2"));
    // itemv1 was clicked, selected with another field and shown in the properties. Its text is
    // still "50.00" and not "50", so the number was not written anew.
    EXPECT_EQ(fields.child(0).child(0).attribute(QStringLiteral("t")), QStringLiteral("50.00"));
    EXPECT_EQ(fields.child(0).attribute(QStringLiteral("content")), QStringLiteral("imię i nazwisko"));
    EXPECT_TRUE(w->FModified());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

// Opens the designer, walks through its layouts and pages and closes it without accepting. The
// document must stay the same to the byte.
TEST_F(DesignerWeb, LookingChangesNothing)
{
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->NewFromTemplate(pack(QStringLiteral("t.szablon"), templateText(Shape{}).toUtf8()), false, {}));
    w->SetModified(false);
    // Taken after the document is complete and before the designer exists. Comparing bytes also
    // catches a number that is merely written differently.
    const QByteArray before = w->Document().dom().toBytes();
    designer_ = new TUstawieniaFormularzyFORM;
    ModalScript script;
    script.then([&](QDialog& d) {
        ASSERT_TRUE(host() && host()->isReady());
        // Its page drawn by the engine, the designer is the modal window.
        EXPECT_EQ(QApplication::activeModalWidget(), &d);
        // Every layout and both pages shown once.
        for (int layout = 0; layout < 3; ++layout) {
            d.findChild<QListWidget*>(QStringLiteral("DrukiLB"))->setCurrentRow(layout);
            // The row is set first, then the handler is run directly for it.
            designer_->DrukiLBClick();
            // Page two before page one, so that both buttons cause a change and the loop ends on
            // the first page.
            designer_->Str[1]->click();
            designer_->Str[0]->click();
        }
        d.close();
    });
    designer_->EditTemplateLayouts(*w);
    EXPECT_FALSE(w->FModified());
    EXPECT_EQ(w->Document().dom().toBytes(), before);
}

// Fields moved, sized and aligned with the keys keep it all through "Właściwości": the
// command starts from what the page shows, and the page's script goes on from there.
TEST_F(DesignerWeb, PropertiesKeepWhatTheKeysDid)
{
    // One case of the table below. Distances are whole millimetres because the test turns them
    // into numbers of key presses.
    struct Row {
        const char* name;
        bool all;                 // Ctrl+A, or a click on the first field
        QStringList ids;          // the fields moved
        double dl, dt, dw;        // how far the keys moved and sized them (mm)
        bool menuOnField;         // the right click on the first field, or beside the fields
    };
    // The two cases cover both directions sideways, with and without a change of width, and both
    // places for the right click. itemv2 is not among the fields expected from Ctrl+A.
    const Row rows[] = {
        {"one field", false, {"itemv1"}, 1, 1, 1, false},
        {"every field", true, {"itemv1", "itemv3", "itemv4", "itemv5"}, -1, 2, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each case gets its own window and template, since the designer writes its result into
        // the document.
        TCrtvFORM* w = newWindow();
        ASSERT_TRUE(w->NewFromTemplate(pack(QStringLiteral("t.szablon"), templateText(Shape{}).toUtf8()), false, {}));
        w->SetModified(false);
        const xml::XmlNode fields = w->Document().Page(0).child(2);
        struct Place {
            double l, t, w;
        };
        // The template's values before any key, in millimetres; later expectations are counted
        // from these.
        QMap<QString, Place> before;
        for (const QString& id : row.ids) {
            // "itemv4" without its first five characters is 4, which makes child 3.
            const xml::XmlNode layf = fields.child(id.mid(5).toInt() - 1).child(0);
            before[id] = {StrToFloatDefault(layf.attribute(QStringLiteral("l")), 0),
                          StrToFloatDefault(layf.attribute(QStringLiteral("t")), 0),
                          StrToFloatDefault(layf.attribute(QStringLiteral("w")), 0)};
        }
        // Frees the designer of the previous case; the first time the pointer is null. The last
        // one is left to TearDown.
        delete designer_;
        designer_ = new TUstawieniaFormularzyFORM;
        designer_->resize(1000, 800);
        ModalScript script;
        MessageRecorder messages;
        bool propertiesShown = false;
        // Reads a length from the element's inline style without its "mm". The fallback of -1
        // makes an unreadable value show up as a mismatch.
        const auto style = [&](const QString& id, const char* name) {
            return StrToFloatDefault(
                StripMmSuffix(evaluate(id + QStringLiteral(".style.") + QLatin1String(name)).toString()), -1);
        };
        const auto number = [&](const QString& id, const char* name) { return StrToFloatDefault(attr(id, name), -1); };
        // The page shows each field where the keys put it, and its attributes say the same.
        const auto pageAgrees = [&](double dl) {
            for (const QString& id : row.ids) {
                SCOPED_TRACE(id.toStdString());
                EXPECT_DOUBLE_EQ(style(id, "left"), before[id].l + dl);
                EXPECT_DOUBLE_EQ(number(id, "wx"), before[id].l + dl);
                // For itemv1 in the first case this is 50 - 3.39 + 1 = 47.61. Rounding removes the
                // noise of binary fractions.
                EXPECT_DOUBLE_EQ(style(id, "top"), RoundTo2(before[id].t - 3.39 + row.dt));
                EXPECT_DOUBLE_EQ(number(id, "wy"), RoundTo2(before[id].t - 3.39 + row.dt));
                EXPECT_DOUBLE_EQ(style(id, "width"), before[id].w + row.dw);
                EXPECT_DOUBLE_EQ(number(id, "wi"), before[id].w + row.dw);
                EXPECT_EQ(evaluate(id + QStringLiteral(".style.textAlign")).toString(), QStringLiteral("right"));
            }
        };
        script.then([&](QDialog& d) {
            ASSERT_TRUE(host() && host()->isReady());
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            if (row.all) {
                QTest::mouseClick(proxy(), Qt::LeftButton, {}, at(QStringLiteral("itemv1")));
                ASSERT_TRUE(waitSelected(QStringLiteral("itemv1")));
                QTest::keyClick(proxy(), Qt::Key_A, Qt::ControlModifier);
            } else {
                QTest::mouseClick(proxy(), Qt::LeftButton, {}, at(QStringLiteral("itemv1")));
            }
            ASSERT_TRUE(waitSelected(row.ids.join(QLatin1Char(','))));
            // The sign of dl picks the key and its size the number of presses. The two loops below
            // handle only distances of zero or more.
            for (int i = 0; i < std::abs(int(row.dl)); ++i)
                QTest::keyClick(proxy(), row.dl < 0 ? Qt::Key_Left : Qt::Key_Right);
            for (int i = 0; i < int(row.dt); ++i)
                QTest::keyClick(proxy(), Qt::Key_Down);
            for (int i = 0; i < int(row.dw); ++i)
                QTest::keyClick(proxy(), Qt::Key_Right, Qt::ShiftModifier);
            QTest::keyClick(proxy(), Qt::Key_R, Qt::ControlModifier);
            const QString first = row.ids.first();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return evaluate(first + QStringLiteral(".style.textAlign")).toString() == QLatin1String("right");
                },
                kWaitMs));
            // Waits on the first field alone; pageAgrees then checks the others of the selection.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return number(first, "wx") == before[first].l + row.dl
                        && number(first, "wi") == before[first].w + row.dw
                        && number(first, "wy") == RoundTo2(before[first].t - 3.39 + row.dt);
                },
                kWaitMs));
            pageAgrees(row.dl);

            // "Właściwości" with italic switched on.
            script.then([&](QDialog& p) {
                propertiesShown = true;
                auto& props = static_cast<TWlasciwosciFORM&>(p);
                // A click, not a set state, so that the dialog counts it as the user's choice.
                props.ItalicCB->click();
                clickButton(p, "OkBB");
            });
            // The point (5, 5) lies beside the fields. A right click there has to keep the
            // selection, or the command would have nothing to work on.
            QTest::mouseClick(proxy(), Qt::RightButton, {}, row.menuOnField ? at(first) : QPoint(5, 5));
            ASSERT_TRUE(QTest::qWaitFor([&] { return propertiesShown; }, kWaitMs));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return evaluate(first + QStringLiteral(".style.fontStyle")).toString() == QLatin1String("italic"); },
                kWaitMs));
            // Same distances as before the dialog: applying the properties must not bring back the
            // places, widths or alignment of the template.
            pageAgrees(row.dl);

            // The next key moves on from where the fields stand (a click on the page took
            // the keys from the field: it gets them back).
            if (!row.menuOnField)
                QTest::mouseClick(proxy(), Qt::LeftButton, {}, at(first));
            QTest::keyClick(proxy(), Qt::Key_Right);
            // In the first case the field stands at +1 and must go to +2. A script that counted
            // from the template's place would set +1 again, and this wait would run out.
            ASSERT_TRUE(QTest::qWaitFor([&] { return number(first, "wx") != before[first].l + row.dl; }, kWaitMs));
            pageAgrees(row.dl + 1);
            clickButton(d, "Ok2BB");
        });
        designer_->EditTemplateLayouts(*w);
        EXPECT_TRUE(propertiesShown);
        for (const QString& id : row.ids) {
            SCOPED_TRACE(id.toStdString());
            const xml::XmlNode layf = fields.child(id.mid(5).toInt() - 1).child(0);
            EXPECT_DOUBLE_EQ(StrToFloatDefault(layf.attribute(QStringLiteral("l")), 0), before[id].l + row.dl + 1);
            // Compared as text, so the way the number is written counts too. The 3.39 taken off
            // for the page has to be added back exactly.
            EXPECT_EQ(layf.attribute(QStringLiteral("t")), FloatToXmlText(before[id].t + row.dt));
            EXPECT_DOUBLE_EQ(StrToFloatDefault(layf.attribute(QStringLiteral("w")), 0), before[id].w + row.dw);
            EXPECT_TRUE(layf.attribute(QStringLiteral("at")).contains(QLatin1Char('I')));
            EXPECT_EQ(layf.attribute(QStringLiteral("al")), QStringLiteral("right"));
        }
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    }
}
