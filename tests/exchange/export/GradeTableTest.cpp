// How a certificate grade becomes an OCENA: by subject type, code and school year.
#include "exchange/QN_EksportSou.h"

#include <gtest/gtest.h>

namespace {

// One row holds the arguments of a MapSouGrade call and the SouGrade fields it must give. Rows
// with written false leave the expected texts empty, because the test returns before it compares
// them.
struct GradeRow {
    const char* label;
    int type;
    bool vocational;
    char code;
    const char* year;
    bool written;
    const char* wartosc;
    const char* nazwaOceny;
    const char* ktgZaj;
    // True where the school year changes the plain mapping of the code. In the rows this happens
    // only for 2003: conduct '6' gives "5", and a religion 'N' becomes "nie oceniano".
    bool adjusted;
};

// Conduct '5' of 2003 keeps the value "5" but takes the name "wzorowe", so it counts as adjusted,
// while '3' stays as it is. An empty or unreadable year maps like 2004. The vocational flag wins
// over the type: 201 with the flag set gives "przedmiot zawodowy", not "język obcy".
const GradeRow kRows[] = {
    {"conduct 6 new", 100, false, '6', "2004", true, "6", "wzorowe", "zachowanie", false},
    {"conduct 1 new", 100, false, '1', "2004", true, "1", "naganne", "zachowanie", false},
    {"conduct 6 old", 100, false, '6', "2003", true, "5", "wzorowe", "zachowanie", true},
    {"conduct 1 old", 100, false, '1', "2003", true, "2", "nieodpowiednie", "zachowanie", true},
    {"conduct 5 old", 100, false, '5', "2003", true, "5", "wzorowe", "zachowanie", true},
    {"conduct 3 old", 100, false, '3', "2003", true, "3", "poprawne", "zachowanie", false},
    {"conduct 6 empty year", 100, false, '6', "", true, "6", "wzorowe", "zachowanie", false},
    {"conduct 6 bad year", 100, false, '6', "abcd", true, "6", "wzorowe", "zachowanie", false},
    {"conduct x", 100, false, 'x', "2003", false, "", "", "", false},
    {"religion 5", 101, false, '5', "2004", true, "5", "bardzo dobry", "religia/etyka", false},
    {"religion N old", 101, false, 'N', "2003", true, "0", "nie oceniano", "religia/etyka", true},
    {"language 4", 201, false, '4', "2004", true, "4", "dobry", "język obcy", false},
    {"language Z", 201, false, 'Z', "2003", true, "0", "zwolniony", "język obcy", false},
    {"general 1", 0, false, '1', "2003", true, "1", "niedostateczny", "przedmiot ogólnokształcący", false},
    {"general 2", 202, false, '2', "2004", true, "2", "dopuszczający", "przedmiot ogólnokształcący", false},
    {"general 3", 0, false, '3', "2004", true, "3", "dostateczny", "przedmiot ogólnokształcący", false},
    {"general 6", 0, false, '6', "2003", true, "6", "celujący", "przedmiot ogólnokształcący", false},
    {"general N new", 0, false, 'N', "2004", true, "0", "nieklasyfikowany", "przedmiot ogólnokształcący", false},
    {"general N bad year", 0, false, 'N', "abcd", true, "0", "nieklasyfikowany", "przedmiot ogólnokształcący", false},
    {"general U", 0, false, 'U', "2004", true, "0", "uczęszczał", "przedmiot ogólnokształcący", false},
    {"general blank", 0, false, ' ', "2004", false, "", "", "", false},
    {"general x", 0, false, 'x', "", false, "", "", "", false},
    {"vocational 5", 0, true, '5', "2004", true, "5", "bardzo dobry", "przedmiot zawodowy", false},
    {"vocational language", 201, true, '3', "2004", true, "3", "dostateczny", "przedmiot zawodowy", false},
    {"vocational N old", 0, true, 'N', "2003", true, "0", "nie oceniano", "przedmiot zawodowy", true},
};

class GradeTable : public ::testing::TestWithParam<GradeRow> {};

TEST_P(GradeTable, Maps)
{
    const GradeRow& r = GetParam();
    const SouGrade g = MapSouGrade(r.type, QStringLiteral("fizyka"), QChar(QLatin1Char(r.code)),
                                   QString::fromUtf8(r.year), /*mandatory*/ false, r.vocational);
    // A wrong written flag must end the row here. The return below goes by the expected flag, so
    // the field checks would otherwise run on a grade that was not written.
    ASSERT_EQ(g.written, r.written);
    if (!r.written)
        return;
    EXPECT_EQ(g.wartosc, QString::fromUtf8(r.wartosc));
    EXPECT_EQ(g.nazwaOceny, QString::fromUtf8(r.nazwaOceny));
    EXPECT_EQ(g.ktgZaj, QString::fromUtf8(r.ktgZaj));
    EXPECT_EQ(g.adjusted, r.adjusted);
    // The call passes mandatory as false for each row, so "tak" can come only from the vocational
    // flag.
    EXPECT_EQ(g.obowiazkowe, r.vocational ? QStringLiteral("tak") : QStringLiteral("nie"));
    // Conduct and religion replace the subject name passed in. The other types, languages
    // included, must keep "fizyka".
    const QString expectedSubject = r.type == 100   ? QStringLiteral("zachowanie")
                                    : r.type == 101 ? QStringLiteral("religia/etyka")
                                                    : QStringLiteral("fizyka");
    EXPECT_EQ(g.nazwaZajec, expectedSubject);
    EXPECT_EQ(g.sposobKlas, r.type == 100 ? QStringLiteral("ocena zachowania") : QStringLiteral("ocena ze skali"));
}

INSTANTIATE_TEST_SUITE_P(Rows, GradeTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<GradeRow>& info) {
                             // GoogleTest takes only ASCII letters, digits and underscores in
                             // these names, and they must be unique. "conduct 6 new" becomes
                             // "conduct_6_new", so two labels that differ only in punctuation
                             // would clash.
                             std::string name = info.param.label;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(GradeTable, MandatoryFlagDecidesObowiazkoweOutsideVocational)
{
    // Vocational is false in both calls, so the two results differ by the mandatory flag alone.
    EXPECT_EQ(MapSouGrade(0, QStringLiteral("a"), QLatin1Char('4'), QString(), true, false).obowiazkowe,
              QStringLiteral("tak"));
    EXPECT_EQ(MapSouGrade(0, QStringLiteral("a"), QLatin1Char('4'), QString(), false, false).obowiazkowe,
              QStringLiteral("nie"));
}

TEST(ExportValues, RegisterNumbersAndLocatives)
{
    // Blank input gives "0", while input that is not accepted gives an empty text. Blanks around a
    // number are dropped, 127 is the last value let through, and signs, letters and fractions are
    // refused.
    const struct { const char* in; const char* out; } numbers[] = {
        {"", "0"}, {"  ", "0"}, {"0", "0"}, {"7", "7"}, {" 12 ", "12"}, {"127", "127"},
        {"128", ""}, {"200", ""}, {"-1", ""}, {"3a", ""}, {"+3", ""}, {"1.5", ""},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(SouRegisterNumber(QString::fromUtf8(n.in)), QString::fromUtf8(n.out)) << n.in;
    // A leading "e " or "we " is removed, also one after the other: "e we Wrocławiu" ends as
    // "Wrocławiu". The blank is part of the match, so "ewa" stays whole.
    const struct { const char* in; const char* out; } places[] = {
        {"e Wrocławiu", "Wrocławiu"}, {"we Wrocławiu", "Wrocławiu"}, {"Warszawie", "Warszawie"},
        {"e we Wrocławiu", "Wrocławiu"}, {"ewa", "ewa"},
    };
    for (const auto& p : places)
        EXPECT_EQ(SouLocative(QString::fromUtf8(p.in)), QString::fromUtf8(p.out)) << p.in;
}

} // namespace
