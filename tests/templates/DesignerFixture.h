/*
 * Writes a small certificate template as XML text, loads it into a document and models the page
 * elements a browser would hand back for it. The layout helpers produce one node per layout,
 * templateText joins them, and make() turns the text into doc. SetUp has to come before make(),
 * because it creates the picture files whose paths the template uses and installs the measurer.
 * Nodes are found by position, so the order of sections, items and layouts in the text is part of
 * the contract. The browser model reads its values back from the document, so it follows edits a
 * test makes there.
 */
#pragma once
// A template made in the test for the designer: base layouts "1" and "2" and one
// printing-house layout "11"; page 1 with a fixed text, a frame, a gallery picture, a
// printing-house picture and five data fields (the second hidden in the first layout),
// page 2 with one field. Fonts are measured by a fixed measurer: ascent 40 px (3.39 mm
// rounded), height 50 px, 10 px a character.
#include "certificate/Fixtures.h"
#include "core/QN_Uzytkowe.h"
#include "platform/web/PageHost.h"
#include "platform/xml/XmlDocument.h"
#include "platform/measure/FixedTextMeasurer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace designerfixture {

// Values are kept as text, not numbers, because the spelling reaches the page: a width of "100.00"
// is expected there as "100.00mm", not "100mm".
struct Layf {
    QString vis = QStringLiteral("1"), l = QStringLiteral("30.00"), t = QStringLiteral("50.00"),
            w = QStringLiteral("100.00"), h = QStringLiteral("6.00"), i, lh, al = QStringLiteral("left"),
            f = QStringLiteral("Arial"), s = QStringLiteral("12"), at;
    QString xml() const
    {
        // Each arg call fills its places in one pass, so a percent sign inside a font name is not
        // taken for a place. Only vis, al, f and s are escaped; the other values must be free of
        // quotes, ampersands and angle brackets.
        return QStringLiteral("<LAYF vis=\"%1\" l=\"%2\" t=\"%3\" w=\"%4\" h=\"%5\" i=\"%6\" lh=\"%7\" al=\"%8\" f=\"%9\" ")
                   .arg(vis.toHtmlEscaped(), l, t, w, h, i, lh, al.toHtmlEscaped(), f.toHtmlEscaped())
            + QStringLiteral("s=\"%1\" at=\"%2\"/>").arg(s.toHtmlEscaped(), at);
    }
};

inline QString layg(const QString& vis, const QString& l, const QString& t, const QString& w, const QString& h)
{
    return QStringLiteral("<LAYG vis=\"%1\" l=\"%2\" t=\"%3\" w=\"%4\" h=\"%5\"/>").arg(vis, l, t, w, h);
}

// The three layouts are written in the order of the LAYOUTLIST, ids 1, 2 and 11, and are later
// picked by index 0, 1 and 2. Swapping a, b and c would move a value to another layout without any
// error.
inline QString field(const QString& id, const QString& type, const QString& content, const Layf& a, const Layf& b,
                     const Layf& c)
{
    return QStringLiteral("<FIELD id=\"%1\" type=\"%2\" to=\"0\" content=\"%3\">").arg(id, type, content.toHtmlEscaped())
        + a.xml() + b.xml() + c.xml() + QStringLiteral("</FIELD>");
}

inline QString field3(const QString& id, const QString& type, const QString& content, const Layf& a)
{
    return field(id, type, content, a, a, a);
}

struct Shape {
    QString fixedCaption = QStringLiteral("ŚWIADECTWO");
    QString fieldCaption = QStringLiteral("imię i nazwisko");
    QString setPicture;    // full path of the printing-house picture
    QString font = QStringLiteral("Arial");
};

