// The designer dialog on a certificate window, with a fake page: the layout list, the
// page buttons, the write-back on page changes and on closing, the field properties
// reached by the context menu, the deletion of a free-text field, a page that fails.
#include "DesignerFixture.h"
#include "certificate/WindowFixture.h"

#include "certificate/CertificateFile.h"
#include "core/QN_Main.h"
#include "platform/print/PdfPreview.h"
#include "platform/web/FakePageHost.h"
#include "printing/QN_Wydruk.h"
#include "templates/QX_UstawieniaFormularzy.h"
#include "templates/LayoutSets.h"
#include "templates/QX_Obraz.h"
#include "templates/QX_Wlasciwosci.h"
#include "templates/StyleText.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <utility>

using namespace designerfixture;
using testing_support::clickButton;
using testing_support::FileDialogScript;
using testing_support::MessageRecorder;
using testing_support::ModalScript;
using web::FakePageHost;
using web::PageElement;

namespace {

void restyle(PageElement& e, const QString& name, const QString& value)
{
    templates::StyleText style(e.attributes.value(QStringLiteral("style")));
    style.set(name, value);
    e.attributes[QStringLiteral("style")] = style.toString();
}

} // namespace

class DesignerDialogTest : public fixtures::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        measure::installTextMeasurer(&measurer);
        SetDesignerPageHostFactory([this](QWidget*) {
            auto host = std::make_unique<FakePageHost>();
            host_ = host.get();
            host->setPageElements(nextPage_);
            return host;
        });
    }
    void TearDown() override
    {
        delete designer_;
        SetDesignerPageHostFactory({});
        SetDesignerTestPrint({});
        measure::installTextMeasurer(nullptr);
        WindowTest::TearDown();
    }

    TCrtvFORM* window(int pupils = 2)
    {
        Shape shape;
        shape.setPicture = dir_.filePath(QStringLiteral("brak.png"));
        QString text = templateText(shape);
        // A printing-house set of the second base layout as well.
        text.replace(QStringLiteral("<LAYL id=\"11\">Drukarnia</LAYL>"),
                     QStringLiteral("<LAYL id=\"11\">Drukarnia</LAYL>"));
        TCrtvFORM* w = newWindow();
        EXPECT_TRUE(w->NewFromTemplate(pack(QStringLiteral("t.szablon"), text.toUtf8()), false, {}));
        for (int i = 0; i < pupils; ++i)
            EXPECT_TRUE(w->Document().AppendPerson());
        w->SetModified(false);
        return w;
    }

    // The page the fake host shows on its next load, as the browser reports it.
    void willShow(const CertificateDocument& doc, int layout, int page)
    {
        nextPage_ = browserPage(doc, layout, page);
        if (host_)
            host_->setPageElements(nextPage_);
    }

    // The print window's page host gives a one-page PDF at once.
    static void givesOnePage(TWydrukFORM& printWindow)
    {
        QByteArray pdf;
        {
            QBuffer buffer(&pdf);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            QPainter painter(&writer);
            painter.drawText(QPointF(100, 100), QStringLiteral("imię i nazwisko"));
        }
        auto printHost = std::make_unique<FakePageHost>();
        printHost->setPdf(pdf);
        printWindow.SetHost(std::move(printHost));
    }

    // The designer's test prints go to printWindow, counted.
    static void testPrintsTo(TWydrukFORM& printWindow, int& prints)
    {
        SetDesignerTestPrint([&printWindow, &prints](const QString& html, const web::PageOptions& options) {
            ++prints;
            ShowTestPrint(printWindow, html, options);
        });
    }

    // A click through the window system, as a user's: a window that a modal one blocks
    // does not get it.
    static void click(QWidget* target)
    {
        QWidget* top = target->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, target->rect().center()));
    }

    // What the designer run through the real modal runner showed: its test print pressed
    // once, inPreview run on the preview in front of it (and closing it), then "Zapisz".
    struct DesignerRun {
        int prints = 0, ticks = 0;
        bool designerModalAgain = false;
    };
    DesignerRun runDesignerWithTestPrint(TCrtvFORM& w, TWydrukFORM& printWindow,
                                         const std::function<void(print::PreviewWindow&)>& inPreview)
    {
        ui::installModalRunner(nullptr);
        DesignerRun run;
        testPrintsTo(printWindow, run.prints);
        bool handled = false;
        QTimer driver;
        driver.setInterval(20);
        // One step a tick; presses "Zapisz" at the end, or once too many ticks have passed,
        // so a failure cannot leave the test waiting.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (!designer().isVisible())
                return;
            print::PreviewWindow* preview = printWindow.Preview();
            if (++run.ticks > 50) {
                if (preview)
                    preview->close();
                designer().Ok2BB->click();
                return;
            }
            if (run.prints == 0) {
                click(designer().DrukujB);
                return;
            }
            if (preview && preview->isVisible() && !handled) {
                handled = true;
                inPreview(*preview);
                return;
            }
            if (handled && preview && !preview->isVisible()) {
                run.designerModalAgain = QApplication::activeModalWidget() == &designer();
                click(designer().Ok2BB);
            }
        });
        driver.start();
        designer().EditTemplateLayouts(w);
        driver.stop();
        SetDesignerTestPrint({});
        return run;
    }

    static void writePicture(const QString& path)
    {
        QImage picture(21, 29, QImage::Format_RGB32);
        picture.fill(Qt::white);
        ASSERT_TRUE(picture.save(path, "JPG"));
    }

    TUstawieniaFormularzyFORM& designer()
    {
        if (!designer_)
            designer_ = new TUstawieniaFormularzyFORM;
        return *designer_;
    }

    measure::FixedTextMeasurer measurer{40, 50, 10};
    FakePageHost* host_ = nullptr;
    QList<PageElement> nextPage_;
    TUstawieniaFormularzyFORM* designer_ = nullptr;
    ModalScript script;
    MessageRecorder messages;
};

