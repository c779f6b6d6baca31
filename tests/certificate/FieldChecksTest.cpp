#include "GradesFixture.h"

#include "certificate/FieldChecks.h"
#include "certificate/GradeWords.h"
#include "support/UiDoubles.h"

#include <gtest/gtest.h>

using namespace fixtures;
using testing_support::MessageRecorder;

TEST(Pesel, CheckDigitAndDigits)
{
    struct Case { const char* text; bool checksum; bool valid; };
    const Case cases[] = {
        {"44051401359", true, true},
        // More real numbers: between them every digit of the first ten that a changed
        // weight would count differently.
        {"02070803628", true, true},
        {"97111913798", true, true},
        {"02311713978", true, true},
        {"02311713977", false, false},
        {"44051401358", false, false}, // a wrong check digit
        {"4405140135A", false, false}, // a letter never matches as the check digit
        {"ABCDEFGHIJ0", true, false},  // letters count as 0 in the sum, but are no PESEL
        {"4405140A358", true, false},
        {"4405140135", false, false},  // ten characters
        {"440514013590", true, false}, // twelve: the first eleven check out
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckPeselChecksum(QString::fromLatin1(c.text)), c.checksum) << c.text;
        EXPECT_EQ(IsValidPesel(QString::fromLatin1(c.text)), c.valid) << c.text;
    }
}

TEST(FieldChecks, EveryTypeItsValuesAndMessages)
{
    // The pupil's words are a girl's.
    const PupilGradeWord girl = [](QChar code) { return GradeWordForSex(code, false); };
    struct Case { int type; const char* value; const char* stored; const char* message; bool information = false; };
    const Case cases[] = {
        {4, "", "", ""}, {4, "-", "", ""}, {4, "dobry", "", ""}, {4, "bardzo dobry", "", ""},
        {4, "zwolniona", "", ""}, {4, "uczęszczała", "", ""}, {4, "nieklasyfikowana", "", ""},
        {4, "Dobry", "", "Niepoprawny stopień."}, {4, "zwolniony", "", "Niepoprawny stopień."},
        {4, "nie oceniano", "", "Niepoprawny stopień."},
        {11, "y", "", ""}, {11, "a", "", ""}, {11, "", "", "Niepoprawna końcówka rodzajowa."},
        {16, "", "", ""}, {16, "-", "", ""}, {16, "a", "", ""}, {16, "y", "", "Niepoprawna końcówka rodzajowa."},
        {18, "nie", "", ""}, {18, "", "", ""}, {18, "-", "", ""}, {18, "tak", "", "Niepoprawny wskaźnik promocji."},
        {19, "i", "", ""}, {19, "ę", "", ""}, {19, "", "", "Niepoprawny wskaźnik promocji."},
        {12, "31 lutego", "", ""}, {12, " 12 Marca ", "", ""}, {12, "12marca", "", ""}, {12, "", "", ""},
        {12, "32 marca", "", "Wartość podana nieprawidłowo (DD miesiąca)."},
        {12, "0 marca", "", "Wartość podana nieprawidłowo (DD miesiąca)."},
        {12, "12 marzec", "", "Wartość podana nieprawidłowo (DD miesiąca)."},
        {13, "", "", ""}, {13, "2001", "", ""}, {13, "0", "", "Rok podany nieprawidłowo!"},
        {13, "abc", "", "Rok podany nieprawidłowo!"},
        {15, "Mazowieckie", "", ""}, {15, "Bawaria", "Bawaria", ""}, {25, "", "x", ""},
        {15, "Bawaria", "", "Wprowadzono województwo spoza listy województw.", true},
        {25, "Tyrol", "mazowieckie", "Wprowadzono województwo spoza listy województw.", true},
        {70, "44051401359", "", ""}, {70, " 44051401359 ", "", ""},
        {70, "", "", "Błędny numer PESEL!"}, {70, "44051401358", "", "Błędny numer PESEL!"},
        {70, "ABCDEFGHIJ0", "", "Błędny numer PESEL!"},
        {10, "cokolwiek", "", ""}, {92, "", "", ""},
    };
    for (const Case& c : cases) {
        QString value = QString::fromUtf8(c.value);
        const FieldCheckResult r = CheckFieldValueText(c.type, value, QString::fromUtf8(c.stored), girl);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.type << " " << c.value;
        EXPECT_EQ(r.information, c.information) << c.type << " " << c.value;
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << "only a full date changes";
    }
}

TEST(FieldChecks, AFullBirthDateEndsInItsYearAndRok)
{
    struct Case { const char* value; const char* normalised; const char* message; };
    const Case cases[] = {
        {"12 marca 2001 roku", "12 marca 2001 r.", ""},
        {"12 marca 2001r", "12 marca 2001 r.", ""},
        {"12 marca 2001 R.", "12 marca 2001 r.", ""},
        {"12 marca 2001", "12 marca 2001 r.", ""},
        {"12 marca 2001 r. ", "12 marca 2001 r.", ""},
        {"", "", ""},     // a cleared date stays empty
        {" r.", "", ""},
        {"32 marca 2001", "32 marca 2001 r.", "Wartość podana nieprawidłowo (DD miesiąca RRRR r.)."},
        {"12 marzec 2001", "12 marzec 2001 r.", "Wartość podana nieprawidłowo (DD miesiąca RRRR r.)."},
        {"12 marca abc", "12 marca abc r.", "Wartość podana nieprawidłowo (DD miesiąca RRRR r.)."},
    };
    for (const Case& c : cases) {
        QString value = QString::fromUtf8(c.value);
        const FieldCheckResult r = CheckFieldValueText(73, value, QString(), {});
        EXPECT_EQ(value, QString::fromUtf8(c.normalised)) << c.value;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.value;
    }
}

TEST(FieldChecks, TheWindowsCheckShowsItsBoxAndAsksTheSexOnlyWhenNeeded)
{
    CertificateDocument doc;
    ASSERT_TRUE(makeGradesDocument(doc, {{"202", "chór"}}, {"O "}));
    doc.SetPersonValue(0, PersonSex, QString());
    MessageRecorder messages;

    QString value = QStringLiteral("dobry");
    EXPECT_FALSE(CheckFieldValue(doc, 0, 4, value, QString()));
    EXPECT_TRUE(messages.texts().isEmpty()); // a digit grade's word: nobody asked

    messages.answer(ui::Yes);
    value = QStringLiteral("zwolniony");
    CheckFieldValue(doc, 0, 4, value, QString());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Czy \"Uczeń 1\" jest płci męskiej?")});
    EXPECT_EQ(doc.PersonValue(0, PersonSex), QStringLiteral("M"));

    messages.clear();
    value = QStringLiteral("Bawaria");
    CheckFieldValue(doc, 0, 15, value, QString());
    value = QStringLiteral("x");
    CheckFieldValue(doc, 0, 11, value, QString());
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown().at(0).icon, ui::Icon::Information);
    EXPECT_EQ(messages.shown().at(1).icon, ui::Icon::Error);
    EXPECT_EQ(messages.shown().at(1).text, kBadGenderEnding);

    value = QStringLiteral("5 maja 2002");
    EXPECT_TRUE(CheckFieldValue(doc, 0, 73, value, QString()));
    EXPECT_EQ(value, QStringLiteral("5 maja 2002 r."));

    // Without a current pupil either form of a word passes and nobody is asked.
    messages.clear();
    for (const char* word : {"zwolniona", "zwolniony"}) {
        value = QString::fromUtf8(word);
        CheckFieldValue(doc, -1, 4, value, QString());
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}
