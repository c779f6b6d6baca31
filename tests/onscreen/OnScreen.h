#pragma once
// Helpers of the tests on a 1366x768 screen: the screen itself, a modal window reached
// while it is shown, and whether a window and its controls lie wholly on the screen.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace onscreen {

// The free area of the screen the tests run on; the test fails where the program was not
// started on the 1366x768 screen its CTest entry gives it.
inline QRect screenArea()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    EXPECT_EQ(screen->size(), QSize(1366, 768)) << "run through CTest, which gives the program a 1366x768 screen";
    return screen->availableGeometry();
}

// Runs act on the first modal window of type W shown (once Qt has laid it out), then
// closes it unless act did. Call before the code that shows it.
template <typename W>
void whenShown(std::function<void(W&)> act, int timeoutMs = 15000)
{
    auto* poll = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, act, timeoutMs] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) {
            if (waited->elapsed() > timeoutMs) {
                ADD_FAILURE() << "no window was shown";
                poll->deleteLater();
                delete waited;
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        delete waited;
        QApplication::processEvents();
        act(*w);
        if (w->isVisible())
            w->close();
    });
    poll->start(20);
}

// The window's outer frame (title bar included) in screen coordinates.
inline QRect outerFrame(const QWidget& window)
{
    return window.frameGeometry();
}

// A control's rectangle in screen coordinates.
inline QRect onScreen(const QWidget& control)
{
    return QRect(control.mapToGlobal(QPoint(0, 0)), control.size());
}

// What a user cannot read whole of a list with columns (its rows below root): each column
// that ends past the list's right edge, and each header or cell text wider than its
// column; the cells of column skipTexts are not looked at.
inline QStringList unreadable(const QTreeView& view, const QModelIndex& root, int skipTexts = -1)
{
    QStringList out;
    const QHeaderView* header = view.header();
    const QAbstractItemModel* model = view.model();
    // Room the cell takes around its text.
    const int padding = 4;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        if (header->sectionViewportPosition(c) + header->sectionSize(c) > view.viewport()->width())
            out << QStringLiteral("column past the edge: ") + title;
        if (header->sectionSize(c) < header->fontMetrics().horizontalAdvance(title) + padding)
            out << QStringLiteral("header: ") + title;
        if (c == skipTexts)
            continue;
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex cell = model->index(row, c, root);
            const QString text = cell.data().toString();
            const int indent = c == 0 ? view.visualRect(cell).left() - header->sectionViewportPosition(0) : 0;
            if (header->sectionSize(c) < indent + view.fontMetrics().horizontalAdvance(text) + padding)
                out << text;
        }
    }
    return out;
}

// With CERTIVO_SCREENSHOTS naming a folder, the window as drawn is kept there as
// <name>.png, for a person to look at.
inline void keepPicture(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("CERTIVO_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace onscreen
