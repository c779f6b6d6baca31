#include "platform/splash/Splash.h"
#include "support/UiDoubles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSplashScreen>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using testing_support::ModalScript;

TEST(Splash, TextTable)
{
    splash::setVersionText(QStringLiteral("26.01.0001"));
    struct Case { int index; const char* text; };
    const Case cases[] = {{0, "Świadectwa Zentira"}, {1, "BRASKO"}, {2, "26.01.0001"}, {3, ""}, {-1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(splash::SplashString(c.index), QString::fromUtf8(c.text)) << c.index;
}

namespace {
// The time between the splash window's show and its hide, as the user sees it.
class SplashClock : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // From the splash's first exposure on the screen to its hide.
        auto* window = qobject_cast<QWindow*>(o);
        if (window && e->type() == QEvent::Expose && window->isExposed() && !clock.isValid()) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QSplashScreen*>(w) && w->windowHandle() == window)
                    clock.start();
        }
        else if (qobject_cast<QSplashScreen*>(o) && e->type() == QEvent::Hide && clock.isValid())
            shown = clock.elapsed();
        return false;
    }
    QElapsedTimer clock;
    qint64 shown = -1;
};
}

TEST(Splash, ShownForItsTimeThenClosed)
{
    // Never shorter than its time, and not the 5 % longer that a coarse timer allows (the
    // margin above is for a busy test machine, not for the timer).
    for (const int milliseconds : {300, 1100, 1900}) {
        SplashClock splashClock;
        qApp->installEventFilter(&splashClock);
        bool seen = false;
        QTimer::singleShot(100, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                seen = seen || (qobject_cast<QSplashScreen*>(w) && w->isVisible());
        });
        // The work behind the splash (the web engine's start) keeps the loop busy for a while.
        splash::ShowStartupSplash(milliseconds, [] {
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < 250) {
            }
        });
        qApp->removeEventFilter(&splashClock);
        EXPECT_GE(splashClock.shown, milliseconds);
        EXPECT_LT(splashClock.shown, milliseconds + 60);
        EXPECT_TRUE(seen) << milliseconds;
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QSplashScreen*>(w) && w->isVisible());
    }
}

TEST(Splash, AboutBoxShowsTheCreditsWithTheRolesInBold)
{
    ModalScript script;
    QString html;
    script.then([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("O programie"));
        html = d.findChild<QLabel*>("CreditsL")->text();
        d.accept();
    });
    splash::ShowAbout(nullptr, QStringLiteral("Programowanie: Zespół <A&B>\nTesty: dział jakości"));
    EXPECT_EQ(html, QStringLiteral("<b>Programowanie:</b> Zespół &lt;A&amp;B&gt;<br><b>Testy:</b> dział jakości<br>"));
}
