// The field-properties dialog: what it shows of a selection, what it gives back, what
// it refuses; and how its values change an element of the designer page.
#include "DesignerFixture.h"

#include "support/UiDoubles.h"
#include "templates/FieldPropertiesEdit.h"
#include "templates/QX_Wlasciwosci.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <string>

using testing_support::MessageRecorder;
using testing_support::ModalScript;
using testing_support::clickButton;

namespace {

// Common starting point of the dialog tests: plain Arial 10 without condensation or indent. Each
// test then changes just what it is about.
FieldProperties arialTen()
{
    FieldProperties v;
    v.font = QStringLiteral("Arial");
    v.size = QStringLiteral("10");
    v.indent = QStringLiteral("0");
    return v;
}

// A measurer whose metrics follow the size: ascent 4 px and height 5 px a point.
class SizedMeasurer final : public measure::TextMeasurer {
public:
    // The text is ignored and the points are cut to a whole number: 12 gives an ascent of 48 px
    // and a height of 60 px.
    measure::TextMetrics measure(const measure::FontSpec& font, const QString&) const override
    {
        const int p = int(font.points);
        return {4 * p, 5 * p, 0};
    }
};

} // namespace

// The dialog blocks inside EditFieldProperties, so each test first queues what is to happen in it
// and then opens it. The call returns 1 for accepted, 0 for cancelled and -1 for deleting the
// field. One dialog serves all openings of a test, so a new opening must not show what the last
// one left.
class FieldPropertiesTest : public ::testing::Test {
protected:
    TWlasciwosciFORM dialog;
    ModalScript script;
    MessageRecorder messages;
};

