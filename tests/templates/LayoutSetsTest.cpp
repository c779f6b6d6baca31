// Printing-house layout sets on the document, without the designer: ids and positions
// of new, renamed and deleted sets, the layout-set and template files, the import and
// its refusals, backgrounds and the free-text field.
#include "LayoutSetsFixture.h"

#include "certificate/CertificateFile.h"
#include "core/storage/DocumentContainer.h"
#include "core/storage/QN_DTD.h"
#include "platform/xml/XmlDocument.h"
#include "support/UiDoubles.h"
#include "templates/LayoutSets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::MessageRecorder;
namespace lt = templates;

namespace {

QStringList layoutIds(const CertificateDocument& doc)
{
    QStringList ids;
    for (const xml::XmlNode& layl : doc.LayoutList().childElements())
        ids << layl.attribute(QStringLiteral("id"));
    return ids;
}

QStringList layoutNames(const CertificateDocument& doc)
{
    QStringList names;
    for (const xml::XmlNode& layl : doc.LayoutList().childElements())
        names << layl.text();
    return names;
}

// Every FIELD has one LAYF and every GRAPH one LAYG per layout.
void expectInStep(const CertificateDocument& doc)
{
    const int n = doc.LayoutList().childElements().size();
    for (const QString& q : {QStringLiteral("//FIELD"), QStringLiteral("//GRAPH")})
        for (const xml::XmlNode& node : doc.dom().selectNodes(q))
            EXPECT_EQ(node.childElements().size(), n) << node.attribute(QStringLiteral("id")).toStdString();
}

QByteArray unpacked(const QString& path)
{
    QByteArray xml;
    EXPECT_TRUE(UnpackContainer(path, xml));
    return xml;
}

QString withoutDeclaration(const QByteArray& xml)
{
    QString s = QString::fromUtf8(xml).trimmed();
    if (s.startsWith(QStringLiteral("<?xml")))
        s = s.mid(s.indexOf(QStringLiteral("?>")) + 2).trimmed();
    return s;
}

class LayoutSetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(layoutfixture::make(doc));
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    CertificateDocument doc;
    MessageRecorder messages;
};

} // namespace

