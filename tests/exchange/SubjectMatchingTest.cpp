// The subject pairing dialog: automatic pairs, double clicks, drags with the mouse,
// locked rows, and the pool grid.
#include "exchange/QN_UzgadnianieZajec.h"
#include "support/UiDoubles.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using testing_support::MessageRecorder;
using testing_support::ModalScript;

// The form is declared after the recorder and the modal script, so it is built after them and
// destroyed before them. Handlers queued with modals_.then run while MatchSubjects is waiting in
// its dialog, which lets a test act on the grids before the call returns.
class SubjectMatchingTest : public ::testing::Test {
protected:
    // CLASSES with (type, name) subjects.
    xml::XmlNodeList subjects(const QList<QPair<QString, QString>>& list)
    {
        // Ids count up from 1 in list order. Names go into the markup unescaped, so they must not
        // contain characters such as & or <. Another call reloads doc_, which the nodes returned
        // earlier belong to.
        QString x = QStringLiteral("<CLASSES>");
        int id = 0;
        for (const auto& s : list)
            x += QStringLiteral("<CLASS id=\"%1\" type=\"%2\">%3</CLASS>").arg(++id).arg(s.first, s.second);
        EXPECT_TRUE(doc_.loadXml(x + QStringLiteral("</CLASSES>")));
        return doc_.documentElement().children();
    }

    // Pool entries are one-based positions in the list of names: "1" stands for the first name,
    // and a leading minus is carried along with the number.
    static QStringList numbers(int n)
    {
        QStringList pool;
        for (int i = 1; i <= n; ++i)
            pool << QString::number(i);
        return pool;
    }

    // A grid cell that never received an item yields a null pointer, which is read here as empty
    // text.
    static QString cellText(QTableWidget* grid, int row, int column)
    {
        QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QString();
    }

