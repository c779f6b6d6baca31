#include "platform/sysinfo/LinuxSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sysapi {

const QString OwnInstallation::kApplicationName = QStringLiteral("Certivo (Świadectwa Zentira)");

namespace {

// The folders the certificate program keeps: its data below the user's data folder,
// the user's certificates below the documents folder.
QString folderOrNothing(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return QString();
    return QDir::cleanPath(path);
}

} // namespace

OwnInstallation::OwnInstallation()
{
    const QString here = QCoreApplication::applicationDirPath();
    // Installed, both programs share a folder; in the build tree each has its own.
    places_.programCandidates = {here + QStringLiteral("/certivo"), here + QStringLiteral("/../certivo/certivo")};
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        places_.dataFolder = data + QStringLiteral("/BRASKO/Świadectwa Zentira");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        places_.documentsFolder = documents + QStringLiteral("/Moje świadectwa");
}

std::vector<MakerApplication> OwnInstallation::applications()
{
    for (const QString& candidate : places_.programCandidates) {
        const QFileInfo program(candidate);
        if (program.isFile() && program.isExecutable()) {
            // Built and shipped together with this tool, so its version is this tool's.
            return {{kApplicationName,
                     QStringLiteral("%1.%2.%3.0").arg(CERTIVO_VERSION_MAJOR).arg(CERTIVO_VERSION_MINOR).arg(CERTIVO_VERSION_RELEASE),
                     QFileInfo(program.canonicalFilePath()).path()}};
        }
    }
    return {};
}

QString OwnInstallation::localSettingsFolder() { return folderOrNothing(places_.dataFolder); }
QString OwnInstallation::logsFolder() { return folderOrNothing(places_.documentsFolder); }

template <>
MakerProducts& realService<MakerProducts>()
{
    static OwnInstallation installation;
    return installation;
}

} // namespace sysapi
