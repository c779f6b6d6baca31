#include "platform/print/CupsJob.h"

#include <cups/cups.h>
#include <memory>

namespace print {

namespace {

QString lastCupsError()
{
    const char* text = cupsLastErrorString();
    QString reason = text && *text ? QString::fromUtf8(text).trimmed() : QStringLiteral("nieznany błąd CUPS");
    // The messages below end their own sentence.
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

struct DestDeleter {
    void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
struct InfoDeleter {
    void operator()(cups_dinfo_t* i) const { cupsFreeDestInfo(i); }
};

} // namespace

CupsJobResult SendPdfToCups(const QByteArray& pdf, const CupsJobRequest& request)
{
    CupsJobResult result;
    if (pdf.isEmpty()) {
        result.error = QStringLiteral("Nie ma nic do wydrukowania.");
        return result;
    }
    const QByteArray name = request.printer.toUtf8();
    std::unique_ptr<cups_dest_t, DestDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.isEmpty() ? nullptr : name.constData(), nullptr));
    if (!dest) {
        result.error = request.printer.isEmpty()
            ? QStringLiteral("Nie ma drukarki domyślnej (%1).").arg(lastCupsError())
            : QStringLiteral("Nie znaleziono drukarki \"%1\" (%2).").arg(request.printer, lastCupsError());
        return result;
    }
    std::unique_ptr<cups_dinfo_t, InfoDeleter> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info) {
        result.error = QStringLiteral("Drukarka \"%1\" nie odpowiada (%2).")
                           .arg(QString::fromUtf8(dest->name), lastCupsError());
        return result;
    }

    int count = 0;
    cups_option_t* options = nullptr;
    count = cupsAddOption("print-scaling", "none", count, &options);
    count = cupsAddOption(CUPS_COPIES, QByteArray::number(qMax(1, request.copies)).constData(), count, &options);
    if (request.fromPage > 0 && request.toPage >= request.fromPage) {
        const QByteArray range = QByteArray::number(request.fromPage) + '-' + QByteArray::number(request.toPage);
        count = cupsAddOption("page-ranges", range.constData(), count, &options);
    }

    const QByteArray title = request.title.toUtf8();
    int jobId = 0;
    ipp_status_t status =
        cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest.get(), info.get(), &jobId, title.constData(), count, options);
    if (status > IPP_STATUS_OK_CONFLICTING || jobId <= 0) {
        cupsFreeOptions(count, options);
        result.error = QStringLiteral("Drukarka \"%1\" nie przyjęła wydruku: %2.")
                           .arg(QString::fromUtf8(dest->name), lastCupsError());
        return result;
    }
    bool sent = cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest.get(), info.get(), jobId, title.constData(),
                                      CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
    for (qsizetype at = 0; sent && at < pdf.size();) {
        const size_t chunk = size_t(qMin<qsizetype>(pdf.size() - at, 65536));
        sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData() + at, chunk) == HTTP_STATUS_CONTINUE;
        at += qsizetype(chunk);
    }
    cupsFreeOptions(count, options);
    // Finishing is needed even after a failed write, to end the request.
    status = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest.get(), info.get());
    if (!sent || status > IPP_STATUS_OK_CONFLICTING) {
        const QString reason = lastCupsError();
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest.get(), jobId);
        result.error = QStringLiteral("Drukarka \"%1\" nie przyjęła wydruku: %2.")
                           .arg(QString::fromUtf8(dest->name), reason);
        return result;
    }
    result.ok = true;
    result.jobId = jobId;
    return result;
}

} // namespace print
