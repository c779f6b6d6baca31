// The zoom steps of the preview and the page-range check of the printer dialog.
#include "platform/print/PrintRules.h"

#include <gtest/gtest.h>

namespace {

struct ZoomCase {
    int zoom;
    int in;
    int out;
};

TEST(PrintRules, ZoomStepsStayInsideTheRange)
{
    const ZoomCase cases[] = {
        {100, 110, 90}, {10, 20, 10}, {11, 21, 1}, {1, 11, 1}, {9995, 9995, 9985}, {9990, 10000, 9980},
        {10000, 10000, 9990},
    };
    for (const ZoomCase& c : cases) {
        EXPECT_EQ(print::ZoomIn(c.zoom), c.in) << "in from " << c.zoom;
        EXPECT_EQ(print::ZoomOut(c.zoom), c.out) << "out from " << c.zoom;
    }
}

TEST(PrintRules, ZoomBoxTakesWholeNumbersFromOneToTenThousand)
{
    const struct {
        const char* text;
        int expected; // 0: refused
    } cases[] = {
        {"100", 100}, {"1", 1}, {"10000", 10000}, {" 250 ", 250}, {"0", 0}, {"10001", 0}, {"-5", 0},
        {"12.5", 0}, {"", 0}, {"abc", 0}, {"99999999999", 0}, {"٣", 0},
    };
    for (const auto& c : cases) {
        const auto zoom = print::ParseZoomBox(QString::fromUtf8(c.text));
        EXPECT_EQ(zoom.value_or(0), c.expected) << c.text;
    }
}

TEST(PrintRules, PageRangeAlerts)
{
    const struct {
        int from, to, pages;
        bool print;
        int expectedTo;
        const char* alert;
    } cases[] = {
        {1, 4, 4, true, 4, ""},
        {2, 3, 4, true, 3, ""},
        {3, 2, 4, false, 2, "Błąd: podano niewłaściwy przedział stron"},
        {5, 6, 4, false, 6, "Błąd: podano niewłaściwy przedział stron."},
        {2, 9, 4, true, 4, "Uwaga: podano niewłaściwy przedział stron."},
        {4, 4, 4, true, 4, ""},
    };
    for (const auto& c : cases) {
        const print::RangeCheck r = print::CheckPageRange(c.from, c.to, c.pages);
        EXPECT_EQ(r.print, c.print) << c.from << "-" << c.to;
        EXPECT_EQ(r.to, c.expectedTo) << c.from << "-" << c.to;
        EXPECT_EQ(r.alert, QString::fromUtf8(c.alert)) << c.from << "-" << c.to;
    }
}

} // namespace
