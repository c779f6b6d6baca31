// Printing-house layout sets: ids and positions of new sets, rename and delete, and the
// commands of the designer dialog that run them.
#include "DesignerFixture.h"
#include "certificate/WindowFixture.h"

#include "core/QN_Tekst.h"
#include "core/storage/QN_DTD.h"
#include "platform/web/FakePageHost.h"
#include "support/CraftedXml.h"
#include "templates/LayoutSets.h"
#include "templates/QX_UstawieniaFormularzy.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <string>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

using namespace designerfixture;
using testing_support::clickButton;
using testing_support::MessageRecorder;
using testing_support::ModalScript;

namespace {

// The fixture's template without its printing-house layout: base layouts "1" and "2".
void dropThirdLayout(CertificateDocument& doc)
{
    xml::XmlNode list = doc.LayoutList();
    // The layout list and the position nodes of the items run in parallel, so the third entry goes
    // from both; taken from one alone, the later positions would name the wrong layout. Parts 0 to
    // 2 are the fixed texts, the pictures and the data fields.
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
    // The positions below count on this: two base layouts put the first set at 2 and 3 and the
    // second at 4 and 5.
    ASSERT_EQ(templates::BaseLayoutCount(doc), 2);
    // Every change of the sets marks the document; a refused one does not.
    const auto marks = [&](bool done) {
        // The command runs as the argument, before this body, so the mark read here is its own.
        // Clearing it afterwards gives the next command a fresh start.
        const bool modified = doc.IsModified();
        doc.SetModified(false);
        return done && modified;
    };
    ASSERT_TRUE(marks(templates::AddLayoutSet(doc, QStringLiteral("Drukarnia A"))));
    // An id is the set number followed by the base layout's id. With 2 layouts and 2 base layouts
    // the number is 2 / 2 = 1, giving 11 and 12; for the next set 4 / 2 = 2 gives 21 and 22.
    EXPECT_EQ(ids(doc), (QStringList{QStringLiteral("1=Zwykłe"), QStringLiteral("2=Wyróżnienie"),
                                     QStringLiteral("11=Drukarnia A"), QStringLiteral("12=Drukarnia A")}));
    // A node is a handle into the live document: this same page is read again after the deletion
    // further down.
    const xml::XmlNode page = doc.Page(0);
    // Data fields start where they stand in the base layouts; fixed texts and pictures
    // are hidden in the set.
    const xml::XmlNode field = page.child(2).child(1);
    ASSERT_EQ(field.childElements().size(), 4);
    // Compared as whole nodes, each against its own base layout: position 2 against 0, position 3
    // against 1.
    EXPECT_EQ(field.child(2).xml(), field.child(0).xml());
    EXPECT_EQ(field.child(3).xml(), field.child(1).xml());
    EXPECT_EQ(page.child(0).child(0).child(2).attribute(QStringLiteral("vis")), QStringLiteral("0"));
    EXPECT_EQ(page.child(1).child(0).child(3).attribute(QStringLiteral("vis")), QStringLiteral("0"));
    EXPECT_EQ(page.child(1).child(0).child(3).attribute(QStringLiteral("l")), QString());

    ASSERT_TRUE(marks(templates::AddLayoutSet(doc, QStringLiteral("Drukarnia B"))));
    EXPECT_EQ(ids(doc).mid(4), (QStringList{QStringLiteral("21=Drukarnia B"), QStringLiteral("22=Drukarnia B")}));

    // Renamed from either of its layouts.
    ASSERT_TRUE(marks(templates::RenameLayoutSet(doc, 3, QStringLiteral("Nowa"))));
    EXPECT_EQ(ids(doc).mid(2, 2), (QStringList{QStringLiteral("11=Nowa"), QStringLiteral("12=Nowa")}));
    EXPECT_FALSE(templates::RenameLayoutSet(doc, 1, QStringLiteral("x")));
    EXPECT_TRUE(templates::RenameLayoutSet(doc, 2, QStringLiteral("Nowa"))); // the same name
    // Neither the refused rename nor the one to the same name marks the document, although the
    // second reports success.
    EXPECT_FALSE(doc.IsModified());

    // Deleting the first set leaves the second; a set added then takes the number of the
    // set still there (the set number is the layout count divided by B).
    ASSERT_TRUE(marks(templates::DeleteLayoutSet(doc, 2)));
    // The remaining set keeps its ids and is not numbered anew; its layouts now stand at positions
    // 2 and 3.
    EXPECT_EQ(ids(doc).mid(2), (QStringList{QStringLiteral("21=Drukarnia B"), QStringLiteral("22=Drukarnia B")}));
    EXPECT_EQ(page.child(2).child(1).childElements().size(), 4);
    EXPECT_EQ(page.child(0).child(0).childElements().size(), 4);
    EXPECT_FALSE(templates::DeleteLayoutSet(doc, 0));
    EXPECT_FALSE(doc.IsModified());
    ASSERT_TRUE(marks(templates::AddLayoutSet(doc, QStringLiteral("C"))));
    EXPECT_EQ(ids(doc).mid(4), (QStringList{QStringLiteral("21=C"), QStringLiteral("22=C")}));
}

// Runs the dialog's commands on a fake page that the test does not touch, so no pointer to it is
// kept.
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
    // Queues the answer to the next name prompt, so it must come before the command that opens it.
    // Cancelling types the name all the same, to show that a text typed and then cancelled changes
    // nothing.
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
        // The popup was given a point in row 0, a base layout, while row 3 of the set is
        // highlighted: the menu goes by the point.
        EXPECT_FALSE(designer.DrukUsunMI->isEnabled());
        designer.FormularzePM->hide();
        designer.FormularzePMPopup(designer.DrukiLB->visualItemRect(designer.DrukiLB->item(2)).center());
        EXPECT_TRUE(designer.DrukUsunMI->isEnabled());
        designer.FormularzePM->hide();

