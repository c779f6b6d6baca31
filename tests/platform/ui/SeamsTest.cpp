#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Translations.h"
#include "support/UiDoubles.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QAbstractButton>
#include <QApplication>
#include <QVBoxLayout>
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
}

TEST(UiSeams, RealMessageBoxShowsMarkupAsTyped)
{
    const QString text = QStringLiteral("Czy zajęcia \"<b>x</b>\" są obowiązkowe?");
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        shown = box->text();
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::YesRole)
                b->click();
    });
    ui::showMessage(nullptr, ui::Icon::Question, text, ui::Yes | ui::No, ui::Yes);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}
