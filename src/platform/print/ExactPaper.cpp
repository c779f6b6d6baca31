#include "platform/print/ExactPaper.h"

#include <QPageSize>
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

QPageLayout EnginePage(const QPageLayout& paper, int magnification)
{
    const QRect points = paper.fullRectPoints();
    const auto grown = [magnification](int length) {
        return (qMax(length, 1) * qMax(magnification, 1) + 5) / 6 * 6;
    };
    const int width = grown(points.width());
    const int height = grown(points.height());
    return QPageLayout(QPageSize(QSizeF(qMin(width, height), qMax(width, height)), QPageSize::Point, QString(),
                                 QPageSize::ExactMatch),
                       width > height ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

QByteArray OnExactPaper(const QByteArray& pdf, const QPageLayout& sheet, int magnification)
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
            // on the paper's (PDF measures up from the bottom), at its true size.
            const double scale = 1.0 / qMax(magnification, 1);
            const double dx = -box.llx * scale;
            const double dy = paper.height() - box.ury * scale;
            if (dx != 0 || dy != 0 || scale != 1) {
                const QByteArray factor = QByteArray::number(scale, 'f', 10);
                const QByteArray move = "q " + factor + " 0 0 " + factor + ' ' + QByteArray::number(dx, 'f', 5) + ' '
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
