#include "platform/print/CupsJob.h"

#include <QSizeF>
#include <cups/cups.h>
#include <cmath>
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

using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;
using InfoPtr = std::unique_ptr<cups_dinfo_t, InfoDeleter>;

DestPtr namedDest(const QString& printer)
{
    const QByteArray name = printer.toUtf8();
    return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.isEmpty() ? nullptr : name.constData(), nullptr));
}

} // namespace

QString MediaName(const QPageSize& paper)
{
    if (!paper.isValid())
        return {};
    // CUPS names a paper by its portrait size in hundredths of millimetres.
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    const int w = int(std::lround(qMin(mm.width(), mm.height()) * 100));
    const int h = int(std::lround(qMax(mm.width(), mm.height()) * 100));
    const pwg_media_t* media = pwgMediaForSize(w, h);
    return media && media->pwg ? QString::fromUtf8(media->pwg) : QString();
}

std::optional<bool> PrinterOffersPaper(const QString& printer, const QPageSize& paper)
{
    const QByteArray media = MediaName(paper).toUtf8();
    if (media.isEmpty())
        return std::nullopt;
    const DestPtr dest = namedDest(printer);
    if (!dest)
        return std::nullopt;
    const InfoPtr info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info)
        return std::nullopt;
    // A queue that lists no papers takes what it is given.
    if (!cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest.get(), info.get(), CUPS_MEDIA))
        return true;
    return cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest.get(), info.get(), CUPS_MEDIA, media.constData()) != 0;
}

CupsJobResult SendPdfToCups(const QByteArray& pdf, const CupsJobRequest& request)
{
    CupsJobResult result;
    if (pdf.isEmpty()) {
        result.error = QStringLiteral("Nie ma nic do wydrukowania.");
        return result;
    }
    const DestPtr dest = namedDest(request.printer);
    if (!dest) {
        result.error = request.printer.isEmpty()
            ? QStringLiteral("Nie ma drukarki domyślnej (%1).").arg(lastCupsError())
            : QStringLiteral("Nie znaleziono drukarki \"%1\" (%2).").arg(request.printer, lastCupsError());
        return result;
    }
    const InfoPtr info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info) {
        result.error = QStringLiteral("Drukarka \"%1\" nie odpowiada (%2).")
                           .arg(QString::fromUtf8(dest->name), lastCupsError());
        return result;
    }

    int count = 0;
    cups_option_t* options = nullptr;
    count = cupsAddOption("print-scaling", "none", count, &options);
    count = cupsAddOption(CUPS_COPIES, QByteArray::number(qMax(1, request.copies)).constData(), count, &options);
    count = cupsAddOption("multiple-document-handling",
                          request.collate ? "separate-documents-collated-copies"
                                          : "separate-documents-uncollated-copies",
                          count, &options);
    // Only when asked: a printer that stacks its sheets face up has the reverse order
    // as its own setting already.
    if (request.reverse)
        count = cupsAddOption("page-delivery", "reverse-order", count, &options);
    if (request.pageSet != PageSet::All)
        count = cupsAddOption("page-set", request.pageSet == PageSet::Odd ? "odd" : "even", count, &options);
    switch (request.sides) {
    case Sides::PrinterDefault:
        break;
    case Sides::OneSided:
        count = cupsAddOption(CUPS_SIDES, CUPS_SIDES_ONE_SIDED, count, &options);
        break;
    case Sides::LongEdge:
        count = cupsAddOption(CUPS_SIDES, CUPS_SIDES_TWO_SIDED_PORTRAIT, count, &options);
        break;
    case Sides::ShortEdge:
        count = cupsAddOption(CUPS_SIDES, CUPS_SIDES_TWO_SIDED_LANDSCAPE, count, &options);
        break;
    }
    const QByteArray media = MediaName(request.paper).toUtf8();
    if (!media.isEmpty())
        count = cupsAddOption(CUPS_MEDIA, media.constData(), count, &options);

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
