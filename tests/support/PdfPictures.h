#pragma once
// The places of the pictures drawn on a PDF's page, read by qpdf.
#include <QByteArray>
#include <QList>
#include <QRectF>

namespace testing_support {

// The pictures drawn on page `page` (0-based) of a PDF, each as the rectangle it covers in
// millimetres from the page's top-left corner, in drawing order; empty when the PDF
// cannot be read.
QList<QRectF> PicturesOnPage(const QByteArray& pdf, int page);

} // namespace testing_support
