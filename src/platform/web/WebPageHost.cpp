#include "platform/web/WebPageHost.h"

#include "platform/web/PageBridge.h"
#include "platform/web/PageCompat.h"
#include "platform/web/PageScheme.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QPageLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

Q_LOGGING_CATEGORY(lcPage, "certivo.web", QtWarningMsg)

namespace web {

namespace {

const QString kBridgeName = QStringLiteral("certivoHost");

QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPage) << "missing resource" << path;
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

QString canonicalFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + QLatin1Char('/');
}

Qt::KeyboardModifiers modifiersFrom(const QJsonObject& o)
{
    Qt::KeyboardModifiers m;
    if (o.value(QLatin1String("shift")).toBool())
        m |= Qt::ShiftModifier;
    if (o.value(QLatin1String("ctrl")).toBool())
        m |= Qt::ControlModifier;
    if (o.value(QLatin1String("alt")).toBool())
        m |= Qt::AltModifier;
    if (o.value(QLatin1String("meta")).toBool())
        m |= Qt::MetaModifier;
    return m;
}

Qt::MouseButton buttonFrom(int button)
{
    switch (button) {
    case 0: return Qt::LeftButton;
    case 1: return Qt::MiddleButton;
    case 2: return Qt::RightButton;
    default: return Qt::NoButton;
    }
}

} // namespace

// Serves the current page from memory and the pictures it may show; refuses the rest.
class PageSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void setPage(const QUrl& url, QByteArray bytes, const PageOptions& options)
    {
        url_ = url;
        bytes_ = std::move(bytes);
        folders_.clear();
        files_.clear();
        for (const QString& folder : options.pictureFolders)
            if (const QString c = canonicalFolder(folder); !c.isEmpty())
                folders_.append(c);
        for (const QString& file : options.pictureFiles)
            if (const QString c = QFileInfo(file).canonicalFilePath(); !c.isEmpty())
                files_.append(c);
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        if (url == url_) {
            auto* buffer = new QBuffer(job);
            buffer->setData(bytes_);
            buffer->open(QIODevice::ReadOnly);
            job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
            return;
        }
        const QString path = pictureUrlPath(url);
        const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty() || !mayShow(canonical)) {
            if (!canonical.isEmpty())
                qCWarning(lcPage) << "picture outside the allowed folders refused:" << path;
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        const QString mime = QMimeDatabase().mimeTypeForFile(canonical).name();
        auto* file = new QFile(canonical, job);
        if (!mime.startsWith(QLatin1String("image/")) || !file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        job->reply(mime.toLatin1(), file);
    }

private:
    bool mayShow(const QString& canonical) const
    {
        if (files_.contains(canonical))
            return true;
        for (const QString& folder : folders_)
            if (canonical.startsWith(folder))
                return true;
        return false;
    }

    QUrl url_;
    QByteArray bytes_;
    QStringList folders_;
    QStringList files_;
};

// Every request that is not for the program's own scheme is refused.
class NetworkGuard final : public QWebEngineUrlRequestInterceptor {
public:
    NetworkGuard(std::function<void(const QUrl&)> onBlocked, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), onBlocked_(std::move(onBlocked)) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (info.requestUrl().scheme() == QLatin1String(PageSchemeName))
            return;
        info.block(true);
        onBlocked_(info.requestUrl());
    }

private:
    std::function<void(const QUrl&)> onBlocked_;
};

// The page goes nowhere but where the host sends it: no links, forms, reloads, history
// or windows of its own.
class GuardedPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

    void expect(const QUrl& url) { expected_ = url; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame && url == expected_ && type != NavigationTypeReload && type != NavigationTypeBackForward) {
            expected_ = QUrl();
            return true;
        }
        qCWarning(lcPage) << "navigation refused:" << url << type;
        return false;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString&) override
    {
        if (level == ErrorMessageLevel)
            qCWarning(lcPage).noquote() << "page script:" << message << "line" << line;
        else
            qCDebug(lcPage).noquote() << "page script:" << message << "line" << line;
    }

private:
    QUrl expected_;
};

