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

PrintJobSheets::PrintJobSheets(const CertificateDocument& document, const PrintSettings& s)
    : settings_(s)
{
    if (s.layoutIndex < 0 || !s.selected.contains(true))
        return;

    int width = wholeMillimetres(document.DocumentNode().attribute(QStringLiteral("width")));
    int height = wholeMillimetres(document.DocumentNode().attribute(QStringLiteral("height")));
    if (width <= 0 || height <= 0) {
        // A booklet side cannot be placed without the page's width; single sheets take
        // the paper's size.
        if (s.a3) {
            error_ = QStringLiteral("Szablon nie podaje wymiarów strony, więc nie można go wydrukować "
                                    "na arkuszach A3.\r\nWybierz papier A4.");
            return;
        }
        width = PaperWidthMm;
        height = PaperHeightMm;
    }
    pageWidth_ = width;
    pageHeight_ = height;
    widthMm_ = s.a3 ? 2 * PaperWidthMm : PaperWidthMm;
    heightMm_ = PaperHeightMm;

    pupils_ = PupilsOfLayout(document, s.layoutIndex);
    const int items = int(qMin(pupils_.size(), s.selected.size()));
    if (s.byCertificate) {
        for (int k = 0; k < items; ++k)
            for (int n = s.from; n <= s.to; ++n)
                if (s.selected.at(k))
                    sheets_.append({k, n});
    } else {
        for (int n = s.from; n <= s.to; ++n)
            for (int k = 0; k < items; ++k)
                if (s.selected.at(k))
                    sheets_.append({k, n});
    }
    if (sheets_.isEmpty())
        error_ = QStringLiteral("Nie ma czego drukować: wybrany zakres stron jest pusty.");
}

int PrintJobSheets::partLength(int first, int most) const
{
    const int total = count();
    if (first < 0 || first >= total)
        return 0;
    const int last = int(qMin(qint64(total), qint64(first) + qMax(1, most)));
    if (!settings_.byCertificate || last == total)
        return last - first;
    // Back to the start of the pupil the part would cut; a pupil with more sheets than a
    // part holds is a part of his own.
    int end = last;
    while (end > first && sheets_.at(end).item == sheets_.at(end - 1).item)
        --end;
    if (end == first) {
        end = last;
        while (end < total && sheets_.at(end).item == sheets_.at(first).item)
            ++end;
    }
    return end - first;
}

QByteArray PrintJobSheets::text(int first, int count, const PageRenderer& render) const
{
    const int end = int(qMin(qint64(sheets_.size()), qint64(first) + qMax(0, count)));
    // One text grown in place: a class makes a document of megabytes, and a list of its
    // pieces joined at the end would hold it twice.
    QByteArray html = PrintHead().toUtf8();
    const qsizetype head = html.size();
    const int width = pageWidth_;
    const int height = pageHeight_;
    const PrintSettings& s = settings_;
    for (int i = first; i < end; ++i) {
        const Sheet& sheet = sheets_.at(i);
        const bool last = i + 1 == end;
        const int pupil = pupils_.at(sheet.item);
        if (!s.a3) {
            html += sheetStart(last, width, height - 5);
            html += render(pupil, sheet.number - 1, s.layoutIndex, s.right, s.down).toUtf8();
        } else {
            html += sheetStart(last, 2 * width + s.middle, height - 5);
            const int secondLeft = s.right + width + s.middle;
            const bool outer = sheet.number == 1;
            html += render(pupil, outer ? 3 : 1, s.layoutIndex, s.right, s.down).toUtf8();
            html += render(pupil, outer ? 0 : 2, s.layoutIndex, secondLeft, s.down).toUtf8();
        }
        html += "</DIV>";
        // The first sheet tells about how long the rest will be: room for them all is
        // taken once, instead of the text being moved as it grows.
        if (i == first)
            html.reserve(html.size() + (html.size() - head) * qint64(end - first) * 5 / 4);
    }
    html += "</BODY></HTML>";
    return html;
}

PrintJobText BuildPrintJobText(const CertificateDocument& document, const PrintSettings& s, const PageRenderer& render)
{
    PrintJobText job;
    const PrintJobSheets sheets(document, s);
    job.error = sheets.error();
    if (sheets.count() == 0)
        return job;
    job.widthMm = sheets.widthMm();
    job.heightMm = sheets.heightMm();
    job.html = sheets.text(0, sheets.count(), render);
    job.sheets = sheets.count();
    return job;
}

} // namespace printing