// A cleared "known" flag means that the selected fields differ in that value. The dialog shows no
// choice for it, and accepting without touching it must hand the flag back cleared.
TEST_F(FieldPropertiesTest, ShowsSharedValuesAndGraysMixedOnes)
{
    FieldProperties v = arialTen();
    v.knownFont = false;
    v.knownBold = false;
    v.italic = true;
    bool perPupil = true;
    script.then([&](QDialog&) {
        EXPECT_EQ(dialog.CzcionkiLB->selectedItems().size(), 0);
        EXPECT_EQ(dialog.BoldCB->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(dialog.ItalicCB->checkState(), Qt::Checked);
        EXPECT_EQ(dialog.RozmiarE->text(), QStringLiteral("10"));
        // The size "10" has no part after a bar, so the condensation box stays empty.
        EXPECT_TRUE(dialog.ZTE->text().isEmpty());
        EXPECT_FALSE(dialog.PodgladL->isVisible());
        // Hidden because the second argument is false; the delete button below follows the last
        // argument in the same way.
        EXPECT_FALSE(dialog.WspolnaCB->isVisible());
        EXPECT_FALSE(dialog.UsunPoleB->isVisible());
        clickButton(dialog, "OkBB");
    });
    ASSERT_EQ(dialog.EditFieldProperties(v, false, perPupil, false), 1);
    // Untouched mixed values stay unknown: each field keeps its own font and bold.
    EXPECT_FALSE(v.knownFont);
    EXPECT_FALSE(v.knownBold);
    EXPECT_FALSE(v.bold);
    EXPECT_TRUE(v.italic);
    EXPECT_TRUE(v.knownSize);
    // The empty condensation box adds nothing to the size, not even "|0".
    EXPECT_EQ(v.size, QStringLiteral("10"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(FieldPropertiesTest, TheUsersChoicesCountFillingInDoesNot)
{
    FieldProperties v = arialTen();
    v.knownFont = false;
    v.knownBold = false;
    bool perPupil = true;
    script.then([&](QDialog&) {
        // Filling the list and the boxes on opening also changes them, but must not count as a
        // choice by the user.
        EXPECT_FALSE(dialog.flags().knownFont);
        const auto found = dialog.CzcionkiLB->findItems(QStringLiteral("Times New Roman"), Qt::MatchFixedString);
        ASSERT_FALSE(found.isEmpty());
        dialog.CzcionkiLB->setCurrentItem(found.first());
        // From the half-checked state one click leads to checked, so bold comes back as true.
        dialog.BoldCB->click();
        EXPECT_TRUE(dialog.flags().knownFont);
        EXPECT_TRUE(dialog.flags().knownBold);
        EXPECT_TRUE(dialog.PodgladL->isVisible());
        clickButton(dialog, "OkBB");
    });
    ASSERT_EQ(dialog.EditFieldProperties(v, false, perPupil, false), 1);
    EXPECT_EQ(v.font, QStringLiteral("Times New Roman"));
    EXPECT_TRUE(v.knownFont);
    EXPECT_TRUE(v.bold);
}

TEST_F(FieldPropertiesTest, RefusesWhatCannotBeApplied)
{
    // One case: values changes the properties before the dialog opens, typing changes the boxes
    // once it is open. Either may be empty, so both are tested before they are called.
    struct Row {
        const char* name;
        std::function<void(FieldProperties&)> values;
        std::function<void(TWlasciwosciFORM&)> typing;
        QString message; // empty: accepted
    };
    // Indent and line height may be left empty, the size may not. A decimal comma is accepted, as
    // "4,5" shows.
    const Row rows[] = {
        {"font not installed", [](FieldProperties& v) { v.font = QStringLiteral("Brak Takiej Czcionki"); }, {},
         kNoFontChosen},
        {"size 0", {}, [](TWlasciwosciFORM& d) { d.RozmiarE->setText(QStringLiteral("0")); }, kSizeNotANumber},
        {"size empty", {}, [](TWlasciwosciFORM& d) { d.RozmiarE->clear(); }, kSizeNotANumber},
        {"size abc", {}, [](TWlasciwosciFORM& d) { d.RozmiarE->setText(QStringLiteral("abc")); }, kSizeNotANumber},
        {"size negative", {}, [](TWlasciwosciFORM& d) { d.RozmiarE->setText(QStringLiteral("-3")); }, kSizeNotANumber},
        {"indent x", {}, [](TWlasciwosciFORM& d) { d.IndentE->setText(QStringLiteral("x")); }, kIndentNotANumber},
        {"indent empty", {}, [](TWlasciwosciFORM& d) { d.IndentE->clear(); }, {}},
        {"line height -1", {}, [](TWlasciwosciFORM& d) { d.LHE->setText(QStringLiteral("-1")); },
         kLineHeightNotANumber},
        {"line height x", {}, [](TWlasciwosciFORM& d) { d.LHE->setText(QStringLiteral("x")); }, kLineHeightNotANumber},
        {"line height empty", {}, [](TWlasciwosciFORM& d) { d.LHE->clear(); }, {}},
        {"line height 4,5", {}, [](TWlasciwosciFORM& d) { d.LHE->setText(QStringLiteral("4,5")); }, {}},
    };
    for (const Row& row : rows) {
        // "Usuń pole" deletes the field whatever the other boxes hold.
        for (const char* button : {"OkBB", "UsunPoleB"}) {
            const bool deleting = QLatin1String(button) == QLatin1String("UsunPoleB");
            SCOPED_TRACE(std::string(row.name) + " " + button);
            // The recorder lives as long as the fixture, so texts of the previous case would
            // otherwise be counted here.
            messages.clear();
            FieldProperties v = arialTen();
            // A line height to begin with, so that the case which clears the box really removes
            // something.
            v.lineHeight = QStringLiteral("5");
            if (row.values)
                row.values(v);
            bool perPupil = true;
            bool stillOpen = false;
            script.then([&](QDialog&) {
                if (row.typing)
                    row.typing(dialog);
                clickButton(dialog, button);
                // After a refusal the dialog stays open. It must then be cancelled, or
                // EditFieldProperties would never return.
                stillOpen = dialog.result() != QDialog::Accepted;
                if (stillOpen)
                    clickButton(dialog, "AnulujBB");
            });
            // The last argument makes the delete button available in the runs that press it.
            const int result = dialog.EditFieldProperties(v, false, perPupil, deleting);
            if (deleting) {
                EXPECT_EQ(result, -1);
                EXPECT_TRUE(messages.texts().isEmpty());
            } else if (row.message.isEmpty()) {
                EXPECT_EQ(result, 1);
                EXPECT_TRUE(messages.texts().isEmpty());
            } else {
                EXPECT_TRUE(stillOpen);
                EXPECT_EQ(result, 0);
                // Exactly one message, and the right one, for each refusal.
                EXPECT_EQ(messages.texts(), QStringList{row.message});
            }
        }
    }
}

TEST_F(FieldPropertiesTest, CondensationJoinsTheSize)
{
    struct Row {
        const char* zte;
        const char* size;
    };
    // The condensation follows the size after a bar. Zero, text that is no number and a value as
    // large as 25 are dropped without refusing the dialog; 19 and negative values are kept.
    const Row rows[] = {{"3", "12|3"}, {"25", "12"}, {"x", "12"}, {"-2", "12|-2"}, {"0", "12"}, {"19", "12|19"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.zte);
        FieldProperties v = arialTen();
        bool perPupil = true;
        script.then([&](QDialog&) {
            dialog.RozmiarE->setText(QStringLiteral("12"));
            dialog.ZTE->setText(QLatin1String(row.zte));
            clickButton(dialog, "OkBB");
        });
        ASSERT_EQ(dialog.EditFieldProperties(v, false, perPupil, false), 1);
        EXPECT_EQ(v.size, QLatin1String(row.size));
    }
}

// The box shows the opposite of perPupil: false on entry means checked, and unchecking it gives
// true. The flag is both input and output.
TEST_F(FieldPropertiesTest, CommonValueBoxAndDeletion)
{
    FieldProperties v = arialTen();
    bool perPupil = false;
    script.then([&](QDialog&) {
        EXPECT_TRUE(dialog.WspolnaCB->isVisible());
        EXPECT_TRUE(dialog.WspolnaCB->isChecked());
        EXPECT_TRUE(dialog.UsunPoleB->isVisible());
        dialog.WspolnaCB->click();
        clickButton(dialog, "OkBB");
    });
    ASSERT_EQ(dialog.EditFieldProperties(v, true, perPupil, true), 1);
    EXPECT_TRUE(perPupil);

    // Deleting and cancelling are tried on the same dialog after an accepted run, so a result kept
    // from the last opening would show.
    script.then([&](QDialog&) { clickButton(dialog, "UsunPoleB"); });
    EXPECT_EQ(dialog.EditFieldProperties(v, true, perPupil, true), -1);
    script.then([&](QDialog&) { clickButton(dialog, "AnulujBB"); });
    // Copied before the call, since v is passed in to be changed.
    FieldProperties before = v;
    EXPECT_EQ(dialog.EditFieldProperties(v, true, perPupil, true), 0);
    EXPECT_EQ(v.size, before.size);
}

TEST_F(FieldPropertiesTest, ArrowsStepTheBoxes)
{
    FieldProperties v = arialTen();
    v.knownIndent = false;
    bool perPupil = true;
    script.then([&](QDialog&) {
        // Button 1 of a pair steps up and button 0 down. The steps are 0.5 for the size, 0.25 for
        // the indent and 1 for the condensation.
        dialog.UpDown3[1]->click(); // 10.5
        dialog.UpDown1[1]->click(); // indent 0.25, now known
        dialog.UpDown4[0]->click(); // condensation -1
        clickButton(dialog, "OkBB");
    });
    ASSERT_EQ(dialog.EditFieldProperties(v, false, perPupil, false), 1);
    EXPECT_EQ(v.size, QStringLiteral("10.5|-1"));
    // Using an arrow counts as a choice, just like typing, so the mixed indent becomes known.
    EXPECT_TRUE(v.knownIndent);
    // Compared as a number, so the test does not depend on how the box writes the fraction.
    EXPECT_DOUBLE_EQ(ReadTypedNumber(v.indent, 0), 0.25);
}

TEST(FontList, OffersTheNamesTemplatesUse)
{
    // The three names are required without asking whether this system has such fonts.
    const QStringList names = AvailableFontNames({});
    for (const char* name : {"Arial", "Times New Roman", "Courier New"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    // Families installed from several foundries ("C059 [URW]", "C059 [UKWN]") are offered
    // once, by their family name alone.
    for (const QString& name : names)
        EXPECT_FALSE(name.contains(QLatin1String(" ["))) << name.toStdString();
    // A set drops repeated names, so equal sizes mean that none is offered twice.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    // The part before " [" is the family name: "C059 [URW]" becomes "C059". No installed family
    // may be lost by the merging.
    for (const QString& family : QFontDatabase::families())
        EXPECT_TRUE(names.contains(family.section(QLatin1String(" ["), 0, 0))) << family.toStdString();
}

TEST(FieldTypes, CommonAndPerPupilPairs)
{
    struct Row {
        int type, common, perPupil;
    };
    // Two kinds of pairs: for 2, 5 and 8 the per-pupil type is the next number, from 29 on it is
    // the same number negated. Either member of a pair may be given. Type 10 has no partner and
    // comes back unchanged.
    const Row rows[] = {{2, 2, 3}, {3, 2, 3}, {5, 5, 6}, {6, 5, 6}, {8, 8, 9}, {9, 8, 9},
                        {29, 29, -29}, {-30, 30, -30}, {31, 31, -31}, {10, 10, 10}};
    for (const Row& r : rows) {
        EXPECT_EQ(templates::PairedType(r.type, false), r.common) << r.type;
        EXPECT_EQ(templates::PairedType(r.type, true), r.perPupil) << r.type;
        EXPECT_EQ(templates::HasCommonPair(r.type), r.type != 10) << r.type;
    }
}

// Properties of several fields are reduced to one set, and a flag stays set only where the fields
// agree.
TEST(SelectionValues, FlagsClearWhereFieldsDiffer)
{
    const templates::StyleText a(QStringLiteral(
        "font-family: Arial; font-size: 10pt; letter-spacing: 0px; font-weight: bold; text-indent: 2mm"));
    const templates::StyleText b(QStringLiteral(
        "font-family: \"Times New Roman\"; font-size: 10pt; letter-spacing: -0px; text-indent: 2mm"));
    // Spacing "0px" and "-0px" are the same condensation of 0, so the size counts as shared. Bold
    // differs because the second style does not mention a weight.
    const FieldProperties p = templates::PropertiesOfSelection({a, b});
    EXPECT_FALSE(p.knownFont);
    EXPECT_FALSE(p.knownBold);
    EXPECT_TRUE(p.knownSize);
    EXPECT_TRUE(p.knownIndent);
    EXPECT_EQ(p.size, QStringLiteral("10|0"));
    EXPECT_EQ(templates::PropertiesOfStyle(b).font, QStringLiteral("Times New Roman"));
    // Condensation is the letter spacing with its sign turned: -3px gives 3.
    EXPECT_EQ(templates::PropertiesOfStyle(
                  templates::StyleText(QStringLiteral("font-size: 12pt; letter-spacing: -3px"))).size,
              QStringLiteral("12|3"));
}

// Three sets of values are applied to the same element. ApplyProperties returns a new style each
// time, so no case builds on the one before it.
TEST(ApplyProperties, KeepsTheBaselineAndFollowsTheSize)
{
    SizedMeasurer sized;
    // The measurer is global and this one is a local variable, so it has to be taken out again
    // before the test ends.
    measure::installTextMeasurer(&sized);
    const templates::StyleText element(QStringLiteral(
        "position: absolute; left: 30mm; top: 46.61mm; width: 100mm; height: 6mm; font-family: Arial; "
        "font-size: 10pt; font-weight: bold; letter-spacing: 0px; text-align: left;"));
    FieldProperties v = arialTen();
    v.font = QStringLiteral("Times New Roman");
    v.size = QStringLiteral("12");
    v.knownBold = false;
    v.italic = true;
    // An empty indent takes the property out of the style instead of writing a zero.
    v.indent.clear();
    templates::AppliedProperties r = templates::ApplyProperties(element, v);
    EXPECT_EQ(r.style.value(QStringLiteral("font-family")), QStringLiteral("\"Times New Roman\""));
    EXPECT_EQ(r.style.value(QStringLiteral("font-size")), QStringLiteral("12pt"));
    EXPECT_EQ(r.style.value(QStringLiteral("letter-spacing")), QStringLiteral("-0px"));
    EXPECT_EQ(r.style.value(QStringLiteral("font-weight")), QStringLiteral("bold")); // left mixed: kept
    EXPECT_EQ(r.style.value(QStringLiteral("font-style")), QStringLiteral("italic"));
    EXPECT_FALSE(r.style.has(QStringLiteral("text-indent")));
    // Height: one line of 12 pt (60 px); top: up by the ascents' difference (48 - 40 px).
    EXPECT_EQ(r.he, QStringLiteral("5.08"));
    EXPECT_EQ(r.style.value(QStringLiteral("height")), QStringLiteral("5.08mm"));
    // The baseline does not move: 46.61 plus an ascent of 3.39 is 50 mm, and about 45.93 plus the
    // larger ascent of 4.06 is 50 mm again.
    EXPECT_EQ(r.wy, FloatToXmlText(46.61 - 8 / 300.0 * 25.4));
    EXPECT_EQ(r.style.value(QStringLiteral("top")), r.wy + QStringLiteral("mm"));
    // The clip follows the new height; its order is top, right, bottom, left, so 100mm is the
    // width of the element.
    EXPECT_EQ(r.style.value(QStringLiteral("clip")), QStringLiteral("rect(0mm, 100mm, 5.08mm, 0mm)"));

    // Condensation -2 spreads the letters; a line height keeps the height and sets the margin.
    v = arialTen();
    v.size = QStringLiteral("10|-2");
    v.lineHeight = QStringLiteral("5");
    r = templates::ApplyProperties(element, v);
    EXPECT_EQ(r.style.value(QStringLiteral("letter-spacing")), QStringLiteral("2px"));
    EXPECT_EQ(r.style.value(QStringLiteral("line-height")), QStringLiteral("5mm"));
    // Measured at 12 points: 60 px = 5.08 mm; margin -(5 - 5.08) / 2.
    EXPECT_EQ(r.style.value(QStringLiteral("margin-top")), QStringLiteral("0.04mm"));
    // Without the line height rule one line of 10 pt would measure 50 px, or 4.23 mm. The height
    // of the element is kept instead.
    EXPECT_EQ(r.style.value(QStringLiteral("height")), QStringLiteral("6mm"));

    // The size as it was ("10" is the element's "10pt" with no condensation): the height
    // the user gave the field stays, only the baseline is kept for the new style.
    v = arialTen();
    // Bold is known this time, so false removes the weight. In the first case the same false was
    // ignored because the flag was cleared.
    v.bold = false;
    r = templates::ApplyProperties(element, v);
    EXPECT_FALSE(r.style.has(QStringLiteral("font-weight")));
    EXPECT_EQ(r.style.value(QStringLiteral("height")), QStringLiteral("6mm"));
    EXPECT_FALSE(r.style.has(QStringLiteral("clip")));
    // An empty he tells that no new height was worked out.
    EXPECT_TRUE(r.he.isEmpty());
    // The ascent is 40 px before and after, so the top stays where it was.
    EXPECT_EQ(r.wy, QStringLiteral("46.61"));
    measure::installTextMeasurer(nullptr);
}
