#pragma once
// What the page generators write and Chromium reads differently, mapped in one place,
// so that the generators stay literal and their output can be compared in tests.
#include <QByteArray>
#include <QString>

namespace web {

// The compatibility step, applied by the page host to every page it loads. Only markup
// is touched, never the text of the page:
// - script blocks marked VBScript are removed (they would not run; the page's script
//   is JavaScript);
// - the element event attributes onactivate/ondeactivate become onfocus/onblur;
// - style attributes and style elements go through adaptCss();
// - picture sources "file://<path>" become the host's picture addresses (pictureUrl());
// - a page without a document type keeps the quirks mode it is made for, and gets the
//   box model that mode had in the old engine (sizes include borders and padding).
// The print job comes in UTF-8 and is mapped as it is, to the same bytes that the
// QString form would give in UTF-8.
QString adaptForChromium(const QString& page);
QByteArray adaptForChromium(const QByteArray& utf8Page);

// The print rule of pages that are whole print sheets, and the page with it put first
// into its head (or at its start when it has none). Chromium would otherwise lay the
// sheets out inside the body's default margin and shrink them to fit the paper.
//
// Chromium lays a page out on whole CSS pixels of 0.26 mm: it draws each line of text on
// a whole pixel, rounds the leading above the first line of a text with a line height
// down to whole pixels, and draws a picture over whole pixels. So the rule lays the
// sheets out SheetMagnification times magnified, which makes each of these steps 0.03 mm;
// the sheets are printed onto a page as many times the paper (print::EnginePage()) and
// the PDF is brought back to the paper (print::OnExactPaper()).
constexpr int SheetMagnification = 8;
QString wholeSheetRule();
QString addWholeSheetRule(const QString& page);
QByteArray addWholeSheetRule(QByteArray utf8Page);

// CSS as the old engine accepted it, in the form Chromium accepts:
// "clip: rect (" with a blank, lengths with a blank before the unit ("10 mm"), the alpha
// filter in both its spellings (becomes opacity), and the old writing mode "tb-rl".
QString adaptCss(const QString& css);

// A stored field value reduced to the markup the program writes itself: the paragraph
// and line-break tags (<p>, </p>, <br>, <br/>, in any letter case, without attributes)
// and character references stay as written; every other "<", ">" and "&" becomes text.
// So are a "<" or "</" followed by a blank, which opens no tag in HTML, and a reference
// to a character that no document of the program can hold (&#0;, a surrogate, U+FFFE):
// the program writes neither.
QString reduceToOwnMarkup(const QString& markup);

// Text as the markup that shows it: "&", "<" and ">" escaped, no-break blanks (a short
// word bound to the next) as "&nbsp;".
QString escapeText(const QString& text);

// Text from outside (an exchange file) as the markup a multi-line field stores for it, so
// that the page shows exactly that text: escaped as by escapeText(), each line end (LF,
// CR LF or CR) a "<br/>" and LF as the page stores a typed one, and the blanks HTML would
// collapse (in a run of two or more, at the start or end of the text or of a line) as
// "&nbsp;". markupAsText() gives the text back, its line ends as LF.
QString textAsMarkup(const QString& text);

// Stored markup as the plain text the page shows: reduced to the program's own markup
// first, references decoded, paragraphs and line breaks as LF, no-break blanks as
// plain blanks.
QString markupAsText(const QString& markup);

// Line ends as the stored values have them (CR LF), and as the page takes them (LF).
QString toCrLf(const QString& text);
QString toLf(const QString& text);

// The text of an editable element with the blanks the user typed. To keep blanks that
// HTML would collapse visible, the engine types a no-break blank in their place: in a run
// of two or more blanks, and at the start or end of the text or of a line. Those become
// plain blanks again. A single no-break blank between two other characters is the user's
// or the stored value's own (a short word bound to the next) and stays.
QString blanksAsTyped(const QString& text);

} // namespace web
