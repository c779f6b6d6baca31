/*
 * Cuts a page range with qpdf alone by parsing the PDF from memory, adding its page objects to a
 * new document and measuring the written result.
 */
#include "BareQpdf.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <exception>
#include <vector>

namespace bench_floor {

qsizetype BareQpdfRange(const QByteArray& pdf, int from, int to)
{
    try {
        QPDF in;
        in.processMemoryFile("preview", pdf.constData(), size_t(pdf.size()));
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(in).getAllPages();
        QPDF out;
        out.emptyPDF();
        QPDFPageDocumentHelper into(out);
        // Pages 2 to 500 are indexes 1 to 499; a shorter PDF ends the loop early.
        for (int i = from - 1; i < to && size_t(i) < pages.size(); ++i)
            into.addPage(pages[size_t(i)], false);
        QPDFWriter writer(out);
        writer.setOutputMemory();
        // Streams are copied still encoded, so no time goes into decompressing them.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.write();
        return qsizetype(writer.getBufferSharedPointer()->getSize());
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace bench_floor