TEST_F(LayoutSetsTest, SetsTakeTheirIdsFromTheLayoutCountAndStayInStep)
{
    enum Op { Add, Rename, Delete };
    struct Step {
        const char* what;
        Op op;
        int position;
        QString name;
        QStringList ids;
        QStringList names;
    };
    const QString a = QStringLiteral("Drukarnia A"), b = QStringLiteral("Drukarnia B"), z = QStringLiteral("Zwykłe"),
                  w = QStringLiteral("Wyróżnienie");
    const Step steps[] = {
        {"first set", Add, -1, a, {"1", "2", "11", "12"}, {z, w, a, a}},
        {"second set", Add, -1, b, {"1", "2", "11", "12", "21", "22"}, {z, w, a, a, b, b}},
        {"rename from the set's second layout", Rename, 5, "B2", {"1", "2", "11", "12", "21", "22"}, {z, w, a, a, "B2", "B2"}},
        {"rename from the set's first layout", Rename, 2, "A2", {"1", "2", "11", "12", "21", "22"}, {z, w, "A2", "A2", "B2", "B2"}},
        {"rename of a base layout does nothing", Rename, 1, "X", {"1", "2", "11", "12", "21", "22"}, {z, w, "A2", "A2", "B2", "B2"}},
        {"delete set 1", Delete, 3, {}, {"1", "2", "21", "22"}, {z, w, "B2", "B2"}},
        // The number is the layout count divided by B: it can repeat a living set's ids.
        {"a new set reuses the number", Add, -1, "C", {"1", "2", "21", "22", "21", "22"}, {z, w, "B2", "B2", "C", "C"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        switch (s.op) {
        case Add: EXPECT_GE(lt::AddLayoutSet(doc, s.name), 1); break;
        case Rename: lt::RenameLayoutSet(doc, s.position, s.name); break;
        case Delete: lt::DeleteLayoutSet(doc, s.position); break;
        }
        EXPECT_EQ(layoutIds(doc), s.ids);
        EXPECT_EQ(layoutNames(doc), s.names);
        expectInStep(doc);
    }
    EXPECT_EQ(lt::LayoutListItems(doc),
              (QStringList{"Kompletne, Zwykłe", "Kompletne, Wyróżnienie", "B2, Zwykłe", "B2, Wyróżnienie", "C, Zwykłe",
                           "C, Wyróżnienie"}));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.BindingProblem().isEmpty());
    EXPECT_TRUE(CheckAgainstDtd(doc.dom(), DtdKind::CertificateV3).valid);
}

TEST_F(LayoutSetsTest, NewSetHidesFixedTextsAndPicturesAndCopiesDataFields)
{
    ASSERT_EQ(lt::AddLayoutSet(doc, QStringLiteral("Drukarnia A")), 1);
    const xml::XmlNode fixed = doc.dom().selectSingleNode(QStringLiteral("//FIELD[@id='s1']"));
    for (int l : {2, 3})
        EXPECT_EQ(fixed.child(l).xml(),
                  QStringLiteral("<LAYF vis=\"0\" l=\"\" t=\"\" w=\"\" h=\"\" i=\"\" lh=\"\" al=\"\" f=\"\" s=\"\" at=\"\"/>"));
    const xml::XmlNode graph = doc.dom().selectSingleNode(QStringLiteral("//GRAPH[@id='g1']"));
    EXPECT_EQ(graph.child(3).xml(), QStringLiteral("<LAYG vis=\"0\" l=\"\" t=\"\" w=\"\" h=\"\"/>"));
    for (const char* id : {"v1", "v2", "v3"}) {
        const xml::XmlNode field = doc.dom().selectSingleNode(QStringLiteral("//FIELD[@id='%1']").arg(id));
        EXPECT_EQ(field.child(2).xml(), field.child(0).xml()) << id;
        EXPECT_EQ(field.child(3).xml(), field.child(1).xml()) << id;
    }
}

TEST_F(LayoutSetsTest, WithoutBaseLayoutsNothingIsMadeAndSetsAreListedByName)
{
    CertificateDocument noBase;
    ASSERT_TRUE(fixtures::makeFromTemplate(noBase, layoutfixture::templateText(QStringLiteral("T"), false)));
    const QByteArray before = noBase.dom().toBytes();
    EXPECT_EQ(lt::BaseLayoutCount(noBase), 0);
    EXPECT_EQ(lt::AddLayoutSet(noBase, QStringLiteral("X")), -1);
    lt::RenameLayoutSet(noBase, 1, QStringLiteral("X"));
    lt::DeleteLayoutSet(noBase, 1);
    xml::XmlDocument out;
    EXPECT_FALSE(lt::BuildLayoutSetXml(noBase, 1, out));
    EXPECT_EQ(noBase.dom().toBytes(), before);
    EXPECT_EQ(lt::LayoutListItems(noBase), (QStringList{"Drukarnia", "Drukarnia"}));
}

TEST(LayoutSetFileNames, ProposedNameIsSanitisedWhole)
{
    struct Case {
        QString type, set, expected;
    };
    const Case cases[] = {
        {"A/B:C", "X/Y", "A-B-C - X-Y"},
        {"T", "../../x", "T - ..-..-x"},
        {"T\\1", "C:\\tmp", "T-1 - C--tmp"},
        {"Świadectwo", "Drukarnia Łódź", "Świadectwo - Drukarnia Łódź"},
    };
    for (const Case& c : cases) {
        CertificateDocument doc;
        ASSERT_TRUE(layoutfixture::make(doc, c.type, 0));
        ASSERT_EQ(lt::AddLayoutSet(doc, c.set), 1);
        for (int p : {2, 3})
            EXPECT_EQ(lt::ProposedSetFileName(doc, p), c.expected) << c.type.toStdString() << " " << c.set.toStdString();
        EXPECT_FALSE(lt::ProposedSetFileName(doc, 2).contains(QLatin1Char('/')));
    }
}

TEST_F(LayoutSetsTest, SetFileHoldsTheSetsLayoutsInOrderAndPassesItsGrammar)
{
    lt::AddLayoutSet(doc, QStringLiteral("Drukarnia A"));
    // Moved onto the printed lines in the set's second layout.
    doc.dom().selectSingleNode(QStringLiteral("//FIELD[@id='v1']")).child(3).setAttribute(QStringLiteral("l"), QStringLiteral("99"));
    const QString file = path(QStringLiteral("a.formularz"));
    ASSERT_TRUE(lt::ExportLayoutSet(doc, 3, file));
    EXPECT_EQ(DetectContainerKind(file), ContainerPlain);

    const QString hidden =
        QStringLiteral("<LAYF vis=\"0\" l=\"\" t=\"\" w=\"\" h=\"\" i=\"\" lh=\"\" al=\"\" f=\"\" s=\"\" at=\"\"/>");
    using layoutfixture::layf;
    QString moved = layf("1", "35", "55.00");
    moved.replace(QStringLiteral("l=\"35\""), QStringLiteral("l=\"99\""));
    const QString expected = QStringLiteral("<XML><DOCUMENT type=\"T-1\" lname=\"Drukarnia A\">")
        + QStringLiteral("<LAYE><PERM>") + hidden + hidden + QStringLiteral("</PERM><GRAPH/><VAR>")
        + layf("1", "30", "50.00") + layf("0", "40", "60.00") + layf("1", "50", "70.00")
        + QStringLiteral("</VAR></LAYE><LAYE><PERM>") + hidden + hidden + QStringLiteral("</PERM><GRAPH/><VAR>") + moved
        + layf("1", "45", "65.00") + layf("1", "55", "75.00") + QStringLiteral("</VAR></LAYE></DOCUMENT></XML>");
    EXPECT_EQ(withoutDeclaration(unpacked(file)), expected);

    xml::XmlDocument back;
    ASSERT_TRUE(LoadDocumentFile(back, file));
    EXPECT_TRUE(CheckAgainstDtd(back, DtdKind::LayoutSet).valid);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(LayoutSetsTest, TemplateExportDropsSetOnlyPicturesAndPupilsAndOpensAsATemplate)
{
    lt::AddLayoutSet(doc, QStringLiteral("Drukarnia A"));
    lt::SetBackground(doc, 2, 0, {QStringLiteral("/skany/druk.jpg"), QStringLiteral("200"), QStringLiteral("280")});
    ASSERT_EQ(doc.Page(0).selectNodes(QStringLiteral("GRAPHICS/GRAPH")).size(), 2);
    const QString file = path(QStringLiteral("nowy.szablon"));
    ASSERT_TRUE(lt::ExportTemplate(doc, file));
    EXPECT_EQ(DetectContainerKind(file), ContainerPlain);

    xml::XmlDocument back;
    ASSERT_TRUE(LoadDocumentFile(back, file));
    EXPECT_TRUE(CheckAgainstDtd(back, DtdKind::Template).valid);
    const xml::XmlNode root = back.documentElement();
    EXPECT_FALSE(root.hasAttribute(QStringLiteral("ver")));
    QStringList children;
    for (const xml::XmlNode& c : root.childElements())
        children << c.nodeName();
    EXPECT_EQ(children, (QStringList{"DOCUMENT", "CLASSES"}));
    QStringList pictures;
    for (const xml::XmlNode& g : back.selectNodes(QStringLiteral("//GRAPH")))
        pictures << g.attribute(QStringLiteral("content"));
    // The set-only background goes; a picture one base layout shows stays.
    EXPECT_EQ(pictures, (QStringList{"logo.png", "herb.png"}));
    EXPECT_EQ(back.selectNodes(QStringLiteral("//LAYL")).size(), 4);

    CertificateDocument fresh;
    ASSERT_EQ(LoadTemplateFile(fresh, file), TemplateOutcome::Ok);
    EXPECT_EQ(fresh.PupilCount(), 0);
    EXPECT_TRUE(fresh.AppendPerson());
    EXPECT_TRUE(fresh.BindingProblem().isEmpty());
}

TEST_F(LayoutSetsTest, ImportedSetArrivesInAnotherDocumentAndTwiceMakesTwoSets)
{
    lt::AddLayoutSet(doc, QStringLiteral("Drukarnia A"));
    doc.dom().selectSingleNode(QStringLiteral("//FIELD[@id='v3']")).child(2).setAttribute(QStringLiteral("t"), QStringLiteral("88.00"));
    const QString file = path(QStringLiteral("a.formularz"));
    ASSERT_TRUE(lt::ExportLayoutSet(doc, 2, file));

    CertificateDocument next;
    ASSERT_TRUE(layoutfixture::make(next));
    int k = 0;
    ASSERT_EQ(lt::ImportLayoutSet(next, file, &k), lt::ImportOutcome::Imported);
    EXPECT_EQ(k, 1);
    ASSERT_EQ(lt::ImportLayoutSet(next, file, &k), lt::ImportOutcome::Imported);
    EXPECT_EQ(k, 2);
    EXPECT_EQ(layoutIds(next), (QStringList{"1", "2", "11", "12", "21", "22"}));
    EXPECT_EQ(layoutNames(next).mid(2), QStringList(4, QStringLiteral("Drukarnia A")));
    expectInStep(next);
    for (const char* id : {"s1", "v1", "v2", "v3"}) {
        const xml::XmlNode mine = doc.dom().selectSingleNode(QStringLiteral("//FIELD[@id='%1']").arg(id));
        const xml::XmlNode theirs = next.dom().selectSingleNode(QStringLiteral("//FIELD[@id='%1']").arg(id));
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(theirs.child(2 + j).xml(), mine.child(2 + j).xml()) << id;
            EXPECT_EQ(theirs.child(4 + j).xml(), mine.child(2 + j).xml()) << id;
        }
    }
    for (const xml::XmlNode& g : next.dom().selectNodes(QStringLiteral("//GRAPH")))
        for (int l = 2; l < 6; ++l)
            EXPECT_EQ(g.child(l).attribute(QStringLiteral("vis")), QStringLiteral("0"));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(next.IsModified());
    EXPECT_TRUE(next.BindingProblem().isEmpty());
}

TEST_F(LayoutSetsTest, ImportRefusesFilesThatDoNotFitAndChangesNothing)
{
    lt::AddLayoutSet(doc, QStringLiteral("Drukarnia A"));
    xml::XmlDocument good;
    ASSERT_TRUE(lt::BuildLayoutSetXml(doc, 2, good));
    const QString goodText = withoutDeclaration(good.toBytes());
    const QString laye = goodText.mid(goodText.indexOf(QStringLiteral("<LAYE>")),
                                      goodText.indexOf(QStringLiteral("</LAYE>")) + 7 - goodText.indexOf(QStringLiteral("<LAYE>")));
    const QString oneLayf = layoutfixture::layf("1", "1", "1.00");
    const QString hidden =
        QStringLiteral("<LAYF vis=\"0\" l=\"\" t=\"\" w=\"\" h=\"\" i=\"\" lh=\"\" al=\"\" f=\"\" s=\"\" at=\"\"/>");

    struct Case {
        const char* what;
        std::function<QByteArray()> file; // container bytes
        lt::ImportOutcome outcome;
        QString message;
    };
    const auto packed = [](const QString& text) {
        QByteArray c;
        PackContainerBytes(text.toUtf8(), c);
        return c;
    };
    const auto edited = [&](const QString& from, const QString& to) {
        QString t = goodText;
        t.replace(t.indexOf(from), from.size(), to);
        return packed(t);
    };
    const QString refused = lt::kImportRefused;
    const Case cases[] = {
        {"another form type", [&] { return edited(QStringLiteral("type=\"T-1\""), QStringLiteral("type=\"T-2\"")); },
         lt::ImportOutcome::Refused, refused},
        {"one LAYE more", [&] { return edited(QStringLiteral("</DOCUMENT>"), laye + QStringLiteral("</DOCUMENT>")); },
         lt::ImportOutcome::Refused, refused},
        {"one LAYE less", [&] { return edited(laye, QString()); }, lt::ImportOutcome::Refused, refused},
        {"no LAYE", [&] { return packed(QStringLiteral("<XML><DOCUMENT type=\"T-1\" lname=\"X\"/></XML>")); },
         lt::ImportOutcome::Refused, refused},
        {"one fixed text less", [&] { return edited(QStringLiteral("<PERM>") + hidden, QStringLiteral("<PERM>")); },
         lt::ImportOutcome::Refused, refused},
        {"one data field more", [&] { return edited(QStringLiteral("<VAR>"), QStringLiteral("<VAR>") + oneLayf); },
         lt::ImportOutcome::Refused, refused},
        {"not a container", [] { return QByteArray("just text, no container"); }, lt::ImportOutcome::Unreadable, refused},
        {"not XML", [&] { return packed(QStringLiteral("<XML><DOCUMENT")); }, lt::ImportOutcome::Unreadable, refused},
        {"fails the grammar", [&] { return packed(QStringLiteral("<XML><DOCUMENT type=\"T-1\"/></XML>")); },
         lt::ImportOutcome::Invalid, QStringLiteral("Błędna zawartość pliku!")},
    };
    CertificateDocument target;
    ASSERT_TRUE(layoutfixture::make(target));
    const QByteArray before = target.dom().toBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("zly.formularz"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file());
        f.close();
        messages.clear();
        EXPECT_EQ(lt::ImportLayoutSet(target, file), c.outcome);
        EXPECT_GE(messages.count(c.message), 1) << messages.texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(target.dom().toBytes(), before);
    }
    // A file that is not there at all.
    EXPECT_EQ(lt::ImportLayoutSet(target, path(QStringLiteral("brak.formularz"))), lt::ImportOutcome::Unreadable);
}

