// The print dialog's rules: paper by page count, range limits, the layout and pupil
// lists, the duplicate box, and what stays between openings.
#include "certificate/Fixtures.h"
#include "printing/QN_Drukowanie.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks the print dialog without printing: each test builds a small document, loads it with
// FillFrom(), moves the controls and reads them back, directly or through Settings(). FillFrom()
// stands for one opening of the dialog, so calling it twice on the same object shows what is kept
// and what starts afresh. This type supplies the document, with a chosen number of pages, three
// layouts and three pupils, and on request the field that brings up the duplicate box.
struct Doc {
    CertificateDocument doc;
    explicit Doc(int pages, bool duplicateField = false)
    {
        fixtures::TemplateShape shape;
        shape.pages.clear();
        // Field 60 goes on the first page only, and only on request; the other pages get field 10.
        for (int p = 0; p < pages; ++p)
            shape.pages << QList<int>{p == 0 && duplicateField ? 60 : 10};
        shape.layoutIds = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("21")};
        EXPECT_TRUE(fixtures::makeFromTemplate(doc, shape));
        // LAYL texts: "Układ 1", "Układ 2", "Układ 21".
        const char* pupils[][2] = {{"Ala", "1"}, {"Bartek", "2"}, {"Celina", "1"}};
        // The second value is the pupil's layout number: two pupils on layout 1 and one on layout
        // 2. A new pupil is added at the end, hence the index PupilCount() - 1.
        for (const auto& p : pupils) {
            EXPECT_TRUE(doc.AppendPerson());
            doc.SetPersonValue(doc.PupilCount() - 1, PersonDesc, QString::fromLatin1(p[0]));
            doc.SetPersonValue(doc.PupilCount() - 1, PersonId, QString::fromLatin1(p[1]));
        }
    }
};

QStringList items(const QListWidget* list, bool selectedOnly = false)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (!selectedOnly || list->item(i)->isSelected())
            out << list->item(i)->text();
    return out;
}

TEST(PrintDialog, PaperFollowsThePageCount)
{
    // A3 is offered from three pages up. With two, FillFrom() must also take the choice off the A3
    // button, or the dialog would stand on paper that cannot be chosen.
    const struct {
        int pages;
        bool a3Enabled;
        int a4Maximum;
    } cases[] = {{2, false, 2}, {3, true, 3}, {4, true, 4}};
    for (const auto& c : cases) {
        TDrukowanieFORM dialog;
        Doc d(c.pages);
        dialog.A3RB->setChecked(true); // left from an earlier use
        dialog.FillFrom(d.doc);
        EXPECT_EQ(dialog.A3RB->isEnabled(), c.a3Enabled) << c.pages;
        EXPECT_EQ(dialog.A4RB->isChecked(), !c.a3Enabled) << c.pages;
        // A4 is chosen by hand before the limit is read, because with A3 kept the limit would be
        // 2.
        dialog.A4RB->setChecked(true);
        EXPECT_EQ(dialog.StrDoSE->maximum(), c.a4Maximum) << c.pages;
        EXPECT_FALSE(dialog.MMSE->isEnabled());
        if (c.a3Enabled) {
            dialog.A3RB->setChecked(true);
            // On A3 the range counts booklet sides, not pages, so the limit is 2 for three pages
            // as well as for four.
            EXPECT_EQ(dialog.StrDoSE->maximum(), 2);
            EXPECT_TRUE(dialog.MMSE->isEnabled());
            EXPECT_TRUE(dialog.MML->isEnabled());
        }
    }
}

TEST(PrintDialog, RangeRules)
{
    TDrukowanieFORM dialog;
    Doc d(4);
    dialog.FillFrom(d.doc);
    // The pictures follow the paper and the order.
    EXPECT_EQ(dialog.FormatI->pixmap().toImage(), TDrukowanieFORM::Picture(0).toImage());
    EXPECT_EQ(dialog.SortowanieI->pixmap().toImage(), TDrukowanieFORM::Picture(3).toImage());
    dialog.CrtvectwRB->setChecked(true);
    EXPECT_EQ(dialog.SortowanieI->pixmap().toImage(), TDrukowanieFORM::Picture(2).toImage());
    // If the two pictures were the same, the checks above would pass without the picture ever
    // changing.
    EXPECT_NE(TDrukowanieFORM::Picture(2).toImage(), TDrukowanieFORM::Picture(3).toImage());
    // A4 3 to 4, then A3: 2 to 2.
    dialog.StrDoSE->setValue(4);
    dialog.StrOdSE->setValue(3);
    dialog.A3RB->setChecked(true);
    EXPECT_EQ(dialog.StrOdSE->value(), 2);
    EXPECT_EQ(dialog.StrDoSE->value(), 2);
    EXPECT_EQ(dialog.FormatI->pixmap().toImage(), TDrukowanieFORM::Picture(1).toImage());
    // Raising "od" above "do" raises "do".
    dialog.A4RB->setChecked(true);
    dialog.StrOdSE->setValue(1);
    dialog.StrDoSE->setValue(2);
    dialog.StrOdSE->setValue(3);
    EXPECT_EQ(dialog.StrDoSE->value(), 3);
    // Lowering "do" below "od" keeps "do" the larger one.
    dialog.StrDoSE->setValue(1);
    // Checks the order of the two values only, not which of the boxes gave way.
    EXPECT_LE(dialog.StrOdSE->value(), dialog.StrDoSE->value());
}

