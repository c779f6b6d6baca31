/*
 * Tests what the pupil list derives from a certificate document: its columns, cell texts, sorting
 * and the values proposed for a new pupil. A document is first made from a TemplateShape, whose
 * field codes decide the columns, then filled with StoreNewPersonData(); the functions under test
 * read or reorder it, with no window involved. Sorting takes the codes found by
 * ConfigurePersonColumns() together with a column number, so the two must agree on positions.
 */
#include "Fixtures.h"

#include "certificate/PupilList.h"
#include "platform/env/Environment.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace fixtures;

TEST(PupilColumns, TemplateFieldsDecideTheColumns)
{
    struct Case {
        QList<int> fields;
        QStringList codes;
        QStringList captions;
        bool dayMonth, year, place, grades;
    };
    // Not every field becomes a column: 10 and 100 give none, though 100 still sets
    // hasGradeFields. In the second row 73 takes the place of 12 and 13, and 71 that of 14, so two
    // columns remain while the day, year and place flags stay set. 155 counts as a grade field.
    const Case cases[] = {
        {{10, 12, 13, 14, 15, 17, 61, 100},
         {"12", "13", "14", "15", "17", "61"},
         {"Dzień i miesiąc urodzenia", "Rok urodzenia (rrrr)", "Urodzon[a/y] w[e]", "Województwo urodzenia",
          "Nr świadectwa", "Adnotacja"},
         true, true, true, true},
        {{73, 12, 13, 71, 14}, {"73", "71"}, {"Data urodzenia", "Miejsce urodzenia"}, true, true, true, false},
        {{13, 155}, {"13"}, {"Rok urodzenia (rrrr)"}, false, true, false, true},
        {{10, 156}, {}, {}, false, false, false, false}, // 156 is no grade field of the grades tab
    };
    for (const Case& c : cases) {
        CertificateDocument doc;
        TemplateShape shape;
        shape.pages = {c.fields};
        ASSERT_TRUE(makeFromTemplate(doc, shape));
        const PersonColumnSetup s = ConfigurePersonColumns(doc);
        EXPECT_EQ(s.codes, c.codes) << c.codes.join(',').toStdString();
        QStringList captions;
        for (const QString& code : s.codes)
            captions << PersonColumnCaption(code);
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(s.hasDayMonth, c.dayMonth);
        EXPECT_EQ(s.hasBirthYear, c.year);
        EXPECT_EQ(s.hasBirthPlace, c.place);
        EXPECT_EQ(s.hasGradeFields, c.grades);
    }
}

TEST(PupilColumns, DescriptiveGradeColumns)
{
    struct Case { QList<int> fields; int count, conduct, subjects; };
    // conduct and subjects are positions counted from 0, or -1 when the field is absent. A
    // repeated code counts again, but its first occurrence gives the position: 90, 91, 91 makes 3
    // columns with conduct at 0 and subjects at 1.
    const Case cases[] = {
        {{90, 91, 91}, 3, 0, 1}, {{91}, 1, -1, 0}, {{90}, 1, 0, -1}, {{10}, 0, -1, -1},
    };
    for (const Case& c : cases) {
        CertificateDocument doc;
        TemplateShape shape;
        shape.pages = {c.fields};
        ASSERT_TRUE(makeFromTemplate(doc, shape));
        const PersonColumnSetup s = ConfigurePersonColumns(doc);
        EXPECT_EQ(s.descColumnCount, c.count);
        EXPECT_EQ(s.conductDescColumn, c.conduct);
        EXPECT_EQ(s.subjectsDescColumn, c.subjects);
    }
}

TEST(PupilColumns, CellTexts)
{
    CertificateDocument doc;
    TemplateShape shape;
    shape.pages = {{10, 14, 61}};
    ASSERT_TRUE(makeFromTemplate(doc, shape));
    PersonData d = person(QStringLiteral("Ewa Lis"), QStringLiteral("4"));
    d.birthPlace = QStringLiteral("Wrocławiu");
    d.pesel = QStringLiteral("11230512345");
    d.annotation = true;
    doc.StoreNewPersonData(d);
    doc.StoreNewPersonData(person(QStringLiteral("Ola"), QStringLiteral("5")));
    EXPECT_EQ(PersonColumnText(doc, 0, QStringLiteral("14")), QStringLiteral("Wrocławiu"));
    EXPECT_EQ(PersonColumnText(doc, 0, QStringLiteral("61")), QStringLiteral("tak"));
    EXPECT_EQ(PersonColumnText(doc, 1, QStringLiteral("61")), QStringLiteral("-"));
    // The template has no field 70, so the text has to come from the pupil's own data.
    EXPECT_EQ(PersonColumnText(doc, 0, QStringLiteral("70")), QStringLiteral("11230512345")); // the attribute
}

