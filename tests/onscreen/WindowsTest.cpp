// The program's own windows with lists on a 1366x768 screen, at the size the program
// opens them with: every column and every entry is read whole, on the screen.
#include "OnScreen.h"
#include "certificate/QN_ListaSzablonow.h"
#include "core/FolderSet.h"
#include "exchange/QN_ListaOsiagniec.h"
#include "support/UiDoubles.h"

#include <QListWidget>
#include <QStyle>
#include <QTreeWidget>
#include <climits>
#include <gtest/gtest.h>

using namespace onscreen;

namespace {

// The template chooser lists the shipped templates with their five descriptors: the last
// column, "Zakres klas", as readable as the first.
TEST(WindowsOnScreen, TemplateChooserShowsEveryColumnWhole)
{
    const QRect area = screenArea();
    FolderSet folders;
    folders.TemplatesFolder = QStringLiteral(SHIPPED_DATA "/Szablony/");
    SetFolders(folders);
    QRect frame;
    QStringList cut;
    int listed = 0;
    whenShown<TListaSzablonowFORM>([&](TListaSzablonowFORM& d) {
        frame = outerFrame(d);
        listed = d.SzablonyLV->topLevelItemCount();
        cut = unreadable(*d.SzablonyLV, d.SzablonyLV->rootIndex());
        keepPicture(d, QStringLiteral("template chooser"));
        d.reject();
    });
    QString chosen;
    // The program's one chooser, as the program opens it.
    EXPECT_FALSE(ChooseTemplateFile(chosen));
    SetFolders(FolderSet{});
    EXPECT_GE(listed, 2);
    EXPECT_TRUE(area.contains(frame)) << frame.width() << "x" << frame.height();
    EXPECT_TRUE(cut.isEmpty()) << cut.join('|').toStdString();
}

// "W pliku SOU" lists the achievements as the SOU file will hold them: a line longer than
// the list is wider shows whole too, on as many rows as it needs.
TEST(WindowsOnScreen, AchievementLinesShowWhole)
{
    const QRect area = screenArea();
    testing_support::MessageRecorder messages;
    QStringList kinds = {QStringLiteral("Konkurs"), QStringLiteral("Zawody sportowe"), QStringLiteral("Inne")};
    QStringList descriptions = {
        QStringLiteral("I miejsce w wojewódzkim konkursie matematycznym dla uczniów szkół podstawowych"),
        QStringLiteral("finalista ogólnopolskich zawodów w lekkiej atletyce, bieg na 100 metrów, sztafeta 4 x 100 "
                       "metrów i skok w dal, reprezentant szkoły w powiatowych i wojewódzkich igrzyskach młodzieży"),
        QStringLiteral("wolontariat")};
    QStringList dates = {QStringLiteral("2024-03-15"), QStringLiteral("2024-05-20"), QStringLiteral("2024-06-01")};
    QRect frame;
    QStringList cut;
    whenShown<TListaOsiagniecFORM>([&](TListaOsiagniecFORM& d) {
        frame = outerFrame(d);
        QListWidget& list = *d.OsiagnieciaLB;
        for (int i = 0; i < list.count(); ++i) {
            const QRect shown = list.visualItemRect(list.item(i));
            const QString text = list.item(i)->text();
            // The text laid out in the width its entry has, as the list draws it.
            const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
            const int textWidth = shown.width() - 2 * margin;
            const QRect needed = list.fontMetrics().boundingRect(QRect(0, 0, textWidth, INT_MAX),
                                                                 int(Qt::AlignLeft | Qt::TextWordWrap), text);
            if (shown.right() > list.viewport()->width() || needed.width() > textWidth
                || needed.height() > shown.height())
                cut << text;
        }
        keepPicture(d, QStringLiteral("achievements"));
        d.done(QDialog::Rejected);
    });
    EXPECT_FALSE(EditAchievements(QStringLiteral("Zofia Wróblewska-Łęcka"), descriptions.join(QLatin1Char('\n')),
                                  QStringLiteral("2024-06-21"), kinds, dates, descriptions));
    EXPECT_TRUE(area.contains(frame));
    EXPECT_TRUE(cut.isEmpty()) << cut.join('|').toStdString();
}

} // namespace
