// Export, then import the written file into a new certificate file of the same template:
// the pupils come back with the same data. And the reverse: an imported file exports
// into a valid file with the same grades.
#include "ExportFixture.h"
#include "../ImportFixture.h"

#include "core/QN_Uzytkowe.h"
#include "exchange/QN_Import.h"

using namespace export_test;

namespace {

// CERTIVO_SHIPPED_DATA has to expand to a string literal, since it is joined to the rest of the
// path at compile time.
const QString kTemplate = QStringLiteral(CERTIVO_SHIPPED_DATA "/Szablony/MENiS-I-1-2.szablon");

// Two windows are compared: source is filled by hand and exported, back is built from the same
// template by importing that file. Source stays open so that its values serve as the expected
// ones.
TEST_F(ExportTest, ExportedPupilsImportBackWithTheSameData)
{
    const QStringList names{QStringLiteral("Anna Maria Nowak"), QStringLiteral("Jan Kowalski"), QStringLiteral("Ewa Lis")};
    int next = 0;
    // Supplies the new pupils in place of a user. It fills in one person per call, and the fourth
    // call returns false, which ends the entry with three pupils.
    CertificateServices().EditNewPerson = [&](TCrtvFORM& w, PersonData& d, const QStringList&) {
        if (next >= 3)
            return false;
        // The pupils are numbered 4, 5 and 6, so a number that was rebuilt from the position in
        // the list would not match. Only the middle one is "M".
        d = fixtures::person(names.at(next), QString::number(next + 4), next == 1 ? QStringLiteral("M") : QStringLiteral("K"));
        d.dayMonth = QStringLiteral("%1 marca").arg(next + 5);
        d.year = QStringLiteral("2010");
        // The template decides which form of the place it prints, so the text has to be given in
        // the form that this window expects.
        d.birthPlace = w.FHasNominativePlace ? QStringLiteral("Wrocław") : QStringLiteral("e Wrocławiu");
        d.voivodeship = QStringLiteral("dolnośląskie");
        d.pesel = QStringLiteral("1003%1512345").arg(next);
        // The pupils get "10", "11" and "3/2024". The last is not a plain number and is checked
        // apart from the others below.
        d.certificateNumber = next == 2 ? QStringLiteral("3/2024") : QString::number(next + 10);
        ++next;
        return true;
    };
    TCrtvFORM* source = newWindow();
    ASSERT_TRUE(source->NewFromTemplate(kTemplate, false, {}));
    // The callback refers to locals of this test and has done its work. With it gone, the pupils
    // of the second window can come only from the file.
    CertificateServices().EditNewPerson = nullptr;
    ASSERT_EQ(source->Document().PupilCount(), 3);
    for (int p = 0; p < 3; ++p) {
        source->Document().SetFieldValue(p, 30, QStringLiteral("20 czerwca"));
        source->Document().SetFieldValue(p, 31, QStringLiteral("2024"));
        // The codes run from '2' to '6' and shift by one with each pupil: pupil 0 starts at '2',
        // pupil 1 at '3'. A grade that lands on a neighbouring pupil or subject therefore shows up
        // as a difference.
        for (int k = 0; k < source->Document().SubjectCount(); ++k)
            source->SetGradeChar(p, k, QChar(u'2' + (p + k) % 5));
    }
    ASSERT_TRUE(ExportSou(*source, target(), false)) << messages.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(independentSchemaCheck(readAll(target())), QString());

    // The hook has to be in place before NewFromTemplate is called with true and a path, as that
    // call brings in the file through it.
    CertificateServices().ImportSou = [](TCrtvFORM& window, const QString& path) { ImportSou(window, path); };
    // The import opens these two dialogs. The handlers accept them as they stand, so the test does
    // not wait for a user.
    handlers[QStringLiteral("SzkolaIOddzialFORM")] = [](QDialog& d) { click(d, "OkBB"); };
    handlers[QStringLiteral("UzgadnianieZajecFORM")] = [](QDialog& d) { click(d, "OkBB"); };
    // Drops what the export reported, so that a failure below prints the messages of the import
    // alone.
    messages.clear();
    TCrtvFORM* back = newWindow();
    ASSERT_TRUE(back->NewFromTemplate(kTemplate, true, target()));
    ASSERT_EQ(back->Document().PupilCount(), 3) << messages.texts().join(QStringLiteral(" | ")).toStdString();
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const CertificateDocument& a = source->Document();
        const CertificateDocument& b = back->Document();
        EXPECT_EQ(b.PersonValue(p, PersonDesc), a.PersonValue(p, PersonDesc));
        EXPECT_EQ(b.PersonValue(p, PersonSex), a.PersonValue(p, PersonSex));
        EXPECT_EQ(b.PersonValue(p, PersonNr), a.PersonValue(p, PersonNr));
        for (int code : {73, 12, 13, 71, 14, 15, 70, 30, 31})
            EXPECT_EQ(back->GetFieldValue(p, code), source->GetFieldValue(p, code)) << "field " << code;
        // A certificate number that is not a number comes back as "0".
        EXPECT_EQ(back->GetFieldValue(p, 17), p == 2 ? QStringLiteral("0") : source->GetFieldValue(p, 17));
        for (int k = 0; k < a.SubjectCount(); ++k)
            EXPECT_EQ(back->GetGradeChar(p, k), source->GetGradeChar(p, k)) << "subject " << k;
        // Class data typed in the school dialog: the school year and the class level.
        EXPECT_TRUE(back->GetFieldValue(p, 20).startsWith(QStringLiteral("2023"))) << back->GetFieldValue(p, 20).toStdString();
        EXPECT_EQ(back->GetFieldValue(p, 28), QStringLiteral("pierwszej"));
    }
}

