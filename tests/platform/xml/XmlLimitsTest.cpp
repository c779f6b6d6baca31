// Texts crafted so that the parser's time grows with the square of their size: each is
// refused, with its reason, before the parser reads it. The texts are large enough that
// reading them would take minutes; ctest runs these tests once more on their own with a
// short time budget (tests/platform/xml/CMakeLists.txt), so a slow refusal fails there.
#include "platform/xml/XmlDocument.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <charconv>
#include <functional>
#include <gtest/gtest.h>

using xml::XmlDocument;
namespace limits = xml::limits;

namespace {

// `first`, then what `each` appends for 0 to count - 1, then `last`, made in one piece.
QByteArray repeated(
    const QByteArray& first, int count, const std::function<void(QByteArray&, int)>& each, const QByteArray& last)
{
    // The 24 bytes reserved for each step are an estimate: appending past it still works, at the
    // cost of a new allocation. An attribute such as ` a299999=""` takes 11 bytes.
    QByteArray text = first;
    text.reserve(first.size() + qsizetype(count) * 24 + last.size());
    for (int k = 0; k < count; ++k)
        each(text, k);
    return text + last;
}

// The decimal digits of k, appended.
QByteArray& operator<<(QByteArray& text, int k)
{
    // The longest 32-bit int, -2147483648, has 11 characters, so to_chars does not run out of room
    // and its error code goes unchecked. It writes no closing NUL, which is why the length comes
    // from the end pointer.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, k).ptr;
    return text.append(digits, end - digits);
}

// Returns the same text it appended to, so a chain of << writes in place, without temporaries.
// This overload stops at the first NUL of `part`; the one for QByteArray appends the whole array.
QByteArray& operator<<(QByteArray& text, const char* part)
{
    return text.append(part);
}

QByteArray& operator<<(QByteArray& text, const QByteArray& part)
{
    return text.append(part);
}

// For texts joined with +, where a bare int would not become its digits.
QByteArray n(int k)
{
    return QByteArray::number(k);
}

// An element with `count` attributes, each of its own name.
QByteArray attributes(int count, const QByteArray& prefix = "a")
{
    // attributes(2) gives `<XML a0="" a1=""/>`. The names must differ: a repeated attribute is a
    // well-formedness error, which would refuse the text for another reason. The lambda may hold
    // `prefix` by reference because `repeated` has finished with it before returning.
    return repeated(
        "<XML", count, [&](QByteArray& out, int k) { out << " " << prefix << k << "=\"\""; }, "/>");
}

// An element declaring `count` namespaces.
QByteArray namespaces(int count)
{
    // Only the prefixes differ; the namespace is the same each time, so the count of different
    // namespaces stays at one. The declarations are counted as attributes of the element, as the
    // expected reasons below show.
    return repeated(
        "<XML", count, [](QByteArray& out, int k) { out << " xmlns:p" << k << "=\"urn:p\""; }, "/>");
}

// Elements `depth` deep, each declaring `each` namespaces, around `inside`.
QByteArray nestedNamespaces(int depth, int each, const QByteArray& inside)
{
    // The prefix is made of the depth and the index, such as q3_0, so no element redeclares a
    // prefix of an outer one. The root adds `p`, which `inside` may use. Around `inside`, depth *
    // each + 1 declarations are therefore in force: nestedNamespaces(2, 3, x) makes 7.
    QByteArray open, close;
    for (int d = 0; d < depth; ++d) {
        open += "<d";
        for (int k = 0; k < each; ++k)
            open += " xmlns:q" + n(d) + "_" + n(k) + "=\"urn:q\"";
        open += ">";
        close += "</d>";
    }
    return "<p:XML xmlns:p=\"urn:p\">" + open + inside + close + "</p:XML>";
}

QByteArray elementsOfManyNames(int count)
{
    // The root's own name counts too, so the text has count + 1 different names.
    return repeated(
        "<XML>", count, [](QByteArray& out, int k) { out << "<e" << k << "/>"; }, "</XML>");
}

QByteArray withDeclarations(const QByteArray& declarations, const QByteArray& body)
{
    return "<!DOCTYPE XML [" + declarations + "]>" + body;
}

// The text is a function, so that each large text is built only when its case runs and is freed
// before the next. `reasonPart` is UTF-8 and need only occur somewhere in the reason.
struct Crafted {
    const char* name;
    std::function<QByteArray()> text;
    const char* reasonPart;
};

// Checks one refusal through both entry points, loadXml and wouldLoad. `overLimit` tells two kinds
// of refusal apart: for a passed limit, wouldLoad gives the same reason as loadXml; for a text
// that is not well-formed it also returns false, but leaves the reason empty.
void expectRefused(const Crafted& c, bool overLimit)
{
    const QByteArray text = c.text();
    XmlDocument doc;
    // Gives the document a content of its own, by which the check of the root's name can tell that
    // the refused load changed nothing. A failure here ends this case only; the caller's loop goes
    // on.
    ASSERT_TRUE(doc.loadXml(QByteArray("<STARE/>")));
    EXPECT_FALSE(doc.loadXml(text)) << c.name;
    EXPECT_TRUE(doc.parseError().reason.contains(QString::fromUtf8(c.reasonPart)))
        << c.name << ": " << doc.parseError().reason.toStdString();
    EXPECT_EQ(doc.documentElement().nodeName(), QStringLiteral("STARE"))
        << c.name << ": a refused text keeps the document";
    QString limitReason;
    EXPECT_FALSE(XmlDocument::wouldLoad(text, &limitReason)) << c.name;
    // The gtest macros expand to an if with an else of their own, written so that the `else` below
    // still belongs to this `if`.
    if (overLimit)
        EXPECT_EQ(limitReason, doc.parseError().reason) << c.name;
    else
        EXPECT_TRUE(limitReason.isEmpty()) << c.name << ": " << limitReason.toStdString();
}

} // namespace

