#include "PageFixture.h"

#include "certificate/CertificateDocument.h"
#include "platform/xml/XmlDocument.h"

#include <QDir>

using namespace pagefixture;

namespace {

QString crlf(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString dashes(int n)
{
    return QString(n, QLatin1Char('-'));
}

} // namespace

using PrintPage = PageTest;

// With the fixed measurer a dash is 10 px = 0.8467 mm wide: a line of 100 mm × 1.1 takes
// 130 dashes.
TEST_F(PrintPage, WholeFirstPageInABaseLayoutWithOffsets)
{
    make({QStringLiteral("1")});
    setValue(0, 0, 0, QStringLiteral("Anna w domu"));
    setValue(0, 0, 3, QStringLiteral("5"));
    setValue(0, 0, 4, QStringLiteral("<p>abc</p>"));
    pages::RenderOptions options;
    options.galleryFolder = gallery;
    options.markDuplicates = true;
    options.shortWords = {QStringLiteral("w")};
    const QString html = pages::RenderPageHtml(doc, 0, 0, 0, 3, 5, options);

    const QString expected = crlf(R"GOLD(<div style="position:absolute; 
border: 2px solid black; 
left:13.00mm; 
top:25.00mm; 
width:30.5mm; 
height:40mm; 
clip: rect (0mm 30.5mm 40mm 0mm);"
></div>
<div style="position:absolute; 
left:8.00mm; 
top:12.50mm; 
width:20mm; 
height:25mm; 
clip: rect (0mm 20mm 25mm 0mm);"
><img src="file://GALLERYlogo.png" height="100%" width="100%"/></div>
<div style="position:absolute; 
left:23.00mm; 
top:31.61mm; 
width:80.00mm; 
height:10.00mm; 
font-family:Times New Roman; 
font-size:12pt; letter-spacing: -2px; 
font-weight: bold;
text-decoration: underline;
clip: rect (0mm 80.00mm 10.00mm 0mm); 
text-align: center " 
>ŚWIADECTWO</div>
<div 
style="position:absolute; 
left:33.00mm; 
top:51.61mm; 
width:100.00mm; 
height:6.00mm; 
font-family:Arial; 
font-size:12pt; 
letter-spacing: 0px; clip: rect (0mm 100.00mm 6.00mm 0mm); 
text-align: left " 
>Anna w&nbsp;domu</div>
<div 
style="position:absolute; 
left:33.00mm; 
top:51.61mm; 
width:100.00mm; 
height:6.00mm; 
font-family:Arial; 
font-size:12pt; 
letter-spacing: 0px; clip: rect (0mm 100.00mm 6.00mm 0mm); 
text-align: left " 
>DUPLIKAT</div>
<div 
style="position:absolute; 
left:33.00mm; 
top:61.61mm; 
width:50.00mm; 
height:6.00mm; 
font-family:Arial; 
font-size:10pt; 
letter-spacing: 0px; clip: rect (0mm 50.00mm 6.00mm 0mm); 
text-align: left " 
>5</div>
<div 
style="position:absolute; 
left:33.00mm; 
top:71.61mm; 
width:100.00mm; 
height:10.00mm; 
font-family:Arial; 
font-size:10pt; 
line-height: 5mm; 
margin-top: -0.38mm; 
text-indent: 3mm; 
letter-spacing: 2px; clip: rect (0mm 100.00mm 10.00mm 0mm); 
text-align: justify " 
><p>abc<BR>FILL</p></div>
)GOLD")
                                 .replace(QStringLiteral("GALLERY"), gallery)
                                 .replace(QStringLiteral("FILL"), dashes(260));
    EXPECT_EQ(html, expected);
}

TEST_F(PrintPage, PrintingHouseLayoutsGetNoGraphics)
{
    make({QStringLiteral("1")});
    pages::RenderOptions options;
    options.galleryFolder = gallery;
    const QString base = pages::RenderPageHtml(doc, 0, 0, 1, 0, 0, options);
    const QString house = pages::RenderPageHtml(doc, 0, 0, 2, 0, 0, options);
    EXPECT_TRUE(base.contains(QStringLiteral("border: 2px solid black; ")));
    EXPECT_TRUE(base.contains(QStringLiteral("logo.png")));
    EXPECT_FALSE(house.contains(QStringLiteral("border:")));
    EXPECT_FALSE(house.contains(QStringLiteral("<img")));
    EXPECT_TRUE(house.contains(QStringLiteral(">ŚWIADECTWO</div>")));
    // The missing picture is never drawn.
    EXPECT_FALSE(base.contains(QStringLiteral("brak.png")));
}

TEST_F(PrintPage, DuplicateMarkOnlyWhenAsked)
{
    make({QStringLiteral("1")});
    setValue(0, 0, 1, QStringLiteral("zapisane"));
    pages::RenderOptions options;
    const QString plain = pages::RenderPageHtml(doc, 0, 0, 0, 0, 0, options);
    EXPECT_FALSE(plain.contains(QStringLiteral("DUPLIKAT")));
    EXPECT_FALSE(plain.contains(QStringLiteral("zapisane")));
    options.markDuplicates = true;
    EXPECT_TRUE(pages::RenderPageHtml(doc, 0, 0, 0, 0, 0, options).contains(QStringLiteral(">DUPLIKAT</div>")));
}

TEST_F(PrintPage, StoredTypesPrintWithoutDashes)
{
    make({QStringLiteral("2")}); // the second layout shows the type-5 field
    pages::RenderOptions options;
    const QString empty = pages::RenderPageHtml(doc, 0, 0, 1, 0, 0, options);
    // The type-5 field (width 50 mm) stays empty; the type-10 field is all dashes.
    EXPECT_TRUE(empty.contains(QStringLiteral("text-align: left \" \r\n></div>")));
    EXPECT_TRUE(empty.contains(QStringLiteral(">") + dashes(130) + QStringLiteral("</div>")));
    setValue(0, 0, 2, QStringLiteral("-"));
    EXPECT_TRUE(pages::RenderPageHtml(doc, 0, 0, 1, 0, 0, options).contains(QStringLiteral(">-</div>")));
}

TEST_F(PrintPage, PageBeyondTheDocumentIsEmpty)
{
    make({QStringLiteral("1")});
    EXPECT_TRUE(pages::RenderPageHtml(doc, 0, 2, 0, 0, 0, {}).isEmpty());
    EXPECT_TRUE(pages::RenderPageHtml(doc, 0, -1, 0, 0, 0, {}).isEmpty());
    EXPECT_FALSE(pages::RenderPageHtml(doc, 0, 1, 0, 0, 0, {}).isEmpty());
}

TEST_F(PrintPage, TypedLineBreakPrintsAsABreak)
{
    make({QStringLiteral("1")});
    setValue(0, 0, 0, QStringLiteral("jeden&lt;br&gt;dwa"));
    const QString html = pages::RenderPageHtml(doc, 0, 0, 0, 0, 0, {});
    EXPECT_TRUE(html.contains(QStringLiteral(">jeden<BR/>dwa</div>")));
}

TEST_F(PrintPage, HostileValuesStayText)
{
    make({QStringLiteral("1")}, QStringLiteral("x\" onerror=\"alert(1).png"));
    writeFile(QStringLiteral("x\" onerror=\"alert(1).png"));
    setValue(0, 0, 0, QStringLiteral("<script>alert(1)</script>"));
    setValue(0, 0, 3, QStringLiteral("<img src=x onerror=alert(2)>"));
    pages::RenderOptions options;
    options.galleryFolder = gallery;
    const QString html = pages::RenderPageHtml(doc, 0, 0, 0, 0, 0, options);
    EXPECT_FALSE(html.contains(QStringLiteral("<script")));
    EXPECT_FALSE(html.contains(QStringLiteral("<img src=x")));
    EXPECT_FALSE(html.contains(QStringLiteral("\" onerror=")));
    EXPECT_TRUE(html.contains(QStringLiteral(">&lt;script&gt;alert(1)&lt;/script&gt;</div>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">&lt;img src=x onerror=alert(2)&gt;</div>")));
    EXPECT_TRUE(html.contains(QStringLiteral("x&quot; onerror=&quot;alert(1).png\" height=\"100%\"")));
}

TEST_F(PrintPage, StylePiecesBySizeAndStyleLetters)
{
    struct Case { const char* s; const char* at; const char* fontSize; const char* spacing; const char* style; int points; };
    const Case cases[] = {
        {"12", "", "font-size:12pt; ", "letter-spacing: 0px; ", "", 12},
        {"12|2", "UB", "font-size:12pt; ", "letter-spacing: -2px; ", "font-weight: bold;\r\ntext-decoration: underline;\r\n", 10},
        {"12|-2", "b", "font-size:12pt; ", "letter-spacing: 2px; ", "", 14},
        {"10.5", "IUB", "font-size:10.5pt; ", "letter-spacing: 0px; ",
         "font-style: italic;\r\nfont-weight: bold;\r\ntext-decoration: underline;\r\n", 10},
        {"11.5|1", "iu", "font-size:11.5pt; ", "letter-spacing: -1px; ", "", 11},
        {"9.5", "", "font-size:9.5pt; ", "letter-spacing: 0px; ", "", 10},
        {"x", "", "font-size:xpt; ", "letter-spacing: 0px; ", "", 0},
    };
    for (const Case& c : cases) {
        const QString s = QString::fromUtf8(c.s);
        EXPECT_EQ(pages::FontSizePiece(s, pages::PageForm::Print), QString::fromUtf8(c.fontSize)) << c.s;
        EXPECT_EQ(pages::FontSizePiece(s, pages::PageForm::View),
                  QString::fromUtf8(c.fontSize).replace(QStringLiteral("size:"), QStringLiteral("size: ")))
            << c.s;
        EXPECT_EQ(pages::LetterSpacingPiece(s), QString::fromUtf8(c.spacing)) << c.s;
        EXPECT_EQ(pages::FontStylePiece(QString::fromUtf8(c.at)), QString::fromUtf8(c.style)) << c.at;
        EXPECT_EQ(pages::MeasuringPoints(s), c.points) << c.s;
    }
}

TEST_F(PrintPage, SignedTopMarginOfTheLineHeight)
{
    // 50 px = 4.23 mm of font height: a 5 mm line puts 0.38 mm less above the first line.
    EXPECT_EQ(pages::LineHeightPiece(QStringLiteral("5"), 50),
              QStringLiteral("line-height: 5mm; \r\nmargin-top: -0.38mm; \r\n"));
    // 60 px = 5.08 mm: a font taller than its 5 mm line gets a positive margin.
    EXPECT_EQ(pages::LineHeightPiece(QStringLiteral("5"), 60),
              QStringLiteral("line-height: 5mm; \r\nmargin-top: 0.04mm; \r\n"));
    EXPECT_EQ(pages::LineHeightPiece(QString(), 60), QString());
    EXPECT_EQ(pages::IndentPiece(QStringLiteral("3.5")), QStringLiteral("text-indent: 3.5mm; \r\n"));
    EXPECT_EQ(pages::IndentPiece(QString()), QString());
}

// --- The dash fill ----------------------------------------------------------------

TEST_F(PrintPage, DashFill)
{
    struct Case { const char* w; const char* h; const char* lh; const char* text; QString expected; };
    const QString P = QStringLiteral("</p>");
    const Case cases[] = {
        // one line
        {"100", "6", "", "", dashes(130)},
        {"100", "6", "", "-", dashes(130)},
        {"100", "6", "", " - ", dashes(130)},
        {"100", "6", "", "abc", QStringLiteral("abc")},
        {"100", "6", "", "a-b", QStringLiteral("a-b")},
        // several lines: the paragraph stays open for the dashes that run to its end
        {"100", "10", "5", "<p>abc</p>", QStringLiteral("<p>abc<BR>") + dashes(260) + P},
        {"100", "10", "5", "<p>-</p>", dashes(260) + P},
        {"100", "10", "5", "<P>-</P>", dashes(260) + P},
        {"100", "10", "5", "", dashes(260) + P},
        {"100", "5", "5", "<p>abc</p>", QStringLiteral("<p>abc<BR>")},
        {"100", "5", "5", "", dashes(130) + P},
        {"100", "2", "5", "<p>abc</p>", QStringLiteral("<p>abc<BR>") + P},
        // heights rounded halves to even
        {"100", "2.5", "1", "", dashes(260) + P},
        {"100", "3.5", "1", "", dashes(520) + P},
        // what a damaged layout may hold: a line height of zero, negative or not a
        // number is one line; a tiny one no more lines than millimetres
        {"100", "10", "0", "", dashes(130) + P},
        {"100", "10", "0", "<p>abc</p>", QStringLiteral("<p>abc<BR>")},
        {"100", "10", "-3", "", dashes(130) + P},
        {"100", "10", "x", "", dashes(130) + P},
        {"100", "10", "0.001", "", dashes(1300) + P},
        // no room: no fill, the text as it is
        {"100", "0.4", "", "", QString()},
        {"100", "-5", "5", "<p>x</p>", QStringLiteral("<p>x</p>")},
        {"100", "", "", "abc", QStringLiteral("abc")},
        {"0", "6", "", "", QString()},
        {"-10", "6", "5", "", P},
        {"1e9", "1e9", "0.0001", "", dashes(20000) + P},
    };
    for (const Case& c : cases) {
        xml::XmlDocument d;
        ASSERT_TRUE(d.loadXml(layf(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                                   QString::fromUtf8(c.w), QString::fromUtf8(c.h), QString(),
                                   QString::fromUtf8(c.lh), QStringLiteral("left"), QStringLiteral("Arial"),
                                   QStringLiteral("10"), QString())));
        EXPECT_EQ(pages::FillFieldWithDashes(d.documentElement(), QString::fromUtf8(c.text)), c.expected)
            << "w " << c.w << " h " << c.h << " lh " << c.lh << " text " << c.text;
    }
}

TEST_F(PrintPage, DashFillWithAFontOfNoWidth)
{
    measure::FixedTextMeasurer narrow{40, 50, 0};
    measure::installTextMeasurer(&narrow);
    xml::XmlDocument d;
    ASSERT_TRUE(d.loadXml(layf(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("100"),
                               QStringLiteral("10"), QString(), QStringLiteral("5"), QStringLiteral("left"),
                               QStringLiteral("Arial"), QStringLiteral("10"), QString())));
    EXPECT_EQ(pages::FillFieldWithDashes(d.documentElement(), QString()), QStringLiteral("</p>"));
    // The dash is measured in the field's font at its measuring size.
    ASSERT_FALSE(narrow.requests().isEmpty());
    EXPECT_EQ(narrow.requests().last().text, dashes(20));
    EXPECT_EQ(narrow.requests().last().font.points, 10);
}

// --- Short words ------------------------------------------------------------------

TEST(ShortWords, Binding)
{
    const QStringList wi{QStringLiteral("w"), QStringLiteral("i")};
    const QStringList iw{QStringLiteral("i"), QStringLiteral("w")};
    struct Case { QStringList words; const char* text; const char* expected; };
    const Case cases[] = {
        {wi, "jadę w tym i w tamtym", "jadę w&nbsp;tym i&nbsp;w&nbsp;tamtym"},
        {iw, "jadę w tym i w tamtym", "jadę w&nbsp;tym i&nbsp;w&nbsp;tamtym"},
        {wi, "W domu", "W&nbsp;domu"},
        {wi, "<p>w domu</p>", "<p>w domu</p>"},
        {wi, "dom, w którym", "dom, w&nbsp;którym"},
        {wi, "(w domu)", "(w domu)"},
        {wi, "wiem i", "wiem i"},
        {wi, "ławka w", "ławka w"},
        {wi, "a  w  b", "a  w&nbsp; b"},
        {{QStringLiteral("ó")}, "jest Ó tak", "jest Ó&nbsp;tak"},
        {{QStringLiteral("na przykład")}, "to na przykład dom", "to na przykład&nbsp;dom"},
        {{}, "w domu", "w domu"},
        {{QString()}, "a  b", "a  b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pages::BindShortWords(QString::fromUtf8(c.text), c.words), QString::fromUtf8(c.expected)) << c.text;
}

TEST(ShortWords, ReplacingCharacters)
{
    EXPECT_EQ(pages::InsertNbspAt(QStringLiteral("a b"), 2), QStringLiteral("a&nbsp;b"));
    EXPECT_EQ(pages::InsertNbspAt(QStringLiteral("a b"), 4), QStringLiteral("a b"));
    EXPECT_EQ(pages::InsertNbspAt(QStringLiteral("a b"), 0), QStringLiteral("a b"));
    EXPECT_EQ(pages::ReplaceCharAt(QStringLiteral("abcdef"), 2, 3, QStringLiteral("X")), QStringLiteral("aXef"));
    EXPECT_EQ(pages::ReplaceCharAt(QStringLiteral("abc"), 3, 5, QStringLiteral("X")), QStringLiteral("abX"));
    EXPECT_EQ(pages::ReplaceCharAt(QStringLiteral("abc"), 1, 0, QStringLiteral("X")), QStringLiteral("Xabc"));
    EXPECT_EQ(pages::ReplaceCharAt(QStringLiteral("abc"), 9, 1, QStringLiteral("X")), QStringLiteral("abc"));
}

TEST_F(PrintPage, PicturesAreFileNamesInsideTheGalleryInBothForms)
{
    // The gallery is a folder below the test folder; files of the same names lie beside
    // it and below it, so a name that leaves the gallery would find one.
    const QString galeria = gallery + QStringLiteral("Galeria/");
    ASSERT_TRUE(QDir().mkpath(galeria + QStringLiteral("pod")));
    for (const QString& file : {galeria + QStringLiteral("logo.png"), galeria + QStringLiteral("pod/logo.png")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("picture");
    }
    struct Case {
        QString name;
        bool shown;
    } cases[] = {
        {QStringLiteral("logo.png"), true},
        {QStringLiteral("../logo.png"), false},
        {QStringLiteral("../../../../../../../../etc/hostname"), false},
        {gallery + QStringLiteral("logo.png"), false}, // an absolute path
        {QStringLiteral("pod/logo.png"), false},
        {QStringLiteral("..\\logo.png"), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("."), false},
    };
    for (const Case& c : cases) {
        make({QStringLiteral("1")}, c.name);
        pages::RenderOptions options;
        options.galleryFolder = galeria;
        const QString printed = pages::RenderPageHtml(doc, 0, 0, 0, 0, 0, options);
        const QString viewed = pages::BuildPageViewText(doc, 0, 1, 0, galeria);
        for (const QString& html : {printed, viewed}) {
            EXPECT_EQ(html.contains(QStringLiteral("<img src=\"file://")), c.shown) << c.name.toStdString();
            EXPECT_FALSE(html.contains(QStringLiteral("Galeria/.."))) << c.name.toStdString();
            EXPECT_FALSE(html.contains(QStringLiteral("/etc/"))) << c.name.toStdString();
        }
        if (c.shown) {
            EXPECT_TRUE(printed.contains(QStringLiteral("<img src=\"file://") + galeria.toHtmlEscaped()
                                         + QStringLiteral("logo.png\"")));
        }
    }
}
