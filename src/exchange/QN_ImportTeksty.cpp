#include "exchange/QN_ImportTeksty.h"

#include <QLocale>

QString TrimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

namespace {

bool isSchemaBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Whether the locale's upper case of every character of the text is one character that
// no character of another letter-case class shares (Latin letters and Polish ones
// included): then the two ways of ignoring case agree. Left out are the characters whose
// upper case is longer or depends on the language (ß, ŉ, the dotted and dotless i, the
// long s, the micro sign) and everything past Latin Extended-A.
bool upperCaseIsPlain(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x180 || u == 0xB5 || u == 0xDF || u == 0x130 || u == 0x131 || u == 0x149 || u == 0x17F)
            return false;
    }
    return true;
}

} // namespace

QString CollapseBlanks(const QString& text)
{
    // Most values are already collapsed: they come back as they are, without a copy.
    bool collapsed = text.isEmpty() || (!isSchemaBlank(text.front()) && !isSchemaBlank(text.back()));
    for (qsizetype i = 0; collapsed && i < text.size(); ++i) {
        const QChar c = text.at(i);
        collapsed = c == QLatin1Char(' ') ? !isSchemaBlank(text.at(i - 1)) : !isSchemaBlank(c);
    }
    if (collapsed)
        return text;
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (QChar c : text) {
        const bool space = c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r');
        if (space) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

bool SameTextIgnoringCase(const QString& a, const QString& b)
{
    // Most names compared are met spelt alike: they are equal without a look at their letters.
    if (a == b)
        return true;
    // Texts of plain letters keep their length whatever their case: of different lengths
    // they differ. For them upper-casing by the locale, which is slow, cannot find equal
    // what the comparison ignoring case finds different.
    const bool plain = upperCaseIsPlain(a) && upperCaseIsPlain(b);
    if (plain && a.size() != b.size())
        return false;
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    if (plain)
        return false;
    return QLocale().toUpper(a) == QLocale().toUpper(b);
}
