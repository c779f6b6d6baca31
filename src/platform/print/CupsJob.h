#pragma once
// Printing a finished PDF: the document goes to the CUPS queue as it is (application/pdf,
// no scaling) on the paper of its sheets, so the printer gets exactly what the preview
// showed.
#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <optional>

namespace print {

struct CupsJobRequest {
    QString printer;   // the queue's name; empty: the default destination
    QString title;     // the job's name
    int copies = 1;
    int fromPage = 0;  // a page range (1-based); 0: every page
    int toPage = 0;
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
