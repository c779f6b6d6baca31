#pragma once
// Helpers of the tests on a 1366x768 screen: the screen itself, a modal window reached
// while it is shown, and whether a window and its controls lie wholly on the screen.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace onscreen {

// The free area of the screen the tests run on; the test fails where the program was not
// started on the 1366x768 screen its CTest entry gives it.
inline QRect screenArea()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    EXPECT_EQ(screen->size(), QSize(1366, 768)) << "run through CTest, which gives the program a 1366x768 screen";
    return screen->availableGeometry();
}

// Runs act on the first modal window of type W shown (once Qt has laid it out), then
// closes it unless act did. Call before the code that shows it.
template <typename W>
void whenShown(std::function<void(W&)> act, int timeoutMs = 15000)
{
    auto* poll = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, act, timeoutMs] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) {
            if (waited->elapsed() > timeoutMs) {
                ADD_FAILURE() << "no window was shown";
                poll->deleteLater();
                delete waited;
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        delete waited;
        QApplication::processEvents();
        act(*w);
        if (w->isVisible())
            w->close();
    });
    poll->start(20);
}

// The window's outer frame (title bar included) in screen coordinates.
inline QRect outerFrame(const QWidget& window)
{
    return window.frameGeometry();
}

// A control's rectangle in screen coordinates.
inline QRect onScreen(const QWidget& control)
{
    return QRect(control.mapToGlobal(QPoint(0, 0)), control.size());
}

// With CERTIVO_SCREENSHOTS naming a folder, the window as drawn is kept there as
// <name>.png, for a person to look at.
inline void keepPicture(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("CERTIVO_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace onscreen
