// The shipped sample class and both shipped templates export into files that validate.
#include "ExportFixture.h"

#include <QDirIterator>

using namespace export_test;

namespace {

const QString kData = QStringLiteral(CERTIVO_SHIPPED_DATA);

TEST_F(ExportTest, ShippedSampleClassExportsIntoAValidFile)
{
    QStringList samples;
    // Only the top folder is searched, since the iterator is not told to enter subfolders.
    QDirIterator it(kData, {QStringLiteral("*.crtv")}, QDir::Files);
    while (it.hasNext())
        samples << it.next();
    // An empty list would skip the loop and let the test pass without exporting anything.
    ASSERT_FALSE(samples.isEmpty());
    for (const QString& file : samples) {
        SCOPED_TRACE(file.toStdString());
        TCrtvFORM* w = newWindow();
        ASSERT_TRUE(w->OpenDocument(file));
        // Clears the flag after opening, so that the check at the end of the loop speaks only of
        // the export.
        w->SetModified(false);
        // The saved form is kept for comparison, which finds a change to the document even if the
        // modified flag was not set.
        const QByteArray before = w->FDocument().toBytes();
        ASSERT_TRUE(CheckExportablePupils(*w)) << messages.texts().join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(ExportSou(*w, target(), false)) << messages.texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(independentSchemaCheck(readAll(target())), QString());
        SouCheck check = CheckSouFile(target());
        ASSERT_TRUE(check.valid);
        EXPECT_GT(check.dane->Get_UCZEN()->Count(), 0);
        EXPECT_EQ(w->FDocument().toBytes(), before) << "the certificate is only read";
        EXPECT_FALSE(w->Document().IsModified());
    }
}

TEST_F(ExportTest, BothShippedTemplatesExportThreePupils)
{
    QStringList templates;
    QDirIterator it(kData + QStringLiteral("/Szablony"), {QStringLiteral("*.szablon")}, QDir::Files);
    while (it.hasNext())
        templates << it.next();
    ASSERT_GE(templates.size(), 2);
    for (const QString& file : templates) {
        SCOPED_TRACE(file.toStdString());
        // Declared inside the loop, so each template starts again with the first pupil. The
        // callback holds a reference to it and is therefore removed before the round ends.
        int next = 0;
        CertificateServices().EditNewPerson = [&next](TCrtvFORM& w, PersonData& d, const QStringList&) {
            if (next >= 3)
                return false;
            const QStringList names{QStringLiteral("Anna Maria Nowak"), QStringLiteral("Jan Kowalski"),
                                    QStringLiteral("Ewa Lis")};
            d = fixtures::person(names.at(next), QString::number(next + 1), next == 1 ? QStringLiteral("M")
                                                                                     : QStringLiteral("K"));
            d.dayMonth = QStringLiteral("5 marca");
            d.year = QStringLiteral("2010");
            // Whichever form the template takes, the file must hold both: "Wrocław" in msc_ur and
            // "Wrocławiu" in msc_ur_m. The second loses its leading "e " on the way.
            d.birthPlace = w.FHasNominativePlace ? QStringLiteral("Wrocław") : QStringLiteral("e Wrocławiu");
            d.voivodeship = QStringLiteral("dolnośląskie");
            ++next;
            return true;
        };
        TCrtvFORM* w = newWindow();
        ASSERT_TRUE(w->NewFromTemplate(file, false, {}));
        CertificateServices().EditNewPerson = nullptr;
        ASSERT_EQ(w->Document().PupilCount(), 3);
        for (int p = 0; p < 3; ++p) {
            w->Document().SetFieldValue(p, 30, QStringLiteral("20 czerwca"));
            w->Document().SetFieldValue(p, 31, QStringLiteral("2024"));
            // The codes go through the whole scale from '1' to '6' and then wrap: pupil 2 has '3'
            // in the first subject and '1' in the fifth.
            for (int k = 0; k < w->Document().SubjectCount(); ++k)
                w->SetGradeChar(p, k, QChar(u'1' + (p + k) % 6));
        }
        ASSERT_TRUE(ExportSou(*w, target(), false)) << messages.texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(independentSchemaCheck(readAll(target())), QString());
        SouCheck check = CheckSouFile(target());
        ASSERT_TRUE(check.valid);
        ASSERT_EQ(check.dane->Get_UCZEN()->Count(), 3);
        // Items(1) is the second pupil, the only one entered as "M", so this also checks that the
        // order is kept.
        EXPECT_EQ(check.dane->Get_UCZEN()->Items(1)->Get_plec(), QStringLiteral("męska"));
        EXPECT_EQ(check.dane->Get_UCZEN()->Items(0)->Get_msc_ur(), QStringLiteral("Wrocław"));
        EXPECT_EQ(check.dane->Get_UCZEN()->Items(0)->Get_msc_ur_m(), QStringLiteral("Wrocławiu"));
        // Messages of this template must not appear in the failure text of the next one.
        messages.clear();
    }
}

} // namespace
