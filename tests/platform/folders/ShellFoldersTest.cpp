#include "platform/folders/ShellFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using folders::SystemShellFolders;

namespace {

const QString kSub = QStringLiteral("BRASKO/Świadectwa Zentira");

// Points the XDG data folders at a fake root for the life of a test.
class XdgScope {
public:
    explicit XdgScope(const QString& root)
        : oldHome_(qgetenv("XDG_DATA_HOME")), oldDirs_(qgetenv("XDG_DATA_DIRS"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/home"));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(root + "/local:" + root + "/shared"));
    }
    ~XdgScope()
    {
        restore("XDG_DATA_HOME", oldHome_);
        restore("XDG_DATA_DIRS", oldDirs_);
    }

private:
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray oldHome_, oldDirs_;
};

// Runs check as an ordinary user (uid and gid 65534) in a child process when the test
// runs as the superuser, for whom permissions do not bite; as itself otherwise. The
// check's result, or a message why it could not run.
QString runAsOrdinaryUser(const std::function<QString()>& check)
{
    if (::geteuid() != 0)
        return check();
    int pipe[2];
    if (::pipe(pipe) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("no child process");
    if (child == 0) {
        ::close(pipe[0]);
        QByteArray answer = "cannot become an ordinary user";
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::geteuid() == 65534)
            answer = check().toUtf8();
        const ssize_t written = ::write(pipe[1], answer.constData(), size_t(answer.size()));
        ::_exit(written == answer.size() ? 0 : 1);
    }
    ::close(pipe[1]);
    QByteArray answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child process failed");
    return QString::fromUtf8(answer);
}

} // namespace

// An administrator sets the program up for all users in a folder of the system's data
// folders that is root's, mode 755: an ordinary user reads it and cannot write to it.
// Its settings are read from there all the same; the shared lists go to the user's own
// folder. With no such folder, the administrator's settings are looked for where the
// administrator would make it.
TEST(ShellFolders, TheAdministratorsFolderIsReadWhereverTheUserCannotWrite)
{
    QTemporaryDir root;
    XdgScope xdg(root.path());
    const QString shared = root.path() + "/shared/" + kSub;
    const QString local = root.path() + "/local/" + kSub;
    auto folders = [] {
        const SystemShellFolders shell(kSub);
        QFile settings(shell.adminAppData() + "/" + kSub + "/Ustawienia.ini");
        const QString read = settings.open(QIODevice::ReadOnly) ? QString::fromUtf8(settings.readAll()) : "<unread>";
        return QStringList{shell.adminAppData(), shell.commonAppData(), read}.join('|');
    };
    const QString nobody = "%1/local|%1/home|<unread>";
    EXPECT_EQ(runAsOrdinaryUser(folders), nobody.arg(root.path())) << "no administrator's folder: where one goes";

    ASSERT_TRUE(QDir().mkpath(shared));
    QFile settings(shared + "/Ustawienia.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    ASSERT_EQ(settings.write("[Odzyskiwanie]\r\n"), 16);
    settings.close();
    // Everyone may enter and read, nobody but the owner write: the folder as installed.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    for (const QString& folder : {root.path(), root.path() + "/shared", root.path() + "/shared/BRASKO", shared})
        ASSERT_TRUE(QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(shared, readOnly));
    ASSERT_TRUE(QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                               | QFileDevice::ReadOther));
    const QString administered = "%1/shared|%1/home|[Odzyskiwanie]\r\n";
    EXPECT_EQ(runAsOrdinaryUser(folders), administered.arg(root.path()));

    // A folder the user may not even read is of no use: the next one that can be read.
    ASSERT_TRUE(QDir().mkpath(local));
    ASSERT_TRUE(QFile::setPermissions(local, QFileDevice::Permissions()));
    EXPECT_EQ(runAsOrdinaryUser(folders), administered.arg(root.path()));
    for (const QString& folder : {local, shared})
        QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner);
}

TEST(ShellFolders, CommonDataIsASharedFolderOnlyWhenOneWasSetUp)
{
    QTemporaryDir root;
    XdgScope xdg(root.path());
    const SystemShellFolders shell(kSub);
    EXPECT_EQ(shell.userAppData(), root.path() + "/home");
    EXPECT_EQ(shell.commonAppData(), root.path() + "/home"); // nothing shared: the user's own

    ASSERT_TRUE(QDir().mkpath(root.path() + "/shared/" + kSub));
    EXPECT_EQ(shell.commonAppData(), root.path() + "/shared");

    // A shared folder the user may not write to is of no use for the recently used lists.
    ASSERT_TRUE(QFile::setPermissions(root.path() + "/shared/" + kSub, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString chosen = shell.commonAppData();
    QFile::setPermissions(root.path() + "/shared/" + kSub,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0) { // the superuser may write anywhere
        EXPECT_EQ(chosen, root.path() + "/home");
    }
}

TEST(ShellFolders, PrivateFoldersAreTheOwnersAlone)
{
    const SystemShellFolders shell(kSub);
    const QString temp = shell.privateTemp();
    ASSERT_FALSE(temp.isEmpty());
    EXPECT_FALSE(temp.endsWith('/'));

    QTemporaryDir root;
    const QString made = root.path() + "/a/b";
    ASSERT_TRUE(folders::makePrivateFolder(made));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A file in the way is no folder.
    QFile file(root.path() + "/plik");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(folders::makePrivateFolder(root.path() + "/plik"));
    EXPECT_FALSE(folders::makePrivateFolder(QString()));
}
