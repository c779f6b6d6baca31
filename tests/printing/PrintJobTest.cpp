// The print job: which sheets, in which order, with which sheet tags.
#include "certificate/CertificateFile.h"
#include "certificate/Fixtures.h"
#include "certificate/pages/PageMarkup.h"
#include "platform/web/PageCompat.h"
#include "printing/PrintJob.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using printing::PrintSettings;

namespace {

// A four-page template with a base layout "1", a second "2" and a printing-house set "21";
// pupils a, b, c of layout 1 and d of layout 2.
class PrintJobTest : public ::testing::Test {
protected:
    // Builds a fresh document for each test. With d on the second layout, the pupil list of layout
    // 1 has three entries, so the selection flags in the tests stand for a, b and c in that order.
    void SetUp() override
    {
        fixtures::TemplateShape shape;
        shape.pages = {{10}, {10}, {10}, {10}};
        shape.layoutIds = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("21")};
        ASSERT_TRUE(fixtures::makeFromTemplate(doc, shape));
        for (const char* who : {"a", "b", "c", "d"}) {
            ASSERT_TRUE(doc.AppendPerson());
            const int p = doc.PupilCount() - 1;
            doc.SetPersonValue(p, PersonDesc, QString::fromLatin1(who));
            doc.SetPersonValue(p, PersonId, QLatin1String(who) == QLatin1String("d") ? QStringLiteral("2")
                                                                                     : QStringLiteral("1"));
        }
    }

    // Each page renders as "[" + the pupil's name + the page number + "]".
    printing::PageRenderer renderer()
    {
        // Pages come in counted from 0 and are written from 1, so person 0 with page 3 gives [a4].
        // A page past the end gives an empty text. Each call also notes its layout and offsets in
        // calls, which lets a test check the placement without reading the html.
        return [this](int person, int page, int layout, int left, int top) {
            calls << QStringLiteral("%1:%2:%3").arg(layout).arg(left).arg(top);
            if (page >= doc.PageCount())
                return QString();
            return QStringLiteral("[%1%2]").arg(doc.PersonValue(person, PersonDesc)).arg(page + 1);
        };
    }

    CertificateDocument doc;
    // One entry per rendered page, as layout:left:top, in the order the job asked for them. It
    // stays empty if the renderer was never called.
    QStringList calls;
};

// The opening DIV with its style, and what stands between it and the closing tag.
struct Sheet {
    QString tag;
    QString content;
};

QList<Sheet> sheetsOf(const QString& html)
{
    QList<Sheet> sheets;
    // The match is lazy and stops at the first closing DIV, so this works only for a renderer that
    // writes no DIV of its own. The dot does not match a line break either, so the content of a
    // sheet has to be one line.
    static const QRegularExpression re(QStringLiteral("(<DIV [^>]*>)(.*?)</DIV>"),
                                       QRegularExpression::CaseInsensitiveOption);
    auto it = re.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        sheets.append({m.captured(1), m.captured(2)});
    }
    return sheets;
}

// "a1 c1", booklet sides "a4|a1".
QString sequence(const QList<Sheet>& sheets)
{
    QStringList out;
    for (const Sheet& s : sheets) {
        QString c = s.content;
        // The border between two pages has to become a bar before the brackets go: [a4][a1] turns
        // into a4|a1. The other way round, the border would be lost.
        c.replace(QLatin1String("]["), QLatin1String("|"));
        c.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        out << c;
    }
    return out.join(QLatin1Char(' '));
}

// Only the last sheet goes without a page break after it.
void expectBreaksAfterAllButTheLast(const QList<Sheet>& sheets, const std::string& where)
{
    for (int i = 0; i < sheets.size(); ++i)
        EXPECT_EQ(sheets.at(i).tag.contains(QLatin1String("page-break-after: always")), i + 1 < sheets.size())
            << where << ", sheet " << i + 1;
}

// Layout 1, the pupils chosen, sheets of A3 booklets or of A4, in certificate or page
// order, pages from-to.
PrintSettings orderSettings(QList<bool> selected, bool a3, bool byCertificate, int from, int to)
{
    PrintSettings s;
    s.layoutIndex = 0;
    s.selected = std::move(selected);
    s.a3 = a3;
    s.byCertificate = byCertificate;
    s.from = from;
    s.to = to;
    return s;
}

