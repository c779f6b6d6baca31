#include "platform/env/Environment.h"

#include <QCollator>
#include <optional>

namespace env {
namespace {

std::optional<QLocale>& localeSlot()
{
    static std::optional<QLocale> slot;
    return slot;
}

std::function<QDateTime()>& clockSlot()
{
    static std::function<QDateTime()> slot;
    return slot;
}

} // namespace

QLocale userLocale() { return localeSlot().value_or(QLocale::system()); }
void setUserLocale(const QLocale& locale) { localeSlot() = locale; }
void resetUserLocale() { localeSlot().reset(); }

QDateTime now() { return clockSlot() ? clockSlot()() : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
void setClock(std::function<QDateTime()> clock) { clockSlot() = std::move(clock); }
void resetClock() { clockSlot() = nullptr; }

int compareText(const QString& a, const QString& b)
{
    QCollator collator(userLocale());
    collator.setCaseSensitivity(Qt::CaseSensitive);
    return collator.compare(a, b);
}

QString LongTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
        } else if (!quoted && c == QLatin1Char('t')) {
            // The zone, however many letters long, and the blank that parts it off.
            while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t'))
                ++i;
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

QString LongTimeText(const QTime& time, const QLocale& locale)
{
    return locale.toString(time, LongTimeFormat(locale));
}

} // namespace env