TEST_F(LayoutSetsTest, BackgroundIsAddedChangedAndRemoved)
{
    lt::AddLayoutSet(doc, QStringLiteral("Drukarnia A"));
    const lt::Background start = lt::CurrentBackground(doc, 2, 0);
    EXPECT_EQ(start.path, QString());
    EXPECT_EQ(start.width, QStringLiteral("210"));
    EXPECT_EQ(start.height, QStringLiteral("297"));

    lt::SetBackground(doc, 2, 0, {QStringLiteral("picture.jpg"), QStringLiteral("200"), QStringLiteral("280")});
    EXPECT_TRUE(doc.IsModified());
    const xml::XmlNodeList graphs = doc.Page(0).selectNodes(QStringLiteral("GRAPHICS/GRAPH"));
    ASSERT_EQ(graphs.size(), 2);
    QString expected = QStringLiteral("<GRAPH id=\"\" type=\"0\" content=\"picture.jpg\">");
    for (int l = 0; l < 4; ++l)
        expected += l == 2 ? QStringLiteral("<LAYG vis=\"1\" l=\"0\" t=\"0\" w=\"200\" h=\"280\"/>")
                           : QStringLiteral("<LAYG vis=\"0\" l=\"\" t=\"\" w=\"\" h=\"\"/>");
    EXPECT_EQ(graphs.at(1).xml(), expected + QStringLiteral("</GRAPH>"));
    EXPECT_TRUE(CheckAgainstDtd(doc.dom(), DtdKind::CertificateV3).valid);

    // The dialog shows it the next time; a change stays in the same picture.
    const lt::Background shown = lt::CurrentBackground(doc, 2, 0);
    EXPECT_EQ(shown.path, QStringLiteral("picture.jpg"));
    EXPECT_EQ(shown.width, QStringLiteral("200"));
    lt::SetBackground(doc, 2, 0, {QStringLiteral("inny.bmp"), QStringLiteral("100"), QStringLiteral("150")});
    EXPECT_EQ(doc.Page(0).selectNodes(QStringLiteral("GRAPHICS/GRAPH")).size(), 2);
    EXPECT_EQ(lt::CurrentBackground(doc, 2, 0).path, QStringLiteral("inny.bmp"));
    EXPECT_EQ(lt::CurrentBackground(doc, 3, 0).path, QString()); // the other layout of the set has none

    // A picture of this layout alone goes whole.
    doc.SetModified(false);
    EXPECT_TRUE(lt::RemoveBackground(doc, 2, 0));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Page(0).selectNodes(QStringLiteral("GRAPHICS/GRAPH")).size(), 1);
    EXPECT_FALSE(lt::RemoveBackground(doc, 2, 0));
}