TEST_F(DesignerDialogTest, ListsLayoutsAndPagesAndWritesNothingWhenUntouched)
{
    TCrtvFORM* w = window();
    const QByteArray before = w->Document().dom().toBytes();
    willShow(w->Document(), 0, 0);
    script.then([&](QDialog& d) {
        auto& f = static_cast<TUstawieniaFormularzyFORM&>(d);
        QStringList items;
        for (int i = 0; i < f.DrukiLB->count(); ++i) {
            items << f.DrukiLB->item(i)->text();
            // A name longer than the narrow list can still be read whole.
            EXPECT_EQ(f.DrukiLB->item(i)->toolTip(), items.last());
        }
        EXPECT_EQ(items, (QStringList{QStringLiteral("Kompletne, Zwykłe"), QStringLiteral("Kompletne, Wyróżnienie"),
                                      QStringLiteral("Drukarnia, Zwykłe")}));
        EXPECT_EQ(f.DrukiLB->currentRow(), 0);
        EXPECT_TRUE(f.Str[0]->isChecked());
        EXPECT_TRUE(f.Str[1]->isEnabled());
        EXPECT_FALSE(f.Str[2]->isEnabled());
        EXPECT_FALSE(f.Str[3]->isEnabled());
        EXPECT_EQ(f.FShownLayout, 0);
        EXPECT_EQ(f.FShownPage, 0);
        EXPECT_TRUE(host_->loadedPage().contains(QStringLiteral("id=\"itemv1\"")));
        EXPECT_TRUE(f.HelpWB->toPlainText().contains(QStringLiteral("Przejście do edycji pola:")));
        EXPECT_FALSE(f.DrukujB->isEnabled()); // no print window installed
        d.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_EQ(host_->loadCount(), 1);
    EXPECT_GE(host_->flushCount(), 1);
    EXPECT_FALSE(w->FModified());
    EXPECT_EQ(w->Document().dom().toBytes(), before);
    EXPECT_TRUE(designer().FKeyHelpLoaded);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DesignerDialogTest, PageChangeAndClosingWriteBackAndKeepTheScroll)
{
    TCrtvFORM* w = window();
    CertificateDocument& doc = w->Document();
    willShow(doc, 0, 0);
    script.then([&](QDialog& d) {
        auto& f = static_cast<TUstawieniaFormularzyFORM&>(d);
        PageElement moved = host_->pageElement(QStringLiteral("itemv1"));
        restyle(moved, QStringLiteral("top"), QStringLiteral("48.61mm"));
        host_->pageSetsElement(moved);
        host_->pageScrolls(QPoint(0, 300));
        willShow(doc, 0, 1);
        f.Str[1]->click();
        // The page left was written back before page 2 was built.
        EXPECT_EQ(doc.Page(0).child(2).child(0).child(0).attribute(QStringLiteral("t")), QStringLiteral("52.00"));
        EXPECT_TRUE(w->FModified());
        EXPECT_EQ(f.FShownPage, 1);
        EXPECT_TRUE(host_->loadedPage().contains(QStringLiteral(">rok</div>")));
        EXPECT_EQ(host_->scrollPosition(), QPoint(0, 300));
        // Page 2 changed, then the close box: the edit is kept as "Zapisz" would.
        PageElement wider = host_->pageElement(QStringLiteral("itemv1"));
        restyle(wider, QStringLiteral("width"), QStringLiteral("120mm"));
        host_->pageSetsElement(wider);
        d.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_EQ(doc.Page(1).child(2).child(0).child(0).attribute(QStringLiteral("w")), QStringLiteral("120"));
}

TEST_F(DesignerDialogTest, SecondOpeningKeepsTheKeyHelp)
{
    TCrtvFORM* w = window();
    willShow(w->Document(), 0, 0);
    script.then([](QDialog& d) { clickButton(d, "Ok2BB"); });
    designer().EditTemplateLayouts(*w);
    designer().HelpWB->setHtml(QStringLiteral("marker"));
    script.then([](QDialog& d) { clickButton(d, "Ok2BB"); });
    designer().EditTemplateLayouts(*w);
    EXPECT_EQ(designer().HelpWB->toPlainText(), QStringLiteral("marker"));
}

TEST_F(DesignerDialogTest, APageThatFailsClosesTheDesignerAndKeepsTheProgram)
{
    TCrtvFORM* w = window();
    w->SetModified(true);
    SetDesignerPageHostFactory([this](QWidget*) {
        auto host = std::make_unique<FakePageHost>();
        host->setCompleteOnLoad(false);
        host_ = host.get();
        // The page's renderer gives up while the wait window waits for it.
        auto* renderer = new QTimer(host.get());
        QObject::connect(renderer, &QTimer::timeout, host.get(), [h = host.get()] {
            if (h->loadCount() > 0 && !h->isComplete())
                h->completeLoad(false);
        });
        renderer->start(10);
        return host;
    });
    const QByteArray before = w->Document().dom().toBytes();
    // No modal step: the designer must not open.
    designer().EditTemplateLayouts(*w);
    EXPECT_EQ(messages.texts(), QStringList{kDesignerPageFailed});
    EXPECT_EQ(script.ran().size(), 0);
    EXPECT_EQ(w->Document().dom().toBytes(), before);
    EXPECT_TRUE(w->FModified());
    EXPECT_FALSE(designer().isVisible());
}

TEST_F(DesignerDialogTest, ContextMenuEditsTheSelectionAndTheFieldType)
{
    struct Row {
        const char* name;
        int k;            // the field selected (0-based)
        bool clearCommon; // clear "Wartość wspólna dla wszystkich"
        QString type;     // the type afterwards
        bool modified;
    };
    const Row rows[] = {
        {"class-wide made per pupil", 1, true, QStringLiteral("3"), true},
        {"free text of a pupil, nothing changed", 4, false, QStringLiteral("6"), true},
        {"free text of the class, nothing changed", 3, false, QStringLiteral("5"), false},
        {"field without a pair", 0, false, QStringLiteral("10"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TCrtvFORM* w = window();
        CertificateDocument& doc = w->Document();
        // The second layout shows every field.
        willShow(doc, 1, 0);
        const QString id = QStringLiteral("itemv%1").arg(row.k + 1);
        bool shownCommon = false;
        script.then([&](QDialog& d) {
            auto& f = static_cast<TUstawieniaFormularzyFORM&>(d);
            willShow(doc, 1, 0);
            f.DrukiLB->setCurrentRow(1);
            f.DrukiLBClick();
            PageElement e = host_->pageElement(id);
            e.attributes[QStringLiteral("selected")] = QStringLiteral("true");
            host_->pageSetsElement(e);
            script.then([&](QDialog& p) {
                auto& props = static_cast<TWlasciwosciFORM&>(p);
                shownCommon = props.WspolnaCB->isVisible();
                if (row.clearCommon)
                    props.WspolnaCB->click();
                clickButton(p, "OkBB");
            });
            host_->pageContextMenu(id, QPoint(10, 10));
            QTest::qWait(1);
            // The command itself marks the document by the type rule; the page's new
            // field height reaches the layout when the page is written back.
            EXPECT_EQ(w->FModified(), row.modified);
            d.close();
        });
        designer().EditTemplateLayouts(*w);
        EXPECT_EQ(shownCommon, row.type != QLatin1String("10"));
        EXPECT_EQ(doc.Page(0).child(2).child(row.k).attribute(QStringLiteral("type")), row.type);
    }
}

TEST_F(DesignerDialogTest, NewSizeReachesTheLayoutAndThePage)
{
    TCrtvFORM* w = window();
    CertificateDocument& doc = w->Document();
    willShow(doc, 0, 0);
    script.then([&](QDialog&) {
        PageElement e = host_->pageElement(QStringLiteral("itemv1"));
        e.attributes[QStringLiteral("selected")] = QStringLiteral("true");
        host_->pageSetsElement(e);
        script.then([&](QDialog& p) {
            auto& props = static_cast<TWlasciwosciFORM&>(p);
            props.RozmiarE->setText(QStringLiteral("14"));
            props.ZTE->setText(QStringLiteral("1"));
            clickButton(p, "OkBB");
        });
        host_->pageContextMenu(QStringLiteral("itemv1"), QPoint(10, 10));
        QTest::qWait(1);
        const templates::StyleText style(host_->pageElement(QStringLiteral("itemv1")).attributes.value(QStringLiteral("style")));
        EXPECT_EQ(style.value(QStringLiteral("font-size")), QStringLiteral("14pt"));
        EXPECT_EQ(style.value(QStringLiteral("letter-spacing")), QStringLiteral("-1px"));
        EXPECT_EQ(doc.Page(0).child(2).child(0).child(0).attribute(QStringLiteral("s")), QStringLiteral("14|1"));
        EXPECT_TRUE(w->FModified());
        clickButton(*designer_, "Ok2BB");
    });
    designer().EditTemplateLayouts(*w);
    // Written back as the page shows it.
    EXPECT_EQ(doc.Page(0).child(2).child(0).child(0).attribute(QStringLiteral("s")), QStringLiteral("14|1"));
}

// "Właściwości" → OK changes only what the user changed there. The height set on the
// page (Shift+Down: 6 → 7 mm) stays unless the size changed; a style shown mixed (grey)
// and left alone stays each field's own, and a style the user set or cleared changes on
// every selected field. Field 1 has no style, field 3 is bold and underlined.
TEST_F(DesignerDialogTest, PropertiesKeepWhatTheUserDidNotChange)
{
    using Change = std::function<void(TWlasciwosciFORM&)>;
    struct Row {
        const char* name;
        QStringList selected;
        Change change;
        // LAYF h of field 1, at of fields 1 and 3 afterwards (a stored "UB" that the page
        // still says is kept as it was written)
        QString h1, at1, at3;
    };
    const Change nothing = [](TWlasciwosciFORM&) {};
    const Row rows[] = {
        {"one field, nothing changed", {QStringLiteral("itemv1")}, nothing, QStringLiteral("7"), {}, QStringLiteral("UB")},
        {"one field, bold only", {QStringLiteral("itemv1")}, [](TWlasciwosciFORM& p) { p.BoldCB->click(); },
         QStringLiteral("7"), QStringLiteral("B"), QStringLiteral("UB")},
        {"one field, a new size", {QStringLiteral("itemv1")},
         [](TWlasciwosciFORM& p) { p.RozmiarE->setText(QStringLiteral("14")); },
         QStringLiteral("4.23"), {}, QStringLiteral("UB")}, // one line of the new size (50 px)
        {"two fields, mixed styles untouched", {QStringLiteral("itemv1"), QStringLiteral("itemv3")}, nothing,
         QStringLiteral("7"), {}, QStringLiteral("UB")},
        {"two fields, italic ticked", {QStringLiteral("itemv1"), QStringLiteral("itemv3")},
         [](TWlasciwosciFORM& p) { p.ItalicCB->click(); }, QStringLiteral("7"), QStringLiteral("I"),
         QStringLiteral("BIU")},
        {"two fields, mixed bold set", {QStringLiteral("itemv1"), QStringLiteral("itemv3")},
         [](TWlasciwosciFORM& p) { p.BoldCB->click(); }, QStringLiteral("7"), QStringLiteral("B"),
         QStringLiteral("UB")},
        {"two fields, mixed underline cleared", {QStringLiteral("itemv1"), QStringLiteral("itemv3")},
         [](TWlasciwosciFORM& p) {
             p.UnderlineCB->click();
             p.UnderlineCB->click();
         },
         QStringLiteral("7"), {}, QStringLiteral("B")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TCrtvFORM* w = window();
        CertificateDocument& doc = w->Document();
        willShow(doc, 0, 0);
        bool grey = false;
        script.then([&](QDialog& d) {
            // Shift+Down on field 1: the page's script makes it 1 mm higher.
            PageElement taller = host_->pageElement(QStringLiteral("itemv1"));
            restyle(taller, QStringLiteral("height"), QStringLiteral("7mm"));
            restyle(taller, QStringLiteral("clip"), QStringLiteral("rect(0mm, 100mm, 7mm, 0mm)"));
            taller.attributes[QStringLiteral("he")] = QStringLiteral("7");
            host_->pageSetsElement(taller);
            for (const QString& id : row.selected) {
                PageElement e = host_->pageElement(id);
                e.attributes[QStringLiteral("selected")] = QStringLiteral("true");
                host_->pageSetsElement(e);
            }
            script.then([&](QDialog& p) {
                auto& props = static_cast<TWlasciwosciFORM&>(p);
                grey = props.BoldCB->checkState() == Qt::PartiallyChecked;
                row.change(props);
                clickButton(p, "OkBB");
            });
            host_->pageContextMenu(row.selected.first(), QPoint(10, 10));
            QTest::qWait(1);
            d.close();
        });
        designer().EditTemplateLayouts(*w);
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(grey, row.selected.size() > 1);
        const xml::XmlNode layf1 = doc.Page(0).child(2).child(0).child(0);
        const xml::XmlNode layf3 = doc.Page(0).child(2).child(2).child(0);
        EXPECT_EQ(layf1.attribute(QStringLiteral("h")), row.h1);
        EXPECT_EQ(layf1.attribute(QStringLiteral("at")), row.at1);
        EXPECT_EQ(layf3.attribute(QStringLiteral("at")), row.at3);
        // The baseline stays where it was.
        EXPECT_EQ(layf1.attribute(QStringLiteral("t")), QStringLiteral("50.00"));
    }
}

TEST_F(DesignerDialogTest, DeletingAFreeTextKeepsThePupilsValuesBound)
{
    TCrtvFORM* w = window(3);
    CertificateDocument& doc = w->Document();
    // Values by position; the page numbers of the pupils' values are not what the
    // page positions would give.
    for (int pupil = 0; pupil < 3; ++pupil) {
        xml::XmlNode pg = doc.Person(pupil).child(0);
        pg.setAttribute(QStringLiteral("number"), QStringLiteral("7"));
        for (int k = 0; k < pg.childCount(); ++k)
            pg.child(k).setText(QStringLiteral("p%1f%2").arg(pupil).arg(k));
    }
    w->SetModified(false);
    willShow(doc, 0, 0);
    script.then([&](QDialog&) {
        PageElement e = host_->pageElement(QStringLiteral("itemv4"));
        e.attributes[QStringLiteral("selected")] = QStringLiteral("true");
        host_->pageSetsElement(e);
        willShow(doc, 0, 0);
        script.then([&](QDialog& p) { clickButton(p, "UsunPoleB"); });
        host_->pageContextMenu(QStringLiteral("itemv4"), QPoint(10, 10));
        QTest::qWait(1);
        willShow(doc, 0, 0);
        clickButton(*designer_, "Ok2BB");
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_TRUE(w->FModified());
    EXPECT_EQ(doc.Page(0).child(2).childCount(), 4);
    EXPECT_EQ(doc.Page(0).child(2).child(3).attribute(QStringLiteral("id")), QStringLiteral("v5"));
    for (int pupil = 0; pupil < 3; ++pupil) {
        const xml::XmlNode pg = doc.Person(pupil).child(0);
        ASSERT_EQ(pg.childCount(), 4);
        EXPECT_EQ(pg.child(3).text(), QStringLiteral("p%1f4").arg(pupil));
        EXPECT_EQ(pg.child(2).text(), QStringLiteral("p%1f2").arg(pupil));
    }
    EXPECT_TRUE(doc.BindingProblem().isEmpty()) << doc.BindingProblem().toStdString();

    // Saved and opened again.
    FileDialogScript files;
    const QString saved = path(QStringLiteral("klasa.swi"));
    files.answer(saved);
    ASSERT_TRUE(w->SaveDocumentAs());
    TCrtvFORM* again = newWindow();
    ASSERT_TRUE(again->OpenDocument(saved));
    EXPECT_EQ(again->Document().Page(0).child(2).childCount(), 4);
    EXPECT_EQ(again->Document().Person(2).child(0).child(3).text(), QStringLiteral("p2f4"));
}

TEST_F(DesignerDialogTest, TestPrintGoesWithTheEditsOfThePage)
{
    TCrtvFORM* w = window();
    QString printed;
    web::PageOptions printedOptions;
    SetDesignerTestPrint([&](const QString& html, const web::PageOptions& options) {
        printed = html;
        printedOptions = options;
    });
    willShow(w->Document(), 0, 0);
    script.then([&](QDialog& d) {
        PageElement moved = host_->pageElement(QStringLiteral("itemv1"));
        restyle(moved, QStringLiteral("left"), QStringLiteral("44mm"));
        host_->pageSetsElement(moved);
        EXPECT_TRUE(static_cast<TUstawieniaFormularzyFORM&>(d).DrukujB->isEnabled());
        clickButton(d, "DrukujB");
        d.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_TRUE(printed.contains(QStringLiteral("left:44mm;")));
    EXPECT_TRUE(printed.contains(QStringLiteral(">imię i nazwisko</div>")));
    EXPECT_FALSE(printedOptions.scripted);
}

TEST_F(DesignerDialogTest, NewFreeTextFieldGetsAValueForEveryPupil)
{
    TCrtvFORM* w = window(2);
    CertificateDocument& doc = w->Document();
    for (int pupil = 0; pupil < 2; ++pupil)
        doc.Person(pupil).child(1).setAttribute(QStringLiteral("number"), QStringLiteral("9"));
    w->SetModified(false);
    willShow(doc, 0, 0);
    script.then([&](QDialog& d) {
        auto& f = static_cast<TUstawieniaFormularzyFORM&>(d);
        willShow(doc, 0, 1);
        f.Str[1]->click();
        clickButton(d, "SpeedButton38");
        EXPECT_EQ(f.FShownPage, 1);
        EXPECT_EQ(f.FShownLayout, 0);
        EXPECT_TRUE(host_->loadedPage().contains(QStringLiteral("id=\"itemv2\"")));
        d.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_TRUE(w->FModified());
    const xml::XmlNode field = doc.Page(1).child(2).child(1);
    EXPECT_EQ(field.xml(),
              QStringLiteral("<FIELD id=\"\" type=\"6\" to=\"0\" content=\"Dopisek\">")
                  + QStringLiteral("<LAYF vis=\"1\" l=\"10\" t=\"10.00\" w=\"20\" h=\"4\" i=\"0\" lh=\"\" al=\"left\" "
                                   "f=\"Arial\" s=\"10\" at=\"\"/>")
                        .repeated(3)
                  + QStringLiteral("</FIELD>"));
    for (int pupil = 0; pupil < 2; ++pupil)
        EXPECT_EQ(doc.Person(pupil).child(1).childCount(), 2) << pupil;
    EXPECT_TRUE(doc.BindingProblem().isEmpty()) << doc.BindingProblem().toStdString();

    FileDialogScript files;
    const QString saved = path(QStringLiteral("dopisek.swi"));
    files.answer(saved);
    ASSERT_TRUE(w->SaveDocumentAs());
    TCrtvFORM* again = newWindow();
    ASSERT_TRUE(again->OpenDocument(saved));
    EXPECT_EQ(again->Document().Page(1).child(2).childCount(), 2);
}

TEST_F(DesignerDialogTest, HelpButtonOpensTheDesignersTopic)
{
    TCrtvFORM* w = window();
    QStringList topics;
    CertificateServices().ShowHelpTopic = [&](const QString& topic) { topics << topic; };
    willShow(w->Document(), 0, 0);
    script.then([&](QDialog& d) {
        clickButton(d, "PodpowiedzBB");
        d.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_EQ(topics, QStringList{QStringLiteral("::/Przystosowywanie_formularzy/zmiana_cech.htm")});
}

TEST_F(DesignerDialogTest, BackgroundOfAPrintingHouseLayout)
{
    TCrtvFORM* w = window();
    CertificateDocument& doc = w->Document();
    willShow(doc, 0, 0);
    script.then([&](QDialog& d) {
        auto& f = static_cast<TUstawieniaFormularzyFORM&>(d);
        EXPECT_FALSE(f.ModyfikujObrazSB->isEnabled());
        willShow(doc, 2, 1);
        f.Str[1]->click();
        f.DrukiLB->setCurrentRow(2);
        EXPECT_EQ(f.FShownLayout, 2);
        EXPECT_TRUE(f.ModyfikujObrazSB->isEnabled());
        const QString picture = dir_.filePath(QStringLiteral("skan.jpg"));
        writePicture(picture);
        script.then([&](QDialog& b) {
            EXPECT_EQ(b.findChild<QLineEdit*>(QStringLiteral("PlikE"))->text(), QString());
            EXPECT_EQ(b.findChild<QLineEdit*>(QStringLiteral("SzerokoscE"))->text(), QStringLiteral("210"));
            EXPECT_EQ(b.findChild<QLineEdit*>(QStringLiteral("WysokoscE"))->text(), QStringLiteral("297"));
            b.findChild<QLineEdit*>(QStringLiteral("PlikE"))->setText(picture);
            clickButton(b, "OkBB");
        });
        clickButton(d, "ModyfikujObrazSB");
        EXPECT_TRUE(host_->loadedPage().contains(QStringLiteral("skan.jpg")));
        EXPECT_TRUE(host_->loadedOptions().pictureFiles.contains(picture));
        d.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_TRUE(w->FModified());
    EXPECT_EQ(doc.Page(1).child(1).child(0).attribute(QStringLiteral("content")), dir_.filePath(QStringLiteral("skan.jpg")));
}

// A file that is no picture chosen as the background is refused with a message, the
// dialog stays open, and once it is left the background is the one there was.
TEST_F(DesignerDialogTest, ABackgroundThatIsNoPictureIsRefusedAndTheOldOneStays)
{
    TCrtvFORM* w = window();
    CertificateDocument& doc = w->Document();
    const QString scan = dir_.filePath(QStringLiteral("skan.jpg"));
    writePicture(scan);
    templates::SetBackground(doc, 2, 1, scan, QStringLiteral("200"), QStringLiteral("280"));
    w->SetModified(false);
    const QByteArray before = doc.dom().toBytes();
    const QString text = dir_.filePath(QStringLiteral("opis.jpg"));
    DesignerTest::writeFile(text); // "picture" in letters: no picture
    willShow(doc, 0, 0);
    bool stayedOpen = false;
    script.then([&](QDialog& d) {
        auto& f = static_cast<TUstawieniaFormularzyFORM&>(d);
        willShow(doc, 2, 1);
        f.Str[1]->click();
        f.DrukiLB->setCurrentRow(2);
        script.then([&](QDialog& b) {
            auto* file = b.findChild<QLineEdit*>(QStringLiteral("PlikE"));
            EXPECT_EQ(file->text(), scan);
            file->setText(text);
            clickButton(b, "OkBB");
            stayedOpen = b.result() != QDialog::Accepted;
            EXPECT_EQ(messages.texts(), QStringList{kNotAPicture});
            clickButton(b, "AnulujBB");
        });
        clickButton(d, "ModyfikujObrazSB");
        EXPECT_TRUE(host_->loadedPage().contains(QStringLiteral("skan.jpg")));
        EXPECT_FALSE(host_->loadedPage().contains(QStringLiteral("opis.jpg")));
        d.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(doc.dom().toBytes(), before);
    EXPECT_FALSE(w->FModified());
}

TEST_F(DesignerDialogTest, TemplateWithoutBaseLayoutsOffersNoSets)
{
    Shape shape;
    QString text = templateText(shape);
    text.replace(QStringLiteral("<LAYL id=\"1\">Zwykłe</LAYL><LAYL id=\"2\">Wyróżnienie</LAYL>"),
                 QStringLiteral("<LAYL id=\"31\">A</LAYL><LAYL id=\"32\">B</LAYL>"));
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->NewFromTemplate(pack(QStringLiteral("b0.szablon"), text.toUtf8()), false, {}));
    CertificateDocument& doc = w->Document();
    w->SetModified(false);
    ASSERT_EQ(templates::BaseLayoutCount(doc), 0);
    EXPECT_FALSE(templates::AddLayoutSet(doc, QStringLiteral("x")));
    willShow(doc, 0, 0);
    script.then([&](QDialog& d) {
        auto& f = static_cast<TUstawieniaFormularzyFORM&>(d);
        ASSERT_EQ(f.DrukiLB->count(), 3);
        EXPECT_EQ(f.DrukiLB->item(0)->text(), QStringLiteral("A"));
        EXPECT_EQ(f.DrukiLB->item(2)->text(), QStringLiteral("Drukarnia"));
        EXPECT_FALSE(f.AdvGlowButton3->isEnabled());
        EXPECT_FALSE(f.ImportujB->isEnabled());
        EXPECT_FALSE(f.EksportujB->isEnabled());
        f.DrukiLB->setCurrentRow(1);
        f.DrukUsunMIClick();
        f.DrukZmienNazweMIClick();
        f.DodajFormularzClick();
        EXPECT_EQ(doc.LayoutCount(), 3);
        d.close();
    });
    designer().EditTemplateLayouts(*w);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The designer through the real modal runner, opened from a certificate window of the
// main window: while it is open, it is the modal window, and neither its certificate
// window (the MDI frame's close box) nor the main window closes; once it is closed
// both are still there and the window's command has ended in a live window.
TEST_F(DesignerDialogTest, WhileOpenItIsModalAndNeitherItsWindowNorTheMainWindowCloses)
{
    ui::installModalRunner(nullptr);
    // The web view, drawing its first page, has the dialog's native window made anew (a
    // surface it can draw on): so does this page host.
    struct Recreatable : QWidget {
        using QWidget::create;
        using QWidget::destroy;
    };
    SetDesignerPageHostFactory([this](QWidget*) {
        auto host = std::make_unique<FakePageHost>();
        host_ = host.get();
        host->setPageElements(nextPage_);
        QObject::connect(host.get(), &web::PageHost::loadFinished, host.get(), [this, once = true]() mutable {
            if (!std::exchange(once, false))
                return;
            QWidget& dialog = designer();
            (dialog.*(&Recreatable::destroy))(true, true);
            (dialog.*(&Recreatable::create))(0, true, true);
        });
        return host;
    });
    TCrtvFORM* made = window();
    const QString file = dir_.filePath(QStringLiteral("klasa.crtv"));
    ASSERT_TRUE(SaveCertificateFile(made->Document(), file, false, {}, {}));
    SetMainLink(nullptr);
    RegisterCertificateWindows();
    CertificateServices().EditTemplateLayouts = [this](TCrtvFORM& w) { designer().EditTemplateLayouts(w); };
    auto* main = new TMainFORM;
    main->show();
    FileDialogScript files;
    files.answer(file);
    main->OtworzMIClick();
    auto* w = dynamic_cast<TCrtvFORM*>(main->activeDocument());
    ASSERT_TRUE(w);
    QPointer<TCrtvFORM> alive(w);
    QPointer<QMdiSubWindow> frame(main->Obszar->activeSubWindow());
    willShow(w->Document(), 0, 0);
    w->SetFieldValue(0, 20, QStringLiteral("2024/2025"));
    w->SetModified(true); // closing would ask: it must not get as far

    int ticks = 0;
    bool modal = false;
    bool windowClosed = true;
    bool mainClosed = true;
    QTimer closer;
    closer.setInterval(20);
    // Presses "Zapisz" whenever the designer is up, however many loops it runs, so a
    // failure cannot leave the test waiting.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!designer().isVisible())
            return;
        if (ticks++ == 0) {
            modal = QApplication::activeModalWidget() == &designer();
            windowClosed = frame->close();
            mainClosed = main->close();
        }
        designer().Ok2BB->click();
    });
    closer.start();
    w->Waciwociformularza1->trigger();
    closer.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_GE(ticks, 1);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(windowClosed);
    EXPECT_FALSE(mainClosed);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(frame);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->Obszar->subWindowList().size(), 1);
    EXPECT_TRUE(messages.texts().isEmpty()); // not even the save question was reached
    EXPECT_FALSE(designer().isVisible());

    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetDocumentWindowFactory({});
    SetMainLink(&main_);
}

// "Drukuj" through the real modal runner: the test print's preview comes up in front of
// the (modal) designer and takes the user's input, its zoom buttons and zoom box alike;
// closing it gives the designer back. Clicks and keys go through the window system, as
// a user's do, so a window that the designer blocks would not get them.
TEST_F(DesignerDialogTest, TestPrintPreviewIsInFrontOfTheDesignerAndTakesInput)
{
    TCrtvFORM* w = window();
    willShow(w->Document(), 0, 0);

    TWydrukFORM printWindow;
    givesOnePage(printWindow);
    struct Seen {
        bool previewModal = false, previewActive = false, previewOnTop = false;
        int zoomAfterButton = 0, zoomAfterBox = 0;
    } seen;
    const DesignerRun run = runDesignerWithTestPrint(*w, printWindow, [&](print::PreviewWindow& preview) {
        seen.previewModal = QApplication::activeModalWidget() == &preview;
        seen.previewActive = QApplication::activeWindow() == &preview;
        // Where both windows lie, the preview is the one seen.
        const QRect both = designer().geometry() & preview.geometry();
        seen.previewOnTop = !both.isEmpty() && QApplication::topLevelAt(both.center()) == &preview;
        click(preview.zoomInButton());
        seen.zoomAfterButton = preview.pageView()->zoom();
        click(preview.zoomBox());
        QTest::keyClick(preview.windowHandle(), Qt::Key_A, Qt::ControlModifier);
        for (const char c : {'2', '5', '0'})
            QTest::keyClick(preview.windowHandle(), c);
        QTest::keyClick(preview.windowHandle(), Qt::Key_Return);
        seen.zoomAfterBox = preview.pageView()->zoom();
        preview.close();
    });

    EXPECT_EQ(run.prints, 1);
    ASSERT_NE(printWindow.Preview(), nullptr);
    EXPECT_TRUE(seen.previewModal);
    EXPECT_TRUE(seen.previewActive);
    EXPECT_TRUE(seen.previewOnTop);
    EXPECT_EQ(seen.zoomAfterButton, 110);
    EXPECT_EQ(seen.zoomAfterBox, 250);
    EXPECT_TRUE(run.designerModalAgain);
    EXPECT_LE(run.ticks, 50) << "the designer did not take the click on \"Zapisz\"";
    EXPECT_FALSE(designer().isVisible());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

// A certificate's preview already open when the designer's test print comes: the same
// preview window is then modal in front of the designer and takes the user's clicks, and
// the designer has the input back once it is closed. After the designer, a certificate's
// preview is an ordinary window beside the certificate windows again.
TEST_F(DesignerDialogTest, TestPrintOverAnOpenPreviewAndThePreviewsAfterIt)
{
    TCrtvFORM* w = window();
    willShow(w->Document(), 0, 0);

    TWydrukFORM printWindow;
    givesOnePage(printWindow);
    const QString certificates = QStringLiteral("<html><body>świadectwa klasy</body></html>");
    ASSERT_TRUE(printWindow.PrintHtml(certificates, true));
    const QPointer<print::PreviewWindow> preview = printWindow.Preview();
    ASSERT_TRUE(preview && preview->isVisible());
    EXPECT_EQ(preview->windowModality(), Qt::NonModal);

    struct Seen {
        bool previewModal = false, previewActive = false;
        int zoomBefore = 0, zoomAfter = 0;
    } seen;
    const DesignerRun run = runDesignerWithTestPrint(*w, printWindow, [&](print::PreviewWindow& shown) {
        seen.previewModal = QApplication::activeModalWidget() == &shown;
        seen.previewActive = QApplication::activeWindow() == &shown;
        seen.zoomBefore = shown.pageView()->zoom();
        click(shown.zoomInButton());
        seen.zoomAfter = shown.pageView()->zoom();
        shown.close();
    });

    EXPECT_EQ(run.prints, 1);
    ASSERT_EQ(printWindow.Preview(), preview.data()) << "one preview window for both";
    EXPECT_TRUE(seen.previewModal);
    EXPECT_TRUE(seen.previewActive);
    EXPECT_GT(seen.zoomAfter, seen.zoomBefore) << "the preview did not take the click";
    EXPECT_TRUE(run.designerModalAgain);
    EXPECT_LE(run.ticks, 50) << "the designer did not take the click on \"Zapisz\"";
    EXPECT_FALSE(designer().isVisible());

    // The next certificate preview, and the one after it with the preview left open.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(printWindow.PrintHtml(certificates, true));
        ASSERT_TRUE(preview->isVisible());
        EXPECT_EQ(preview->windowModality(), Qt::NonModal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    preview->close();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}
