#include "platform/print/ExactPaper.h"

#include <QRect>
// qpdf without its old PointerHolder type.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <exception>

namespace print {

QByteArray OnExactPaper(const QByteArray& pdf, const QPageLayout& sheet)
{
    const QRect paper = sheet.fullRectPoints();
    if (pdf.isEmpty() || paper.isEmpty())
        return {};
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.setAttemptRecovery(false);
        document.processMemoryFile("sheets", pdf.constData(), size_t(pdf.size()));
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
        QPDFWriter writer(document);
        writer.setOutputMemory();
        // The page contents stay as the engine compressed them.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), qsizetype(out->getSize()));
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace print
