#pragma once
// Reading the small text files through which Linux describes itself (/proc, /sys,
// /etc). Every path is taken below a root folder: "/" on this computer, a folder of
// fixture files in tests.
#include <QString>
#include <optional>

namespace sysapi::linuxfs {

// The path of an absolute system path below the root.
QString underRoot(const QString& root, const QString& systemPath);

// The whole text of a file below the root; nothing when it cannot be read. Files of
// /proc and /sys report no size and are read to their end all the same.
std::optional<QString> readText(const QString& root, const QString& systemPath);

// The value of "key : value" in a text of such lines (/proc/meminfo, /proc/cpuinfo),
// the first one only, blanks around it removed; nothing when no line has the key.
std::optional<QString> colonValue(const QString& text, const QString& key);

} // namespace sysapi::linuxfs