// Each row drives up one count and, where it can, holds the others low, so that the expected
// reason names the check that refused the text. A new limit needs a row here and one in the test
// of the limits' exact values.
TEST(XmlLimits, CraftedTextsAreRefusedWithTheReason)
{
    const Crafted cases[] = {
        {"attributes of one element", [] { return attributes(300'000); }, "Element „XML” ma zbyt wiele atrybutów"},
        {"namespace declarations on one element", [] { return namespaces(200'000); },
            "Element „XML” ma zbyt wiele atrybutów"},
        {"prefixed attributes of one element",
            [] {
                // The prefix is declared on the same element, ahead of the attributes that use it.
                return repeated(
                    "<XML xmlns:p=\"urn:p\"", 300'000, [](QByteArray& out, int k) { out << " p:a" << k << "=\"\""; },
                    "/>");
            },
            "ma zbyt wiele atrybutów"},
        {"namespace declarations in force, each element within the limit",
            [] {
                // Each level stays one below the limit for a single element, so only the sum over
                // the 250 levels can cause the refusal. The inner elements use `p`, which is
                // declared on the outermost element, furthest from them.
                const QByteArray inside = QByteArray("<p:e p:a=\"\"/>").repeated(400'000);
                return nestedNamespaces(250, limits::AttributesPerElement - 1, inside);
            },
            "obowiązuje zbyt wiele deklaracji przestrzeni nazw"},
        {"elements of different names", [] { return elementsOfManyNames(800'000); }, "zbyt wiele różnych nazw"},
        {"attributes of different names on many elements",
            [] {
                // Each element has a single attribute, so the limit for one element is not what
                // refuses this.
                return repeated(
                    "<XML>", 800'000, [](QByteArray& out, int k) { out << "<e a" << k << "=\"\"/>"; }, "</XML>");
            },
            "zbyt wiele różnych nazw"},
        {"references to different entities",
            [] {
                // No entity is declared here, yet the reason expected is the number of names, not
                // an unknown entity.
                return repeated(
                    "<XML>", 800'000, [](QByteArray& out, int k) { out << "&e" << k << ";"; }, "</XML>");
            },
            "zbyt wiele różnych nazw"},
        {"processing instructions of different targets",
            [] {
                return repeated(
                    "<XML>", 800'000, [](QByteArray& out, int k) { out << "<?t" << k << "?>"; }, "</XML>");
            },
            "zbyt wiele różnych nazw"},
        {"different namespaces",
            [] {
                // The element's name stays the same and each declaration ends with its element, so
                // one is in force at a time. What grows is the number of namespace URIs, which
                // count as names.
                return repeated(
                    "<XML>", 800'000, [](QByteArray& out, int k) { out << "<e xmlns=\"urn:" << k << "\"/>"; },
                    "</XML>");
            },
            "zbyt wiele różnych nazw"},
        {"IDs",
            [] {
                // An xml:id is an ID without any declaration, and the prefix xml is built into
                // XML.
                return repeated(
                    "<XML>", 800'000, [](QByteArray& out, int k) { out << "<e xml:id=\"i" << k << "\"/>"; }, "</XML>");
            },
            "zbyt wiele identyfikatorów"},
        {"IDs a type declaration makes",
            [] {
                // Here `i` is an ID only because the ATTLIST says so: the count has to follow the
                // declared types, not just the name xml:id.
                return withDeclarations("<!ATTLIST e i ID #IMPLIED>",
                    repeated(
                        "<XML>", 800'000, [](QByteArray& out, int k) { out << "<e i=\"i" << k << "\"/>"; }, "</XML>"));
            },
            "zbyt wiele identyfikatorów"},
        {"declarations of different elements",
            [] {
                return withDeclarations(
                    repeated(
                        "", 800'000, [](QByteArray& out, int k) { out << "<!ELEMENT e" << k << " ANY>"; }, ""),
                    "<XML/>");
            },
            "zbyt wiele różnych nazw"},
        {"attributes declared for different elements",
            [] {
                // 810,000 declarations are spread over 900 elements with 900 attributes each: k =
                // 901 declares a1 of e1. That keeps the different names to about 1,800, so the
                // number of declarations is what gets refused.
                return withDeclarations(repeated(
                                            "", 810'000,
                                            [](QByteArray& out, int k) {
                                                out << "<!ATTLIST e" << k / 900 << " a" << k % 900
                                                    << " CDATA #IMPLIED>";
                                            },
                                            ""),
                    "<XML/>");
            },
            "zawiera zbyt wiele deklaracji"},
        {"default values for one element, used by many",
            [] {
                // A parser adds the defaults to each element that lacks them: 5,000 defaults on
                // 200,000 elements would make 1,000,000,000 attributes from a text of a few
                // megabytes.
                return withDeclarations(
                    repeated(
                        "", 5'000, [](QByteArray& out, int k) { out << "<!ATTLIST e a" << k << " CDATA \"v\">"; }, ""),
                    "<XML>" + QByteArray("<e/>").repeated(200'000) + "</XML>");
            },
            "nadaje elementowi „e” zbyt wiele domyślnych wartości atrybutów"},
        {"one default value declared again and again",
            [] {
                // In XML the first declaration of an attribute is the one that binds, but the
                // repeated ones count towards the limit as well.
                return withDeclarations(QByteArray("<!ATTLIST e a CDATA \"v\">").repeated(100'000),
                    "<XML>" + QByteArray("<e/>").repeated(200'000) + "</XML>");
            },
            "zbyt wiele domyślnych wartości atrybutów"},
        {"namespace defaults nested deep",
            [] {
                // The element `d` gets exactly as many defaults as the limit allows, so that check
                // passes. The defaults are namespace declarations, though, and 250 nested elements
                // bring them into force at each level, although the body has no xmlns written in
                // it.
                QByteArray declarations;
                for (int k = 0; k < limits::DefaultedAttributes; ++k)
                    declarations += "<!ATTLIST d xmlns:q" + n(k) + " CDATA \"urn:q" + n(k) + "\">";
                return withDeclarations(declarations,
                    "<XML>" + QByteArray("<d>").repeated(250) + QByteArray("<e/>").repeated(400'000)
                        + QByteArray("</d>").repeated(250) + "</XML>");
            },
            "obowiązuje zbyt wiele deklaracji przestrzeni nazw"},
        {"values one attribute lists",
            [] {
                // v0 is part of the opening text, since the first value has no bar before it; the
                // steps append v1 to v200000.
                return withDeclarations(repeated(
                                            "<!ATTLIST XML a (v0", 200'000,
                                            [](QByteArray& out, int k) { out << "|v" << k + 1; }, ") #IMPLIED>"),
                    "<XML/>");
            },
            "wylicza zbyt wiele wartości atrybutu"},
        {"markup in an entity",
            [] {
                // The attributes are written with double quotes, so the element fits inside a
                // value in single quotes. The reason is the markup itself, not the number of
                // attributes.
                return withDeclarations(
                    "<!ENTITY e '" + attributes(200'000).replace("XML", "a") + "'>", "<XML>&e;</XML>");
            },
            "Encja „e” zawiera znaczniki XML."},
        {"markup in an entity, written as character references",
            [] {
                // Character references in an entity's value are replaced when the declaration is
                // read, so the value the parser later uses starts with a real '<'.
                return withDeclarations("<!ENTITY e '&#60;a"
                        + repeated(
                            "", 200'000, [](QByteArray& out, int k) { out << " a" << k << "=\"\""; }, "/&#x3e;'>"),
                    "<XML>&e;</XML>");
            },
            "Encja „e” zawiera znaczniki XML."},
        {"a parameter entity with declarations",
            [] {
                // The text writes the ATTLIST once, and each %p; stands for it again. Counting the
                // declarations as written would give one, so the reference itself is what gets
                // refused.
                return withDeclarations(
                    "<!ENTITY % p '<!ATTLIST e a CDATA \"v\">'>" + QByteArray("%p;").repeated(100'000),
                    "<XML>" + QByteArray("<e/>").repeated(200'000) + "</XML>");
            },
            "odwołuje się do encji parametrycznej „p”"},
    };
    for (const Crafted& c : cases)
        expectRefused(c, true);
}

TEST(XmlLimits, MarkupInAnEntityIsFoundHoweverItsLessThanIsWritten)
{
    // The parser reads the elements of an entity's value where the entity is used: a
    // value with a '<' in it is refused, also one written as a character reference in any
    // of its forms. A reference to another character is text.
    const struct {
        // '<' is 60 in decimal and 3C in hexadecimal, in either case and after any number of
        // zeros. 600 and 3C0 begin with the same digits but name other characters, so a reference
        // has to be read up to its semicolon.
        const char* value;
        bool markup;
    } rows[] = {
        {"<a/>", true},
        {"&#60;a/>", true},
        {"&#060;a/>", true},
        {"&#x3C;a/>", true},
        {"&#x3c;a/>", true},
        {"&#x003c;a/>", true},
        {"&#x3c0;a/>", false},  // π
        {"&#600;a/>", false},
        {"&#x3e;a", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        const QByteArray text = withDeclarations("<!ENTITY e '" + QByteArray(row.value) + "'>", "<XML>&e;</XML>");
        XmlDocument doc;
        QString limitReason;
        EXPECT_EQ(doc.loadXml(text), !row.markup) << doc.parseError().reason.toStdString();
        EXPECT_EQ(XmlDocument::wouldLoad(text, &limitReason), !row.markup);
        // The whole reason is compared here, and a text that loads must leave both reasons empty.
        const QString reason = row.markup ? QStringLiteral("Encja „e” zawiera znaczniki XML.") : QString();
        EXPECT_EQ(doc.parseError().reason, reason);
        EXPECT_EQ(limitReason, reason);
    }
}

TEST(XmlLimits, TheLimitsLeaveRoomForEveryFileOfTheProgram)
{
    // Each limit itself is allowed; one more is refused.
    struct Row {
        const char* name;
        // Must give a text in which the limited thing occurs exactly `count` times, including what
        // the helper adds itself. Hence count - 1 for nested namespaces (the root declares `p`),
        // for names (the root has one) and for listed values (v0 is already there).
        std::function<QByteArray(int)> text;
        int limit;
        const char* reasonPart;
    };
    const Row rows[] = {
        {"attributes", [](int count) { return attributes(count); }, limits::AttributesPerElement,
            "zbyt wiele atrybutów"},
        {"namespace declarations on one element", [](int count) { return namespaces(count); },
            limits::AttributesPerElement, "zbyt wiele atrybutów"},
        {"namespace declarations in force", [](int count) { return nestedNamespaces(count - 1, 1, "<p:e/>"); },
            limits::NamespacesInScope, "zbyt wiele deklaracji przestrzeni nazw"},
        {"different names", [](int count) { return elementsOfManyNames(count - 1); }, limits::DifferentNames,
            "zbyt wiele różnych nazw"},
        {"IDs",
            [](int count) {
                return repeated(
                    "<XML>", count, [](QByteArray& out, int k) { out << "<e xml:id=\"i" << k << "\"/>"; }, "</XML>");
            },
            limits::IdAttributes, "zbyt wiele identyfikatorów"},
        {"declarations",
            [](int count) {
                // The attribute names repeat after 100, so k = 100 declares a0 again. Names stay
                // few, and #IMPLIED gives no default value, which leaves the number of
                // declarations as the only count near its limit.
                return withDeclarations(
                    repeated(
                        "", count,
                        [](QByteArray& out, int k) { out << "<!ATTLIST XML a" << k % 100 << " CDATA #IMPLIED>"; }, ""),
                    "<XML/>");
            },
            limits::Declarations, "zawiera zbyt wiele deklaracji"},
        {"default values",
            [](int count) {
                return withDeclarations(
                    repeated(
                        "", count, [](QByteArray& out, int k) { out << "<!ATTLIST XML a" << k << " CDATA \"v\">"; },
                        ""),
                    "<XML/>");
            },
            limits::DefaultedAttributes, "zbyt wiele domyślnych wartości"},
        {"listed values",
            [](int count) {
                return withDeclarations(repeated(
                                            "<!ATTLIST XML a (v0", count - 1,
                                            [](QByteArray& out, int k) { out << "|v" << k + 1; }, ") #IMPLIED>"),
                    "<XML/>");
            },
            limits::EnumeratedValues, "wylicza zbyt wiele wartości"},
    };
    // Separate documents for the two loads, so that neither result nor reason can be left over
    // from the other.
    for (const Row& r : rows) {
        XmlDocument atLimit;
        EXPECT_TRUE(atLimit.loadXml(r.text(r.limit))) << r.name << ": " << atLimit.parseError().reason.toStdString();
        EXPECT_TRUE(XmlDocument::wouldLoad(r.text(r.limit))) << r.name;
        XmlDocument past;
        EXPECT_FALSE(past.loadXml(r.text(r.limit + 1))) << r.name;
        EXPECT_TRUE(past.parseError().reason.contains(QString::fromUtf8(r.reasonPart)))
            << r.name << ": " << past.parseError().reason.toStdString();
    }
    // Namespace declarations that are no longer in force do not count.
    const QByteArray siblings = repeated(
        "<XML>", 10'000, [](QByteArray& out, int) { out << "<p:e xmlns:p=\"urn:p\"/>"; }, "</XML>");
    EXPECT_TRUE(XmlDocument().loadXml(siblings));
}

TEST(XmlLimits, ManyDifferentShortTextsLoad)
{
    // Blank texts and texts of up to three letters went into the parser's dictionary of
    // names, whose look-ups slow down past some tens of thousands of entries: such a
    // text loads, in time that grows with it alone.
    constexpr int blanks = 1'200'000;
    QByteArray text = "<XML>";
    // One blank element takes 28 bytes: 7 of tags and 21 of text.
    text.reserve(qsizetype(blanks) * 29 + 2'000'000);
    for (int k = 0; k < blanks; ++k) {
        text += "<b>";
        // Writes k in binary, lowest bit first, with a space for 1 and a tab for 0. 21 bits give
        // 2,097,152 patterns, more than `blanks`, so no two texts are equal.
        for (int bit = 0; bit < 21; ++bit)
            text += (k >> bit) & 1 ? ' ' : '\t';
        text += "</b>";
    }
    // Counts the pairs of `a` and `b`; each pair makes two elements, hence 2 * letters below. The
    // range from 'A' to 'z' is 58 characters, including a few signs between the cases but neither
    // '<' nor '&', so nothing needs escaping.
    int letters = 0;
    for (char a = 'A'; a <= 'z'; ++a)
        for (char b = 'a'; b <= 'z'; ++b, ++letters)
            for (char c : {'a', 'b'})
                text += QByteArray("<e>") + a + b + c + "</e>";
    text += "</XML>";
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXml(text)) << doc.parseError().reason.toStdString();
    const xml::XmlNode root = doc.documentElement();
    EXPECT_EQ(root.childCount(), blanks + 2 * letters);
    // The second element is k = 1: only its lowest bit is set, which gives one space and then 20
    // tabs. This also shows that blank texts are kept as they are.
    EXPECT_EQ(root.child(1).text(), QStringLiteral(" ").append(QString(20, QLatin1Char('\t'))));
    EXPECT_EQ(root.lastChild().text(), QStringLiteral("zzb"));
    EXPECT_TRUE(XmlDocument::wouldLoad(text));
}

TEST(XmlLimits, TextIsReadNoFurtherThanItIsWellFormed)
{
    // Past an error the parser reads on, in its own way: what follows is not given to it,
    // and the reason is the parser's own, for the first error.
    const QByteArray crafted = attributes(300'000).replace("<XML", "<x");
    // `crafted` alone has too many attributes. If the limits were checked past the first error,
    // their reason would appear instead of the parser's, and wouldLoad would report one.
    const Crafted cases[] = {
        {"a name the parser cannot read", [&] { return "<XML><a b$c=\"1\"/>" + crafted + "</XML>"; },
            "mandates value for attribute b"},
        {"a character XML does not allow", [&] { return "<XML><!-- \x01 -->" + crafted + "</XML>"; },
            "invalid xmlChar value 1"},
        {"a processing instruction without a target", [&] { return "<XML><? " + crafted + "?></XML>"; },
            "no target name"},
        {"a '<' in an attribute", [&] { return "<XML a=\"" + crafted + "\"/>"; }, "Unescaped '<' not allowed"},
        {"a broken grammar", [&] { return "<!DOCTYPE XML [<!ATTLIST e a CDATA " + crafted + ">]><XML/>"; }, "AttValue"},
        {"a public identifier the parser cannot read",
            [&] { return "<!DOCTYPE XML PUBLIC \"a{" + crafted + "\" \"s\"><XML/>"; },
            "Unfinished System or Public ID"},
        {"text that is not UTF-8", [&] { return "<XML>\xe9t\xe9" + crafted + "</XML>"; }, "not proper UTF-8"},
    };
    for (const Crafted& c : cases)
        expectRefused(c, false);

    // The line of the first error, in the reason's place in the text.
    XmlDocument doc;
    EXPECT_FALSE(doc.loadXml("<XML>\n<a>\n<b c\"/>" + crafted + "</a></XML>"));
    EXPECT_EQ(doc.parseError().line, 3);
    // A NUL after the root element ends the text for the parser, as before.
    EXPECT_TRUE(XmlDocument().loadXml(QByteArray("<XML/>") + '\0' + crafted));
}

TEST(XmlLimits, EncodingsAreReadAsTheParserReadsThem)
{
    // The name has letters outside ASCII and appears in the expected reasons, so a case passes
    // only if the name was decoded from the text's own encoding.
    const QString crafted
        = QString::fromLatin1(attributes(300'000)).replace(QStringLiteral("<XML"), QStringLiteral("<ŻÓŁW"));
    // Starts the text with a byte order mark. The encoder returns an object that does its work on
    // conversion; the explicit QByteArray makes that happen while the encoder still exists.
    auto encoded = [](const QString& text, QStringConverter::Encoding encoding, const char* name) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return QByteArray(
            encoder.encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(name)) + text));
    };
    // Puts the single bytes of code page 1250 in place of the UTF-8 pairs of Ż, Ó and Ł. The rest
    // is ASCII, which is the same in both.
    const QByteArray cp1250 = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>"
        + crafted.toUtf8().replace("\xc5\xbb\xc3\x93\xc5\x81", "\xaf\xd3\xa3");
    // In UTF-7, `+ADw-` is '<' and `+AD0AIgAi-` is '=""'. The element's opening '<' is thus not
    // there as a byte, and a search of the raw bytes would miss the element.
    const QByteArray utf7 = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>"
        + attributes(300'000).replace("<XML", "+ADw-x").replace("=\"\"", "+AD0AIgAi-");
    const Crafted cases[] = {
        {"UTF-16", [&] { return encoded(crafted, QStringConverter::Utf16LE, "UTF-16"); },
            "Element „ŻÓŁW” ma zbyt wiele atrybutów"},
        {"UTF-16 big-endian", [&] { return encoded(crafted, QStringConverter::Utf16BE, "UTF-16"); }, "Element „ŻÓŁW”"},
        {"code page 1250", [&] { return cp1250; }, "Element „ŻÓŁW” ma zbyt wiele atrybutów"},
        {"UTF-7, where ASCII is not ASCII", [&] { return utf7; }, "Element „x” ma zbyt wiele atrybutów"},
    };
    for (const Crafted& c : cases)
        expectRefused(c, true);

    // Within the limits each of them reads as it did.
    const QString small = QStringLiteral("<ŻÓŁW a=\"zażółć\"/>");
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXml(encoded(small, QStringConverter::Utf16LE, "UTF-16")))
        << doc.parseError().reason.toStdString();
    EXPECT_EQ(doc.documentElement().attribute(QStringLiteral("a")), QStringLiteral("zażółć"));
    // The same element as above, written in the bytes of code page 1250, must give the same name
    // and value.
    ASSERT_TRUE(doc.loadXml(
        QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?><\xaf\xd3\xa3W a=\"za\xbf\xf3\xb3\xe6\"/>")));
    EXPECT_EQ(doc.documentElement().nodeName(), QStringLiteral("ŻÓŁW"));
    EXPECT_EQ(doc.documentElement().attribute(QStringLiteral("a")), QStringLiteral("zażółć"));
}