// The range counts pages on A4 and booklet sides on A3. The expected text is in the notation of
// sequence(). The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct OrderCase {
    const char* name;
    bool a3;
    bool byCertificate;
    int from;
    int to;
    const char* expected;
};

class PrintJobOrder : public PrintJobTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PrintJobOrder, SheetsFollowPaperOrderAndRange)
{
    const OrderCase& c = GetParam();
    // The flags leave out b, so a missing or shifted flag would show in the sequence.
    const PrintSettings s = orderSettings({true, false, true}, c.a3, c.byCertificate, c.from, c.to);
    const printing::PrintJobText job = printing::BuildPrintJobText(doc, s, renderer());
    ASSERT_TRUE(job.error.isEmpty()) << job.error.toStdString();
    EXPECT_TRUE(job.html.startsWith(printing::PrintHead().toUtf8()));
    EXPECT_TRUE(job.html.endsWith("</BODY></HTML>"));

    const QList<Sheet> sheets = sheetsOf(QString::fromUtf8(job.html));
    EXPECT_EQ(sequence(sheets), QString::fromUtf8(c.expected));
    EXPECT_EQ(job.sheets, sheets.size());
    expectBreaksAfterAllButTheLast(sheets, c.name);
    // A booklet side is two pages of 210 mm next to each other, with no middle correction set.
    EXPECT_EQ(job.widthMm, c.a3 ? 420 : 210);
}

// Side 1 of a booklet holds pages 4 and 1, side 2 pages 2 and 3. In page order all pupils' first
// sides come before any second side; in certificate order each pupil's sides follow one another.
INSTANTIATE_TEST_SUITE_P(Table, PrintJobOrder, ::testing::Values(
    OrderCase{"A4_pages_1_1", false, false, 1, 1, "a1 c1"},
    OrderCase{"A4_pages_1_2", false, false, 1, 2, "a1 c1 a2 c2"},
    OrderCase{"A4_pages_2_2", false, false, 2, 2, "a2 c2"},
    OrderCase{"A4_certs_1_1", false, true, 1, 1, "a1 c1"},
    OrderCase{"A4_certs_1_2", false, true, 1, 2, "a1 a2 c1 c2"},
    OrderCase{"A4_certs_2_2", false, true, 2, 2, "a2 c2"},
    OrderCase{"A3_pages_1_1", true, false, 1, 1, "a4|a1 c4|c1"},
    OrderCase{"A3_pages_1_2", true, false, 1, 2, "a4|a1 c4|c1 a2|a3 c2|c3"},
    OrderCase{"A3_pages_2_2", true, false, 2, 2, "a2|a3 c2|c3"},
    OrderCase{"A3_certs_1_1", true, true, 1, 1, "a4|a1 c4|c1"},
    OrderCase{"A3_certs_1_2", true, true, 1, 2, "a4|a1 a2|a3 c4|c1 c2|c3"},
    OrderCase{"A3_certs_2_2", true, true, 2, 2, "a2|a3 c2|c3"}),
    [](const auto& info) { return std::string(info.param.name); });

