// The layout-set commands as the designer dialog runs them on a certificate window with
// a fake page: edits on the shown page survive a deletion that moves the positions.
#include "DesignerFixture.h"
#include "LayoutSetsFixture.h"
#include "certificate/WindowFixture.h"

#include "core/storage/DocumentContainer.h"
#include "platform/web/FakePageHost.h"
#include "templates/LayoutSets.h"
#include "templates/QX_Obraz.h"
#include "templates/QX_UstawieniaFormularzy.h"
#include "templates/StyleText.h"
#include "core/FolderSet.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QPointer>
#include <functional>
#include <string>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using testing_support::clickButton;
using testing_support::FileDialogScript;
using testing_support::MessageRecorder;
using testing_support::ModalScript;
using web::FakePageHost;

namespace {

// Gives each layout as "id=name" in list order, so one comparison checks ids, names and positions
// together. The layouts of a set share its name and differ in id: "21=Drukarnia B", "22=Drukarnia
// B".
QStringList ids(const CertificateDocument& doc)
{
    QStringList list;
    for (const xml::XmlNode& layl : doc.LayoutList().childElements())
        list << layl.attribute(QStringLiteral("id")) + QLatin1Char('=') + layl.text();
    return list;
}

} // namespace

// The designer runs modally here: a test queues its steps in script, then calls
// EditTemplateLayouts, which returns once those steps have closed the dialog. Answers to prompts,
// message boxes and file dialogs are queued too, before the command that opens them.
class LayoutSetDialogTest : public fixtures::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        measure::installTextMeasurer(&measurer);
        // The fake page belongs to whoever asked the factory for it; host_ only looks at it, so
        // that a test can play the page's part.
        SetDesignerPageHostFactory([this](QWidget*) {
            auto host = std::make_unique<FakePageHost>();
            host_ = host.get();
            return host;
        });
    }
    void TearDown() override
    {
        // The dialog goes first, while the factory and the measurer it was made with are still in
        // place. The measurer is a member, so its pointer must be withdrawn before the fixture
        // ends.
        delete designer_;
        SetDesignerPageHostFactory({});
        measure::installTextMeasurer(nullptr);
        WindowTest::TearDown();
    }

    TCrtvFORM* window(const QString& text = layoutfixture::templateText(), int pupils = 2)
    {
        TCrtvFORM* w = newWindow();
        EXPECT_TRUE(w->NewFromTemplate(pack(QStringLiteral("t.szablon"), text.toUtf8()), false, {}));
        for (int i = 0; i < pupils; ++i)
            EXPECT_TRUE(w->Document().AppendPerson());
        // Making the document is not a change under test: a mark found later comes from a command.
        w->SetModified(false);
        return w;
    }

    TUstawieniaFormularzyFORM& designer()
    {
        // Made on first use, after SetUp has installed the factory, and kept for the whole test,
        // so repeated EditTemplateLayouts calls run on the same dialog.
        if (!designer_)
            designer_ = new TUstawieniaFormularzyFORM;
        return *designer_;
    }

    // Answers the name prompt with a text, or cancels it with an empty one.
    void prompt(const QString& name, QString* startValue = nullptr)
    {
        // name is copied because the handler runs after prompt() has returned; startValue is a
        // bare pointer, so its string must live until the prompt is answered.
        script.then([name, startValue](QDialog& d) {
            auto* edit = d.findChild<QLineEdit*>(QStringLiteral("TekstE"));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(d.windowTitle(), kPrintingHouseCaption);
            if (startValue)
                *startValue = edit->text();
            if (name.isEmpty()) {
                clickButton(d, "AnulujBB");
                return;
            }
            edit->setText(name);
            clickButton(d, "OkBB");
        });
    }

    // A right click on a row of the list as the mouse makes it: press, release and the
    // context-menu event. The list's menu is open afterwards.
    void rightClick(TUstawieniaFormularzyFORM& f, int row)
    {
        QWidget* viewport = f.DrukiLB->viewport();
        const QPoint at = f.DrukiLB->visualItemRect(f.DrukiLB->item(row)).center();
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menu);
        // The menu can be checked here only because opening it does not wait for a choice; the
        // test then triggers an action or hides the menu.
        EXPECT_TRUE(f.FormularzePM->isVisible());
    }

    measure::FixedTextMeasurer measurer{40, 50, 10};
    FakePageHost* host_ = nullptr;
    TUstawieniaFormularzyFORM* designer_ = nullptr;
    ModalScript script;
    MessageRecorder messages;
    FileDialogScript files;
};

