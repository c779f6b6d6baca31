#include "WindowFixture.h"

#include "certificate/GradeEntry.h"
#include "certificate/GradesGrid.h"
#include "certificate/QN_NoweZajecia.h"
#include "certificate/SubjectList.h"
#include "core/ProgramState.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace fixtures;
using testing_support::MessageRecorder;
using testing_support::ModalScript;

// --- The rules of entering grades -------------------------------------------------------

TEST(GradeEntryRules, KeysEachScaleTakes)
{
    using S = GradeScale;
    struct Case { char key; const char* codes; }; // ordinary, ordinary new, conduct, conduct new; '.' refused
    const Case cases[] = {
        {'5', "5555"}, {'1', "11.1"}, {'6', "66.6"}, {'z', "ZZ.."}, {'Z', "ZZ.."}, {'n', ".N.."},
        {'m', "...."}, {'u', "UUUU"}, {'x', "xxxx"}, {'X', "xxxx"}, {'\b', "xxxx"}, {'\r', "xxxx"},
        {' ', "xxxx"}, {'7', "...."}, {'a', "...."}, {'0', "...."},
    };
    const S scales[] = {S::Ordinary, S::OrdinaryNew, S::Conduct, S::ConductNew};
    for (const Case& c : cases)
        for (int s = 0; s < 4; ++s) {
            const QChar expected = c.codes[s] == '.' ? QChar() : QLatin1Char(c.codes[s]);
            EXPECT_EQ(GradeCodeForKey(QLatin1Char(c.key), scales[s]), expected) << "key " << c.key << " scale " << s;
        }
    EXPECT_EQ(ScaleOf(100, false), S::Conduct);
    EXPECT_EQ(ScaleOf(200, true), S::ConductNew);
    EXPECT_EQ(ScaleOf(101, false), S::Ordinary);
    EXPECT_EQ(ScaleOf(202, true), S::OrdinaryNew);
    const QPair<int, char> buttons[] = {{1, '1'}, {6, '6'}, {10, 'x'}, {11, 'Z'}, {12, 'U'}, {13, 'N'}};
    for (const auto& b : buttons)
        EXPECT_EQ(KeyOfGradeButton(b.first), QLatin1Char(b.second)) << b.first;
}

TEST(GradeEntryRules, TheCursorAfterAGradeAndAStepBack)
{
    // Subjects in columns 3 to 5 (column 2 descriptive), pupils in rows 1 to 3. The cursor
    // wraps to column 2 and steps back into it: the descriptive columns are filled in the
    // same pass as the grades.
    const GridShape g{3, 5, 3};
    using D = FillDirection;
    struct Case { bool forward; D direction; int c, r; int toC, toR; bool beep; };
    const Case cases[] = {
        {true, D::BySubject, 3, 1, 3, 2, false}, {true, D::BySubject, 3, 3, 4, 1, true},
        {true, D::BySubject, 5, 3, 5, 3, true},  {true, D::ByPupil, 3, 1, 4, 1, false},
        {true, D::ByPupil, 5, 1, 2, 2, true},    {true, D::ByPupil, 5, 3, 5, 3, true},
        {true, D::ByPupil, 2, 2, 3, 2, false},   {true, D::BySubject, 2, 3, 3, 1, true},
        {false, D::BySubject, 4, 2, 4, 1, false}, {false, D::BySubject, 4, 1, 3, 3, true},
        {false, D::BySubject, 3, 1, 2, 3, true},  {false, D::BySubject, 2, 1, 2, 1, true},
        {false, D::ByPupil, 4, 2, 3, 2, false},   {false, D::ByPupil, 3, 2, 2, 2, false},
        {false, D::ByPupil, 2, 2, 5, 1, true},    {false, D::ByPupil, 2, 1, 2, 1, true},
    };
    for (const Case& c : cases) {
        const CellMove m = c.forward ? AdvanceAfterGrade(g, c.direction, c.c, c.r) : StepBack(g, c.direction, c.c, c.r);
        EXPECT_EQ(QPoint(m.column, m.row), QPoint(c.toC, c.toR)) << c.forward << " " << c.c << "," << c.r;
        EXPECT_EQ(m.beep, c.beep) << c.forward << " " << c.c << "," << c.r;
    }
}

