#pragma once
// A PDF held in memory, opened by QtPdf for its pages, their sizes and their texts (the
// test program links Qt6::Pdf). The places of its pictures: PdfPictures.h.
#include <QBuffer>
#include <QByteArray>
#include <QPdfDocument>

namespace testing_support {

struct PdfInMemory {
    QBuffer buffer;
    QPdfDocument doc;
    explicit PdfInMemory(const QByteArray& bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        doc.load(&buffer);
    }
};

} // namespace testing_support
