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
    // Descriptions are small; a larger file is no file of theirs.
    const QByteArray bytes = file.read(1 << 20);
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