TEST(GradeEntryRules, MarkMenuItemsByTheKindsInScope)
{
    struct Case { const char* kinds; QList<int> types; int clicked; bool selection; bool single; bool opens; const char* on; };
    // on: tags 1 2 3 6 4 5 as '1' enabled, '0' disabled
    const Case cases[] = {
        {"MXO", {202}, 202, false, true, true, "111110"},
        {"OOO", {202}, 202, false, true, true, "011100"},
        {"NZU", {202}, 202, false, true, true, "111101"},
        {"OO", {101}, 101, false, true, true, "010100"},      // religion: never vocational
        {"OO", {101, 202}, 202, true, false, true, "010000"}, // ... nor supplementary in a selection
        {"OON", {202, 102}, 202, true, false, true, "000000"}, // a fixed subject in the selection
        {"OO", {102}, 102, true, true, false, "000000"},       // a fixed subject alone: no menu
        {"", {-1}, -1, false, true, false, "000000"},          // a descriptive column
    };
    for (const Case& c : cases) {
        const MarkMenuState s = MarkMenuFor(QString::fromLatin1(c.kinds), c.types, c.clicked, c.selection, c.single);
        EXPECT_EQ(s.opens, c.opens) << c.kinds;
        if (!s.opens)
            continue;
        const int tags[] = {1, 2, 3, 6, 4, 5};
        QString on;
        for (int tag : tags)
            on += s.enabled[tag] ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(on, QString::fromLatin1(c.on)) << c.kinds;
    }
    const char* from = "ONMZXUF";
    const char* counted = "ONNZZUU";
    const char* notCounted = "OMMXXFF";
    for (int i = 0; from[i]; ++i) {
        EXPECT_EQ(MarkedKind(QLatin1Char(from[i]), 4), QLatin1Char(counted[i])) << from[i];
        EXPECT_EQ(MarkedKind(QLatin1Char(from[i]), 5), QLatin1Char(notCounted[i])) << from[i];
        EXPECT_EQ(MarkedKind(QLatin1Char(from[i]), 3), QLatin1Char('Z'));
    }
}

// --- The grid in a window -----------------------------------------------------------------

namespace {

class GradesGridTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterGradesPane();
        AppState().settings = ProgramSettings{};
        AppState().settings.ShowPesel = false;
    }
    void TearDown() override
    {
        SetGradesPaneFactory({});
        WindowTest::TearDown();
    }

    // Descriptive subject assessment, conduct, religion, Polish and the pupils' own choir;
    // the promotion wording; three pupils.
    TCrtvFORM* classWindow(bool newScales = true)
    {
        TemplateShape shape;
        shape.pages = {{10, 91, 100, 101, 102, 18, 19}};
        shape.classes = {{"100", "zachowanie"}, {"101", "religia"}, {"102", "język polski"}, {"202", "chór"}};
        TCrtvFORM* w = windowWithPupils(shape, {person("Adam Adamski", "1", "M"), person("Beata Bąk", "2"),
                                                person("Celina Cis", "3")});
        if (!newScales)
            w->Document().DocumentNode().setAttribute(QStringLiteral("numpages"), QStringLiteral("1"));
        w->ShowTab(TCrtvFORM::OcenyTab);
        return w;
    }
    static GradesGridPane& pane(TCrtvFORM* w) { return *GradesPaneOf(*w); }
    static QStringList row(GradesGridPane& g, int r)
    {
        QStringList out;
        for (int c = 0; c < g.ColCount(); ++c)
            out << g.CellText(c, r);
        return out;
    }
    static QStringList entries(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

} // namespace

