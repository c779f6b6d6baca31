#include "platform/print/ExactPaper.h"

#include "platform/print/QpdfSupport.h"

#include <QRect>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <exception>

namespace print {

QByteArray OnExactPaper(const QByteArray& pdf, const QPageLayout& sheet)
{
    const QRect paper = sheet.fullRectPoints();
    if (pdf.isEmpty() || paper.isEmpty())
        return {};
    try {
        const std::unique_ptr<QPDF> opened = qpdf_support::Open(pdf, "sheets");
        QPDF& document = *opened;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
            const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
            if (box.urx <= box.llx || box.ury <= box.lly)
                return {};
            // The page becomes the paper, with its origin at the bottom-left corner as
            // every reader expects; the content moves so that its top-left corner stays
            // on the paper's (PDF measures up from the bottom).
            const double dx = -box.llx;
            const double dy = paper.height() - box.ury;
            if (dx != 0 || dy != 0) {
                const QByteArray move = "q 1 0 0 1 " + QByteArray::number(dx, 'f', 5) + ' '
                    + QByteArray::number(dy, 'f', 5) + " cm\n";
                page.addPageContents(QPDFObjectHandle::newStream(&document, move.toStdString()), true);
                page.addPageContents(QPDFObjectHandle::newStream(&document, "\nQ\n"), false);
            }
            QPDFObjectHandle object = page.getObjectHandle();
            object.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                               0, 0, paper.width(), paper.height())));
            // Any other box would still clip the page to the engine's size.
            for (const char* key : {"/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"})
                object.removeKey(key);
        }
        return qpdf_support::Write(document);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace print