inline QString templateText(const Shape& shape)
{
    // Within a page the order is PERMANENT, GRAPHICS, VARIABLE, reached as child 0, 1 and 2.
    // numpages has to agree with the number of PAGE nodes below.
    QString x = QStringLiteral(
        "<XML><DOCUMENT type=\"T\" numpages=\"2\" width=\"210.00\" height=\"297.00\"><LAYOUTLIST>"
        "<LAYL id=\"1\">Zwykłe</LAYL><LAYL id=\"2\">Wyróżnienie</LAYL><LAYL id=\"11\">Drukarnia</LAYL></LAYOUTLIST>"
        "<PAGES><PAGE number=\"1\"><PERMANENT>");
    Layf fixed;
    fixed.l = QStringLiteral("20.00");
    fixed.t = QStringLiteral("30.00");
    fixed.w = QStringLiteral("80.00");
    fixed.h = QStringLiteral("10.00");
    fixed.i = QStringLiteral("2");
    fixed.lh = QStringLiteral("5");
    fixed.al = QStringLiteral("center");
    fixed.f = QStringLiteral("Times New Roman");
    // Size and condensation in one value: 12 points drawn together by 2, which the page tests
    // expect to be measured at 10 points.
    fixed.s = QStringLiteral("12|2");
    fixed.at = QStringLiteral("UB");
    x += field3(QStringLiteral("s1"), QStringLiteral("0"), shape.fixedCaption, fixed);
    x += QStringLiteral("</PERMANENT><GRAPHICS>");
    const QString frame = layg(QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("20"),
                               QStringLiteral("30.5"), QStringLiteral("40"));
    // For a frame (type 1) the content is the border width, so "2" comes out as a 2px border; for
    // a picture (type 0) it is a file name or path.
    x += QStringLiteral("<GRAPH id=\"g1\" type=\"1\" content=\"2\">") + frame + frame + frame + QStringLiteral("</GRAPH>");
    const QString pic = layg(QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("7.5"), QStringLiteral("20"),
                             QStringLiteral("25"));
    const QString hiddenPic = layg(QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("7.5"),
                                   QStringLiteral("20"), QStringLiteral("25"));
    x += QStringLiteral("<GRAPH id=\"g2\" type=\"0\" content=\"logo.png\">") + pic + pic + hiddenPic
        + QStringLiteral("</GRAPH>");
    // Shown only in the third layout, where it covers the whole 210 by 297 sheet.
    x += QStringLiteral("<GRAPH id=\"g3\" type=\"0\" content=\"%1\">").arg(shape.setPicture.toHtmlEscaped()) + hiddenPic
        + hiddenPic + layg(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("210"),
                           QStringLiteral("297"))
        + QStringLiteral("</GRAPH>");
    x += QStringLiteral("</GRAPHICS><VARIABLE>");
    Layf name;
    name.f = shape.font;
    name.s = QStringLiteral("10");
    name.i = QStringLiteral("0");
    x += field3(QStringLiteral("v1"), QStringLiteral("10"), shape.fieldCaption, name);
    // Copied from name so that only the visibility differs. Being second in the list, the hidden
    // field leaves a hole between itemv1 and itemv3 in the first layout.
    Layf hidden = name;
    hidden.vis = QStringLiteral("0");
    x += field(QStringLiteral("v2"), QStringLiteral("2"), QStringLiteral("klasa"), hidden, name, name);
    Layf several;
    several.l = QStringLiteral("30.00");
    several.t = QStringLiteral("70.00");
    // 10 mm at a line height of 4.5 mm has room for two lines, which makes this the field of
    // several lines.
    several.h = QStringLiteral("10.00");
    several.i = QStringLiteral("2");
    several.lh = QStringLiteral("4.5");
    several.al = QStringLiteral("justify");
    several.f = QStringLiteral("Times New Roman");
    several.s = QStringLiteral("10|2");
    several.at = QStringLiteral("UB");
    x += field3(QStringLiteral("v3"), QStringLiteral("12"), QStringLiteral("data"), several);
    Layf spread = name;
    spread.t = QStringLiteral("90.00");
    spread.s = QStringLiteral("10|-2");
    spread.at = QStringLiteral("bi");
    x += field3(QStringLiteral("v4"), QStringLiteral("5"), QStringLiteral("uwagi"), spread);
    Layf sixth = name;
    sixth.t = QStringLiteral("110.00");
    x += field3(QStringLiteral("v5"), QStringLiteral("6"), QStringLiteral("osiągnięcia"), sixth);
    x += QStringLiteral("</VARIABLE></PAGE>");
    // The empty PERMANENT and GRAPHICS nodes must stay, or VARIABLE would no longer be child 2 on
    // this page.
    x += QStringLiteral("<PAGE number=\"2\"><PERMANENT/><GRAPHICS/><VARIABLE>");
    x += field3(QStringLiteral("w1"), QStringLiteral("13"), QStringLiteral("rok"), name);
    x += QStringLiteral("</VARIABLE></PAGE></PAGES></DOCUMENT><CLASSES/></XML>");
    return x;
}

