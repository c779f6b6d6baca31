// Printing-house layout sets: ids and positions of new sets, rename and delete, and the
// commands of the designer dialog that run them.
#include "DesignerFixture.h"
#include "certificate/WindowFixture.h"

#include "core/QN_Tekst.h"
#include "platform/web/FakePageHost.h"
#include "templates/LayoutSets.h"
#include "templates/QX_UstawieniaFormularzy.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

using namespace designerfixture;
using testing_support::clickButton;
using testing_support::MessageRecorder;
using testing_support::ModalScript;

namespace {

// The fixture's template without its printing-house layout: base layouts "1" and "2".
void dropThirdLayout(CertificateDocument& doc)
{
    xml::XmlNode list = doc.LayoutList();
    list.removeChild(list.child(2));
    for (int p = 0; p < doc.PageCount(); ++p)
        for (int part : {0, 1, 2})
            for (xml::XmlNode item : doc.Page(p).child(part).childElements())
                item.removeChild(item.child(2));
}

QStringList ids(const CertificateDocument& doc)
{
    QStringList list;
    for (const xml::XmlNode& l : doc.LayoutList().childElements())
        list << l.attribute(QStringLiteral("id")) + QLatin1Char('=') + l.text();
    return list;
}

} // namespace

class LayoutSetsTest : public DesignerTest {};

TEST_F(LayoutSetsTest, IdsPositionsAndLayoutNodes)
{
    make();
    dropThirdLayout(doc);
    ASSERT_EQ(templates::BaseLayoutCount(doc), 2);
    ASSERT_TRUE(templates::AddLayoutSet(doc, QStringLiteral("Drukarnia A")));
    EXPECT_EQ(ids(doc), (QStringList{QStringLiteral("1=Zwykłe"), QStringLiteral("2=Wyróżnienie"),
                                     QStringLiteral("11=Drukarnia A"), QStringLiteral("12=Drukarnia A")}));
    const xml::XmlNode page = doc.Page(0);
    // Data fields start where they stand in the base layouts; fixed texts and pictures
    // are hidden in the set.
    const xml::XmlNode field = page.child(2).child(1);
    ASSERT_EQ(field.childElements().size(), 4);
    EXPECT_EQ(field.child(2).xml(), field.child(0).xml());
    EXPECT_EQ(field.child(3).xml(), field.child(1).xml());
    EXPECT_EQ(page.child(0).child(0).child(2).attribute(QStringLiteral("vis")), QStringLiteral("0"));
    EXPECT_EQ(page.child(1).child(0).child(3).attribute(QStringLiteral("vis")), QStringLiteral("0"));
    EXPECT_EQ(page.child(1).child(0).child(3).attribute(QStringLiteral("l")), QString());

    ASSERT_TRUE(templates::AddLayoutSet(doc, QStringLiteral("Drukarnia B")));
    EXPECT_EQ(ids(doc).mid(4), (QStringList{QStringLiteral("21=Drukarnia B"), QStringLiteral("22=Drukarnia B")}));

    // Renamed from either of its layouts.
    ASSERT_TRUE(templates::RenameLayoutSet(doc, 3, QStringLiteral("Nowa")));
    EXPECT_EQ(ids(doc).mid(2, 2), (QStringList{QStringLiteral("11=Nowa"), QStringLiteral("12=Nowa")}));
    EXPECT_FALSE(templates::RenameLayoutSet(doc, 1, QStringLiteral("x")));

    // Deleting the first set leaves the second; a set added then takes the number of the
    // set still there (the set number is the layout count divided by B).
    ASSERT_TRUE(templates::DeleteLayoutSet(doc, 2));
    EXPECT_EQ(ids(doc).mid(2), (QStringList{QStringLiteral("21=Drukarnia B"), QStringLiteral("22=Drukarnia B")}));
    EXPECT_EQ(page.child(2).child(1).childElements().size(), 4);
    EXPECT_EQ(page.child(0).child(0).childElements().size(), 4);
    EXPECT_FALSE(templates::DeleteLayoutSet(doc, 0));
    ASSERT_TRUE(templates::AddLayoutSet(doc, QStringLiteral("C")));
    EXPECT_EQ(ids(doc).mid(4), (QStringList{QStringLiteral("21=C"), QStringLiteral("22=C")}));
    EXPECT_FALSE(doc.IsModified());
}