TEST_F(GradesGridTest, TheGridShowsTheDocument)
{
    MessageRecorder messages;
    TCrtvFORM* w = classWindow();
    GradesGridPane& g = pane(w);
    CertificateDocument& doc = w->Document();
    EXPECT_EQ(w->activeTabIndex(), int(TCrtvFORM::OcenyTab));
    ASSERT_TRUE(g.GradesGridEnabled());
    EXPECT_EQ(g.ColCount(), 4 + 1 + 5);
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(row(g, 0), QStringList({"Nr", "Imiona i nazwisko", "oc. opisowa zajęć", "zachowanie", "religia",
                                      "język polski", "chór", "Średnia", "Promocja", "Świadectwo"}));
    EXPECT_EQ(entries(g.ZajeciaLB), QStringList({"oc. opisowa zajęć", "zachowanie", "religia", "język polski", "chór"}));
    // Religion starts as an additional subject for the first pupil, the others follow him.
    EXPECT_EQ(row(g, 1), QStringList({"1", "Adam Adamski", " x", "O ", "N ", "O ", "O ", "", "tak", "Układ 1"}));
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_TRUE(g.OcenaOpisowaGB->isVisible());
    EXPECT_EQ(g.NazwE->text(), QStringLiteral("1. Adam Adamski"));

    // The descriptive assessment shows in the box; cells and header draw.
    doc.SetFieldValue(1, 91, QStringLiteral("<p>Pracowita&nbsp;uczennica</p>"));
    g.FillGradesGrid();
    EXPECT_EQ(g.CellText(2, 2), QStringLiteral(" t"));
    g.SetCurrentCell(2, 2);
    EXPECT_EQ(g.OcenaM->toPlainText(), QStringLiteral("Pracowita uczennica"));
    g.SetCurrentCell(3, 2);
    EXPECT_TRUE(g.SkalaZachowanieNGB->isVisible());
    EXPECT_FALSE(g.OcenaOpisowaGB->isVisible());
    EXPECT_EQ(g.ZajeciaLB->currentRow(), 1);
    g.SetCurrentCell(5, 2);
    EXPECT_TRUE(g.SkalaZwyklaNGB->isVisible());
    EXPECT_FALSE(g.ZajeciaSG->grab().isNull());
    // The register number and the name are never the current cell: a click there picks the row.
    g.ZajeciaSG->setCurrentCell(0, 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 5);
    QTest::mouseClick(g.ZajeciaSG->viewport(), Qt::LeftButton, {},
                      g.ZajeciaSG->visualItemRect(g.ZajeciaSG->item(2, 1)).center());
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(5, 3));
    // A right click on a subject's header opens the mark menu for its column.
    QHeaderView* header = g.ZajeciaSG->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::RightButton, {}, QPoint(header->sectionViewportPosition(6) + 4, 20));
    EXPECT_TRUE(g.ZajeciaPM->isVisible());
    EXPECT_EQ(g.MarkMenuMode(), 1);
    EXPECT_EQ(g.Col(), 6);
    g.ZajeciaPM->hide();
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(GradesGridTest, TheCertificateColumnFitsItsTextAndShowsItWhole)
{
    TCrtvFORM* w = classWindow();
    GradesGridPane& g = pane(w);
    const QString kind = QStringLiteral("świadectwo ukończenia szkoły z wyróżnieniem");
    w->Document().LayoutList().child(0).setText(kind); // the first base layout, every pupil's
    g.FillGradesGrid();
    const int column = g.ColCount() - 1;
    QTableWidgetItem* cell = g.ZajeciaSG->item(0, column);
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->text(), kind);
    EXPECT_EQ(cell->toolTip(), kind);
    EXPECT_GE(g.ZajeciaSG->columnWidth(column), g.ZajeciaSG->fontMetrics().horizontalAdvance(kind));
    // A short kind keeps the column's usual width.
    w->Document().LayoutList().child(0).setText(QStringLiteral("Układ 1"));
    g.FillGradesGrid();
    EXPECT_EQ(g.ZajeciaSG->columnWidth(column), qRound(80 * w->logicalDpiX() / 96.0));
}

TEST_F(GradesGridTest, AnEmptyClassHasAnEmptyDisabledGrid)
{
    TemplateShape shape;
    shape.pages = {{10, 100}};
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->NewFromTemplate(packTemplate(shape, "t.szablon"), false, {}));
    GradesGridPane& g = pane(w);
    g.FillGradesGrid();
    EXPECT_FALSE(g.GradesGridEnabled());
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.NazwE->text(), QString());
    EXPECT_EQ(g.GradesGridPupil(), -1);
}

