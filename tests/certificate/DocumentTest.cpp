/*
 * Checks the certificate document as a tree whose parts are tied together by position: the fields
 * of a page to a pupil's values, and a pupil to a grade string. One group runs the same edits on a
 * document that keeps its lookups and on one that reads the tree afresh, and demands equal
 * results. The others load or build small documents and check version detection, conversion, the
 * making of a document from a template, and the storing and removal of pupils. A typical path is
 * load, then DetectVersion or MakeFromTemplate, then Bind where the tree came from a file, then
 * reads and writes by pupil and field code.
 */
#include "Fixtures.h"

#include "certificate/CertificateDocument.h"
#include "certificate/CertificateFile.h"
#include "certificate/DocumentGrammar.h"
#include "certificate/FieldTypes.h"
#include "certificate/GradeStrings.h"
#include "certificate/PupilList.h"
#include "certificate/SubjectList.h"
#include "core/QN_Uzytkowe.h"
#include "core/storage/QN_DTD.h"
#include "core/storage/XMLStale.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Gives the names in stored order. That order matters because a pupil's attributes are also read
// by position.
QStringList attributeNames(const xml::XmlNode& node)
{
    QStringList names;
    for (int i = 0; i < node.attributeCount(); ++i)
        names << node.attributeName(i);
    return names;
}

const QString kDataFields = QStringLiteral("/XML/DOCUMENT/PAGES/PAGE/VARIABLE/FIELD");

// A pupil's value of a code as the binding rules give it, read from the tree itself.
QString valueFromTheTree(const CertificateDocument& doc, int pupil, int code)
{
    // A code and its negative are two variants of one field. The query takes whichever comes first
    // in the document, with no preference for the sign that was asked for.
    const xml::XmlNode field =
        doc.dom().selectSingleNode(kDataFields + QStringLiteral("[@type=%1 or @type=%2]").arg(code).arg(-code));
    if (!field)
        return {};
    const xml::XmlNode people = doc.dom().selectSingleNode(QStringLiteral("/XML/PEOPLE"));
    // Nothing in a value names its field, the position alone does: the index of the page picks the
    // pupil's PG, the index of the field picks the FIELDV in it. The third field of the second
    // page is read from child(1).child(2).
    return people.child(pupil).child(NodeSiblingIndex(field.parent().parent())).child(NodeSiblingIndex(field)).text();
}

// Everything the document keeps per pupil against what the tree holds at the moment:
// pupils and grade strings by position, the fields of every type, the values of the
// first, a middle and the last pupil, the base layouts.
void expectLookupsMatchTheTree(const CertificateDocument& doc)
{
    const xml::XmlNode people = doc.dom().selectSingleNode(QStringLiteral("/XML/PEOPLE"));
    const xml::XmlNode notes = doc.dom().selectSingleNode(QStringLiteral("/XML/NOTES"));
    // A fatal check, because the walk below relies on equal counts. Here it leaves just this
    // helper, not the test that called it.
    ASSERT_EQ(doc.PupilCount(), people.childCount());
    int p = 0;
    // Steps through pupils and grade strings side by side by their siblings, without using the
    // document's own access by index, which is the thing under test.
    for (xml::XmlNode person = people.firstChild(), pern = notes.firstChild(); person;
         person = person.nextSibling(), pern = pern.nextSibling(), ++p) {
        ASSERT_TRUE(doc.Person(p) == person) << "pupil " << p;
        ASSERT_TRUE(doc.Pern(p) == pern) << "grade string " << p;
    }
    // After the loop p equals the number of pupils, one past the last, and has to give a null
    // node.
    EXPECT_TRUE(doc.Person(p).isNull());
    EXPECT_TRUE(doc.Pern(p).isNull());
    // These two are asked for whether or not a field has them, to cover codes that the template
    // does not use.
    QSet<int> codes{0, 999};
    for (const xml::XmlNode& field : doc.dom().selectNodes(kDataFields))
        codes << std::abs(field.attribute(QStringLiteral("type")).toInt());
    // In an empty class this is -1, and the check below skips a negative pupil.
    const int last = doc.PupilCount() - 1;
    for (int code : codes)
        for (int c : {code, -code}) {
            // FieldsOfType goes by the exact signed type, whereas GetFieldValue in the loop below
            // accepts either sign. Both signs are therefore tried for each code.
            EXPECT_TRUE(doc.FieldsOfType(c) == doc.dom().selectNodes(kDataFields + QStringLiteral("[@type=%1]").arg(c)))
                << "fields of type " << c;
            for (int pupil : {0, last / 2, last})
                EXPECT_TRUE(pupil < 0 || doc.GetFieldValue(pupil, c) == valueFromTheTree(doc, pupil, c))
                    << c << " of pupil " << pupil;
        }
    EXPECT_TRUE(doc.BaseLayouts() == doc.dom().selectNodes(QStringLiteral("/XML/DOCUMENT/LAYOUTLIST/LAYL[@id < 10]")));
}

// Edits of every kind, through the document and straight on its tree.
struct Edit {
    const char* name;
    // Gets the document as its sole input and is applied to two of them, so it has to do the same
    // to both; anything random or taken from the clock would make the saved bytes differ.
    std::function<void(CertificateDocument&)> apply;
};

