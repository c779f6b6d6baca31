#pragma once
// The designer's page carried back into the template: every shown data field's
// geometry, font, alignment and (when the user typed into it) caption go into the
// field's LAYF of the shown layout and its FIELD.
//
// The browser gives style values back in its own forms ("64mm" for "64.00mm", quoted
// family names, "0px" for "-0px", <br> for <br/>), so values are compared the way they
// mean: lengths as numbers, the style letters as a set, a caption only when the user
// typed into it. A field that means what its layout says is left exactly as stored, and
// a page the user did not change writes nothing and marks nothing modified.
#include <QString>

class CertificateDocument;
namespace web {
class PageHost;
struct PageElement;
}
namespace xml {
class XmlNode;
}

namespace templates {

// What one data-field element says, in the LAYF's own forms.
struct FieldFromPage {
    QString l, w, h;
    double top = 0;       // the element's top in mm
    QString at, al, f, s, i, lh;
    bool contentEdited = false;
    QString content;      // the caption reduced to the program's own markup (when edited)
};

FieldFromPage ReadFieldElement(const web::PageElement& element);
// Whether two sizes ("10", "10|2": a size and a condensation) are the same numbers:
// "10" and "10|0" mean the same.
bool SameFontSize(const QString& a, const QString& b);
// The whole points the element's font is measured at: the size rounded plus the letter
// spacing in pixels.
int ElementMeasuringPoints(const QString& s);
// The ascent in mm of font family f at the measuring size of s.
double AscentMm(const QString& f, const QString& s);
// Whether the element says the same as the stored LAYF and FIELD.
bool SameAsStored(const FieldFromPage& page, const xml::XmlNode& field, const xml::XmlNode& layf);

// Flushes the page and writes it back into page `page` (0-based) of layout `layout`.
// Nothing is written when the page does not answer the flush (it may be gone), when
// either position is negative, or when every shown field says what is stored; a field
// whose element the page lacks is passed over. Returns whether something was written
// (the document is then marked modified).
bool CommitDesignerEdits(web::PageHost& host, CertificateDocument& document, int layout, int page);

} // namespace templates
