#pragma once
// The real page host: a QWebEngineView with a page of its own, in a fresh off-the-record
// profile that loads nothing but the page itself and the local pictures it may show,
// and one web channel through which the page's script reports and takes the writes.
#include "platform/web/PageHost.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <memory>
#include <vector>

class QKeyEvent;
class QWebChannel;
class QWebEngineProfile;

namespace web {

class GuardedPage;
class NetworkGuard;
class PageBridge;
class PageSchemeHandler;

class WebPageHost final : public PageHost {
    Q_OBJECT
public:
    // How long a loaded page may take to start talking to the host before it is shown
    // without events.
    static constexpr int ReadyTimeoutMs = 10000;
    // How long a flush waits beyond the page's answer for keys typed before it that have
    // not reached the page yet.
    static constexpr int KeyCatchUpMs = 2000;
    // How long a flush waits for the page's answer before it asks again.
    static constexpr int AskAgainMs = 400;

    // The view is made with viewParent as its parent; the caller may put it into a
    // layout. The host deletes the view when it goes first.
    explicit WebPageHost(QWidget* viewParent = nullptr, QObject* parent = nullptr);
    ~WebPageHost() override;

    void load(const QString& page, const PageOptions& options = {}) override;
    void loadUtf8(const QByteArray& page, const PageOptions& options = {}) override;
    QWidget* view() override;
    QWebEngineView* webView() const { return view_; }
    bool flush(int timeoutMs = DefaultFlushTimeoutMs) override;
    void printToPdf(const QPageLayout& layout, std::function<void(const QByteArray&)> done) override;
    void printToPdfFile(const QString& filePath, const QPageLayout& layout) override;

    // The requests the network guard refused since the host was made.
    QList<QUrl> blockedRequests() const { return blocked_; }

signals:
    void requestBlocked(const QUrl& url);
    // The page went away: a new load began, or the page's process ended (the view then
    // shows nothing until the next load).
    void pageLost();
    // For the host's own wait: the page answered the flush request token.
    void flushAnswered(int token, qint64 pageKeys);

protected:
    void send(const PageOp& op) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isCurrent(const QJsonObject& state) const;
    void onReady(const QJsonObject& state);
    void onEvent(const QJsonObject& event, const QJsonObject& state);
    void onLoading(bool finished, bool ok);
    void completeIfDone();
    void watchForKeys(QObject* child);
    void watchKeyParent();
    bool isKeyHandedBack(QObject* watched, QEvent* event) const;
    void replayHandedBackKeys();
    // Runs work from the program's event queue.
    void later(std::function<void()> work);

    QWebEngineProfile* profile_ = nullptr;
    PageSchemeHandler* schemes_ = nullptr;
    NetworkGuard* guard_ = nullptr;
    GuardedPage* page_ = nullptr;
    QPointer<QWebEngineView> view_;
    QWebChannel* channel_ = nullptr;
    PageBridge* bridge_ = nullptr;

    quint64 serial_ = 0;
    PageOptions options_;
    bool loaded_ = false;      // the load of the current page has finished
    bool loadOk_ = false;
    bool talking_ = false;     // the current page's script has reported
    bool finished_ = false;    // finishPage() done for the current page
    QJsonArray queued_;        // writes made before the page could take them
    QTimer readyTimer_;
    int flushToken_ = 0;
    int flushDepth_ = 0;       // flushes waiting for the page
    qint64 keysSent_ = 0;      // key presses and releases passed on to the page, as it counts them
    QList<QUrl> blocked_;
    // Keys the page left unhandled come back from the engine to the view's parent, from
    // inside the engine's own work, where no page can answer. They are taken from there
    // and passed on again from the program's event queue (replayHandedBackKeys()).
    QPointer<QWidget> keyParent_;
    std::vector<std::unique_ptr<QKeyEvent>> handedBack_;
    bool replaying_ = false;
    const QEvent* keyInView_ = nullptr; // the key event last seen on its way through the view
};

} // namespace web
