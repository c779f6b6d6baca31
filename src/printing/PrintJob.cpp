#include "printing/PrintJob.h"

#include "certificate/CertificateDocument.h"
#include "core/QN_Uzytkowe.h"

#include <QStringBuilder>
#include <QStringList>
#include <cmath>

namespace printing {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// A4 portrait, the paper a sheet of unknown size is laid out on.
constexpr int PaperWidthMm = 210;
constexpr int PaperHeightMm = 297;

// A page size of the template in whole millimetres. Templates write "210.00", so the
// number is read with its decimals and rounded; what is no number counts as 0.
int wholeMillimetres(const QString& stored)
{
    const double value = StrToFloatDefault(stored, 0);
    if (!std::isfinite(value) || value <= 0 || value > 100000)
        return 0;
    return int(std::lround(value));
}

QByteArray sheetStart(bool last, int width, int height)
{
    const QByteArray size = QByteArray::number(width) % QByteArrayLiteral("mm; height:") % QByteArray::number(height)
        % QByteArrayLiteral("mm\">");
    if (last)
        return QByteArrayLiteral("<DIV style=\"position: relative; left: 0mm; top: 0mm; width:") % size;
    return QByteArrayLiteral("<DIV STYLE=\"page-break-after: always; position: relative; left: 0mm; top: 0mm; width:")
        % size;
}

} // namespace

QString PrintHead()
{
    static const char* const lines[] = {
        "<html>",
        "<head>",
        "<meta http-equiv=\"Content-Language\" content=\"pl\">",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">",
        "</head>",
        "<STYLE type=\"text/css\">",
        "<!--",
        "p            { margin-top: 0;",
        "               margin-bottom: 0;",
        "             }",
        "-->",
        "</Style>",
        "<body id=\"mainwindow\" ondragstart=\"return false\"",
        "      oncontextmenu=\"return false\" edited=\"\" changed=\"\">",
    };
    QString head;
    for (const char* line : lines)
        head += QString::fromUtf8(line) + CrLf;
    return head;
}

QList<int> PupilsOfLayout(const CertificateDocument& document, int layoutIndex)
{
    QList<int> pupils;
    if (layoutIndex < 0 || layoutIndex >= document.LayoutCount())
        return pupils;
    const int id = StrToIntDefault(document.LayoutList().child(layoutIndex).attribute(QStringLiteral("id")), 0);
    const QString base = QString::number(CertificateDocument::BaseLayoutOfId(id));
    // Walked once along the pupils: a lookup by position would start from the first
    // pupil every time.
    int pupil = 0;
    for (xml::XmlNode person = document.People().child(0); person; person = person.nextSibling(), ++pupil)
        if (person.attributeValue(PersonId) == base)
            pupils << pupil;
    return pupils;
}

PrintJobText BuildPrintJobText(const CertificateDocument& document, const PrintSettings& s, const PageRenderer& render)
{
    PrintJobText job;
    if (s.layoutIndex < 0 || !s.selected.contains(true))
        return job;

    int width = wholeMillimetres(document.DocumentNode().attribute(QStringLiteral("width")));
    int height = wholeMillimetres(document.DocumentNode().attribute(QStringLiteral("height")));
    if (width <= 0 || height <= 0) {
        // A booklet side cannot be placed without the page's width; single sheets take
        // the paper's size.
        if (s.a3) {
            job.error = QStringLiteral("Szablon nie podaje wymiarów strony, więc nie można go wydrukować "
                                       "na arkuszach A3.\r\nWybierz papier A4.");
            return job;
        }
        width = PaperWidthMm;
        height = PaperHeightMm;
    }
    job.widthMm = s.a3 ? 2 * PaperWidthMm : PaperWidthMm;
    job.heightMm = PaperHeightMm;

    const QList<int> pupils = PupilsOfLayout(document, s.layoutIndex);
    const int items = int(qMin(pupils.size(), s.selected.size()));
    int chosen = 0;
    for (int k = 0; k < items; ++k)
        chosen += s.selected.at(k) ? 1 : 0;
    const int numbers = s.to - s.from + 1;
    const int total = numbers > 0 ? chosen * numbers : 0;
    if (total <= 0) {
        job.error = QStringLiteral("Nie ma czego drukować: wybrany zakres stron jest pusty.");
        return job;
    }

    // One text grown in place: a class makes a document of megabytes, and a list of its
    // pieces joined at the end would hold it twice.
    QByteArray html = PrintHead().toUtf8();
    const qsizetype head = html.size();
    int count = 0;
    const auto sheet = [&](int k, int number) {
        const bool last = ++count == total;
        const int pupil = pupils.at(k);
        if (!s.a3) {
            html += sheetStart(last, width, height - 5);
            html += render(pupil, number - 1, s.layoutIndex, s.right, s.down).toUtf8();
        } else {
            html += sheetStart(last, 2 * width + s.middle, height - 5);
            const int secondLeft = s.right + width + s.middle;
            const bool outer = number == 1;
            html += render(pupil, outer ? 3 : 1, s.layoutIndex, s.right, s.down).toUtf8();
            html += render(pupil, outer ? 0 : 2, s.layoutIndex, secondLeft, s.down).toUtf8();
        }
        html += "</DIV>";
        // The first sheet tells about how long the rest will be: room for them all is
        // taken once, instead of the text being moved as it grows.
        if (count == 1)
            html.reserve(html.size() + (html.size() - head) * qint64(total) * 5 / 4);
    };
    if (s.byCertificate) {
        for (int k = 0; k < items; ++k)
            for (int n = s.from; n <= s.to; ++n)
                if (s.selected.at(k))
                    sheet(k, n);
    } else {
        for (int n = s.from; n <= s.to; ++n)
            for (int k = 0; k < items; ++k)
                if (s.selected.at(k))
                    sheet(k, n);
    }
    html += "</BODY></HTML>";
    job.html = std::move(html);
    job.sheets = count;
    return job;
}

} // namespace printing
