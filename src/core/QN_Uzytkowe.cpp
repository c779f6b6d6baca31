#include "core/QN_Uzytkowe.h"

#include "core/WordLists.h"
#include "platform/env/Environment.h"
#include "platform/ui/Messages.h"

#include <QCollator>
#include <QComboBox>
#include <QRegularExpression>
#include <QTreeView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <string_view>

void ShowError(const QString& text)
{
    ui::showMessage(nullptr, ui::Icon::Error, text, ui::Ok, ui::Ok);
}

QString WithReason(const QString& message, const QString& reason)
{
    return reason.isEmpty() ? message : message + QStringLiteral("\r\n") + reason;
}

// --- Numbers ---------------------------------------------------------------------

int StrToIntDefault(const QString& text, int defaultValue)
{
    QStringView t(text);
    while (!t.isEmpty() && t.front() == u' ')
        t = t.mid(1);
    QStringView digits = t;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return defaultValue;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return defaultValue;
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

namespace {

// A plain decimal number ("-12", "3.75"): read the same under every locale, since a
// point is taken as the decimal separator where the locale has a comma.
bool isPlainDecimal(QStringView t)
{
    qsizetype i = (!t.isEmpty() && t.front() == u'-') ? 1 : 0;
    const qsizetype digitsStart = i;
    while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9')
        ++i;
    if (i == digitsStart)
        return false;
    if (i == t.size())
        return true;
    if (t[i] != u'.' || ++i == t.size())
        return false;
    while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9')
        ++i;
    return i == t.size();
}

} // namespace

double StrToFloatDefault(const QString& text, double defaultValue)
{
    // Layout numbers are read thousands of times a page: the common form skips the
    // locale, whose lookup costs more than the number.
    if (isPlainDecimal(text) && text.size() < 64) {
        char digits[64];
        for (qsizetype i = 0; i < text.size(); ++i)
            digits[i] = static_cast<char>(text[i].unicode());
        double value = 0;
        const auto [end, error] = std::from_chars(digits, digits + text.size(), value);
        return error == std::errc() && end == digits + text.size() && std::isfinite(value) ? value : defaultValue;
    }
    QLocale locale = env::userLocale();
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    QString t = text;
    if (locale.decimalPoint() == QLatin1String(","))
        t.replace(u'.', u',');
    bool ok = false;
    const double value = locale.toDouble(t, &ok);
    return ok && std::isfinite(value) ? value : defaultValue;
}

namespace {

QString twoDecimals(double value)
{
    QString t = QString::number(value, 'f', 2);
    if (t == QLatin1String("-0.00"))
        t = QStringLiteral("0.00");
    return t;
}

} // namespace

QString FloatToXmlText(double value)
{
    return twoDecimals(value);
}

QString FloatToDisplayText(double value)
{
    QString t = twoDecimals(value);
    t.replace(QLatin1Char('.'), env::userLocale().decimalPoint());
    return t;
}

double RoundTo2(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return value; // no hundredths left to round
    if (std::fabs(value) < 0.001)
        return 0.0;
    // The shortest decimal text that reads back as value: ties are ties on it.
    char buf[128];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    const std::string_view s(buf, std::size_t(res.ptr - buf));
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    const std::string_view frac = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);

    long long hundredths = 0;
    for (char c : whole)
        hundredths = hundredths * 10 + (c - '0');
    for (std::size_t i = 0; i < 2; ++i)
        hundredths = hundredths * 10 + (i < frac.size() ? frac[i] - '0' : 0);
    if (frac.size() > 2) {
        const char next = frac[2];
        const bool moreAfter = frac.find_first_not_of('0', 3) != std::string_view::npos;
        if (next > '5' || (next == '5' && (moreAfter || hundredths % 2 != 0)))
            ++hundredths;
    }
    const double rounded = double(hundredths) / 100.0;
    return value < 0 ? -rounded : rounded;
}

QString StripMmSuffix(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1String("mm"), 0, Qt::CaseSensitive);
    return at < 0 ? text : text.left(at);
}

QString StripPtSuffix(const QString& text)
{
    return text.endsWith(QLatin1String("pt"), Qt::CaseInsensitive) ? text.chopped(2) : text;
}

QString StripPxSuffix(const QString& text)
{
    return text.endsWith(QLatin1String("px"), Qt::CaseInsensitive) ? text.chopped(2) : text;
}

// --- Dates -----------------------------------------------------------------------

void DecodeIsoDate(const QString& text, int& year, int& month, int& day)
{
    year = StrToIntDefault(text.left(4), 1000);
    month = StrToIntDefault(text.mid(5, 2), 1);
    day = StrToIntDefault(text.right(2), 1);
}

