#pragma once
// The declarations of an element's style attribute, as the browser writes them back:
// names in lower case, values as written, in their order. Quotes and parentheses are
// respected, so a font family "A; B" or a clip rect stays one value.
#include <QList>
#include <QString>
#include <utility>

namespace templates {

class StyleText {
public:
    StyleText() = default;
    explicit StyleText(const QString& style);

    bool has(const QString& name) const;
    // The value, trimmed; empty when not declared.
    QString value(const QString& name) const;
    // Replaces the value (in place) or appends the declaration.
    void set(const QString& name, const QString& value);
    void remove(const QString& name);
    // "name: value; name: value;".
    QString toString() const;

private:
    QList<std::pair<QString, QString>> declarations_;
};

// The first family of a font-family value, without its quotes.
QString FirstFontFamily(const QString& fontFamily);

} // namespace templates
