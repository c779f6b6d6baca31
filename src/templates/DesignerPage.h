#pragma once
// The template designer's page and its test print: one page of one layout of the
// template as positioned HTML, built on the same pieces as the printed page.
//
// Every element carries its number n, the 1-based position of its item among the page's
// GRAPH, PERMANENT or VARIABLE elements with hidden items counted, so the ids of a page
// may have gaps: "itemg" n (frames and pictures), "itemp" n (fixed texts) and "itemv" n
// (data fields, which the page's script selects, moves, sizes and aligns). The attributes
// wx, wy, wi and he hold the geometry in millimetres; the write-back reads the page back.
//
// The template's texts are data: captions pass through web::reduceToOwnMarkup() and
// every attribute value is escaped, since the designer page runs script.
#include <QString>

class CertificateDocument;

namespace templates {

enum class DesignerForm {
    Designer,  // the editable page with the designer's head and script
    TestPrint, // the same page as the printer places it, captions filled with dashes
};

// The elements of page `page` (0-based) of layout `layout` (position in LAYOUTLIST),
// without head and end. Pictures of a base layout are taken from galleryFolder (ending
// in "/"), those of a printing-house layout from the full path stored in the template;
// a picture whose file does not exist is left out. Empty when the document has no such
// page or layout.
QString DesignerElements(const CertificateDocument& document, int layout, int page, const QString& galleryFolder,
                         DesignerForm form);

// The head of the designer page: style classes, the body and the rubber band, and the
// designer's script. Lines end in CR LF. The body stays open.
QString DesignerHead();

// Whole pages: the designer's head + elements + "</BODY></HTML>"; the test print: the
// print head and one sheet holding the elements, as the print job makes them.
QString BuildDesignerPageText(const CertificateDocument& document, int layout, int page,
                              const QString& galleryFolder);
QString BuildTestPrintPageText(const CertificateDocument& document, int layout, int page,
                               const QString& galleryFolder);

// The picture path of a printing-house layout, as stored with "\" for folders.
QString PrintingHousePicturePath(const QString& content);

} // namespace templates
