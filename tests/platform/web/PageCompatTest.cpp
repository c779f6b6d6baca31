#include "platform/web/PageCompat.h"
#include "platform/web/PageScheme.h"

#include <QWebEngineUrlScheme>
#include <gtest/gtest.h>

using namespace web;

namespace {
struct Case {
    const char* input;
    const char* expected;
};
} // namespace

TEST(PageCompat, CssOfTheOldEngine)
{
    const Case cases[] = {
        {"clip: rect (0mm 60mm 8mm 0mm); ", "clip: rect(0mm 60mm 8mm 0mm); "},
        {"CLIP:RECT  (0mm 1mm 2mm 0mm)", "CLIP:RECT(0mm 1mm 2mm 0mm)"},
        {"text-indent: 10 mm", "text-indent: 10mm"},
        {"line-height: 4.5 mm; margin-top: -0.25\tmm; width: 60 %", "line-height: 4.5mm; margin-top: -0.25mm; width: 60%"},
        {"filter: progid:DXImageTransform.Microsoft.Alpha(opacity=60); color: red",
         "opacity: 0.6; color: red"},
        {"filter:alpha(opacity=100)", "opacity: 1"},
        {"FILTER : Alpha( Opacity = 5 )", "opacity: 0.05"},
        {"writing-mode: tb-rl", "writing-mode: vertical-rl"},
        // already right, or not a length
        {"font-family:Arial; font-size:12pt; letter-spacing: -2px; ", "font-family:Arial; font-size:12pt; letter-spacing: -2px; "},
        {"margin: 0 5mm; left:10.00mm", "margin: 0 5mm; left:10.00mm"},
        {"font-family: Courier 10 Pitch", "font-family: Courier 10 Pitch"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(adaptCss(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(PageCompat, PagesAreMappedInTheirMarkupOnly)
{
    const Case cases[] = {
        // style attributes are CSS; the same words in the text are text
        {"<body><div style=\"text-indent: 10 mm; clip: rect (0mm 5mm 5mm 0mm)\">10 mm rect (x)</div>",
         "<style>*{box-sizing:border-box}</style><body><div style=\"text-indent: 10mm; clip: rect(0mm 5mm 5mm 0mm)\">10 mm rect (x)</div>"},
        // events the old engine had under other names; blanks and quotes kept
        {"<html><div id=\"itemv1\" \r\nonactivate=\"FieldEnter(itemv1)\" \r\nONDEACTIVATE='FieldExit(itemv1)' contenteditable=\"true\">a</div>",
         "<html><style>*{box-sizing:border-box}</style><div id=\"itemv1\" \r\nonfocus=\"FieldEnter(itemv1)\" \r\nonblur='FieldExit(itemv1)' contenteditable=\"true\">a</div>"},
        // VBScript blocks go, JavaScript stays as it is
        {"<html><head></head><body><script language=\"VBScript\">\r\nFieldExit(itemv1) \r\n</script></BODY></HTML>",
         "<html><head><style>*{box-sizing:border-box}</style></head><body></BODY></HTML>"},
        {"<html><head><script type='text/vbscript'>x</SCRIPT><script>if (a < b && c > d) f(\"<div style='text-indent: 1 mm'>\");</script>",
         "<html><head><style>*{box-sizing:border-box}</style><script>if (a < b && c > d) f(\"<div style='text-indent: 1 mm'>\");</script>"},
        // style elements, their comment wrapper kept
        {"<head>\r\n<style type=\"text/css\"><!--\r\n.fieldempty { filter: progid:DXImageTransform.Microsoft.Alpha(opacity=60) }\r\n--></style>",
         "<head><style>*{box-sizing:border-box}</style>\r\n<style type=\"text/css\"><!--\r\n.fieldempty { opacity: 0.6 }\r\n--></style>"},
        // local pictures become the host's picture addresses; other sources stay
        {"<!DOCTYPE html><img src=\"file:///home/ewa/Galeria/logo szkoły.png\" height=\"100%\"/><img src=x.png><img src=file:///a/b.png>",
         "<!DOCTYPE html><img src=\"certivo://picture/home/ewa/Galeria/logo%20szko%C5%82y.png\" height=\"100%\"/><img src=x.png>"
         "<img src=\"certivo://picture/a/b.png\">"},
        // a page with a document type is not in quirks mode: no old box model for it
        {"<!doctype html><html><head></head></html>", "<!doctype html><html><head></head></html>"},
        // comments, stray "<" and unclosed tags pass unchanged
        {"<!-- <div style=\"text-indent: 10 mm\"> --><p>1 < 2 <3</p>", "<style>*{box-sizing:border-box}</style><!-- <div style=\"text-indent: 10 mm\"> --><p>1 < 2 <3</p>"},
        {"<div style=\"clip: rect (0", "<style>*{box-sizing:border-box}</style><div style=\"clip: rect(0\""},
        // letters beyond ASCII: a tag name, text, attribute names and values, the picture path
        {"<żółw STYLE='font-family: Łódź; text-indent: 1 mm' onActivate=x>gęś < ą <\xF0\x9F\x98\x80></żółw>"
         "<p title=\"Źdźbło\">Ść</p><img src=file:///Galeria/Żółć.png>",
         "<style>*{box-sizing:border-box}</style><żółw STYLE='font-family: Łódź; text-indent: 1mm' onfocus=x>gęś < ą "
         "<\xF0\x9F\x98\x80></żółw><p title=\"Źdźbło\">Ść</p>"
         "<img src=\"certivo://picture/Galeria/%C5%BB%C3%B3%C5%82%C4%87.png\">"},
        {"<HTML><Title>Świadectwa <i></TITLE><textarea>a < b</textarea><STYLE>.x{clip:rect (1mm)}</style>",
         "<HTML><style>*{box-sizing:border-box}</style><Title>Świadectwa <i></TITLE><textarea>a < b</textarea>"
         "<STYLE>.x{clip:rect(1mm)}</style>"},
    };
    // The same mapping whether the page comes as UTF-16 or, as the print job does, in UTF-8.
    for (const Case& c : cases) {
        EXPECT_EQ(adaptForChromium(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
        EXPECT_EQ(adaptForChromium(QByteArray(c.input)), QByteArray(c.expected)) << c.input;
    }
}

TEST(PageCompat, StoredValuesAreReducedToTheProgramsOwnMarkup)
{
    const Case cases[] = {
        {"<p>Ala<br/>\r\nma&nbsp;kota</p>", "<p>Ala<br/>\r\nma&nbsp;kota</p>"},
        {"<P>x<BR>y<BR/>z<br />-</P>", "<P>x<BR>y<BR/>z<br />-</P>"},
        {"&lt;br&gt; &#261; &#x105; &amp;", "&lt;br&gt; &#261; &#x105; &amp;"},
        {"&#X105; &#X17C;&#XD7FF; &#X0; &#XD800;", "&#X105; &#X17C;&#XD7FF; &amp;#X0; &amp;#XD800;"},
        {"<b>gruby</b>", "&lt;b&gt;gruby&lt;/b&gt;"},
        {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
        {"<p onclick=\"x()\">a</p>", "&lt;p onclick=\"x()\"&gt;a</p>"},
        {"<script>x</script>", "&lt;script&gt;x&lt;/script&gt;"},
        {"1 < 2 > 0 & Ś&nbsp", "1 &lt; 2 &gt; 0 &amp; Ś&amp;nbsp"},
        // a blank after "<" or "</" opens no tag in HTML: text, as the page shows it
        {"1 < p> 2 < br/> 3 </ p> 4 < /p> 5 <p >6</p >", "1 &lt; p&gt; 2 &lt; br/&gt; 3 &lt;/ p&gt; 4 &lt; /p&gt; 5 <p >6</p >"},
        // references to what no document of the program holds are text; others stay
        {"&#0;&#x0;&#1;&#xD800;&#xDFFF;&#xFFFE;&#65535;&#x110000;&#1114112;",
         "&amp;#0;&amp;#x0;&amp;#1;&amp;#xD800;&amp;#xDFFF;&amp;#xFFFE;&amp;#65535;&amp;#x110000;&amp;#1114112;"},
        {"&#9;&#10;&#13;&#32;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;&#1114111;&Lt;",
         "&#9;&#10;&#13;&#32;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;&#1114111;&Lt;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reduceToOwnMarkup(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

// Texts from outside are stored as the markup that shows them, and read back unchanged.
TEST(PageCompat, TextAsMarkupShowsTheTextAndReadsBackAsIt)
{
    const Case cases[] = {
        {"Tom & Jerry <b> \"wzorowo\" > 'x'", "Tom &amp; Jerry &lt;b&gt; \"wzorowo\" &gt; 'x'"},
        {"pierwsza\ndruga\r\ntrzecia\rczwarta", "pierwsza<br/>\ndruga<br/>\ntrzecia<br/>\nczwarta"},
        {"dwa  odstępy,   trzy", "dwa&nbsp;&nbsp;odstępy,&nbsp;&nbsp;&nbsp;trzy"},
        {" na brzegach ", "&nbsp;na brzegach&nbsp;"},
        {"koniec \n początek", "koniec&nbsp;<br/>\n&nbsp;początek"},
        {"a\n\nb\n", "a<br/>\n<br/>\nb<br/>\n"},
        {"   ", "&nbsp;&nbsp;&nbsp;"},
        {"&amp; &#0; <p> <br/>", "&amp;amp; &amp;#0; &lt;p&gt; &lt;br/&gt;"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.input);
        EXPECT_EQ(textAsMarkup(text), QString::fromUtf8(c.expected)) << c.input;
        EXPECT_EQ(markupAsText(textAsMarkup(text)), toLf(text)) << c.input;
    }
}

// What a descriptive text stored by the page or an older file reads as: the text the page
// shows. Characters of markup the program does not write stay text, and so does what
// follows them.
TEST(PageCompat, StoredMarkupReadsAsTheTextThePageShows)
{
    const Case cases[] = {
        // as a one-line field stores what was typed
        {"ocena < 3 i <wzorowe> & \"x\"", "ocena < 3 i <wzorowe> & \"x\""},
        {"a<b c", "a<b c"},
        {"1 < p> 2 </ br> 3 <", "1 < p> 2 </ br> 3 <"},
        {"koniec &#0; tekstu &#xD800;", "koniec &#0; tekstu &#xD800;"},
        // as a multi-line field stores it
        {"<p>Tom &amp; Jerry &lt;b&gt;<br/>\ndruga&nbsp;&nbsp;linia</p>", "Tom & Jerry <b>\ndruga  linia"},
        {"<p>I&nbsp;miejsce &#261;</p>", "I miejsce ą"},
        {"<p>&#X141;&#x105;ka &#X17C;&#x17c;</p>", "Łąka żż"},
        // older files: several paragraphs, tags of any case
        {"<P>raz</P><p>dwa<BR>trzy</p>", "raz\ndwa\ntrzy"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(markupAsText(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(PageCompat, LineEndsAndPictureAddresses)
{
    EXPECT_EQ(toCrLf("a\nb\r\nc\rd\n"), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(toLf("a\nb\r\nc\rd"), "a\nb\nc\nd");

    for (const QString& path : {QStringLiteral("/home/ewa/Galeria/pasek.bmp"), QStringLiteral("/a b/ł#?%20.png")}) {
        const QUrl url = pictureUrl(path);
        EXPECT_EQ(url.scheme(), "certivo") << path.toStdString();
        EXPECT_EQ(pictureUrlPath(url), path);
        EXPECT_EQ(pictureUrlPath(QUrl(QString::fromLatin1(url.toEncoded()))), path);
    }
    EXPECT_EQ(pictureUrlPath(pageUrl(3)), "");
    EXPECT_EQ(pictureUrlPath(QUrl("file:///home/ewa/a.png")), "");
}

// The no-break blanks the engine types for blanks HTML would collapse, back as typed.
TEST(PageCompat, BlanksAsTyped)
{
    const QString nb(QChar(0x00A0));
    struct Case { QString shown, typed; };
    const Case cases[] = {
        {"Ala" + nb + " ma", "Ala  ma"},
        {"Ala " + nb + "ma", "Ala  ma"},
        {"a" + nb + " " + nb + "b", "a   b"},
        {"a" + nb + nb + "b", "a  b"},
        {nb + "Ala" + nb, " Ala "},
        {"Ala" + nb + "\nma" + nb + "\r\n" + nb + "kot", "Ala \nma \r\n kot"},
        {"w" + nb + "domu", "w" + nb + "domu"}, // one between two characters: kept
        {"Ala ma kota", "Ala ma kota"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blanksAsTyped(c.shown), c.typed) << c.shown.toStdString();
}

// Before any page host exists (this suite runs before the one that makes the engine), as
// a start-up check may make a web engine object before the first page is shown.
TEST(PageScheme, IsRegisteredWhenTheApplicationIsMade)
{
    EXPECT_EQ(QWebEngineUrlScheme::schemeByName(PageSchemeName).name(), QByteArray(PageSchemeName));
    EXPECT_EQ(QWebEngineUrlScheme::schemeByName(PageSchemeName).syntax(), QWebEngineUrlScheme::Syntax::Host);
}

TEST(PageCompat, WholeSheetRuleGoesFirstIntoTheHead)
{
    const QString rule = web::wholeSheetRule();
    EXPECT_TRUE(rule.contains(QLatin1String("body>div{overflow:clip;overflow-clip-margin:5mm}")));
    EXPECT_EQ(web::addWholeSheetRule(QStringLiteral("<html>\r\n<HEAD>\r\n<meta x>")),
              QStringLiteral("<html>\r\n<HEAD>") + rule + QStringLiteral("\r\n<meta x>"));
    // No head: the rule opens the page; a "<header" element is no head.
    EXPECT_EQ(web::addWholeSheetRule(QStringLiteral("<header>a</header>")), rule + QStringLiteral("<header>a</header>"));

    // In UTF-8 alike, the rule after the head's start tag with its attributes.
    const Case cases[] = {
        {"<html>\r\n<HEAD>\r\n<meta x>", "<html>\r\n<HEAD>%1\r\n<meta x>"},
        {"<header>a</header>", "%1<header>a</header>"},
        {"<p>Żółw</p><head\tlang=\"pl\">x", "<p>Żółw</p><head\tlang=\"pl\">%1x"},
        {"<headline><head lang=pl", "%1<headline><head lang=pl"},
    };
    for (const Case& c : cases) {
        const QString expected = QString::fromUtf8(c.expected).arg(rule);
        EXPECT_EQ(web::addWholeSheetRule(QString::fromUtf8(c.input)), expected) << c.input;
        EXPECT_EQ(web::addWholeSheetRule(QByteArray(c.input)), expected.toUtf8()) << c.input;
    }
}
