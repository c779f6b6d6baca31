/*
 * These tests drive the XML document wrapper with short texts, fixture files and texts of up to
 * about twenty megabytes, and check its node tree, its output bytes and its refusals. Texts that
 * have to load mostly go through parsed(), which reports a failed load in the test that called it;
 * refused texts are loaded directly, so that the result and parseError() can be compared with a
 * table. Node handles are taken from a document and then checked again after edits, moves and
 * reloads. The later tests hold loadXml() and the check wouldLoad() to the same answer on the same
 * bytes, and that agreement matters most around the parser's size and depth limits.
 */
#include "platform/xml/XmlDocument.h"
#include "support/CraftedXml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using xml::NodeType;
using xml::XmlDocument;
using xml::XmlNode;

namespace {

// Ends with a slash because the tests append a bare file name to it. The path in front comes from
// the TEST_FIXTURES macro, which has to be a string literal for QStringLiteral to join the two.
const QString kFixtures = QStringLiteral(TEST_FIXTURES "/fixtures/");

// Loads a text that is expected to be well formed. It returns a value, so it cannot use
// ASSERT_TRUE, which needs a void function: after a failed load the test goes on with the document
// as the load left it, and the message names the text and the reason.
XmlDocument parsed(const char* text)
{
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXml(QByteArray(text))) << text << " : " << doc.parseError().reason.toStdString();
    return doc;
}

// Compares the tree alone: the declaration and whatever stands outside the root element do not
// take part, so an expected text can be written without them.
QString rootXml(const XmlDocument& doc) { return doc.documentElement().xml(); }

} // namespace

TEST(XmlDocument, AttributesAreFoundByTheirWholeName)
{
    // A prefixed attribute answers to its prefix and local name only; names of Polish
    // letters and names that begin alike are told apart.
    const XmlDocument doc = parsed(R"(<XML xmlns:p="urn:p" p:typ="1" typ="2" typy="3" źródło="4" ż="5"/>)");
    const XmlNode root = doc.documentElement();
    // The rows that must not be found are near misses of names that exist: "ty" and "źródł" are
    // names cut short, "Typ" differs in case, "z" is "ż" without its dot, and "p:" and ":typ" lack
    // one half of a prefixed name. A lookup that compared by beginning, by length or without the
    // prefix would find one of them.
    const struct {
        const char* name;
        const char* value;
        bool found;
    } rows[] = {
        {"p:typ", "1", true},   {"typ", "2", true}, {"typy", "3", true}, {"źródło", "4", true}, {"ż", "5", true},
        {"q:typ", "", false},   {"p:ty", "", false}, {"ty", "", false},  {"źródł", "", false},  {"p:", "", false},
        {":typ", "", false},    {"Typ", "", false},  {"z", "", false},
    };
    for (const auto& row : rows) {
        const QString name = QString::fromUtf8(row.name);
        // Both calls are needed: a missing attribute reads as empty text, just as an empty one
        // does, and hasAttribute() is what tells them apart.
        EXPECT_EQ(root.hasAttribute(name), row.found) << row.name;
        EXPECT_EQ(root.attribute(name), QString::fromUtf8(row.value)) << row.name;
    }
}

TEST(XmlDocument, ChildrenAndAttributesAreCountedAsStored)
{
    XmlDocument doc = parsed(R"(<XML><A x="1" y="2" z=""/><!--uwaga--><B>tekst</B><?pi dane?></XML>)");
    const XmlNode root = doc.documentElement();
    // Four children: the comment and the processing instruction count beside the elements A and B.
    // childElements() leaves those two out and gives 2 for the same root, so an index from one
    // list does not fit the other.
    ASSERT_EQ(root.childCount(), 4);
    EXPECT_EQ(root.child(1).type(), NodeType::Comment);
    EXPECT_EQ(root.child(2).nodeName(), QStringLiteral("B"));
    EXPECT_EQ(root.child(3).type(), NodeType::ProcessingInstruction);
    // A position outside the range gives a null node, both past the end and below zero, so a
    // caller can walk the children until isNull() without knowing the count.
    EXPECT_TRUE(root.child(4).isNull());
    EXPECT_TRUE(root.child(-1).isNull());
    EXPECT_EQ(root.childElements().size(), 2);
    EXPECT_EQ(root.child(2).firstChild().type(), NodeType::Text);
    EXPECT_EQ(root.child(2).parent(), root);
    EXPECT_EQ(root.parent().type(), NodeType::Document);

    XmlNode a = root.child(0);
    ASSERT_EQ(a.attributeCount(), 3);
    EXPECT_EQ(a.attributeName(1), QStringLiteral("y"));
    EXPECT_EQ(a.attributeValue(1), QStringLiteral("2"));
    // The attributes are at 0 to 2, so 3 is the first position past the end: reading there gives
    // empty text, and writing returns false rather than adding an attribute.
    EXPECT_EQ(a.attributeValue(3), QString());
    EXPECT_FALSE(a.setAttributeValue(3, QStringLiteral("x")));

    // Values are data: markup characters and Polish letters go in and out unchanged,
    // and writing a value keeps every attribute at its place.
    const QString value = QStringLiteral("Łódź & <Kraków> \"ż\" &amp;");
    // The value ends in a literal "&amp;". It has to come back as those five characters: a setter
    // that took its argument for markup would store a single "&".
    EXPECT_TRUE(a.setAttributeValue(0, value));
    // "y" exists, so its value changes at position 1; "nowy" does not, so it goes to the end, at
    // position 3. Removing "y" afterwards closes the gap, and "z" moves from 2 to 1. Code that
    // holds positions has to look them up again after a removal.
    a.setAttribute(QStringLiteral("y"), QStringLiteral("22"));
    a.setAttribute(QStringLiteral("nowy"), QStringLiteral("n"));
    EXPECT_EQ(a.attributeName(0), QStringLiteral("x"));
    EXPECT_EQ(a.attributeValue(0), value);
    EXPECT_EQ(a.attributeValue(1), QStringLiteral("22"));
    EXPECT_EQ(a.attributeName(3), QStringLiteral("nowy"));
    a.removeAttribute(QStringLiteral("y"));
    EXPECT_FALSE(a.hasAttribute(QStringLiteral("y")));
    EXPECT_EQ(a.attributeName(1), QStringLiteral("z"));

    // The handle is taken before setText() so that the test can see whether the element's text
    // node was reused. If setText() put a new node in its place, this handle would still read
    // "tekst".
    const XmlNode textNode = root.child(2).firstChild();
    root.child(2).setText(value);
    EXPECT_EQ(textNode.text(), value) << "a value written again keeps its text node";
    // The way through bytes shows that the writer's escaping and the reader's decoding undo one
    // another. One child in B means that the references in the text did not split it into several
    // nodes.
    XmlDocument again;
    ASSERT_TRUE(again.loadXml(doc.toBytes()));
    EXPECT_EQ(again.documentElement().child(0).attributeValue(0), value);
    EXPECT_EQ(again.documentElement().child(2).text(), value);
    EXPECT_EQ(again.documentElement().child(2).childCount(), 1);
}

