#pragma once
// Files the program writes are replaced only as a whole: the new content goes to a
// temporary file beside the target, which takes the target's place once it is complete.
// A failed write leaves the previous file as it was.
#include <QByteArrayView>
#include <QString>
#include <initializer_list>

namespace files {

// Writes parts, one after the other, as the new content of path. True only when every
// byte reached the new file and it took the target's place; false otherwise (no room on
// the disk included), and the old file is then untouched. A replaced file keeps its mode
// and, where the process may set them, its owner and group. A target that exists and is
// not a regular file (a device) cannot be replaced by a file and is written in place.
bool writeWhole(const QString& path, std::initializer_list<QByteArrayView> parts);
inline bool writeWhole(const QString& path, QByteArrayView bytes) { return writeWhole(path, {bytes}); }

// Why a write failed, as far as the system says.
enum class WriteFailure { None, NoSpace, ReadOnly, FolderGone, Other };

// Like errno: why the calling thread's last writeWhole failed, None after one that
// succeeded. Callers several layers above the write tell the user why from it.
WriteFailure lastWriteFailure();
// For a caller that refuses a write itself before it reaches writeWhole.
void setLastWriteFailure(WriteFailure why);
// The reason as a sentence for the user; empty when there is none to give.
QString writeFailureText(WriteFailure why);

} // namespace files