TEST_F(LayoutSetsTest, RemovingAPictureOtherLayoutsShowHidesItOnlyInThisOne)
{
    lt::AddLayoutSet(doc, QStringLiteral("Drukarnia A"));
    xml::XmlNode g1 = doc.dom().selectSingleNode(QStringLiteral("//GRAPH[@id='g1']"));
    g1.child(2).setAttribute(QStringLiteral("vis"), QStringLiteral("1"));
    EXPECT_TRUE(lt::RemoveBackground(doc, 2, 0));
    g1 = doc.dom().selectSingleNode(QStringLiteral("//GRAPH[@id='g1']"));
    ASSERT_FALSE(g1.isNull());
    EXPECT_EQ(g1.child(2).attribute(QStringLiteral("vis")), QStringLiteral("0"));
    EXPECT_EQ(g1.child(0).attribute(QStringLiteral("vis")), QStringLiteral("1"));
    EXPECT_EQ(g1.child(1).attribute(QStringLiteral("vis")), QStringLiteral("1"));
}

TEST(BackgroundSize, WholeNumbersFromZeroToAThousand)
{
    const struct {
        QString text;
        bool ok;
    } cases[] = {{"1000", true}, {"0", true}, {"210", true}, {"1001", false}, {"-1", false},
                 {"12.5", false}, {"", false},  {"abc", false}, {"12,5", false}};
    for (const auto& c : cases)
        EXPECT_EQ(lt::IsValidBackgroundSize(c.text), c.ok) << c.text.toStdString();
}