TEST(XmlDocument, WhiteSpaceBetweenElementsIsDroppedOnLoad)
{
    // Blank text is dropped where it stands beside elements or comments and its parent holds no
    // other text. An element whose whole content is blanks keeps them as its value.
    struct Case {
        const char* name;
        const char* input;
        const char* expected;
    };
    // In the second case the three blank runs directly inside A go, while the two spaces inside
    // FIELDV are its only content and stay. In the mixed case the word "tekst" makes the content
    // of A text, so even the lone blank before its end tag is kept. A CDATA section counts as text
    // in the same way.
    const Case cases[] = {
        {"indented element content", "<A>\n  <B>\n    <C/>\n  </B>\n\t<D/>\r\n</A>", "<A><B><C/></B><D/></A>"},
        {"a value of blanks is kept", "<A>\n <FIELDV>  </FIELDV>\n <FIELDV/>\n</A>", "<A><FIELDV>  </FIELDV><FIELDV/></A>"},
        {"comments stay, blanks around them go", "<A>\n <!--c-->\n <B/>\n</A>", "<A><!--c--><B/></A>"},
        {"mixed content is kept", "<A>tekst <B/> i <C/> </A>", "<A>tekst <B/> i <C/> </A>"},
        {"blanks beside a CDATA section are kept", "<A> <![CDATA[x]]> <B/></A>", "<A> <![CDATA[x]]> <B/></A>"},
    };
    for (const Case& c : cases) {
        XmlDocument doc = parsed(c.input);
        EXPECT_EQ(rootXml(doc), QString::fromUtf8(c.expected)) << c.name;
    }

    XmlDocument file;
    ASSERT_TRUE(file.load(kFixtures + "indented.xml"));
    // The same rule on a file: PG keeps two children with no blank nodes between them, and the
    // second still has its two spaces. The root's first child being PEOPLE shows that the
    // indentation before it is gone.
    const XmlNode pg = file.selectSingleNode(QStringLiteral("/XML/PEOPLE/PERSON/PG"));
    ASSERT_EQ(pg.childCount(), 2);
    EXPECT_EQ(pg.child(0).text(), QStringLiteral("Zofia"));
    EXPECT_EQ(pg.child(1).text(), QStringLiteral("  "));
    EXPECT_EQ(file.documentElement().child(0).nodeName(), QStringLiteral("PEOPLE"));
}

TEST(XmlDocument, SavesWithADeclarationAndNoAddedWhiteSpace)
{
    // Built from nothing, so the declaration in the expected bytes comes from the writer and not
    // from a text that was read. The root becomes the document element before it has children, and
    // its handle goes on working for the nodes added later.
    XmlDocument doc;
    XmlNode root = doc.createElement(QStringLiteral("XML"));
    doc.setDocumentElement(root);
    XmlNode a = root.appendChild(doc.createElement(QStringLiteral("A")));
    a.setAttribute(QStringLiteral("nazwa"), QStringLiteral("Łódź"));
    a.appendChild(doc.createTextNode(QStringLiteral("żółw")));
    root.appendChild(doc.createElement(QStringLiteral("B")));
    // The "d" of "Łódź" is written as \x64 because a hexadecimal escape in C++ takes in every
    // hexadecimal digit that follows: "\xb3d" would be read as one escape. The output ends with a
    // line feed after the root and has none between the elements.
    EXPECT_EQ(doc.toBytes(),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<XML><A nazwa=\"\xc5\x81\xc3\xb3\x64\xc5\xba\">\xc5\xbc\xc3\xb3\xc5\x82w</A><B/></XML>\n"));

    // A document that declares code page 1250 is written in it.
    XmlDocument cp;
    // The file is compared with its own rewriting byte for byte, so it has to stay in the form the
    // writer produces. Saving the fixture from an editor in UTF-8, or with another line end, fails
    // the test although the reading is right.
    ASSERT_TRUE(cp.load(kFixtures + "cp1250.xml"));
    EXPECT_EQ(cp.declaredEncoding(), QStringLiteral("windows-1250"));
    EXPECT_EQ(cp.documentElement().child(0).text(), QStringLiteral("żółw"));
    EXPECT_EQ(cp.documentElement().child(0).attribute(QStringLiteral("nazwa")), QStringLiteral("Łódź"));
    QFile original(kFixtures + "cp1250.xml");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(cp.toBytes(), original.readAll());

    // A decoded text keeps the encoding it declares for saving.
    XmlDocument fromText;
    // A QString is already decoded, so the declared encoding must not be applied to it on reading;
    // it is remembered for writing, where "ż" becomes the single byte 0xBF of code page 1250.
    // Loading a text without a declaration into the same document then clears it, so the encoding
    // does not carry over from one load to the next.
    ASSERT_TRUE(fromText.loadXml(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?><X>ż</X>")));
    EXPECT_EQ(fromText.declaredEncoding(), QStringLiteral("windows-1250"));
    EXPECT_TRUE(fromText.toBytes().contains("<X>\xbf</X>"));
    ASSERT_TRUE(fromText.loadXml(QStringLiteral("<X>ż</X>")));
    EXPECT_EQ(fromText.declaredEncoding(), QString());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zapis.xml"));
    ASSERT_TRUE(doc.save(path));
    XmlDocument back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.toBytes(), doc.toBytes());
    // The folder "brak" was not created, so the file cannot be opened for writing, and save()
    // reports that by its result.
    EXPECT_FALSE(doc.save(dir.filePath(QStringLiteral("brak/zapis.xml"))));
}

TEST(XmlDocument, XPathSelectsByAttributeAndFromANode)
{
    XmlDocument doc = parsed("<XML><DOCUMENT><LAYOUTLIST><LAYL id=\"1\">A</LAYL><LAYL id=\"11\">B</LAYL>"
                             "<LAYL id=\"2\">C</LAYL></LAYOUTLIST></DOCUMENT></XML>");
    const XmlNode document = doc.selectSingleNode(QStringLiteral("/XML/DOCUMENT"));
    // A null context stands for a query put to the document itself; the other rows start from the
    // DOCUMENT element, where a relative path such as "LAYOUTLIST/LAYL" has its beginning.
    struct Case {
        XmlNode context;
        const char* xpath;
        const char* texts;
    };
    // The ids 1 and 11 are there so that a comparison by beginning would show. Attributes can be
    // selected as nodes too, in document order, hence "1,11,2". The last row is not a valid
    // expression: it gives an empty list, like a path that matches nothing.
    const Case cases[] = {
        {XmlNode(), "/XML/DOCUMENT/LAYOUTLIST/LAYL[@id='11']", "B"},
        {XmlNode(), "/XML/DOCUMENT/LAYOUTLIST/LAYL", "A,B,C"},
        {XmlNode(), "/XML/DOCUMENT/LAYOUTLIST/LAYL[@id='3']", ""},
        {document, "LAYOUTLIST/LAYL[@id='2']", "C"},
        {document, "LAYOUTLIST/LAYL/@id", "1,11,2"},
        {document, "/XML/DOCUMENT/LAYOUTLIST[", ""},
    };
    for (const Case& c : cases) {
        const xml::XmlNodeList nodes = c.context.isNull() ? doc.selectNodes(QString::fromUtf8(c.xpath))
                                                           : c.context.selectNodes(QString::fromUtf8(c.xpath));
        QStringList texts;
        for (const XmlNode& n : nodes)
            texts << n.text();
        EXPECT_EQ(texts.join(','), QString::fromUtf8(c.texts)) << c.xpath;
    }
    EXPECT_EQ(doc.selectNodes(QStringLiteral("//LAYL/@id")).first().type(), NodeType::Attribute);
    EXPECT_TRUE(doc.selectSingleNode(QStringLiteral("//NIC")).isNull());
}

