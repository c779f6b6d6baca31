#include "platform/print/ExactPaper.h"

#include "platform/print/QpdfSupport.h"

#include <QPageSize>
#include <QRect>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <exception>
#include <map>
#include <utility>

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
        const std::unique_ptr<QPDF> opened = qpdf_support::Open(pdf, "sheets");
        QPDF& document = *opened;
        // The pages of one paper move alike: they share the two small streams that move
        // them (a print of thousands of sheets holds two, not two a sheet).
        std::map<QByteArray, std::pair<QPDFObjectHandle, QPDFObjectHandle>> moves;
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
                auto shared = moves.find(move);
                if (shared == moves.end())
                    shared = moves
                                 .emplace(move, std::make_pair(QPDFObjectHandle::newStream(&document, move.toStdString()),
                                                               QPDFObjectHandle::newStream(&document, "\nQ\n")))
                                 .first;
                page.addPageContents(shared->second.first, true);
                page.addPageContents(shared->second.second, false);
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