WebPageHost::WebPageHost(QWidget* viewParent, QObject* parent)
    : PageHost(parent)
{
    registerPageScheme();

    // No storage name: off the record, nothing kept on disk, shared with no other host.
    profile_ = new QWebEngineProfile(this);
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->setSpellCheckEnabled(false);
    schemes_ = new PageSchemeHandler(this);
    profile_->installUrlSchemeHandler(PageSchemeName, schemes_);
    guard_ = new NetworkGuard(
        [this](const QUrl& url) {
            qCWarning(lcPage) << "request refused:" << url;
            blocked_.append(url);
            later([this, url] { emit requestBlocked(url); });
        },
        this);
    profile_->setUrlRequestInterceptor(guard_);

    QWebEngineSettings* s = profile_->settings();
    using A = QWebEngineSettings;
    for (const A::WebAttribute off :
         {A::JavascriptCanOpenWindows, A::JavascriptCanAccessClipboard, A::JavascriptCanPaste,
          A::LocalStorageEnabled, A::LocalContentCanAccessRemoteUrls, A::LocalContentCanAccessFileUrls,
          A::HyperlinkAuditingEnabled, A::PluginsEnabled, A::FullScreenSupportEnabled,
          A::ScreenCaptureEnabled, A::WebGLEnabled, A::AutoLoadIconsForPage, A::TouchIconsEnabled,
          A::ErrorPageEnabled, A::AllowRunningInsecureContent, A::AllowGeolocationOnInsecureOrigins,
          A::AllowWindowActivationFromJavaScript, A::DnsPrefetchEnabled, A::PdfViewerEnabled,
          A::NavigateOnDropEnabled, A::LinksIncludedInFocusChain, A::SpatialNavigationEnabled})
        s->setAttribute(off, false);
    s->setAttribute(A::PrintElementBackgrounds, true);
    s->setAttribute(A::WebRTCPublicInterfacesOnly, true);

    page_ = new GuardedPage(profile_, this);
    QWebEngineScript library;
    library.setName(QStringLiteral("certivo-page-host"));
    library.setInjectionPoint(QWebEngineScript::DocumentCreation);
    library.setWorldId(QWebEngineScript::MainWorld);
    library.setRunsOnSubFrames(false);
    library.setSourceCode(readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QLatin1Char('\n')
                          + readResource(QStringLiteral(":/web/pagehost.js")));
    page_->scripts().insert(library);

    // What comes from the page is taken up from the program's own event queue, not inside
    // the engine's task that delivered it: a handler may then wait for the page (flush),
    // which a wait nested in that task could not do.
    bridge_ = new PageBridge(
        {[this](const QJsonObject& state) { later([this, state] { onReady(state); }); },
         [this](const QJsonObject& state) {
             later([this, state] {
                 if (isCurrent(state))
                     applyReport(state);
             });
         },
         [this](const QJsonObject& event, const QJsonObject& state) {
             later([this, event, state] { onEvent(event, state); });
         },
         [this](int token, const QJsonObject& state) {
             later([this, token, state] {
                 if (!isCurrent(state))
                     return;
                 applyReport(state);
                 emit flushAnswered(token, state.value(QLatin1String("keys")).toInteger());
             });
         }},
        this);
    channel_ = new QWebChannel(this);
    channel_->registerObject(kBridgeName, bridge_);
    page_->setWebChannel(channel_);

    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.url() != pageUrl(serial_))
            return;
        const quint64 serial = serial_;
        const auto status = info.status();
        later([this, serial, status] {
            if (serial != serial_)
                return;
            if (status == QWebEngineLoadingInfo::LoadSucceededStatus)
                onLoading(true, true);
            else if (status == QWebEngineLoadingInfo::LoadFailedStatus
                     || status == QWebEngineLoadingInfo::LoadStoppedStatus)
                onLoading(true, false);
        });
    });
    connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this](auto status, int code) {
        qCWarning(lcPage) << "page process ended" << status << code;
        later([this] {
            talking_ = false;
            if (!finished_) {
                loaded_ = true;
                loadOk_ = false;
                completeIfDone();
            }
            emit pageLost();
        });
    });
    connect(page_, &QWebEnginePage::pdfPrintingFinished, this, &PageHost::pdfFileFinished, Qt::QueuedConnection);

    readyTimer_.setSingleShot(true);
    connect(&readyTimer_, &QTimer::timeout, this, [this] {
        qCWarning(lcPage) << "the page did not report; shown without events";
        talking_ = false;
        completeIfDone();
    });

    view_ = new QWebEngineView(viewParent);
    view_->setPage(page_);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->setAcceptDrops(false);
    view_->installEventFilter(this);
    for (QObject* child : view_->children())
        watchForKeys(child);
    watchKeyParent();
}

WebPageHost::~WebPageHost()
{
    emit pageLost();
    if (keyParent_)
        keyParent_->removeEventFilter(this);
    // The page before its profile; the view, when the caller has not deleted it, first.
    delete view_.data();
    delete page_;
    page_ = nullptr;
    delete profile_;
    profile_ = nullptr;
}

QWidget* WebPageHost::view()
{
    return view_;
}

void WebPageHost::load(const QString& page, const PageOptions& options)
{
    loadUtf8(page.toUtf8(), options);
}

