#include "platform/files/FileStamp.h"

#include <QFile>
#include <QFileInfo>

#include <zlib.h>

namespace {

quint32 crcAppend(quint32 crc, QByteArrayView bytes)
{
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), size_t(bytes.size())));
}

} // namespace

FileStamp StampOfBytes(QByteArrayView bytes)
{
    FileStamp stamp;
    stamp.known = true;
    stamp.size = bytes.size();
    stamp.crc = crcAppend(quint32(crc32_z(0L, Z_NULL, 0)), bytes);
    return stamp;
}

FileStamp StampOfFile(const QString& path)
{
    FileStamp stamp;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return stamp;
    quint32 crc = quint32(crc32_z(0L, Z_NULL, 0));
    qint64 size = 0;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0)
            return FileStamp{};
        if (n == 0)
            break;
        crc = crcAppend(crc, QByteArrayView(chunk.constData(), n));
        size += n;
    }
    stamp.known = true;
    stamp.size = size;
    stamp.crc = crc;
    return stamp;
}

bool SamePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return ca.isEmpty() || cb.isEmpty() ? QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath() : ca == cb;
}
