/*
 * Checks which SOU files are accepted and what the user is told about the others. The main test
 * edits a fixture in memory, writes it to a temporary folder and passes the path to
 * ValidateSouFile, expecting silence for a valid file and one error message for an invalid one.
 * The later tests cover files that cannot be read, the tree that ValidateAndLoadDANE returns, the
 * validator called directly, the text of the built-in schema and the wait window. The wait window
 * outlives a call, so the test that uses it closes it before and after.
 */
#include "SouFixtures.h"
#include "core/QN_Czekaj.h"
#include "exchange/QN_Walidacja.h"
#include "platform/xml/XmlSchema.h"
#include "support/UiDoubles.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace sou_test;
using testing_support::MessageRecorder;

namespace {

// Refusals are compared with this text character by character, CR LF pairs included; the reason
// follows directly after it.
const QString kPrefix = QStringLiteral("Błąd walidacji \r\n=====================\r\nPrzyczyna: ");

// Carries all the attributes of an address with empty values. It is valid by itself, so a row that
// inserts it tests only how many addresses there are and where they stand.
const char* const kAddress =
    "<ADRES_U ktg=\"\" miejscowosc=\"\" msc_m=\"\" ulica=\"\" nr_domu=\"\" nr_lok=\"\" kod=\"\" poczta=\"\" "
    "gmina=\"\" powiat=\"\" woj=\"\" kraj=\"\" tel=\"\" e_mail=\"\"/>";
// Serves both as the text to find and as the end of the replacement, so that new elements land in
// front of the school and its start tag survives.
const char* const kFirstSchool = "<SZKOLA skrot=\"SP 5\"";
const char* const kOneItem = "<EXTENDEDPROPERTIES><ITEM key=\"a\" value=\"b\"/></EXTENDEDPROPERTIES>";

// One row: the UTF-8 fixture (or another one) with up to two first occurrences replaced.
struct Row {
    const char* name;
    bool valid;
    QByteArray find;
    QByteArray replace;
    // A second edit is for changes that must happen in two places, such as a root element's start
    // and end tags. Left empty, it changes nothing.
    QByteArray find2 = {};
    QByteArray replace2 = {};
    const char* fixture = "valid-utf8.sou";
    // When null, the test still demands some reason after the prefix but does not look at its
    // wording.
    const char* reasonContains = nullptr;
};

// A search text that is missing from the fixture fails the test. Otherwise a mistyped one would
// leave the file unedited, and a row that expects a valid file would pass without testing
// anything.
QByteArray replaceFirst(QByteArray text, const QByteArray& find, const QByteArray& replace)
{
    if (find.isEmpty())
        return text;
    const qsizetype at = text.indexOf(find);
    EXPECT_GE(at, 0) << find.constData();
    return at < 0 ? text : text.replace(at, find.size(), replace);
}

// Nests the items inside each other rather than side by side: a depth of 2 gives an ITEM within an
// ITEM. The row using 300 goes beyond the 256 levels at which libxml2 stops by default.
QByteArray deepNesting(int depth)
{
    return "<EXTENDEDPROPERTIES>" + QByteArray("<ITEM key=\"k\" value=\"v\">").repeated(depth)
           + QByteArray("</ITEM>").repeated(depth) + "</EXTENDEDPROPERTIES>";
}

// Most rows make one small change to a valid file, so the verdict depends on that change alone.
// Limits are tested from both sides where possible: poziom accepts -128 and refuses 128, the edges
// of a signed byte, and 40000 for rok_szk_o is above the 32767 of a short. The row with another
// root changes the end tag too; otherwise it would fail as badly formed text and never reach the
// schema.
const Row kRows[] = {
    {"code page 1250 file", true, {}, {}, {}, {}, "valid.sou"},
    {"UTF-8 copy", true, {}, {}},
    {"ISO-8859-2 copy", true, {}, {}, {}, {}, "valid-iso8859-2.sou"},
    {"code page 1250 bytes declared UTF-8", false, "encoding=\"windows-1250\"", "encoding=\"UTF-8\"", {}, {},
     "valid.sou"},
    // The version: only the text "1.00".
    {"wersja_xsd 1.0", false, "wersja_xsd=\"1.00\"", "wersja_xsd=\"1.0\"", {}, {}, "valid-utf8.sou", "1.0"},
    {"wersja_xsd 1", false, "wersja_xsd=\"1.00\"", "wersja_xsd=\"1\""},
    {"wersja_xsd 1.000", false, "wersja_xsd=\"1.00\"", "wersja_xsd=\"1.000\""},
    // Strict dates: four digits, two-digit month and day, a real day, no time zone.
    {"data_ur 2001-02-30", false, "data_ur=\"2010-03-15\"", "data_ur=\"2001-02-30\""},
    {"data_ur 2001-1-05", false, "data_ur=\"2010-03-15\"", "data_ur=\"2001-1-05\""},
    {"data_ur 2001-01-05Z", false, "data_ur=\"2010-03-15\"", "data_ur=\"2001-01-05Z\""},
    {"data_ur 02001-01-05", false, "data_ur=\"2010-03-15\"", "data_ur=\"02001-01-05\""},
    {"ZRODLO_DANYCH data 2001-1-05", false, "data=\"2024-06-21\"", "data=\"2001-1-05\""},
    {"ZRODLO_DANYCH data 2001-01-05Z", false, "data=\"2024-06-21\"", "data=\"2001-01-05Z\""},
    // Plain dates take a time zone.
    {"data_rady 2001-01-05Z", true, "data_rady=\"2024-06-20\"", "data_rady=\"2001-01-05Z\""},
    {"data_rady 2001-1-05", false, "data_rady=\"2024-06-20\"", "data_rady=\"2001-1-05\""},
    {"OSIAGNIECIE data 2001-01-05Z", true, "data=\"2024-05-10\"", "data=\"2001-01-05Z\""},
    {"EGZAMIN_ZEWN data with an offset", true, "data=\"2024-04-18\"", "data=\"2024-04-18+02:00\""},
    // Extended properties need an item.
    {"EXTENDEDPROPERTIES without ITEM", false, "wersja_xsd=\"1.00\"/>",
     "wersja_xsd=\"1.00\"><EXTENDEDPROPERTIES/></ZRODLO_DANYCH>"},
    {"EXTENDEDPROPERTIES with one ITEM", true, "wersja_xsd=\"1.00\"/>",
     QByteArray("wersja_xsd=\"1.00\">") + kOneItem + "</ZRODLO_DANYCH>"},
    // Occurrences and order of elements.
    {"three ADRES_U", false, kFirstSchool, QByteArray(kAddress) + kAddress + kFirstSchool},
    {"two ADRES_U", true, kFirstSchool, QByteArray(kAddress) + kFirstSchool},
    {"SRODOWISKO before ADRES_U", false, "<ADRES_U ",
     "<SRODOWISKO ktg_m_zam=\"\" sierota=\"nie\" rodzina_zastepcza=\"nie\"/><ADRES_U "},
    {"SRODOWISKO after ADRES_U", true, kFirstSchool,
     QByteArray("<SRODOWISKO ktg_m_zam=\"\" sierota=\"nie\" rodzina_zastepcza=\"nie\"/>") + kFirstSchool},
    {"EXTENDEDPROPERTIES before EGZAMIN_ZEWN", false, "<EGZAMIN_ZEWN ", QByteArray(kOneItem) + "<EGZAMIN_ZEWN "},
    {"EXTENDEDPROPERTIES last", true, "zwolniono=\"nie\"/>", QByteArray("zwolniono=\"nie\"/>") + kOneItem},
    {"attributes in another order", true, "nazwisko=\"Kowalczyk\" nazwisko_rodowe=\"\"",
     "nazwisko_rodowe=\"\" nazwisko=\"Kowalczyk\""},
    // Attributes are all required, none other allowed.
    {"UCZEN without imie2", false, " imie2=\"\" ", " "},
    {"an unknown attribute", false, "imie=\"Jan\"", "imie=\"Jan\" drugie=\"x\""},
    {"text inside an element", false, "</UCZEN>", "tekst</UCZEN>"},
    // Numbers.
    {"poziom 200", false, "poziom=\"6\"", "poziom=\"200\""},
    {"poziom -128", true, "poziom=\"6\"", "poziom=\"-128\""},
    {"poziom 128", false, "poziom=\"6\"", "poziom=\"128\""},
    {"rok_szk_o 40000", false, "rok_szk_o=\"2023\"", "rok_szk_o=\"40000\""},
    {"wartosc 5", true, "wartosc=\"4.5\"", "wartosc=\"5\""},
    {"wartosc 4,5", false, "wartosc=\"4.5\"", "wartosc=\"4,5\""},
    // Enumerations are tokens: blanks around and runs of blanks inside are collapsed.
    {"ob_polskie ' tak '", true, "ob_polskie=\"tak\"", "ob_polskie=\" tak \""},
    {"sposob_klas with a double blank", true, "sposob_klas=\"ocena ze skali\"", "sposob_klas=\"ocena  ze skali\""},
    {"ob_polskie Tak", false, "ob_polskie=\"tak\"", "ob_polskie=\"Tak\""},
    {"plec meska without the Polish letter", false, "plec=\"m\xC4\x99ska\"", "plec=\"meska\""},
    // libxml2 is stricter than the standard here: it refuses blanks around xs:byte, xs:short,
    // xs:int and plain dates, and accepts them around enumerations, floats and strict dates.
    {"poziom ' 6 '", false, "poziom=\"6\"", "poziom=\" 6 \""},
    {"rok_szk ' 2023 '", false, "rok_szk=\"2023\"", "rok_szk=\" 2023 \""},
    {"nr_ku ' 101 '", false, "nr_ku=\"101\"", "nr_ku=\" 101 \""},
    {"data_rady ' 2024-06-20 '", false, "data_rady=\"2024-06-20\"", "data_rady=\" 2024-06-20 \""},
    {"wartosc ' 5 '", true, "wartosc=\"4.5\"", "wartosc=\" 5 \""},
    {"data_ur ' 2010-03-15 '", true, "data_ur=\"2010-03-15\"", "data_ur=\" 2010-03-15 \""},
    // The root and its content.
    {"DANE without UCZEN", false, {}, {}, {}, {}, "empty-dane.sou"},
    {"root in a namespace", false, "<DANE>", "<DANE xmlns=\"urn:sou\">"},
    {"another root", false, "<DANE>", "<DATA>", "</DANE>", "</DATA>"},
    // Hostile or broken input.
    {"entity reference", false, "<DANE>", "<!DOCTYPE DANE [<!ENTITY e \"Jan\">]><DANE>", "imie=\"Jan\"", "imie=\"&e;\"",
     "valid-utf8.sou", "deklarację typu dokumentu z encjami"},
    {"external DOCTYPE", false, "<DANE>", "<!DOCTYPE DANE SYSTEM \"file:///etc/passwd\"><DANE>"},
    {"parameter entity", false, "<DANE>", "<!DOCTYPE DANE [<!ENTITY % p \"x\">]><DANE>"},
    {"DOCTYPE without declarations", true, "<DANE>", "<!DOCTYPE DANE><DANE>"},
    {"&#1; in a value", false, "imie=\"Jan\"", "imie=\"&#1;\""},
    {"nesting 300 deep", false, "zwolniono=\"nie\"/>", "zwolniono=\"nie\"/>" + deepNesting(300), {}, {},
     "valid-utf8.sou", "depth"},
    {"not well formed", false, "</DANE>", "</DAN>"},
    {"undeclared entity", false, "imie=\"Jan\"", "imie=\"&nic;\""},
    // libxml2 cuts this text at its limit and hands over the document as well formed:
    // without the error the schema would judge what is left.
    {"a text the parser cuts", false, "</UCZEN>", "&amp;" + QByteArray(10'000'000, 'x') + "</UCZEN>", {}, {},
     "valid-utf8.sou", "huge text node"},
};

class SouValidation : public ::testing::TestWithParam<Row> {};

TEST_P(SouValidation, FileIsDecidedByTheBuiltInSchema)
{
    const Row& row = GetParam();
    QByteArray bytes = readFixture(row.fixture);
    bytes = replaceFirst(bytes, row.find, row.replace);
    // The second edit works on the result of the first, so its search text could also match
    // something the first one inserted.
    bytes = replaceFirst(bytes, row.find2, row.replace2);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plik.sou"));
    ASSERT_TRUE(writeBytes(path, bytes));

    // The recorder has to exist before the call in order to catch the message, and a new one for
    // each row keeps the count at this file's messages.
    MessageRecorder messages;
    EXPECT_EQ(ValidateSouFile(path), row.valid);
    if (row.valid) {
        EXPECT_TRUE(messages.shown().empty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    } else {
        // This must be an ASSERT, because the lines below read the first element.
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].icon, ui::Icon::Error);
        const QString text = messages.shown()[0].text;
        EXPECT_TRUE(text.startsWith(kPrefix)) << text.toStdString();
        // A bare prefix would pass the check above, so the length shows that a reason really
        // follows.
        EXPECT_GT(text.size(), kPrefix.size()) << "the reason is missing";
        if (row.reasonContains) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(row.reasonContains))) << text.toStdString();
        }
    }
}

