#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Translations.h"
#include "support/UiDoubles.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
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