// The order counts, because the edits pile up on one document: a field of type 6 is added before
// the edits that store a pupil for the changed template and write to that field.
const QList<Edit>& edits()
{
    static const QList<Edit> list{
        {"a pupil stored",
         [](CertificateDocument& d) {
             PersonData p = person(QStringLiteral("Zofia Wiśniewska"), QStringLiteral("41"));
             p.dayMonth = QStringLiteral("5 marca");
             p.year = QStringLiteral("2010");
             p.birthPlace = QStringLiteral("Wrocławiu");
             p.pesel = QStringLiteral("10230512345");
             d.StoreNewPersonData(p);
         }},
        {"values and grades written",
         [](CertificateDocument& d) {
             // Writes to the last pupil and to the first, the two ends of the lookups by position.
             const int last = d.PupilCount() - 1;
             d.SetFieldValue(last, 10, QStringLiteral("Zofia Maria Wiśniewska"));
             d.SetFieldValue(0, 20, QStringLiteral("2023  2024"));
             d.SetPersonValue(last, PersonNr, QStringLiteral("7"));
             // The marks run from 1 to 6 and start again: subject 0 gets 1, subject 5 gets 6,
             // subject 6 gets 1.
             for (int s = 0; s < d.SubjectCount(); ++s)
                 SetGradeChar(d, last, s, QChar(u'1' + s % 6));
         }},
        {"a pupil removed from the middle", [](CertificateDocument& d) { d.DeletePupil(d.PupilCount() / 2); }},
        {"sorted by name",
         [](CertificateDocument& d) { SortPupilsByColumn(d, ConfigurePersonColumns(d).codes, 1, -1); }},
        {"a subject added", [](CertificateDocument& d) { AddSubject(d, QStringLiteral("język hiszpański"), true); }},
        {"a field's type switched in the tree",
         [](CertificateDocument& d) {
             xml::XmlNode field = d.dom().selectSingleNode(kDataFields);
             const int type = field.attribute(QStringLiteral("type")).toInt();
             // Goes past the document's methods, straight to the tree. The write that follows must
             // find the fields that have type 10 now; a lookup left from before the switch would
             // send it to the wrong ones.
             field.setAttribute(QStringLiteral("type"), QString::number(type == 10 ? 17 : 10));
             d.SetFieldValue(0, 10, QStringLiteral("Nowe imię"));
         }},
        {"a data field added in the tree",
         [](CertificateDocument& d) {
             xml::XmlNode variable = d.Page(0).child(2);
             // The copy goes to the end of its parent, so the fields before it keep their
             // positions and the values already stored stay bound to them.
             xml::XmlNode field = variable.appendChild(variable.firstChild().cloneNode(true));
             field.setAttribute(QStringLiteral("type"), QStringLiteral("6"));
             // Each pupil needs a value node in the same place, appended last like the field
             // itself. Without it the new field would have no value to point to.
             for (int p = 0; p < d.PupilCount(); ++p)
                 d.Person(p).child(0).appendChild(ClonePrototype(d.dom(), QStringLiteral("FIELDV")));
             d.SetFieldValue(d.PupilCount() - 1, 6, QStringLiteral("Dopisek"));
         }},
        {"a pupil stored after the template changed",
         [](CertificateDocument& d) { d.StoreNewPersonData(person(QStringLiteral("Jan Nowak"), QStringLiteral("42"), QStringLiteral("M"))); }},
        {"the first pupil removed in the tree",
         [](CertificateDocument& d) {
             // The person and the grade string go together, or every later pupil would get the
             // grades of a neighbour. The write after it reaches the pupil who was second until
             // now.
             d.People().removeChild(d.People().firstChild());
             d.Notes().removeChild(d.Notes().firstChild());
             d.SetFieldValue(0, 6, QStringLiteral("Dopisek pierwszego"));
         }},
    };
    return list;
}

// The shipped sample class, as the program opens it.
bool openShippedSample(CertificateDocument& doc)
{
    // Takes the first file the iterator gives. Without one the function returns false, and next()
    // is not called.
    QDirIterator it(QStringLiteral(CERTIVO_SHIPPED_DATA), {QStringLiteral("*.crtv")}, QDir::Files);
    return it.hasNext() && LoadCertificateFile(doc, it.next()).outcome == OpenOutcome::Opened;
}

// Runs every edit on a document that keeps its lookups and on a copy that reads the tree
// afresh for each one; the kept lookups agree with the tree after every edit, and the
// two documents save the same bytes.
void expectKeptLookupsChangeNothing(CertificateDocument& kept)
{
    CertificateDocument fresh;
    // The copy is made through the saved bytes, so the two documents share no nodes and an edit of
    // one cannot reach the other.
    ASSERT_TRUE(fresh.dom().loadXml(kept.dom().toBytes()));
    ASSERT_TRUE(fresh.Bind());
    // From here on this document answers from the tree and serves as the reference.
    fresh.SetLookupsKept(false);
    for (const Edit& edit : edits()) {
        SCOPED_TRACE(edit.name);
        // Both documents get the edit before anything is compared, and the lookups are checked
        // after each one, so the trace names the edit that broke them. The saved bytes are
        // compared once, at the end.
        edit.apply(kept);
        edit.apply(fresh);
        expectLookupsMatchTheTree(kept);
        ASSERT_EQ(kept.PupilCount(), fresh.PupilCount());
    }
    EXPECT_TRUE(kept.dom().toBytes() == fresh.dom().toBytes());
}

} // namespace

