// qpdf's headers do not compile as C++20 with clang and libstdc++ 12: this unit is C++17
// (CMakeLists.txt beside it), as the program's own qpdf units are.
#include "support/PdfPictures.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QPointF>
#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <vector>

namespace testing_support {

namespace detail {

// Follows a page's drawing operations: the transformation ("q", "Q", "cm") in force when
// each picture is drawn ("Do" of an image), which maps the unit square onto the page.
class PictureFinder : public QPDFObjectHandle::ParserCallbacks {
public:
    using Matrix = std::array<double, 6>; // a b c d e f, as PDF writes them

    explicit PictureFinder(QPDFObjectHandle xobjects)
        : xobjects_(std::move(xobjects))
    {
    }

    void handleObject(QPDFObjectHandle object) override
    {
        if (!object.isOperator()) {
            operands_.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "q") {
            saved_.push_back(ctm_);
        } else if (op == "Q" && !saved_.empty()) {
            ctm_ = saved_.back();
            saved_.pop_back();
        } else if (op == "cm" && operands_.size() == 6) {
            Matrix m;
            for (int i = 0; i < 6; ++i)
                m[i] = operands_[i].getNumericValue();
            ctm_ = {m[0] * ctm_[0] + m[1] * ctm_[2], m[0] * ctm_[1] + m[1] * ctm_[3],
                    m[2] * ctm_[0] + m[3] * ctm_[2], m[2] * ctm_[1] + m[3] * ctm_[3],
                    m[4] * ctm_[0] + m[5] * ctm_[2] + ctm_[4], m[4] * ctm_[1] + m[5] * ctm_[3] + ctm_[5]};
        } else if (op == "Do" && operands_.size() == 1 && xobjects_.isDictionary()) {
            QPDFObjectHandle x = xobjects_.getKey(operands_[0].getName());
            if (x.isStream() && x.getDict().getKey("/Subtype").isNameAndEquals("/Image"))
                drawn.push_back(ctm_);
        }
        operands_.clear();
    }
    void handleEOF() override {}

    std::vector<Matrix> drawn;

private:
    QPDFObjectHandle xobjects_;
    std::vector<QPDFObjectHandle> operands_;
    Matrix ctm_{1, 0, 0, 1, 0, 0};
    std::vector<Matrix> saved_;
};

} // namespace detail

QList<QRectF> PicturesOnPage(const QByteArray& pdf, int page)
{
    QList<QRectF> pictures;
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("pdf", pdf.constData(), size_t(pdf.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (page < 0 || size_t(page) >= pages.size())
            return pictures;
        QPDFPageObjectHelper& p = pages[size_t(page)];
        const double top = p.getMediaBox().getArrayAsRectangle().ury;
        QPDFObjectHandle resources = p.getAttribute("/Resources", false);
        detail::PictureFinder finder(resources.isDictionary() ? resources.getKey("/XObject")
                                                              : QPDFObjectHandle::newNull());
        p.parseContents(&finder);
        constexpr double mmPerPt = 25.4 / 72;
        for (const detail::PictureFinder::Matrix& m : finder.drawn) {
            // The unit square's corners on the page.
            const double xs[4] = {m[4], m[0] + m[4], m[2] + m[4], m[0] + m[2] + m[4]};
            const double ys[4] = {m[5], m[1] + m[5], m[3] + m[5], m[1] + m[3] + m[5]};
            const auto [left, right] = std::minmax_element(xs, xs + 4);
            const auto [bottom, upper] = std::minmax_element(ys, ys + 4);
            pictures << QRectF(QPointF(*left * mmPerPt, (top - *upper) * mmPerPt),
                               QPointF(*right * mmPerPt, (top - *bottom) * mmPerPt));
        }
    } catch (const std::exception&) {
        pictures.clear();
    }
    return pictures;
}

} // namespace testing_support
