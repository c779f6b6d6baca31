// The program's open and save dialogs on a 1366x768 screen, as the program opens them:
// every column of the detail list lies within the list and shows its texts whole, and the
// dialog stays on the screen.
#include "OnScreen.h"
#include "platform/print/PrintOutput.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Translations.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintDialog>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace onscreen;

namespace {

// What a shown file dialog lets the user read of its detail list.
struct DetailList {
    bool loaded = false;
    QRect frame;
    QStringList unreadable;
};

DetailList readDetailList(QFileDialog& d, const QString& folder, int files)
{
    DetailList seen;
    auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = d.findChild<QFileSystemModel*>();
    if (!view || !model)
        return seen;
    // The folder's files are read in the background: wait for them and their details.
    QElapsedTimer waited;
    waited.start();
    const QModelIndex root = model->index(folder);
    while (model->rowCount(root) < files && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    seen.loaded = model->rowCount(root) == files;
    seen.frame = outerFrame(d);
    // Names are elided where the screen is too small; their hint shows them.
    seen.unreadable = unreadable(*view, view->rootIndex(), 0);
    return seen;
}

class FileDialogsOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ui::installPolishTranslations(*QCoreApplication::instance()));
        localeBefore = QLocale();
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        ASSERT_TRUE(folder.isValid());
        // A certificate file, a report of the support tool, a text file and an exchange
        // file: Qt names the type of such a small file "Zwykły dokument tekstowy".
        for (const char* name : {"Klasa 3a.crtv", "Raport Skanovika 2024-06-21.tqr", "notatki.txt", "Klasa 3a.sou"}) {
            QFile f(folder.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        // Qt keeps what a user did to its file dialog in its own settings: start clean.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    }
    void TearDown() override { QLocale::setDefault(localeBefore); }

    QLocale localeBefore;
    QTemporaryDir folder;
    QTemporaryDir settingsFolder;
};

TEST_F(FileDialogsOnScreen, DetailColumnsLieWithinTheListAndShowTheirTextsWhole)
{
    const QRect area = screenArea();
    // The requests of the program's dialogs: "Otwórz", "Zapisz jako", the SOU export and
    // the support tool's report.
    const struct {
        const char* what;
        bool save;
        int files; // those the filter shows
        ui::FileDialogRequest request;
    } rows[] = {
        {"Otwórz", false, 1, {QStringLiteral("Otwórz"), folder.path(), QString(), QStringLiteral("Plik świadectwa (*.crtv)"), QStringLiteral("crtv")}},
        {"Zapisz jako", true, 1, {QString(), folder.path(), QStringLiteral("Klasa 3a.crtv"), QStringLiteral("Świadectwa (*.crtv)"), QStringLiteral("crtv")}},
        {"Eksport do pliku SOU", true, 1, {QStringLiteral("Eksport do pliku SOU"), folder.path(), QString(), QStringLiteral("Pliki SOU (*.sou)"), QStringLiteral("sou")}},
        {"Skanovik", true, 1, {QStringLiteral("Zapisz informacje do pliku"), folder.path(), QStringLiteral("Raport Skanovika 2024-06-21.tqr"),
                               QStringLiteral("Raporty Skanovika (*.tqr);;Pliki tekstowe (*.txt);;Wszystkie pliki (*)"), QString()}},
        {"all files", false, 4, {QString(), folder.path(), QString(), QStringLiteral("Wszystkie pliki (*)"), QString()}},
    };
    for (const auto& row : rows) {
        DetailList seen;
        whenShown<QFileDialog>([&](QFileDialog& d) {
            d.setViewMode(QFileDialog::Detail);
            seen = readDetailList(d, folder.path(), row.files);
            keepPicture(d, QStringLiteral("file dialog ") + QString::fromUtf8(row.what));
            d.reject();
        });
        const QString chosen = row.save ? ui::fileDialogs().saveFile(nullptr, row.request)
                                        : ui::fileDialogs().openFile(nullptr, row.request);
        EXPECT_TRUE(chosen.isEmpty()) << row.what;
        EXPECT_TRUE(seen.loaded) << row.what;
        EXPECT_TRUE(area.contains(seen.frame)) << row.what;
        EXPECT_TRUE(seen.unreadable.isEmpty()) << row.what << ": " << seen.unreadable.join('|').toStdString();
    }
}

// A dialog opened from a window at the screen's right edge opens beside that edge; widened
// for its columns once its folder is read, it is moved back: it stays wholly on the screen.
TEST_F(FileDialogsOnScreen, ADialogWidenedNearTheRightEdgeStaysOnTheScreen)
{
    const QRect area = screenArea();
    QWidget owner;
    owner.resize(240, 300);
    owner.show();
    owner.move(area.right() + 1 - owner.frameGeometry().width(), area.top() + 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // Where the dialog stood as it was shown, before its folder was read.
    struct FirstShown : QObject {
        QRect frame;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (auto* d = qobject_cast<QFileDialog*>(o); d && e->type() == QEvent::ShowToParent && frame.isNull())
                frame = outerFrame(*d);
            return false;
        }
    } first;
    qApp->installEventFilter(&first);
    DetailList seen;
    whenShown<QFileDialog>([&](QFileDialog& d) {
        d.setViewMode(QFileDialog::Detail);
        seen = readDetailList(d, folder.path(), 4);
        d.reject();
    });
    ui::FileDialogRequest request;
    request.directory = folder.path();
    request.filter = QStringLiteral("Wszystkie pliki (*)");
    EXPECT_TRUE(ui::fileDialogs().openFile(&owner, request).isEmpty());
    qApp->removeEventFilter(&first);
    const QRect opened = first.frame;
    ASSERT_TRUE(seen.loaded);
    // It opened at the edge and was widened there.
    EXPECT_GE(opened.right(), area.right() - 10) << opened.right();
    EXPECT_GT(seen.frame.width(), opened.width());
    EXPECT_TRUE(area.contains(seen.frame)) << seen.frame.left() << "+" << seen.frame.width() << " on a screen "
                                           << area.width() << " wide";
    EXPECT_TRUE(seen.unreadable.isEmpty()) << seen.unreadable.join('|').toStdString();
}

// The printer dialog's "print to file" asks for the file in a file dialog of the same kind:
// its columns whole, on the screen; the file chosen there is the dialog's output.
TEST_F(FileDialogsOnScreen, PrintToFileAsksInAFileDialogThatShowsItsColumnsWhole)
{
    const QRect area = screenArea();
    print::installPrinterChooser({});
    // The printer dialog proposes a file in the working folder when it lies in the home
    // folder.
    const QString before = QDir::currentPath();
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(folder.path()));
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const QString chosen = folder.filePath(QStringLiteral("wydruk.pdf"));
    DetailList seen;
    QString caption;
    QString outputShown;
    whenShown<QPrintDialog>([&](QPrintDialog& printer) {
        auto* printers = printer.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* browse = printer.findChild<QToolButton*>(QStringLiteral("fileBrowser"));
        auto* name = printer.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(printers && browse && name);
        // The last entry is the file.
        printers->setCurrentIndex(printers->count() - 1);
        ASSERT_TRUE(browse->isEnabled());
        whenShown<QFileDialog>([&](QFileDialog& d) {
            d.setViewMode(QFileDialog::Detail);
            caption = d.windowTitle();
            seen = readDetailList(d, d.directory().absolutePath(), 4);
            keepPicture(d, QStringLiteral("file dialog print to file"));
            // The name typed, as a user does.
            auto* typed = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(typed, nullptr);
            typed->setText(QFileInfo(chosen).fileName());
            static_cast<QDialog&>(d).accept(); // as its "Zapisz" button does
        });
        browse->click();
        outputShown = name->text();
        printer.reject();
    });
    EXPECT_FALSE(print::ChoosePrinter(nullptr, 3).has_value());
    QDir::setCurrent(before);
    qputenv("HOME", home);
    EXPECT_EQ(caption, QCoreApplication::translate("QPrintDialog", "Print To File ..."));
    EXPECT_TRUE(seen.loaded);
    EXPECT_TRUE(area.contains(seen.frame));
    EXPECT_TRUE(seen.unreadable.isEmpty()) << seen.unreadable.join('|').toStdString();
    EXPECT_EQ(outputShown, chosen);
}

} // namespace
