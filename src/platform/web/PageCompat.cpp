#include "platform/web/PageCompat.h"

#include "platform/web/PageScheme.h"

#include <QRegularExpression>
#include <QTextDocument>

namespace web {

namespace {

using Re = QRegularExpression;

const QString kQuirksBoxModel = QStringLiteral("<style>*{box-sizing:border-box}</style>");

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// The compatibility step reads a page in either form it comes in: UTF-16 (QString) for
// the pages made for the screen, UTF-8 (QByteArray) for the print job, which a class
// makes tens of megabytes long. Markup is ASCII and no byte of a longer UTF-8 sequence
// is, so both walks find the same tags at the same characters; names and values that
// are mapped go through the QString functions below, so both map them alike.
char16_t unitAt(const QString& text, qsizetype at)
{
    return text.at(at).unicode();
}

char16_t unitAt(const QByteArray& text, qsizetype at)
{
    return uchar(text.at(at));
}

QString toQString(const QString& text)
{
    return text;
}

QString toQString(const QByteArray& text)
{
    return QString::fromUtf8(text);
}

template <class Text>
Text fromQString(const QString& text);

template <>
QString fromQString<QString>(const QString& text)
{
    return text;
}

template <>
QByteArray fromQString<QByteArray>(const QString& text)
{
    return text.toUtf8();
}

qsizetype find(const QString& text, char c, qsizetype from)
{
    return text.indexOf(QLatin1Char(c), from);
}

qsizetype find(const QByteArray& text, char c, qsizetype from)
{
    return text.indexOf(c, from);
}

// Whether the character starting at `at` is a letter, as its UTF-16 unit says (so a
// letter outside the basic plane, a surrogate pair there, is none in either form).
bool letterAt(const QString& text, qsizetype at)
{
    return text.at(at).isLetter();
}

bool letterAt(const QByteArray& text, qsizetype at)
{
    if (uchar(text.at(at)) < 0x80)
        return QChar(char16_t(uchar(text.at(at)))).isLetter();
    return QString::fromUtf8(text.mid(at, 4)).at(0).isLetter();
}

bool startsWithAt(const QString& text, qsizetype at, QLatin1String what)
{
    return QStringView(text).mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

bool startsWithAt(const QByteArray& text, qsizetype at, QLatin1String what)
{
    const qsizetype length = qMin(text.size() - at, what.size());
    return length == what.size() && qstrnicmp(text.constData() + at, length, what.data(), what.size()) == 0;
}

// The first `what` at or after from in any letter case (what starts with a character
// that has none), or -1.
template <class Text>
qsizetype findAnyCase(const Text& text, QLatin1String what, qsizetype from)
{
    for (qsizetype at = find(text, what.front().toLatin1(), from); at >= 0; at = find(text, what.front().toLatin1(), at + 1))
        if (startsWithAt(text, at, what))
            return at;
    return -1;
}

qsizetype findAnyCase(const QString& text, QLatin1String what, qsizetype from)
{
    return text.indexOf(what, from, Qt::CaseInsensitive);
}

template <class Text>
void appendUnits(Text& out, const Text& in, qsizetype from, qsizetype count)
{
    out.append(in.constData() + from, count);
}

// The few character references a file path in an attribute may hold.
QString decodeBasicEntities(QString value)
{
    value.replace(QLatin1String("&quot;"), QLatin1String("\""));
    value.replace(QLatin1String("&#39;"), QLatin1String("'"));
    value.replace(QLatin1String("&lt;"), QLatin1String("<"));
    value.replace(QLatin1String("&gt;"), QLatin1String(">"));
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return value;
}

QString mapAttributeName(const QString& name)
{
    if (name.compare(QLatin1String("onactivate"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("onfocus");
    if (name.compare(QLatin1String("ondeactivate"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("onblur");
    return name;
}

QString mapAttributeValue(const QString& name, const QString& value)
{
    if (name.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0)
        return adaptCss(value);
    if (name.compare(QLatin1String("src"), Qt::CaseInsensitive) == 0 && startsWithAt(value, 0, QLatin1String("file://")))
        return QString::fromLatin1(pictureUrl(decodeBasicEntities(value.mid(7))).toEncoded());
    return value;
}

template <class Text>
struct Tag {
    QString name;     // lower case
    Text text;        // the tag as it goes to the output
    QString language; // the language or type attribute, for script tags
    qsizetype end = 0; // index after the tag in the input
};

// Reads the start tag at in[at] == '<', keeping every character but the ones mapped.
template <class Text>
Tag<Text> readStartTag(const Text& in, qsizetype at)
{
    const qsizetype n = in.size();
    const auto c = [&in](qsizetype i) { return unitAt(in, i); };
    Tag<Text> tag;
    qsizetype j = at + 1;
    while (j < n && !isSpace(c(j)) && c(j) != u'/' && c(j) != u'>')
        ++j;
    tag.name = toQString(in.mid(at + 1, j - at - 1)).toLower();
    tag.text = in.mid(at, j - at);
    while (j < n) {
        const qsizetype wsStart = j;
        while (j < n && isSpace(c(j)))
            ++j;
        appendUnits(tag.text, in, wsStart, j - wsStart);
        if (j >= n)
            break;
        if (c(j) == u'>') {
            appendUnits(tag.text, in, j, 1);
            ++j;
            break;
        }
        if (c(j) == u'/') {
            appendUnits(tag.text, in, j, 1);
            ++j;
            continue;
        }
        qsizetype k = j;
        while (k < n && !isSpace(c(k)) && c(k) != u'/' && c(k) != u'>' && (c(k) != u'=' || k == j))
            ++k;
        const QString name = toQString(in.mid(j, k - j));
        const QString mappedName = mapAttributeName(name);
        if (mappedName == name)
            appendUnits(tag.text, in, j, k - j);
        else
            tag.text += fromQString<Text>(mappedName);
        j = k;
        // An optional value: blanks, "=", blanks, then a quoted or a bare value.
        qsizetype p = j;
        while (p < n && isSpace(c(p)))
            ++p;
        if (p >= n || c(p) != u'=')
            continue;
        ++p;
        while (p < n && isSpace(c(p)))
            ++p;
        appendUnits(tag.text, in, j, p - j);
        QString value;
        if (p < n && (c(p) == u'"' || c(p) == u'\'')) {
            qsizetype close = find(in, char(c(p)), p + 1);
            if (close < 0)
                close = n;
            value = toQString(in.mid(p + 1, close - p - 1));
            appendUnits(tag.text, in, p, 1);
            tag.text += fromQString<Text>(mapAttributeValue(name, value));
            appendUnits(tag.text, in, p, 1);
            j = std::min(close + 1, n);
        } else {
            qsizetype e = p;
            while (e < n && !isSpace(c(e)) && c(e) != u'>')
                ++e;
            value = toQString(in.mid(p, e - p));
            const QString mapped = mapAttributeValue(name, value);
            if (mapped == value)
                appendUnits(tag.text, in, p, e - p);
            else
                tag.text += fromQString<Text>(u'"' + mapped + u'"');
            j = e;
        }
        if (name.compare(QLatin1String("language"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("type"), Qt::CaseInsensitive) == 0)
            tag.language += value + u' ';
    }
    tag.end = j;
    return tag;
}

// The index of the end tag </name at or after from (case-insensitive), or n.
template <class Text>
qsizetype findEndTag(const Text& in, qsizetype from, const QString& name)
{
    const QByteArray needle = "</" + name.toLatin1();
    const qsizetype at = findAnyCase(in, QLatin1String(needle), from);
    return at < 0 ? in.size() : at;
}

template <class Text>
qsizetype afterTag(const Text& in, qsizetype at)
{
    const qsizetype close = find(in, '>', at);
    return close < 0 ? in.size() : close + 1;
}

// The end of the first head start tag ("<head" in any letter case, then ">" or a blank
// and anything up to ">"), or 0 when the page has none.
template <class Text>
qsizetype afterHeadStartTag(const Text& page)
{
    const qsizetype n = page.size();
    for (qsizetype at = findAnyCase(page, QLatin1String("<head"), 0); at >= 0;
         at = findAnyCase(page, QLatin1String("<head"), at + 1)) {
        const qsizetype next = at + 5;
        if (next < n && unitAt(page, next) == u'>')
            return next + 1;
        if (next < n && (isSpace(unitAt(page, next)) || unitAt(page, next) == u'\v')) {
            const qsizetype close = find(page, '>', next);
            return close < 0 ? 0 : close + 1;
        }
    }
    return 0;
}

} // namespace

QString adaptCss(const QString& css)
{
    static const Re rectBlank(QStringLiteral(R"(\b(rect)\s+\()"), Re::CaseInsensitiveOption);
    static const Re spacedLength(QStringLiteral(R"((\d)\s+(mm|cm|in|pt|pc|px|em|ex|%)(?![\w-]))"),
                                 Re::CaseInsensitiveOption);
    static const Re alpha(
        QStringLiteral(R"(\bfilter\s*:\s*(?:progid\s*:\s*DXImageTransform\.Microsoft\.)?alpha\s*\(\s*opacity\s*=\s*(\d+(?:\.\d+)?)\s*\))"),
        Re::CaseInsensitiveOption);
    static const Re oldWritingMode(QStringLiteral(R"(\b(writing-mode\s*:\s*)tb-rl\b)"), Re::CaseInsensitiveOption);

    QString out = css;
    out.replace(rectBlank, QStringLiteral("\\1("));
    out.replace(spacedLength, QStringLiteral("\\1\\2"));
    out.replace(oldWritingMode, QStringLiteral("\\1vertical-rl"));

    QString mapped;
    qsizetype last = 0;
    for (auto it = alpha.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        mapped += QStringView(out).mid(last, m.capturedStart() - last);
        const double opacity = std::clamp(m.captured(1).toDouble() / 100.0, 0.0, 1.0);
        mapped += QStringLiteral("opacity: ") + QString::number(opacity);
        last = m.capturedEnd();
    }
    mapped += QStringView(out).mid(last);
    return mapped;
}

namespace {

template <class Text>
Text adaptPage(const Text& in)
{
    const qsizetype n = in.size();
    const auto c = [&in](qsizetype i) { return unitAt(in, i); };
    const Text quirksBoxModel = fromQString<Text>(kQuirksBoxModel);
    Text out;
    out.reserve(n + quirksBoxModel.size());
    qsizetype afterHead = -1;
    qsizetype afterHtml = -1;
    qsizetype afterDoctype = 0;
    bool hasDoctype = false;

    qsizetype i = 0;
    while (i < n) {
        if (c(i) != u'<') {
            qsizetype next = find(in, '<', i);
            if (next < 0)
                next = n;
            appendUnits(out, in, i, next - i);
            i = next;
            continue;
        }
        if (startsWithAt(in, i, QLatin1String("<!--"))) {
            const qsizetype close = findAnyCase(in, QLatin1String("-->"), i + 4);
            const qsizetype end = close < 0 ? n : close + 3;
            appendUnits(out, in, i, end - i);
            i = end;
            continue;
        }
        if (i + 1 < n && (c(i + 1) == u'!' || c(i + 1) == u'?' || c(i + 1) == u'/')) {
            const qsizetype end = afterTag(in, i);
            if (startsWithAt(in, i, QLatin1String("<!doctype"))) {
                hasDoctype = true;
                if (toQString(out).trimmed().isEmpty())
                    afterDoctype = out.size() + (end - i);
            }
            appendUnits(out, in, i, end - i);
            i = end;
            continue;
        }
        if (i + 1 >= n || !letterAt(in, i + 1)) {
            appendUnits(out, in, i, 1);
            ++i;
            continue;
        }

        const Tag<Text> tag = readStartTag(in, i);
        i = tag.end;
        if (tag.name == u"script") {
            const qsizetype close = findEndTag(in, i, tag.name);
            const qsizetype end = afterTag(in, close);
            if (!tag.language.contains(QLatin1String("vbscript"), Qt::CaseInsensitive)) {
                out += tag.text;
                appendUnits(out, in, i, end - i);
            }
            i = end;
            continue;
        }
        out += tag.text;
        if (tag.name == u"style") {
            const qsizetype close = findEndTag(in, i, tag.name);
            out += fromQString<Text>(adaptCss(toQString(in.mid(i, close - i))));
            i = close;
        } else if (tag.name == u"textarea" || tag.name == u"title") {
            const qsizetype close = findEndTag(in, i, tag.name);
            appendUnits(out, in, i, close - i);
            i = close;
        } else if (tag.name == u"head" && afterHead < 0) {
            afterHead = out.size();
        } else if (tag.name == u"html" && afterHtml < 0) {
            afterHtml = out.size();
        }
    }

    const qsizetype insertAt = afterHead >= 0 ? afterHead : afterHtml >= 0 ? afterHtml : afterDoctype;
    if (!hasDoctype)
        out.insert(insertAt, quirksBoxModel);
    return out;
}

} // namespace

QString adaptForChromium(const QString& page)
{
    return adaptPage(page);
}

QByteArray adaptForChromium(const QByteArray& utf8Page)
{
    return adaptPage(utf8Page);
}

QString wholeSheetRule()
{
    return QStringLiteral("<style>html,body{margin:0;padding:0;overflow:hidden} "
                          "body>div{overflow:clip;overflow-clip-margin:5mm} html{zoom:%1}</style>")
        .arg(SheetMagnification);
}

QString addWholeSheetRule(const QString& page)
{
    QString out = page;
    out.insert(afterHeadStartTag(page), wholeSheetRule());
    return out;
}

QByteArray addWholeSheetRule(QByteArray utf8Page)
{
    const qsizetype at = afterHeadStartTag(utf8Page);
    return std::move(utf8Page.insert(at, wholeSheetRule().toUtf8()));
}

namespace {

// Whether a numeric character reference ("&#261;", "&#x105;") names a character an XML
// document can hold; a named one is taken as it stands.
bool namesXmlCharacter(const QString& reference)
{
    if (reference.size() < 4 || reference.at(1) != u'#')
        return true;
    const bool hex = reference.at(2) == u'x' || reference.at(2) == u'X';
    bool ok = false;
    const uint c = QStringView(reference).mid(hex ? 3 : 2, reference.size() - (hex ? 4 : 3)).toUInt(&ok, hex ? 16 : 10);
    return ok
        && (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
            || (c >= 0x10000 && c <= 0x10FFFF));
}

} // namespace

QString reduceToOwnMarkup(const QString& markup)
{
    // No blank right after "<" or "</": HTML reads "< p>" as text and "</ p>" as a comment.
    static const Re ownTag(QStringLiteral(R"(</?(?:p|br)\s*/?\s*>)"), Re::CaseInsensitiveOption);
    static const Re reference(QStringLiteral(R"(&(?:[A-Za-z][A-Za-z0-9]{0,31}|#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6});)"));

    QString out;
    out.reserve(markup.size());
    qsizetype i = 0;
    while (i < markup.size()) {
        const QChar c = markup[i];
        if (c == u'<') {
            const auto m = ownTag.match(markup, i, Re::NormalMatch, Re::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                out += m.captured();
                i = m.capturedEnd();
                continue;
            }
            out += QLatin1String("&lt;");
        } else if (c == u'>') {
            out += QLatin1String("&gt;");
        } else if (c == u'&') {
            const auto m = reference.match(markup, i, Re::NormalMatch, Re::AnchorAtOffsetMatchOption);
            if (m.hasMatch() && namesXmlCharacter(m.captured())) {
                out += m.captured();
                i = m.capturedEnd();
                continue;
            }
            out += QLatin1String("&amp;");
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}

QString escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case 0x00A0: out += QLatin1String("&nbsp;"); break;
        default: out += c;
        }
    }
    return out;
}

QString textAsMarkup(const QString& text)
{
    const QStringList lines = toLf(text).split(u'\n');
    QStringList marked;
    marked.reserve(lines.size());
    for (const QString& line : lines) {
        // Blanks that HTML keeps as they are stay plain, so that lines still wrap there.
        QString kept;
        kept.reserve(line.size());
        for (qsizetype i = 0; i < line.size();) {
            if (line.at(i) != u' ') {
                kept += line.at(i);
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < line.size() && line.at(end) == u' ')
                ++end;
            const bool collapses = end - i > 1 || i == 0 || end == line.size();
            kept += QString(end - i, collapses ? QChar(0x00A0) : QChar(u' '));
            i = end;
        }
        marked << escapeText(kept);
    }
    return marked.join(QLatin1String("<br/>\n"));
}

QString markupAsText(const QString& markup)
{
    if (markup.isEmpty())
        return {};
    QTextDocument page;
    page.setHtml(reduceToOwnMarkup(markup));
    return page.toPlainText();
}

QString toLf(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

QString blanksAsTyped(const QString& text)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == QChar(0x00A0); };
    const auto isLineEnd = [](QChar c) { return c == u'\n' || c == u'\r'; };
    QString out = text;
    for (qsizetype i = 0; i < out.size();) {
        if (!isBlank(out.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < out.size() && isBlank(out.at(end)))
            ++end;
        const bool alone = end - i == 1 && i > 0 && end < out.size() && !isLineEnd(out.at(i - 1))
            && !isLineEnd(out.at(end));
        if (!alone)
            for (qsizetype j = i; j < end; ++j)
                out[j] = u' ';
        i = end;
    }
    return out;
}

QString toCrLf(const QString& text)
{
    QString out = toLf(text);
    out.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return out;
}

} // namespace web