// A job in parts: each part a print document of its own, whose last sheet has no page
// break; in certificate order a part holds whole pupils (a booklet's two sides stay
// together), at least one whatever the part's size; in page order any sheets. The parts
// together are the job's sheets in its order.
TEST_F(PrintJobTest, PartsHoldWholePupilsInCertificateOrder)
{
    // The number before the parts is the most sheets a part should have. By page, 12 sheets in
    // fives split into 5, 5 and 2. By certificate, a pupil of 4 sheets fills a part alone, even
    // when the limit is 3. With pages 2 to 3 a pupil has 2 sheets, so two pupils fit under a limit
    // of 5.
    const struct {
        const char* name;
        bool a3;
        bool byCertificate;
        int from, to;
        int most;
        QStringList parts;
    } cases[] = {
        {"A4 by page", false, false, 1, 4, 5, {"a1 b1 c1 a2 b2", "c2 a3 b3 c3 a4", "b4 c4"}},
        {"A4 by certificate", false, true, 1, 4, 5, {"a1 a2 a3 a4", "b1 b2 b3 b4", "c1 c2 c3 c4"}},
        {"A4 by certificate, parts smaller than a pupil", false, true, 1, 4, 3,
         {"a1 a2 a3 a4", "b1 b2 b3 b4", "c1 c2 c3 c4"}},
        {"A4 by certificate, pages 2-3", false, true, 2, 3, 5, {"a2 a3 b2 b3", "c2 c3"}},
        {"A3 by certificate", true, true, 1, 2, 3, {"a4|a1 a2|a3", "b4|b1 b2|b3", "c4|c1 c2|c3"}},
        {"A3 by page", true, false, 1, 2, 4, {"a4|a1 b4|b1 c4|c1 a2|a3", "b2|b3 c2|c3"}},
        {"one part", false, true, 1, 2, 100, {"a1 a2 b1 b2 c1 c2"}},
    };
    for (const auto& c : cases) {
        const PrintSettings s = orderSettings({true, true, true}, c.a3, c.byCertificate, c.from, c.to);
        const printing::PrintJobSheets job(doc, s);
        QStringList parts;
        int sheets = 0;
        // The loop moves on by the length of each part, so every part starts right where the one
        // before it ended.
        for (int first = 0; first < job.count();) {
            const int length = job.partLength(first, c.most);
            // A length of 0 would leave first where it is and the loop would never end, so the
            // test stops here.
            ASSERT_GT(length, 0) << c.name;
            const QByteArray html = job.text(first, length, renderer());
            EXPECT_TRUE(html.startsWith(printing::PrintHead().toUtf8())) << c.name;
            EXPECT_TRUE(html.endsWith("</BODY></HTML>")) << c.name;
            const QList<Sheet> part = sheetsOf(QString::fromUtf8(html));
            ASSERT_EQ(part.size(), length) << c.name;
            expectBreaksAfterAllButTheLast(part, std::string(c.name) + ", part " + std::to_string(parts.size() + 1));
            parts << sequence(part);
            first += length;
            sheets += length;
        }
        EXPECT_EQ(parts, c.parts) << c.name;
        // Asked at the end of the job, partLength() gives 0.
        EXPECT_EQ(job.partLength(job.count(), c.most), 0) << c.name;
        // The same sheets as the whole job.
        EXPECT_EQ(parts.join(QLatin1Char(' ')),
                  sequence(sheetsOf(QString::fromUtf8(printing::BuildPrintJobText(doc, s, renderer()).html))))
            << c.name;
        EXPECT_EQ(sheets, job.count()) << c.name;
    }
}

TEST_F(PrintJobTest, OnePupilOnePageHasNoPageBreak)
{
    PrintSettings s;
    s.layoutIndex = 0;
    // The range and the paper are left at their defaults, which give page 1 on A4.
    s.selected = {false, true, false};
    const auto job = printing::BuildPrintJobText(doc, s, renderer());
    const QList<Sheet> sheets = sheetsOf(QString::fromUtf8(job.html));
    ASSERT_EQ(sheets.size(), 1);
    // The sheet is 5 mm lower than the template's page, 292 for 297. With one sheet there is no
    // page break in its style.
    EXPECT_EQ(sheets.at(0).tag, QStringLiteral("<DIV style=\"position: relative; left: 0mm; top: 0mm; width:210mm; height:292mm\">"));
    EXPECT_EQ(sheets.at(0).content, QStringLiteral("[b1]"));
}

TEST_F(PrintJobTest, PrintingHouseSetPrintsPupilsOfItsBaseLayout)
{
    // The argument is the position of the layout in the document's list, from 0, and the result
    // holds positions of pupils.
    EXPECT_EQ(printing::PupilsOfLayout(doc, 2), (QList<int>{0, 1, 2})); // "21" -> 1
    EXPECT_EQ(printing::PupilsOfLayout(doc, 1), (QList<int>{3}));
    PrintSettings s;
    s.layoutIndex = 2;
    s.selected = {true, true, true};
    const auto job = printing::BuildPrintJobText(doc, s, renderer());
    EXPECT_EQ(sequence(sheetsOf(QString::fromUtf8(job.html))), QStringLiteral("a1 b1 c1"));
    // The pupils are those of layout 1, but the renderer gets position 2, so the pages are drawn
    // with the chosen printing-house layout and not with the base one.
    EXPECT_TRUE(calls.first().startsWith(QLatin1String("2:"))) << calls.first().toStdString();
}