// The last word moves to the front and the others follow in their order. A name with nothing
// before its last blank stays as it is, which keeps the leading blank in the fourth row.
TEST(PupilSorting, SurnameFirst)
{
    struct Case { const char* name; const char* key; };
    const Case cases[] = {
        {"Jan Maria Kowalski", "Kowalski Jan Maria"}, {"Anna Nowak", "Nowak Anna"}, {"Kowalski", "Kowalski"},
        {" Nowak", " Nowak"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SurnameFirstKey(QString::fromUtf8(c.name)), QString::fromUtf8(c.key)) << c.name;
}

TEST(PupilSorting, RegisterNumbersAsNumbers)
{
    CertificateDocument doc;
    ASSERT_TRUE(makeFromTemplate(doc, TemplateShape{}));
    // Ordered as text, 10 would come before 9. The x is no number and sorts below both.
    for (const char* nr : {"10", "9", "x"})
        doc.StoreNewPersonData(person(QStringLiteral("N%1").arg(QString::fromLatin1(nr)), QString::fromLatin1(nr)));
    auto numbers = [&doc] {
        QStringList out;
        for (int p = 0; p < doc.PupilCount(); ++p)
            out << doc.PersonValue(p, PersonNr);
        return out;
    };
    // Column 0 is the register number and needs no codes, hence the empty list. The last argument
    // is 1 for ascending and -1 for descending; the result tells whether the order changed.
    EXPECT_TRUE(SortPupilsByColumn(doc, {}, 0, 1));
    EXPECT_EQ(numbers(), (QStringList{"x", "9", "10"}));
    EXPECT_TRUE(SortPupilsByColumn(doc, {}, 0, -1));
    EXPECT_EQ(numbers(), (QStringList{"10", "9", "x"}));
}

// Pupils with random numbers, names and birth dates, each with a grade string that names
// him: after every sort the grade string must still stand beside its pupil, the list be
// in order, and the document be marked exactly when the order changed.
TEST(PupilSorting, PupilAndGradeStringStayTogether)
{
    // Polish letters are compared by Polish rules whatever the machine's locale. The setting is
    // process-wide, so it is reset at the end.
    env::setUserLocale(QLocale(QLocale::Polish, QLocale::Poland));
    QRandomGenerator random(20240902);
    const QStringList surnames{"Nowak", "Kowalski", "Łukasik", "Żak", "Adamczyk", "nowak", "Ćwik"};
    const QStringList firstNames{"Anna", "Jan", "Ewa", "Zofia", "Piotr"};
    for (int round = 0; round < 8; ++round) {
        CertificateDocument doc;
        TemplateShape shape;
        shape.pages = {{10, 12, 13}};
        shape.classes = {{"100", "zachowanie"}, {"102", "język polski"}};
        ASSERT_TRUE(makeFromTemplate(doc, shape));
        const int n = 1 + int(random.bounded(9));
        for (int p = 0; p < n; ++p) {
            PersonData d = person(firstNames.at(random.bounded(firstNames.size())) + QLatin1Char(' ')
                                      + surnames.at(random.bounded(surnames.size())),
                                  QString::number(random.bounded(20)));
            d.dayMonth = QStringLiteral("%1 marca").arg(1 + random.bounded(28));
            d.year = QString::number(2010 + random.bounded(3));
            ASSERT_EQ(doc.StoreNewPersonData(d), p);
            doc.Pern(p).setText(QStringLiteral("#%1").arg(p)); // names its pupil
            // The PESEL is not among the sorted columns, so the same mark there identifies the
            // pupil wherever a sort moves him.
            doc.SetPersonValue(p, PersonPesel, QStringLiteral("#%1").arg(p));
        }
        const QStringList codes = ConfigurePersonColumns(doc).codes;
        ASSERT_EQ(codes, (QStringList{"12", "13"}));
        // Column 0 is the number, 1 the name, and from 2 on the codes in turn: column 3 is
        // codes.at(1), the year.
        for (int column = 0; column < 4; ++column) {
            for (int direction : {1, -1}) {
                QStringList before;
                for (int p = 0; p < n; ++p)
                    before << doc.PersonValue(p, PersonPesel);
                // Cleared before each sort, since a sort that moves nobody must leave the document
                // unmarked.
                doc.SetModified(false);
                const bool changed = SortPupilsByColumn(doc, codes, column, direction);
                QStringList after;
                for (int p = 0; p < n; ++p) {
                    after << doc.PersonValue(p, PersonPesel);
                    EXPECT_EQ(doc.Pern(p).text(), doc.PersonValue(p, PersonPesel)) << "round " << round;
                }
                // Compared before both lists are sorted below, while they still show the pupils'
                // order.
                EXPECT_EQ(changed, before != after);
                EXPECT_EQ(doc.IsModified(), changed);
                std::sort(before.begin(), before.end());
                std::sort(after.begin(), after.end());
                EXPECT_EQ(before, after); // nobody lost or doubled
                for (int p = 1; p < n; ++p) {
                    int cmp = 0;
                    if (column == 0)
                        cmp = doc.PersonValue(p - 1, PersonNr).toInt() - doc.PersonValue(p, PersonNr).toInt();
                    else if (column == 1)
                        cmp = env::compareText(SurnameFirstKey(doc.PersonValue(p - 1, PersonDesc)),
                                               SurnameFirstKey(doc.PersonValue(p, PersonDesc)));
                    else
                        cmp = env::compareText(PersonColumnText(doc, p - 1, codes.at(column - 2)),
                                               PersonColumnText(doc, p, codes.at(column - 2)));
                    // Checking neighbours proves the whole order. Descending, 10 before 9 gives
                    // cmp 1, and 1 * -1 = -1 passes; equal values give 0 and pass in both
                    // directions.
                    EXPECT_LE(cmp * direction, 0) << "round " << round << " column " << column;
                }
                EXPECT_TRUE(doc.BindingProblem().isEmpty());
            }
        }
    }
    env::resetUserLocale();
}

TEST(PupilProposals, NextRegisterNumber)
{
    CertificateDocument doc;
    ASSERT_TRUE(makeFromTemplate(doc, TemplateShape{}));
    EXPECT_EQ(NextRegisterNumber(doc, 0), QStringLiteral("1"));
    for (const char* nr : {"3", "7", "5"})
        doc.StoreNewPersonData(person(QStringLiteral("A"), QString::fromLatin1(nr)));
    // The numbers stand as 3, 7, 5. Position 0 has nobody before it and gets the last pupil's
    // number plus one, 5 + 1; position 1 gets 3 + 1 from the pupil before it. The highest number
    // plays no part.
    EXPECT_EQ(NextRegisterNumber(doc, 0), QStringLiteral("6"));
    EXPECT_EQ(NextRegisterNumber(doc, 1), QStringLiteral("4"));
    doc.SetPersonValue(2, PersonNr, QStringLiteral("x"));
    EXPECT_EQ(NextRegisterNumber(doc, 0), QStringLiteral("1"));
}

TEST(PupilProposals, KnownBirthPlacesWithoutRepeats)
{
    CertificateDocument doc;
    TemplateShape shape;
    shape.pages = {{10, 14}};
    ASSERT_TRUE(makeFromTemplate(doc, shape));
    // The first spelling met is kept, in the order of the pupils, so WROCŁAWIU and the second
    // Krakowie add nothing.
    for (const char* place : {"Wrocławiu", "Krakowie", "WROCŁAWIU", "Krakowie", "Straße", "STRASSE", "STRAẞE"}) {
        PersonData d = person(QStringLiteral("A"), QStringLiteral("1"));
        d.birthPlace = QString::fromUtf8(place);
        doc.StoreNewPersonData(d);
    }
    const QStringList codes = ConfigurePersonColumns(doc).codes;
    // Letter by letter: the sharp s and its capital are one letter, "SS" is two.
    const QStringList expected{"Wrocławiu", "Krakowie", "Straße", "STRASSE"};
    EXPECT_EQ(KnownBirthPlaces(doc, codes), expected);
    // The birth place is found by its code and not by its position, so another code in front
    // changes nothing.
    EXPECT_EQ(KnownBirthPlaces(doc, QStringList{"70"} + codes), expected);
    EXPECT_TRUE(KnownBirthPlaces(doc, {}).isEmpty());
}
