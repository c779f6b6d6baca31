// The designer page and the test print page: element texts for every kind, the numbers
// with their gaps, the pieces that follow the layout's values, and the template's texts
// kept inert.
#include "DesignerFixture.h"

#include "printing/PrintJob.h"
#include "templates/DesignerPage.h"

using namespace designerfixture;
using templates::DesignerForm;

namespace {

// Lets the goldens be written with plain line feeds while the page uses CRLF. The text passed in
// must not hold CRLF already, or its carriage returns would be doubled.
QString crlf(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// The element text that starts with `<div id="id"`.
QString elementOf(const QString& page, const QString& id)
{
    // The closing quote belongs to the search, so "itemv1" does not also match "itemv10".
    const qsizetype start = page.indexOf(QStringLiteral("<div id=\"") + id + QLatin1Char('"'));
    if (start < 0)
        return {};
    // The element ends at the first closing tag followed by CRLF, so this works as long as an
    // element holds no inner div ending the same way. The 8 added below is the length of that
    // ending: six characters of tag and two of line break.
    const qsizetype end = page.indexOf(QStringLiteral("</div>\r\n"), start);
    return page.mid(start, end - start + 8);
}

} // namespace

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class DesignerPageTest : public DesignerTest {};

TEST_F(DesignerPageTest, ElementGoldensOfEveryKind)
{
    make();
    const QString page = templates::DesignerElements(doc, 0, 0, gallery, DesignerForm::Designer);
    struct Row {
        const char* id;
        QString expected;
    };
    // The hooks tell the kinds apart: a frame has none, pictures and fixed texts only cancel the
    // mouse press, and data fields can be selected, typed in and left. Text tops are raised by the
    // ascent, 30.00 - 3.39 = 26.61 and 50.00 - 3.39 = 46.61, while graphics keep theirs. The fixed
    // text has an indent of 2 and a line height of 5 in its layout, yet neither appears in its
    // style.
    const Row rows[] = {
        {"itemg1", crlf(QStringLiteral("<div id=\"itemg1\" name=\"itemg1\" \n"
                                       "wx=\"10\" wy=\"20\" \nwi=\"30.5\" he=\"40\" \n"
                                       "dragged=\"0\" scaled=\"0\" selected=\"false\" \n"
                                       "style=\"position:absolute; \n"
                                       "border: 2px solid black; \n"
                                       "left:10mm; \ntop:20mm; \nwidth:30.5mm; \nheight:40mm; \n"
                                       "clip: rect (0mm 30.5mm 40mm 0mm); \"\n"
                                       "></div>\n"))},
        {"itemg2", crlf(QStringLiteral("<div id=\"itemg2\" name=\"itemg2\" \n"
                                       "wx=\"5\" wy=\"7.5\" \nwi=\"20\" he=\"25\" \n"
                                       "dragged=\"0\" scaled=\"0\" selected=\"false\" \n"
                                       "style=\"position:absolute; \n"
                                       "left:5mm; \ntop:7.50mm; \nwidth:20mm; \nheight:25mm; \n"
                                       "clip: rect (0mm 20mm 25mm 0mm); \"\n"
                                       "onMouseDown=\"CancelAction()\"\n"
                                       "><img src=\"file://")
                        + gallery + QStringLiteral("logo.png\" height=\"100%\" width=\"100%\"/></div>\n"))},
        {"itemp1", crlf(QStringLiteral("<div id=\"itemp1\" name=\"itemp1\" \n"
                                       "wx=\"20.00\" wy=\"26.61\" \nwi=\"80.00\" he=\"10.00\" \n"
                                       "dragged=\"0\" scaled=\"0\" selected=\"false\" \n"
                                       "style=\"position:absolute; \n"
                                       "left:20.00mm; \ntop:26.61mm; \nwidth:80.00mm; \nheight:10.00mm; \n"
                                       "font-family:Times New Roman; \n"
                                       "font-size:12pt; letter-spacing: -2px; \n"
                                       "font-weight: bold;\ntext-decoration: underline;\n"
                                       "clip: rect (0mm 80.00mm 10.00mm 0mm); \ntext-align: center \" \n"
                                       "onMouseDown=\"CancelAction()\"\n"
                                       ">ŚWIADECTWO</div>\n"))},
        {"itemv1", crlf(QStringLiteral("<div id=\"itemv1\" name=\"itemv1\" \n"
                                       "class=\"mydiv\"; \n"
                                       "wx=\"30.00\" wy=\"46.61\" \nwi=\"100.00\" he=\"6.00\" \n"
                                       "dragged=\"0\" scaled=\"0\" selected=\"false\" \n"
                                       "style=\"position:absolute; \n"
                                       "left:30.00mm; \ntop:46.61mm; \nwidth:100.00mm; \nheight:6.00mm; \n"
                                       "font-family:Arial; \n"
                                       "font-size:10pt; \n"
                                       "text-indent: 0mm; \n"
                                       "letter-spacing: 0px; clip: rect (0mm 100.00mm 6.00mm 0mm); \n"
                                       "text-align: left \" \n"
                                       "onclick=\"SelectObject(itemv1)\" \n"
                                       "onKeyDown=\"ReactOnKey(itemv1)\"\n"
                                       "onMouseDown=\"ItemMouseDown(itemv1)\"\n"
                                       "ondblclick=\"DblClick(itemv1)\" \n"
                                       "ondeactivate=\"FieldExit(itemv1)\" \n"
                                       "contenteditable=\"false\" \n"
                                       ">imię i nazwisko</div>\n"))},
    };
    for (const Row& row : rows)
        EXPECT_EQ(elementOf(page, QLatin1String(row.id)), row.expected) << row.id;
    // Graphics first, then fixed texts, then data fields.
    EXPECT_LT(page.indexOf(QStringLiteral("\"itemg2\"")), page.indexOf(QStringLiteral("\"itemp1\"")));
    // The order is visible to the user: positioned elements without a z-index are painted in
    // document order, so texts lie over the pictures and data fields over the fixed texts.
    EXPECT_LT(page.indexOf(QStringLiteral("\"itemp1\"")), page.indexOf(QStringLiteral("\"itemv1\"")));
}

TEST_F(DesignerPageTest, PiecesFollowTheLayoutValues)
{
    make();
    const QString first = templates::DesignerElements(doc, 0, 0, gallery, DesignerForm::Designer);
    const QString second = templates::DesignerElements(doc, 1, 0, gallery, DesignerForm::Designer);
    // Index 2 is the position in the layout list, where the printing-house layout with id 11
    // stands third.
    const QString set = templates::DesignerElements(doc, 2, 0, gallery, DesignerForm::Designer);
    // The element is either one item or the whole page. Style pieces are looked up in a single
    // item, because another item may well have them: v3 has a line height where v4 must not.
    struct Row {
        const char* name;
        QString element;
        QString piece;
        bool present;
    };
    // A missing item gives an empty string, in which no piece is found. The rows expecting an
    // absence in v4 therefore mean something only together with the "spread" row, which proves
    // that v4 is on the page.
    const QString v3 = elementOf(first, QStringLiteral("itemv3"));
    const QString v4 = elementOf(first, QStringLiteral("itemv4"));
    // The margin of -0.13mm is half the difference between the font height of 50 px, 4.23 mm, and
    // the line height of 4.5 mm: the taller line would push the text down by that much. The top of
    // v3 is 70.00 - 3.39 = 66.61.
    const Row rows[] = {
        // "10|2": letters drawn together by 2 px; the line height keeps the first baseline.
        {"condensed", v3, QStringLiteral("letter-spacing: -2px; "), true},
        {"size without condensation", v3, QStringLiteral("font-size:10pt; \r\n"), true},
        {"line height and margin", v3, QStringLiteral("line-height: 4.5mm; \r\nmargin-top: -0.13mm; \r\n"), true},
        {"indent", v3, QStringLiteral("text-indent: 2mm; \r\n"), true},
        {"bold then underline",  v3, QStringLiteral("font-weight: bold;\r\ntext-decoration: underline;\r\n"), true},
        {"top from the rounded ascent", v3, QStringLiteral("wy=\"66.61\""), true},
        // "10|-2": letters drawn apart.
        {"spread", v4, QStringLiteral("letter-spacing: 2px; "), true},
        {"lower-case letters give no style", v4, QStringLiteral("font-weight"), false},
        {"no line height without lh", v4, QStringLiteral("line-height"), false},
        // Hidden items keep their numbers: no itemv2 in the first layout, one in the second.
        {"gap", first, QStringLiteral("id=\"itemv2\""), false},
        {"after the gap", first, QStringLiteral("id=\"itemv3\""), true},
        {"shown in the second layout", second, QStringLiteral("id=\"itemv2\""), true},
        // The printing-house layout shows its own picture, with no hook, and not the
        // gallery picture hidden in it.
        {"set picture", elementOf(set, QStringLiteral("itemg3")),
         QStringLiteral("0mm); \"\r\n\r\n><img src=\"file://") + setPicture.toHtmlEscaped(), true},
        {"gallery picture hidden in the set", set, QStringLiteral("id=\"itemg2\""), false},
        {"frame shown in the set", set, QStringLiteral("id=\"itemg1\""), true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.element.contains(row.piece), row.present) << row.name;
}

// The condensation is taken off the point size before measuring: 12|2 is measured at 10, 10|2 at 8
// and 10|-2 at 12. The tops depend on the measured ascent, so measuring at the plain size could
// shift the text.
TEST_F(DesignerPageTest, MeasuresAtTheCondensedSize)
{
    make();
    // Keeps requests made while the document was being built out of the list compared below.
    measurer.clear();
    templates::DesignerElements(doc, 0, 0, gallery, DesignerForm::Designer);
    QList<double> points;
    for (const auto& r : measurer.requests())
        points << r.font.points;
    // Fixed text 12|2, fields 10, 10|2, 10|-2, 10.
    EXPECT_EQ(points, (QList<double>{10, 10, 8, 12, 10}));
}

TEST_F(DesignerPageTest, TemplateTextsStayInert)
{
    Shape shape;
    // Three places where template text enters the page: the body of a fixed text, the body of a
    // data field and the style attribute. Each value would add a tag or an event hook if it were
    // written out as it stands.
    shape.fixedCaption = QStringLiteral("<img src=x onerror=alert(1)>");
    shape.fieldCaption = QStringLiteral("<script>alert(2)</script>A & B<br/>");
    shape.font = QStringLiteral("x\" onclick=\"alert(3)");
    make(shape);
    const QString page = templates::DesignerElements(doc, 0, 0, gallery, DesignerForm::Designer);
    EXPECT_FALSE(page.contains(QStringLiteral("<img src=x")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    // A line break is the one tag that has to survive in a data field, so escaping the whole
    // caption without restoring it would fail here.
    EXPECT_TRUE(page.contains(QStringLiteral("A &amp; B<br/>")));
    EXPECT_FALSE(page.contains(QStringLiteral("onclick=\"alert(3)")));
    // The quotes turn into entities, so the font name cannot end the style attribute and the rest
    // of it stays plain text inside the value.
    EXPECT_TRUE(page.contains(QStringLiteral("font-family:x&quot; onclick=&quot;alert(3); ")));
}

TEST_F(DesignerPageTest, TestPrintHasNoHooksAndFillsCaptions)
{
    make();
    const QString page = templates::BuildTestPrintPageText(doc, 0, 0, gallery);
    // The print page starts with the head used for printing, not the designer's own. Its sheet is
    // 292 mm high although the document says 297, 5 mm less.
    EXPECT_TRUE(page.startsWith(printing::PrintHead()
                                + QStringLiteral("<DIV style=\"position: relative; left: 0mm; top: 0mm; width:210mm; "
                                                 "height:292mm\">")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</DIV></BODY></HTML>")));
    EXPECT_FALSE(page.contains(QStringLiteral("onMouseDown")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
    // The picture's image follows its clip at once.
    EXPECT_TRUE(page.contains(QStringLiteral("0mm); \"\r\n><img src=\"file://") + gallery));
    // A one-line caption stands alone; a field of several lines ends in dashes.
    EXPECT_TRUE(elementOf(page, QStringLiteral("itemv1")).contains(QStringLiteral(">imię i nazwisko</div>")));
    // v3 is 10 mm high with lines of 4.5 mm, so it has room for more than its short caption and
    // the dashes show the space left. v1 is 6 mm high and has no line height, so it counts as one
    // line.
    EXPECT_TRUE(elementOf(page, QStringLiteral("itemv3")).contains(QStringLiteral("data-----")));
    EXPECT_TRUE(elementOf(page, QStringLiteral("itemv1")).contains(QStringLiteral("contenteditable=\"false\"")));
}

// Indexes start at 0: with two pages and three layouts, page 2 and layout 3 are the first ones
// past the end. The answer has to be an empty text, not a page without items.
TEST_F(DesignerPageTest, PagesAndLayoutsOutOfRangeGiveNothing)
{
    make();
    EXPECT_TRUE(templates::DesignerElements(doc, 0, 2, gallery, DesignerForm::Designer).isEmpty());
    EXPECT_TRUE(templates::DesignerElements(doc, 3, 0, gallery, DesignerForm::Designer).isEmpty());
    EXPECT_TRUE(templates::DesignerElements(doc, -1, 0, gallery, DesignerForm::Designer).isEmpty());
    // The second page, whose only field has the id "w1" in the template. It still comes out as
    // itemv1, since numbers follow the position on the page and start again on each one.
    const QString page = templates::BuildDesignerPageText(doc, 0, 1, gallery);
    EXPECT_TRUE(page.startsWith(templates::DesignerHead()));
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"itemv1\"")));
    EXPECT_TRUE(templates::DesignerHead().contains(QStringLiteral("function SelectObject")));
}

// The path leads from the gallery to the printing-house picture that SetUp really writes. The file
// exists, so the item can be absent only because the name leaves the gallery. The frame is checked
// as well, to show that one refused picture does not empty the page.
TEST_F(DesignerPageTest, GalleryPicturesStayInTheGallery)
{
    make();
    // A picture name that climbs out of the gallery counts as missing.
    doc.Page(0).child(1).child(1).setAttribute(QStringLiteral("content"), QStringLiteral("../tło.png"));
    const QString page = templates::DesignerElements(doc, 0, 0, gallery, DesignerForm::Designer);
    EXPECT_FALSE(page.contains(QStringLiteral("id=\"itemg2\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"itemg1\"")));
}
