#pragma once
// The object the page reaches through the web channel, under the name "certivoHost".
// It offers the page library's four calls and one signal with the program's writes,
// and nothing else of the program.
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <functional>

namespace web {

class PageBridge final : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(const QJsonObject& state)> ready;
        std::function<void(const QJsonObject& state)> report;
        std::function<void(const QJsonObject& event, const QJsonObject& state)> event;
        std::function<void(int token, const QJsonObject& state)> flushed;
    };

    explicit PageBridge(Handlers handlers, QObject* parent = nullptr)
        : QObject(parent), handlers_(std::move(handlers)) {}

    // The page is complete and talks to the program; state is all of it.
    Q_INVOKABLE void ready(const QJsonObject& state) { handlers_.ready(state); }
    // The page's state changed.
    Q_INVOKABLE void report(const QJsonObject& state) { handlers_.report(state); }
    // A click, a context-menu request or a named notice, with the state at that moment.
    // The page calls it by this name; QObject's own event handling stays as it is.
    using QObject::event;
    Q_INVOKABLE void event(const QJsonObject& event, const QJsonObject& state) { handlers_.event(event, state); }
    // The answer to the flush request token: all of the page's state.
    Q_INVOKABLE void flushed(int token, const QJsonObject& state) { handlers_.flushed(token, state); }

signals:
    // Writes for the page, to be carried out in this order.
    void perform(const QJsonArray& ops);

private:
    Handlers handlers_;
};

} // namespace web