TEST(XmlDocument, CloneImportAndRemoveKeepHandlesValid)
{
    XmlDocument doc = parsed(R"(<XML><A id="1"><B>b</B></A><C/></XML>)");
    XmlNode root = doc.documentElement();
    XmlNode a = root.child(0);

    // A clone stands outside the tree until it is put somewhere, so its parent is null. The deep
    // one takes attributes and children, the shallow one the attributes alone. The two edits below
    // change the deep copy, and the original is read again to show that they share nothing.
    XmlNode deep = a.cloneNode(true);
    XmlNode shallow = a.cloneNode(false);
    EXPECT_TRUE(deep.parent().isNull());
    EXPECT_EQ(deep.xml(), QStringLiteral("<A id=\"1\"><B>b</B></A>"));
    EXPECT_EQ(shallow.xml(), QStringLiteral("<A id=\"1\"/>"));
    deep.setAttributeValue(0, QStringLiteral("2"));
    deep.child(0).setText(QStringLiteral("zmiana"));
    EXPECT_EQ(a.xml(), QStringLiteral("<A id=\"1\"><B>b</B></A>"));

    // Insert before, replace, remove: the nodes taken out stay readable and can go back.
    EXPECT_EQ(root.insertBefore(deep, root.child(1)), deep);
    // The steps from here to the next check of the root, by id: 1, 2, C after the insertion; 1, 2,
    // empty 1 once the shallow copy replaces C; 2, empty 1 once the first is removed; 2, empty 1,
    // C when C is put back. replaceChild() takes the new node first and returns the old one.
    EXPECT_EQ(rootXml(doc), QStringLiteral("<XML><A id=\"1\"><B>b</B></A><A id=\"2\"><B>zmiana</B></A><C/></XML>"));
    XmlNode c = root.child(2);
    EXPECT_EQ(root.replaceChild(shallow, c), c);
    // The returned handle and "a" are the same node. It is kept to the end of the test, where it
    // is read again after the document has moved and the root has been emptied.
    XmlNode removed = root.removeChild(a);
    EXPECT_EQ(removed, a);
    EXPECT_TRUE(a.parent().isNull());
    EXPECT_EQ(a.child(0).text(), QStringLiteral("b"));
    EXPECT_EQ(c.nodeName(), QStringLiteral("C"));
    root.appendChild(c);
    EXPECT_EQ(rootXml(doc), QStringLiteral("<XML><A id=\"2\"><B>zmiana</B></A><A id=\"1\"/><C/></XML>"));

    // Appending a node already in the tree moves it; a node cannot go inside itself.
    root.appendChild(root.child(0));
    // The order is now empty 1, C, 2, and the element with id 2 sits at position 2. The next two
    // calls try to put an ancestor under its own descendant, first the root and then the direct
    // parent; both give a null node, as the tree would otherwise become a ring.
    EXPECT_EQ(root.child(2).attribute(QStringLiteral("id")), QStringLiteral("2"));
    EXPECT_TRUE(root.child(2).appendChild(root).isNull());
    EXPECT_TRUE(root.child(2).child(0).appendChild(root.child(2)).isNull());

    // A node of another document is copied in; the other document keeps its own.
    XmlDocument other = parsed(R"(<R><PERSON id="" desc=""/></R>)");
    const XmlNode source = other.documentElement().child(0);
    // Appending a node of another document works like importNode() followed by an append: the
    // result is a different node owned by this document. Callers have to go on with the returned
    // handle, since the one passed in still points into the other document. importNode() alone
    // leaves its copy without a parent.
    XmlNode inserted = root.appendChild(source);
    ASSERT_FALSE(inserted.isNull());
    EXPECT_NE(inserted, source);
    EXPECT_EQ(inserted.ownerDocument(), &doc);
    EXPECT_EQ(source.parent(), other.documentElement());
    XmlNode imported = doc.importNode(source, true);
    EXPECT_EQ(imported.ownerDocument(), &doc);
    EXPECT_TRUE(imported.parent().isNull());
    // Both attributes of the source have empty values; a copy that skipped empty attributes would
    // give fewer than two.
    EXPECT_EQ(imported.attributeCount(), 2);

    // Text put beside text is joined into the text already there; both handles stay usable.
    XmlNode b = root.child(2).child(0);
    XmlNode extra = doc.createTextNode(QStringLiteral("!"));
    // appendChild() returns the text node that was already there, now "zmiana!", and not the one
    // passed in. When libxml2 joins texts it frees the node being added, so the wrapper has to
    // keep "extra" readable by itself, still with its own "!".
    EXPECT_EQ(b.appendChild(extra), b.firstChild());
    EXPECT_EQ(b.text(), QStringLiteral("zmiana!"));
    EXPECT_EQ(extra.text(), QStringLiteral("!"));

    // Removed nodes live as long as their document, and move with it.
    XmlDocument moved(std::move(doc));
    // "a" is outside the tree at this point, so its owner cannot be found by walking up from it;
    // it has to follow the move all the same. Handles taken before the move compare equal to nodes
    // reached through the new document.
    EXPECT_EQ(a.ownerDocument(), &moved);
    EXPECT_EQ(moved.documentElement(), root);
    root.removeAllChildren();
    EXPECT_EQ(root.childCount(), 0);
    EXPECT_EQ(removed.xml(), QStringLiteral("<A id=\"1\"><B>b</B></A>"));
}

TEST(XmlDocument, TextOfANodeIsAllTheTextInIt)
{
    // The text is put together from the descendants in document order: "a", "b", "c" and "d" of
    // the fourth row give "abcd". References are decoded and a CDATA section gives its characters
    // as they are. The attribute written as "&#10;" stays a line feed, since XML turns literal
    // line ends in attribute values into spaces but not character references.
    const struct {
        const char* xml;
        const char* text;    // of the root element
        const char* first;   // of the root's first attribute
    } rows[] = {
        {"<R a=\"\"/>", "", ""},
        {"<R a=\"x\">żółw</R>", "żółw", "x"},
        {"<R a=\"x &amp; y\">a &amp; b</R>", "a & b", "x & y"},
        {"<R a=\"1\">a<B>b<C>c</C></B>d</R>", "abcd", "1"},
        {"<R a=\"&#10;\"><![CDATA[<c>]]></R>", "<c>", "\n"},
        {"<R a=\"2\"><B/></R>", "", "2"},
    };
    for (const auto& row : rows) {
        const XmlDocument doc = parsed(row.xml);
        EXPECT_EQ(doc.documentElement().text(), QString::fromUtf8(row.text)) << row.xml;
        EXPECT_EQ(doc.documentElement().attributeValue(0), QString::fromUtf8(row.first)) << row.xml;
        EXPECT_EQ(doc.documentElement().attribute("a"), QString::fromUtf8(row.first)) << row.xml;
    }
}

TEST(XmlDocument, RevisionChangesWithStructureAndAttributesNotWithText)
{
    // The revision lets results of a lookup be kept until the structure or an attribute changes.
    // Writing a value therefore must not change it, even when that creates the text node of an
    // empty element, while setText() on an element with child elements does, because those
    // elements go. Loading the same text again counts as a change, as the nodes are new ones.
    const struct {
        const char* edit;
        std::function<void(XmlDocument&)> apply;
        bool changes;
    } rows[] = {
        {"element appended", [](XmlDocument& d) { d.documentElement().appendChild(d.createElement("C")); }, true},
        {"element inserted", [](XmlDocument& d) { d.documentElement().insertBefore(d.createElement("C"), d.documentElement().firstChild()); }, true},
        {"element moved", [](XmlDocument& d) { d.documentElement().appendChild(d.documentElement().firstChild()); }, true},
        {"element removed", [](XmlDocument& d) { d.documentElement().removeChild(d.documentElement().firstChild()); }, true},
        {"element replaced", [](XmlDocument& d) { d.documentElement().replaceChild(d.createElement("C"), d.documentElement().firstChild()); }, true},
        {"children cleared", [](XmlDocument& d) { d.documentElement().removeAllChildren(); }, true},
        {"elements replaced by text", [](XmlDocument& d) { d.documentElement().setText("t"); }, true},
        {"attribute set by name", [](XmlDocument& d) { d.documentElement().firstChild().setAttribute("type", "5"); }, true},
        {"attribute set by position", [](XmlDocument& d) { d.documentElement().firstChild().setAttributeValue(0, "5"); }, true},
        {"attribute added", [](XmlDocument& d) { d.documentElement().setAttribute("ver", "1"); }, true},
        {"attribute removed", [](XmlDocument& d) { d.documentElement().firstChild().removeAttribute("type"); }, true},
        {"text loaded", [](XmlDocument& d) { d.loadXml(QByteArray("<R><A type=\"1\">x</A><B/></R>")); }, true},
        {"document moved in", [](XmlDocument& d) { d = parsed("<R><A type=\"1\">x</A><B/></R>"); }, true},
        {"value written", [](XmlDocument& d) { d.documentElement().firstChild().setText("y"); }, false},
        {"value cleared", [](XmlDocument& d) { d.documentElement().firstChild().setText(QString()); }, false},
        {"value written into an empty element", [](XmlDocument& d) { d.documentElement().lastChild().setText("z"); }, false},
        {"detached copy made", [](XmlDocument& d) { d.documentElement().firstChild().cloneNode(true); }, false},
    };
    for (const auto& row : rows) {
        XmlDocument doc = parsed("<R><A type=\"1\">x</A><B/></R>");
        // The test asks whether the number differs, not by how much or in which direction, so an
        // edit may raise it by several steps.
        const quint64 before = doc.revision();
        row.apply(doc);
        EXPECT_EQ(doc.revision() != before, row.changes) << row.edit;
    }
    // Two documents never share a revision, so what was looked up in one is never taken
    // for the other.
    XmlDocument a = parsed("<R/>"), b = parsed("<R/>");
    // The two texts are the same, so a number worked out from the content, or counted from the
    // same start in each document, would fail here.
    EXPECT_NE(a.revision(), b.revision());
}

