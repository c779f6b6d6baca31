#pragma once
// Qt's X11 keys count Ctrl+D as a delete key, so in an editable field the web engine
// gives it to the page first; left unhandled there, it comes back from the engine to the
// program. Qt's offscreen platform has other keys; this filter on the view's focus proxy
// makes the engine take a key the same way. Installed for its own lifetime.
#include <QKeyCombination>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>

namespace testing_support {

class PageTakesKey : public QObject {
public:
    PageTakesKey(QObject* focusProxy, QKeyCombination key) : proxy_(focusProxy), key_(key)
    {
        proxy_->installEventFilter(this);
    }
    ~PageTakesKey() override
    {
        if (proxy_)
            proxy_->removeEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride || static_cast<QKeyEvent*>(event)->keyCombination() != key_)
            return false;
        event->accept();
        return true;
    }

private:
    QPointer<QObject> proxy_;
    QKeyCombination key_;
};

} // namespace testing_support
