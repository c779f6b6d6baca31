// Message boxes on a 1366x768 screen: a message of any length (one line per pupil of a
// whole school) fits the screen with its buttons, and the whole text can be read in it.
#include "OnScreen.h"
#include "platform/ui/Messages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <climits>
#include <gtest/gtest.h>

using namespace onscreen;

namespace {

// What a shown box offered: where it stood, its buttons, and the texts of its labels; a
// label in a scrolling pane can be scrolled over its whole length.
struct ShownBox {
    QRect frame;
    QList<QRect> buttons;
    QStringList readable;
    bool scrolls = false;
};

ShownBox inspect(QMessageBox& box)
{
    ShownBox seen;
    seen.frame = outerFrame(box);
    for (QAbstractButton* b : box.buttons())
        if (b->isVisible())
            seen.buttons << onScreen(*b);
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        for (QScrollArea* pane : box.findChildren<QScrollArea*>())
            if (pane->widget() == label) {
                seen.scrolls = true;
                EXPECT_GE(pane->verticalScrollBar()->maximum() + pane->viewport()->height(), label->height() - 1);
            }
        seen.readable << label->text();
    }
    return seen;
}

// The box of an export that no pupil of a school passes: one line per pupil.
QString oneLinePerPupil(int pupils)
{
    QString text = QStringLiteral("Żadna osoba nie ma wprowadzonych poprawnych danych\r\n(imiona i nazwisko, data urodzenia, "
                                  "miejsce urodzenia, data rady)!\r\n");
    for (int i = 1; i <= pupils; ++i)
        text += QStringLiteral("\r\nUczeń Numer%1: niepoprawna data urodzenia, brak miejsca urodzenia;").arg(i);
    return text;
}

// A message of so many short lines.
QString lines(int count)
{
    QStringList all;
    for (int i = 1; i <= count; ++i)
        all << QStringLiteral("Uczeń Numer%1: brak miejsca urodzenia;").arg(i);
    return all.join(QLatin1String("\r\n"));
}

// The fewest lines that make a text taller than the room the box leaves it on the screen,
// half the screen's height, as the box's label measures them.
int linesPastTheRoom(const QRect& area)
{
    const QFontMetrics metrics(QApplication::font("QLabel"));
    int count = 1;
    while (metrics.boundingRect(QRect(0, 0, 640, INT_MAX), int(Qt::AlignLeft | Qt::TextWordWrap),
                                lines(count).replace(QLatin1String("\r\n"), QLatin1String("\n")))
               .height()
           <= area.height() / 2)
        ++count;
    return count;
}

TEST(MessagesOnScreen, AMessageOfAnyLengthFitsTheScreenWithItsButtons)
{
    const QRect area = screenArea();
    const struct {
        const char* what;
        QString text;
        ui::Buttons buttons;
        bool scrolls;
    } rows[] = {
        {"a short message", QStringLiteral("Błędny plik SOU!"), ui::Ok, false},
        {"2000 pupils", oneLinePerPupil(2000), ui::Ok, true},
        {"2000 pupils, a question", oneLinePerPupil(2000), ui::Yes | ui::No | ui::Cancel, true},
        {"one paragraph of 40 000 characters",
         QStringLiteral("Opis błędu w pliku SOU: ").repeated(1600) + QStringLiteral("koniec."), ui::Ok, true},
        // Texts far past their room yet shorter than the screen: shown as they are, with
        // the buttons below them, the box would reach past the screen's bottom.
        {"50 lines", lines(50), ui::Ok, true},
        {"51 lines", lines(51), ui::Ok, true},
        {"52 lines", lines(52), ui::Yes | ui::No, true},
        {"53 lines", lines(53), ui::Ok, true},
        {"54 lines", lines(54), ui::Ok, true},
        {"a line past the room", lines(linesPastTheRoom(area)), ui::Ok, true},
        {"as tall as the room", lines(linesPastTheRoom(area) - 1), ui::Ok, false},
    };
    for (const auto& row : rows) {
        ShownBox seen;
        QRect ok;
        whenShown<QMessageBox>([&](QMessageBox& box) {
            seen = inspect(box);
            keepPicture(box, QStringLiteral("message-") + QString::fromUtf8(row.what));
            // The button is clicked where the user sees it.
            QAbstractButton* last = box.buttons().isEmpty() ? nullptr : box.buttons().constLast();
            ASSERT_NE(last, nullptr);
            ok = onScreen(*last);
            QTest::mouseClick(last, Qt::LeftButton);
        });
        const ui::Button answer = ui::showMessage(nullptr, ui::Icon::Error, row.text, row.buttons,
                                                  row.buttons & ui::Yes ? ui::Yes : ui::Ok);
        EXPECT_NE(answer, ui::NoButton) << row.what;
        EXPECT_TRUE(area.contains(seen.frame)) << row.what << ": the box stands at " << seen.frame.y() << "+"
                                               << seen.frame.height() << " on a screen " << area.height() << " high";
        EXPECT_FALSE(seen.buttons.isEmpty()) << row.what;
        for (const QRect& button : seen.buttons)
            EXPECT_TRUE(area.contains(button) && seen.frame.contains(button)) << row.what;
        // The whole text is there to read, in the box itself.
        const QString shown = QString(row.text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        EXPECT_TRUE(seen.readable.contains(shown)) << row.what;
        EXPECT_EQ(seen.scrolls, row.scrolls) << row.what;
    }
}

} // namespace