// The grades are compared with the window after the import, not with the input file, so this test
// checks the export step by itself.
TEST_F(ExportTest, AnImportedFileExportsValidWithTheSameGrades)
{
    CertificateServices().ImportSou = [](TCrtvFORM& window, const QString& path) { ImportSou(window, path); };
    handlers[QStringLiteral("SzkolaIOddzialFORM")] = [](QDialog& d) { click(d, "OkBB"); };
    handlers[QStringLiteral("UzgadnianieZajecFORM")] = [](QDialog& d) { click(d, "OkBB"); };
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->NewFromTemplate(kTemplate, true, QStringLiteral(PROJECT_SOURCE "/tests/exchange/fixtures/import-szkola-podstawowa.sou")));
    // Without pupils the loop below would check nothing and the test would still pass.
    ASSERT_GT(w->Document().PupilCount(), 0);
    messages.clear();
    ASSERT_TRUE(ExportSou(*w, target(), false)) << messages.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(independentSchemaCheck(readAll(target())), QString());
    SouCheck check = CheckSouFile(target());
    ASSERT_TRUE(check.valid);
    // Pupils are matched by position, so the counts have to agree before Items(p) is used.
    ASSERT_EQ(check.dane->Get_UCZEN()->Count(), w->Document().PupilCount());
    for (int p = 0; p < w->Document().PupilCount(); ++p) {
        SCOPED_TRACE(p);
        IXMLOCENALista grades = check.dane->Get_UCZEN()->Items(p)->Get_SZKOLA()->Get_ARKUSZ_OCEN()->Get_OCENA();
        int graded = 0;
        // A blank or 'x' grade has no OCENA in the file, so graded counts the file's entries apart
        // from k. With the codes '5', ' ', '4' the third subject is compared with Items(1).
        for (int k = 0; k < w->Document().SubjectCount(); ++k) {
            const QChar code = w->GetGradeChar(p, k);
            if (code.isSpace() || code == QLatin1Char('x'))
                continue;
            ASSERT_LT(graded, grades->Count());
            // A letter such as 'N' becomes 0, which is the value exported for it. The comparison
            // needs grades that the school year does not adjust: a conduct '6' of 2003 is exported
            // as "5" and would fail here.
            EXPECT_EQ(grades->Items(graded)->Get_wartosc(), QString::number(StrToIntDefault(QString(code), 0)));
            ++graded;
        }
        // The file may hold more entries than graded subjects, for example descriptive grades, so
        // only a lower bound is checked.
        EXPECT_GE(grades->Count(), graded);
    }
}

