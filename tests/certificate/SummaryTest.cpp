#include "GradesFixture.h"

#include "certificate/PupilSummary.h"
#include "certificate/QN_Wyroznienie.h"
#include "core/ProgramState.h"
#include "core/QN_Uzytkowe.h"
#include "platform/env/Environment.h"
#include "support/UiDoubles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace fixtures;
using testing_support::MessageRecorder;
using testing_support::ModalScript;

namespace {

// Conduct, then eight subjects: two fixed, six of the user's own.
const Subjects kNine{{"100", "zachowanie"}, {"102", "polski"}, {"103", "matematyka"}, {"202", "a"}, {"202", "b"},
                     {"202", "c"},          {"202", "d"},      {"202", "e"},          {"202", "f"}};
// Pages with the promotion wording.
const QList<QList<int>> kWordingPage{{10, 18, 19}};

struct PolishLocale {
    PolishLocale() { env::setUserLocale(QLocale(QLocale::Polish, QLocale::Poland)); }
    ~PolishLocale() { env::resetUserLocale(); }
};

} // namespace

TEST(PupilSummary, AverageOfTheCountedDigitGrades)
{
    PolishLocale polish;
    struct Case { const char* grades; const char* shown; };
    const Case cases[] = {
        {"O1O5O5O4M6O O O O ", "4,67"}, // conduct and a subject not counted are left out
        {"O6O5N5Z4U4X1F1MxO ", "4,50"}, // additional, vocational, supplementary count when counted
        {"O5OxOZOUONO O O O ", ""},     // nothing to count
        {"O5O5O5O5O5O5O5O4O3", "4,62"}, // 37 / 8 = 4.625: the half goes to the even hundredth
        {"O5O5O5O5O5O5O5O5O4", "4,88"}, // 39 / 8 = 4.875
        {"O5O5O5O5O5O5O5O5O5", "5,00"},
    };
    for (const Case& c : cases) {
        CertificateDocument doc;
        ASSERT_TRUE(makeGradesDocument(doc, kNine, {QString::fromLatin1(c.grades)}));
        EXPECT_EQ(AverageText(doc, 0), QString::fromUtf8(c.shown)) << c.grades;
    }
}

TEST(PupilSummary, PromotionStopsOnlyAtAMandatorySubject)
{
    struct Case { const char* grades; bool promoted; };
    const Case cases[] = {
        {"O5O2O3N4Z5U6M2X2F2", true},
        {"O1O2O2O2O2O2O2O2O2", true},  // 1 in conduct is a conduct grade
        {"O5O1O5O5O5O5O5O5O5", false}, // a mandatory subject graded 1
        {"O5O5O5O5O5O5O5O5O1", false}, // ... wherever it stands
        {"O5ONO5O5O5O5O5O5O5", false}, // not classified
        {"ONO5O5O5O5O5O5O5O5", false}, // conduct not classified
        {"O5O5O5Z1N1U1X1F1MN", true},  // other kinds never stop it
        {"O5O5O5O5O5O5O5OxO ", true},
    };
    for (const Case& c : cases) {
        CertificateDocument doc;
        ASSERT_TRUE(makeGradesDocument(doc, kNine, {QString::fromLatin1(c.grades)}));
        EXPECT_EQ(IsPromoted(doc, 0), c.promoted) << c.grades;
    }
}

