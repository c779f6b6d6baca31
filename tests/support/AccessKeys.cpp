/*
 * Walks a tree of menus and collects a message for each shown caption that has no access key or
 * repeats one. Every list of actions has its own table of keys, so two menus may use the same
 * letter. A submenu is checked by recursion, its caption added to the place named in the messages.
 */
#include "support/AccessKeys.h"

#include <QAction>
#include <QHash>
#include <QMenu>

namespace testing_support {
namespace {

// The letter after the caption's one "&" ("&&" is an ampersand), in lower case; none when
// the caption has no key.
QChar accessKey(const QString& caption)
{
    // Stops before the last character, so a trailing "&" gives no key.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toLower();
        // Steps over the pair's second "&"; otherwise "A&&b" would yield b.
        ++i;
    }
    return QChar();
}

} // namespace

QStringList accessKeyFaults(const QList<QAction*>& actions, const QString& where)
{
    QStringList faults;
    QHash<QChar, QString> taken;
    for (QAction* a : actions) {
        // A hidden menu is skipped together with its items.
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString caption = a->text();
        const QChar key = accessKey(caption);
        if (key.isNull())
            faults << QStringLiteral("%1: \"%2\" has no key").arg(where, caption);
        else if (taken.contains(key))
            faults << QStringLiteral("%1: \"%2\" and \"%3\" share %4").arg(where, taken.value(key), caption, key);
        else
            taken.insert(key, caption);
        if (a->menu())
            faults << accessKeyFaults(a->menu()->actions(), where + QStringLiteral(" > ") + caption);
    }
    return faults;
}

} // namespace testing_support
