#pragma once
// The small rules of the print preview: its zoom steps and the page range chosen in the
// printer dialog.
#include <QString>
#include <optional>

namespace print {

constexpr int MinZoom = 1;
constexpr int MaxZoom = 10000;
constexpr int ZoomStep = 10;

// Zoom in and out by ten points; a step that would leave 1 to 10000 % is refused and the
// zoom stays.
int ZoomIn(int zoom);
int ZoomOut(int zoom);
// The zoom typed into the zoom box: a whole number from 1 to 10000, else nothing.
std::optional<int> ParseZoomBox(const QString& text);

// A page range checked against the document before anything is sent.
struct RangeCheck {
    bool print = true; // false: nothing is printed
    int from = 1;
    int to = 1;
    QString alert;     // shown before printing (or instead of it)
};
// from and to as chosen (1-based); pages in the document.
RangeCheck CheckPageRange(int from, int to, int pages);

} // namespace print