namespace {

QString lastDigits(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0')).right(width);
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

QString EncodeIsoDate(int year, int month, int day)
{
    return lastDigits(year, 4) + QLatin1Char('-') + lastDigits(month, 2) + QLatin1Char('-') + lastDigits(day, 2);
}

bool IsValidIsoDate(const QString& text)
{
    int year = 0, month = 0, day = 0;
    DecodeIsoDate(text, year, month, day);
    if (year < 1900 || year > 2050 || month < 1 || month > 12 || day < 1)
        return false;
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int last = month == 2 && isLeapYear(year) ? 29 : days[month - 1];
    return day <= last;
}

void SplitPolishDateText(const QString& text, QString& dayMonth, QString& year)
{
    dayMonth.clear();
    year.clear();
    QString t = text.trimmed();
    for (QLatin1String suffix : {QLatin1String("r"), QLatin1String("r."), QLatin1String("roku")}) {
        if (t.endsWith(suffix, Qt::CaseInsensitive))
            t = t.chopped(suffix.size()).trimmed();
    }
    const qsizetype first = t.indexOf(u' ');
    if (first < 0)
        return;
    const qsizetype second = t.indexOf(u' ', first + 1);
    if (second < 0)
        return;
    dayMonth = t.left(second);
    year = t.mid(second + 1);
}

QString PolishDateToIso(const QString& dayMonth, const QString& year, const QStringList& monthNames)
{
    const int y = StrToIntDefault(year, 0);
    if (y < 1900 || y > 2100)
        return QString();
    const qsizetype space = dayMonth.indexOf(u' ');
    if (space < 0)
        return QString();
    const int day = StrToIntDefault(dayMonth.left(space), 0);
    const QString monthName = dayMonth.mid(space + 1);
    qsizetype month = -1;
    for (qsizetype i = 0; i < monthNames.size() && month < 0; ++i)
        if (monthNames.at(i).compare(monthName, Qt::CaseInsensitive) == 0)
            month = i + 1;
    if (day <= 0 || month < 0)
        return QString();
    return year + QLatin1Char('-') + lastDigits(int(month), 2) + QLatin1Char('-') + lastDigits(day, 2);
}

QString PolishDateToIso(const QString& dayMonth, const QString& year)
{
    return PolishDateToIso(dayMonth, year, MonthNamesGenitive());
}

// --- Lists -----------------------------------------------------------------------

bool MatchComboText(QComboBox& combo)
{
    const QLocale locale = env::userLocale();
    const QString typed = locale.toUpper(combo.currentText());
    for (int i = 0; i < combo.count(); ++i) {
        const QString item = combo.itemText(i);
        if (locale.toUpper(item) == typed) {
            combo.setCurrentText(item);
            return true;
        }
    }
    return false;
}

void FitListViewColumns(QTreeView& view)
{
    const int width = view.viewport()->width();
    const int u = width / 11;
    const int widths[4] = {5 * u, 3 * u, u, width - 9 * u};
    for (int column = 0; column < 4; ++column)
        view.setColumnWidth(column, widths[column]);
}

namespace {

// The order of sorted lists: the collation of env::compareText (the user's locale,
// case-sensitive), with each text's sort key computed once.
std::vector<qsizetype> sortedOrder(const QStringList& texts)
{
    QCollator collator(env::userLocale());
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(std::size_t(texts.size()));
    for (const QString& t : texts)
        keys.push_back(collator.sortKey(t));
    std::vector<qsizetype> order(std::size_t(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0;
    });
    return order;
}

template <typename List>
void applyOrder(List& list, const std::vector<qsizetype>& order)
{
    List sorted;
    sorted.reserve(list.size());
    for (qsizetype i : order)
        sorted.append(list.at(i));
    list = std::move(sorted);
}

} // namespace

void SortStringList(StringList& list)
{
    if (list.size() < 2)
        return;
    applyOrder(list, sortedOrder(list.texts()));
}

void SortStringList(QStringList& list)
{
    if (list.size() < 2)
        return;
    applyOrder(list, sortedOrder(list));
}

void SortPairedStrings(QStringList& keys, QStringList& values)
{
    if (keys.size() < 2 || keys.size() != values.size())
        return;
    const std::vector<qsizetype> order = sortedOrder(keys);
    applyOrder(keys, order);
    applyOrder(values, order);
}

// --- Text ------------------------------------------------------------------------

QString RegexReplace(const QString& source, const QString& find, const QString& replacement, int flags)
{
    if (find.isEmpty())
        return source;
    const Qt::CaseSensitivity cs = (flags & ReplaceIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    qsizetype at = source.indexOf(find, 0, cs);
    if (at < 0)
        return source;
    QString out;
    qsizetype done = 0;
    while (at >= 0) {
        out += QStringView(source).mid(done, at - done);
        out += replacement; // inserted as it is: no "\1" or "$&" expansion
        done = at + find.size();
        if (!(flags & ReplaceAll))
            break;
        at = source.indexOf(find, done, cs);
    }
    out += QStringView(source).mid(done);
    return out;
}

QString StripHtmlParagraphs(const QString& text)
{
    QString t = text;
    t.remove(QLatin1String("<p>"), Qt::CaseSensitive);
    t.remove(QLatin1String("</p>"), Qt::CaseSensitive);
    t.replace(QLatin1String("&nbsp;"), QLatin1String(" "), Qt::CaseInsensitive);
    return t;
}

int NodeSiblingIndex(const xml::XmlNode& node)
{
    if (node.isNull())
        return -1;
    int index = 0;
    for (xml::XmlNode n = node.previousSibling(); n; n = n.previousSibling())
        ++index;
    return index;
}

int FindRowByColumnText(const xml::XmlNodeList& nodes, int k, const QString& text)
{
    for (int i = 0; i < nodes.size(); ++i) {
        const xml::XmlNode& n = nodes.at(i);
        if (k >= 0 && k < n.attributeCount() && n.attributeValue(k) == text)
            return i;
    }
    return -1;
}
