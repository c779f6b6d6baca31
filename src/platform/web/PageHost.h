#pragma once
// A generated page shown in a view, and the program's only road to it.
//
// The program hands a page over as text (load()); the host shows it and keeps a mirror
// of what the page's script reports: the body's attributes (such as `edited` and
// `changed`), the scroll position, and for every element with an id its text, markup
// and attributes. Reads answer from that mirror at once. Writes are queued and carried
// out by the page in the order given; the mirror takes them over at once, and the page's
// own report of an element is taken only once the page has carried out every write the
// program made to it. flush() brings the mirror up to date with the page: the one place
// where the program waits for a page.
//
// WebPageHost is the real host (Qt WebEngine, one web channel per page); FakePageHost
// stands in for it in logic tests.
#include "platform/web/PageLoadState.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <optional>

class QPageLayout;
class QWidget;

namespace web {

// One element of the page, as the page last reported it.
struct PageElement {
    QString id;
    QString text;  // innerText; line ends are CR LF, as the stored values have them
    QString html;  // innerHTML, as the browser writes it out
    QMap<QString, QString> attributes; // every attribute (class, style, ...), names in lower case
    // How many times the user changed the element's content (typing, pasting, deleting)
    // since the page was loaded; the program's own writes do not count. A field whose
    // count has not moved since it was last stored was not changed by the user.
    int userEdits = 0;
    friend bool operator==(const PageElement&, const PageElement&) = default;
};

// Something that happened in the page.
struct PageEvent {
    enum class Kind {
        Click,       // a click anywhere in the page, or the page script's click on its body
        ContextMenu, // the right mouse button; the browser's own menu never shows
        Notice,      // a report the page's script made by name (CertivoPage.notify)
    };
    Kind kind = Kind::Click;
    QString name;        // "click", "contextmenu", or the name the page script gave
    QString targetId;    // the innermost element with an id under the mouse (empty: none)
    QPoint position;     // the mouse in the view's coordinates (Click, ContextMenu)
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    QJsonObject detail;  // what the page script attached (Notice)
};

// How a page is shown.
struct PageOptions {
    // Off for pages that are only printed: no script runs, so no events and no reports;
    // the page is complete when it has loaded.
    bool scripted = true;
    // Pages of whole print sheets (certificates, the designer's test print): no body
    // margin, so that a sheet lies on the paper exactly where its millimetres say, and
    // each sheet clipped a little beyond the paper, so that an item pushed off it by a
    // correction does not print on the next sheet (wholeSheetRule(), PageCompat.h). They
    // are laid out magnified: their PDF is made on print::EnginePage().
    bool wholeSheets = false;
    // The local pictures the page may show: files in these folders (and their
    // sub-folders) and these single files. Every other picture stays away.
    QStringList pictureFolders;
    QStringList pictureFiles;
};

// One write to the page, in the order the program made it (for fakes and tests).
// What a write does to the element the user is typing in, when it would change the text
// he sees there.
enum class WhileTyping {
    WaitUntilLeft, // it waits until he leaves the element: what he typed stays as typed
    Replace,       // at once, as when what he typed is refused and the stored value comes back
};

struct PageOp {
    enum class Kind { SetBodyAttribute, SetHtml, SetText, SetAttribute, ScrollTo, Call, Flush };
    Kind kind = Kind::SetBodyAttribute;
    quint64 seq = 0;     // the order of the writes, from 1 for each page
    QString id;          // the element (SetHtml, SetText, SetAttribute)
    QString name;        // the attribute or the page function
    QString value;       // the attribute's value, the markup, the text
    QString className;   // SetHtml: the new class; null: the class stays
    WhileTyping whileTyping = WhileTyping::WaitUntilLeft; // SetHtml
    QPoint scroll;       // ScrollTo
    QJsonArray args;     // Call
    int token = 0;       // Flush
    QJsonObject toJson() const;
};

class PageHost : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultFlushTimeoutMs = 5000;

    explicit PageHost(QObject* parent = nullptr);
    ~PageHost() override;