void WebPageHost::loadUtf8(const QByteArray& page, const PageOptions& options)
{
    emit pageLost();
    startPage();
    ++serial_;
    options_ = options;
    loaded_ = loadOk_ = talking_ = finished_ = false;
    queued_ = QJsonArray();
    readyTimer_.stop();
    const QUrl url = pageUrl(serial_);
    // Mapped in UTF-8, the form the engine reads: a print job is never converted, and
    // the rule goes into the mapped text in place.
    QByteArray adapted = adaptForChromium(page);
    if (options.wholeSheets)
        adapted = addWholeSheetRule(std::move(adapted));
    schemes_->setPage(url, std::move(adapted), options);
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, options.scripted);
    page_->expect(url);
    page_->load(url);
}

bool WebPageHost::isCurrent(const QJsonObject& state) const
{
    return state.value(QLatin1String("page")).toString() == QString::number(serial_);
}

void WebPageHost::onReady(const QJsonObject& state)
{
    if (!isCurrent(state) || finished_)
        return;
    talking_ = true;
    keysSent_ = state.value(QLatin1String("keys")).toInteger();
    applyReport(state);
    if (!queued_.isEmpty()) {
        const QJsonArray ops = queued_;
        queued_ = QJsonArray();
        emit bridge_->perform(ops);
    }
    completeIfDone();
}

void WebPageHost::onLoading(bool finished, bool ok)
{
    if (!finished || loaded_)
        return;
    loaded_ = true;
    loadOk_ = ok;
    if (ok && options_.scripted && !talking_)
        readyTimer_.start(ReadyTimeoutMs);
    completeIfDone();
}

void WebPageHost::completeIfDone()
{
    if (finished_ || !loaded_)
        return;
    if (loadOk_ && options_.scripted && !talking_ && readyTimer_.isActive())
        return; // loaded; its script has still to report
    readyTimer_.stop();
    finished_ = true;
    if (!talking_)
        queued_ = QJsonArray(); // nobody will carry them out
    finishPage(loadOk_, loadOk_ && (talking_ || !options_.scripted));
}

void WebPageHost::onEvent(const QJsonObject& message, const QJsonObject& state)
{
    if (!isCurrent(state))
        return;
    applyReport(state);
    PageEvent event;
    const QString kind = message.value(QLatin1String("kind")).toString();
    event.kind = kind == QLatin1String("click")         ? PageEvent::Kind::Click
                 : kind == QLatin1String("contextmenu") ? PageEvent::Kind::ContextMenu
                                                        : PageEvent::Kind::Notice;
    event.name = message.value(QLatin1String("name")).toString();
    event.targetId = message.value(QLatin1String("target")).toString();
    const double zoom = page_->zoomFactor();
    event.position = QPoint(qRound(message.value(QLatin1String("x")).toDouble() * zoom),
                            qRound(message.value(QLatin1String("y")).toDouble() * zoom));
    event.button = buttonFrom(message.value(QLatin1String("button")).toInt(-1));
    event.modifiers = modifiersFrom(message.value(QLatin1String("modifiers")).toObject());
    event.detail = message.value(QLatin1String("detail")).toObject();
    emit pageEvent(event);
}

void WebPageHost::send(const PageOp& op)
{
    if (!options_.scripted)
        return;
    if (talking_)
        emit bridge_->perform(QJsonArray{op.toJson()});
    else if (!finished_)
        queued_.append(op.toJson());
}

bool WebPageHost::flush(int timeoutMs)
{
    if (!isReady() || !talking_ || !options_.scripted)
        return false;

    QPointer<WebPageHost> self(this);
    const quint64 serial = serial_;
    QEventLoop loop;
    bool answered = false;
    // Any answer to this flush's requests will do: each is the whole page after the
    // writes made before the flush.
    const int firstToken = flushToken_ + 1;
    QElapsedTimer sinceFirstAnswer;
    QTimer again;
    again.setSingleShot(true);
    auto ask = [&] {
        PageOp op;
        op.kind = PageOp::Kind::Flush;
        op.token = ++flushToken_;
        post(op);
        // A request or its answer that does not come costs a second request, not the
        // whole wait.
        again.start(AskAgainMs);
    };
    connect(&again, &QTimer::timeout, &loop, ask);
    connect(this, &WebPageHost::flushAnswered, &loop, [&](int token, qint64 pageKeys) {
        if (token < firstToken)
            return;
        if (pageKeys >= keysSent_) {
            answered = true;
            loop.quit();
            return;
        }
        // Keys passed on before the flush are still on their way to the page: its text
        // is not final yet. Ask again shortly, for a bounded time.
        if (!sinceFirstAnswer.isValid())
            sinceFirstAnswer.start();
        if (sinceFirstAnswer.elapsed() > KeyCatchUpMs) {
            qCWarning(lcPage) << "keys lost on the way to the page:" << keysSent_ - pageKeys;
            keysSent_ = pageKeys;
            answered = true;
            loop.quit();
            return;
        }
        again.start(5);
    });
    connect(this, &WebPageHost::pageLost, &loop, &QEventLoop::quit);
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(std::max(0, timeoutMs));

    ask();
    ++flushDepth_;
    // The wait may begin while the program takes up an event it posted itself (a commit
    // queued by a report of the page, a key passed on from the event queue): the loop
    // then runs nested in the delivery of that event, and the events posted behind it wait
    // for it. Among them may be the engine's own request to do its work, which is what
    // takes the page's answer in; the engine makes it once and waits for it to be served.
    // Qt's GLib event loop has already taken the wake-up those events gave, so the nested
    // loop would sleep as though nothing were posted until something new came: an input
    // event, or a timer of the engine's seconds later. Woken, it takes them up first.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!self)
        return false;
    --flushDepth_;
    if (!answered)
        qCWarning(lcPage) << "the page did not answer a flush in" << timeoutMs << "ms";
    if (flushDepth_ == 0 && !handedBack_.empty())
        later([this] { replayHandedBackKeys(); });
    return answered && serial_ == serial;
}

