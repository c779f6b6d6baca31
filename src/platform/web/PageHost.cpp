/*
 * Keeps the program's copy of a web page in step with the page itself, although the two only
 * exchange messages. A setter fills a PageOp and hands it to post(), which numbers it, enters it
 * in the mirror and passes it to the subclass's send(). In the other direction applyReport()
 * merges what the page reports, comparing the last write the page had carried out with the number
 * of the program's last write to each item, so that an older report cannot undo a newer write.
 * Getters read the mirror alone. startPage() clears all of this and restarts the numbering;
 * finishPage() marks the end of loading.
 */
#include "platform/web/PageHost.h"

#include "platform/web/PageCompat.h"

#include <QTextDocumentFragment>

namespace web {

namespace {

const char* opName(PageOp::Kind kind)
{
    switch (kind) {
    case PageOp::Kind::SetBodyAttribute: return "body";
    case PageOp::Kind::SetHtml: return "html";
    case PageOp::Kind::SetText: return "text";
    case PageOp::Kind::SetAttribute: return "attr";
    case PageOp::Kind::ScrollTo: return "scroll";
    case PageOp::Kind::Call: return "call";
    case PageOp::Kind::Flush: return "flush";
    }
    return "";
}

// A missing or short array reads as 0 for the absent coordinate. Fractions are rounded: [10.6,
// 3.2] gives (11, 3).
QPoint pointFrom(const QJsonValue& value)
{
    const QJsonArray xy = value.toArray();
    return QPoint(qRound(xy.at(0).toDouble()), qRound(xy.at(1).toDouble()));
}

// Attribute names are lowered here because elementAttribute() lowers the name it looks up. Keys
// absent from the report leave an empty string or 0.
PageElement elementFrom(const QJsonObject& o)
{
    PageElement e;
    e.id = o.value(QLatin1String("id")).toString();
    e.text = toCrLf(o.value(QLatin1String("text")).toString());
    e.html = o.value(QLatin1String("html")).toString();
    e.userEdits = o.value(QLatin1String("edits")).toInt();
    const QJsonObject attributes = o.value(QLatin1String("attributes")).toObject();
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        e.attributes.insert(it.key().toLower(), it.value().toString());
    return e;
}

} // namespace

QJsonObject PageOp::toJson() const
{
    QJsonObject o{{QStringLiteral("op"), QString::fromLatin1(opName(kind))},
                  {QStringLiteral("seq"), static_cast<qint64>(seq)}};
    switch (kind) {
    case Kind::SetBodyAttribute:
        o.insert(QStringLiteral("name"), name);
        o.insert(QStringLiteral("value"), value);
        break;
    case Kind::SetHtml:
        o.insert(QStringLiteral("id"), id);
        o.insert(QStringLiteral("value"), value);
        // Null and empty differ: a null class name sends no key, while an empty one is sent as an
        // empty class.
        if (!className.isNull())
            o.insert(QStringLiteral("cls"), className);
        if (whileTyping == WhileTyping::Replace)
            o.insert(QStringLiteral("now"), true);
        break;
    case Kind::SetText:
        o.insert(QStringLiteral("id"), id);
        // The page takes LF, whereas the mirror holds the same text with CR LF.
        o.insert(QStringLiteral("value"), toLf(value));
        break;
    case Kind::SetAttribute:
        o.insert(QStringLiteral("id"), id);
        o.insert(QStringLiteral("name"), name);
        o.insert(QStringLiteral("value"), value);
        break;
    case Kind::ScrollTo:
        o.insert(QStringLiteral("x"), scroll.x());
        o.insert(QStringLiteral("y"), scroll.y());
        break;
    case Kind::Call:
        o.insert(QStringLiteral("name"), name);
        o.insert(QStringLiteral("args"), args);
        break;
    case Kind::Flush:
        o.insert(QStringLiteral("token"), token);
        break;
    }
    return o;
}

PageHost::PageHost(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<web::PageEvent>();
}

PageHost::~PageHost() = default;

void PageHost::loadUtf8(const QByteArray& page, const PageOptions& options)
{
    load(QString::fromUtf8(page), options);
}

QString PageHost::bodyAttribute(const QString& name) const
{
    return body_.value(name.toLower());
}

std::optional<PageElement> PageHost::element(const QString& id) const
{
    // The caller gets a copy, which later reports and writes leave unchanged.
    const auto it = elements_.constFind(id);
    if (it == elements_.constEnd())
        return std::nullopt;
    return *it;
}

QString PageHost::innerText(const QString& id) const
{
    // An unknown id yields a default element, so the result equals that of an empty one;
    // hasElement() tells them apart.
    return elements_.value(id).text;
}

QString PageHost::innerHtml(const QString& id) const
{
    return elements_.value(id).html;
}

QString PageHost::elementAttribute(const QString& id, const QString& name) const
{
    return elements_.value(id).attributes.value(name.toLower());
}

void PageHost::setBodyAttribute(const QString& name, const QString& value)
{
    PageOp op;
    op.kind = PageOp::Kind::SetBodyAttribute;
    op.name = name.toLower();
    op.value = value;
    post(op);
}

void PageHost::setElementHtml(const QString& id, const QString& html, const QString& className,
                              WhileTyping whileTyping)
{
    PageOp op;
    op.kind = PageOp::Kind::SetHtml;
    op.id = id;
    op.value = html;
    op.className = className;
    op.whileTyping = whileTyping;
    post(op);
}

void PageHost::setElementText(const QString& id, const QString& text)
{
    PageOp op;
    op.kind = PageOp::Kind::SetText;
    op.id = id;
    op.value = text;
    post(op);
}

void PageHost::setElementAttribute(const QString& id, const QString& name, const QString& value)
{
    PageOp op;
    op.kind = PageOp::Kind::SetAttribute;
    op.id = id;
    op.name = name.toLower();
    op.value = value;
    post(op);
}

void PageHost::setScrollPosition(const QPoint& position)
{
    PageOp op;
    op.kind = PageOp::Kind::ScrollTo;
    op.scroll = position;
    post(op);
}

void PageHost::callPageFunction(const QString& name, const QJsonArray& args)
{
    PageOp op;
    op.kind = PageOp::Kind::Call;
    op.name = name;
    op.args = args;
    post(op);
}

// The mirror is written before send(), so a report that arrives during send() already finds this
// write's number. Flush requests take numbers from the same sequence.
void PageHost::post(PageOp op)
{
    op.seq = ++seq_;
    mirrorWrite(op);
    send(op);
}

void PageHost::mirrorWrite(const PageOp& op)
{
    // A function call may change anything in the page, so its effect reaches the mirror only
    // through a later report.
    switch (op.kind) {
    case PageOp::Kind::SetBodyAttribute:
        body_.insert(op.name, op.value);
        bodyWrites_.insert(op.name, op.seq);
        return;
    case PageOp::Kind::ScrollTo:
        scroll_ = op.scroll;
        scrollWrite_ = op.seq;
        return;
    case PageOp::Kind::Call:
    case PageOp::Kind::Flush:
        return;
    case PageOp::Kind::SetHtml:
    case PageOp::Kind::SetText:
    case PageOp::Kind::SetAttribute:
        break;
    }
    const auto it = elements_.find(op.id);
    if (it == elements_.end())
        return; // the page skips it as well
    // The form not written is the browser's business; until the page reports the
    // element again it is taken as the plain reading of the written one.
    if (op.kind == PageOp::Kind::SetHtml) {
        it->html = op.value;
        it->text = toCrLf(QTextDocumentFragment::fromHtml(op.value).toPlainText());
        if (!op.className.isNull())
            it->attributes.insert(QStringLiteral("class"), op.className);
    } else if (op.kind == PageOp::Kind::SetText) {
        it->text = toCrLf(op.value);
        // Line ends become LF first so that no CR is left over, and escaping precedes the break
        // tags, which would otherwise be escaped themselves.
        it->html = toLf(op.value).toHtmlEscaped().replace(u'\n', QLatin1String("<br>"));
    } else {
        it->attributes.insert(op.name, op.value);
    }
    // One number covers markup, text and attributes alike, because a report replaces the element
    // as a whole.
    elementWrites_.insert(op.id, op.seq);
}

// The write tables must be cleared together with the counter: a number such as 40 left from the
// previous page would hold back reports on that item until the new page had carried out 40 writes.
void PageHost::startPage()
{
    ready_ = false;
    seq_ = 0;
    appliedSeq_ = 0;
    body_.clear();
    scroll_ = QPoint();
    elements_.clear();
    order_.clear();
    bodyWrites_.clear();
    elementWrites_.clear();
    scrollWrite_ = 0;
    loadFlag_.setLoading();
}

void PageHost::finishPage(bool ok, bool ready)
{
    // State is settled before the signal, so that its receivers see the final isReady() and
    // isComplete().
    ready_ = ok && ready;
    loadFlag_.setComplete();
    emit loadFinished(ok);
}

void PageHost::applyReport(const QJsonObject& state)
{
    const quint64 applied = static_cast<quint64>(state.value(QLatin1String("seq")).toInteger());
    // The maximum keeps a late report from lowering the count. The checks below use this report's
    // own number instead, since its content is only as new as that.
    appliedSeq_ = std::max(appliedSeq_, applied);

    // Body attributes: the page's unless the program wrote one the page has not yet.
    QList<QPair<QString, QString>> changes;
    QMap<QString, QString> reported;
    const QJsonObject body = state.value(QLatin1String("body")).toObject();
    for (auto it = body.begin(); it != body.end(); ++it)
        reported.insert(it.key().toLower(), it.value().toString());
    // Mirrored names are included so that an attribute missing from the report is noticed as
    // removed.
    QStringList names = reported.keys() + body_.keys();
    names.sort();
    names.removeDuplicates();
    for (const QString& name : names) {
        // With the last write numbered 7, a report made at 5 is passed over and one made at 7 is
        // taken. A name never written counts as 0 and always passes.
        if (bodyWrites_.value(name) > applied)
            continue;
        const QString old = body_.value(name);
        if (reported.contains(name))
            body_.insert(name, reported.value(name));
        else
            body_.remove(name);
        // A removed attribute is announced with an empty value. Null and empty strings compare
        // equal, so gaining or losing an empty attribute announces nothing.
        if (old != body_.value(name))
            changes.append({name, body_.value(name)});
    }

    if (state.contains(QLatin1String("scroll")) && scrollWrite_ <= applied)
        scroll_ = pointFrom(state.value(QLatin1String("scroll")));

    const bool full = state.value(QLatin1String("full")).toBool();
    QStringList reportedOrder;
    const QJsonArray elements = state.value(QLatin1String("elements")).toArray();
    for (const QJsonValue& value : elements) {
        PageElement e = elementFrom(value.toObject());
        if (e.id.isEmpty())
            continue;
        // Noted before the check below, so that an element whose content is held back still keeps
        // its place in the page order.
        reportedOrder.append(e.id);
        if (elementWrites_.value(e.id) > applied)
            continue;
        // A partial report says nothing about position, so a new id goes to the end. This must be
        // tested before the insert makes the id known.
        if (!elements_.contains(e.id) && !full)
            order_.append(e.id);
        elements_.insert(e.id, std::move(e));
    }
    if (full) {
        QStringList order;
        // An id reported twice keeps its first place, while the content of its last entry stands.
        for (const QString& id : std::as_const(reportedOrder))
            if (elements_.contains(id) && !order.contains(id))
                order.append(id);
        // With a, b, c known and a full report of a, c made at 5, b is dropped, unless its last
        // write is, say, 7: then the order becomes a, c, b.
        for (const QString& id : std::as_const(order_)) {
            if (order.contains(id))
                continue;
            if (elementWrites_.value(id) > applied)
                order.append(id); // written to by the program after this report was made
            else
                elements_.remove(id);
        }
        order_ = order;
    }

    // Emitted last, from a local list, so that a receiver sees the whole report merged and may
    // write to the page without disturbing the loops above.
    for (const auto& [name, value] : std::as_const(changes))
        emit bodyAttributeChanged(name, value);
}

} // namespace web