TEST_F(GradesGridTest, KeysEnterGradesAndMoveTheCursor)
{
    TCrtvFORM* w = classWindow();
    GradesGridPane& g = pane(w);
    CertificateDocument& doc = w->Document();
    g.ZajeciaSG->setFocus();
    // Down the Polish column.
    g.SetCurrentCell(5, 1);
    QTest::keyClick(g.ZajeciaSG, Qt::Key_5);
    EXPECT_EQ(doc.Pern(0).text().mid(4, 2), QStringLiteral("O5"));
    EXPECT_EQ(g.CellText(5, 1), QStringLiteral("O5"));
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(5, 2));
    QTest::keyClick(g.ZajeciaSG, Qt::Key_U);
    EXPECT_EQ(g.CellText(5, 2), QStringLiteral("OU"));
    QTest::keyClick(g.ZajeciaSG, Qt::Key_Backspace);
    EXPECT_EQ(g.CellText(5, 3), QStringLiteral("Ox"));
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(6, 1)); // the next column
    EXPECT_EQ(g.Beeps(), 1);
    // The last cell: stored, a beep, the cursor stays.
    g.SetCurrentCell(6, 3);
    QTest::keyClick(g.ZajeciaSG, Qt::Key_5);
    EXPECT_EQ(g.CellText(6, 3), QStringLiteral("O5"));
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(6, 3));
    EXPECT_EQ(g.Beeps(), 2);
    // Keys that are no grade change nothing and move nothing; so do the descriptive column's.
    const QString before = doc.Pern(2).text();
    QTest::keyClick(g.ZajeciaSG, Qt::Key_A);
    QTest::keyClick(g.ZajeciaSG, Qt::Key_7);
    g.SetCurrentCell(2, 3);
    QTest::keyClick(g.ZajeciaSG, Qt::Key_5);
    EXPECT_EQ(doc.Pern(2).text(), before);
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(2, 3));

    // Along the pupils' rows with the scale buttons.
    g.WgUczniowSB->click();
    g.SetCurrentCell(3, 1);
    g.SkalaZachowanieNGB->findChild<QToolButton*>(QStringLiteral("OcenaSB6"))->click(); // "wzorowe"
    EXPECT_EQ(g.CellText(3, 1), QStringLiteral("O6"));
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(4, 1));
    g.SetCurrentCell(6, 1);
    QTest::keyClick(g.ZajeciaSG, Qt::Key_4);
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(2, 2)); // the next pupil's first column: the descriptive one
    g.SkalaZwyklaNGB->findChild<QToolButton*>(QStringLiteral("SpeedButton34"))->click(); // "cofnij"
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(6, 1));
    EXPECT_EQ(g.CellText(6, 1), QStringLiteral("O4")); // nothing changed by stepping back
    EXPECT_TRUE(w->FModified());
}

TEST_F(GradesGridTest, TheOlderConductScaleRefusesOneAndSix)
{
    TCrtvFORM* w = classWindow(false);
    GradesGridPane& g = pane(w);
    g.FillGradesGrid();
    g.SetCurrentCell(3, 1);
    EXPECT_TRUE(g.SkalaZachowanieGB->isVisible());
    for (Qt::Key key : {Qt::Key_6, Qt::Key_1, Qt::Key_N})
        QTest::keyClick(g.ZajeciaSG, key);
    EXPECT_EQ(g.CellText(3, 1), QStringLiteral("O "));
    EXPECT_EQ(QPoint(g.Col(), g.Row()), QPoint(3, 1));
    QTest::keyClick(g.ZajeciaSG, Qt::Key_5);
    EXPECT_EQ(g.CellText(3, 1), QStringLiteral("O5"));
}

