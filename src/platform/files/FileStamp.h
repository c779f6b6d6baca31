#pragma once
// What a file held when the program read it (or last wrote it), so that a later write
// over it can tell whether another program, or another copy of this one on a shared
// folder, changed it in the meantime. Size and CRC-32 of the content: a file written
// again with the same bytes is not a change, whatever its time says.
#include <QByteArrayView>
#include <QString>

struct FileStamp {
    bool known = false;
    qint64 size = 0;
    quint32 crc = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOfBytes(QByteArrayView bytes);
// The stamp of what the file holds now; not known when it cannot be read.
FileStamp StampOfFile(const QString& path);

// Whether two paths name one file (by their canonical paths; a file that does not exist
// by its absolute path).
bool SamePath(const QString& a, const QString& b);