TEST_F(PrintJobTest, BookletSideWidthAndOffsetsFollowTheCorrections)
{
    PrintSettings s;
    s.layoutIndex = 0;
    // One flag for three pupils of the layout, and one sheet comes out: pupils past the end of the
    // flags count as not chosen.
    s.selected = {true};
    s.a3 = true;
    s.middle = -3;
    s.right = 4;
    s.down = -2;
    const auto job = printing::BuildPrintJobText(doc, s, renderer());
    const QList<Sheet> sheets = sheetsOf(QString::fromUtf8(job.html));
    ASSERT_EQ(sheets.size(), 1);
    // The width is 2 * 210 - 3 = 417: the middle correction changes it, the right one does not.
    // The right page below starts at 4 + 210 - 3 = 211.
    EXPECT_TRUE(sheets.at(0).tag.endsWith(QLatin1String("width:417mm; height:292mm\">"))) << sheets.at(0).tag.toStdString();
    // Left page at the right correction, right page moved by the correction + W + middle.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("0:4:-2"), QStringLiteral("0:211:-2")}));
}

TEST_F(PrintJobTest, NothingChosenPrintsNothingSilently)
{
    PrintSettings none;
    // No layout chosen, so the flag set below has no pupil list to apply to.
    none.layoutIndex = -1;
    none.selected = {true};
    EXPECT_TRUE(printing::BuildPrintJobText(doc, none, renderer()).html.isEmpty());
    PrintSettings unselected;
    unselected.layoutIndex = 0;
    unselected.selected = {false, false, false};
    const auto job = printing::BuildPrintJobText(doc, unselected, renderer());
    EXPECT_TRUE(job.html.isEmpty());
    // An empty text without an error means there was nothing to print; a wrong range also gives an
    // empty text, but with an error.
    EXPECT_TRUE(job.error.isEmpty());
    // The renderer was not called for either of the two settings.
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PrintJobTest, EmptyRangeIsAnErrorNotAnEmptyDocument)
{
    PrintSettings s;
    s.layoutIndex = 0;
    s.selected = {true};
    // The range runs backwards, so no page falls into it although a pupil is chosen.
    s.from = 2;
    s.to = 1;
    const auto job = printing::BuildPrintJobText(doc, s, renderer());
    EXPECT_TRUE(job.html.isEmpty());
    EXPECT_FALSE(job.error.isEmpty());
}

// Width and height are the template's attributes as text, to cover values that are no numbers. The
// expected tag is only the end of the sheet's opening tag, from the width on.
struct SizeCase {
    const char* name;
    const char* width;  // nullptr: the attribute is removed
    const char* height;
    bool a3;
    const char* expectedTag; // nullptr: refused
};

class PrintJobSize : public PrintJobTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PrintJobSize, SheetSizeFromTheTemplate)
{
    const SizeCase& c = GetParam();
    // The node refers to the document's own tree, so the attributes set through it are the ones
    // the job reads.
    xml::XmlNode node = doc.DocumentNode();
    node.setAttribute(QStringLiteral("width"), QString::fromUtf8(c.width));
    node.setAttribute(QStringLiteral("height"), QString::fromUtf8(c.height));
    PrintSettings s;
    s.layoutIndex = 0;
    s.selected = {true};
    s.a3 = c.a3;
    const auto job = printing::BuildPrintJobText(doc, s, renderer());
    // A refused size gives an error and no text at all, not a document with a wrong sheet.
    if (!c.expectedTag) {
        EXPECT_TRUE(job.html.isEmpty());
        EXPECT_FALSE(job.error.isEmpty());
        return;
    }
    ASSERT_TRUE(job.error.isEmpty());
    const QList<Sheet> sheets = sheetsOf(QString::fromUtf8(job.html));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(sheets.at(0).tag.endsWith(QString::fromUtf8(c.expectedTag))) << sheets.at(0).tag.toStdString();
}

