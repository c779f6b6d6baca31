#pragma once
// What a waiting caller needs of a page being loaded into a web view: whether loading
// has completed, and a signal when it does. The page host offers it; the program's wait
// window waits on it, so the web layer knows nothing of the window that waits.
#include <QObject>

class PageLoadState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Must also report a completion that happened before anyone asked.
    virtual bool isComplete() const = 0;

signals:
    void completed();
};

// A ready-made PageLoadState for page hosts: setLoading() when a navigation starts,
// setComplete() when it has finished (successfully or not: a failed load is complete too,
// it will not finish any further).
class PageLoadFlag final : public PageLoadState {
    Q_OBJECT
public:
    using PageLoadState::PageLoadState;
    bool isComplete() const override { return complete_; }
    void setLoading() { complete_ = false; }
    void setComplete()
    {
        complete_ = true;
        emit completed();
    }

private:
    bool complete_ = true;
};