// Data field k (0-based) of page `page` in layout `layout` as the browser reports it after
// the designer page loaded: the style in its own forms (lengths without trailing zeros,
// quoted family names with blanks, the clip with commas).
inline web::PageElement browserElement(const CertificateDocument& doc, int layout, int page, int k,
                                       double ascentMm = 3.39)
{
    // Layout, page and k must all be in range. Child 2 of the page is VARIABLE, and k counts
    // hidden fields too.
    const xml::XmlNode field = doc.Page(page).child(2).child(k);
    const xml::XmlNode layf = field.child(layout);
    // Passing through a number drops trailing zeros: "30.00" becomes "30mm" and "4.50" would
    // become "4.5mm". Text that is no number gives "0mm".
    const auto mm = [](const QString& v) { return QString::number(StrToFloatDefault(v, 0)) + QStringLiteral("mm"); };
    const QString s = layf.attribute(QStringLiteral("s"));
    const QString f = layf.attribute(QStringLiteral("f"));
    QString style = QStringLiteral("position: absolute; left: %1; top: %2; width: %3; height: %4; ")
                        .arg(mm(layf.attribute(QStringLiteral("l"))),
                             QString::number(StrToFloatDefault(layf.attribute(QStringLiteral("t")), 0) - ascentMm)
                                 + QStringLiteral("mm"),
                             mm(layf.attribute(QStringLiteral("w"))), mm(layf.attribute(QStringLiteral("h"))));
    style += QStringLiteral("font-family: ") + (f.contains(QLatin1Char(' ')) ? QLatin1Char('"') + f + QLatin1Char('"') : f)
        + QStringLiteral("; font-size: ") + s.section(QLatin1Char('|'), 0, 0) + QStringLiteral("pt; ");
    const QString at = layf.attribute(QStringLiteral("at"));
    if (at.contains(QLatin1Char('I')))
        style += QStringLiteral("font-style: italic; ");
    if (at.contains(QLatin1Char('B')))
        style += QStringLiteral("font-weight: bold; ");
    if (at.contains(QLatin1Char('U')))
        style += QStringLiteral("text-decoration: underline; ");
    // The margin is a fixed number that fits a line height of 4.5 mm only: the 50 px font height
    // is 4.23 mm, and half of 4.23 - 4.5 is -0.13. A field with another lh needs another margin
    // here.
    if (!layf.attribute(QStringLiteral("lh")).isEmpty())
        style += QStringLiteral("line-height: ") + mm(layf.attribute(QStringLiteral("lh"))) + QStringLiteral("; margin-top: -0.13mm; ");
    if (!layf.attribute(QStringLiteral("i")).isEmpty())
        style += QStringLiteral("text-indent: ") + mm(layf.attribute(QStringLiteral("i"))) + QStringLiteral("; ");
    // The sign turns round: "10|2" draws letters together and gives -2px, "10|-2" gives 2px, and a
    // size without a second part gives 0px.
    const int n = StrToIntDefault(s.section(QLatin1Char('|'), 1, 1), 0);
    style += QStringLiteral("letter-spacing: ") + QString::number(-n) + QStringLiteral("px; ");
    style += QStringLiteral("clip: rect(0mm, %1, %2, 0mm); text-align: %3;")
                 .arg(mm(layf.attribute(QStringLiteral("w"))), mm(layf.attribute(QStringLiteral("h"))),
                      layf.attribute(QStringLiteral("al")));
    web::PageElement e;
    e.id = QStringLiteral("itemv") + QString::number(k + 1);
    e.html = field.attribute(QStringLiteral("content")).toHtmlEscaped();
    e.text = field.attribute(QStringLiteral("content"));
    e.attributes = {{QStringLiteral("id"), e.id}, {QStringLiteral("class"), QStringLiteral("mydiv")},
                    {QStringLiteral("selected"), QStringLiteral("false")}, {QStringLiteral("style"), style}};
    return e;
}

// Every shown data field of the page in the layout, as the browser reports them.
inline QList<web::PageElement> browserPage(const CertificateDocument& doc, int layout, int page)
{
    QList<web::PageElement> list;
    const xml::XmlNodeList fields = doc.Page(page).child(2).children();
    // The original index k is passed on, not a count of shown fields, so page 0 in layout 0 yields
    // itemv1, itemv3, itemv4 and itemv5.
    for (int k = 0; k < fields.size(); ++k)
        if (fields.at(k).child(layout).attribute(QStringLiteral("vis")) == QLatin1String("1"))
            list << browserElement(doc, layout, page, k);
    return list;
}

class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The installed pointer refers to a member of this fixture. TearDown takes it out before
        // the members are destroyed, so no later test meets a dead measurer.
        measure::installTextMeasurer(&measurer);
        ASSERT_TRUE(dir.isValid());
        gallery = dir.path() + QStringLiteral("/galeria/");
        QDir().mkpath(gallery);
        writeFile(gallery + QStringLiteral("logo.png"));
        // Lies one level above the gallery, so it can be reached from there only by climbing out;
        // a test relies on that.
        setPicture = dir.path() + QStringLiteral("/tło.png");
        writeFile(setPicture);
    }
    void TearDown() override { measure::installTextMeasurer(nullptr); }

public:
    static void writeFile(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("picture");
    }

    // Shape is taken by value so that an empty picture path can be replaced by the file made in
    // SetUp.
    void make(Shape shape = {}, int pupils = 0)
    {
        if (shape.setPicture.isEmpty())
            shape.setPicture = setPicture;
        ASSERT_TRUE(fixtures::makeFromTemplate(doc, templateText(shape)));
        for (int i = 0; i < pupils; ++i)
            ASSERT_TRUE(doc.AppendPerson());
        // Comes last, after the pupils are added, so a test that looks at the modified flag sees
        // only its own changes.
        doc.SetModified(false);
    }

    measure::FixedTextMeasurer measurer{40, 50, 10};
    QTemporaryDir dir;
    QString gallery;
    QString setPicture;
    CertificateDocument doc;
};

} // namespace designerfixture
