#include "platform/print/PrintRules.h"

namespace print {

int ZoomIn(int zoom)
{
    return zoom + ZoomStep <= MaxZoom ? zoom + ZoomStep : zoom;
}

int ZoomOut(int zoom)
{
    return zoom - ZoomStep >= MinZoom ? zoom - ZoomStep : zoom;
}

std::optional<int> ParseZoomBox(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 5)
        return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    const int value = t.toInt();
    if (value < MinZoom || value > MaxZoom)
        return std::nullopt;
    return value;
}

RangeCheck CheckPageRange(int from, int to, int pages)
{
    RangeCheck r;
    r.from = from;
    r.to = to;
    if (from > to) {
        r.print = false;
        r.alert = QStringLiteral("Błąd: podano niewłaściwy przedział stron");
    } else if (from > pages || from < 1) {
        r.print = false;
        r.alert = QStringLiteral("Błąd: podano niewłaściwy przedział stron.");
    } else if (to > pages) {
        r.to = pages;
        r.alert = QStringLiteral("Uwaga: podano niewłaściwy przedział stron.");
    }
    return r;
}

} // namespace print
