// The report texts: paragraphs from plain text, the personal-data protection report, the
// list of pupils and the table of grades, with values from the document escaped.
#include "certificate/Fixtures.h"
#include "printing/Reports.h"

#include <gtest/gtest.h>

namespace {

// Ends the running paragraph and opens an indented one. The cases below expect one Indent for each
// full run of five blanks.
const QString Indent = QStringLiteral("</P><P align=\"justify\" style=\"text-indent: 10 mm\">");

TEST(Reports, TextToHtmlParagraphs)
{
    // Blanks are taken in fives from the left and the remainder stays: 4 are kept, 5 give one
    // Indent, 7 give one Indent and two blanks, 10 give two Indents. "\r\n" is a single break, but
    // "\n\r" is two, so the fourth case expects two breaks on both sides of the b.
    const struct {
        const char* text;
        QString expected;
    } cases[] = {
        {"Ala\r\nma", QStringLiteral("Ala<BR/>ma")},
        {"Ala\rma", QStringLiteral("Ala<BR/>ma")},
        {"Ala\nma", QStringLiteral("Ala<BR/>ma")},
        {"a\r\n\r\nb\n\rc", QStringLiteral("a<BR/><BR/>b<BR/><BR/>c")},
        {"Ala    kota", QStringLiteral("Ala    kota")},
        {"Ala     kota", QStringLiteral("Ala") + Indent + QStringLiteral("kota")},
        {"Ala       kota", QStringLiteral("Ala") + Indent + QStringLiteral("  kota")},
        {"Ala          kota", QStringLiteral("Ala") + Indent + Indent + QStringLiteral("kota")},
        {"Ala\r\nma     kota", QStringLiteral("Ala<BR/>ma") + Indent + QStringLiteral("kota")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printing::TextToHtmlParagraphs(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Three pupils: one complete, one with empty data, one with a hostile name.
class ReportsTest : public ::testing::Test {
protected:
    // The template has to be in place before pupils are appended to it. A failed ASSERT here ends
    // SetUp, and gtest then skips the test body, so the tests can rely on pupils 0, 1 and 2 being
    // there.
    void SetUp() override
    {
        fixtures::TemplateShape shape;
        shape.pages = {{10, 5}};
        ASSERT_TRUE(fixtures::makeFromTemplate(doc, shape));
        struct P {
            const char* desc;
            const char* pesel;
            const char* uz;
            const char* zr;
        } pupils[] = {
            {"Anna Nowak", "02210112345", "sekretariat", "rodzice"},
            {"Jan Kos", "", "", ""},
            {"<b>Zła</b> & \"Ewa\"", "1<2", "<script>", "a&b"},
        };
        for (const P& p : pupils) {
            ASSERT_TRUE(doc.AppendPerson());
            // The new pupil is the last one, so its index is the count less one: after the first
            // append the count is 1 and the index 0.
            const int i = doc.PupilCount() - 1;
            // The same id goes to all three pupils; what tells them apart is the number below,
            // which starts at 1 while the index starts at 0.
            doc.SetPersonValue(i, PersonId, QStringLiteral("1"));
            doc.SetPersonValue(i, PersonNr, QString::number(i + 1));
            doc.SetPersonValue(i, PersonDesc, QString::fromUtf8(p.desc));
            doc.SetPersonValue(i, PersonPesel, QString::fromUtf8(p.pesel));
            doc.SetPersonValue(i, PersonDw, QStringLiteral("2026-09-01"));
            doc.SetPersonValue(i, PersonUz, QString::fromUtf8(p.uz));
            doc.SetPersonValue(i, PersonZr, QString::fromUtf8(p.zr));
        }
    }
    // gtest builds a new fixture object for each test, so what one test changes in the document
    // does not reach the next.
    CertificateDocument doc;
};

TEST_F(ReportsTest, DataProtectionReportFillsMissingDataAndEscapesValues)
{
    // The date and the user are arguments and not read from the clock or the session, which keeps
    // the expected text fixed.
    const QString full = printing::BuildDataProtectionReport(doc, 0, QStringLiteral("2026-12-17"), QStringLiteral("Sekretariat"));
    EXPECT_TRUE(full.startsWith(QStringLiteral("<P><B>Raport sporządzony na podstawie § 7.3")));
    // One search text spans both paragraphs, so it also checks that the PESEL follows the name
    // with nothing in between.
    EXPECT_TRUE(full.contains(QStringLiteral("Imię i nazwisko: <I>Anna Nowak</I></P><P>PESEL: <I>02210112345</I></P>")));
    EXPECT_TRUE(full.contains(QStringLiteral("wprowadzający dane osobowe do systemu: <I>sekretariat</I></LI>")));
    EXPECT_TRUE(full.contains(QStringLiteral("<LI>źródło danych: <I>rodzice</I></LI>")));
    // SetUp fills just seven fields and none of them is this one, so even the complete pupil shows
    // the placeholder here.
    EXPECT_TRUE(full.contains(QStringLiteral("w rozumieniu art. 7 pkt 6 ustawy: <I>brak danych</I></LI>")));
    EXPECT_TRUE(full.contains(QStringLiteral("<LI>data sporządzenia raportu: <I>2026-12-17</I></LI>")));
    EXPECT_TRUE(full.contains(QStringLiteral("sporządzający raport: <I>Sekretariat</I></LI>")));
    EXPECT_TRUE(full.endsWith(QStringLiteral("<I>Świadectwa Zentira</I></LI></UL></P>")));

    // Empty PESEL stays empty; the four recorded data and the user become "brak danych".
    const QString empty = printing::BuildDataProtectionReport(doc, 1, QStringLiteral("2026-12-17"), QString());
    EXPECT_TRUE(empty.contains(QStringLiteral("<P>PESEL: <I></I></P>")));
    // The exact count works both ways: a placeholder put in for the empty PESEL as well would make
    // it 6, and a datum left blank would make it 4.
    EXPECT_EQ(empty.count(QStringLiteral("<I>brak danych</I>")), 5);

    // The user name comes from the caller and not from the document, so it gets markup of its own
    // to show that arguments are escaped too.
    const QString hostile = printing::BuildDataProtectionReport(doc, 2, QStringLiteral("2026-12-17"), QStringLiteral("<u>"));
    EXPECT_TRUE(hostile.contains(QStringLiteral("<I>&lt;b&gt;Zła&lt;/b&gt; &amp; &quot;Ewa&quot;</I>")));
    EXPECT_TRUE(hostile.contains(QStringLiteral("PESEL: <I>1&lt;2</I>")));
    EXPECT_TRUE(hostile.contains(QStringLiteral("<I>&lt;script&gt;</I>")));
    EXPECT_TRUE(hostile.contains(QStringLiteral("<I>a&amp;b</I>")));
    // This holds only as long as the report's own markup does not use the u tag.
    EXPECT_FALSE(hostile.contains(QStringLiteral("<u>")));
}

TEST_F(ReportsTest, PersonalDataListHasARowPerPupilAndEscapesTheCaption)
{
    const QString t = printing::PersonalDataListText(doc, QStringLiteral("klasa <3a>.swiadectwa"), {QStringLiteral("5")});
    EXPECT_TRUE(t.startsWith(printing::ReportTitlePrefix() + QStringLiteral("<div class=\"strona\"><p class=\"duzacz\"><B>Dane osobowe</B></p>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<p><b>Plik: </b>klasa &lt;3a&gt;.swiadectwa</p><p><b>Druk: </b>T</p>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<td class=\"nagl\">Płeć</td><td class=\"prawy\">")));
    // One such row for each pupil added in SetUp; a fourth pupil there would change this count and
    // the one below.
    EXPECT_EQ(t.count(QStringLiteral("<tr class=\"nagl\">")), 3);
    // The empty column prints a blank cell; the hostile name is text.
    EXPECT_EQ(t.count(QStringLiteral("<td class=\"prawycien\">&nbsp;</td>")), 3);
    EXPECT_TRUE(t.contains(QStringLiteral("<td class=\"cien\">&lt;b&gt;Zła&lt;/b&gt; &amp; &quot;Ewa&quot;</td>")));
    EXPECT_TRUE(t.endsWith(QStringLiteral("</table>")));
}

TEST(Reports, GradesTableBlankGradesAndDescriptiveColumns)
{
    // Columns: Nr, name, conduct description, two subjects, three summaries.
    const QStringList header = {QStringLiteral("Nr"), QStringLiteral("Imiona"), QStringLiteral("Opis zach."),
                                QStringLiteral("Polski"), QStringLiteral("<i>Fizyka</i>"), QStringLiteral("Średnia"),
                                QStringLiteral("Promocja"), QStringLiteral("Świadectwo")};
    const QList<QStringList> rows = {
        {QStringLiteral("1"), QStringLiteral("Anna"), QStringLiteral(" t"), QStringLiteral("5"), QStringLiteral(" "),
         QStringLiteral("5,00"), QStringLiteral("tak"), QString()},
        {QStringLiteral("2"), QStringLiteral("<b>Jan</b>"), QStringLiteral(" x"), QStringLiteral("x"), QStringLiteral("3"),
         QString(), QStringLiteral("nie"), QStringLiteral("zwykłe")},
    };
    // The eight columns must add up: number and name (2), descColumns (1), subjects (2) and three
    // summaries. A column added to header needs a cell in both rows and a matching count here.
    printing::GradesTableInput in;
    in.caption = QStringLiteral("klasa");
    in.formType = QStringLiteral("MEN-I/1");
    in.columns = int(header.size());
    in.pupils = 2;
    // Row 0 is the header and row r is pupil r - 1. The lambda holds header and rows by reference,
    // so both must outlive the calls of GradesTableText.
    in.cell = [&](int c, int r) { return r == 0 ? header.at(c) : rows.at(r - 1).at(c); };
    in.descColumns = 1;
    in.conductColumn = 0;
    in.subjects = 2;
    // Unlike cell, this counts pupils from 0 without the header row. Subjects start at column 3,
    // so pupil 0 and subject 1 read rows[0][4], the blank grade. A blank grade is written " " and
    // not as an empty text because at(0) needs a character.
    in.grade = [&](int pupil, int subject) { return rows.at(pupil).at(3 + subject).at(0); };
    const QString t = printing::GradesTableText(in);
    EXPECT_TRUE(t.contains(QStringLiteral("<td class=\"nagl pion\"><span class=\"pion\">&lt;i&gt;Fizyka&lt;/i&gt;</span></td>")));
    // The header row is the table's head, repeated on every sheet the table runs over.
    EXPECT_TRUE(t.contains(QStringLiteral("<table border=0 cellpadding=\"2\" cellspacing=\"0\" class=\"malacz\">"
                                          "<thead><tr style=\"height: 4cm\"><td class=\"nagl\">Nr dz.</td>")));
    // Reaches from the last header cell to the first body row, so it fails if the head closes late
    // or anything stands between the two.
    EXPECT_TRUE(t.contains(QStringLiteral("<td class=\"prawy pion\" style=\"width: 2.4cm\"><span class=\"pion\">Świadectwo</span></td></tr></thead><tr>")));
    EXPECT_EQ(t.count(QStringLiteral("<thead>")), 1);
    // Both kinds of blank are in this row: the grade " " and the empty last summary each print as
    // &nbsp;, while the description " t" keeps its leading blank.
    EXPECT_TRUE(t.contains(QStringLiteral(
        "<tr><td class=\"cien\">1</td><td class=\"cien\">Anna</td><td class=\"cien\" style=\"width: 5%\"> t</td>"
        "<td class=\"cien\" style=\"width: 5%\">5</td><td class=\"cien\" style=\"width: 5%\">&nbsp;</td>"
        "<td class=\"cien\">5,00</td><td class=\"cien\">tak</td><td class=\"prawycien\">&nbsp;</td></tr>")));
    EXPECT_TRUE(t.contains(QStringLiteral(
        "<tr><td class=\"cien\">2</td><td class=\"cien\">&lt;b&gt;Jan&lt;/b&gt;</td><td class=\"cien\" style=\"width: 5%\"> x</td>"
        "<td class=\"cien\" style=\"width: 5%\">x</td><td class=\"cien\" style=\"width: 5%\">3</td>"
        "<td class=\"cien\">&nbsp;</td>")));

    // Without descriptive columns no 5 % descriptive cell appears.
    in.columns = int(header.size()) - 1;
    // Leaves out source column 2, the conduct description: c = 1 still reads column 1, c = 2 reads
    // 3 and c = 6 reads 7. The grade lambda needs no change, as it indexes rows directly.
    in.cell = [&](int c, int r) {
        const int src = c >= 2 ? c + 1 : c;
        return r == 0 ? header.at(src) : rows.at(r - 1).at(src);
    };
    in.descColumns = 0;
    // With no descriptive columns there is no conduct column to point at, hence -1 in place of
    // index 0.
    in.conductColumn = -1;
    const QString plain = printing::GradesTableText(in);
    EXPECT_FALSE(plain.contains(QStringLiteral(" t</td>")));
    // Two pupils times two subjects; with the descriptive column each row had three such cells.
    EXPECT_EQ(plain.count(QStringLiteral("style=\"width: 5%\"")), 4);
}

TEST(Reports, ReportPageWrapsTheBody)
{
    // The body is given as plain text, and the line break expected below shows that the page
    // converts it the way TextToHtmlParagraphs does.
    const QString page = printing::ReportPage(QStringLiteral("Ala\r\nma"));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<html><head><meta http-equiv=\"Content-Language\" content=\"pl\">")));
    EXPECT_TRUE(page.contains(QStringLiteral(".pion { writing-mode: tb-rl; }")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("--></style></head><body><p>Ala<BR/>ma</p></body></html>")));
    EXPECT_EQ(printing::ReportPageBreak(), QStringLiteral("<P STYLE=\"page-break-after: always\">&nbsp;</P>"));
}

} // namespace