// GoogleTest allows only ASCII letters, digits and underscores in these names and needs them to be
// unique. Replacing characters one for one keeps similar rows apart: "poziom 128" becomes
// poziom_128 and "poziom -128" becomes poziom__128. The test against 127 is needed because Qt
// counts Polish letters as letters.
INSTANTIATE_TEST_SUITE_P(Rows, SouValidation, ::testing::ValuesIn(kRows), [](const auto& info) {
    QString name = QString::fromUtf8(info.param.name);
    for (QChar& c : name)
        if (!c.isLetterOrNumber() || c.unicode() > 127)
            c = QLatin1Char('_');
    return name.toStdString();
});

// Files that cannot be read at all get the same message with a reason of their own.
TEST(SouValidationFiles, UnreadableFilesAreRefusedWithOneMessage)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("pusty.sou"));
    ASSERT_TRUE(writeBytes(empty, QByteArray()));
    const QString big = dir.filePath(QStringLiteral("duzy.sou"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused. The enclosing block
        // closes the file before it is validated.
        ASSERT_TRUE(f.resize(SouFileSizeLimit + 1)); // sparse: takes no disk space
    }
    const QString locked = dir.filePath(QStringLiteral("zablokowany.sou"));
    QFile::copy(fixturePath("valid.sou"), locked);
    // All permissions are removed from a copy, so the shared fixture stays readable for the other
    // tests.
    QFile::setPermissions(locked, QFileDevice::Permissions());

    struct FileRow {
        const char* name;
        QString path;
        const char* reasonContains;
    };
    // The empty file has no expected wording: with an empty text, only the common prefix is
    // compared.
    const FileRow rows[] = {
        {"empty file", empty, ""},
        {"missing file", dir.filePath(QStringLiteral("brak.sou")), "Plik nie istnieje"},
        {"a folder", dir.path(), "To nie jest plik"},
        {"over the size limit", big, "Plik ma "},
        {"no read permission", locked, "Nie można odczytać"},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (QByteArray(row.name) == "no read permission" && geteuid() == 0)
            continue; // root reads every file
        // Declared inside the loop so that messages from earlier rows do not count towards the
        // single one expected here.
        MessageRecorder messages;
        EXPECT_FALSE(ValidateSouFile(row.path));
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.shown()[0].text.startsWith(kPrefix + QString::fromUtf8(row.reasonContains)))
            << messages.shown()[0].text.toStdString();
    }
}