TEST(XmlDocument, ParseErrorsGiveReasonAndPosition)
{
    // The column counts characters as the user does, a character outside the Basic
    // Multilingual Plane (an emoji, four bytes in UTF-8) as one; the position is in the
    // text's UTF-16 units, two for such a character, as a QString of the text counts.
    const QByteArray emoji = "\xF0\x9F\x98\x80"; // U+1F600
    struct Case {
        QByteArray text;
        const char* reasonPart;
        int line;
        int column;
        qint64 filePos;
    };
    // In the first case the parser stops behind "</C>": the second line has nine characters up to
    // there, so the column is 10, and the position is the four of the first line plus nine, 13. In
    // the first emoji case ten characters stand before the refused one, two of them emojis: column
    // 11, and 10 + 2 = 12 units after the first line's four.
    const Case cases[] = {
        {"<A>\n  <B></C>\n</A>", "mismatch", 2, 10, 13},
        {"<A><B/></A>x", "Extra content", 1, 12, 11},
        {"<A a=\"1\" a=\"2\"/>", "redefined", 1, 15, 14},
        {"", "empty", 1, 1, 0},
        // The parser's own refusal, after an emoji in a name and one in a value.
        {"<A>\n<B" + emoji + " c=\"" + emoji + "\">\x01</B" + emoji + "></A>", "PCDATA invalid Char value 1", 2, 11,
         4 + 12},
        // The shape pass's refusal: an element over the limit of attributes after emojis
        // on its line, in a name and in a text.
        {"<A>\n<B" + emoji + ">" + emoji + "</B" + emoji + "><C" + testing_support::tooManyAttributes() + "/></A>",
         "Element „C” ma zbyt wiele atrybutów", 2, 11, 4 + 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        // Starts with a document already loaded, so that the failed load has something to lose:
        // the old root has to be there afterwards.
        XmlDocument doc = parsed("<STARE/>");
        EXPECT_FALSE(doc.loadXml(c.text));
        const xml::XmlParseError& e = doc.parseError();
        EXPECT_FALSE(e.ok);
        EXPECT_TRUE(e.reason.contains(QString::fromUtf8(c.reasonPart), Qt::CaseInsensitive)) << e.reason.toStdString();
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.column, c.column);
        EXPECT_EQ(e.filePos, c.filePos);
        EXPECT_EQ(rootXml(doc), QStringLiteral("<STARE/>")) << "a failed load keeps the document";
        // The same text handed over as a QString: the same place.
        XmlDocument fromText;
        // In UTF-8 an emoji takes four bytes and in a QString two units. Both ways of loading have
        // to give the same position, so neither may report a plain byte offset.
        EXPECT_FALSE(fromText.loadXml(QString::fromUtf8(c.text)));
        EXPECT_EQ(fromText.parseError().line, c.line);
        EXPECT_EQ(fromText.parseError().column, c.column);
        EXPECT_EQ(fromText.parseError().filePos, c.filePos);
    }
    XmlDocument missing;
    // There is no text to give a place in, so the reason has to name the file for the user to know
    // what could not be read.
    EXPECT_FALSE(missing.load(kFixtures + "brak.xml"));
    EXPECT_TRUE(missing.parseError().reason.contains(QStringLiteral("brak.xml")));
}

TEST(XmlDocument, ARefusalSaysWhichOfItsLinesIsWhichAndNamesNoLineItDoesNotKnow)
{
    // The parser's reason names the line where the element began; the line added after it
    // is where the text ends, where the end tag stands, or where the parser gave up on
    // the start tag, and says so.
    const struct {
        const char* text;
        QString shown;
    } loads[] = {
        {"<A>\n<B>\n\n", QStringLiteral("Premature end of data in tag B line 2 (element zaczyna się w wierszu 2, "
                                          "plik kończy się w wierszu 4)")},
        {"<A>\n<B>\n</C></A>", QStringLiteral("Opening and ending tag mismatch: B line 2 and C (element zaczyna się "
                                               "w wierszu 2, znacznik zamykający jest w wierszu 3)")},
        {"<A>\n<B c=\"1\"\n d=\"2\" \x01></B></A>",
         QStringLiteral("Couldn't find end of Start Tag B line 2 (element zaczyna się w wierszu 2, odczyt przerwano "
                        "w wierszu 3)")},
        {"<A>\n<B>\x01</B></A>", QStringLiteral("PCDATA invalid Char value 1 (wiersz 2)")},
    };
    for (const auto& row : loads) {
        XmlDocument doc;
        EXPECT_FALSE(doc.loadXml(QByteArray(row.text)));
        EXPECT_EQ(xml::reasonWithLine(doc.parseError()), row.shown) << row.text;
    }

    // A line that is not known is not named, neither alone nor beside the other.
    using At = xml::XmlParseError::At;
    // The places are made by hand, as a parser would hardly give these combinations. Zero and -1
    // both mean that the line is not known. The value of "at" chooses the words for the line of
    // the error, so with that line unknown and an element line of 2 its three values read the
    // same.
    const struct {
        int line;
        int elementLine;
        At at;
        QString shown;
    } places[] = {
        {7, 0, At::Error, QStringLiteral("R (wiersz 7)")},
        {0, 0, At::Error, QStringLiteral("R")},
        {-1, 0, At::Error, QStringLiteral("R")},
        {0, 2, At::EndOfText, QStringLiteral("R (element zaczyna się w wierszu 2)")},
        {0, 2, At::EndTag, QStringLiteral("R (element zaczyna się w wierszu 2)")},
        {0, 2, At::Error, QStringLiteral("R (element zaczyna się w wierszu 2)")},
        {4, 0, At::EndOfText, QStringLiteral("R (plik kończy się w wierszu 4)")},
        {4, 0, At::EndTag, QStringLiteral("R (znacznik zamykający jest w wierszu 4)")},
        {0, 0, At::EndOfText, QStringLiteral("R")},
        {0, 0, At::EndTag, QStringLiteral("R")},
    };
    for (const auto& row : places) {
        xml::XmlParseError e;
        e.ok = false;
        e.reason = QStringLiteral("R");
        e.line = row.line;
        e.elementLine = row.elementLine;
        e.at = row.at;
        EXPECT_EQ(xml::reasonWithLine(e), row.shown) << row.line << " " << row.elementLine << " " << int(row.at);
        // The overload that takes a reason and a line has no way to say where an element began or
        // what kind of place it is. It can be compared in the rows that use neither, and there it
        // has to give the same text.
        if (row.elementLine == 0 && row.at == At::Error) {
            EXPECT_EQ(xml::reasonWithLine(e.reason, e.line), row.shown) << row.line;
        }
    }
}

