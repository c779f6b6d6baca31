#pragma once
// The web engine lays pages out on a grid of 1/300 inch, so its A3 page is 1189.92 pt wide
// instead of the 1191 pt a printer's A3 has (A4: 594.96 instead of 595), and a filtering
// queue centres the smaller page on the paper: every field of a booklet side moves 0.19 mm
// along the sheet. Giving every page the paper's own size, grown at its right and bottom
// edges, keeps each field exactly where it was measured from the sheet's top-left corner.
#include <QByteArray>
#include <QPageLayout>

namespace print {

// The PDF with every page exactly the paper of `sheet` (its size in whole points, as the
// printer's description gives it), the content where it was from the top-left corner.
// Empty when the PDF cannot be read.
QByteArray OnExactPaper(const QByteArray& pdf, const QPageLayout& sheet);

} // namespace print
