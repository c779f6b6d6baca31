#include "platform/sysinfo/LinuxFiles.h"

#include <QDir>
#include <QFile>

namespace sysapi::linuxfs {

QString underRoot(const QString& root, const QString& systemPath)
{
    if (root.isEmpty() || root == QLatin1String("/"))
        return systemPath;
    return QDir::cleanPath(root + QLatin1Char('/') + systemPath);
}

std::optional<QString> readText(const QString& root, const QString& systemPath)
{
    QFile file(underRoot(root, systemPath));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read in pieces to the end, since the size such a file reports is 0. Descriptions
    // are small; what lies beyond the first megabyte is left unread.
    QByteArray bytes;
    while (bytes.size() < (1 << 20)) {
        const QByteArray piece = file.read(64 * 1024);
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

std::optional<QString> colonValue(const QString& text, const QString& key)
{
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        if (line.left(colon).trimmed() == key)
            return line.mid(colon + 1).trimmed().toString();
    }
    return std::nullopt;
}

} // namespace sysapi::linuxfs