TEST(XmlDocument, ATypeDeclarationTheTextCannotDoWithoutSaysWhichEntityIsUsedAndWhere)
{
    // The declaration is dropped on load wherever documents are read; a text that uses an
    // entity it declares would not be well formed without it, and is refused with the
    // entity's name and the place of its first use: line, column in characters (an emoji
    // is one, a character reference as many as the file holds), and position.
    const QByteArray emoji = "\xF0\x9F\x98\x80";
    const QByteArray doctype = "<!DOCTYPE X [<!ENTITY e \"ee\"><!ENTITY f \"ff\">]>\n";
    const QString usesE = QStringLiteral("Plik odwołuje się do encji „e” zadeklarowanej w jego deklaracji typu "
                                         "dokumentu.");
    const struct {
        const char* name;
        QByteArray text;
        QByteArray at; // the first use is at its first byte
        QString reason;
        int line;
        int column;
    } rows[] = {
        {"in a text, after an emoji on its line", doctype + "<X>\n" + emoji + "<A>&e;</A>&f;</X>", "&e;", usesE, 3, 5},
        {"in an attribute value", doctype + "<X>\n<A\n b=\"x&e;\"/>&f;</X>", "&e;", usesE, 4, 6},
        {"after the five every text has and a character reference",
         doctype + "<X>&amp;&lt;&gt;&apos;&quot;&#38;\n<A b=\"&amp;\">&e;</A></X>", "&e;", usesE, 3, 14},
        {"in code page 1250, after a character reference and a letter of the upper half",
         "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<!DOCTYPE X [<!ENTITY \xbf\xf3\xb3w \"w\">]>\r\n"
         "<X>\xf3&#x1F600;&\xbf\xf3\xb3w;</X>",
         "&\xbf", QStringLiteral("Plik odwołuje się do encji „żółw” zadeklarowanej w jego deklaracji typu dokumentu."),
         3, 14},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        XmlDocument doc;
        // The load has to succeed, because the entities are declared and the text is well formed
        // with its declaration. The refusal belongs to dropDocumentType(), which fills in
        // parseError() and leaves the document as it was, down to its bytes.
        ASSERT_TRUE(doc.loadXml(row.text)) << doc.parseError().reason.toStdString();
        const QByteArray before = doc.toBytes();
        EXPECT_FALSE(doc.dropDocumentType());
        EXPECT_EQ(doc.toBytes(), before);
        const xml::XmlParseError& e = doc.parseError();
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(e.reason, row.reason);
        EXPECT_EQ(e.line, row.line);
        EXPECT_EQ(e.column, row.column);
        const bool codePage = row.text.contains("windows-1250");
        // In code page 1250 a character is one byte, so the byte offset is the position. The other
        // rows are UTF-8 and are converted first, to count in UTF-16 units. The code page row
        // searches for "&" with the letter after it, since "&" alone would find the character
        // reference before it.
        EXPECT_EQ(e.filePos, codePage ? row.text.indexOf(row.at)
                                      : QString::fromUtf8(row.text).indexOf(QString::fromUtf8(row.at)));
    }
    // A declaration the text does without goes, and says nothing.
    XmlDocument unused;
    // "&amp;" is one of the five entities XML defines itself, so it does not hold the declaration
    // back.
    ASSERT_TRUE(unused.loadXml(doctype + "<X>&amp;</X>"));
    EXPECT_TRUE(unused.dropDocumentType());
    EXPECT_TRUE(unused.parseError().ok);
    EXPECT_FALSE(unused.toBytes().contains("DOCTYPE"));
}

// Code page 1250 with CR LF line ends, as Windows programs write it: the load reads the
// bytes as they are, each a character of its own, and CR LF is one line end.
TEST(XmlDocument, CodePage1250WithWindowsLineEndsReadsAsWritten)
{
    // <ŻÓŁW>, <UCZEŃ imię="Łucja" nazwisko="Żółkiewska">, <UWAGI>zażółć / gęślą jaźń</UWAGI>
    const QByteArray text = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
                            "<\xaf\xd3\xa3W>\r\n"
                            "  <UCZE\xd1\r\n"
                            "    imi\xea=\"\xa3ucja\"\r\n"
                            "    nazwisko=\"\xaf\xf3\xb3kiewska\">\r\n"
                            "    <UWAGI>za\xbf\xf3\xb3\xe6\r\n"
                            "g\xea\x9cl\xb9 ja\x9f\xf1</UWAGI>\r\n"
                            "  </UCZE\xd1>\r\n"
                            "</\xaf\xd3\xa3W>\r\n";
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXml(text)) << doc.parseError().reason.toStdString();
    EXPECT_TRUE(XmlDocument::wouldLoad(text));
    const XmlNode root = doc.documentElement();
    EXPECT_EQ(root.nodeName(), QStringLiteral("ŻÓŁW"));
    // One child in the root and one in the pupil: the CR LF and the indentation between the
    // elements are dropped here as in any other text. Inside UWAGI the line end is part of the
    // value and stays, read as a single line feed.
    ASSERT_EQ(root.childCount(), 1);
    const XmlNode pupil = root.child(0);
    EXPECT_EQ(pupil.nodeName(), QStringLiteral("UCZEŃ"));
    EXPECT_EQ(pupil.attribute(QStringLiteral("imię")), QStringLiteral("Łucja"));
    EXPECT_EQ(pupil.attribute(QStringLiteral("nazwisko")), QStringLiteral("Żółkiewska"));
    ASSERT_EQ(pupil.childCount(), 1);
    EXPECT_EQ(pupil.child(0).text(), QStringLiteral("zażółć\ngęślą jaźń"));

    // A refusal names the line and the column as the file's lines count them, and the
    // place among the file's characters (one a byte, CR and LF each one). An emoji, which
    // the code page does not have, is written as a character reference: the nine
    // characters the file holds; and a letter of the code page's upper half ("ó", 0xF3)
    // is one character, not the start of one of four bytes.
    const QByteArray attributes = testing_support::tooManyAttributes();
    // Ten characters in the file: "ó" and the nine of the reference. An element that follows
    // directly is therefore at column 11, and in the last row the six characters of "gęślą ",
    // these ten and "jaź" put the refused character at column 20.
    const QByteArray emoji = "\xf3&#x1F600;";
    const struct {
        const char* name;
        QByteArray text;
        QByteArray at; // the refusal is at its first byte
        const char* reasonPart;
        int line;
        int column;
    } rows[] = {
        {"an element past the limit of attributes", QByteArray(text).replace("\r\n    nazwisko", attributes + " nazwisko"),
         "<UCZE\xd1", "Element „UCZEŃ” ma zbyt wiele atrybutów", 3, 3},
        {"a character XML does not allow", QByteArray(text).replace("ja\x9f\xf1", "ja\x9f\x01\xf1"), "\x01",
         "PCDATA invalid Char value 1", 7, 10},
        {"an element past the limit after an emoji on its line",
         QByteArray(text).replace("  <UCZE\xd1\r\n    imi\xea", emoji + "<UCZE\xd1" + attributes + " imi\xea"),
         "<UCZE\xd1", "Element „UCZEŃ” ma zbyt wiele atrybutów", 3, 11},
        {"a character XML does not allow after an emoji on its line",
         QByteArray(text).replace("ja\x9f\xf1", emoji + "ja\x9f\x01\xf1"), "\x01", "PCDATA invalid Char value 1", 7, 20},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        XmlDocument refused;
        EXPECT_FALSE(refused.loadXml(row.text));
        const xml::XmlParseError& e = refused.parseError();
        EXPECT_TRUE(e.reason.contains(QString::fromUtf8(row.reasonPart))) << e.reason.toStdString();
        EXPECT_EQ(e.line, row.line);
        EXPECT_EQ(e.column, row.column);
        // A byte offset serves as the position here because the code page has one byte to a
        // character. The end tag begins with "</", so the search for "<UCZEŃ" stops at the start
        // tag.
        EXPECT_EQ(e.filePos, row.text.indexOf(row.at));
        EXPECT_FALSE(XmlDocument::wouldLoad(row.text));
    }
}