TEST(SouValidationFiles, ValidFileIsLoadedFromTheTreeThatWasValidated)
{
    MessageRecorder messages;
    IXMLDANE dane = ValidateAndLoadDANE(fixturePath("valid.sou"));
    ASSERT_TRUE(dane);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(dane->OwnerDocument().FileName(), fixturePath("valid.sou"));
    // Encoding names are not case-sensitive, so the comparison ignores how the file spells its
    // own.
    EXPECT_EQ(dane->OwnerDocument().Encoding().toLower(), QStringLiteral("windows-1250"));
    ASSERT_EQ(dane->Get_UCZEN()->Count(), 3);
    EXPECT_EQ(dane->Get_UCZEN()->Items(0)->Get_msc_ur(), QStringLiteral("Łódź"));
    EXPECT_EQ(dane->Get_UCZEN()->Items(2)->Get_nazwisko(), QStringLiteral("Żółkiewski"));

    // The indented UTF-8 copy binds to the same tree: white space between elements is gone.
    IXMLDANE utf8 = ValidateAndLoadDANE(fixturePath("valid-utf8.sou"));
    ASSERT_TRUE(utf8);
    // The root elements are compared, not the documents, so the different encoding declarations do
    // not matter.
    EXPECT_EQ(utf8->DOMNode().xml(), dane->DOMNode().xml());
}