    // Plays a whole drag as three mouse events sent to the source grid's viewport. The release
    // goes there as well, even when the target is another grid, because Qt keeps delivering mouse
    // events to the widget where the button was pressed.
    static void drag(QTableWidget* from, int fromRow, int fromColumn, QTableWidget* to, int toRow, int toColumn)
    {
        QWidget* source = from->viewport();
        const QPoint start = from->visualRect(from->model()->index(fromRow, fromColumn)).center();
        const QPoint endOnTarget = to->visualRect(to->model()->index(toRow, toColumn)).center();
        // The target cell's centre is known in the target viewport's coordinates, so it goes
        // through global coordinates to become a position relative to the source.
        const QPoint end = source->mapFromGlobal(to->viewport()->mapToGlobal(endOnTarget));
        QMouseEvent press(QEvent::MouseButtonPress, start, source->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(source, &press);
        // A move event names no button that caused it but lists the left one as held. The ten
        // pixels match Qt's default start distance for a drag; a shorter move could count as a
        // click.
        QMouseEvent move(QEvent::MouseMove, start + QPoint(10, 0), source->mapToGlobal(start + QPoint(10, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(source, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, end, source->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(source, &release);
    }

    xml::XmlDocument doc_;
    MessageRecorder messages_;
    ModalScript modals_;
    TUzgadnianieZajecFORM form_;
};

TEST_F(SubjectMatchingTest, NoSubjectsOrAllPairedShowNoDialog)
{
    QStringList pairing, pool = numbers(2);
    // With no subjects the call succeeds at once and leaves the pool alone, although two names are
    // still unused.
    EXPECT_TRUE(form_.MatchSubjects({}, {QStringLiteral("a"), QStringLiteral("b")}, pairing, pool));
    EXPECT_EQ(pool, numbers(2));

    const auto list = subjects({{QStringLiteral("102"), QStringLiteral("Matematyka")},
                                {QStringLiteral("100"), QStringLiteral("zachowanie")},
                                {QStringLiteral("104"), QStringLiteral("Fizyka")}});
    pairing = QStringList(3, QString());
    pool = {QStringLiteral("1"), QStringLiteral("-2")};
    // "Matematyka" equals the second name apart from case and takes "-2", sign included; "Fizyka"
    // takes "1". The conduct subject of type 100 needs no name, so its entry stays empty and the
    // result keeps the order of the subjects.
    EXPECT_TRUE(form_.MatchSubjects(list, {QStringLiteral("FIZYKA"), QStringLiteral("matematyka")}, pairing, pool));
    EXPECT_TRUE(pool.isEmpty());
    EXPECT_EQ(pairing, QStringList({QStringLiteral("-2"), QString(), QStringLiteral("1")}));
    EXPECT_TRUE(modals_.ran().isEmpty());
}

TEST_F(SubjectMatchingTest, DoubleClicksPairRowAfterRowAndLockedRowsRefuse)
{
    const auto list = subjects({{QStringLiteral("100"), QStringLiteral("zachowanie")},
                                {QStringLiteral("102"), QStringLiteral("polski")},
                                {QStringLiteral("104"), QStringLiteral("fizyka")},
                                {QStringLiteral("105"), QStringLiteral("historia")}});
    // The fourth name equals a subject exactly and is paired before the dialog opens, so p1 to p3
    // are left in the pool.
    const QStringList names = {QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("fizyka")};
    QStringList pairing(4, QString()), pool = numbers(4);
    modals_.then([this](QDialog&) {
        QTableWidget* subjectsGrid = form_.ZajeciaSG;
        QTableWidget* poolGrid = form_.PulaSG;
        EXPECT_EQ(cellText(subjectsGrid, 1, 1), QStringLiteral("ocena zachowania"));
        EXPECT_EQ(cellText(subjectsGrid, 3, 1), QStringLiteral("fizyka"));
        // Row 0 of both grids is not an entry, so three names make four rows, and subject n of the
        // list stands in grid row n + 1.
        EXPECT_EQ(poolGrid->rowCount(), 4);
        EXPECT_EQ(subjectsGrid->currentRow(), 2); // the first row that takes a name
        // The conduct row takes no drop and gives no drag.
        EXPECT_FALSE(form_.ZajeciaSGDragOver(1, 1));
        EXPECT_FALSE(form_.CanDragFromSubject(1, 1));
        // An exact pair cannot be taken back.
        EXPECT_FALSE(form_.CanDragFromSubject(3, 1));
        subjectsGrid->setCurrentCell(2, 1);
        poolGrid->setCurrentCell(1, 0);
        form_.PulaSGDblClick(); // p1 -> polski, current moves to fizyka (paired: refused)
        EXPECT_EQ(cellText(subjectsGrid, 2, 1), QStringLiteral("p1"));
        EXPECT_EQ(subjectsGrid->currentRow(), 3);
        // The current row is now the locked fizyka, so this double click must leave p2 where it
        // is, as the first name in the pool.
        form_.PulaSGDblClick();
        EXPECT_EQ(cellText(poolGrid, 1, 0), QStringLiteral("p2"));
        subjectsGrid->setCurrentCell(4, 1);
        form_.PulaSGDblClick(); // p2 -> historia; the last row stays current
        EXPECT_EQ(subjectsGrid->currentRow(), 4);
        // Unpair polski: p1 goes to the end of the pool.
        subjectsGrid->setCurrentCell(2, 1);
        form_.ZajeciaSGDblClick();
        EXPECT_EQ(cellText(poolGrid, poolGrid->rowCount() - 1, 0), QStringLiteral("p1"));
        form_.OkBBClick(); // pool not empty: asked; default Yes
    });
    ASSERT_TRUE(form_.MatchSubjects(list, names, pairing, pool));
    EXPECT_EQ(messages_.count(kPoolLeftQuestion), 1);
    // The entry for polski is empty again after the unpairing. The pool then holds p3 followed by
    // the returned p1, hence "3", "1".
    EXPECT_EQ(pairing, QStringList({QString(), QString(), QStringLiteral("4"), QStringLiteral("2")}));
    EXPECT_EQ(pool, QStringList({QStringLiteral("3"), QStringLiteral("1")}));
}

TEST_F(SubjectMatchingTest, MouseDragsPairMoveAndUnpairIntoAnEmptyPool)
{
    const auto list = subjects({{QStringLiteral("101"), QStringLiteral("religia")},
                                {QStringLiteral("102"), QStringLiteral("Matematyka")},
                                {QStringLiteral("104"), QStringLiteral("biologia")},
                                {QStringLiteral("105"), QStringLiteral("chemia")}});
    // "matematyka" differs from its subject in case: it still pairs automatically, but unlike an
    // exact match it can be dragged away later.
    const QStringList names = {QStringLiteral("matematyka"), QStringLiteral("bio")};
    QStringList pairing(4, QString()), pool = numbers(2);
    modals_.then([this](QDialog& d) {
        QTableWidget* s = form_.ZajeciaSG;
        QTableWidget* p = form_.PulaSG;
        EXPECT_EQ(cellText(s, 2, 1), QStringLiteral("matematyka"));
        // Drag "bio" from the pool onto the religion row: refused; onto biologia: paired.
        drag(p, 1, 0, s, 1, 1);
        EXPECT_EQ(cellText(s, 1, 1), QStringLiteral("religia/etyka"));
        drag(p, 1, 0, s, 3, 1);
        EXPECT_EQ(cellText(s, 3, 1), QStringLiteral("bio"));
        // An empty pool keeps one blank row below row 0, so the row count stays 2 and only the
        // flag tells it from a pool with one name.
        EXPECT_TRUE(form_.PoolEmptyFlag());
        EXPECT_EQ(p->rowCount(), 2);
        // Move the pair to chemia; a drop onto a paired row is refused.
        drag(s, 3, 1, s, 2, 1);
        EXPECT_EQ(cellText(s, 3, 1), QStringLiteral("bio"));
        drag(s, 3, 1, s, 4, 1);
        EXPECT_EQ(cellText(s, 3, 1), QString());
        EXPECT_EQ(cellText(s, 4, 1), QStringLiteral("bio"));
        // The automatic pair differs in case: it can go back to the empty pool, into its single row.
        drag(s, 2, 1, p, 1, 0);
        // The returned name fills the blank row; had it been appended, there would be three rows.
        EXPECT_EQ(p->rowCount(), 2);
        EXPECT_EQ(cellText(p, 1, 0), QStringLiteral("matematyka"));
        EXPECT_FALSE(form_.PoolEmptyFlag());
        // Cancel asks first; No keeps the dialog.
        messages_.answer(ui::No);
        form_.AnulujBB->click();
        EXPECT_TRUE(d.isVisible());
        messages_.answer(ui::Yes);
        form_.AnulujBB->click();
    });
    EXPECT_FALSE(form_.MatchSubjects(list, names, pairing, pool));
    EXPECT_EQ(messages_.count(kAbortQuestion), 2);
    // Cancelling does not restore the lists passed in: bio's "2" stays with chemia and "1" is in
    // the pool. A caller therefore has to go by the return value before using them.
    EXPECT_EQ(pairing, QStringList({QString(), QString(), QString(), QStringLiteral("2")}));
    EXPECT_EQ(pool, QStringList({QStringLiteral("1")}));
}

TEST_F(SubjectMatchingTest, DoubleClickOnAnEmptyPoolChangesNothing)
{
    const auto list = subjects({{QStringLiteral("102"), QStringLiteral("polski")},
                                {QStringLiteral("104"), QStringLiteral("fizyka")}});
    QStringList pairing(2, QString()), pool = numbers(1);
    modals_.then([this](QDialog&) {
        form_.ZajeciaSG->setCurrentCell(1, 1);
        form_.PulaSG->setCurrentCell(1, 0);
        form_.PulaSGDblClick();
        form_.ZajeciaSG->setCurrentCell(2, 1);
        // The same cell is selected again, but it is now the blank row left after the only name
        // was used. Pairing from it would put a bogus entry on fizyka.
        form_.PulaSG->setCurrentCell(1, 0);
        form_.PulaSGDblClick(); // the pool is empty now
        EXPECT_EQ(cellText(form_.ZajeciaSG, 2, 1), QString());
        form_.OkBB->click(); // empty pool: no question
    });
    ASSERT_TRUE(form_.MatchSubjects(list, {QStringLiteral("x")}, pairing, pool));
    EXPECT_TRUE(messages_.texts().isEmpty());
    // A subject may stay without a name: OK is accepted and its entry is empty.
    EXPECT_EQ(pairing, QStringList({QStringLiteral("1"), QString()}));
}

} // namespace
