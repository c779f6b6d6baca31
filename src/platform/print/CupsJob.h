#pragma once
// Printing a finished PDF: the document goes to the CUPS queue as it is (application/pdf,
// no scaling) on the paper of its sheets, so the printer gets exactly what the preview
// showed.
#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <optional>

namespace print {

// Which pages of the document print: all of them, or the odd or the even ones alone.
enum class PageSet { All, Odd, Even };
// Printing on one side of the paper or on both (turned on its long or short edge);
// PrinterDefault: as the queue is set up.
enum class Sides { PrinterDefault, OneSided, LongEdge, ShortEdge };

// The document is the pages to print: no page range goes with it, since a raw queue
// applies none and a filtering queue would cut the chosen pages again.
struct CupsJobRequest {
    QString printer;   // the queue's name; empty: the default destination
    QString title;     // the job's name
    int copies = 1;
    bool collate = true;   // with copies: each copy whole before the next
    bool reverse = false;  // the last page first
    PageSet pageSet = PageSet::All; // counted from the document's first page
    Sides sides = Sides::PrinterDefault;
    // The paper the sheets are made for: a filtering queue would otherwise fit them to its
    // default paper (an A3 booklet side rotated onto A4 and cut off). Invalid: not named.
    QPageSize paper;
};

struct CupsJobResult {
    bool ok = false;
    int jobId = 0;
    QString error; // the reason CUPS gave, in the user's words where we know them
};

// The paper's name as CUPS knows it ("iso_a3_297x420mm"); empty for a size it has none for.
QString MediaName(const QPageSize& paper);

// Whether the queue offers the paper: false only when the queue lists its papers and this
// one is not among them; nullopt when the queue cannot be asked (the job then reports it).
std::optional<bool> PrinterOffersPaper(const QString& printer, const QPageSize& paper);

// Sends the PDF. Succeeds only when the queue accepted the whole document.
CupsJobResult SendPdfToCups(const QByteArray& pdf, const CupsJobRequest& request);

} // namespace print
