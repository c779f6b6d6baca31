#include "platform/print/PdfPages.h"

#include "platform/print/QpdfSupport.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <exception>
#include <vector>

namespace print {

namespace qpdf_support {

namespace {

// The writer's output straight into the array that is handed on: a school's print is a
// PDF of a hundred megabytes, which a buffer copied at the end would hold twice.
class IntoByteArray final : public Pipeline {
public:
    explicit IntoByteArray(QByteArray& out)
        : Pipeline("bytes", nullptr)
        , out_(out)
    {
    }
    void write(unsigned char const* data, size_t len) override
    {
        out_.append(reinterpret_cast<const char*>(data), qsizetype(len));
    }
    void finish() override {}

private:
    QByteArray& out_;
};

} // namespace

std::unique_ptr<QPDF> Open(const QByteArray& pdf, const char* name)
{
    auto document = std::make_unique<QPDF>();
    document->setSuppressWarnings(true);
    document->setAttemptRecovery(false);
    document->processMemoryFile(name, pdf.constData(), size_t(pdf.size()));
    return document;
}

QByteArray Write(QPDF& document, qsizetype expected)
{
    QByteArray out;
    // Grown in place, a large document would be moved (and held twice) time and again.
    out.reserve(expected);
    IntoByteArray pipe(out);
    QPDFWriter writer(document);
    writer.setOutputPipeline(&pipe);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    return out;
}

} // namespace qpdf_support

QByteArray JoinPdfs(const QList<QByteArray>& pdfs)
{
    if (pdfs.isEmpty())
        return {};
    try {
        // The first part takes the pages of the others: its own pages and document
        // details stay as they are. A page of another part is copied with what it uses,
        // which is read from that part's bytes when the whole is written.
        std::unique_ptr<QPDF> joined = qpdf_support::Open(pdfs.first(), "part");
        std::vector<std::unique_ptr<QPDF>> others;
        QPDFPageDocumentHelper pages(*joined);
        if (pages.getAllPages().empty())
            return {};
        for (qsizetype i = 1; i < pdfs.size(); ++i) {
            others.push_back(qpdf_support::Open(pdfs.at(i), "part"));
            const std::vector<QPDFPageObjectHelper> added = QPDFPageDocumentHelper(*others.back()).getAllPages();
            if (added.empty())
                return {};
            for (const QPDFPageObjectHelper& page : added)
                pages.addPage(page, false);
        }
        qsizetype size = 0;
        for (const QByteArray& pdf : pdfs)
            size += pdf.size();
        return qpdf_support::Write(*joined, size + size / 16);
    } catch (const std::exception&) {
        return {};
    }
}

QByteArray PdfPageRange(const QByteArray& pdf, int from, int to)
{
    if (from < 1 || to < from)
        return {};
    try {
        std::unique_ptr<QPDF> document = qpdf_support::Open(pdf, "pages");
        QPDFPageDocumentHelper pages(*document);
        const std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
        if (size_t(to) > all.size())
            return {};
        // What only the pages left out use is not written.
        for (size_t i = 0; i < all.size(); ++i)
            if (int(i) + 1 < from || int(i) + 1 > to)
                pages.removePage(all[i]);
        return qpdf_support::Write(*document);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace print
