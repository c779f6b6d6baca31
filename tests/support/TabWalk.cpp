#include "support/TabWalk.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QBoxLayout>
#include <QTest>
#include <QWidget>
#include <algorithm>

namespace testing_support {
namespace {

// The box whose editor w is, else w itself.
QWidget* controlOf(QWidget* w)
{
    QWidget* parent = w ? w->parentWidget() : nullptr;
    if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent))
        return parent;
    return w;
}

QWidget* focusedControl(QWidget& window)
{
    QWidget* w = controlOf(QApplication::focusWidget());
    return w && w->window() == &window ? w : nullptr;
}

// A part of the window in reading order: its controls, in order, and the box they fill.
struct Part {
    QList<QWidget*> controls;
    QRect box;
};

Part joined(const QList<Part>& parts)
{
    Part all;
    for (const Part& p : parts) {
        all.controls << p.controls;
        all.box = all.box.united(p.box);
    }
    return all;
}

// Rows of parts that share their vertical middle, top to bottom, left to right within a row.
QList<Part> inRows(QList<Part> parts)
{
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.box.top() < b.box.top(); });
    QList<QList<Part>> rows;
    QRect rowBox;
    for (const Part& p : parts) {
        if (rows.isEmpty() || p.box.center().y() > rowBox.bottom()) {
            rows.append(QList<Part>());
            rowBox = p.box;
        }
        rows.last() << p;
    }
    QList<Part> ordered;
    for (QList<Part>& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const Part& a, const Part& b) { return a.box.left() < b.box.left(); });
        ordered << row;
    }
    return ordered;
}

class ReadingOrder {
public:
    ReadingOrder(const QList<QWidget*>& controls, QWidget& window) : controls_(controls), window_(window) {}

    Part of(QWidget* w) const
    {
        if (controls_.contains(w))
            return {{w}, QRect(w->mapTo(&window_, QPoint(0, 0)), w->size())};
        QList<Part> parts;
        QLayout* layout = w->layout();
        if (layout)
            parts << of(layout);
        // Children the layout does not place stand where they were put.
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if ((!layout || !places(layout, child)) && holdsControls(child) && !child->isWindow())
                parts << of(child);
        return joined(inRows(parts));
    }

private:
    // A layout's parts in the order it sets them out: a row left to right, a column top to
    // bottom, a grid or a form by its rows.
    Part of(QLayout* layout) const
    {
        QList<Part> parts;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (QWidget* w = item->widget(); w && holdsControls(w))
                parts << of(w);
            else if (QLayout* inner = item->layout())
                parts << of(inner);
        }
        parts.removeIf([](const Part& p) { return p.controls.isEmpty(); });
        auto* box = qobject_cast<QBoxLayout*>(layout);
        if (!box)
            return joined(inRows(parts));
        const bool across = box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
        std::stable_sort(parts.begin(), parts.end(), [across](const Part& a, const Part& b) {
            return across ? a.box.left() < b.box.left() : a.box.top() < b.box.top();
        });
        return joined(parts);
    }

    // Whether the layout or one of its inner layouts places w.
    static bool places(QLayout* layout, QWidget* w)
    {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->widget() == w || (item->layout() && places(item->layout(), w)))
                return true;
        }
        return false;
    }

    bool holdsControls(QWidget* w) const
    {
        for (QWidget* c : controls_)
            if (c == w || w->isAncestorOf(c))
                return true;
        return false;
    }

    const QList<QWidget*>& controls_;
    QWidget& window_;
};

} // namespace

QList<QWidget*> tabStops(QWidget& window)
{
    QList<QWidget*> stops;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        if (w->window() == &window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && controlOf(w) == w && !w->focusProxy() && !stops.contains(w))
            stops << w;
    }
    return stops;
}

QList<QWidget*> tabWalk(QWidget& window, QWidget* start)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return {};
    if (!start) {
        const QList<QWidget*> stops = tabStops(window);
        if (stops.isEmpty())
            return {};
        start = stops.first();
    }
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget*> walked;
    for (QWidget* at = focusedControl(window); at && !walked.contains(at) && walked.size() < 500;
         at = focusedControl(window)) {
        walked << at;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return walked;
}

QList<QWidget*> readingOrder(const QList<QWidget*>& controls, QWidget& window)
{
    QList<QWidget*> ordered = ReadingOrder(controls, window).of(&window).controls;
    for (QWidget* c : controls) // none should be left out; if one is, it shows at the end
        if (!ordered.contains(c))
            ordered << c;
    return ordered;
}

void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            // A letter the test's key table does not know comes as the text of a key.
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void typeAtFocus(const QString& text)
{
    for (const QChar c : text)
        if (QWidget* w = QApplication::focusWidget())
            typeText(w, QString(c));
}

QString controlNames(const QList<QWidget*>& controls)
{
    QStringList out;
    for (QWidget* w : controls) {
        QString name = w->objectName();
        if (name.isEmpty()) {
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                name = QStringLiteral("\"%1\"").arg(b->text());
            else
                name = QString::fromLatin1(w->metaObject()->className());
        }
        out << name;
    }
    return out.join(QStringLiteral(", "));
}

} // namespace testing_support