// An entity reference the parser leaves in the tree makes libxml2's validator return -1
// (an internal error), which must never pass for valid.
TEST(SouValidationFiles, EntityReferenceInTheTreeIsInvalid)
{
    QByteArray bytes = readFixture("valid-utf8.sou");
    bytes = replaceFirst(bytes, "<DANE>", "<!DOCTYPE DANE [<!ENTITY e \"Jan\">]><DANE>");
    // The reference stands in element content, where the parser can keep it as a node of its own.
    // The entity row of the table puts it in an attribute and is refused with a reason about the
    // declaration; here the tree goes straight to the validator.
    bytes = replaceFirst(bytes, "</UCZEN>", "&e;</UCZEN>");
    xml::XmlDocument dom;
    // Parsing has to succeed, because otherwise the refusal below would say nothing about the
    // validator.
    ASSERT_TRUE(dom.loadXml(bytes));
    ASSERT_NE(SouSchema(), nullptr);
    const xml::SchemaCheck check = SouSchema()->validate(dom);
    EXPECT_FALSE(check.valid);
    EXPECT_FALSE(check.reason.isEmpty());
    EXPECT_TRUE(xml::doctypeRisks(dom).declaresEntities);
}

TEST(SouSchemaText, DeclaresWindows1250AndItsBytesAreCodePage1250)
{
    const QByteArray text = SouSchemaText();
    ASSERT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"));
    EXPECT_TRUE(text.contains("<!--Schemat opisu ucznia ver.1.00-->"));
    EXPECT_FALSE(text.contains("\xC5\xBC")) << "UTF-8 bytes of 'ż' under a windows-1250 declaration";
    // The literal is split because e is a hexadecimal digit: written together, \xBFe would be read
    // as one escape that is too large for a char. No split is needed after \xF1, as s is not such
    // a digit.
    EXPECT_TRUE(text.contains("\xBF" "e\xF1ska")) << "'żeńska' in code page 1250";
    // Without includes or imports the schema needs no other file when it is loaded. Having no
    // target namespace fits the table row that refuses a root placed in one.
    EXPECT_FALSE(text.contains("xs:include"));
    EXPECT_FALSE(text.contains("xs:import"));
    EXPECT_FALSE(text.contains("targetNamespace"));
    EXPECT_NE(SouSchema(), nullptr);
}

} // namespace

