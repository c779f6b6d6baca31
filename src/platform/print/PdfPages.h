#pragma once
// Pages of the PDFs the web engine made, put together and taken apart without the engine:
// the parts of a large print joined into one document, and the pages of a range cut out
// of the document shown. Every page stays as it was: its paper, its text and its fonts.
#include <QByteArray>
#include <QList>

namespace print {

// The pages of every PDF in turn, as one PDF (the document details of the first). Empty
// when one of them cannot be read or there is none.
QByteArray JoinPdfs(const QList<QByteArray>& pdfs);

// Pages from to to (1-based, both included) of pdf alone. Empty when the PDF cannot be
// read or lacks those pages.
QByteArray PdfPageRange(const QByteArray& pdf, int from, int to);

} // namespace print
