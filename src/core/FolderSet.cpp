#include "core/FolderSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString withSlash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString under(const QString& base, const QString& sub)
{
    return base.isEmpty() ? QString() : withSlash(withSlash(base) + sub);
}

FolderSet& current()
{
    static FolderSet set;
    return set;
}

} // namespace

FolderSet FolderSet::build(const folders::ShellFolders& shell)
{
    FolderSet f;
    f.UserDataFolder = under(shell.userAppData(), kProgramDataSubPath);
    f.CommonDataFolder = under(shell.commonAppData(), kProgramDataSubPath);
    f.AdminDataFolder = under(shell.adminAppData(), kProgramDataSubPath);
    f.DocumentsFolder = under(shell.documents(), QStringLiteral("Moje świadectwa"));
    f.TemplatesFolder = under(f.CommonDataFolder, QStringLiteral("Szablony"));
    f.GalleryFolder = under(f.CommonDataFolder, QStringLiteral("Galeria"));
    f.SamplesFolder = f.CommonDataFolder;
    f.MyPicturesFolder = withSlash(shell.pictures());
    f.TempFolder = under(shell.privateTemp(), QStringLiteral("Świadectwa Zentira"));
    if (!f.TempFolder.isEmpty()) {
        f.TempFile = f.TempFolder + QStringLiteral("$GM1wqcycm$.$yno$");
        f.PackTempFile = f.TempFolder + QStringLiteral("$RJ4mptemp2$.$dat$");
    }
    return f;
}

bool FolderSet::create() const
{
    for (const QString& folder : {DocumentsFolder, UserDataFolder, CommonDataFolder})
        if (!folder.isEmpty())
            QDir().mkpath(folder);
    return folders::makePrivateFolder(TempFolder);
}

bool FolderSet::canWriteTempFile() const
{
    if (TempFile.isEmpty())
        return false;
    QFile file(TempFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.close();
    return QFile::remove(TempFile);
}

void FolderSet::copySampleDocuments() const
{
    if (SamplesFolder.isEmpty() || DocumentsFolder.isEmpty())
        return;
    const QDir samples(SamplesFolder);
    const QFileInfoList files = samples.entryInfoList({QStringLiteral("*.crtv")},
                                                      QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& sample : files) {
        const QString target = DocumentsFolder + sample.fileName();
        if (!QFileInfo::exists(target))
            QFile::copy(sample.filePath(), target); // QFile::copy never overwrites
    }
}

void FolderSet::removeTempFolder() const
{
    if (TempFolder.isEmpty())
        return;
    QDir dir(TempFolder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files)
        dir.remove(name);
    QDir().rmdir(TempFolder);
}

const FolderSet& Folders()
{
    return current();
}

void SetFolders(const FolderSet& folders)
{
    current() = folders;
}