void WebPageHost::printToPdf(const QPageLayout& layout, std::function<void(const QByteArray&)> done)
{
    QPointer<WebPageHost> self(this);
    page_->printToPdf(
        [this, self, done = std::move(done)](const QByteArray& pdf) {
            if (self)
                later([done, pdf] { done(pdf); });
        },
        layout);
}

void WebPageHost::printToPdfFile(const QString& filePath, const QPageLayout& layout)
{
    page_->printToPdf(filePath, layout);
}

void WebPageHost::later(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void WebPageHost::watchForKeys(QObject* child)
{
    if (child->isWidgetType())
        child->installEventFilter(this);
}

// The engine gives the keys the page did not handle to the view's parent, so that the
// program's shortcuts work while the page has the focus.
void WebPageHost::watchKeyParent()
{
    QWidget* parent = view_ ? view_->parentWidget() : nullptr;
    if (parent == keyParent_)
        return;
    if (keyParent_)
        keyParent_->removeEventFilter(this);
    keyParent_ = parent;
    if (keyParent_)
        keyParent_->installEventFilter(this);
}

// A key the engine hands back reaches the view's parent directly, not on its way up from
// the view, while the focus is still in the view.
bool WebPageHost::isKeyHandedBack(QObject* watched, QEvent* event) const
{
    if (watched != keyParent_ || replaying_ || event->spontaneous() || event == keyInView_ || !view_)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == view_ || view_->isAncestorOf(focus));
}

// The engine hands a key back from inside its own work: a shortcut run from there (a save,
// a print) could not wait for any page, and a message box shown from there would leave
// every page without an answer until it is closed. The key is passed on again from the
// program's event queue instead, once, as the user gave it; like all user input it waits
// while a flush waits for its page.
void WebPageHost::replayHandedBackKeys()
{
    QPointer<WebPageHost> self(this);
    while (flushDepth_ == 0 && !replaying_ && !handedBack_.empty()) {
        const std::unique_ptr<QKeyEvent> key = std::move(handedBack_.front());
        handedBack_.erase(handedBack_.begin());
        const QPointer<QWidget> target = keyParent_;
        if (!target)
            continue;
        replaying_ = true;
        QCoreApplication::sendEvent(target, key.get());
        if (!self)
            return;
        replaying_ = false;
    }
}

bool WebPageHost::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool isKey = type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    if (isKeyHandedBack(watched, event)) {
        // Taken here, so that no shortcut runs now; the key itself comes again later.
        if (type != QEvent::ShortcutOverride) {
            handedBack_.emplace_back(static_cast<QKeyEvent*>(event)->clone());
            later([this] { replayHandedBackKeys(); });
        }
        event->accept();
        return true;
    }
    if (watched == keyParent_) {
        if (event == keyInView_)
            keyInView_ = nullptr; // on its way up from the view
    } else if (watched == view_) {
        if (type == QEvent::ChildAdded)
            watchForKeys(static_cast<QChildEvent*>(event)->child());
        else if (type == QEvent::ParentChange)
            watchKeyParent();
        else if (isKey)
            keyInView_ = event;
    } else if (isKey) {
        keyInView_ = event;
        // Counted as the page counts them: the engine passes on every press, and the
        // releases but those of a held key's repeats, which it leaves out.
        if (type == QEvent::KeyPress || (type == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()))
            ++keysSent_;
    }
    return PageHost::eventFilter(watched, event);
}

} // namespace web