TEST_F(GradesGridTest, GradesDecideTheSummaryAndTheMenusOverrideIt)
{
    TCrtvFORM* w = classWindow();
    GradesGridPane& g = pane(w);
    CertificateDocument& doc = w->Document();
    // Conduct 5, religion 6 (counted), Polish 5, choir 5: average 5.33, the distinction.
    g.SetCurrentCell(3, 1);
    g.WgUczniowSB->click();
    for (Qt::Key key : {Qt::Key_5, Qt::Key_6, Qt::Key_5, Qt::Key_5})
        QTest::keyClick(g.ZajeciaSG, key);
    const int avg = g.ColCount() - 3;
    EXPECT_EQ(g.CellText(avg, 1), QStringLiteral("5.33"));
    EXPECT_EQ(g.CellText(avg + 1, 1), QStringLiteral("tak"));
    EXPECT_EQ(g.CellText(avg + 2, 1), QStringLiteral("Układ 2"));
    EXPECT_EQ(doc.PersonValue(0, PersonId), QStringLiteral("2"));

    // "nie" from the promotion menu on his row: the ordinary certificate, marked yellow.
    ASSERT_TRUE(g.ZajeciaSG2MouseDown(Qt::RightButton, avg + 1, 1, QPoint(10, 10)));
    EXPECT_TRUE(g.TakNiePM->isVisible());
    g.TakNiePM->hide();
    g.nieMI->trigger();
    EXPECT_EQ(g.CellText(avg + 1, 1), QStringLiteral("nie"));
    EXPECT_EQ(g.CellText(avg + 2, 1), QStringLiteral("Układ 1"));
    EXPECT_EQ(doc.GetFieldValue(0, 18), QStringLiteral("nie"));
    const QColor yellow(0xFF, 0xFF, 0xAA);
    EXPECT_EQ(g.ZajeciaSG->item(0, avg + 1)->background().color(), yellow);
    EXPECT_EQ(g.ZajeciaSG->item(0, avg + 2)->background().color(), yellow);

    // The certificate kind from the layout menu.
    ASSERT_TRUE(g.ZajeciaSG2MouseDown(Qt::RightButton, avg + 2, 1, QPoint(10, 10)));
    EXPECT_TRUE(w->DrukiPM->isVisible());
    w->DrukiPM->hide();
    w->DrukiPM->actions().at(1)->trigger();
    EXPECT_EQ(doc.PersonValue(0, PersonProm), QStringLiteral("-"));
    EXPECT_EQ(g.CellText(avg + 1, 1), QStringLiteral("tak"));
    EXPECT_EQ(g.CellText(avg + 2, 1), QStringLiteral("Układ 2"));
    EXPECT_FALSE(g.ZajeciaSG->item(0, avg + 2)->background().style() != Qt::NoBrush);

    // Stricter thresholds: every pupil is decided again.
    ModalScript script;
    ASSERT_TRUE(g.ZajeciaSG2MouseDown(Qt::RightButton, avg + 2, 0, QPoint(10, 10)));
    EXPECT_TRUE(g.WyroznieniePM->isVisible());
    g.WyroznieniePM->hide();
    script.then([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("SredniaE"))->setText(QStringLiteral("5.5"));
        d.findChild<QPushButton*>(QStringLiteral("OkBB"))->click();
    });
    g.Warunkiwyrnienia1->trigger();
    EXPECT_DOUBLE_EQ(AppState().settings.MinAverage, 5.5);
    EXPECT_EQ(doc.PersonValue(0, PersonId), QStringLiteral("1"));
    EXPECT_EQ(g.CellText(avg + 2, 1), QStringLiteral("Układ 1"));
}