TEST(PrintDialog, LayoutListAndPupilsOfTheChosenLayout)
{
    TDrukowanieFORM dialog;
    Doc d(2);
    dialog.FillFrom(d.doc);
    EXPECT_EQ(items(dialog.DrukiLB), (QStringList{QStringLiteral("Kompletne, Układ 1"), QStringLiteral("Kompletne, Układ 2"),
                                                  QStringLiteral("Układ 21, Układ 1")}));
    EXPECT_EQ(dialog.DrukiLB->currentRow(), 0);
    EXPECT_EQ(items(dialog.UczniowieLB, true), (QStringList{QStringLiteral("Ala"), QStringLiteral("Celina")}));
    dialog.DrukiLB->setCurrentRow(1);
    EXPECT_EQ(items(dialog.UczniowieLB, true), (QStringList{QStringLiteral("Bartek")}));
    dialog.DrukiLB->setCurrentRow(2);
    // Layout 21 is printed for the pupils of layout 1, so the same two are selected as in the
    // first row.
    EXPECT_EQ(items(dialog.UczniowieLB, true), (QStringList{QStringLiteral("Ala"), QStringLiteral("Celina")}));
    dialog.UczniowieLB->item(0)->setSelected(false);
    const printing::PrintSettings s = dialog.Settings();
    EXPECT_EQ(s.layoutIndex, 2);
    // One flag for each pupil in the list, in list order, and not for each pupil of the document:
    // two flags here, although the document has three pupils.
    EXPECT_EQ(s.selected, (QList<bool>{false, true}));
}

TEST(PrintDialog, DuplicateBoxOnlyWithItsFieldAndClearedAtEveryOpening)
{
    TDrukowanieFORM dialog;
    Doc with(2, true);
    Doc without(2, false);
    dialog.FillFrom(with.doc);
    EXPECT_TRUE(dialog.DuplikatyCB->isVisibleTo(&dialog));
    dialog.DuplikatyCB->setChecked(true);
    EXPECT_TRUE(dialog.Settings().markDuplicates);
    dialog.FillFrom(with.doc);
    EXPECT_FALSE(dialog.DuplikatyCB->isChecked());
    dialog.FillFrom(without.doc);
    EXPECT_FALSE(dialog.DuplikatyCB->isVisibleTo(&dialog));
    // A hidden box may still hold a tick. Settings() has to ignore it when the document has no
    // such field.
    dialog.DuplikatyCB->setChecked(true);
    EXPECT_FALSE(dialog.Settings().markDuplicates);
}

TEST(PrintDialog, PaperOrderCorrectionsAndRangeStayBetweenOpenings)
{
    TDrukowanieFORM dialog;
    Doc d(4);
    dialog.FillFrom(d.doc);
    dialog.A3RB->setChecked(true);
    dialog.CrtvectwRB->setChecked(true);
    dialog.MLSE->setValue(-7);
    dialog.MTSE->setValue(12);
    dialog.MMSE->setValue(3);
    dialog.StrDoSE->setValue(2);
    dialog.StrOdSE->setValue(2);
    // An empty selection would show up as false flags below if it outlived the next FillFrom().
    dialog.UczniowieLB->clearSelection();
    dialog.FillFrom(d.doc);
    const printing::PrintSettings s = dialog.Settings();
    EXPECT_TRUE(s.a3);
    EXPECT_TRUE(s.byCertificate);
    EXPECT_EQ(s.right, -7);
    EXPECT_EQ(s.down, 12);
    EXPECT_EQ(s.middle, 3);
    EXPECT_EQ(s.from, 2);
    EXPECT_EQ(s.to, 2);
    // The pupils are chosen afresh: all selected.
    EXPECT_EQ(s.selected, (QList<bool>{true, true}));
    EXPECT_EQ(dialog.MLSE->minimum(), -50);
    EXPECT_EQ(dialog.MLSE->maximum(), 50);
}

// Polish users type corrections with a decimal comma: the box takes the nearest whole
// millimetre (half away from zero), never the digits run together.
TEST(PrintDialog, CorrectionsTypedWithADecimalCommaAreRounded)
{
    // None of the results equals the 33 put in before typing, so a box that ignored the keys would
    // fail. The last text rounds up to 50, the upper limit of the box.
    const struct {
        const char* typed;
        int mm;
    } cases[] = {
        {"1,5", 2}, {"-1,5", -2}, {"2,4", 2}, {"0,4", 0}, {"1.5", 2}, {"12", 12}, {"-7", -7}, {"49,6", 50},
    };
    TDrukowanieFORM dialog;
    Doc d(4);
    dialog.FillFrom(d.doc);
    dialog.show();
    // Key focus needs an active window; without it the box might not get the focus, nor take its
    // value on leaving.
    QApplication::setActiveWindow(&dialog);
    for (const auto& c : cases) {
        for (QSpinBox* box : {dialog.MLSE, dialog.MTSE}) {
            box->setValue(33);
            box->setFocus();
            // The typed text replaces the old value instead of being added to it.
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            QTest::keyClick(box, Qt::Key_Tab); // leaving the box takes the value
            EXPECT_EQ(box->value(), c.mm) << c.typed << " in " << box->objectName().toStdString();
        }
    }
    // The last text typed into MLSE, 49,6, arrives in the settings as the rounded 50.
    EXPECT_EQ(dialog.Settings().right, 50);
    dialog.hide();
}

} // namespace
