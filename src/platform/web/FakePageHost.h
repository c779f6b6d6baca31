#pragma once
// A page host without a browser, for logic tests. It keeps a model of the page that
// stands for the page's document: the program's writes are carried out on it at once
// and recorded in order (ops()), and a test plays the page's part through the page*
// functions, which change the model and report it as the page library would.
#include "platform/web/PageHost.h"

#include <QList>
#include <QPageLayout>

namespace web {

class FakePageHost final : public PageHost {
    Q_OBJECT
public:
    explicit FakePageHost(QObject* parent = nullptr);

    // ---- PageHost
    // Keeps page and options; the page is complete at once (see setCompleteOnLoad) with
    // the elements set up by setPageElements(), or none.
    void load(const QString& page, const PageOptions& options = {}) override;
    QWidget* view() override { return nullptr; }
    // Counts the flush, runs the handler set by onFlush() (the page's last moment),
    // then reports the whole model. True when a ready page is loaded.
    bool flush(int timeoutMs = DefaultFlushTimeoutMs) override;
    void printToPdf(const QPageLayout& layout, std::function<void(const QByteArray&)> done) override;
    void printToPdfFile(const QString& filePath, const QPageLayout& layout) override;

    // ---- Set-up
    // The elements the next loaded page has (and the body attributes), as a generated
    // page would have them.
    void setPageElements(const QList<PageElement>& elements, const QMap<QString, QString>& body = {});
    // When false, load() leaves the page loading until completeLoad().
    void setCompleteOnLoad(bool complete) { completeOnLoad_ = complete; }
    void completeLoad(bool ok = true);
    void onFlush(std::function<void()> handler) { onFlush_ = std::move(handler); }
    void setPdf(const QByteArray& pdf) { pdf_ = pdf; }
    // The PDF comes this many milliseconds after it was asked for, from the event loop
    // (0: at once, within the request).
    void setPdfDelay(int ms) { pdfDelayMs_ = ms; }

    // ---- What the program did
    QString loadedPage() const { return page_; }
    PageOptions loadedOptions() const { return options_; }
    int loadCount() const { return loads_; }
    const QList<PageOp>& ops() const { return ops_; }
    void clearOps() { ops_.clear(); }
    int flushCount() const { return flushes_; }
    const QList<QPageLayout>& printedLayouts() const { return printed_; }

    // ---- The page's part: each changes the page model and reports it
    void pageSetsBodyAttribute(const QString& name, const QString& value);
    // The user's typing: the element's text (its markup follows as the browser makes it).
    void pageTypes(const QString& id, const QString& text);
    void pageSetsElement(const PageElement& element);
    void pageScrolls(const QPoint& position);
    void pageClicks(const QString& targetId = QString(), const QPoint& position = QPoint(),
                    Qt::KeyboardModifiers modifiers = {});
    void pageContextMenu(const QString& targetId, const QPoint& position);
    void pageNotifies(const QString& name, const QJsonObject& detail = {});
    // The page model, as the page has it now.
    QMap<QString, QString> pageBody() const { return body_; }
    PageElement pageElement(const QString& id) const { return elements_.value(id); }

protected:
    void send(const PageOp& op) override;

private:
    QJsonObject state(bool full, const QStringList& ids = {}) const;
    void report(const QStringList& ids = {});
    void emitEvent(PageEvent::Kind kind, const QString& name, const QString& targetId, const QPoint& position,
                   Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QJsonObject& detail);

    QString page_;
    PageOptions options_;
    int loads_ = 0;
    bool completeOnLoad_ = true;
    QList<PageOp> ops_;
    int flushes_ = 0;
    std::function<void()> onFlush_;
    QByteArray pdf_;
    int pdfDelayMs_ = 0;
    QList<QPageLayout> printed_;

    QList<PageElement> setUp_;
    QMap<QString, QString> setUpBody_;
    // The page model.
    QMap<QString, QString> body_;
    QHash<QString, PageElement> elements_;
    QStringList order_;
    QPoint scroll_;
    quint64 applied_ = 0;
};

} // namespace web