// Sizes are rounded to whole millimetres and the height loses 5: 148.4 by 210.6 gives 148 by 206.
// On A4 an unreadable size falls back to 210 by 297, while an A3 booklet with width 0 is refused.
INSTANTIATE_TEST_SUITE_P(Table, PrintJobSize, ::testing::Values(
    SizeCase{"Decimals", "210.00", "297.00", false, "width:210mm; height:292mm\">"},
    SizeCase{"Whole", "210", "297", false, "width:210mm; height:292mm\">"},
    SizeCase{"Rounded", "148.4", "210.6", false, "width:148mm; height:206mm\">"},
    SizeCase{"A3Decimals", "210.00", "297.00", true, "width:420mm; height:292mm\">"},
    SizeCase{"A4NoSizeTakesPaper", "", "x", false, "width:210mm; height:292mm\">"},
    SizeCase{"A3NoSizeRefused", "0", "297", true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The shipped sample class, its first pupil's fields in Polish letters, a letter outside
// the basic plane and markup characters, printed as A4 sheets and as A3 booklet sides: the
// job text is UTF-8 from the start, and what the engine gets of it after the
// compatibility step is byte for byte what the same document in UTF-16 gives.
TEST(PrintJobUtf8, EngineGetsTheSameBytesAsFromUtf16)
{
    CertificateDocument doc;
    const QString file = QStringLiteral(SHIPPED_DATA "/Przykładowa klasa.crtv");
    ASSERT_EQ(LoadCertificateFile(doc, file).outcome, OpenOutcome::Opened) << file.toStdString();
    // The character outside the basic plane takes two UTF-16 units but four bytes in UTF-8, so a
    // conversion made unit by unit would break it.
    const QString polish = QStringLiteral("Zażółć gęślą jaźń – ŹDŹBŁO \U0001F600 & <b> ąę");
    const QList<int> pupils = printing::PupilsOfLayout(doc, 0);
    // Only the first pupil gets the special text; the others print the sample's own data beside
    // it.
    ASSERT_GT(pupils.size(), 1);
    for (int page = 0; page < doc.PageCount(); ++page)
        for (const xml::XmlNode& field : doc.Page(page).child(2).childElements())
            doc.SetFieldValueAt(pupils.first(), field, polish);
    pages::RenderOptions options;
    options.galleryFolder = QStringLiteral(SHIPPED_DATA "/Galeria/");
    // The last word also occurs in the text above, so the short-word step has to work on letters
    // outside ASCII too.
    options.shortWords = {QStringLiteral("w"), QStringLiteral("z"), QStringLiteral("ŹDŹBŁO")};

    for (const bool a3 : {false, true}) {
        SCOPED_TRACE(a3 ? "A3" : "A4");
        PrintSettings s;
        s.layoutIndex = 0;
        s.selected = QList<bool>(pupils.size(), true);
        s.a3 = a3;
        s.from = 1;
        s.to = a3 ? 2 : doc.PageCount();
        // Keeps a copy of each page in the order the job asked for it, to be looked up in the
        // finished text.
        QStringList rendered;
        const printing::PrintJobText job = printing::BuildPrintJobText(
            doc, s, [&](int person, int page, int layout, int left, int top) {
                rendered << pages::RenderPageHtml(doc, person, page, layout, left, top, options);
                return rendered.last();
            });
        ASSERT_TRUE(job.error.isEmpty()) << job.error.toStdString();

        // The job is its UTF-16 text in UTF-8, every page as the renderer made it.
        const QString utf16 = QString::fromUtf8(job.html);
        // Bytes that are not valid UTF-8 would be replaced on the way to UTF-16, and the way back
        // would then give a different text.
        EXPECT_EQ(utf16.toUtf8(), job.html);
        EXPECT_TRUE(utf16.contains(QStringLiteral("Zażółć gęślą jaźń")));
        EXPECT_TRUE(utf16.contains(QStringLiteral("\U0001F600")));
        qsizetype at = 0;
        for (const QString& page : rendered) {
            // Each search starts after the page found before, so the pages must stand in the job
            // unchanged, in order and without overlap.
            at = utf16.indexOf(page, at);
            ASSERT_GE(at, 0);
            at += page.size();
        }

        // What reaches the engine: mapped in UTF-8 as it is, and as UTF-16 before.
        const QByteArray engine = web::addWholeSheetRule(web::adaptForChromium(job.html));
        const QByteArray before = web::addWholeSheetRule(web::adaptForChromium(utf16)).toUtf8();
        EXPECT_EQ(engine.size(), before.size());
        // Compared as a plain condition, so a failure does not write two whole documents into the
        // log; the size check before it gives the first hint.
        EXPECT_TRUE(engine == before);
        // Shows that the compatibility step had something to change; two texts left as they were
        // would also be equal.
        EXPECT_TRUE(engine.contains("clip: rect(0mm")) << "the old clip is mapped";
    }
}

} // namespace
