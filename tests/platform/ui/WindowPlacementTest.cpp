// Windows the program places stand wholly on the screen they open on.
#include "platform/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

TEST(WindowPlacement, AFrameIsMovedInFromEveryEdgeAndCutToTheArea)
{
    const QRect area(0, 30, 1920, 1050); // a 1080-line screen under a 30-pixel panel
    const struct {
        const char* what;
        QPoint at;
        QSize size;
        QRect expected;
    } rows[] = {
        {"inside: as it is", {100, 200}, {640, 480}, {100, 200, 640, 480}},
        {"past the bottom: the help at y = 375", {430, 375}, {1060, 750}, {430, 330, 1060, 750}},
        {"past the right edge", {1500, 100}, {640, 480}, {1280, 100, 640, 480}},
        {"above and left of the area", {-50, 0}, {300, 200}, {0, 30, 300, 200}},
        {"larger than the area", {200, 300}, {2500, 1200}, {0, 30, 1920, 1050}},
        {"exactly the area", {0, 30}, {1920, 1050}, {0, 30, 1920, 1050}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ui::fitIntoArea(row.at, row.size, area), row.expected) << row.what;
}

TEST(WindowPlacement, AWindowIsPutWholeWithItsTitleBarOnTheScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();

    QWidget window;
    window.resize(area.width() / 2, area.height() / 2);
    const QMargins frame = ui::windowFrameMargins(window);
    EXPECT_GT(frame.top(), 10) << "a title bar is counted before the window has one";
    ui::placeWindow(window, area.bottomRight() - QPoint(10, 10));
    const QRect outer = QRect(window.pos(), window.size()).adjusted(0, 0, frame.left() + frame.right(),
                                                                    frame.top() + frame.bottom());
    EXPECT_TRUE(area.contains(outer)) << outer.x() << "," << outer.y();
    EXPECT_EQ(window.size(), QSize(area.width() / 2, area.height() / 2)) << "it fits: its size stays";

    // Taller and wider than the screen: as large as the screen, title bar at its top.
    window.resize(area.width() + 300, area.height() + 200);
    ui::centreWindow(window, screen);
    EXPECT_EQ(window.pos(), area.topLeft());
    EXPECT_EQ(window.size(), area.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));

    // Borderless: no frame to make room for.
    QWidget popup(nullptr, Qt::Popup);
    EXPECT_EQ(ui::windowFrameMargins(popup), QMargins());
}
