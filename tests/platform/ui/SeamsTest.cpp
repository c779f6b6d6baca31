#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Translations.h"
#include "platform/ui/WholeTexts.h"
#include "support/UiDoubles.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QAbstractButton>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <gtest/gtest.h>

using namespace testing_support;

TEST(UiSeams, MessagesAreRecordedAndAnsweredFromTheScript)
{
    MessageRecorder rec;
    rec.answer(ui::No);
    EXPECT_EQ(ui::showMessage(nullptr, ui::Icon::Question, QStringLiteral("Czy zapisać?"),
                              ui::Yes | ui::No | ui::Cancel, ui::Yes),
              ui::No);
    EXPECT_EQ(ui::showMessage(nullptr, ui::Icon::Error, QStringLiteral("Błąd zapisu pliku!")), ui::Ok);
    EXPECT_EQ(rec.count(QStringLiteral("Błąd zapisu pliku!")), 1);
    EXPECT_EQ(rec.count(ui::Icon::Question), 1);
    EXPECT_EQ(ui::standardCaption(ui::Icon::Error), QStringLiteral("Błąd"));
}

TEST(UiSeams, ModalDialogsAreDrivenByTheScript)
{
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("TekstE"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(buttons);

    ModalScript script;
    script.then([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("TekstE"))->setText(QStringLiteral("abc"));
        d.accept();
    });
    script.then([](QDialog&) { /* closed without a button */ });
    EXPECT_EQ(ui::runModal(dialog), QDialog::Accepted);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(ui::runModal(dialog), QDialog::Rejected);
    EXPECT_EQ(script.pending(), 0);
}

TEST(UiSeams, QtOwnDialogTextsArePolish)
{
    ASSERT_TRUE(ui::installPolishTranslations(*QCoreApplication::instance()));
    // The file dialog's own buttons and labels come from Qt's translation.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Otwórz"));
    // Where Qt's translation words a thing otherwise than the program, the program's word.
    struct Case { const char* context; const char* source; const char* polish; };
    const Case cases[] = {
        {"QFileDialog", "Save As", "Zapisz jako"},
        {"QFileDialog", "&Save", "&Zapisz"},
        {"QPlatformTheme", "Save", "Zapisz"},
        {"QPageSetupWidget", "Portrait", "Pionowa"},
        {"QPageSetupWidget", "Landscape", "Pozioma"},
        {"QPrintSettingsOutput", "Collate", "Sortuj kopie"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.polish)) << c.source;

    // The real save dialog: its title and its accepting button.
    QFileDialog save;
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(save.windowTitle(), QStringLiteral("Zapisz jako"));
    const auto* buttons = save.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QStringList texts;
    for (const QAbstractButton* b : buttons->buttons())
        texts << b->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("&Zapisz"))) << texts.join('|').toStdString();
}

// Qt's Polish translation lacks these texts of its print dialog; the program's own
// translation gives them.
TEST(UiSeams, PrintDialogTextsArePolish)
{
    ASSERT_TRUE(ui::installPolishTranslations(*QCoreApplication::instance()));
    QPrinter printer;
    QPrintDialog dialog(&printer);
    QStringList shown;
    for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        shown << b->text();
    for (const QGroupBox* g : dialog.findChildren<QGroupBox*>())
        shown << g->title();
    for (const char* polish : {"Strony", "Drukowanie dwustronne", "Wyłączone", "Zszycie wzdłuż dłuższej krawędzi",
                               "Zszycie wzdłuż krótszej krawędzi", "Sortuj kopie"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(polish))) << polish << " in " << shown.join('|').toStdString();
    for (const char* english : {"Pages", "Double Sided Printing", "Off", "Long side binding", "Short side binding", "Parami"})
        EXPECT_FALSE(shown.contains(QString::fromUtf8(english))) << english;
}

