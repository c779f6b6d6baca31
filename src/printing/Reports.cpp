#include "printing/Reports.h"

#include "certificate/CertificateDocument.h"
#include "certificate/PupilList.h"
#include "core/QN_TypyPol.h"
#include "core/QN_Uzytkowe.h"
#include "platform/splash/Splash.h"

#include <QStringBuilder>

namespace printing {

namespace {

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

// An empty value prints as a blank cell.
QString cellText(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("&nbsp;") : esc(text);
}

QString orNoData(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("brak danych") : esc(text);
}

const QString kTableStart = QStringLiteral(
    "<table border=0 cellpadding=\"2\" cellspacing=\"0\" class=\"malacz\">");

QString fileAndForm(const QString& caption, const QString& formType)
{
    return QStringLiteral("<p><b>Plik: </b>") % esc(caption) % QStringLiteral("</p>")
        % QStringLiteral("<p><b>Druk: </b>") % esc(formType) % QStringLiteral("</p><p>&nbsp;</p><p>&nbsp;</p>");
}

} // namespace

QString TextToHtmlParagraphs(const QString& text)
{
    const int all = ReplaceAll | ReplaceIgnoreCase;
    // CR LF first, so that its two characters make one line break.
    QString out = RegexReplace(text, QStringLiteral("\r\n"), QStringLiteral("<BR/>"), all);
    out = RegexReplace(out, QStringLiteral("\r"), QStringLiteral("<BR/>"), all);
    out = RegexReplace(out, QStringLiteral("\n"), QStringLiteral("<BR/>"), all);
    return RegexReplace(out, QStringLiteral("     "),
                        QStringLiteral("</P><P align=\"justify\" style=\"text-indent: 10 mm\">"),
                        ReplaceAll | ReplaceIgnoreCase);
}

QString ReportTitlePrefix()
{
    return QStringLiteral("<html><head><title>") % esc(splash::SplashString(0)) % QStringLiteral("<br/>")
        % esc(splash::SplashString(1)) % QStringLiteral("</title>");
}

QString ReportFooterText()
{
    return (splash::SplashString(0) + QLatin1Char(' ') + splash::SplashString(1)).simplified();
}

QString ReportPageBreak()
{
    return QStringLiteral("<P STYLE=\"page-break-after: always\">&nbsp;</P>");
}

QString ReportPageHead()
{
    return QStringLiteral("<html><head><meta http-equiv=\"Content-Language\" content=\"pl\">"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
                          "<meta name=\"LOCATION\" content=\"\">")
        % QStringLiteral("<title>") % esc(splash::SplashString(0)) % QStringLiteral("<br>") % esc(splash::SplashString(1))
        % QStringLiteral("</title>")
        % QStringLiteral(
            "<style type=\"text/css\"><!--\r\n"
            "p, center, li, blockquote { font-family: Arial; font-size: 12; margin-top: 0; margin-bottom: 0; }\r\n"
            ".malacz { font-size: 8pt; font-family: Arial; }\r\n"
            ".duzacz { font-size: 14pt; font-family: Arial; }\r\n"
            ".nagl { border-bottom: 2pt solid black; border-left: 1pt solid black; border-top: 1pt solid black; "
            "text-align: center; }\r\n"
            ".prawy { border-bottom: 2pt solid black; border-left: 1pt solid black; border-top: 1pt solid black; "
            "border-right: 1pt solid black; text-align: center; }\r\n"
            ".cien { border-bottom: 1pt solid black; border-left: 1pt solid black; text-align: center; }\r\n"
            ".prawycien { border-bottom: 1pt solid black; border-left: 1pt solid black; "
            "border-right: 1pt solid black; text-align: center; }\r\n"
            ".pion { writing-mode: tb-rl; }\r\n"
            "td.pion { writing-mode: horizontal-tb; }\r\n"
            "--></style></head><body><p>");
}

QString ReportPage(const QString& body)
{
    return ReportPageHead() % TextToHtmlParagraphs(body) % QStringLiteral("</p></body></html>");
}

QString BuildDataProtectionReport(const CertificateDocument& d, int pupil, const QString& today,
                                  const QString& userName)
{
    const auto v = [&](PersonAttribute a) { return d.PersonValue(pupil, a); };
    return QStringLiteral(
               "<P><B>Raport sporządzony na podstawie § 7.3 Rozporządzenia Ministra Spraw Wewnętrznych "
               "i&nbsp;Administracji z&nbsp;dnia<BR/>29 kwietnia 2004&nbsp;r. w&nbsp;sprawie dokumentacji "
               "przetwarzania danych osobowych oraz warunków technicznych i&nbsp;organizacyjnych, jakim "
               "powinny odpowiadać urządzenia i&nbsp;systemy informatyczne służące do przetwarzania danych "
               "osobowych.</B></P><P/><BR/><BR/><P/><P>Sporządzono dla:</P><P/><BR/><P/><P>Imię i nazwisko: <I>")
        % esc(v(PersonDesc)) % QStringLiteral("</I></P>")
        % QStringLiteral("<P>PESEL: <I>") % esc(v(PersonPesel)) % QStringLiteral("</I></P><P/><BR/><BR/><P/>")
        % QStringLiteral("<P>Informacje, o których mowa w § 7. 1. rozporządzenia: <UL>")
        % QStringLiteral("<LI>data pierwszego wprowadzenia danych do systemu: <I>") % esc(v(PersonDw))
        % QStringLiteral("</I></LI>")
        % QStringLiteral("<LI>użytkownik wprowadzający dane osobowe do systemu: <I>") % orNoData(v(PersonUz))
        % QStringLiteral("</I></LI>")
        % QStringLiteral("<LI>źródło danych: <I>") % orNoData(v(PersonZr)) % QStringLiteral("</I></LI>")
        % QStringLiteral("<LI>informacje o odbiorcach, w rozumieniu art. 7 pkt 6 ustawy: <I>") % orNoData(v(PersonOd))
        % QStringLiteral("</I></LI>")
        % QStringLiteral("<LI>informacje o wyrażonym sprzeciwie, o którym mowa w art. 32 ust. 1 pkt 8 "
                         "Ustawy z dnia 29 sierpnia 1997&nbsp;r. o&nbsp;ochronie danych osobowych: <I>")
        % orNoData(v(PersonSp)) % QStringLiteral("</I></LI>")
        % QStringLiteral("<LI>data sporządzenia raportu: <I>") % esc(today) % QStringLiteral("</I></LI>")
        % QStringLiteral("<LI>użytkownik sporządzający raport: <I>") % orNoData(userName) % QStringLiteral("</I></LI>")
        % QStringLiteral("<LI>system informatyczny, za pomocą którego raport został sporządzony: "
                         "<I>Świadectwa Zentira</I></LI></UL></P>");
}

QString PersonalDataListText(const CertificateDocument& d, const QString& caption, const QStringList& columns)
{
    QString t = ReportTitlePrefix() % QStringLiteral("<div class=\"strona\">")
        % QStringLiteral("<p class=\"duzacz\"><B>Dane osobowe</B></p><p>&nbsp;</p>")
        % fileAndForm(caption, d.DocumentType()) % kTableStart
        % QStringLiteral("<tr><td class=\"nagl\">Nr dz.</td><td class=\"nagl\">Imiona i nazwisko</td>"
                         "<td class=\"nagl\">Płeć</td>");
    for (int j = 0; j < columns.size(); ++j)
        t += (j + 1 == columns.size() ? QStringLiteral("<td class=\"prawy\">") : QStringLiteral("<td class=\"nagl\">"))
            % esc(FieldCodeCaption(StrToIntDefault(columns.at(j), 0))) % QStringLiteral("</td>");
    t += QStringLiteral("</tr><tr>");
    for (int p = 0; p < d.PupilCount(); ++p) {
        t += QStringLiteral("<tr class=\"nagl\"><td class=\"cien\">") % esc(d.PersonValue(p, PersonNr))
            % QStringLiteral("</td><td class=\"cien\">") % esc(d.PersonValue(p, PersonDesc))
            % QStringLiteral("</td><td class=\"cien\">") % esc(d.PersonValue(p, PersonSex)) % QStringLiteral("</td>");
        for (int j = 0; j < columns.size(); ++j)
            t += (j + 1 == columns.size() ? QStringLiteral("<td class=\"prawycien\">")
                                          : QStringLiteral("<td class=\"cien\">"))
                % cellText(PersonColumnText(d, p, columns.at(j))) % QStringLiteral("</td>");
        t += QStringLiteral("</tr>");
    }
    t += QStringLiteral("</table>");
    return t;
}

QString GradesTableText(const GradesTableInput& in)
{
    QString t = ReportTitlePrefix() % QStringLiteral("<div class=\"strona\">")
        % QStringLiteral("<p class=\"duzacz\"><B>Oceny</B></p><p>&nbsp;</p>") % fileAndForm(in.caption, in.formType)
        % kTableStart
        // The header row is the table's head: a table that runs over several sheets shows
        // the subjects' names again at the top of each.
        % QStringLiteral("<thead><tr style=\"height: 4cm\"><td class=\"nagl\">Nr dz.</td><td class=\"nagl\" "
                         "style=\"width: 40%\"><span style=\"vertical-align: bottom\">Imiona i nazwisko"
                         "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span><span class=\"pion\">Zajęcia&nbsp;</span></td>");
    // The web engine turns no table cell's writing: the vertical text is a span inside it,
    // as "Zajęcia" above is.
    for (int c = 2; c < in.columns; ++c)
        t += (c + 1 == in.columns ? QStringLiteral("<td class=\"prawy pion\" style=\"width: 2.4cm\">")
                                  : QStringLiteral("<td class=\"nagl pion\">"))
            % QStringLiteral("<span class=\"pion\">") % esc(in.cell(c, 0)) % QStringLiteral("</span></td>");
    t += QStringLiteral("</tr></thead><tr>");
    const int summary = in.columns - 3; // "Średnia", "Promocja", "Świadectwo"
    for (int k = 0; k < in.pupils; ++k) {
        const int row = k + 1;
        t += QStringLiteral("<tr><td class=\"cien\">") % esc(in.cell(0, row)) % QStringLiteral("</td><td class=\"cien\">")
            % esc(in.cell(1, row)) % QStringLiteral("</td>");
        for (int desc : {in.conductColumn, in.subjectsDescColumn})
            if (desc >= 0)
                t += QStringLiteral("<td class=\"cien\" style=\"width: 5%\">") % esc(in.cell(2 + desc, row))
                    % QStringLiteral("</td>");
        for (int s = 0; s < in.subjects; ++s) {
            const QChar g = in.grade(k, s);
            t += QStringLiteral("<td class=\"cien\" style=\"width: 5%\">")
                % (g.isSpace() || g.isNull() ? QStringLiteral("&nbsp;") : esc(QString(g))) % QStringLiteral("</td>");
        }
        t += QStringLiteral("<td class=\"cien\">") % cellText(in.cell(summary, row)) % QStringLiteral("</td>")
            % QStringLiteral("<td class=\"cien\">") % cellText(in.cell(summary + 1, row)) % QStringLiteral("</td>")
            % QStringLiteral("<td class=\"prawycien\">") % cellText(in.cell(summary + 2, row))
            % QStringLiteral("</td></tr>");
    }
    t += QStringLiteral("</table>");
    return t;
}

QString ReportForPrinting(const QString& page, const QString& footer, double footerBottomMm, double reservedMm,
                          bool continued)
{
    // A fixed element is printed on every page; a table's footer row is repeated at the
    // bottom of every page the table runs over, and as an empty row of the footer's height
    // it keeps the report's text off the footer. The table adds no spacing of its own, so
    // the text stays where the page-setup margins put it.
    const QString mm = QStringLiteral("mm");
    const QString start =
        QStringLiteral("<div style=\"position: fixed; left: 0; right: 0; bottom: ") % QString::number(footerBottomMm, 'f', 2)
        % mm
        % QStringLiteral("; text-align: center; font-family: Arial; font-size: 9pt; line-height: 1.2; "
                         "white-space: nowrap; overflow: hidden\">")
        % esc(footer)
        % QStringLiteral("</div><table style=\"width: 100%; border-collapse: collapse; border-spacing: 0\">"
                         "<tfoot><tr><td style=\"padding: 0\"><div style=\"height: ")
        % QString::number(reservedMm, 'f', 2) % mm
        % QStringLiteral("\"></div></td></tr></tfoot><tbody><tr><td style=\"padding: 0\">");
    const QString end = QStringLiteral("</td></tr></tbody></table>");
    QString out = page;
    const QString bodyTag = QStringLiteral("<body>");
    const qsizetype body = out.indexOf(bodyTag);
    const qsizetype close = out.lastIndexOf(QStringLiteral("</body>"));
    if (body < 0 || close < body)
        return out;
    out.insert(close, end);
    out.insert(body + bodyTag.size(), start);
    if (continued)
        out.insert(body + bodyTag.size() - 1, QStringLiteral(" style=\"margin-top: 0;\""));
    return out;
}

} // namespace printing