TEST(CertificateDocumentLookups, KeptLookupsChangeNothingOnTheShippedSample)
{
    CertificateDocument doc;
    ASSERT_TRUE(openShippedSample(doc)) << "a shipped sample file in " CERTIVO_SHIPPED_DATA;
    // With three pupils or more the first, the middle and the last are different ones: for three
    // the positions are 0, 1 and 2.
    ASSERT_GT(doc.PupilCount(), 2);
    expectLookupsMatchTheTree(doc);
    expectKeptLookupsChangeNothing(doc);
}

TEST(CertificateDocumentLookups, KeptLookupsChangeNothingInAClassOf2000)
{
    CertificateDocument doc;
    ASSERT_TRUE(openShippedSample(doc));
    // Starts at the number of pupils the sample already has, so p is also the position the next
    // one must get, and the assertion on the returned index holds from the first round.
    for (int p = doc.PupilCount(); p < 2000; ++p) {
        PersonData d = person(QStringLiteral("Uczeń %1").arg(p), QString::number(p + 1), p % 2 ? QStringLiteral("M") : QStringLiteral("K"));
        d.birthPlace = p % 3 ? QStringLiteral("Krakowie") : QStringLiteral("Wrocławiu");
        // The remainder keeps the day between 1 and 28, which exists in any month.
        d.dayMonth = QStringLiteral("%1 maja").arg(p % 28 + 1);
        ASSERT_EQ(doc.StoreNewPersonData(d), p);
        // A write straight after each append makes the document use its lookups while the class is
        // still growing, not just once it is full.
        doc.SetFieldValue(p, 17, QStringLiteral("%1/2024").arg(p));
    }
    expectLookupsMatchTheTree(doc);
    expectKeptLookupsChangeNothing(doc);
}

TEST(CertificateVersions, NewestAcceptingGrammarGivesTheVersion)
{
    struct Case { const char* file; int version; };
    // Where several grammars accept a file the highest version wins, as the one without pupils
    // shows: 2 and 3 both fit and the answer is 3. Zero means that none fits.
    const Case cases[] = {
        {"cert-v1.xml", 1},        // indented, no ver
        {"cert-v2.xml", 2},        // short PERSON, one with its attributes in another order
        {"cert-v3.xml", 3},
        {"cert-nopupils.xml", 3},  // accepted by versions 2 and 3
        {"cert-badperson.xml", 0}, // a current pupil short of one attribute
        {"template.xml", 0},       // a template is no certificate document
    };
    for (const Case& c : cases) {
        CertificateDocument doc;
        ASSERT_TRUE(load(doc, QString::fromLatin1(c.file))) << c.file;
        EXPECT_EQ(doc.DetectVersion(), c.version) << c.file;
        // The check on the loaded tree answers as the written-out check does.
        for (int kind = 0; kind <= 3; ++kind)
            EXPECT_EQ(MatchesDtd(doc.dom(), DtdKind(kind)), CheckAgainstDtd(doc.dom(), DtdKind(kind)).valid)
                << c.file << " kind " << kind;
    }
}

TEST(CertificateVersions, AnElementThatIsNotTheRootOfTheGrammarFails)
{
    xml::XmlDocument doc;
    // CLASSES does occur in a certificate document, but below the root. A check that merely looked
    // up the rule of the first element it meets could let this through.
    ASSERT_TRUE(doc.loadXml(QStringLiteral("<CLASSES><CLASS id=\"1\" type=\"100\">zachowanie</CLASS></CLASSES>")));
    for (int kind = 0; kind <= 3; ++kind)
        EXPECT_FALSE(MatchesDtd(doc, DtdKind(kind))) << kind;
}