    // ---- Loading
    // Shows page (the generated text, as it is) with options; forgets everything the
    // previous page reported. The page is complete when it has loaded, its pictures
    // included, and (when scripted) its script has made its first report.
    virtual void load(const QString& page, const PageOptions& options = {}) = 0;
    // The same for a page in UTF-8, as the print job makes it (a class's sheets are tens
    // of megabytes, which the engine reads in UTF-8). The default hands the text to load().
    virtual void loadUtf8(const QByteArray& page, const PageOptions& options = {});
    // For the wait window: ShowWaitForBrowser(text, host.loadState()).
    PageLoadState* loadState() { return &loadFlag_; }
    bool isComplete() const { return loadFlag_.isComplete(); }
    // Whether the last load succeeded and (when scripted) the page talks to the host.
    bool isReady() const { return ready_; }
    // The widget that shows the page, for the caller's layout; nullptr for a fake.
    virtual QWidget* view() = 0;

    // ---- What the page reported (answers at once; flush() first for the current state)
    QString bodyAttribute(const QString& name) const;
    QMap<QString, QString> bodyAttributes() const { return body_; }
    QPoint scrollPosition() const { return scroll_; }
    bool hasElement(const QString& id) const { return elements_.contains(id); }
    std::optional<PageElement> element(const QString& id) const;
    QString innerText(const QString& id) const; // empty when there is no such element
    QString innerHtml(const QString& id) const;
    QString elementAttribute(const QString& id, const QString& name) const;
    QStringList elementIds() const { return order_; } // in page order

    // ---- Writes (queued; the page carries them out in this order once it is ready).
    // An element the page does not have is skipped.
    void setBodyAttribute(const QString& name, const QString& value);
    // innerHTML; with className not null also the class. Values from documents must be
    // passed through reduceToOwnMarkup() (PageCompat.h) or escaped first.
    void setElementHtml(const QString& id, const QString& html, const QString& className = QString(),
                        WhileTyping whileTyping = WhileTyping::WaitUntilLeft);
    // innerText; line ends may be CR LF or LF.
    void setElementText(const QString& id, const QString& text);
    void setElementAttribute(const QString& id, const QString& name, const QString& value);
    void setScrollPosition(const QPoint& position);
    // Calls the page script's global function name with args (nothing when it has none).
    void callPageFunction(const QString& name, const QJsonArray& args = {});

    // ---- The one wait: asks the page for its current state, and waits for the answer
    // (user input held back) until timeoutMs. True when the mirror is now current; false
    // when there is no ready page or it did not answer in time (the mirror then keeps
    // what the page reported last). Writes made before are carried out before the answer,
    // and keys already passed to the view have reached the page. May be called from a
    // handler of the host's own signals.
    virtual bool flush(int timeoutMs = DefaultFlushTimeoutMs) = 0;

    // ---- Printing: the loaded page as PDF, in page layout (size, orientation, margins).
    // Asynchronous; done gets the PDF, or an empty array when printing failed.
    virtual void printToPdf(const QPageLayout& layout, std::function<void(const QByteArray&)> done) = 0;
    // Writes the PDF to filePath and then emits pdfFileFinished.
    virtual void printToPdfFile(const QString& filePath, const QPageLayout& layout) = 0;

signals:
    void loadFinished(bool ok);
    void pageEvent(const web::PageEvent& event);
    // A body attribute the page changed (not the program's own writes).
    void bodyAttributeChanged(const QString& name, const QString& value);
    void pdfFileFinished(const QString& filePath, bool ok);

protected:
    // For hosts: a new page starts; everything reported and queued is forgotten.
    void startPage();
    // The page is loaded (ok or not); ready: it reports to the host.
    void finishPage(bool ok, bool ready);
    // A report of the page (the state object of the page library). With full set it
    // holds every element with an id, and elements it lacks are gone from the page.
    void applyReport(const QJsonObject& state);
    // The sequence number of the last write the page carried out, by the last report.
    quint64 appliedSeq() const { return appliedSeq_; }
    quint64 lastSeq() const { return seq_; }
    // Carries one write to the page (in order).
    virtual void send(const PageOp& op) = 0;
    // Numbers and sends op; for the writes above and for flush requests.
    void post(PageOp op);

private:
    void mirrorWrite(const PageOp& op);

    PageLoadFlag loadFlag_;
    bool ready_ = false;
    quint64 seq_ = 0;
    quint64 appliedSeq_ = 0;
    QMap<QString, QString> body_;
    QPoint scroll_;
    QHash<QString, PageElement> elements_;
    QStringList order_;
    // The last write of the program to each body attribute, element and the scroll
    // position: a report made before the page carried it out does not undo it.
    QHash<QString, quint64> bodyWrites_;
    QHash<QString, quint64> elementWrites_;
    quint64 scrollWrite_ = 0;
};

} // namespace web

Q_DECLARE_METATYPE(web::PageEvent)
