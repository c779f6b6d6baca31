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
        list << layl.attribute(QStringLiteral("id"));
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
    EXPECT_EQ(ids(doc), (QStringList{"1", "2", "21", "22"}));
    const xml::XmlNode field = doc.Page(0).selectSingleNode(QStringLiteral("VARIABLE")).firstChild();
    EXPECT_EQ(field.child(3).attribute(QStringLiteral("l")), QStringLiteral("66"));
    EXPECT_EQ(field.child(2).attribute(QStringLiteral("l")), QStringLiteral("30"));
}
