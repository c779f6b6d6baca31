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

QStringList ids(const CertificateDocument& doc)
{
    QStringList list;
    for (const xml::XmlNode& layl : doc.LayoutList().childElements())
        list << layl.attribute(QStringLiteral("id")) + QLatin1Char('=') + layl.text();
    return list;
}

} // namespace

class LayoutSetDialogTest : public fixtures::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        measure::installTextMeasurer(&measurer);
        SetDesignerPageHostFactory([this](QWidget*) {
            auto host = std::make_unique<FakePageHost>();
            host_ = host.get();
            return host;
        });
    }
    void TearDown() override
    {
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
        w->SetModified(false);
        return w;
    }

    TUstawieniaFormularzyFORM& designer()
    {
        if (!designer_)
            designer_ = new TUstawieniaFormularzyFORM;
        return *designer_;
    }

    // Answers the name prompt with a text, or cancels it with an empty one.
    void prompt(const QString& name, QString* startValue = nullptr)
    {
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
        EXPECT_TRUE(f.FormularzePM->isVisible());
    }

    measure::FixedTextMeasurer measurer{40, 50, 10};
    FakePageHost* host_ = nullptr;
    TUstawieniaFormularzyFORM* designer_ = nullptr;
    ModalScript script;
    MessageRecorder messages;
    FileDialogScript files;
};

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
        ASSERT_EQ(f.FShownLayout, 5);
        // Moved on the page of set B and not yet written back.
        web::PageElement e = designerfixture::browserElement(doc, 5, 0, 0);
        templates::StyleText style(e.attributes.value(QStringLiteral("style")));
        style.set(QStringLiteral("left"), QStringLiteral("66mm"));
        e.attributes[QStringLiteral("style")] = style.toString();
        host_->pageSetsElement(e);
        f.DrukiLB->setCurrentRow(2);
        messages.answer(ui::Yes);
        f.DrukUsunMI->trigger();
        f.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_EQ(ids(doc), (QStringList{"1=Zwykłe", "2=Wyróżnienie", "21=Drukarnia B", "22=Drukarnia B"}));
    const xml::XmlNode field = doc.Page(0).selectSingleNode(QStringLiteral("VARIABLE")).firstChild();
    EXPECT_EQ(field.child(3).attribute(QStringLiteral("l")), QStringLiteral("66"));
    EXPECT_EQ(field.child(2).attribute(QStringLiteral("l")), QStringLiteral("30"));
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
                EXPECT_EQ(ids(w->Document()), row.ids);
                d.close();
            });
            designer().EditTemplateLayouts(*w);
            messages.clear();
            messages.answer(answer);
            EXPECT_TRUE(w->close());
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