TEST_F(GradesGridTest, MarkingAColumnOrTheSelectedCells)
{
    TCrtvFORM* w = classWindow();
    GradesGridPane& g = pane(w);
    CertificateDocument& doc = w->Document();
    doc.Pern(0).setText(QStringLiteral("O5N5O5M5"));
    doc.Pern(1).setText(QStringLiteral("O5N5O5X3"));
    doc.Pern(2).setText(QStringLiteral("O5N5O5O4"));
    g.FillGradesGrid();
    // The whole choir column: counted in the average again.
    ASSERT_TRUE(g.ZajeciaSG2MouseDown(Qt::RightButton, 6, 0, QPoint(10, 10)));
    ASSERT_TRUE(g.ZajeciaPM->isVisible());
    g.ZajeciaPM->hide();
    EXPECT_EQ(g.MarkMenuMode(), 1);
    EXPECT_TRUE(g.MarkItems[4]->isEnabled());
    EXPECT_FALSE(g.MarkItems[5]->isEnabled());
    g.MarkItems[4]->trigger();
    EXPECT_EQ(QStringList({g.CellText(6, 1), g.CellText(6, 2), g.CellText(6, 3)}), QStringList({"N5", "Z3", "O4"}));
    EXPECT_EQ(doc.Pern(1).text(), QStringLiteral("O5N5O5Z3"));
    EXPECT_EQ(g.MarkMenuMode(), 0);

    // Selected cells across religion, Polish and the choir: a fixed subject among them
    // leaves the menu with nothing to offer.
    g.ZajeciaSG->setRangeSelected(QTableWidgetSelectionRange(0, 4, 1, 6), true);
    ASSERT_TRUE(g.ZajeciaSG2MouseDown(Qt::RightButton, 6, 1, QPoint(10, 10)));
    ASSERT_TRUE(g.ZajeciaPM->isVisible());
    g.ZajeciaPM->hide();
    for (int tag : {1, 2, 3, 4, 5, 6})
        EXPECT_FALSE(g.MarkItems[tag]->isEnabled()) << tag;
    // Religion alone: neither vocational nor supplementary.
    g.ZajeciaSG->clearSelection();
    g.ZajeciaSG->setRangeSelected(QTableWidgetSelectionRange(0, 4, 2, 4), true);
    ASSERT_TRUE(g.ZajeciaSG2MouseDown(Qt::RightButton, 4, 1, QPoint(10, 10)));
    ASSERT_TRUE(g.ZajeciaPM->isVisible());
    g.ZajeciaPM->hide();
    EXPECT_EQ(g.MarkMenuMode(), 2);
    EXPECT_FALSE(g.MarkItems[3]->isEnabled());
    EXPECT_FALSE(g.MarkItems[6]->isEnabled());
    EXPECT_TRUE(g.MarkItems[5]->isEnabled());
    g.MarkItems[5]->trigger();
    EXPECT_EQ(QStringList({g.CellText(4, 1), g.CellText(4, 2), g.CellText(4, 3)}), QStringList({"M5", "M5", "M5"}));
    EXPECT_EQ(g.ZajeciaSG->selectedRanges().size(), 1);
    EXPECT_EQ(g.ZajeciaSG->selectedRanges().first().rowCount() * g.ZajeciaSG->selectedRanges().first().columnCount(), 1);
    // A fixed subject's column gets no menu.
    ASSERT_TRUE(g.ZajeciaSG2MouseDown(Qt::RightButton, 5, 0, QPoint(10, 10)));
    EXPECT_FALSE(g.ZajeciaPM->isVisible());
    // Italic and coloured: not counted, additional.
    EXPECT_TRUE(g.ZajeciaSG->item(0, 4)->font().italic());
    EXPECT_EQ(g.ZajeciaSG->item(0, 4)->background().color(), QColor(0xFF, 0xDD, 0xDD));
}

