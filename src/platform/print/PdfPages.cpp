#include "platform/print/PdfPages.h"

#include "platform/print/QpdfSupport.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <exception>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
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

QByteArray Write(QPDF& document, qsizetype expected, QPDF* versionOf)
{
    QByteArray out;
    // Grown in place, a large document would be moved (and held twice) time and again.
    out.reserve(expected);
    IntoByteArray pipe(out);
    QPDFWriter writer(document);
    writer.setOutputPipeline(&pipe);
    writer.setDecodeLevel(qpdf_dl_none);
    if (versionOf)
        writer.setMinimumPDFVersion(versionOf->getVersionAsPDFVersion());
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

namespace {

// What a page takes from the nodes of the page tree above it where it has none of its own.
constexpr const char* kInherited[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};
using Inherited = std::map<std::string, QPDFObjectHandle>;

// A page tree that cannot be walked (one that holds itself, a node without its kids or its
// count, a kid that is neither node nor page): the PDF is damaged.
struct BadPageTree : std::exception {
};

// The pages of the tree below node from the skip-th one on (0-based), as many as take
// asks for, each given what it inherits. A node whose pages all lie before the range is
// passed over by its count, unread; nothing after the range is read.
void gatherPages(QPDFObjectHandle node, Inherited inherited, int& skip, int& take, std::set<QPDFObjGen>& nodes,
                 std::vector<QPDFObjectHandle>& pages)
{
    if (node.isIndirect() && !nodes.insert(node.getObjGen()).second)
        throw BadPageTree();
    for (const char* key : kInherited)
        if (node.hasKey(key))
            inherited[key] = node.getKey(key);
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray())
        throw BadPageTree();
    const int count = kids.getArrayNItems();
    for (int i = 0; i < count && take > 0; ++i) {
        QPDFObjectHandle kid = kids.getArrayItem(i);
        if (!kid.isDictionary())
            throw BadPageTree();
        // A node is told by its kids, as qpdf's own walk of the tree tells it.
        if (kid.hasKey("/Kids")) {
            QPDFObjectHandle below = kid.getKey("/Count");
            if (!below.isInteger() || below.getIntValue() < 0)
                throw BadPageTree();
            if (below.getIntValue() <= skip)
                skip -= below.getIntValueAsInt();
            else
                gatherPages(kid, inherited, skip, take, nodes, pages);
        } else if (skip > 0) {
            --skip;
        } else {
            for (const auto& [key, value] : inherited)
                if (!kid.hasKey(key))
                    kid.replaceKey(key, value);
            pages.push_back(kid);
            --take;
        }
    }
}

} // namespace

QByteArray PdfPageRange(const QByteArray& pdf, int from, int to)
{
    if (from < 1 || to < from)
        return {};
    try {
        const std::unique_ptr<QPDF> document = qpdf_support::Open(pdf, "pages");
        QPDFObjectHandle tree = document->getRoot().getKey("/Pages");
        QPDFObjectHandle pageCount = tree.getKey("/Count");
        if (!pageCount.isInteger() || pageCount.getIntValue() < to)
            return {};
        // The chosen pages are copied into a new document, which is written alone: removing
        // the others one by one rewrites the page list each time, and qpdf's own listing
        // and copying of pages, like its writer of the whole document, read every page
        // first. So before anything of qpdf looks at the pages, the document's page tree
        // becomes the chosen pages alone (the document is not written), and the copy reads
        // those and what they use: the time follows the range, not the preview.
        int skip = from - 1;
        int take = to - from + 1;
        std::set<QPDFObjGen> nodes;
        std::vector<QPDFObjectHandle> chosen;
        gatherPages(tree, {}, skip, take, nodes, chosen);
        if (take != 0)
            return {};
        for (QPDFObjectHandle& page : chosen)
            page.replaceKey("/Parent", tree);
        tree.replaceKey("/Kids", QPDFObjectHandle::newArray(chosen));
        tree.replaceKey("/Count", QPDFObjectHandle::newInteger(qlonglong(chosen.size())));

        QPDF range;
        range.emptyPDF();
        QPDFPageDocumentHelper pages(range);
        for (const QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*document).getAllPages())
            pages.addPage(page, false);
        // The document's details (who made it and when) come along.
        QPDFObjectHandle info = document->getTrailer().getKey("/Info");
        if (info.isIndirect() && info.isDictionary())
            range.getTrailer().replaceKey("/Info", range.copyForeignObject(info));
        return qpdf_support::Write(range, 0, document.get());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace print