namespace {

// A large file keeps the wait window up while it is read; a small one does not show it.
TEST(SouValidationFiles, LargeFileShowsTheWaitWindow)
{
    QByteArray bytes = readFixture("valid.sou");
    const qsizetype start = bytes.indexOf("<UCZEN ");
    const qsizetype end = bytes.indexOf("</DANE>");
    const QByteArray pupils = bytes.mid(start, end - start);
    // Rounding down and adding one makes the inserted pupils alone larger than the threshold: with
    // a threshold of 1000 bytes and a slice of 300, four copies give 1200. They go in just before
    // the closing root tag, so the file stays valid.
    bytes.insert(end, pupils.repeated(int(SouWaitWindowSize / pupils.size()) + 1));
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("duzy.sou"));
    ASSERT_TRUE(writeBytes(big, bytes));

    // The window is shared by the whole program, so one left open by earlier code would spoil the
    // check that the small file does not show it.
    CloseWait();
    ASSERT_FALSE(CzekajFORM().isVisible());
    ASSERT_TRUE(ValidateAndLoadDANE(fixturePath("valid.sou")));
    EXPECT_FALSE(CzekajFORM().isVisible());
    IXMLDANE dane = ValidateAndLoadDANE(big);
    ASSERT_TRUE(dane);
    // The window is still up after the loader has returned, so closing it is left to the caller,
    // as the last line does here.
    EXPECT_TRUE(CzekajFORM().isVisible());
    EXPECT_EQ(CzekajFORM().TekstL->text(), QStringLiteral("Sprawdzanie pliku SOU ..."));
    EXPECT_GT(dane->Get_UCZEN()->Count(), 3);
    CloseWait();
}

} // namespace