TEST(PupilSummary, DistinctionComparesTheShownAverageAndConductWithTheThresholds)
{
    struct Case { const char* grades; double minAverage; int minBehaviour; bool qualifies; };
    const Case cases[] = {
        {"O5O5O5O5O5O5O5O5O5", 4.75, 4, true},
        {"O4O5O5O5O5O5O5O4O4", 4.75, 4, true},  // 38 / 8 = 4.75 and conduct 4: both at their edge
        {"O3O5O5O5O5O5O5O5O5", 4.75, 4, false}, // conduct below
        {"O4O5O5O5O5O5O4O4O4", 4.75, 4, false}, // 37 / 8 shows 4.62
        {"O4O5O5O5O5O5O4O4O4", 4.62, 4, true},  // the tie: 4.625 shows 4.62 and reaches 4.62
        {"O4O5O5O5O5O5O4O4O4", 4.63, 4, false},
        {"OxO6O6O6O6O6O6O6O6", 4.75, 2, false}, // conduct not graded counts as 1
        {"O O6O6O6O6O6O6O6O6", 4.75, 1, true},
        {"OZO6O6O6O6O6O6O6O6", 4.75, 1, false}, // exempt conduct counts as 0
        {"O6O6O6O6O6O6O6O6O1", 4.75, 4, false}, // not promoted
        {"O6OxOxOxOxOxOxOxOx", 0.01, 4, false}, // no average counts as 0
        {"O6O5O5O5O5O5O5O5O5", 4.8, 4, true},   // 5.00 against a threshold typed as 4.8
        // The mean rounds up to the threshold: the shown average reaches it, the exact
        // mean would not.
        {"O5O5O5O5O5O5O5O5O4", 4.88, 4, true},  // 39 / 8 = 4.875 shows 4.88
        {"O5O5O5O4OxOxOxOxOx", 4.67, 4, true},  // 14 / 3 = 4.666... shows 4.67
        {"O5O5O5O4OxOxOxOxOx", 4.68, 4, false},
        {"O5O5O5O5O5O5O4O4O4", 4.625, 4, false}, // 37 / 8 = 4.625 exactly, but shows 4.62
    };
    for (const Case& c : cases) {
        CertificateDocument doc;
        ASSERT_TRUE(makeGradesDocument(doc, kNine, {QString::fromLatin1(c.grades)}));
        EXPECT_EQ(QualifiesForDistinction(doc, 0, {c.minAverage, c.minBehaviour}), c.qualifies)
            << c.grades << " " << c.minAverage;
    }
    // The rounded average against the threshold as numbers.
    EXPECT_TRUE(ReachesMinAverage(RoundTo2(4.7451), 4.75));
    EXPECT_FALSE(ReachesMinAverage(RoundTo2(4.7449), 4.75));
    EXPECT_TRUE(ReachesMinAverage(4.8, 4.75 + 0.05));
}

