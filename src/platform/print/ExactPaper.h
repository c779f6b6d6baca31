#pragma once
// The web engine makes its pages on a grid of 1/300 inch, so a page asked for with the
// paper's size comes out a little smaller (A3: 1189.92 pt wide instead of the 1191 pt a
// printer's A3 has), and a filtering queue centres the smaller page on the paper: every
// field of a booklet side would move 0.19 mm along the sheet. The engine is given a page
// that fits its grids (EnginePage()), and every page of its PDF then gets the paper's own
// size, keeping each field exactly where it was measured from the sheet's top-left corner.
#include <QByteArray>
#include <QPageLayout>

namespace print {

// The page the engine is asked for to lay out sheets of `paper` magnified `magnification`
// times (web::SheetMagnification): that many times the paper, grown at its right and
// bottom edges to whole multiples of 6 points. Only such a page is a whole number of the
// engine's points (of which it makes its page), of its CSS pixels (3/4 point, the grid
// it lays the page out on) and of its 1/300-inch units (the grid of the PDF it writes);
// on any other the engine stretches the sheet a little to fit (an A3 sheet by 0.04 %,
// its right edge by 0.15 mm).
QPageLayout EnginePage(const QPageLayout& paper, int magnification = 1);

// The PDF with every page exactly the paper of `sheet` (its size in whole points, as the
// printer's description gives it), the content where it was from the top-left corner,
// made `magnification` times smaller when the engine laid the sheets out magnified.
// Empty when the PDF cannot be read.
QByteArray OnExactPaper(const QByteArray& pdf, const QPageLayout& sheet, int magnification = 1);

} // namespace print
