// The programs as a desktop sees them: the installed menu entries validate, the file
// kinds are registered by their extensions, and both programs carry their own icon.
#include "platform/splash/Splash.h"
#include "sysinfo/ToolPictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProcessRun {
    int exitCode = -1;
    QString output;
};

ProcessRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

class DesktopInstall : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix_ = new QTemporaryDir;
        installed_ = run(QStringLiteral(CMAKE_COMMAND_PATH),
                         {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--component"),
                          QStringLiteral("desktop"), QStringLiteral("--prefix"), prefix_->path()});
    }
    static void TearDownTestSuite()
    {
        delete prefix_;
        prefix_ = nullptr;
    }
    static QString share(const QString& path) { return prefix_->path() + QStringLiteral("/share/") + path; }

    static QTemporaryDir* prefix_;
    static ProcessRun installed_;
};

QTemporaryDir* DesktopInstall::prefix_ = nullptr;
ProcessRun DesktopInstall::installed_;

TEST_F(DesktopInstall, MenuEntriesAreInstalledAndValid)
{
    ASSERT_EQ(installed_.exitCode, 0) << installed_.output.toStdString();
    for (const char* name : {"certivo", "skanovik"}) {
        const QString entry = share(QStringLiteral("applications/%1.desktop").arg(QLatin1String(name)));
        ASSERT_TRUE(QFile::exists(entry)) << name;
        const ProcessRun validated = run(QStringLiteral("desktop-file-validate"), {entry});
        EXPECT_EQ(validated.exitCode, 0) << name << ": " << validated.output.toStdString();
        EXPECT_TRUE(validated.output.trimmed().isEmpty()) << name << ": " << validated.output.toStdString();
    }
}

TEST_F(DesktopInstall, IconsAreInstalledInEverySize)
{
    ASSERT_EQ(installed_.exitCode, 0) << installed_.output.toStdString();
    for (const char* name : {"certivo", "skanovik"}) {
        EXPECT_TRUE(QFile::exists(share(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(QLatin1String(name)))))
            << name;
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QImage image(share(QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(QLatin1String(name))));
            EXPECT_EQ(image.size(), QSize(size, size)) << name << " " << size;
        }
    }
}

TEST_F(DesktopInstall, FileKindsAreRegisteredByExtension)
{
    ASSERT_EQ(installed_.exitCode, 0) << installed_.output.toStdString();
    const QString mime = share(QStringLiteral("mime"));
    const ProcessRun updated = run(QStringLiteral("update-mime-database"), {QStringLiteral("-V"), mime});
    ASSERT_EQ(updated.exitCode, 0) << updated.output.toStdString();
    QFile globs(mime + QStringLiteral("/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(globs.readAll());
    const struct {
        const char* glob;
        const char* type;
    } kinds[] = {
        {"*.crtv", "application/x-certivo-certificate"},
        {"*.szablon", "application/x-certivo-template"},
        {"*.formularz", "application/x-certivo-layout-set"},
        {"*.sou", "application/x-certivo-sou"},
    };
    for (const auto& kind : kinds)
        EXPECT_TRUE(text.contains(QStringLiteral(":%1:%2").arg(QLatin1String(kind.type), QLatin1String(kind.glob))))
            << kind.glob;
    // The program opens what it is offered: its entry names only the kind it can take.
    QFile entry(share(QStringLiteral("applications/certivo.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(entry.readAll()).contains(QStringLiteral("MimeType=application/x-certivo-sou;")));
}

TEST(ProgramIcons, BothProgramsHaveTheirOwnIconInSmallAndLargeSizes)
{
    for (const QIcon& icon : {splash::ProgramIcon(), ToolIcon()}) {
        ASSERT_FALSE(icon.isNull());
        for (const int size : {16, 48, 256}) {
            const QImage image = icon.pixmap(size, size).toImage();
            ASSERT_FALSE(image.isNull()) << size;
            EXPECT_EQ(image.size(), QSize(size, size));
            // Drawn, not blank: some pixel is opaque.
            bool opaque = false;
            for (int y = 0; y < image.height() && !opaque; ++y)
                for (int x = 0; x < image.width() && !opaque; ++x)
                    opaque = qAlpha(image.pixel(x, y)) == 255;
            EXPECT_TRUE(opaque) << size;
        }
    }
    EXPECT_NE(splash::ProgramIcon().pixmap(48, 48).toImage(), ToolIcon().pixmap(48, 48).toImage());
}

} // namespace