TEST(PupilSummary, TheDecisionIsStoredInIdPromAndTheWording)
{
    struct Case { const char* grades; int bases; const char* id; const char* prom; const char* dash; const char* e; };
    const Case cases[] = {
        {"O5O5O5O5O5O5O5O5O5", 2, "2", "tak", "-", "ę"},
        {"O5O5O5O5O5O5O5O5O5", 1, "1", "tak", "-", "ę"}, // no second base layout: the ordinary certificate
        {"O5O3O3O3O3O3O3O3O3", 2, "1", "tak", "-", "ę"},
        {"O5O1O3O3O3O3O3O3O3", 2, "1", "nie", "nie", "i"},
    };
    for (const Case& c : cases) {
        CertificateDocument doc;
        const QStringList layouts = c.bases == 2 ? QStringList{"1", "2", "11", "12"} : QStringList{"1", "11"};
        ASSERT_TRUE(makeGradesDocument(doc, kNine, {QString::fromLatin1(c.grades)}, true, kWordingPage, layouts));
        DecidePupilSummary(doc, 0, {4.75, 4});
        EXPECT_EQ(doc.PersonValue(0, PersonId), QString::fromLatin1(c.id)) << c.grades;
        EXPECT_EQ(doc.PersonValue(0, PersonProm), QString::fromLatin1(c.prom));
        EXPECT_EQ(doc.GetFieldValue(0, 18), QString::fromUtf8(c.dash));
        EXPECT_EQ(doc.GetFieldValue(0, 19), QString::fromUtf8(c.e));
        EXPECT_EQ(PromotionCellText(doc, 0), QString::fromLatin1(c.prom));
        EXPECT_FALSE(CertificateKindDiffers(doc, 0, {4.75, 4}));
        EXPECT_FALSE(PromotionDiffers(doc, 0));
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST(PupilSummary, ManualChoicesAndTheMarksOfWhatNoLongerMatches)
{
    CertificateDocument doc;
    ASSERT_TRUE(makeGradesDocument(doc, kNine, {"O5O3O3O3O3O3O3O3O3"}, true, kWordingPage));
    const DistinctionThresholds t{4.75, 4};
    DecidePupilSummary(doc, 0, t);
    ASSERT_EQ(CertificateCellText(doc, 0), QStringLiteral("Układ 1"));

    // The second base layout chosen by hand: promoted, the wording stays as it was.
    doc.SetFieldsOfType(0, 18, QStringLiteral("???"));
    ChooseCertificateKind(doc, 0, 1);
    EXPECT_EQ(doc.PersonValue(0, PersonId), QStringLiteral("2"));
    EXPECT_EQ(doc.PersonValue(0, PersonProm), QStringLiteral("-"));
    EXPECT_EQ(doc.GetFieldValue(0, 18), QStringLiteral("???"));
    EXPECT_EQ(PromotionCellText(doc, 0), QStringLiteral("tak"));
    EXPECT_EQ(CertificateCellText(doc, 0), QStringLiteral("Układ 2"));
    EXPECT_TRUE(CertificateKindDiffers(doc, 0, t)); // the grades do not earn it

    // "nie" takes the distinction back.
    ChoosePromotion(doc, 0, false);
    EXPECT_EQ(doc.PersonValue(0, PersonId), QStringLiteral("1"));
    EXPECT_EQ(doc.PersonValue(0, PersonProm), QStringLiteral("nie"));
    EXPECT_EQ(doc.GetFieldValue(0, 18), QStringLiteral("nie"));
    EXPECT_EQ(doc.GetFieldValue(0, 19), QStringLiteral("i"));
    EXPECT_EQ(PromotionCellText(doc, 0), QStringLiteral("nie"));
    EXPECT_TRUE(PromotionDiffers(doc, 0));
    EXPECT_FALSE(CertificateKindDiffers(doc, 0, t));

    // The first layout chosen again: the promotion follows the grades.
    ChooseCertificateKind(doc, 0, 0);
    EXPECT_EQ(doc.PersonValue(0, PersonProm), QStringLiteral("tak"));
    EXPECT_FALSE(PromotionDiffers(doc, 0));

    // A grade change decides again and overrides the choice.
    ChoosePromotion(doc, 0, false);
    DecidePupilSummary(doc, 0, t);
    EXPECT_EQ(doc.PersonValue(0, PersonProm), QStringLiteral("tak"));
}

TEST(PupilSummary, WithoutTheWordingTheCellFollowsProm)
{
    CertificateDocument doc;
    ASSERT_TRUE(makeGradesDocument(doc, kNine, {"O5O1O3O3O3O3O3O3O3"}));
    DecidePupilSummary(doc, 0, {4.75, 4});
    EXPECT_EQ(PromotionCellText(doc, 0), QStringLiteral("nie"));
}

// --- The thresholds dialog -------------------------------------------------------------

TEST(DistinctionConditions, EntriesPerScaleSpinAndChecks)
{
    PolishLocale polish;
    MessageRecorder messages;
    ModalScript script;
    ProgramSettings& settings = AppState().settings;
    settings.MinAverage = 4.75;
    settings.MinBehaviour = 6;

    // The older scale has no 6: nothing is selected and OK asks for a choice.
    QStringList entries;
    script.then([&](QDialog& d) {
        auto& f = static_cast<TWyroznienieFORM&>(d);
        for (int i = 0; i < f.ZachowanieCB->count(); ++i)
            entries << f.ZachowanieCB->itemText(i);
        EXPECT_EQ(f.ZachowanieCB->currentIndex(), -1);
        EXPECT_EQ(f.SredniaE->text(), QStringLiteral("4,75"));
        f.OkBB->click();
        EXPECT_TRUE(f.isVisible());
        d.reject();
    });
    EXPECT_FALSE(EditDistinctionConditions(false));
    EXPECT_EQ(entries, QStringList({"2 - nieodpowiednie", "3 - poprawne", "4 - dobre", "5 - wzorowe"}));
    EXPECT_EQ(messages.texts(), QStringList{kNoConductChosen});
    EXPECT_EQ(settings.MinBehaviour, 6);

    messages.clear();
    script.then([&](QDialog& d) {
        auto& f = static_cast<TWyroznienieFORM&>(d);
        EXPECT_EQ(f.ZachowanieCB->count(), 5);
        EXPECT_EQ(f.ZachowanieCB->currentText(), QStringLiteral("6 - wzorowe"));
        // Spin: 0.05 a step, at most 6, at least 1.
        f.UpDown1Up->click();
        EXPECT_EQ(f.SredniaE->text(), QStringLiteral("4,80"));
        f.SredniaE->setText(QStringLiteral("6"));
        f.UpDown1Up->click();
        EXPECT_EQ(f.SredniaE->text(), QStringLiteral("6"));
        f.SredniaE->setText(QStringLiteral("1"));
        f.UpDown1Down->click();
        EXPECT_EQ(f.SredniaE->text(), QStringLiteral("1"));
        for (const char* wrong : {"0", "6,01", "abc"}) {
            f.SredniaE->setText(QString::fromLatin1(wrong));
            f.OkBB->click();
            EXPECT_TRUE(f.isVisible()) << wrong;
        }
        f.SredniaE->setText(QStringLiteral("5,1"));
        f.ZachowanieCB->setCurrentIndex(2);
        f.OkBB->click();
    });
    EXPECT_TRUE(EditDistinctionConditions(true));
    EXPECT_EQ(messages.count(kAverageWrong), 3);
    EXPECT_DOUBLE_EQ(settings.MinAverage, 5.1);
    EXPECT_EQ(settings.MinBehaviour, 4);
    settings = ProgramSettings{};
}
