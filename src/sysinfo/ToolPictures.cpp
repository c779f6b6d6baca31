#include "sysinfo/ToolPictures.h"

#include "sysinfo/InfoTree.h"

#include <QApplication>
#include <QStyle>

// The tool's icon is compiled into this library; a static library must register it itself.
static void initToolResources()
{
    Q_INIT_RESOURCE(skanovik);
}

namespace {

QIcon themed(const char* name, QStyle::StandardPixmap reserve)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(reserve));
}

} // namespace

QIcon ToolIcon()
{
    // The tool's own drawing (a screen looked at through a magnifier), in every size.
    static const QIcon icon = [] {
        initToolResources();
        QIcon made(QStringLiteral(":/icons/skanovik.svg"));
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            made.addFile(QStringLiteral(":/icons/skanovik-%1.png").arg(size), QSize(size, size));
        return made;
    }();
    return icon;
}

QList<QIcon> ToolButtonImages()
{
    return {themed("application-exit", QStyle::SP_DialogCloseButton),
            themed("view-refresh", QStyle::SP_BrowserReload),
            themed("document-save", QStyle::SP_DialogSaveButton)};
}

QList<QIcon> TreeImages()
{
    QList<QIcon> images(TreeImageCount);
    images[ImgLine] = themed("text-x-generic", QStyle::SP_FileIcon);
    images[ImgComputer] = themed("computer", QStyle::SP_ComputerIcon);
    images[ImgSystem] = themed("preferences-system", QStyle::SP_DesktopIcon);
    images[ImgUser] = themed("user-home", QStyle::SP_DirHomeIcon);
    images[ImgMaker] = themed("folder", QStyle::SP_DirIcon);
    images[ImgMonitor] = themed("video-display", QStyle::SP_DesktopIcon);
    images[ImgPrinters] = themed("printer", QStyle::SP_FileDialogDetailedView);
    images[ImgSoftware] = themed("applications-other", QStyle::SP_FileDialogContentsView);
    images[ImgProcessor] = themed("cpu", QStyle::SP_DriveHDIcon);
    return images;
}
