// The layout-set commands as the designer dialog runs them on a certificate window with
// a fake page: the prompts and questions, the list kept in step, the file dialogs, the
// background dialog and the free-text field.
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

QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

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
            EXPECT_EQ(d.windowTitle(), templates::kPrintingHouseCaption);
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

TEST_F(LayoutSetDialogTest, NewRenameDeleteKeepTheListInStepAndACancelChangesNothing)
{
    TCrtvFORM* w = window();
    CertificateDocument& doc = w->Document();
    script.then([&](QDialog&) {
        TUstawieniaFormularzyFORM& f = designer();
        EXPECT_TRUE(f.AdvGlowButton3->isEnabled());
        EXPECT_FALSE(f.ModyfikujObrazSB->isEnabled()); // a base layout is shown

        const QByteArray before = doc.dom().toBytes();
        prompt(QString());
        f.AdvGlowButton3->click();
        EXPECT_EQ(doc.dom().toBytes(), before);
        EXPECT_EQ(f.DrukiLB->count(), 2);

        prompt(QStringLiteral("Drukarnia A"));
        f.AdvGlowButton3->click();
        prompt(QStringLiteral("Drukarnia B"));
        f.AdvGlowButton3->click();
        EXPECT_EQ(items(f.DrukiLB),
                  (QStringList{"Kompletne, Zwykłe", "Kompletne, Wyróżnienie", "Drukarnia A, Zwykłe",
                               "Drukarnia A, Wyróżnienie", "Drukarnia B, Zwykłe", "Drukarnia B, Wyróżnienie"}));
        EXPECT_EQ(f.DrukiLB->currentRow(), 5);
        EXPECT_EQ(f.FShownLayout, 5);
        EXPECT_TRUE(f.ModyfikujObrazSB->isEnabled());

        // The popup offers rename and delete on set layouts only.
        f.DrukiLB->setCurrentRow(1);
        f.FormularzePMPopup();
        EXPECT_FALSE(f.DrukZmienNazweMI->isEnabled());
        EXPECT_FALSE(f.DrukUsunMI->isEnabled());
        f.DrukiLB->setCurrentRow(3);
        f.FormularzePMPopup();
        EXPECT_TRUE(f.DrukZmienNazweMI->isEnabled());
        EXPECT_TRUE(f.DrukUsunMI->isEnabled());

        QString start;
        prompt(QStringLiteral("Drukarnia <b>Ł</b>"), &start);
        f.DrukZmienNazweMI->trigger();
        EXPECT_EQ(start, QStringLiteral("Drukarnia A"));
        EXPECT_EQ(f.DrukiLB->item(2)->text(), QStringLiteral("Drukarnia <b>Ł</b>, Zwykłe"));

        // "No" keeps the set; the question names it as plain text.
        messages.answer(ui::No);
        f.DrukUsunMI->trigger();
        EXPECT_EQ(f.DrukiLB->count(), 6);
        messages.answer(ui::Yes);
        f.DrukUsunMI->trigger();
        ASSERT_EQ(messages.shown().size(), 2u);
        EXPECT_EQ(messages.shown().back().text,
                  QStringLiteral("Czy na pewno usunąć wszystkie formularze z drukarni Drukarnia <b>Ł</b>?"));
        EXPECT_EQ(items(f.DrukiLB), (QStringList{"Kompletne, Zwykłe", "Kompletne, Wyróżnienie", "Drukarnia B, Zwykłe",
                                                 "Drukarnia B, Wyróżnienie"}));
        EXPECT_EQ(f.DrukiLB->currentRow(), 0);
        EXPECT_EQ(f.FShownLayout, 0);
        f.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_EQ(ids(doc), (QStringList{"1", "2", "21", "22"}));
    EXPECT_FALSE(w->FModified());
}

TEST_F(LayoutSetDialogTest, WithoutBaseLayoutsTheSetCommandsAreOff)
{
    TCrtvFORM* w = window(layoutfixture::templateText(QStringLiteral("T"), false), 0);
    CertificateDocument& doc = w->Document();
    const QByteArray before = doc.dom().toBytes();
    script.then([&](QDialog&) {
        TUstawieniaFormularzyFORM& f = designer();
        EXPECT_EQ(items(f.DrukiLB), (QStringList{"Drukarnia", "Drukarnia"}));
        for (QPushButton* b : {f.AdvGlowButton3, f.ImportujB, f.EksportujB})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // Reached anyway (a shortcut, a stale click): nothing happens.
        f.DodajFormularzClick();
        f.ImportujBClick();
        f.EksportujClick();
        f.DrukiLB->setCurrentRow(1);
        f.FormularzePMPopup();
        EXPECT_FALSE(f.DrukUsunMI->isEnabled());
        f.DrukZmienNazweMIClick();
        f.DrukUsunMIClick();
        f.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(files.requests().empty());
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(doc.dom().toBytes(), before);
}

TEST_F(LayoutSetDialogTest, ExportCommitsThePageAndImportMakesASetInTheNextYearsFile)
{
    TCrtvFORM* w = window();
    CertificateDocument& doc = w->Document();
    const QString setFile = path(QStringLiteral("wynik.formularz"));
    script.then([&](QDialog&) {
        TUstawieniaFormularzyFORM& f = designer();
        prompt(QStringLiteral("Drukarnia A/B"));
        f.AdvGlowButton3->click();
        ASSERT_EQ(f.FShownLayout, 3);
        // The user has moved the first field on the page and not left it.
        web::PageElement e = designerfixture::browserElement(doc, 3, 0, 0);
        templates::StyleText style(e.attributes.value(QStringLiteral("style")));
        style.set(QStringLiteral("left"), QStringLiteral("77mm"));
        e.attributes[QStringLiteral("style")] = style.toString();
        host_->pageSetsElement(e);
        files.answer(setFile);
        f.EksportujB->click();
        ASSERT_EQ(files.requests().size(), 1u);
        EXPECT_EQ(files.requests().back().caption, QStringLiteral("Eksport formularzy"));
        EXPECT_EQ(files.requests().back().fileName, QStringLiteral("T-1 - Drukarnia A-B"));
        EXPECT_EQ(files.requests().back().directory, Folders().DocumentsFolder);

        // The base layouts go to a new template after the warning.
        f.DrukiLB->setCurrentRow(0);
        messages.answer(ui::No);
        f.EksportujB->click();
        EXPECT_EQ(files.requests().size(), 1u);
        messages.answer(ui::Yes);
        files.answer(path(QStringLiteral("nowy.szablon")));
        f.EksportujB->click();
        EXPECT_EQ(messages.count(templates::kTemplateExportQuestion), 2);
        EXPECT_EQ(files.requests().back().caption, QStringLiteral("Eksport szablonu"));
        f.close();
    });
    designer().EditTemplateLayouts(*w);
    ASSERT_EQ(DetectContainerKind(setFile), ContainerPlain);
    ASSERT_EQ(DetectContainerKind(path(QStringLiteral("nowy.szablon"))), ContainerPlain);

    // Next year's file.
    TCrtvFORM* next = window();
    script.then([&](QDialog&) {
        TUstawieniaFormularzyFORM& f = designer();
        files.answer(QString());
        f.ImportujB->click();
        EXPECT_EQ(f.DrukiLB->count(), 2);
        files.answer(setFile);
        f.ImportujB->click();
        EXPECT_EQ(files.requests().back().caption, QStringLiteral("Import formularzy"));
        EXPECT_EQ(items(f.DrukiLB).mid(2), (QStringList{"Drukarnia A/B, Zwykłe", "Drukarnia A/B, Wyróżnienie"}));
        EXPECT_EQ(f.DrukiLB->currentRow(), 3);
        EXPECT_EQ(f.FShownLayout, 3);
        f.close();
    });
    designer().EditTemplateLayouts(*next);
    EXPECT_EQ(ids(next->Document()), (QStringList{"1", "2", "11", "12"}));
    const xml::XmlNode field = next->Document().Page(0).selectSingleNode(QStringLiteral("VARIABLE")).firstChild();
    EXPECT_EQ(field.child(3).attribute(QStringLiteral("l")), QStringLiteral("77"));
    EXPECT_TRUE(messages.count(ui::Icon::Error) == 0) << messages.texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(LayoutSetDialogTest, BackgroundDialogChecksItsSizesAndSetsOrRemovesThePicture)
{
    TCrtvFORM* w = window();
    CertificateDocument& doc = w->Document();
    const QString picture = path(QStringLiteral("skan.jpg"));
    designerfixture::DesignerTest::writeFile(picture);
    script.then([&](QDialog&) {
        TUstawieniaFormularzyFORM& f = designer();
        prompt(QStringLiteral("Drukarnia A"));
        f.AdvGlowButton3->click();
        f.DrukiLB->setCurrentRow(2);
        f.DrukiLBClick();
        ASSERT_TRUE(f.ModyfikujObrazSB->isEnabled());

        // Refused sizes keep the dialog open, then OK with a chosen picture.
        script.then([&](QDialog& d) {
            auto& o = static_cast<TObrazFORM&>(d);
            EXPECT_EQ(o.PlikE->text(), QString());
            EXPECT_EQ(o.SzerokoscE->text(), QStringLiteral("210"));
            EXPECT_EQ(o.WysokoscE->text(), QStringLiteral("297"));
            files.answer(picture);
            o.ModyfikujAdresSB->click();
            EXPECT_EQ(o.PlikE->text(), picture);
            EXPECT_EQ(files.requests().back().filter, kBackgroundPictureFilter);
            for (const char* bad : {"1001", "-1", "12.5", ""}) {
                o.SzerokoscE->setText(QString::fromLatin1(bad));
                clickButton(o, "OkBB");
                EXPECT_TRUE(o.isVisible()) << bad;
            }
            o.SzerokoscE->setText(QStringLiteral("1000"));
            o.WysokoscE->setText(QStringLiteral("12.5"));
            clickButton(o, "UsunB");
            EXPECT_TRUE(o.isVisible());
            o.WysokoscE->setText(QStringLiteral("280"));
            clickButton(o, "OkBB");
        });
        f.ModyfikujObrazSB->click();
        EXPECT_EQ(messages.count(kBadBackgroundWidth), 4);
        EXPECT_EQ(messages.count(kBadBackgroundHeight), 1);
        const templates::Background shown = templates::CurrentBackground(doc, 2, 0);
        EXPECT_EQ(shown.path, picture);
        EXPECT_EQ(shown.width, QStringLiteral("1000"));
        EXPECT_EQ(shown.height, QStringLiteral("280"));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(f.FShownLayout, 2);

        // Cancel keeps it; "Usuń tło" removes it.
        script.then([](QDialog& d) { clickButton(d, "AnulujBB"); });
        f.ModyfikujObrazSB->click();
        EXPECT_EQ(templates::CurrentBackground(doc, 2, 0).path, picture);
        script.then([](QDialog& d) { clickButton(d, "UsunB"); });
        f.ModyfikujObrazSB->click();
        EXPECT_EQ(templates::ShownBackgroundIndex(doc, 2, 0), -1);
        EXPECT_EQ(doc.Page(0).selectNodes(QStringLiteral("GRAPHICS/GRAPH")).size(), 1);
        f.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_TRUE(w->FModified());
}

TEST_F(LayoutSetDialogTest, FreeTextFieldLandsOnThePageOfTheButtonThatIsDown)
{
    TCrtvFORM* w = window();
    CertificateDocument& doc = w->Document();
    script.then([&](QDialog&) {
        TUstawieniaFormularzyFORM& f = designer();
        f.Str[1]->click();
        ASSERT_EQ(f.FShownPage, 1);
        ASSERT_TRUE(f.SpeedButton38->isEnabled());
        f.SpeedButton38->click();
        EXPECT_EQ(f.DrukiLB->currentRow(), 0);
        f.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_TRUE(w->FModified());
    const xml::XmlNode variable = doc.Page(1).selectSingleNode(QStringLiteral("VARIABLE"));
    ASSERT_EQ(variable.childElements().size(), 2);
    EXPECT_EQ(variable.lastChild().attribute(QStringLiteral("content")), templates::kFreeTextContent);
    EXPECT_EQ(doc.Page(0).selectSingleNode(QStringLiteral("VARIABLE")).childElements().size(), 2);
    EXPECT_TRUE(doc.BindingProblem().isEmpty()) << doc.BindingProblem().toStdString();
}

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