TEST(XmlDocument, EveryErrorTheParserReportsRefusesTheText)
{
    // After these errors libxml2 still hands over a document marked well formed: the
    // tree builder stops at a text past the parser's limit with the value cut ("&"
    // alone), and namespace and ID errors leave the document as it is.
    const QByteArray run(10'000'000, 'x');
    // "&amp;" adds one character to the run of ten million, which takes the text one past the
    // limit. It also makes the parser gather the text in pieces; a plain run of this length would
    // be accepted whole. In the second case the tags are left open as well, and the reason still
    // has to be the cut text.
    struct Case {
        const char* name;
        QByteArray text;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"a text cut at the limit", "<XML><A>&amp;" + run + "</A></XML>", "huge text node"},
        {"a text cut at the limit, its tags never closed", "<XML><A>&amp;" + run + QByteArray(100, 'x'),
         "huge text node"},
        {"a text cut at the limit, with a type declaration", "<!DOCTYPE XML><XML><A>&amp;" + run + "</A></XML>",
         "huge text node"},
        {"a prefix nobody declared", "<XML><a:b/></XML>", "Namespace prefix a"},
        {"an entity nobody declared, with an external grammar", "<!DOCTYPE XML SYSTEM \"x.dtd\"><XML>&e;</XML>",
         "Entity 'e' not defined"},
        {"an xml:id that is no name", "<XML xml:id=\"1 2\"/>", "NCName"},
        {"an ID given twice", "<XML><A xml:id=\"a\"/><B xml:id=\"a\"/></XML>", "ID a already defined"},
    };
    for (const Case& c : cases) {
        XmlDocument doc = parsed("<STARE/>");
        EXPECT_FALSE(doc.loadXml(c.text)) << c.name;
        EXPECT_FALSE(doc.parseError().ok) << c.name;
        EXPECT_TRUE(doc.parseError().reason.contains(QString::fromUtf8(c.reasonPart)))
            << c.name << ": " << doc.parseError().reason.toStdString();
        EXPECT_EQ(rootXml(doc), QStringLiteral("<STARE/>")) << c.name << ": a failed load keeps the document";
    }
    // A text one letter short of the limit is whole; a warning refuses nothing.
    XmlDocument whole;
    // One character from "&amp;" and 9,999,999 from the run make exactly ten million, which is
    // still allowed. The size is checked as well as the result, since a cut value is what the
    // refusals above guard against.
    ASSERT_TRUE(whole.loadXml("<XML><A>&amp;" + run.left(run.size() - 1) + "</A></XML>"));
    EXPECT_EQ(whole.documentElement().text().size(), run.size());
    EXPECT_TRUE(XmlDocument().loadXml(QByteArray("<XML xmlns=\"relative\"/>")));
}

TEST(XmlDocument, ValidatingLoadChecksTheInlineGrammar)
{
    // The grammar asks for A and then B inside XML, A empty and with an id, B with text alone. The
    // bodies below break one of these rules at a time, apart from the first, which keeps them.
    const QByteArray dtd("<!DOCTYPE XML[<!ELEMENT XML (A,B)><!ELEMENT A EMPTY><!ATTLIST A id CDATA #REQUIRED>"
                         "<!ELEMENT B (#PCDATA)>]>");
    // textAtError is the rest of the text from the reported position. Where it is empty, the test
    // asks for no exact place, only for one behind the grammar.
    struct Case {
        const char* body;
        bool valid;
        const char* reasonPart;
        const char* textAtError;
    };
    const Case cases[] = {
        {"<XML><A id=\"1\"/><B>x</B></XML>", true, "", ""},
        {"<XML><A/><B/></XML>", false, "does not carry attribute id", "<B/></XML>"},
        {"<XML><A id=\"1\" x=\"2\"/><B/></XML>", false, "No declaration for attribute x", "/><B/></XML>"},
        {"<XML><B/><A id=\"1\"/></XML>", false, "does not follow the DTD", ""},
        {"<XML><A id=\"1\"/><B><A id=\"2\"/></B></XML>", false, "", ""},
        // After a character outside the Basic Multilingual Plane (an emoji): the place is
        // in the UTF-16 units of the checked text, as the excerpt of it is cut.
        {"<XML><A id=\"\xF0\x9F\x98\x80\" x=\"2\"/><B/></XML>", false, "No declaration for attribute x",
         "/><B/></XML>"},
    };
    for (const Case& c : cases) {
        const QByteArray text = dtd + c.body;
        XmlDocument doc;
        EXPECT_EQ(doc.loadXmlValidating(text), c.valid) << c.body;
        if (c.valid)
            continue;
        EXPECT_TRUE(doc.isEmpty());
        const xml::XmlParseError& e = doc.parseError();
        EXPECT_TRUE(e.reason.contains(QString::fromUtf8(c.reasonPart))) << e.reason.toStdString();
        // Positions count from the start of the whole text, grammar included, so an error in the
        // body cannot lie before dtd.size(). The grammar is plain ASCII, so its size in bytes is
        // also its length in UTF-16 units. The check comes before the excerpt is cut, as a
        // negative position would make mid() return something misleading.
        ASSERT_GE(e.filePos, dtd.size()) << c.body;
        if (*c.textAtError) {
            EXPECT_EQ(QString::fromUtf8(text).mid(e.filePos), QString::fromUtf8(c.textAtError)) << c.body;
        }
    }
    // A text with no grammar is well formed, but there is nothing to validate it against, so the
    // validating load refuses it.
    XmlDocument noGrammar;
    EXPECT_FALSE(noGrammar.loadXmlValidating("<XML/>"));
}

