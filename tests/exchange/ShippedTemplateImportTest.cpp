// A school's SOU file (code page 1250, Polish names, two classes) imported into a new
// certificate file from the shipped template: grades end up as words on the pages.
#include "ImportFixture.h"

#include "certificate/GradeWords.h"
#include "exchange/QN_WyborOddzialu.h"

#include <QPushButton>
#include <QTreeWidget>

using namespace import_test;

namespace {

class ShippedTemplateImportTest : public ImportTest {};

TEST_F(ShippedTemplateImportTest, SchoolFileFillsCertificatesOfTheChosenClass)
{
    const QString templatePath = QStringLiteral(CERTIVO_SHIPPED_DATA "/Szablony/MENiS-I-1-2.szablon");
    ASSERT_TRUE(QFileInfo::exists(templatePath));
    CertificateServices().ImportSou = [](TCrtvFORM& window, const QString& path) { ImportSou(window, path); };
    QStringList groups;
    modals_.then([&groups](QDialog& d) {
        auto& form = static_cast<TSzkolaIOddzialFORM&>(d);
        for (int r = 0; r < form.SzkolyLV->topLevelItemCount(); ++r)
            groups << form.SzkolyLV->topLevelItem(r)->text(2);
        form.OkBB->click(); // the first row, class 6
    });
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->NewFromTemplate(templatePath, true, QStringLiteral(TEST_FIXTURES "/fixtures/import-szkola-podstawowa.sou")));
    EXPECT_EQ(groups, QStringList({QStringLiteral("6"), QStringLiteral("5")}));
    EXPECT_EQ(modals_.ran(), QStringList({QStringLiteral("SzkolaIOddzialFORM")})); // every subject paired itself
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'|').toStdString();

    CertificateDocument& doc = w->Document();
    ASSERT_EQ(doc.PupilCount(), 3);
    EXPECT_EQ(doc.SubjectCount(), 12); // no new subjects
    EXPECT_EQ(doc.PersonValue(0, PersonDesc), QStringLiteral("Zofia Łucja Wiśniewska"));
    EXPECT_EQ(doc.PersonValue(1, PersonDesc), QStringLiteral("Stanisław Żółkiewski"));
    EXPECT_EQ(w->GetFieldValue(0, 71), QStringLiteral("Łódź"));
    EXPECT_EQ(w->GetFieldValue(1, 71), QStringLiteral("Włocławek"));
    EXPECT_EQ(w->GetFieldValue(0, 73), QStringLiteral("15 marca 2012 r."));
    EXPECT_EQ(w->GetFieldValue(0, 26), QStringLiteral("12"));
    EXPECT_EQ(w->GetFieldValue(0, 28), QStringLiteral("szóstej"));
    EXPECT_EQ(w->GetFieldValue(0, 92), QStringLiteral("I miejsce w wojewódzkim konkursie ortograficznym.&nbsp;"));
    // Grades as words: conduct on the newer scale, Polish, mathematics, the language line.
    EXPECT_EQ(w->GetGradeChar(0, 0), QLatin1Char('6'));
    EXPECT_EQ(w->GetFieldValue(0, 100), QStringLiteral("wzorowe"));
    EXPECT_EQ(w->GetFieldValue(1, 100), QStringLiteral("dobre"));
    EXPECT_EQ(w->GetFieldValue(0, 101), QStringLiteral("bardzo dobry"));
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(w->GetFieldValue(p, 102), GradeWord(w->GetGradeChar(p, 2)));
        EXPECT_EQ(w->GetFieldValue(p, 103), GradeWord(w->GetGradeChar(p, 7)));
        EXPECT_NE(w->GetGradeChar(p, 7), QLatin1Char('x'));
        EXPECT_EQ(w->GetGradeChar(p, 11), QLatin1Char('4')); // "J. angielski", "J angielski", "język angielski"
    }
    EXPECT_EQ(w->GetFieldValue(0, 151), QStringLiteral("dobry"));
}

} // namespace
