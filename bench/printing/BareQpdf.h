#pragma once
// The floor of cutting a range out of a preview: qpdf alone, as its own command line
// does with `--empty --pages in.pdf 2-500 --`.
#include <QByteArray>

namespace bench_floor {

// Pages from to to (1-based) of pdf copied into an empty document and written to memory;
// the size written, 0 when the PDF could not be read.
qsizetype BareQpdfRange(const QByteArray& pdf, int from, int to);

} // namespace bench_floor