// A pupil's name or a file's value in a box is text: "<b>" stays "<b>", no markup.
TEST(UiSeams, RealMessageBoxShowsPlainText)
{
    const QString text = QStringLiteral("Uczeń <b>Ala</b> & <i>Ola</i>\r\nwiersz");
    QString shownText;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                shownText = box->text();
                format = box->textFormat();
                box->accept();
            }
        }
    });
    ui::showMessage(nullptr, ui::Icon::Information, text);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shownText, QStringLiteral("Uczeń <b>Ala</b> & <i>Ola</i>\nwiersz"));
}

// The real open dialog in Polish: its detail list shows each file's type and date whole.
TEST(UiSeams, FileDialogColumnsShowTheirTextsWhole)
{
    ASSERT_TRUE(ui::installPolishTranslations(*QCoreApplication::instance()));
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"Klasa 3a.crtv", "Klasa 3b.crtv"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Columns a user once narrowed stay so in Qt's own settings of its file dialog.
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    {
        QStandardItemModel columns(0, 4);
        QHeaderView narrow(Qt::Horizontal);
        narrow.setModel(&columns);
        for (int c = 1; c < 4; ++c)
            narrow.resizeSection(c, 24);
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
        qt.setValue(QStringLiteral("FileDialog/treeViewHeader"), narrow.saveState());
    }
    QStringList cut;
    bool seen = false;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* model = d->findChild<QFileSystemModel*>();
        const bool loaded = view && model && model->rowCount(model->index(folder.path())) == 2;
        if (!loaded && waited.elapsed() < 10000)
            return;
        seen = loaded;
        if (loaded) {
            d->setViewMode(QFileDialog::Detail);
            QCoreApplication::processEvents();
            const QModelIndex root = model->index(folder.path());
            for (int c = 1; c < view->header()->count(); ++c)
                for (int row = 0; row < model->rowCount(root); ++row) {
                    const QString text = model->index(row, c, root).data().toString();
                    if (view->header()->sectionSize(c) < view->fontMetrics().horizontalAdvance(text) + 4)
                        cut << text + QStringLiteral(" in ") + QString::number(view->header()->sectionSize(c));
                }
        }
        d->reject();
    });
    poll.start(20);
    ui::FileDialogRequest request;
    request.directory = folder.path();
    request.filter = QStringLiteral("Plik świadectwa (*.crtv)");
    EXPECT_TRUE(ui::fileDialogs().openFile(nullptr, request).isEmpty());
    QLocale::setDefault(before);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('|')).toStdString();
}

// Lists of long names widen to them, up to a limit; past it each name is in its hint.
TEST(UiSeams, ListsShowTheirTextsWholeOrInTheirHints)
{
    const QString longest = QStringLiteral("Kompletne, świadectwo ukończenia szkoły z wyróżnieniem");
    QListWidget list;
    list.addItems({QStringLiteral("Kompletne, Zwykłe"), longest});
    list.resize(120, 200);
    ui::showTextsWhole(list, 2000);
    list.show();
    QCoreApplication::processEvents();
    EXPECT_GE(list.viewport()->width(), list.fontMetrics().horizontalAdvance(longest));
    ui::showTextsWhole(list, 150);
    EXPECT_EQ(list.minimumWidth(), 150);
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.item(i)->toolTip(), list.item(i)->text());

    QTreeWidget tree;
    tree.setHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Zakres klas")});
    tree.header()->setStretchLastSection(false);
    tree.setColumnWidth(0, 40);
    tree.setColumnWidth(1, 40);
    auto* item = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("MENiS-I-1-2"), longest});
    ui::showTextsWhole(tree, 2000);
    for (int c = 0; c < 2; ++c) {
        EXPECT_GE(tree.columnWidth(c), tree.fontMetrics().horizontalAdvance(item->text(c))) << c;
        EXPECT_GE(tree.columnWidth(c), tree.header()->fontMetrics().horizontalAdvance(tree.headerItem()->text(c))) << c;
        EXPECT_EQ(item->toolTip(c), item->text(c));
    }
    // A column never narrows, and widens no further than the limit.
    tree.setColumnWidth(1, 40);
    ui::showTextsWhole(tree, 100);
    EXPECT_EQ(tree.columnWidth(1), 100);
    ui::showTextsWhole(tree, 60);
    EXPECT_EQ(tree.columnWidth(1), 100);
}
