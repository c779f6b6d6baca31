#pragma once
// The user's locale and the clock, read through one place so that tests can fix them.
#include <QDateTime>
#include <QLocale>
#include <functional>

namespace env {

// The user's regional settings (decimal separator, short date, collation).
// By default the system locale.
QLocale userLocale();
void setUserLocale(const QLocale& locale);
void resetUserLocale();

// The current local time and today's date. By default the system clock.
QDateTime now();
QDate today();
void setClock(std::function<QDateTime()> clock);
void resetClock();

// The user's long time format without the time zone that Qt's long format adds: the
// time a clock shows ("HH:mm:ss", "h:mm:ss AP"), as reports and exchange files carry it.
QString LongTimeFormat(const QLocale& locale);
QString LongTimeText(const QTime& time, const QLocale& locale);

// Locale-aware, case-sensitive comparison of two texts (the order of sorted lists).
int compareText(const QString& a, const QString& b);

} // namespace env
