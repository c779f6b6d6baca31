/*
 * Parses a style attribute into an ordered list of name and value pairs, lets them be read and
 * changed, and writes them back as text. One splitter that respects quotes and parentheses serves
 * both the declarations and the font family lists. Names are kept unique because the constructor
 * adds each pair through set().
 */
#include "templates/StyleText.h"

#include <QStringList>

namespace templates {

namespace {

// Splits at separator outside quotes and parentheses.
QStringList splitOutside(const QString& text, QChar separator)
{
    // There is always at least one part, empty for empty text. Quotes stay in the parts; an
    // unclosed quote or parenthesis carries the rest into the last part.
    QStringList parts;
    QString current;
    QChar quote;
    int depth = 0;
    for (const QChar c : text) {
        // Only the same kind of quote closes, so an apostrophe inside double quotes is plain text.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // A stray closing parenthesis must not push the depth below zero, or later separators
            // would be missed.
            depth = qMax(0, depth - 1);
        } else if (c == separator && depth == 0) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

} // namespace

StyleText::StyleText(const QString& style)
{
    for (const QString& part : splitOutside(style, QLatin1Char(';'))) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        // Also drops the empty part after a final semicolon.
        if (colon <= 0)
            continue;
        const QString name = part.left(colon).trimmed().toLower();
        // A repeated name keeps its first place but takes the last value.
        if (!name.isEmpty())
            set(name, part.mid(colon + 1).trimmed());
    }
}

// Names are compared exactly, so callers pass them in lower case.
bool StyleText::has(const QString& name) const
{
    for (const auto& d : declarations_)
        if (d.first == name)
            return true;
    return false;
}

QString StyleText::value(const QString& name) const
{
    for (const auto& d : declarations_)
        if (d.first == name)
            return d.second;
    return {};
}

// Stores both texts as given; only the constructor trims and lowers.
void StyleText::set(const QString& name, const QString& value)
{
    for (auto& d : declarations_)
        if (d.first == name) {
            d.second = value;
            return;
        }
    declarations_.append({name, value});
}

void StyleText::remove(const QString& name)
{
    declarations_.removeIf([&](const auto& d) { return d.first == name; });
}

QString StyleText::toString() const
{
    QString text;
    for (const auto& d : declarations_) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += d.first + QStringLiteral(": ") + d.second + QLatin1Char(';');
    }
    return text;
}

QString FirstFontFamily(const QString& fontFamily)
{
    QString first = splitOutside(fontFamily, QLatin1Char(',')).value(0).trimmed();
    // The length check guards the empty text and keeps a lone quote from matching itself.
    if (first.size() >= 2 && (first.front() == QLatin1Char('"') || first.front() == QLatin1Char('\''))
        && first.back() == first.front())
        first = first.mid(1, first.size() - 2);
    return first;
}

} // namespace templates