// The texts the import writes into fields and the export reads back from them, one row
// per kind of field: each value, with "&", "<", ">", a quote, a line break and doubled
// blanks, leaves the program as it came in.
TEST_F(ExportTest, TextsOfEveryFieldTypeTheExchangeSharesComeBackAsTheyWent)
{
    // XML turns a raw line break inside an attribute into a blank, so the break survives only if
    // it is written as a character reference.
    const QString specials = QStringLiteral(" & <b> \"x\" > 1\ndruga  linia");
    const struct {
        const char* kind;
        const char* path; // where the export writes it
    } rows[] = {
        {"numer szkoły (26)", "//SZKOLA/@numer"},
        {"nazwa projektu (96)", "//ITEM[@key='ProjektEdukacyjnyNazwa']/@value"},
        {"rok projektu (95)", "//ITEM[@key='ProjektEdukacyjnyRok']/@value"},
        {"ocena opisowa zachowania (90)", "//OCENA[@ktg_zaj='zachowanie' and @sposob_klas='ocena opisowa']/@nazwa_oceny"},
        {"ocena opisowa zajęć obowiązkowych (91)",
         "//OCENA[@ktg_zaj='przedmiot ogólnokształcący' and @sposob_klas='ocena opisowa']/@nazwa_oceny"},
        {"osiągnięcie (92)", "//OSIAGNIECIE/@opis"},
    };
    // Each text begins with the name of its row, so values that end up in each other's fields are
    // noticed. The row numbers tie this to the order of rows and to the assignments below.
    auto original = [&](int row) {
        // The import ends an achievement with a full stop when it has none.
        return QString::fromUtf8(rows[row].kind) + specials + (row == 5 ? QStringLiteral(".") : QString());
    };

    import_test::Pupil p;
    p.numer = original(0);
    p.items = {{QStringLiteral("ProjektEdukacyjnyNazwa"), original(1)}, {QStringLiteral("ProjektEdukacyjnyRok"), original(2)}};
    p.grades = {import_test::descriptive(QStringLiteral("zachowanie"), QStringLiteral("zachowanie"), original(3)),
                import_test::descriptive(QStringLiteral("Ocena opisowa z zajęć obowiązkowych"),
                                         QStringLiteral("przedmiot ogólnokształcący"), original(4))};
    p.achievements = {original(5)};
    const QString file = path(QStringLiteral("wejscie.sou"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The flush is part of the check, because the file is read back by its path right afterwards.
    ASSERT_TRUE(f.write(import_test::souText({p})) > 0 && f.flush());
    f.close();
    // The file holds the values as they are meant.
    for (int row = 0; row < 6; ++row)
        ASSERT_EQ(xpathValues(readAll(file), rows[row].path), QStringList{original(row)}) << rows[row].kind;

    TCrtvFORM* w = newWindow();
    // No file is passed here, so the template starts without an import and ImportSou is called
    // directly on the window.
    ASSERT_TRUE(w->NewFromTemplate(packTemplate(import_test::certificateShape(), QStringLiteral("t.szablon")), false, {}));
    ImportSou(*w, file);
    ASSERT_EQ(w->Document().PupilCount(), 1) << messages.texts().join(QStringLiteral(" | ")).toStdString();
    messages.clear();
    ASSERT_TRUE(ExportSou(*w, target(), false)) << messages.texts().join(QStringLiteral(" | ")).toStdString();

    const QByteArray bytes = readAll(target());
    EXPECT_EQ(independentSchemaCheck(bytes), QString());
    // The paths are the ones used on the input file. Comparing with a list of one value also
    // catches an entry that is missing or written twice.
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(xpathValues(bytes, rows[row].path), QStringList{original(row)}) << rows[row].kind;
}

} // namespace
