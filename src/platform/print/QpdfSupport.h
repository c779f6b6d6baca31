#pragma once
// What every unit that works on PDF pages with qpdf does the same way. qpdf's headers do
// not compile as C++20 with clang and libstdc++ 12 (a vector of their JSON type, still
// incomplete where it is used), so the units that include this one are compiled as C++17
// (CMakeLists.txt beside it) and keep to it.
#include <QByteArray>
// qpdf without its old PointerHolder type.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <memory>

namespace print::qpdf_support {

// The PDF in bytes, read strictly: a damaged PDF is refused (an exception), not mended
// by guesses. The bytes must outlive the document, which reads its streams from them.
std::unique_ptr<QPDF> Open(const QByteArray& pdf, const char* name);

// The document written out, its page contents as they were (compressed as the engine
// compressed them); room for about `expected` bytes is taken at once. A document made of
// another's pages declares that one's PDF version at least (`versionOf`).
QByteArray Write(QPDF& document, qsizetype expected = 0, QPDF* versionOf = nullptr);

} // namespace print::qpdf_support