class LayoutSetCommands : public fixtures::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        measure::installTextMeasurer(&measurer);
        SetDesignerPageHostFactory([](QWidget*) { return std::make_unique<web::FakePageHost>(); });
    }
    void TearDown() override
    {
        SetDesignerPageHostFactory({});
        measure::installTextMeasurer(nullptr);
        WindowTest::TearDown();
    }
    measure::FixedTextMeasurer measurer{40, 50, 10};
};

TEST_F(LayoutSetCommands, NewRenameDeleteThroughTheDialog)
{
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->NewFromTemplate(pack(QStringLiteral("t.szablon"), templateText(Shape{}).toUtf8()), false, {}));
    dropThirdLayout(w->Document());
    w->SetModified(false);
    TUstawieniaFormularzyFORM designer;
    ModalScript script;
    MessageRecorder messages;
    const auto typeName = [&](const QString& name, bool confirm) {
        script.then([name, confirm](QDialog& prompt) {
            prompt.findChild<QLineEdit*>(QStringLiteral("TekstE"))->setText(name);
            clickButton(prompt, confirm ? "OkBB" : "AnulujBB");
        });
    };
    script.then([&](QDialog& d) {
        EXPECT_TRUE(designer.AdvGlowButton3->isEnabled());
        const QByteArray before = w->Document().dom().toBytes();
        typeName(QStringLiteral("Drukarnia A"), false);
        clickButton(d, "AdvGlowButton3");
        EXPECT_EQ(w->Document().dom().toBytes(), before); // cancelled: byte for byte as it was

        typeName(QStringLiteral("Drukarnia A"), true);
        clickButton(d, "AdvGlowButton3");
        EXPECT_EQ(designer.DrukiLB->count(), 4);
        EXPECT_EQ(designer.DrukiLB->item(3)->text(), QStringLiteral("Drukarnia A, Wyróżnienie"));
        EXPECT_EQ(designer.DrukiLB->currentRow(), 3);
        EXPECT_EQ(designer.FShownLayout, 3);

        // The menu offers rename and delete on a set only.
        designer.FormularzePMPopup(designer.DrukiLB->visualItemRect(designer.DrukiLB->item(0)).center());
        EXPECT_FALSE(designer.DrukUsunMI->isEnabled());
        designer.FormularzePM->hide();
        designer.FormularzePMPopup(designer.DrukiLB->visualItemRect(designer.DrukiLB->item(2)).center());
        EXPECT_TRUE(designer.DrukUsunMI->isEnabled());
        designer.FormularzePM->hide();

        typeName(QStringLiteral("Drukarnia <B>"), true);
        designer.DrukZmienNazweMIClick();
        EXPECT_EQ(designer.DrukiLB->item(2)->text(), QStringLiteral("Drukarnia <B>, Zwykłe"));

        messages.answer(ui::No);
        designer.DrukUsunMIClick();
        EXPECT_EQ(w->Document().LayoutCount(), 4);
        messages.answer(ui::Yes);
        designer.DrukUsunMIClick();
        EXPECT_EQ(w->Document().LayoutCount(), 2);
        EXPECT_EQ(designer.DrukiLB->count(), 2);
        EXPECT_EQ(designer.DrukiLB->currentRow(), 0);
        d.close();
    });
    designer.EditTemplateLayouts(*w);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Czy na pewno usunąć wszystkie formularze z drukarni Drukarnia <B>?"),
                                             QStringLiteral("Czy na pewno usunąć wszystkie formularze z drukarni Drukarnia <B>?")}));
    EXPECT_FALSE(w->FModified());
}
