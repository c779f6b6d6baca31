#include "platform/ui/FileDialogs.h"

#include "platform/ui/WindowPlacement.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace ui {
namespace {

QString initialPath(const FileDialogRequest& r)
{
    if (r.fileName.isEmpty())
        return r.directory;
    if (QDir::isAbsolutePath(r.fileName) || r.directory.isEmpty())
        return r.fileName;
    return QDir(r.directory).filePath(r.fileName);
}

// The detail list's size, type and date columns are as wide as what they show (in Polish
// the type and the date are wider than Qt's default widths), and the dialog as wide as
// its columns, each time a folder is read: a column past the list's right edge is as cut
// as a narrow one. Where the screen is too narrow for that, the names give up the room
// (a name elided keeps its hint).
void showColumnsWhole(QFileDialog& d, QTreeView& view)
{
    QHeaderView& header = *view.header();
    for (int c = 1; c < header.count(); ++c)
        view.resizeColumnToContents(c);
    const auto shortfall = [&] { return header.length() - view.viewport()->width(); };
    if (shortfall() <= 0)
        return;
    if (const QScreen* screen = d.screen()) {
        const QMargins frame = windowFrameMargins(d);
        const int widest = screen->availableGeometry().width() - frame.left() - frame.right();
        d.resize(qMin(d.width() + shortfall(), qMax(widest, d.width())), d.height());
        if (d.isVisible())
            placeWindow(d, d.frameGeometry().topLeft());
    }
    if (shortfall() > 0)
        header.resizeSection(0, qMax(header.sectionSize(0) - shortfall(), header.sectionSize(0) / 3));
}

void fitDetailColumns(QFileDialog& d)
{
    // Qt's own dialog (it speaks the program's words); its widgets exist from here on.
    d.setOption(QFileDialog::DontUseNativeDialog);
    auto* model = d.findChild<QFileSystemModel*>();
    auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!model || !view)
        return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [&d, view] { showColumnsWhole(d, *view); });
}

class RealFileDialogs final : public FileDialogService {
public:
    QString openFile(QWidget* parent, const FileDialogRequest& r) override
    {
        QFileDialog d(parent, r.caption, initialPath(r), r.filter);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setDefaultSuffix(r.defaultSuffix);
        fitDetailColumns(d);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return QString();
        return d.selectedFiles().first();
    }

    QString saveFile(QWidget* parent, const FileDialogRequest& r) override
    {
        QFileDialog d(parent, r.caption, initialPath(r), r.filter);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        d.setDefaultSuffix(r.defaultSuffix);
        fitDetailColumns(d);
        if (!r.confirmOverwrite)
            d.setOption(QFileDialog::DontConfirmOverwrite);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return QString();
        return d.selectedFiles().first();
    }

    QString chooseFolder(QWidget* parent, const QString& caption, const QString& directory) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, directory);
    }
};

RealFileDialogs g_real;
FileDialogService* g_current = nullptr;

} // namespace

FileDialogService& fileDialogs() { return g_current ? *g_current : g_real; }
void installFileDialogs(FileDialogService* service) { g_current = service; }

} // namespace ui
