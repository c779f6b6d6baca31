/*
 * Builds the XML of a form template as text and turns it into a certificate with pupils. Under
 * each field and picture templateText puts one position node per layout, made by layf or layg, in
 * the order of LAYOUTLIST: the first node is the first layout's. make loads the text, adds the
 * pupils and clears the change mark, so that a mark found later comes from the test.
 */
#pragma once
// A small template for the layout-set tests: base layouts "1" Zwykłe and "2"
// Wyróżnienie, two pages, a fixed text on each, a picture on each (the first shown in
// both base layouts, the second in the second only) and three data fields whose
// positions differ between the base layouts; two pupils.
#include "certificate/CertificateDocument.h"
#include "certificate/Fixtures.h"

#include <QString>

namespace layoutfixture {

// The values go in unescaped and all three in one pass, so a "%1" inside a value is not replaced
// again.
inline QString layf(const QString& vis, const QString& l, const QString& t)
{
    return QStringLiteral("<LAYF vis=\"%1\" l=\"%2\" t=\"%3\" w=\"80\" h=\"6\" i=\"0\" lh=\"\" al=\"left\" f=\"Arial\" "
                          "s=\"12\" at=\"\"/>")
        .arg(vis, l, t);
}

inline QString layg(const QString& vis)
{
    return QStringLiteral("<LAYG vis=\"%1\" l=\"5\" t=\"7\" w=\"20\" h=\"25\"/>").arg(vis);
}

inline QString templateText(const QString& type = QStringLiteral("T-1"), bool withBase = true)
{
    QString x = QStringLiteral("<XML><DOCUMENT type=\"%1\" numpages=\"2\" width=\"210.00\" height=\"297.00\">"
                               "<LAYOUTLIST>")
                    .arg(type.toHtmlEscaped());
    // Without base layouts the list still has two entries, so the two position nodes under every
    // item match it either way; only the ids change to 11 and 12.
    x += withBase ? QStringLiteral("<LAYL id=\"1\">Zwykłe</LAYL><LAYL id=\"2\">Wyróżnienie</LAYL>")
                  : QStringLiteral("<LAYL id=\"11\">Drukarnia</LAYL><LAYL id=\"12\">Drukarnia</LAYL>");
    x += QStringLiteral("</LAYOUTLIST><PAGES><PAGE number=\"1\"><PERMANENT>"
                        "<FIELD id=\"s1\" type=\"0\" to=\"0\" content=\"ŚWIADECTWO\">")
        + layf("1", "20", "30.00") + layf("1", "21", "31.00")
        + QStringLiteral("</FIELD></PERMANENT><GRAPHICS><GRAPH id=\"g1\" type=\"0\" content=\"logo.png\">") + layg("1")
        + layg("1") + QStringLiteral("</GRAPH></GRAPHICS><VARIABLE><FIELD id=\"v1\" type=\"10\" to=\"0\" content=\"imię\">")
        + layf("1", "30", "50.00") + layf("1", "35", "55.00")
        + QStringLiteral("</FIELD><FIELD id=\"v2\" type=\"2\" to=\"0\" content=\"klasa\">") + layf("0", "40", "60.00")
        + layf("1", "45", "65.00")
        + QStringLiteral("</FIELD></VARIABLE></PAGE><PAGE number=\"2\"><PERMANENT>"
                         "<FIELD id=\"s2\" type=\"0\" to=\"0\" content=\"Uwagi\">")
        + layf("1", "10", "20.00") + layf("1", "11", "21.00")
        + QStringLiteral("</FIELD></PERMANENT><GRAPHICS><GRAPH id=\"g2\" type=\"0\" content=\"herb.png\">") + layg("0")
        + layg("1") + QStringLiteral("</GRAPH></GRAPHICS><VARIABLE><FIELD id=\"v3\" type=\"13\" to=\"0\" content=\"rok\">")
        + layf("1", "50", "70.00") + layf("1", "55", "75.00")
        + QStringLiteral("</FIELD></VARIABLE></PAGE></PAGES></DOCUMENT><CLASSES/></XML>");
    return x;
}

// Stops at the first step that fails and leaves the document as it is then, so callers must check
// the result before using it.
inline bool make(CertificateDocument& doc, const QString& type = QStringLiteral("T-1"), int pupils = 2)
{
    if (!fixtures::makeFromTemplate(doc, templateText(type)))
        return false;
    for (int i = 0; i < pupils; ++i)
        if (!doc.AppendPerson())
            return false;
    doc.SetModified(false);
    return true;
}

} // namespace layoutfixture