        // The angle brackets check that a name is taken as plain text, in the list here and in the
        // delete question further down.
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
    EXPECT_TRUE(w->FModified());
}

// ---- Layout-set files and the template export

#include "certificate/CertificateFile.h"
#include "core/storage/DocumentContainer.h"

// Each test starts from a document with two pupils, the base layouts at 0 and 1 and one set at 2
// and 3. Messages are recorded throughout, so a test can also check that none came.
class LayoutSetFiles : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        make({}, 2);
        dropThirdLayout(doc);
        // The name holds characters that SanitizeFileName replaces; in the document and in the
        // exported XML it must stay as it is.
        ASSERT_TRUE(templates::AddLayoutSet(doc, QStringLiteral("Druk/arnia: A")));
        // The set's own positions differ from the base layouts'.
        doc.Page(0).child(2).child(0).child(2).setAttribute(QStringLiteral("l"), QStringLiteral("44.00"));
        doc.SetModified(false);
    }
    MessageRecorder messages;
};

TEST_F(LayoutSetFiles, ExportWritesTheSetAndImportAddsItElsewhere)
{
    xml::XmlDocument file;
    // Position 3 is the set's second layout and 2 its first; either one names the whole set, so
    // the file gets two LAYE elements.
    ASSERT_TRUE(templates::BuildLayoutSetFile(doc, 3, file));
    const QString text = QString::fromUtf8(file.toBytes());
    EXPECT_TRUE(text.contains(QStringLiteral("<XML><DOCUMENT type=\"T\" lname=\"Druk/arnia: A\"><LAYE><PERM><LAYF vis=\"0\"")));
    EXPECT_EQ(file.documentElement().child(0).childElements().size(), 2);
    // The set shows no picture here, yet the element stays in its place, so the data fields are
    // still child 2.
    EXPECT_EQ(file.documentElement().child(0).child(0).child(1).xml(), QStringLiteral("<GRAPH/>"));
    // The nodes of both pages stand in one list, so their number must match the form's; a file
    // with one too many or one too few is refused in the next test.
    EXPECT_EQ(file.documentElement().child(0).child(0).child(2).childElements().size(), 6); // 5 + page 2's one
    EXPECT_EQ(file.documentElement().child(0).child(0).child(2).child(0).attribute(QStringLiteral("l")),
              QStringLiteral("44.00"));
    EXPECT_TRUE(ValidateAgainstDtd(file, DtdKind::LayoutSet, true));
    EXPECT_FALSE(templates::BuildLayoutSetFile(doc, 1, file));

    const QString path = dir.filePath(QStringLiteral("zestaw.formularz"));
    ASSERT_TRUE(templates::ExportLayoutSet(doc, 2, path));
    EXPECT_FALSE(doc.IsModified());

    // Into a second certificate of the same form, twice: two sets.
    CertificateDocument other;
    Shape shape;
    shape.setPicture = setPicture;
    ASSERT_TRUE(fixtures::makeFromTemplate(other, templateText(shape)));
    dropThirdLayout(other);
    other.SetModified(false);
    ASSERT_TRUE(templates::ImportLayoutSet(other, path));
    EXPECT_TRUE(other.IsModified());
    ASSERT_TRUE(templates::ImportLayoutSet(other, path));
    // A second import of the same file makes a second set and does not replace the first: with 4
    // layouts its number is 4 / 2 = 2.
    EXPECT_EQ(ids(other).mid(2), (QStringList{QStringLiteral("11=Druk/arnia: A"), QStringLiteral("12=Druk/arnia: A"),
                                              QStringLiteral("21=Druk/arnia: A"), QStringLiteral("22=Druk/arnia: A")}));
    EXPECT_EQ(other.Page(0).child(2).child(0).child(2).attribute(QStringLiteral("l")), QStringLiteral("44.00"));
    // Two base layouts and two sets of 2 make 6. Pictures get position nodes too, though the file
    // brings none for them, which keeps the nodes in step with the layout list.
    EXPECT_EQ(other.Page(0).child(1).child(0).childElements().size(), 6);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(LayoutSetFiles, ImportRefusesWhatDoesNotFit)
{
    xml::XmlDocument good;
    ASSERT_TRUE(templates::BuildLayoutSetFile(doc, 2, good));
    const QString goodText = QString::fromUtf8(good.toBytes());
    struct Row {
        const char* name;
        // bytes and reason together choose the kind of file: with bytes a container is packed
        // around them; without, the reason tells a cut container from a plain text file.
        std::function<QByteArray()> bytes; // the container's XML, or null: not a container, or cut short
        int messages;
        QString reason = {}; // under the message: why the XML load refused the text
    };
    // Makes a function that parses the good text afresh, so no edit shows in another row. edit is
    // copied because the parameter is gone when the function runs; goodText can be taken by
    // reference, as it outlives the rows.
    const auto edited = [&](std::function<void(xml::XmlNode)> edit) {
        return [&, edit] {
            xml::XmlDocument d;
            d.loadXml(goodText);
            edit(d.documentElement().child(0));
            return d.toBytes();
        };
    };
    const Row rows[] = {
        {"another form type", edited([](xml::XmlNode r) { r.setAttributeValue(0, QStringLiteral("X")); }), 1},
        {"one LAYE more", edited([](xml::XmlNode r) { r.appendChild(r.child(0).cloneNode(true)); }), 1},
        {"one LAYE less", edited([](xml::XmlNode r) { r.removeChild(r.child(1)); }), 1},
        {"no LAYE", edited([](xml::XmlNode r) { r.removeAllChildren(); }), 1},
        {"PERM one short", edited([](xml::XmlNode r) { r.child(0).child(0).removeChild(r.child(0).child(0).child(0)); }), 1},
        {"VAR one more", edited([](xml::XmlNode r) {
             r.child(1).child(2).appendChild(r.child(1).child(2).child(0).cloneNode(true));
         }), 1},
        {"grammar", edited([](xml::XmlNode r) { r.child(0).child(0).child(0).removeAttribute(QStringLiteral("f")); }), 3},
        {"not a container", {}, 1},
        {"an element past the limit of attributes",
         [&] { return testing_support::withTooManyAttributes(good.toBytes(), "LAYF"); }, 1,
         QStringLiteral("Element „LAYF” ma zbyt wiele atrybutów (więcej niż 64). (wiersz 3)")},
        {"not well formed", [] { return QByteArray("<XML>\n<DOCUMENT>\n\n"); }, 1,
         QStringLiteral("Premature end of data in tag DOCUMENT line 2 (element zaczyna się w wierszu 2, plik kończy "
                        "się w wierszu 4)")},
        {"an entity of its own type declaration used",
         [&] {
             return good.toBytes()
                 .replace("<XML", "<!DOCTYPE XML [<!ENTITY e \"1\">]>\n<XML")
                 .replace("vis=\"1\"", "vis=\"&e;\"");
         },
         1, QStringLiteral("Plik odwołuje się do encji „e” zadeklarowanej w jego deklaracji typu dokumentu. (wiersz 3)")},
        {"cut short", {}, 1, kContainerCutShort},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        const QString path = dir.filePath(QStringLiteral("zły.formularz"));
        if (row.bytes) {
            ASSERT_TRUE(PackContainer(row.bytes(), path));
        } else if (row.reason == kContainerCutShort) {
            QByteArray container;
            // Packed whole and then written four bytes short, so that what is left begins as a
            // real container.
            ASSERT_TRUE(PackContainerBytes(good.toBytes(), container));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(container.left(container.size() - 4));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("to nie jest plik formularzy");
        }
        const QByteArray before = doc.dom().toBytes();
        EXPECT_FALSE(templates::ImportLayoutSet(doc, path));
        EXPECT_EQ(doc.dom().toBytes(), before);
        EXPECT_FALSE(doc.IsModified());
        // Counted before the first is read: a wrong count fails this row, not the program.
        ASSERT_EQ(int(messages.texts().size()), row.messages);
        if (row.messages == 1) {
            EXPECT_EQ(messages.texts().first(),
                      templates::kImportNotPossible + (row.reason.isEmpty() ? QString() : "\r\n" + row.reason));
        }
    }
}

TEST_F(LayoutSetFiles, CraftedFilesAreRefusedInTime)
{
    // A layout field carrying more attributes than any layout-set file holds: the parser
    // would be busy with it for minutes.
    xml::XmlDocument good;
    ASSERT_TRUE(templates::BuildLayoutSetFile(doc, 2, good));
    QByteArray attributes;
    // The names run from a0 to a299999, so no attribute is a duplicate and only their number can
    // be the ground for refusal.
    for (int k = 0; k < 300'000; ++k)
        attributes += " a" + QByteArray::number(k) + "=\"\"";
    QByteArray crafted = good.toBytes();
    const qsizetype field = crafted.indexOf("<LAYF ");
    ASSERT_GE(field, 0);
    // The opening bracket and LAYF are five characters, so the attributes go in before the space
    // that follows; each brings its own leading space, which keeps the tag well formed.
    crafted.insert(field + 5, attributes);
    const QString path = dir.filePath(QStringLiteral("atrybuty.formularz"));
    ASSERT_TRUE(PackContainer(crafted, path));
    const QByteArray before = doc.dom().toBytes();
    EXPECT_FALSE(templates::ImportLayoutSet(doc, path));
    // The element and the line named show that the limit of 64 stopped the load, and not a later
    // check against the grammar.
    EXPECT_EQ(messages.texts(), QStringList{templates::kImportNotPossible
                                            + QStringLiteral("\r\nElement „LAYF” ma zbyt wiele atrybutów "
                                                             "(więcej niż 64). (wiersz 2)")});
    EXPECT_EQ(doc.dom().toBytes(), before);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(LayoutSetFiles, TemplateExportKeepsTheBaseLayoutsPictures)
{
    // A picture only the set shows.
    xml::XmlNode graphics = doc.Page(0).child(1);
    // The copy is visible in layout 3 alone, the set's second, and in neither base layout.
    xml::XmlNode onlySet = graphics.appendChild(graphics.child(1).cloneNode(true));
    for (int j = 0; j < 4; ++j)
        onlySet.child(j).setAttribute(QStringLiteral("vis"), j == 3 ? QStringLiteral("1") : QStringLiteral("0"));
    xml::XmlDocument file;
    ASSERT_TRUE(templates::BuildTemplateFile(doc, file));
    const xml::XmlNode root = file.documentElement();
    // Only the form and its classes go into a template; the document's two pupils stay out.
    ASSERT_EQ(root.childElements().size(), 2);
    EXPECT_EQ(root.child(0).nodeName(), QStringLiteral("DOCUMENT"));
    EXPECT_EQ(root.child(1).nodeName(), QStringLiteral("CLASSES"));
    // Counted over both pages: the picture just added is not among them, as no base layout shows
    // it.
    EXPECT_EQ(root.selectNodes(QStringLiteral("DOCUMENT/PAGES/PAGE/GRAPHICS/GRAPH")).size(), 2);
    EXPECT_TRUE(root.selectNodes(QStringLiteral("PEOPLE")).isEmpty());

    const QString path = dir.filePath(QStringLiteral("nowy.szablon"));
    ASSERT_TRUE(templates::ExportTemplate(doc, path));
    CertificateDocument made;
    ASSERT_EQ(LoadTemplateFile(made, path), TemplateOutcome::Ok);
    // The set itself stays in the template, 2 + 2 layouts; only the picture that it alone showed
    // was left out.
    EXPECT_EQ(made.LayoutCount(), 4);
    EXPECT_TRUE(made.AppendPerson());
}

// Slash, backslash and colon each become a hyphen, while dots and spaces stay. With no separator
// left, "../../x" can no longer name another folder: it becomes the single name "..-..-x".
TEST(FileNames, SanitisedAsAWhole)
{
    EXPECT_EQ(templates::SanitizeFileName(QStringLiteral("A/B:C - X/Y")), QStringLiteral("A-B-C - X-Y"));
    EXPECT_EQ(templates::SanitizeFileName(QStringLiteral("../../x")), QStringLiteral("..-..-x"));
    EXPECT_EQ(templates::SanitizeFileName(QStringLiteral("a\\b")), QStringLiteral("a-b"));
}

// ---- Backgrounds of printing-house layouts

#include "templates/QX_Obraz.h"

TEST_F(LayoutSetFiles, BackgroundSetChangedAndRemoved)
{
    const QByteArray before = doc.dom().toBytes();
    EXPECT_EQ(templates::BackgroundIndex(doc, 2, 1), -1);
    templates::SetBackground(doc, 2, 1, setPicture, QStringLiteral("210"), QStringLiteral("297"));
    EXPECT_TRUE(doc.IsModified());
    const xml::XmlNode graph = doc.Page(1).child(1).child(0);
    // The picture gets a position node for each of the four layouts but is visible only at
    // position 2, in the corner 0, 0 and with the size given. The other three are hidden and
    // empty, so neither the base layouts nor the set's other layout show it.
    EXPECT_EQ(graph.xml(), QStringLiteral("<GRAPH id=\"\" type=\"0\" content=\"%1\">"
                                          "<LAYG vis=\"0\" l=\"\" t=\"\" w=\"\" h=\"\"/><LAYG vis=\"0\" l=\"\" t=\"\" w=\"\" h=\"\"/>"
                                          "<LAYG vis=\"1\" l=\"0\" t=\"0\" w=\"210\" h=\"297\"/><LAYG vis=\"0\" l=\"\" t=\"\" w=\"\" h=\"\"/>"
                                          "</GRAPH>")
                               .arg(setPicture.toHtmlEscaped()));
    EXPECT_EQ(templates::BackgroundIndex(doc, 2, 1), 0);
    // A second call changes the picture already there, so the page still has one GRAPH and the
    // handle taken above sees the new values.
    templates::SetBackground(doc, 2, 1, QStringLiteral("/x.jpg"), QStringLiteral("200"), QStringLiteral("290"));
    EXPECT_EQ(doc.Page(1).child(1).childElements().size(), 1);
    EXPECT_EQ(graph.attribute(QStringLiteral("content")), QStringLiteral("/x.jpg"));
    EXPECT_EQ(graph.child(2).attribute(QStringLiteral("w")), QStringLiteral("200"));
    // Its own picture is removed whole.
    ASSERT_TRUE(templates::RemoveBackground(doc, 2, 1));
    EXPECT_EQ(doc.dom().toBytes(), before);
    EXPECT_FALSE(templates::RemoveBackground(doc, 2, 1));

    // A picture the base layouts show too is only hidden in this layout.
    const xml::XmlNode logo = doc.Page(0).child(1).child(1);
    logo.child(2).setAttribute(QStringLiteral("vis"), QStringLiteral("1"));
    // A picture visible in the layout counts as its background even if the form brought it along.
    // Picture 0 is hidden in the set, so the index is 1.
    ASSERT_EQ(templates::BackgroundIndex(doc, 2, 0), 1);
    ASSERT_TRUE(templates::RemoveBackground(doc, 2, 0));
    EXPECT_EQ(logo.child(2).attribute(QStringLiteral("vis")), QStringLiteral("0"));
    EXPECT_EQ(logo.child(0).attribute(QStringLiteral("vis")), QStringLiteral("1"));
}

TEST(BackgroundDialog, ChecksTheSizesForOkAndRemove)
{
    TObrazFORM dialog;
    ModalScript script;
    MessageRecorder messages;
    struct Row {
        const char* width;
        const char* height;
        const char* button;
        int result;
        QString message;
    };
    // The limits are tried on both sides: 0 and 1000 pass, -1 and 1001 do not; a fraction and an
    // empty field are refused as well. The remove button checks the sizes too. The results are 1
    // for OK, 5 for remove and 2 for cancelled.
    const Row rows[] = {
        {"1000", "0", "OkBB", 1, {}},
        {"1001", "297", "OkBB", 2, kWidthInvalid},
        {"-1", "297", "OkBB", 2, kWidthInvalid},
        {"12.5", "297", "UsunB", 2, kWidthInvalid},
        {"", "297", "OkBB", 2, kWidthInvalid},
        {"210", "", "UsunB", 2, kHeightInvalid},
        {"210", "297", "UsunB", 5, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.width) + "x" + row.height + " " + row.button);
        messages.clear();
        QString path = QStringLiteral("/a.jpg"), width = QStringLiteral("210"), height = QStringLiteral("297");
        script.then([&](QDialog& d) {
            dialog.SzerokoscE->setText(QLatin1String(row.width));
            dialog.WysokoscE->setText(QLatin1String(row.height));
            dialog.PlikE->setText(QStringLiteral("/b.jpg"));
            clickButton(d, row.button);
            // Both buttons end the dialog as accepted when the sizes pass; EditBackground then
            // tells them apart by 1 and 5. After a refusal the dialog is still open and must be
            // cancelled here, or EditBackground would not return.
            if (d.result() != QDialog::Accepted)
                clickButton(d, "AnulujBB");
        });
        EXPECT_EQ(dialog.EditBackground(path, width, height), row.result);
        EXPECT_EQ(messages.texts(), row.message.isEmpty() ? QStringList() : QStringList{row.message});
        // The caller's path takes the typed one only on OK; cancel and remove leave it.
        EXPECT_EQ(path, row.result == 1 ? QStringLiteral("/b.jpg") : QStringLiteral("/a.jpg"));
    }
}

// A file chosen as the background that the page could not show as a picture is refused
// on OK with the dialog left open, and the caller's path stays; pictures, and a file
// that is not there (the page leaves it out), pass, and "Usuń tło" needs no picture.
TEST(BackgroundDialog, RefusesAFileThatIsNoPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto picture = [&](const char* name, const char* format) {
        QImage image(20, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(image.save(path, format)) << name;
        return path;
    };
    const auto bytes = [&](const char* name, const QByteArray& content) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    };
    struct Row {
        const char* name;
        QString file;
        const char* button;
        int result;
    };
    // Both name and content count: a JPEG named .txt is refused, and so is text named .jpg, while
    // a BMP with no extension passes. XPM is refused though Qt can write it. The GIF needs its
    // length given, as its bytes contain zeros at which a string would end. The last row uses the
    // opis.jpg written by an earlier row, which works because a braced list is evaluated in order.
    const Row rows[] = {
        {"JPEG", picture("skan.jpg", "JPG"), "OkBB", 1},
        {"PNG", picture("skan.png", "PNG"), "OkBB", 1},
        {"BMP without its extension", picture("skan", "BMP"), "OkBB", 1},
        // Qt writes no GIF: a picture of one white pixel, as its bytes.
        {"GIF", bytes("skan.gif", QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                                             "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                                             "\x00\x02\x02" "D\x01\x00;", 43)), "OkBB", 1},
        {"not there", dir.filePath(QStringLiteral("brak.jpg")), "OkBB", 1},
        {"text named .jpg", bytes("opis.jpg", "to nie jest obraz"), "OkBB", 2},
        {"empty .bmp", bytes("pusty.bmp", {}), "OkBB", 2},
        {"JPEG named .txt", [&] {
             const QString jpeg = picture("skan2.jpg", "JPG");
             const QString txt = dir.filePath(QStringLiteral("skan.txt"));
             EXPECT_TRUE(QFile::copy(jpeg, txt));
             return txt;
         }(), "OkBB", 2},
        {"XPM", picture("skan.xpm", "XPM"), "OkBB", 2},
        {"text named .jpg, background removed", dir.filePath(QStringLiteral("opis.jpg")), "UsunB", 5},
    };
    TObrazFORM dialog;
    ModalScript script;
    MessageRecorder messages;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        QString path = QStringLiteral("/a.jpg"), width = QStringLiteral("210"), height = QStringLiteral("297");
        bool stayedOpen = false;
        script.then([&](QDialog& d) {
            dialog.PlikE->setText(row.file);
            clickButton(d, row.button);
            // Read before the cancel click, so it tells a refusal that kept the dialog open from a
            // close; the remove button also ends the dialog as accepted.
            stayedOpen = d.result() != QDialog::Accepted;
            if (stayedOpen)
                clickButton(d, "AnulujBB");
        });
        EXPECT_EQ(dialog.EditBackground(path, width, height), row.result);
        EXPECT_EQ(stayedOpen, row.result == 2);
        EXPECT_EQ(messages.texts(), row.result == 2 ? QStringList{kNotAPicture} : QStringList());
        EXPECT_EQ(path, row.result == 1 ? row.file : QStringLiteral("/a.jpg"));
    }
}

// ---- A set printed: the fields at the set's places, the scanned form left out

#include "certificate/pages/PageMarkup.h"

TEST_F(LayoutSetFiles, SetLayoutPrintsItsFieldsWithoutItsBackground)
{
    // Layout 2 now has a visible picture and the base layouts have theirs, so leaving pictures out
    // must depend on the layout printed.
    templates::SetBackground(doc, 2, 0, setPicture, QStringLiteral("210"), QStringLiteral("297"));
    doc.SetFieldValueAt(0, doc.Page(0).child(2).child(0), QStringLiteral("Anna Nowak"));
    pages::RenderOptions options;
    options.galleryFolder = gallery;
    const QString set = pages::RenderPageHtml(doc, 0, 0, 2, 0, 0, options);
    const QString base = pages::RenderPageHtml(doc, 0, 0, 0, 0, 0, options);
    EXPECT_TRUE(set.contains(QStringLiteral("left:44.00mm")));
    EXPECT_TRUE(set.contains(QStringLiteral("Anna Nowak")));
    EXPECT_FALSE(set.contains(QStringLiteral("tło.png")));
    EXPECT_FALSE(set.contains(QStringLiteral("<img")));
    EXPECT_TRUE(base.contains(QStringLiteral("left:30.00mm")));
    // The base page does contain a picture with the same options, which gives the check for its
    // absence in the set its meaning.
    EXPECT_TRUE(base.contains(QStringLiteral("<img")));
}
