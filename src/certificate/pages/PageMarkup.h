#pragma once
// Certificate pages as positioned HTML: one absolutely placed block per picture, frame,
// fixed text and data field, in millimetres, with fonts measured at 300 pixels per inch
// by measure::textMeasurer().
//
// Two forms are written from the same pieces: the printed page (RenderPageHtml), which
// the print job wraps into its sheets, and the page view, which the certificate window
// shows in its page tabs and in which data fields can be typed into. The generators
// write the program's own format literally; what the browser reads differently is
// mapped by the page host (platform/web/PageCompat.h). Field values and fixed texts are
// data: they pass through web::reduceToOwnMarkup() before they go into a page.
#include "platform/measure/TextMeasurer.h"

#include <QString>
#include <QStringList>

class CertificateDocument;
namespace xml {
class XmlNode;
}

namespace pages {

// ---- Printed pages

struct RenderOptions {
    QString galleryFolder;       // where the template's pictures are (ends with "/")
    bool markDuplicates = false; // the print dialog's "Oznacz jako duplikaty", shown and ticked
    QStringList shortWords;      // words never left at a line end
};

// The elements of page `page` (0-based) of pupil `person` (position among PEOPLE) in
// layout `layout` (position in LAYOUTLIST), every left and top moved by the offsets in
// whole millimetres. Empty when the document has no such page. Changes nothing.
QString RenderPageHtml(const CertificateDocument& document, int person, int page, int layout,
                       int leftOffset, int topOffset, const RenderOptions& options);

// The printable form of a data field's value in a layout (LAYF): the free room of its
// lines filled with dashes.
QString FillFieldWithDashes(const xml::XmlNode& layf, const QString& text);

// text with "&nbsp;" in place of the blank after each of words (compared in upper case).
QString BindShortWords(const QString& text, const QStringList& words);
// text with the character at the 1-based position replaced by "&nbsp;".
QString InsertNbspAt(const QString& text, int position);
// The characters before the 1-based position, replacement, then the characters from
// position + count on; a position beyond the text leaves it unchanged.
QString ReplaceCharAt(const QString& text, int position, int count, const QString& replacement);

// ---- The page view

// The element id of the data field at position k (0-based) of a page's VARIABLE.
inline QString FieldElementId(int k) { return QStringLiteral("itemv") + QString::number(k + 1); }
// The position k of the data field an element id names; -1 when it names none.
inline int FieldIndexOfElementId(const QString& id)
{
    if (!id.startsWith(QLatin1String("itemv")))
        return -1;
    bool ok = false;
    const int n = id.mid(5).toInt(&ok);
    return ok && n > 0 ? n - 1 : -1;
}

// The whole page-view page of page `page` (1-based) for pupil `person` in layout index
// `layout` (0-based, base layouts first): the page head with its style and script, the
// strip, frames, pictures, fixed texts and data fields, and the closing script that sets
// every drawn field's class and leaves the body's `changed` on the last one. Data fields
// of type 60 and fields hidden in the layout are not drawn; the others keep their ids.
// Empty when the document has no such page.
QString BuildPageViewText(const CertificateDocument& document, int person, int page, int layout,
                          const QString& galleryFolder);

// The whole head of a page-view page, up to and inside the body: html, head with its
// meta elements, the style classes of the data fields, the body start tag with the
// empty `edited` and `changed` attributes, and the page's script. Lines end in CR LF.
QString PageViewHead();

// ---- Pieces shared by the printed page and the page view

// The two forms differ in a few literal pieces only.
enum class PageForm { Print, View };

// A number rounded to the nearest whole number, halves to the even neighbour (0 for
// what is not a finite number; kept far inside the range of int).
int RoundHalfEven(double value);
// The whole points a text of a LAYF `s` is measured at: the size before any "|" rounded
// to the nearest whole number (halves to even), minus the condense value after "|".
int MeasuringPoints(const QString& s);
// The metrics of the LAYF's font (`f` at its measuring size, no style) and the width of
// text in it, at 300 pixels per inch, from measure::textMeasurer().
measure::TextMetrics MeasureFieldFont(const xml::XmlNode& layf, const QString& text = QString());
// The top of a text element in mm: the first baseline `t`, one font ascent up, plus offset.
double TextTop(const xml::XmlNode& layf, int ascentPx, double offset = 0);

// "font-size:" and the size part of `s` (the view writes a blank after the colon).
QString FontSizePiece(const QString& s, PageForm form);
// "letter-spacing: ...px; " from the condense value of `s`.
QString LetterSpacingPiece(const QString& s);
// Italic, bold and underline lines in this order, from the letters "I", "B", "U" of `at`.
QString FontStylePiece(const QString& at);
// Line height and the signed top margin that keeps the first baseline at `t`; empty
// when `lh` is empty.
QString LineHeightPiece(const QString& lh, int fontHeightPx);
// "text-indent: ...mm; " when `i` is not empty.
QString IndentPiece(const QString& i);
// The geometry lines of every element.
QString GeometryPiece(const QString& left, const QString& top, const QString& w, const QString& h);
// A frame's border of `content` pixels.
QString FrameBorderPiece(const QString& content);
// The clip of pictures and frames; it closes the style attribute.
QString PictureClipPiece(const QString& w, const QString& h);
// The clip of texts and their alignment; it closes the style attribute.
QString TextClipPiece(const QString& w, const QString& h, const QString& al);
// The style of a text element from the font family through the clip and alignment:
// fixed texts have size, spacing and style; data fields also line height and indent.
QString TextStylePiece(const xml::XmlNode& layf, int fontHeightPx, bool dataField, PageForm form);
// The picture element's image, its source escaped for the attribute.
QString PictureImagePiece(const QString& path);
// The file of a picture a page names (GRAPH's content): a picture of a document is a
// file name inside the gallery folder. Empty, so that the picture counts as missing, for
// a name with a folder separator, "." or "..", or when no such file is there.
QString GalleryPicturePath(const QString& galleryFolder, const QString& name);

} // namespace pages