TEST(CertificateVersions, ConversionGivesTheCurrentDocumentWithAttributesInStoredOrder)
{
    struct Case { const char* file; int version; const char* ver; int pupils; };
    const Case cases[] = {
        {"cert-v1.xml", 1, "2.07.0004", 2},
        {"cert-v2.xml", 2, "2.05.0001", 1}, // a version-2 document keeps its ver
    };
    for (const Case& c : cases) {
        CertificateDocument doc;
        ASSERT_TRUE(load(doc, QString::fromLatin1(c.file)));
        ASSERT_EQ(doc.DetectVersion(), c.version);
        // Attached before the conversion, so that even a change that is set and cleared again
        // would be counted. Converting an old file must not make it look edited.
        QSignalSpy modified(&doc, &CertificateDocument::modifiedChanged);
        // The date is passed in and fixed, so the expected entry date does not depend on the day
        // the test runs.
        doc.ConvertToCurrent(c.version, QDate(2024, 9, 2), QStringLiteral("Sekretariat"));
        // The conversion alters the tree, so the document is bound again before pupils are read
        // from it.
        ASSERT_TRUE(doc.Bind()) << c.file;
        EXPECT_EQ(doc.DetectVersion(), 3) << c.file;
        EXPECT_EQ(doc.dom().documentElement().attributeValue(0), QString::fromLatin1(c.ver));
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(modified.count(), 0);
        ASSERT_EQ(doc.PupilCount(), c.pupils);
        for (int p = 0; p < c.pupils; ++p) {
            // The order is checked and not just the presence, since PersonValue finds an attribute
            // by its position.
            EXPECT_EQ(attributeNames(doc.Person(p)), PersonAttributeNames()) << c.file << " pupil " << p;
            EXPECT_EQ(doc.PersonValue(p, PersonPesel), QString());
            EXPECT_EQ(doc.PersonValue(p, PersonDw), QStringLiteral("2024-09-02"));
            EXPECT_EQ(doc.PersonValue(p, PersonUz), QStringLiteral("Sekretariat"));
            EXPECT_EQ(doc.PersonValue(p, PersonZr), QStringLiteral("Dane z wcześniejszej wersji programu"));
            EXPECT_EQ(doc.PersonValue(p, PersonOd), QString());
            EXPECT_EQ(doc.PersonValue(p, PersonSp), QString());
        }
        EXPECT_TRUE(doc.BindingProblem().isEmpty()) << doc.BindingProblem().toStdString();
    }

    // The old values stay with their names, read back by position.
    CertificateDocument v2;
    ASSERT_TRUE(load(v2, QStringLiteral("cert-v2.xml")));
    v2.ConvertToCurrent(2, QDate(2024, 9, 2), QString());
    v2.Bind();
    // One pupil of the old file has the attributes in another order. These values show that the
    // conversion matched them by name before putting them in the stored order.
    EXPECT_EQ(v2.PersonValue(0, PersonId), QStringLiteral("2"));
    EXPECT_EQ(v2.PersonValue(0, PersonDesc), QStringLiteral("Ewa Lis"));
    EXPECT_EQ(v2.PersonValue(0, PersonNr), QStringLiteral("7"));
    EXPECT_EQ(v2.PersonValue(0, PersonSex), QStringLiteral("K"));
    EXPECT_EQ(v2.PersonValue(0, PersonProm), QStringLiteral("-"));

    // The indented file reads by position like a stored one.
    CertificateDocument v1;
    ASSERT_TRUE(load(v1, QStringLiteral("cert-v1.xml")));
    v1.ConvertToCurrent(1, QDate(2024, 9, 2), QString());
    ASSERT_TRUE(v1.Bind());
    // In an indented file the blanks between elements could count as children and shift the
    // positions. The second pupil's values come out right only if they do not.
    EXPECT_EQ(v1.GetFieldValue(1, 10), QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(v1.GetFieldValue(1, 20), QStringLiteral("2003/2004"));
    EXPECT_EQ(v1.Pern(1).text(), QStringLiteral("O "));
}

TEST(CertificateDocumentModel, BindingOfValuesToFieldsIsChecked)
{
    struct Case { const char* file; bool bound; };
    const Case cases[] = {{"cert-v3.xml", true}, {"cert-nopupils.xml", true}, {"cert-unbound.xml", false}};
    for (const Case& c : cases) {
        CertificateDocument doc;
        ASSERT_TRUE(load(doc, QString::fromLatin1(c.file)));
        ASSERT_EQ(doc.DetectVersion(), 3) << c.file; // the grammar cannot see it
        // Bind succeeds for the faulty file as well; whether the values fit the fields is a
        // separate question that BindingProblem answers, with an empty text for no problem.
        ASSERT_TRUE(doc.Bind());
        EXPECT_EQ(doc.BindingProblem().isEmpty(), c.bound) << c.file;
    }
}

TEST(CertificateDocumentModel, TemplateBecomesAnEmptyCertificateDocument)
{
    CertificateDocument doc;
    ASSERT_TRUE(load(doc, QStringLiteral("template.xml")));
    ASSERT_EQ(doc.MakeFromTemplate(), CertificateDocument::TemplateResult::Ok);
    const xml::XmlNode root = doc.dom().documentElement();
    // Of the root's attributes just the version is left, and the two parts that hold pupils and
    // their grade strings are added behind those of the template.
    EXPECT_EQ(attributeNames(root), QStringList{QStringLiteral("ver")});
    EXPECT_EQ(root.attributeValue(0), QStringLiteral("2.07.0004"));
    QStringList children;
    for (const xml::XmlNode& c : root.children())
        children << c.nodeName();
    EXPECT_EQ(children, (QStringList{"DOCUMENT", "CLASSES", "PEOPLE", "NOTES"}));
    EXPECT_EQ(doc.PupilCount(), 0);
    EXPECT_TRUE(doc.NewScales());
    EXPECT_EQ(doc.PageCount(), 2);
    EXPECT_EQ(doc.PageName(0), QStringLiteral("A"));
    EXPECT_EQ(doc.DetectVersion(), 3);
    EXPECT_FALSE(doc.IsModified());

    struct Bad { const char* text; CertificateDocument::TemplateResult result; };
    // The two texts differ only in the height attribute. Both have an empty layout list, yet the
    // second is reported as invalid, so the structure is checked before the layouts are counted.
    const Bad bad[] = {
        {"<XML><DOCUMENT type=\"T\" numpages=\"1\" width=\"1\" height=\"1\"><LAYOUTLIST/><PAGES/></DOCUMENT><CLASSES/></XML>",
         CertificateDocument::TemplateResult::NoLayouts},
        {"<XML><DOCUMENT type=\"T\" numpages=\"1\" width=\"1\"><LAYOUTLIST/><PAGES/></DOCUMENT><CLASSES/></XML>",
         CertificateDocument::TemplateResult::Invalid},
    };
    for (const Bad& b : bad) {
        CertificateDocument t;
        ASSERT_TRUE(t.dom().loadXml(QString::fromUtf8(b.text)));
        // Kept to show that a refused template is left byte for byte as it was.
        const QByteArray before = t.dom().toBytes();
        EXPECT_EQ(t.MakeFromTemplate(), b.result) << b.text;
        EXPECT_EQ(t.dom().toBytes(), before) << b.text;
    }
}

TEST(CertificateDocumentModel, NewPupilCopiesClassWideValuesAndGetsOneSlotPerSubject)
{
    CertificateDocument doc;
    ASSERT_TRUE(load(doc, QStringLiteral("template.xml")));
    ASSERT_EQ(doc.MakeFromTemplate(), CertificateDocument::TemplateResult::Ok);
    // Attached after the document is made, so the one signal expected below comes from the first
    // append.
    QSignalSpy modified(&doc, &CertificateDocument::modifiedChanged);

    ASSERT_TRUE(doc.AppendPerson());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(modified.count(), 1);
    // Pupil 0 gets empty class-wide values; fill some of them in.
    for (int code : {20, 29, -29, 2, 8, -30, 31, 5, 10})
        EXPECT_EQ(doc.GetFieldValue(0, code), QString()) << code;
    doc.SetFieldValue(0, 20, QStringLiteral("2023/2024"));
    doc.SetFieldValue(0, 29, QStringLiteral("piątej"));
    // Fills the per-pupil variant, which must not be passed on to pupils added later; the
    // class-wide codes around it must.
    doc.SetFieldsOfType(0, -29, QStringLiteral("szóstej"));
    doc.SetFieldValue(0, 2, QStringLiteral("wspólny"));
    doc.SetFieldValue(0, 8, QStringLiteral("bez kresek"));
    doc.SetFieldsOfType(0, -30, QStringLiteral("20 czerwca"));
    doc.SetFieldValue(0, 31, QStringLiteral("2024"));
    doc.SetFieldValue(0, 5, QStringLiteral("klasowy"));
    doc.SetFieldValue(0, 10, QStringLiteral("Anna Nowak"));

    ASSERT_TRUE(doc.AppendPerson());
    ASSERT_TRUE(doc.AppendPerson());
    // The description is numbered from one, so the pupil at position 2 becomes number 3.
    EXPECT_EQ(doc.PersonValue(2, PersonDesc), QStringLiteral("Osoba 3"));
    EXPECT_EQ(doc.PersonValue(2, PersonId), QStringLiteral("1"));
    EXPECT_EQ(doc.PersonValue(2, PersonProm), QStringLiteral("tak"));
    EXPECT_EQ(attributeNames(doc.Person(2)), PersonAttributeNames());

    struct Copy { int code; const char* value; };
    const Copy copies[] = {
        {20, "2023/2024"}, {2, "wspólny"}, {8, "bez kresek"}, {31, "2024"}, {5, "klasowy"},
        {-29, ""}, {-30, ""}, {10, ""}, // per-pupil codes stay empty
    };
    // Pupil 1 joined a class of one pupil, pupil 2 a class of two: both take them.
    for (int pupil : {1, 2})
        for (const Copy& c : copies) {
            // Asks for the field of exactly this sign. GetFieldValue would not do: for -29 it
            // could return the value of 29 if that field came first.
            const xml::XmlNode field = doc.FieldsOfType(c.code).first();
            EXPECT_EQ(doc.FieldValueNode(pupil, field).text(), QString::fromUtf8(c.value))
                << "pupil " << pupil << ", code " << c.code;
        }
    // One PG per page, one FIELDV per data field.
    const xml::XmlNode person = doc.Person(2);
    // The template has two pages, with twelve and eight fields.
    ASSERT_EQ(person.childCount(), 2);
    EXPECT_EQ(person.child(1).attributeValue(0), QStringLiteral("2"));
    EXPECT_EQ(person.child(0).childCount(), 12);
    EXPECT_EQ(person.child(1).childCount(), 8);
    EXPECT_TRUE(doc.BindingProblem().isEmpty());

    // One "O " slot per subject; religion starts as not mandatory for the first pupil.
    EXPECT_EQ(doc.Pern(0).text(), QStringLiteral("O N O "));
}

TEST(CertificateDocumentModel, ReligionSlotOfANewPupilFollowsTheFirstPupil)
{
    struct Case { const char* first; const char* expected; };
    // The middle slot belongs to religion. Z, O and N are taken over from the first pupil, while a
    // character that is none of these, here X, turns into Z.
    const Case cases[] = {{"O Z O ", "O Z O "}, {"O O O ", "O O O "}, {"O N O ", "O N O "}, {"O X O ", "O Z O "}};
    for (const Case& c : cases) {
        CertificateDocument doc;
        ASSERT_TRUE(load(doc, QStringLiteral("template.xml")));
        ASSERT_EQ(doc.MakeFromTemplate(), CertificateDocument::TemplateResult::Ok);
        ASSERT_TRUE(doc.AppendPerson());
        doc.Pern(0).setText(QString::fromLatin1(c.first));
        ASSERT_TRUE(doc.AppendPerson());
        EXPECT_EQ(doc.Pern(1).text(), QString::fromLatin1(c.expected)) << c.first;
    }
    // Without religion or ethics no slot is touched and nothing is marked beyond the append.
    CertificateDocument plain;
    TemplateShape shape;
    // Two subjects and neither is religion, so both slots keep the plain start.
    shape.classes = {{"100", "zachowanie"}, {"102", "język polski"}};
    ASSERT_TRUE(makeFromTemplate(plain, shape));
    ASSERT_TRUE(plain.AppendPerson());
    EXPECT_EQ(plain.Pern(0).text(), QStringLiteral("O O "));
}

TEST(CertificateDocumentModel, NoPupilWithoutABaseLayout)
{
    CertificateDocument doc;
    TemplateShape shape;
    // Ids below 10 are base layouts, so with 12 alone a new pupil has no layout to be given.
    shape.layoutIds = {QStringLiteral("12")}; // a printing house's layout only
    ASSERT_TRUE(makeFromTemplate(doc, shape));
    const QByteArray before = doc.dom().toBytes();
    EXPECT_FALSE(doc.AppendPerson());
    // Storing reports the refusal by -1 in place of a position. The saved bytes and the modified
    // flag must show no trace of either attempt.
    EXPECT_EQ(doc.StoreNewPersonData(person(QStringLiteral("Anna Nowak"), QStringLiteral("1"))), -1);
    EXPECT_EQ(doc.dom().toBytes(), before);
    EXPECT_FALSE(doc.IsModified());
}

TEST(CertificateDocumentModel, StoreNewPersonDataWritesEveryFieldOfTheData)
{
    CertificateDocument doc;
    TemplateShape shape;
    // The second page repeats three of the codes, to check that a value is written to each field
    // of its code and not just to the first.
    shape.pages = {{10, 11, 12, 13, 73, 14, 15, 16, 17, 61, 70}, {10, 14, 61}};
    ASSERT_TRUE(makeFromTemplate(doc, shape));

    PersonData d = person(QStringLiteral("Jan Maria Kowalski"), QStringLiteral("12"), QStringLiteral("M"));
    d.dayMonth = QStringLiteral("5 marca");
    d.year = QStringLiteral("2011");
    d.birthPlace = QStringLiteral("Wrocławiu");
    d.voivodeship = QStringLiteral("dolnośląskie");
    d.certificateNumber = QStringLiteral("A/12");
    d.pesel = QStringLiteral("11230512345");
    d.entryDate = QStringLiteral("2024-09-02");
    d.user = QStringLiteral("Sekretariat");
    d.source = QStringLiteral("rodzice");
    d.recipients = QStringLiteral("kuratorium");
    d.objection = QStringLiteral("brak");
    d.annotation = true;
    ASSERT_EQ(doc.StoreNewPersonData(d), 0);

    QStringList attributes;
    // Goes through the attributes by position, so the list below also fixes their order.
    for (int a = 0; a < PersonAttributeCount; ++a)
        attributes << doc.PersonValue(0, PersonAttribute(a));
    EXPECT_EQ(attributes, (QStringList{"1", "Jan Maria Kowalski", "12", "M", "tak", "11230512345", "2024-09-02",
                                        "Sekretariat", "rodzice", "kuratorium", "brak"}));
    struct Field { int code; QString value; };
    // Some values are derived: 73 joins day, month and year to "5 marca 2011 r.", 14 gets the
    // longer preposition's "e " before Wrocławiu, and 11 and 16 are endings that depend on the
    // sex, "y" and "-" for a boy.
    const Field fields[] = {
        {10, "Jan Maria Kowalski"}, {11, "y"}, {12, "5 marca"}, {13, "2011"}, {73, "5 marca 2011 r."},
        {14, "e Wrocławiu"}, {15, "dolnośląskie"}, {16, "-"}, {17, "A/12"}, {61, AnnotationText("M")},
        {70, "11230512345"},
    };
    for (const Field& f : fields)
        for (const xml::XmlNode& field : doc.FieldsOfType(f.code)) // every field of the code, on both pages
            EXPECT_EQ(doc.FieldValueNode(0, field).text(), f.value) << f.code;
    EXPECT_TRUE(AnnotationText("M").endsWith(QStringLiteral("działający w ")));
    EXPECT_TRUE(AnnotationText("K").startsWith(QStringLiteral("Uczennica realizowała")));
    EXPECT_TRUE(doc.IsModified());

    // Endings for a girl and for an unknown sex.
    struct Sex { const char* sex; const char* e11; const char* e16; };
    // A sex that is empty or unknown gives no ending, where a guess would print a wrong word form.
    const Sex sexes[] = {{"K", "a", "a"}, {"", "", ""}, {"x", "", ""}};
    for (const Sex& s : sexes) {
        const int p = doc.StoreNewPersonData(person(QStringLiteral("Ala"), QStringLiteral("1"), QString::fromLatin1(s.sex)));
        EXPECT_EQ(doc.GetFieldValue(p, 11), QString::fromLatin1(s.e11)) << s.sex;
        EXPECT_EQ(doc.GetFieldValue(p, 16), QString::fromLatin1(s.e16)) << s.sex;
        // The annotation was requested for the first pupil alone, so the field stays empty for
        // these.
        EXPECT_EQ(doc.GetFieldValue(p, 61), QString()) << s.sex;
    }
}

TEST(CertificateDocumentModel, BirthPlaceInTheLocativeGetsTheLongerPreposition)
{
    struct Case { const char* place; const char* stored; };
    // The added "e" completes "w" to "we" before names such as Wrocławiu or Fromborku. A vowel
    // after the W, as in Warszawie or Wólce, leaves the name alone, as does a single letter, and a
    // name that already has the prefix does not get a second one.
    const Case cases[] = {
        {"Wrocławiu", "e Wrocławiu"}, {"Włocławku", "e Włocławku"}, {"Fromborku", "e Fromborku"},
        {"wrocławiu", "e wrocławiu"}, {"Warszawie", "Warszawie"},   {"Wólce", "Wólce"},
        {"e Wrocławiu", "e Wrocławiu"}, {"W", "W"},                {"", ""},
        {"Krakowie", "Krakowie"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocativeWithWe(QString::fromUtf8(c.place)), QString::fromUtf8(c.stored)) << c.place;
        // Removing the prefix undoes adding it, except for a place that came with "e " itself:
        // that one loses its two characters and comes back as the bare name.
        EXPECT_EQ(LocativeWithoutWe(LocativeWithWe(QString::fromUtf8(c.place))),
                  QString::fromUtf8(c.place).startsWith(QLatin1String("e ")) ? QString::fromUtf8(c.place).mid(2)
                                                                               : QString::fromUtf8(c.place));
    }
    // With a nominative birth-place field the place is stored as given.
    CertificateDocument doc;
    TemplateShape shape;
    // Code 71 takes the place in the nominative, so no preposition is involved and none may be
    // added.
    shape.pages = {{10, 71}};
    ASSERT_TRUE(makeFromTemplate(doc, shape));
    PersonData d = person(QStringLiteral("Ewa"), QStringLiteral("1"));
    d.birthPlace = QStringLiteral("Wrocław");
    const int p = doc.StoreNewPersonData(d);
    EXPECT_EQ(doc.GetFieldValue(p, 71), QStringLiteral("Wrocław"));
}

TEST(CertificateDocumentModel, FullBirthDateHoldsOnlyThePartsGiven)
{
    struct Case { const char* dayMonth; const char* year; const char* text; };
    // The day part brings its own trailing blank and the year part its own "r.", so either can be
    // missing: "5 marca" alone gives "5 marca " with the blank kept.
    const Case cases[] = {
        {"5 marca", "2001", "5 marca 2001 r."}, {"", "2001", "2001 r."}, {"5 marca", "", "5 marca "}, {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FullBirthDateText(QString::fromUtf8(c.dayMonth), QString::fromUtf8(c.year)), QString::fromUtf8(c.text))
            << c.dayMonth << "|" << c.year;
}

TEST(CertificateDocumentModel, FieldValueOfACodeOrItsPerPupilVariant)
{
    struct Case { QList<int> page; int code; int expectedField; }; // expectedField: index in the page, -1 none
    const Case cases[] = {
        {{10, -29}, 29, 1},   // only the per-pupil variant
        {{-29, 29}, 29, 0},   // both: the first in document order
        {{29, -29}, -29, 0},  // asked by the variant: the code counts too
        {{10}, 29, -1},
    };
    for (const Case& c : cases) {
        CertificateDocument doc;
        TemplateShape shape;
        shape.pages = {c.page};
        ASSERT_TRUE(makeFromTemplate(doc, shape));
        ASSERT_TRUE(doc.AppendPerson());
        // Each value is named after its position on the page, so the text that comes back tells
        // which field was read.
        for (int i = 0; i < c.page.size(); ++i)
            doc.Person(0).child(0).child(i).setText(QStringLiteral("value %1").arg(i));
        EXPECT_EQ(doc.GetFieldValue(0, c.code), c.expectedField < 0 ? QString() : QStringLiteral("value %1").arg(c.expectedField))
            << c.code;
    }

    // SetFieldValue writes every field of exactly the code, never the variant.
    CertificateDocument doc;
    TemplateShape shape;
    // Three fields in two pages: the plain code twice and the variant once, so a write has two
    // places to reach and one to leave alone.
    shape.pages = {{29, -29}, {29}};
    ASSERT_TRUE(makeFromTemplate(doc, shape));
    ASSERT_TRUE(doc.AppendPerson());
    // Adding the pupil has marked the document as changed, so the flag is cleared to see what the
    // write alone does.
    doc.SetModified(false);
    doc.SetFieldValue(0, 29, QStringLiteral("siódmej"));
    EXPECT_EQ(doc.Person(0).child(0).child(0).text(), QStringLiteral("siódmej"));
    EXPECT_EQ(doc.Person(0).child(0).child(1).text(), QString());
    EXPECT_EQ(doc.Person(0).child(1).child(0).text(), QStringLiteral("siódmej"));
    EXPECT_TRUE(doc.IsModified());
    doc.SetModified(false);
    doc.SetFieldValue(0, 29, QStringLiteral("siódmej")); // unchanged: not a change
    EXPECT_FALSE(doc.IsModified());
    doc.SetFieldValue(0, 17, QStringLiteral("x"));       // no field of the code
    EXPECT_FALSE(doc.IsModified());
}

TEST(CertificateDocumentModel, BlankGradeSlotsAndEmptyValuesSurviveWritingAndReading)
{
    CertificateDocument doc;
    ASSERT_TRUE(load(doc, QStringLiteral("template.xml")));
    ASSERT_EQ(doc.MakeFromTemplate(), CertificateDocument::TemplateResult::Ok);
    ASSERT_NE(doc.StoreNewPersonData(person(QStringLiteral("Anna Nowak"), QStringLiteral("1"))), -1);
    // Two blanks stand next to each other here. A writer or reader that merged them would shorten
    // the string and move the slots behind them to other subjects.
    doc.Pern(0).setText(QStringLiteral("O N  5")); // religion without a grade: a blank slot
    // Text made of blanks alone is easily dropped when XML is read; here it is a value and has to
    // come back unchanged.
    doc.SetFieldValue(0, 5, QStringLiteral("  "));  // a value of blanks

    CertificateDocument reread;
    ASSERT_TRUE(reread.dom().loadXml(doc.dom().toBytes()));
    ASSERT_EQ(reread.DetectVersion(), 3);
    ASSERT_TRUE(reread.Bind());
    EXPECT_TRUE(reread.BindingProblem().isEmpty());
    EXPECT_EQ(reread.Pern(0).text(), QStringLiteral("O N  5"));
    EXPECT_EQ(reread.GetFieldValue(0, 5), QStringLiteral("  "));
    EXPECT_EQ(reread.GetFieldValue(0, 12), QString());
    // Empty values keep their nodes in the file. If they were left out, the values after them
    // would slide to other fields.
    EXPECT_EQ(reread.Person(0).child(0).childCount(), 12);
}

TEST(CertificateDocumentModel, DeletingAPupilTakesHisGradeString)
{
    CertificateDocument doc;
    ASSERT_TRUE(makeFromTemplate(doc, TemplateShape{}));
    for (const char* name : {"A", "B", "C"})
        doc.StoreNewPersonData(person(QString::fromLatin1(name), QStringLiteral("5")));
    // The strings become O1, O2 and O3, so each can be told apart after the removal.
    for (int p = 0; p < 3; ++p)
        doc.Pern(p).setText(QStringLiteral("O%1").arg(p + 1));
    doc.SetModified(false);
    ASSERT_TRUE(doc.DeletePupil(1));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(doc.PupilCount(), 2);
    // C has moved up from position 2 to 1, and O3 has moved with it; with the grade strings left
    // alone, C would now show O2.
    EXPECT_EQ(doc.PersonValue(1, PersonDesc), QStringLiteral("C"));
    EXPECT_EQ(doc.Pern(1).text(), QStringLiteral("O3"));
    EXPECT_EQ(doc.PersonValue(1, PersonNr), QStringLiteral("5")); // nothing is renumbered
    EXPECT_EQ(doc.Notes().childCount(), 2);
}

TEST(CertificateDocumentModel, PupilLayoutFollowsTheLayoutIdRule)
{
    CertificateDocument doc;
    TemplateShape shape;
    // Two base layouts and two with ids from 10 up; the last digit of the latter names the base
    // they belong to, so 12 goes with 2.
    shape.layoutIds = {"1", "2", "11", "12"};
    ASSERT_TRUE(makeFromTemplate(doc, shape));
    ASSERT_TRUE(doc.AppendPerson());
    EXPECT_EQ(doc.BaseLayouts().size(), 2);
    EXPECT_EQ(CertificateDocument::BaseLayoutOfId(12), 2);
    EXPECT_FALSE(CertificateDocument::IsBaseLayoutId(12));
    struct Case { const char* id; int layout; };
    // A pupil's id gives the position of the base layout with that id: 2 is at index 1. An id that
    // is no base layout of this document, not a number, empty, zero or negative falls back to the
    // first.
    const Case cases[] = {{"1", 0}, {"2", 1}, {"3", 0}, {"12", 0}, {"0", 0}, {"x", 0}, {"", 0}, {"-4", 0}};
    for (const Case& c : cases) {
        doc.SetPersonValue(0, PersonId, QString::fromLatin1(c.id));
        EXPECT_EQ(doc.PupilLayoutIndex(0), c.layout) << c.id;
    }
}

TEST(FieldTypeCodes, ClassWideCodesAndPairs)
{
    // Collected in the order of the table and compared as a list, so a code that is added, lost or
    // moved fails the test.
    QList<int> classWide;
    for (const FieldTypeCode& c : FieldTypeCodes()) {
        if (c.scope == FieldScope::ClassWide)
            classWide << c.code;
        if (c.pairedCode != 0) {
            const FieldTypeCode* pair = FindFieldTypeCode(c.pairedCode);
            ASSERT_NE(pair, nullptr) << c.code;
            // The pairing has to be entered on both sides; a code that points to a partner which
            // does not point back is caught here.
            EXPECT_EQ(pair->pairedCode, c.code);
            EXPECT_NE(pair->scope, c.scope) << c.code; // one class-wide, one per pupil
        }
    }
    EXPECT_EQ(classWide, (QList<int>{2, 5, 8, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}));
    EXPECT_FALSE(FindFieldTypeCode(8)->markedCommon);
    EXPECT_TRUE(FindFieldTypeCode(2)->markedCommon);
    for (int code : {5, 6, 8, 9, 61})
        EXPECT_FALSE(FindFieldTypeCode(code)->dashFill) << code;
    // 149 and 150 stand on the two sides of a border: the first is still a grade field, the second
    // already a line for a subject name.
    EXPECT_TRUE(FindFieldTypeCode(149)->gradeField);
    EXPECT_FALSE(FindFieldTypeCode(150)->gradeField);
    EXPECT_TRUE(FindFieldTypeCode(150)->subjectNameLine);
    EXPECT_TRUE(FindFieldTypeCode(151)->subjectGradeLine);
    // No code 7 exists. The lookup gives null, so callers have to check it, while the class-wide
    // question simply answers no.
    EXPECT_EQ(FindFieldTypeCode(7), nullptr);
    EXPECT_FALSE(IsClassWideField(7));
    EXPECT_EQ(FieldTypeCaption(70), QStringLiteral("PESEL"));
}
