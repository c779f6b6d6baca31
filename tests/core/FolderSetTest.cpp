#include "core/FolderSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class FakeShell : public folders::ShellFolders {
public:
    explicit FakeShell(const QString& root) : root_(root), documents_(root + "/home/Dokumenty"), common_(root + "/shared") {}
    QString userAppData() const override { return root_ + "/home/.local/share"; }
    QString commonAppData() const override { return common_; }
    QString adminAppData() const override { return root_ + "/admin"; }
    QString documents() const override { return documents_; }
    QString pictures() const override { return root_ + "/home/Obrazy"; }
    QString privateTemp() const override { return root_ + "/run"; }

private:
    QString root_;

public:
    QString documents_;
    QString common_;
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(FolderSet, PathsAndWhatIsCreated)
{
    QTemporaryDir root;
    const QString r = root.path();
    const FolderSet f = FolderSet::build(FakeShell(r));
    struct Case { QString actual; QString expected; };
    const Case cases[] = {
        {f.UserDataFolder, r + QStringLiteral("/home/.local/share/BRASKO/Świadectwa Zentira/")},
        {f.CommonDataFolder, r + QStringLiteral("/shared/BRASKO/Świadectwa Zentira/")},
        {f.AdminDataFolder, r + QStringLiteral("/admin/BRASKO/Świadectwa Zentira/")},
        {f.DocumentsFolder, r + QStringLiteral("/home/Dokumenty/Moje świadectwa/")},
        {f.TemplatesFolder, f.CommonDataFolder + "Szablony/"},
        {f.GalleryFolder, f.CommonDataFolder + "Galeria/"},
        {f.SamplesFolder, f.CommonDataFolder},
        {f.MyPicturesFolder, r + "/home/Obrazy/"},
        {f.TempFolder, r + QStringLiteral("/run/Świadectwa Zentira/")},
        {f.TempFile, f.TempFolder + "$GM1wqcycm$.$yno$"},
        {f.PackTempFile, f.TempFolder + "$RJ4mptemp2$.$dat$"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);

    ASSERT_TRUE(f.create());
    for (const QString& made : {f.UserDataFolder, f.CommonDataFolder, f.DocumentsFolder, f.TempFolder})
        EXPECT_TRUE(QFileInfo(made).isDir()) << made.toStdString();
    for (const QString& notMade : {f.TemplatesFolder, f.GalleryFolder, f.MyPicturesFolder, f.AdminDataFolder})
        EXPECT_FALSE(QFileInfo::exists(notMade)) << notMade.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(f.TempFolder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(f.canWriteTempFile());
    EXPECT_FALSE(QFileInfo::exists(f.TempFile));
}

TEST(FolderSet, AnUnknownFolderLeavesItsDerivedFoldersEmpty)
{
    QTemporaryDir root;
    FakeShell shell(root.path());
    shell.common_.clear();
    const FolderSet f = FolderSet::build(shell);
    for (const QString& folder : {f.CommonDataFolder, f.TemplatesFolder, f.GalleryFolder, f.SamplesFolder})
        EXPECT_TRUE(folder.isEmpty()) << folder.toStdString(); // never a name relative to the working folder
    EXPECT_FALSE(f.UserDataFolder.isEmpty());
    ASSERT_TRUE(f.create());
    EXPECT_TRUE(QFileInfo(f.UserDataFolder).isDir());
}

TEST(FolderSet, SampleCopyNeverOverwrites)
{
    QTemporaryDir root;
    const FolderSet f = FolderSet::build(FakeShell(root.path()));
    ASSERT_TRUE(f.create());
    ASSERT_TRUE(writeFile(f.SamplesFolder + "Klasa 3a.crtv", "sample a"));
    ASSERT_TRUE(writeFile(f.SamplesFolder + "Przykład.CRTV", "sample b"));
    ASSERT_TRUE(writeFile(f.SamplesFolder + "Slowa.txt", "w\r\n"));
    ASSERT_TRUE(writeFile(f.DocumentsFolder + "Klasa 3a.crtv", "user's own"));
    f.copySampleDocuments();
    EXPECT_EQ(readBytes(f.DocumentsFolder + "Klasa 3a.crtv"), "user's own");
    EXPECT_EQ(readBytes(f.DocumentsFolder + "Przykład.CRTV"), "sample b");
    EXPECT_FALSE(QFileInfo::exists(f.DocumentsFolder + "Slowa.txt"));
}

TEST(FolderSet, TempFolderIsEmptiedAndRemoved)
{
    QTemporaryDir root;
    const FolderSet f = FolderSet::build(FakeShell(root.path()));
    ASSERT_TRUE(f.create());
    ASSERT_TRUE(writeFile(f.TempFile, "x"));
    ASSERT_TRUE(writeFile(f.PackTempFile, "y"));
    f.removeTempFolder();
    EXPECT_FALSE(QFileInfo::exists(f.TempFolder));

    // A folder inside (not the program's) keeps the scratch folder in place.
    ASSERT_TRUE(f.create());
    ASSERT_TRUE(writeFile(f.TempFile, "x"));
    ASSERT_TRUE(QDir().mkdir(f.TempFolder + "inny"));
    f.removeTempFolder();
    EXPECT_FALSE(QFileInfo::exists(f.TempFile));
    EXPECT_TRUE(QFileInfo(f.TempFolder + "inny").isDir());
}
