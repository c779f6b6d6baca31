#include "platform/web/FakePageHost.h"

#include "platform/web/PageCompat.h"

#include <QFile>
#include <QTextDocumentFragment>
#include <QTimer>

namespace web {

namespace {

QString plainText(const QString& html)
{
    return toCrLf(QTextDocumentFragment::fromHtml(html).toPlainText());
}

QString markupOf(const QString& text)
{
    return toLf(text).toHtmlEscaped().replace(u'\n', QLatin1String("<br>"));
}

} // namespace

FakePageHost::FakePageHost(QObject* parent)
    : PageHost(parent)
{
}

void FakePageHost::load(const QString& page, const PageOptions& options)
{
    startPage();
    page_ = page;
    options_ = options;
    ++loads_;
    applied_ = 0;
    body_ = setUpBody_;
    elements_.clear();
    order_.clear();
    scroll_ = QPoint();
    for (const PageElement& e : std::as_const(setUp_)) {
        elements_.insert(e.id, e);
        order_.append(e.id);
    }
    if (completeOnLoad_)
        completeLoad(true);
}

void FakePageHost::completeLoad(bool ok)
{
    if (ok && options_.scripted)
        applyReport(state(true));
    finishPage(ok, ok);
}

void FakePageHost::setPageElements(const QList<PageElement>& elements, const QMap<QString, QString>& body)
{
    setUp_ = elements;
    setUpBody_.clear();
    for (auto it = body.begin(); it != body.end(); ++it)
        setUpBody_.insert(it.key().toLower(), it.value());
}

bool FakePageHost::flush(int)
{
    ++flushes_;
    if (!isReady() || !options_.scripted)
        return false;
    if (onFlush_)
        onFlush_();
    PageOp op;
    op.kind = PageOp::Kind::Flush;
    op.token = flushes_;
    post(op);
    applyReport(state(true));
    return true;
}

void FakePageHost::printToPdf(const QPageLayout& layout, std::function<void(const QByteArray&)> done)
{
    printed_.append(layout);
    if (pdfDelayMs_ <= 0) {
        done(pdf_);
        return;
    }
    QTimer::singleShot(pdfDelayMs_, this, [done = std::move(done), pdf = pdf_] { done(pdf); });
}

void FakePageHost::printToPdfFile(const QString& filePath, const QPageLayout& layout)
{
    printed_.append(layout);
    QFile file(filePath);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(pdf_) == pdf_.size();
    emit pdfFileFinished(filePath, ok);
}

void FakePageHost::send(const PageOp& op)
{
    ops_.append(op);
    if (!options_.scripted)
        return;
    applied_ = op.seq;
    const auto it = elements_.find(op.id);
    switch (op.kind) {
    case PageOp::Kind::SetBodyAttribute:
        body_.insert(op.name, op.value);
        break;
    case PageOp::Kind::SetHtml:
        if (it != elements_.end()) {
            it->html = op.value;
            it->text = plainText(op.value);
            if (!op.className.isNull())
                it->attributes.insert(QStringLiteral("class"), op.className);
        }
        break;
    case PageOp::Kind::SetText:
        if (it != elements_.end()) {
            it->text = toCrLf(op.value);
            it->html = markupOf(op.value);
        }
        break;
    case PageOp::Kind::SetAttribute:
        if (it != elements_.end())
            it->attributes.insert(op.name, op.value);
        break;
    case PageOp::Kind::ScrollTo:
        scroll_ = op.scroll;
        break;
    case PageOp::Kind::Call:
    case PageOp::Kind::Flush:
        break;
    }
}

QJsonObject FakePageHost::state(bool full, const QStringList& ids) const
{
    QJsonObject body;
    for (auto it = body_.begin(); it != body_.end(); ++it)
        body.insert(it.key(), it.value());
    QStringList wanted = full ? order_ : ids;
    if (!full)
        for (const QString& value : body_)
            if (elements_.contains(value) && !wanted.contains(value))
                wanted.append(value);
    QJsonArray elements;
    for (const QString& id : std::as_const(wanted)) {
        const auto it = elements_.constFind(id);
        if (it == elements_.constEnd())
            continue;
        QJsonObject attributes;
        for (auto a = it->attributes.begin(); a != it->attributes.end(); ++a)
            attributes.insert(a.key(), a.value());
        elements.append(QJsonObject{{QStringLiteral("id"), it->id},
                                    {QStringLiteral("text"), toLf(it->text)},
                                    {QStringLiteral("html"), it->html},
                                    {QStringLiteral("attributes"), attributes},
                                    {QStringLiteral("edits"), it->userEdits}});
    }
    return QJsonObject{{QStringLiteral("seq"), static_cast<qint64>(applied_)},
                       {QStringLiteral("full"), full},
                       {QStringLiteral("body"), body},
                       {QStringLiteral("scroll"), QJsonArray{scroll_.x(), scroll_.y()}},
                       {QStringLiteral("elements"), elements}};
}

void FakePageHost::report(const QStringList& ids)
{
    if (isReady() && options_.scripted)
        applyReport(state(false, ids));
}

void FakePageHost::pageSetsBodyAttribute(const QString& name, const QString& value)
{
    body_.insert(name.toLower(), value);
    report();
}

void FakePageHost::pageTypes(const QString& id, const QString& text)
{
    const auto it = elements_.find(id);
    if (it == elements_.end())
        return;
    it->text = toCrLf(text);
    it->html = markupOf(text);
    ++it->userEdits;
    report({id});
}

void FakePageHost::pageSetsElement(const PageElement& element)
{
    if (!elements_.contains(element.id))
        order_.append(element.id);
    elements_.insert(element.id, element);
    report({element.id});
}

void FakePageHost::pageScrolls(const QPoint& position)
{
    scroll_ = position;
    report();
}

void FakePageHost::emitEvent(PageEvent::Kind kind, const QString& name, const QString& targetId,
                             const QPoint& position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                             const QJsonObject& detail)
{
    if (!isReady() || !options_.scripted)
        return;
    report(targetId.isEmpty() ? QStringList() : QStringList{targetId});
    PageEvent event;
    event.kind = kind;
    event.name = name;
    event.targetId = targetId;
    event.position = position;
    event.button = button;
    event.modifiers = modifiers;
    event.detail = detail;
    emit pageEvent(event);
}

void FakePageHost::pageClicks(const QString& targetId, const QPoint& position, Qt::KeyboardModifiers modifiers)
{
    emitEvent(PageEvent::Kind::Click, QStringLiteral("click"), targetId, position, Qt::LeftButton, modifiers, {});
}

void FakePageHost::pageContextMenu(const QString& targetId, const QPoint& position)
{
    emitEvent(PageEvent::Kind::ContextMenu, QStringLiteral("contextmenu"), targetId, position, Qt::RightButton,
              {}, {});
}

void FakePageHost::pageNotifies(const QString& name, const QJsonObject& detail)
{
    emitEvent(PageEvent::Kind::Notice, name, QString(), QPoint(), Qt::NoButton, {}, detail);
}

} // namespace web