TEST_F(LayoutSetsTest, FreeTextFieldGoesToEveryLayoutAndEveryPupilByPosition)
{
    lt::AddLayoutSet(doc, QStringLiteral("Drukarnia A"));
    ASSERT_TRUE(doc.dom().selectSingleNode(QStringLiteral("/XML/DOCUMENT/LAYOUTLIST/LAYL[3]")).isElement());
    // Drop one layout so the document has three.
    doc.LayoutList().removeChild(doc.LayoutList().childElements().at(3));
    for (const QString& q : {QStringLiteral("//FIELD"), QStringLiteral("//GRAPH")})
        for (xml::XmlNode n : doc.dom().selectNodes(q))
            n.removeChild(n.childElements().at(3));
    // A page number that does not match the position must not matter.
    for (int pupil = 0; pupil < 2; ++pupil)
        xml::XmlNode(doc.Person(pupil).childElements().at(1)).setAttribute(QStringLiteral("number"), QStringLiteral("7"));
    doc.SetModified(false);

    ASSERT_TRUE(lt::AddFreeTextField(doc, 1));
    EXPECT_TRUE(doc.IsModified());
    const xml::XmlNode field = doc.Page(1).selectSingleNode(QStringLiteral("VARIABLE")).lastChild();
    const QString layf = QStringLiteral("<LAYF vis=\"1\" l=\"10\" t=\"10.00\" w=\"20\" h=\"4\" i=\"0\" lh=\"\" al=\"left\" "
                                        "f=\"Arial\" s=\"10\" at=\"\"/>");
    EXPECT_EQ(field.xml(), QStringLiteral("<FIELD id=\"\" type=\"6\" to=\"0\" content=\"Dopisek\">") + layf + layf + layf
                               + QStringLiteral("</FIELD>"));
    for (int pupil = 0; pupil < 2; ++pupil) {
        const xml::XmlNode pg = doc.Person(pupil).childElements().at(1);
        ASSERT_EQ(pg.childElements().size(), 2);
        EXPECT_EQ(pg.lastChild().xml(), QStringLiteral("<FIELDV/>"));
        EXPECT_EQ(doc.Person(pupil).childElements().at(0).childElements().size(), 2);
    }
    EXPECT_TRUE(doc.BindingProblem().isEmpty()) << doc.BindingProblem().toStdString();

    const QString file = path(QStringLiteral("klasa.crtv"));
    ASSERT_TRUE(SaveCertificateFile(doc, file, false, {}, {}));
    CertificateDocument back;
    const OpenResult opened = LoadCertificateFile(back, file);
    ASSERT_EQ(opened.outcome, OpenOutcome::Opened);
    EXPECT_EQ(back.Page(1).selectSingleNode(QStringLiteral("VARIABLE")).childElements().size(), 2);
}

TEST_F(LayoutSetsTest, ExportThatCannotBeWrittenSaysSo)
{
    lt::AddLayoutSet(doc, QStringLiteral("Drukarnia A"));
    // A folder that is a plain file: no one, root included, can write beneath it.
    const QString blocker = path(QStringLiteral("plik"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QByteArray before = doc.dom().toBytes();
    EXPECT_FALSE(lt::ExportLayoutSet(doc, 2, blocker + QStringLiteral("/a.formularz")));
    EXPECT_FALSE(lt::ExportTemplate(doc, blocker + QStringLiteral("/a.szablon")));
    EXPECT_EQ(messages.count(QStringLiteral("Błąd zapisu pliku!")), 2);
    EXPECT_EQ(doc.dom().toBytes(), before);

    EXPECT_FALSE(QFileInfo::exists(blocker + QStringLiteral("/a.formularz")));
}