TEST(XmlDocument, NothingOutsideTheDocumentIsEverRead)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("sekret.txt"));
    const QString grammar = dir.filePath(QStringLiteral("gramatyka.dtd"));
    {
        // The block closes both files before anything is parsed. QFile buffers what it writes, so
        // with the files still open their content might not be on disk yet, and the marker would
        // be missing from the results for the wrong reason.
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TAJNE-HASLO");
        QFile g(grammar);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("<!ELEMENT r (#PCDATA)><!ENTITY e \"TAJNE-HASLO\">");
    }
    const QByteArray secretUrl = "file://" + secret.toUtf8();
    const QByteArray grammarUrl = "file://" + grammar.toUtf8();
    struct Case {
        const char* name;
        QByteArray text;
    };
    // The ways a text can point outside itself: an entity given by address or by path, a grammar
    // in a file, a parameter entity that brings in declarations, and an entity used in an
    // attribute's default value, which shows up without being written in the body.
    const Case cases[] = {
        {"external entity", "<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ENTITY e SYSTEM \"" + secretUrl + "\">]><r>&e;</r>"},
        {"external entity by path", "<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ENTITY e SYSTEM \"" + secret.toUtf8() + "\">]><r>&e;</r>"},
        {"external grammar", "<!DOCTYPE r SYSTEM \"" + grammarUrl + "\"><r>&e;</r>"},
        {"parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + grammarUrl + "\">%p;]><r>&e;</r>"},
        {"attribute default", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ENTITY e SYSTEM \"" + secretUrl + "\"><!ATTLIST r a CDATA \"&e;\">]><r/>"},
    };
    for (const Case& c : cases) {
        for (bool validating : {false, true}) {
            XmlDocument doc;
            const bool ok = validating ? doc.loadXmlValidating(c.text) : doc.loadXml(c.text);
            // The plain load may accept or refuse these texts, as long as the marker does not
            // appear. The validating load has to refuse them.
            EXPECT_FALSE(validating && ok) << c.name << ": a grammar that was not read cannot pass";
            // The marker is looked for in the text, in the element's markup and in the saved
            // bytes, since an entity can show in one of them and not in another. After a refused
            // load there is no root to ask, hence the check for an empty document.
            const QString all = doc.isEmpty() ? QString() : doc.documentElement().text() + doc.documentElement().xml()
                                                                + QString::fromUtf8(doc.toBytes());
            EXPECT_FALSE(all.contains(QStringLiteral("TAJNE-HASLO"))) << c.name << (validating ? " (validating)" : "");
        }
    }

    // Nested internal entities that would grow to gigabytes are refused by the parser.
    QByteArray laughs = "<!DOCTYPE lolz [<!ENTITY l0 \"ha\">";
    // Each level refers ten times to the one before: l1 is ten times "ha", 20 characters, and l10
    // is ten to the tenth times "ha", 20,000,000,000 characters, from a text of less than a
    // thousand. The refusal has to come while the entities are being expanded, not after.
    for (int i = 1; i <= 10; ++i) {
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + QByteArray::number(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><lolz>&l10;</lolz>";
    XmlDocument doc;
    EXPECT_FALSE(doc.loadXml(laughs));
    EXPECT_FALSE(doc.parseError().reason.isEmpty());
    EXPECT_FALSE(doc.loadXmlValidating(laughs));
}

TEST(XmlDocument, StreamingCheckAcceptsExactlyWhatLoads)
{
    // The depth is the number of elements inside one another, the root included. The rows with 257
    // and 258 mark the last depth that loads and the first that does not.
    auto nested = [](int depth) {
        return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    };
    QByteArray laughs = "<!DOCTYPE r [<!ENTITY l0 \"ha\">";
    for (int i = 1; i <= 10; ++i)
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" + ("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    laughs += "]><r>&l10;</r>";
    // The parser counts a text against its limit as it gathers the text in pieces, as it
    // does for letters outside ASCII; a single run of plain letters is taken whole.
    const QByteArray longText = QStringLiteral("ąę").repeated(2'500'001).toUtf8();
    // Both letters take two bytes in UTF-8, and the limit counts bytes. This text has 2,499,000 x
    // 4 = 9,996,000, under ten million; longText has 2,500,001 x 4 = 10,000,004, just over. Two of
    // this one joined are far over, which shows whether something between them ends the text.
    const QByteArray withinText = QStringLiteral("ąę").repeated(2'499'000).toUtf8();
    // One past ten million. The same run is refused as an attribute value and accepted as plain
    // text, so the check has to treat the two differently.
    const QByteArray longRun(10'000'001, 'x');
    // A comment, an element, a CDATA section or a declared entity between two long texts ends the
    // first, and the count starts again; "&amp;" and character references become part of the text
    // and do not. For IDs the value counts after trimming and after references are resolved, so "
    // x " clashes with "x". An attribute is an ID just on the element it is declared for, so B may
    // repeat the value of A.
    struct Case {
        const char* name;
        QByteArray text;
        bool loads;
    } cases[] = {
        {"a small document", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><XML ver=\"3\"><A v=\"1\">tekst</A></XML>\n", true},
        {"code page 1250", "<?xml version=\"1.0\" encoding=\"windows-1250\"?><XML><A>\xb9\xea</A></XML>", true},
        {"a text within the parser's limit", "<XML><A>" + withinText + "</A></XML>", true},
        {"a text over the parser's limit", "<XML><A>" + longText + "</A></XML>", false},
        {"an attribute over the parser's limit", "<XML><A v=\"" + longRun + "\"/></XML>", false},
        {"a plain run of letters over the limit", "<XML><A>" + longRun + "</A></XML>", true},
        {"a text over the limit in several pieces", "<XML><A>" + withinText + "&amp;" + withinText + "</A></XML>", false},
        {"nesting within the parser's depth", nested(200), true},
        {"nesting at the parser's depth", nested(257), true},
        {"nesting one past the parser's depth", nested(258), false},
        {"nesting past the parser's depth", nested(300), false},
        {"a long text broken by a comment", "<XML><A>" + withinText + "<!-- c -->" + withinText + "</A></XML>", true},
        {"a long text broken by a CDATA section", "<XML><A>" + withinText + "<![CDATA[x]]>" + withinText + "</A></XML>", true},
        {"a long text broken by an element", "<XML><A>" + withinText + "<B/>" + withinText + "</A></XML>", true},
        {"a long text after an element", "<XML><A><B/>" + longText + "</A></XML>", false},
        {"a long text of character references", "<XML><A>" + withinText + "&#261;" + withinText + "</A></XML>", false},
        {"a long text with a type declaration", "<!DOCTYPE XML><XML><A>" + longText + "</A></XML>", false},
        {"a type declaration and a text within the limit", "<!DOCTYPE XML><XML><A>" + withinText + "</A></XML>", true},
        {"a long text around an internal entity",
         "<!DOCTYPE XML [<!ENTITY e \"ee\">]><XML><A>" + withinText + "&e;" + withinText + "</A></XML>", true},
        {"a character the XML cannot hold", "<XML><A>&#1;</A></XML>", false},
        {"an internal entity", "<!DOCTYPE XML [<!ENTITY e \"ee\">]><XML>&e;</XML>", true},
        {"entities that would grow to gigabytes", laughs, false},
        {"the same in an attribute", QByteArray(laughs).replace("<r>&l10;</r>", "<r a=\"&l10;\"/>"), false},
        {"an entity nobody declared, in an attribute", "<XML a=\"&nic;\"/>", false},
        {"an external parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file:///etc/hostname\">%p;]><r/>", true},
        {"mismatched tags", "<A><B></A>", false},
        {"content after the root", "<A/><B/>", false},
        {"no root element", "<?xml version=\"1.0\"?><!-- nic -->", false},
        {"nothing", "", false},
        // Errors after which the parser still hands over a document.
        {"a prefix nobody declared", "<XML><a:b/></XML>", false},
        {"an attribute's prefix nobody declared", "<XML a:b=\"1\"/>", false},
        {"a relative namespace (a warning)", "<XML xmlns=\"relative\"/>", true},
        {"an entity nobody declared, with an external grammar", "<!DOCTYPE XML SYSTEM \"x.dtd\"><XML>&e;</XML>",
         false},
        {"xml:id values", "<XML xml:id=\"a\"><B xml:id=\" b \"/><C xml:id=\"&#99;\"/></XML>", true},
        {"an xml:id that is no name", "<XML xml:id=\"1 2\"/>", false},
        {"an empty xml:id", "<XML xml:id=\"\"/>", false},
        {"an xml:id given twice", "<XML><A xml:id=\"a\"/><B><C xml:id=\"a\"/></B></XML>", false},
        {"an xml:id given twice, once as a reference", "<XML xml:id=\"&#97;\"><B xml:id=\"a\"/></XML>", false},
        {"an xml:id with a type declaration", "<!DOCTYPE XML><XML><A xml:id=\"1\"/></XML>", false},
        {"IDs declared, each given once",
         "<!DOCTYPE XML [<!ATTLIST A i ID #IMPLIED>]><XML><A i=\"x\"/><A i=\"y\"/><B i=\"x\"/><A i=\"\"/>"
         "<A i=\"\"/></XML>",
         true},
        {"an ID declared and given twice",
         "<!DOCTYPE XML [<!ATTLIST A i ID #IMPLIED>]><XML><A i=\"x\"/><A i=\" x \"/></XML>", false},
        {"an ID declared and taken by an xml:id",
         "<!DOCTYPE XML [<!ATTLIST A i ID #IMPLIED>]><XML><A i=\"x\"/><B xml:id=\"x\"/></XML>", false},
        {"an ID with prefixes, given twice",
         "<!DOCTYPE XML [<!ATTLIST p:A p:i ID #IMPLIED>]><XML xmlns:p=\"urn:p\"><p:A p:i=\"x\"/><p:A p:i=\"x\"/></XML>",
         false},
        {"an ID of an entity, given twice",
         "<!DOCTYPE XML [<!ENTITY e \"x\"><!ATTLIST A i ID #IMPLIED>]><XML><A i=\"&e;\"/><A i=\"x\"/>"
         "<A i=\"&e;\"/></XML>",
         false},
        {"an xml:id declared other than as an ID", "<!DOCTYPE XML [<!ATTLIST XML xml:id CDATA #IMPLIED>]><XML/>",
         false},
    };
    // The two calls have to agree in both directions. If wouldLoad() accepted more, a text could
    // pass the check and then fail to load; if it accepted less, readable texts would be turned
    // away. A new rule in one of them needs its counterpart in the other and a row here.
    for (const Case& c : cases) {
        XmlDocument doc;
        EXPECT_EQ(doc.loadXml(c.text), c.loads) << c.name;
        EXPECT_EQ(XmlDocument::wouldLoad(c.text), c.loads) << c.name;
    }

    // Texts at the parser's limit, each made in one piece when its row comes: making
    // large texts costs more than parsing them. After the first piece of a text, the
    // parser reports a text past its limit and hands over the document with the text
    // cut. The tree builder joins a CDATA section to a section right before it and
    // holds the sum to the same limit; text and sections are never joined.
    const QByteArray run(10'000'100, 'x');
    // A view into the shared run, so asking for a length copies nothing. The length must not
    // exceed the run's 10,000,100 bytes, which the unclosed row below uses in full.
    auto x = [&run](qsizetype length) { return QByteArrayView(run).first(length); };
    // Adds up the sizes first so that the text is allocated once; growing step by step would copy
    // megabytes again at each enlargement.
    auto joined = [](std::initializer_list<QByteArrayView> parts) {
        qsizetype size = 0;
        for (QByteArrayView part : parts)
            size += part.size();
        QByteArray text;
        text.reserve(size);
        for (QByteArrayView part : parts)
            text.append(part);
        return text;
    };
    const QByteArrayView inA = "<XML><A>", outA = "</A></XML>";
    const QByteArrayView open = "<![CDATA[", close = "]]>", between = "]]><![CDATA[";
    // The sums behind the answers: "&amp;" with 9,999,999 letters is ten million and loads, with
    // one letter more it does not. Sections of 5,000,000 and 5,000,000 load, and 5,000,001 in the
    // second is refused. In the row with "]]>" the first section ends in "]]" and the second
    // begins with ">", 12,000,003 together. The functions capture the helpers above by reference,
    // so those have to outlive the table.
    struct AtTheLimit {
        const char* name;
        std::function<QByteArray()> text;
        bool loads;
    } atTheLimit[] = {
        {"a plain run after a character, one short of the limit",
         [&] { return joined({inA, "&amp;", x(9'999'999), outA}); }, true},
        {"a plain run after a character, past the limit", [&] { return joined({inA, "&amp;", x(10'000'000), outA}); },
         false},
        {"the same, its tags never closed", [&] { return joined({inA, "&amp;", x(10'000'100)}); }, false},
        {"the same with a type declaration",
         [&] { return joined({"<!DOCTYPE XML>", inA, "&amp;", x(10'000'000), outA}); }, false},
        {"two CDATA sections past the limit together",
         [&] { return joined({inA, open, x(6'000'000), between, x(6'000'000), close, outA}); }, false},
        {"two CDATA sections at the limit together",
         [&] { return joined({inA, open, x(5'000'000), between, x(5'000'000), close, outA}); }, true},
        {"two CDATA sections one past the limit",
         [&] { return joined({inA, open, x(5'000'000), between, x(5'000'001), close, outA}); }, false},
        {"three CDATA sections past the limit together",
         [&] { return joined({inA, open, x(4'000'000), between, x(4'000'000), between, x(4'000'000), close, outA}); },
         false},
        {"a CDATA section written in two for its ]]>",
         [&] { return joined({inA, open, x(6'000'000), "]]]]><![CDATA[>", x(6'000'000), close, outA}); }, false},
        {"an empty CDATA section between long ones",
         [&] { return joined({inA, open, x(6'000'000), between, between, x(6'000'000), close, outA}); }, false},
        {"a long text broken by an empty CDATA section",
         [&] { return joined({inA, withinText, "<![CDATA[]]>", withinText, outA}); }, true},
        {"CDATA sections past the limit with a type declaration",
         [&] { return joined({"<!DOCTYPE XML>", inA, open, x(6'000'000), between, x(6'000'000), close, outA}); },
         false},
        {"CDATA sections parted by a comment",
         [&] { return joined({inA, open, x(6'000'000), close, "<!-- c -->", open, x(6'000'000), close, outA}); }, true},
        {"CDATA sections parted by a character",
         [&] { return joined({inA, open, x(6'000'000), close, "&#65;", open, x(6'000'000), close, outA}); }, true},
        {"a long CDATA section and a long text",
         [&] { return joined({inA, open, x(6'000'000), close, x(6'000'000), outA}); }, true},
        {"a long text and a long CDATA section",
         [&] { return joined({inA, x(6'000'000), open, x(6'000'000), close, outA}); }, true},
    };
    for (const AtTheLimit& c : atTheLimit) {
        // Kept in a variable so that the load and the check get the very same bytes and the large
        // text is made once for both.
        const QByteArray text = c.text();
        XmlDocument doc;
        EXPECT_EQ(doc.loadXml(text), c.loads) << c.name;
        EXPECT_EQ(XmlDocument::wouldLoad(text), c.loads) << c.name;
    }

    // What the serialiser writes of a tree: "]]>" in a section comes out as two
    // sections, and sections an edit left side by side come out as neighbours; reading
    // joins them again, and the check counts them as the reading does.
    XmlDocument atLimit;
    // 4,999,997 letters here, the three characters "]]>" and 5,000,000 letters added below make
    // exactly ten million, the most that may be read back.
    ASSERT_TRUE(atLimit.loadXml(joined({inA, open, x(4'999'997), close, outA})));
    XmlNode section = atLimit.documentElement().child(0).child(0);
    section.setText(section.text() + QStringLiteral("]]>") + QString(5'000'000, QLatin1Char('x')));
    const QByteArray split = atLimit.toBytes();
    // A section cannot contain its own end mark, so the writer has to split it. Without this check
    // the test could pass on a text with a single section and say nothing about joining.
    ASSERT_TRUE(split.contains("]]]]><![CDATA[>"));
    EXPECT_TRUE(XmlDocument::wouldLoad(split));
    XmlDocument reread;
    ASSERT_TRUE(reread.loadXml(split));
    // One child: the two written sections are a single node again, with the length the value had
    // before saving.
    EXPECT_EQ(reread.documentElement().child(0).childCount(), 1);
    EXPECT_EQ(reread.documentElement().child(0).text().size(), 10'000'000);
    // One character more makes 10,000,001. The tree in memory takes it, but what is written from
    // it can no longer be read, and the check has to say so before such bytes replace a file.
    section.setText(section.text() + QStringLiteral("x"));
    EXPECT_FALSE(XmlDocument::wouldLoad(atLimit.toBytes()));
    EXPECT_FALSE(XmlDocument().loadXml(atLimit.toBytes()));

    XmlDocument edited;
    ASSERT_TRUE(
        edited.loadXml(joined({inA, open, x(6'000'000), close, "<!-- c -->", open, x(6'000'000), close, outA})));
    XmlNode parted = edited.documentElement().child(0);
    // The comment is child 1, between the two sections. With it gone they stay two nodes of six
    // million each in the tree, but they are written side by side, and a reader joins them into
    // twelve million.
    parted.removeChild(parted.child(1));
    const QByteArray neighbours = edited.toBytes();
    EXPECT_FALSE(XmlDocument::wouldLoad(neighbours)) << "the two sections are read back as one";
    EXPECT_FALSE(XmlDocument().loadXml(neighbours));
}