TEST_F(GradesGridTest, TheSubjectListAddsRenamesMovesAndDeletes)
{
    TCrtvFORM* w = classWindow();
    GradesGridPane& g = pane(w);
    CertificateDocument& doc = w->Document();
    MessageRecorder messages;
    ModalScript script;
    auto name = [&script](const QString& text, bool language = false) {
        script.then([text, language](QDialog& d) {
            auto& f = static_cast<TNoweZajeciaFORM&>(d);
            f.NazwaE->setText(text);
            if (f.JezykCB->isEnabled())
                f.JezykCB->setChecked(language);
            f.OkBB->click();
        });
    };
    // A name already listed: warned, then added all the same.
    name(QStringLiteral("Chór"));
    g.SpeedButton18->click();
    EXPECT_EQ(messages.texts(), QStringList{kSubjectNameTaken});
    EXPECT_EQ(messages.shown().back().icon, ui::Icon::Warning);
    name(QStringLiteral("  język angielski "), true);
    g.SpeedButton18Click();
    EXPECT_EQ(entries(g.ZajeciaLB).mid(5), QStringList({"Chór", "język angielski"}));
    EXPECT_EQ(doc.SubjectType(5), QStringLiteral("201"));
    EXPECT_EQ(g.ColCount(), 6 + 1 + 5);
    EXPECT_EQ(doc.Pern(2).text().size(), 12);

    // The popup offers only what the entry allows.
    auto popupFor = [&](int entry) {
        g.ZajeciaLB->setCurrentRow(entry);
        g.ZajeciaLBPMPopup();
        return QString("%1%2%3%4")
            .arg(g.ZmienNazweMI->isEnabled())
            .arg(g.GoraMI->isEnabled())
            .arg(g.DolMI->isEnabled())
            .arg(g.UsunMI->isEnabled());
    };
    EXPECT_EQ(popupFor(0), QStringLiteral("0000")); // descriptive
    EXPECT_EQ(popupFor(2), QStringLiteral("0000")); // religion
    EXPECT_EQ(popupFor(4), QStringLiteral("1011")); // the first user subject: not up
    EXPECT_EQ(popupFor(5), QStringLiteral("1111"));
    EXPECT_EQ(popupFor(6), QStringLiteral("1101")); // the last: not down

    // Renaming to another entry's name is refused; a change of letter case is not.
    messages.clear();
    g.ZajeciaLB->setCurrentRow(5);
    name(QStringLiteral("JĘZYK ANGIELSKI"));
    g.ZajeciaLBDblClick();
    EXPECT_EQ(messages.texts(), QStringList{kSubjectNameTaken});
    EXPECT_EQ(messages.shown().back().icon, ui::Icon::Error);
    EXPECT_EQ(doc.SubjectName(4), QStringLiteral("Chór"));
    g.ZajeciaLB->setCurrentRow(6);
    name(QStringLiteral("Język Angielski"), true);
    g.ZmienNazweMI->trigger();
    EXPECT_EQ(doc.SubjectName(5), QStringLiteral("Język Angielski"));
    EXPECT_EQ(doc.SubjectType(5), QStringLiteral("201"));
    EXPECT_EQ(g.CellText(8, 0), QStringLiteral("Język Angielski"));

    // Moving up swaps the columns and the grades.
    doc.Pern(0).setText(QStringLiteral("O O O O1O2O3"));
    g.ZajeciaLB->setCurrentRow(6);
    g.GoraMI->trigger();
    EXPECT_EQ(doc.SubjectName(4), QStringLiteral("Język Angielski"));
    EXPECT_EQ(doc.Pern(0).text(), QStringLiteral("O O O O1O3O2"));
    EXPECT_EQ(g.ZajeciaLB->currentRow(), 5);

    // Deleting asks first.
    messages.clear();
    messages.answer(ui::No);
    g.UsunMI->trigger();
    EXPECT_EQ(doc.SubjectCount(), 6);
    messages.answer(ui::Yes);
    g.UsunMI->trigger();
    EXPECT_EQ(messages.texts(), QStringList(2, QStringLiteral("Czy na pewno usunąć zajęcia \"Język Angielski\"?")));
    EXPECT_EQ(messages.shown().back().defaultButton, ui::No); // Enter keeps the subject
    EXPECT_EQ(doc.SubjectCount(), 5);
    EXPECT_EQ(doc.Pern(0).text(), QStringLiteral("O O O O1O2"));
    EXPECT_EQ(g.ColCount(), 5 + 1 + 5);
}

TEST_F(GradesGridTest, TheSubjectNameDialog)
{
    MessageRecorder messages;
    ModalScript script;
    script.then([](QDialog& d) {
        auto& f = static_cast<TNoweZajeciaFORM&>(d);
        EXPECT_FALSE(f.JezykCB->isEnabled());
        f.NazwaE->setText(QStringLiteral("język"));
        EXPECT_FALSE(f.JezykCB->isEnabled());
        f.NazwaE->setText(QStringLiteral("Język włoski"));
        EXPECT_TRUE(f.JezykCB->isEnabled());
        EXPECT_TRUE(f.JezykCB->isChecked()); // offered ticked
        f.NazwaE->setText(QStringLiteral("   "));
        f.OkBB->click();
        EXPECT_TRUE(f.isVisible());
        f.NazwaE->setText(QStringLiteral(" Język włoski "));
        f.OkBB->click();
    });
    QString name;
    bool language = false;
    EXPECT_TRUE(AskSubjectName(name, language));
    EXPECT_EQ(name, QStringLiteral("Język włoski"));
    EXPECT_TRUE(language);
    EXPECT_EQ(messages.texts(), QStringList{kNoSubjectName});

    script.then([](QDialog& d) {
        auto& f = static_cast<TNoweZajeciaFORM&>(d);
        EXPECT_TRUE(f.JezykCB->isChecked() && f.JezykCB->isEnabled());
        f.NazwaE->setText(QStringLiteral("włoski"));
        f.OkBB->click();
    });
    EXPECT_TRUE(AskSubjectName(name, language));
    EXPECT_FALSE(language); // ticked but no longer offered
    script.then([](QDialog& d) { d.reject(); });
    name = QStringLiteral("x");
    EXPECT_FALSE(AskSubjectName(name, language));
    EXPECT_EQ(name, QStringLiteral("x"));
}

