#pragma once
// The busy cursor over the program's windows while work runs that the user has to wait
// for without a window of its own: shown for the scope's lifetime, or until end(), which
// comes before anything the user is to read or answer. It is pushed and popped once, so
// other override cursors are left as they were.
#include <QCursor>
#include <QGuiApplication>

namespace ui {

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { end(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void end()
    {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
        shown_ = false;
    }

private:
    bool shown_ = true;
};

} // namespace ui
