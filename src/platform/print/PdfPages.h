#pragma once
// Pages of the PDFs the web engine made, put together and taken apart without the engine:
// the parts of a large print joined into one document, and the pages of a range cut out
// of the document shown. Every page stays as it was: its paper, its text and its fonts.
#include <QByteArray>
#include <QList>
#include <memory>

namespace print {

// The pages of PDFs given one after another, put into one PDF (with the document details
// of the first) as they come. Each PDF's pages are copied with all they use as it is
// added, so that neither its bytes nor what was read of it need to be kept: a school's
// print is joined from a hundred and more parts, and holding every part, read, until
// the end would cost twice the memory.
class PdfJoiner {
public:
    PdfJoiner();
    ~PdfJoiner();
    PdfJoiner(const PdfJoiner&) = delete;
    PdfJoiner& operator=(const PdfJoiner&) = delete;

    // False once a PDF could not be read (or had no page): the join is spoilt.
    bool add(const QByteArray& pdf);
    // The joined PDF (the first as it was when it is alone); empty when the join is
    // spoilt or nothing was added. The joiner is empty afterwards.
    QByteArray finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The pages of every PDF in turn, as one PDF (the document details of the first). Empty
// when one of them cannot be read or there is none.
QByteArray JoinPdfs(const QList<QByteArray>& pdfs);

// Pages from to to (1-based, both included) of pdf alone, copied into a new document with
// the document details of pdf. Of pdf only those pages, what they use and the page tree on
// the way to them are read: the time follows the range, not the length of pdf. Empty when
// the PDF cannot be read or lacks those pages.
QByteArray PdfPageRange(const QByteArray& pdf, int from, int to);

} // namespace print