// With two base layouts, set A takes positions 2 and 3 and set B takes 4 and 5. Deleting A moves B
// to 2 and 3, so an edit kept under its old position 5 would be lost or land in the wrong layout.
TEST_F(LayoutSetDialogTest, DeletingAnotherSetKeepsTheEditsOfTheShownPage)
{
    TCrtvFORM* w = window();
    CertificateDocument& doc = w->Document();
    script.then([&](QDialog&) {
        TUstawieniaFormularzyFORM& f = designer();
        prompt(QStringLiteral("Drukarnia A"));
        f.AdvGlowButton3->click();
        prompt(QStringLiteral("Drukarnia B"));
        f.AdvGlowButton3->click();
        // A new set's last layout is shown at once: 2 + 2 + 2 layouts end at position 5.
        ASSERT_EQ(f.FShownLayout, 5);
        // Moved on the page of set B and not yet written back.
        web::PageElement e = designerfixture::browserElement(doc, 5, 0, 0);
        templates::StyleText style(e.attributes.value(QStringLiteral("style")));
        style.set(QStringLiteral("left"), QStringLiteral("66mm"));
        e.attributes[QStringLiteral("style")] = style.toString();
        // The document still holds left 35 for this layout, copied from Wyróżnienie when the set
        // was made.
        host_->pageSetsElement(e);
        // Set A deleted through the list's menu, as the mouse opens it.
        rightClick(f, 2);
        messages.answer(ui::Yes);
        f.DrukUsunMI->trigger();
        f.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_EQ(ids(doc), (QStringList{"1=Zwykłe", "2=Wyróżnienie", "21=Drukarnia B", "22=Drukarnia B"}));
    const xml::XmlNode field = doc.Page(0).selectSingleNode(QStringLiteral("VARIABLE")).firstChild();
    // Old position 5 less the two deleted layouts is 3. The neighbour at 2 keeps the 30 of Zwykłe,
    // so the edit went into one layout only.
    EXPECT_EQ(field.child(3).attribute(QStringLiteral("l")), QStringLiteral("66"));
    EXPECT_EQ(field.child(2).attribute(QStringLiteral("l")), QStringLiteral("30"));
    EXPECT_EQ(messages.texts(), QStringList{kDeleteSetQuestion.arg(QStringLiteral("Drukarnia A"))});
}

// The page shown is always that of the highlighted layout: the list's menu and a rename
// leave the highlighted row alone, and choosing a row shows it.
TEST_F(LayoutSetDialogTest, TheShownPageIsTheHighlightedLayouts)
{
    TCrtvFORM* w = window();
    CertificateDocument& doc = w->Document();
    ASSERT_TRUE(templates::AddLayoutSet(doc, QStringLiteral("Drukarnia A")));
    w->SetModified(false);
    script.then([&](QDialog&) {
        TUstawieniaFormularzyFORM& f = designer();
        // Current row, selected rows and shown page are separate states. They must agree, and
        // comparing the whole selection also rules out a second selected row.
        const auto shownIsHighlighted = [&](int row) {
            EXPECT_EQ(f.DrukiLB->currentRow(), row);
            EXPECT_EQ(f.FShownLayout, row);
            EXPECT_EQ(f.DrukiLB->selectedItems(), QList<QListWidgetItem*>{f.DrukiLB->item(row)});
        };
        shownIsHighlighted(0);

        // The menu of another row, closed without a choice; once with the mouse, once as
        // the menu event alone (a pen, a touchpad).
        rightClick(f, 2);
        // Delete is on offer although row 0, a base layout, is highlighted: the menu goes by the
        // row under the pointer.
        EXPECT_TRUE(f.DrukUsunMI->isEnabled());
        f.FormularzePM->hide();
        shownIsHighlighted(0);
        QWidget* viewport = f.DrukiLB->viewport();
        const QPoint row2 = f.DrukiLB->visualItemRect(f.DrukiLB->item(2)).center();
        // No button is pressed this time, so the row can only come from the position in the event.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, row2, viewport->mapToGlobal(row2));
        QApplication::sendEvent(viewport, &menuEvent);
        f.FormularzePM->hide();
        shownIsHighlighted(0);
        // That row chosen with the mouse: its page is shown.
        const int loads = host_->loadCount();
        QTest::mouseClick(f.DrukiLB->viewport(), Qt::LeftButton, {},
                          f.DrukiLB->visualItemRect(f.DrukiLB->item(2)).center());
        shownIsHighlighted(2);
        // One click must load the page once, not once for the current row and again for the
        // selection.
        EXPECT_EQ(host_->loadCount(), loads + 1);

        // Renaming the set through the menu of its other row.
        rightClick(f, 3);
        prompt(QStringLiteral("Drukarnia B"));
        f.DrukZmienNazweMI->trigger();
        EXPECT_EQ(f.DrukiLB->item(3)->text(), QStringLiteral("Drukarnia B, Wyróżnienie"));
        shownIsHighlighted(2);
        QTest::mouseClick(f.DrukiLB->viewport(), Qt::LeftButton, {},
                          f.DrukiLB->visualItemRect(f.DrukiLB->item(3)).center());
        shownIsHighlighted(3);

        // The menu below the rows offers nothing and changes nothing.
        const QPoint below(5, viewport->height() - 2);
        // Makes sure the point really lies below the last row; otherwise the steps that follow
        // would test a row's menu.
        ASSERT_EQ(f.DrukiLB->itemAt(below), nullptr);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, below, viewport->mapToGlobal(below));
        QApplication::sendEvent(viewport, &menu);
        // Row 3, part of a set, is still highlighted, yet nothing is enabled: with no row under
        // the pointer the menu does not fall back on the highlighted one.
        EXPECT_FALSE(f.DrukUsunMI->isEnabled());
        EXPECT_FALSE(f.DrukZmienNazweMI->isEnabled());
        f.FormularzePM->hide();
        shownIsHighlighted(3);
        f.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_EQ(ids(doc), (QStringList{"1=Zwykłe", "2=Wyróżnienie", "11=Drukarnia B", "12=Drukarnia B"}));
}

// A set made, imported, renamed or deleted is a change of the file: closing the window
// asks to save it; "Nie" leaves the file as it was, "Tak" keeps the change.
TEST_F(LayoutSetDialogTest, SetOperationsAreKeptOrDroppedByTheSaveQuestion)
{
    const QString saveQuestion = QStringLiteral("Czy zapisać dane przed zamknięciem okna?");
    struct Row {
        const char* name;
        std::function<void(TUstawieniaFormularzyFORM&)> operation;
        QStringList ids; // afterwards, "id=name"
    };
    const QString setFile = path(QStringLiteral("zestaw.formularz"));
    // Each window starts with set A at ids 11 and 12. A set made or imported gets the number
    // layouts / base layouts = 4 / 2 = 2, hence 21 and 22; the imported one keeps its name even
    // though set A has it already. Rename starts from row 3 and delete from row 2, and both reach
    // the whole set.
    const Row rows[] = {
        {"new set",
         [&](TUstawieniaFormularzyFORM& f) {
             prompt(QStringLiteral("Drukarnia B"));
             clickButton(f, "AdvGlowButton3");
         },
         {"1=Zwykłe", "2=Wyróżnienie", "11=Drukarnia A", "12=Drukarnia A", "21=Drukarnia B", "22=Drukarnia B"}},
        {"import",
         [&](TUstawieniaFormularzyFORM& f) {
             files.answer(setFile);
             clickButton(f, "ImportujB");
         },
         {"1=Zwykłe", "2=Wyróżnienie", "11=Drukarnia A", "12=Drukarnia A", "21=Drukarnia A", "22=Drukarnia A"}},
        {"rename",
         [&](TUstawieniaFormularzyFORM& f) {
             rightClick(f, 3);
             prompt(QStringLiteral("Drukarnia C"));
             f.DrukZmienNazweMI->trigger();
         },
         {"1=Zwykłe", "2=Wyróżnienie", "11=Drukarnia C", "12=Drukarnia C"}},
        {"delete",
         [&](TUstawieniaFormularzyFORM& f) {
             rightClick(f, 2);
             messages.answer(ui::Yes);
             f.DrukUsunMI->trigger();
         },
         {"1=Zwykłe", "2=Wyróżnienie"}},
    };
    for (const Row& row : rows) {
        for (const ui::Button answer : {ui::No, ui::Yes}) {
            SCOPED_TRACE(std::string(row.name) + (answer == ui::Yes ? " Tak" : " Nie"));
            messages.clear();
            TCrtvFORM* w = window();
            // Becomes null when the window is destroyed, which w itself could not tell.
            QPointer<TCrtvFORM> guard(w);
            ASSERT_TRUE(templates::AddLayoutSet(w->Document(), QStringLiteral("Drukarnia A")));
            ASSERT_TRUE(templates::ExportLayoutSet(w->Document(), 2, setFile));
            const QString saved = path(QStringLiteral("klasa.crtv"));
            files.answer(saved);
            ASSERT_TRUE(w->SaveDocumentAs());
            ASSERT_FALSE(w->FModified());
            const QByteArray before = [&] {
                QFile f(saved);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();

            script.then([&](QDialog& d) {
                row.operation(designer());
                // The operation is in the document while the designer is still open, so closing
                // the designer decides nothing about keeping it.
                EXPECT_EQ(ids(w->Document()), row.ids);
                d.close();
            });
            designer().EditTemplateLayouts(*w);
            // Drops the messages of the operation itself, such as the delete question, so that
            // only those of the closing are counted.
            messages.clear();
            messages.answer(answer);
            EXPECT_TRUE(w->close());
            // Deferred deletes wait for an event loop, which is not running here, so they are
            // delivered by hand before the guard is read.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(guard);
            EXPECT_EQ(messages.count(saveQuestion), 1);

            TCrtvFORM* again = newWindow();
            ASSERT_TRUE(again->OpenDocument(saved));
            if (answer == ui::No) {
                QFile f(saved);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), before);
                EXPECT_EQ(ids(again->Document()),
                          (QStringList{"1=Zwykłe", "2=Wyróżnienie", "11=Drukarnia A", "12=Drukarnia A"}));
            } else {
                EXPECT_EQ(ids(again->Document()), row.ids);
            }
            delete again;
        }
    }
}

// A set file the import refuses says why under the import's message, as the designer's
// "Importuj" opens it, and the document keeps what it had.
TEST_F(LayoutSetDialogTest, ASetFileTheImportRefusesSaysWhyUnderItsMessage)
{
    TCrtvFORM* w = window();
    CertificateDocument& doc = w->Document();
    ASSERT_TRUE(templates::AddLayoutSet(doc, QStringLiteral("Drukarnia A")));
    xml::XmlDocument set;
    // Taken from this very document, so the file fits it and each row fails only for the damage
    // done to it.
    ASSERT_TRUE(templates::BuildLayoutSetFile(doc, 2, set));
    const QByteArray good = set.toBytes();
    w->SetModified(false);
    const struct {
        const char* name;
        QByteArray file;
        QString reason;
    } rows[] = {
        {"an entity of its own type declaration used",
         QByteArray(good).replace("<XML", "<!DOCTYPE XML [<!ENTITY e \"1\">]>\n<XML").replace("vis=\"1\"", "vis=\"&e;\""),
         QStringLiteral("Plik odwołuje się do encji „e” zadeklarowanej w jego deklaracji typu dokumentu. (wiersz 3)")},
        {"cut short", good, kContainerCutShort},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = pack(QStringLiteral("zły.formularz"), row.file);
        if (row.reason == kContainerCutShort) {
            QFile f(file);
            // The row's XML is whole; four bytes are taken off the end of the packed container, so
            // the damage lies there.
            ASSERT_TRUE(f.resize(f.size() - 4));
        }
        const QByteArray before = doc.dom().toBytes();
        messages.clear();
        files.answer(file);
        script.then([&](QDialog&) {
            designer().ImportujB->click();
            designer().close();
        });
        designer().EditTemplateLayouts(*w);
        EXPECT_EQ(messages.texts(), QStringList{templates::kImportNotPossible + QStringLiteral("\r\n") + row.reason});
        // A refusal must leave neither a half-added set nor a change mark; the next row relies on
        // that, as it uses the same document.
        EXPECT_EQ(doc.dom().toBytes(), before);
        EXPECT_FALSE(w->FModified());
    }
}