TEST_F(GradesGridTest, LeavingTheTabWritesTheWordsAndSelectsTheGridsPupil)
{
    TCrtvFORM* w = classWindow();
    GradesGridPane& g = pane(w);
    CertificateDocument& doc = w->Document();
    doc.Pern(2).setText(QStringLiteral("O5N6O4O "));
    g.FillGradesGrid();
    g.SetCurrentCell(4, 3);
    w->ShowTab(TCrtvFORM::OsobyTab);
    EXPECT_EQ(w->SelectedPupil(), 2);
    EXPECT_EQ(doc.GetFieldValue(2, 100), QStringLiteral("bardzo dobre"));
    EXPECT_EQ(doc.GetFieldValue(2, 101), QStringLiteral("celujący"));
    EXPECT_EQ(doc.GetFieldValue(2, 102), QStringLiteral("dobry"));
    CloseWait();
    // Back on the grid, the pupil selected in the list is the current row.
    w->SelectPupil(1);
    w->ShowTab(TCrtvFORM::OcenyTab);
    EXPECT_EQ(g.Row(), 2);
}

// Whatever moves the grid's cursor (paging, jumping to either end, a click) the side panel
// names the pupil under it and shows that pupil's descriptive assessment, in the summary
// columns as in the others. The class is long enough that paging leaves the first screen.
TEST_F(GradesGridTest, ThePanelFollowsThePupilUnderTheCursorWhateverMovesIt)
{
    TemplateShape shape;
    shape.pages = {{10, 91, 100, 102}};
    shape.classes = {{"100", "zachowanie"}, {"102", "język polski"}};
    QList<PersonData> pupils;
    for (int k = 1; k <= 40; ++k)
        pupils << person(QStringLiteral("Uczeń Numer%1").arg(k), QString::number(k));
    TCrtvFORM* w = windowWithPupils(shape, pupils);
    CertificateDocument& doc = w->Document();
    for (int k = 0; k < doc.PupilCount(); ++k)
        doc.SetFieldValue(k, 91, QStringLiteral("<p>opis %1</p>").arg(doc.PersonValue(k, PersonDesc)));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->resize(900, 500);
    w->ShowTab(TCrtvFORM::OcenyTab);
    QApplication::processEvents();
    GradesGridPane& g = pane(w);
    QTableWidget* grid = g.ZajeciaSG;
    grid->setFocus();
    const int rowsOnScreen = grid->viewport()->height() / grid->rowHeight(0);
    ASSERT_LT(rowsOnScreen, doc.PupilCount() / 2) << "the class must reach past the first screen";

    auto pupilUnderCursor = [&] {
        const int pupil = g.Row() - 1;
        return doc.PersonValue(pupil, PersonNr) + QStringLiteral(". ") + doc.PersonValue(pupil, PersonDesc);
    };
    auto assessmentUnderCursor = [&] { return QStringLiteral("opis ") + doc.PersonValue(g.Row() - 1, PersonDesc); };
    const int last = g.ColCount() - 1; // "Świadectwo"
    const struct {
        const char* what;
        std::function<void()> move;
        int row; // expected row, 0: anywhere past the first screen
        int column;
    } moves[] = {
        {"PageDown", [&] { QTest::keyClick(grid, Qt::Key_PageDown); }, 0, 2},
        {"Ctrl+End", [&] { QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier); }, g.RowCount() - 1, last},
        {"Ctrl+Home", [&] { QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier); }, 1, last},
        {"PageDown in the summary column", [&] { QTest::keyClick(grid, Qt::Key_PageDown); }, 0, last},
        {"a click", [&] {
             grid->scrollToTop();
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(4, last)).center());
         }, 5, last},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        m.move();
        if (m.row)
            EXPECT_EQ(g.Row(), m.row);
        else
            EXPECT_GT(g.Row(), rowsOnScreen);
        EXPECT_EQ(g.Col(), m.column);
        EXPECT_EQ(g.NazwE->text(), pupilUnderCursor());
        ASSERT_TRUE(g.OcenaOpisowaGB->isVisible()) << "the box of the descriptive column the cursor came from";
        EXPECT_EQ(g.OcenaM->toPlainText(), assessmentUnderCursor());
    }
}
