#include "platform/print/PdfPages.h"

#include "platform/print/QpdfSupport.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <exception>
#include <stdexcept>
#include <utility>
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

struct PdfJoiner::State {
    // The first PDF takes the pages of the others: its own pages and document details
    // stay as they are, read from its bytes when the whole is written.
    QByteArray first;
    std::unique_ptr<QPDF> joined;
    int added = 0;
    qsizetype bytes = 0;
    bool spoilt = false;
};

PdfJoiner::PdfJoiner()
    : state_(std::make_unique<State>())
{
}

PdfJoiner::~PdfJoiner() = default;

bool PdfJoiner::add(const QByteArray& pdf)
{
    State& s = *state_;
    if (s.spoilt)
        return false;
    try {
        if (!s.joined) {
            s.first = pdf;
            s.joined = qpdf_support::Open(s.first, "part");
            if (QPDFPageDocumentHelper(*s.joined).getAllPages().empty())
                throw std::runtime_error("no page");
        } else {
            const std::unique_ptr<QPDF> other = qpdf_support::Open(pdf, "part");
            // Its streams are copied now, not when the whole is written: the part and
            // all that was read of it go as soon as its pages are in.
            other->setImmediateCopyFrom(true);
            const std::vector<QPDFPageObjectHelper> added = QPDFPageDocumentHelper(*other).getAllPages();
            if (added.empty())
                throw std::runtime_error("no page");
            QPDFPageDocumentHelper pages(*s.joined);
            for (const QPDFPageObjectHelper& page : added)
                pages.addPage(page, false);
        }
        ++s.added;
        s.bytes += pdf.size();
        return true;
    } catch (const std::exception&) {
        s.spoilt = true;
        s.joined.reset();
        s.first.clear();
        return false;
    }
}

QByteArray PdfJoiner::finish()
{
    const std::unique_ptr<State> s = std::exchange(state_, std::make_unique<State>());
    if (s->spoilt || !s->joined)
        return {};
    if (s->added == 1)
        return s->first;
    try {
        return qpdf_support::Write(*s->joined, s->bytes + s->bytes / 16);
    } catch (const std::exception&) {
        return {};
    }
}

QByteArray JoinPdfs(const QList<QByteArray>& pdfs)
{
    PdfJoiner joiner;
    for (const QByteArray& pdf : pdfs)
        if (!joiner.add(pdf))
            return {};
    return joiner.finish();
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
