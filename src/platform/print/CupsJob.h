#pragma once
// Printing a finished PDF: the document goes to the CUPS queue as it is (application/pdf,
// no scaling), so the printer gets exactly what the preview showed.
#include <QByteArray>
#include <QString>

namespace print {

struct CupsJobRequest {
    QString printer;   // the queue's name; empty: the default destination
    QString title;     // the job's name
    int copies = 1;
    int fromPage = 0;  // a page range (1-based); 0: every page
    int toPage = 0;
};

struct CupsJobResult {
    bool ok = false;
    int jobId = 0;
    QString error; // the reason CUPS gave, in the user's words where we know them
};

// Sends the PDF. Succeeds only when the queue accepted the whole document.
CupsJobResult SendPdfToCups(const QByteArray& pdf, const CupsJobRequest& request);

} // namespace print
