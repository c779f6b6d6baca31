/*
 * Covers opening and saving certificate files protected by a password. protectedFile() packs a
 * sample under a known password; three tests open it through a certificate window while
 * answerPasswords() replies to the prompt, and the last goes through the main window with the real
 * prompt dialog. The prompt, the recovery settings, the window factory and the main link are
 * global, so a test that replaces one has to see it restored before the next test runs.
 */
#include "WindowFixture.h"

#include "core/QN_Main.h"
#include "core/protection/QX_Haslo2.h"
#include "core/storage/FilePasswordPrompt.h"
#include "platform/crypto/Crypt.h"
#include "platform/crypto/RecoverySettings.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace fixtures;
using testing_support::MessageRecorder;

namespace {

QByteArray unlockCodeOf(const QByteArray& password)
{
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. Equal
    // passwords must give equal codes, as FKeyCode is later compared with a newly made one.
    QByteArray code;
    EXPECT_TRUE(crypto::MakeUnlockCode(password, code));
    return code;
}

// Answers the password prompt with the passwords given, then cancels.
void answerPasswords(QStringList passwords, int* asked)
{
    // The lambda uses up its own copy of the list, hence mutable. The call that finds the list
    // empty is counted too and returns false for cancelled, so one wrong password leaves *asked at
    // 2. asked must outlive the calls to the prompt.
    installFilePasswordPrompt([passwords, asked](QByteArray& code, const QString&, const QByteArray&, const QString&) mutable {
        ++*asked;
        if (passwords.isEmpty())
            return false;
        code = unlockCodeOf(passwords.takeFirst().toUtf8());
        return true;
    });
}

class ProtectedWindowTest : public WindowTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(crypto::CryptInit()) << crypto::CryptLastError().toStdString(); }
    void TearDown() override
    {
        // Removes the prompt, whose lambda still points at a counter local to the test just ended.
        installFilePasswordPrompt({});
        WindowTest::TearDown();
    }

    QString protectedFile()
    {
        const QString target = path("chroniony.crtv");
        EXPECT_TRUE(PackProtectedContainer(read("cert-v3.xml"), target, unlockCodeOf("tajne"),
                                           QStringLiteral("szkola@example.pl")));
        return target;
    }
};

} // namespace

TEST_F(ProtectedWindowTest, CancellingThePasswordPromptLeavesNoWindowAndNoMessage)
{
    const QString file = protectedFile();
    MessageRecorder boxes;
    int asked = 0;
    answerPasswords({"zle"}, &asked);
    TCrtvFORM* w = newWindow();
    EXPECT_FALSE(w->OpenDocument(file));
    EXPECT_EQ(asked, 2);
    // Only the container's word on the wrong password, nothing of the window's own.
    EXPECT_EQ(boxes.texts(), QStringList{"Hasło nieprawidłowe lub plik uszkodzony!"});
    EXPECT_EQ(main_.disabled, 1);
    EXPECT_TRUE(main_.recent.isEmpty());
}

TEST_F(ProtectedWindowTest, AFileProtectedUnderAnotherRecoveryKeyIsExplainedInOneBox)
{
    const QString file = protectedFile();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The block's length is a 32-bit little-endian number at offset 10, and the block starts at
    // offset 18: a length of 24 would mean bytes 18 to 41.
    const QByteArray block1 = bytes.mid(18, qFromLittleEndian<quint32>(bytes.constData() + 10));
    // Another key, one whose DES key does not open this file's recovery address.
    const crypto::RecoverySettings saved = crypto::recoverySettings();
    QByteArray keyBytes, otherText;
    ASSERT_TRUE(crypto::Base64ToBytes(saved.publicKey.toLatin1(), keyBytes));
    // Changes one byte of the real key at a time and keeps the first variant with which
    // DesDecrypt() fails. A changed byte need not matter to the DES key, so a fixed choice could
    // give a key that still opens the block.
    for (int i = 0; i < keyBytes.size() && otherText.isEmpty(); ++i) {
        QByteArray candidate = keyBytes, plain;
        candidate[i] = char(candidate[i] ^ 0x5A);
        if (!crypto::DesDecrypt(block1, candidate, plain)) {
            ASSERT_TRUE(crypto::BytesToBase64(candidate, otherText));
        }
    }
    ASSERT_FALSE(otherText.isEmpty());
    crypto::RecoverySettings other = saved;
    other.publicKey = QString::fromLatin1(otherText);
    crypto::setRecoverySettings(other);

    MessageRecorder boxes;
    int asked = 0;
    // With no passwords, a prompt would be counted and cancelled. The counter staying at 0 shows
    // that the key is judged before the user is asked.
    answerPasswords({}, &asked);
    TCrtvFORM* w = newWindow();
    const bool opened = w->OpenDocument(file);
    // Restored ahead of the ASSERT below, which could leave the test early and pass the other key
    // on to later tests.
    crypto::setRecoverySettings(saved);
    EXPECT_FALSE(opened);
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith(kOtherRecoveryKeyText)) << boxes.texts()[0].toStdString();
    EXPECT_TRUE(main_.recent.isEmpty());
}

TEST_F(ProtectedWindowTest, AProtectedFileOpensWithItsPasswordAndIsSavedProtected)
{
    const QString file = protectedFile();
    CertificateServices().EnablePasswordProtection = [](TCrtvFORM&) {};
    MessageRecorder boxes;
    int asked = 0;
    answerPasswords({"tajne"}, &asked);
    TCrtvFORM* w = newWindow();
    ASSERT_TRUE(w->OpenDocument(file));
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(w->FProtected);
    EXPECT_EQ(w->FRecoveryEmail, QStringLiteral("szkola@example.pl"));
    EXPECT_EQ(w->FKeyCode, unlockCodeOf("tajne"));
    EXPECT_TRUE(main_.passwordEnabled);
    EXPECT_EQ(main_.passwordCaption, QStringLiteral("Zmień &hasło ..."));
    EXPECT_TRUE(w->offers(DocumentWindow::Command::Protect));

    w->SetFieldValue(0, 20, QStringLiteral("2024/2025"));
    ASSERT_TRUE(w->SaveDocument());
    EXPECT_EQ(DetectContainerKind(file), ContainerProtected);
    // The earlier prompt has used up its one password and would now cancel, so the second opening
    // needs a new one.
    answerPasswords({"tajne"}, &asked);
    TCrtvFORM* again = newWindow();
    ASSERT_TRUE(again->OpenDocument(file));
    EXPECT_EQ(again->GetFieldValue(0, 20), QStringLiteral("2024/2025"));
    EXPECT_TRUE(again->FProtected);
}

// Opened through the main window as the user does: the password prompt (the real
// dialog) names the file it asks for, and no certificate window stands empty behind it
// or behind an error about the file; the window appears once its file is open.
TEST_F(ProtectedWindowTest, TheWindowAppearsOnlyOnceItsFileIsOpenAndThePromptNamesTheFile)
{
    const QString file = protectedFile();
    const QString damaged = path("uszkodzony.crtv");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write("to nie jest plik swiadectw"), 26);
    }
    // The fixture's main link is taken out while a real TMainFORM runs, and put back in the last
    // line.
    SetMainLink(nullptr);
    RegisterCertificateWindows();
    InstallFilePasswordDialog();
    CertificateServices().EnablePasswordProtection = [](TCrtvFORM&) {};
    auto* main = new TMainFORM;
    main->show();
    auto shownWindows = [main] {
        int shown = 0;
        for (QMdiSubWindow* sub : main->Obszar->findChildren<QMdiSubWindow*>())
            shown += sub->isVisible() ? 1 : 0;
        return shown;
    };
    testing_support::FileDialogScript files;
    testing_support::ModalScript dialogs;
    MessageRecorder boxes;

    // Cancelled at the prompt.
    files.answer(file);
    // -1 is no possible count, so a prompt that never opened fails the comparison with 0 below.
    int shownAtPrompt = -1;
    dialogs.then([&](QDialog& d) {
        auto* prompt = qobject_cast<THaslo2Form*>(&d);
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->PlikL->text(), QStringLiteral("Plik: chroniony.crtv"));
        EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Plik zabezpieczony hasłem"));
        shownAtPrompt = shownWindows();
    });
    main->OtworzMIClick();
    EXPECT_EQ(shownAtPrompt, 0);
    EXPECT_EQ(shownWindows(), 0);

    // A damaged file: its error stands over no empty window.
    files.answer(damaged);
    int shownAtError = -1;
    // Counted while the box is up, the moment when an empty window could be seen behind it.
    boxes.answerWith([&](const ui::MessageRequest&) {
        shownAtError = shownWindows();
        return ui::Ok;
    });
    main->OtworzMIClick();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Wybrany plik jest uszkodzony lub niewłaściwy!")});
    EXPECT_EQ(shownAtError, 0);
    // Carries out pending deleteLater() calls, so the count that follows sees the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownWindows(), 0);

    // The right password: the window is shown, maximised, once the file is open.
    files.answer(file);
    dialogs.then([&](QDialog& d) {
        shownAtPrompt = shownWindows();
        auto* prompt = qobject_cast<THaslo2Form*>(&d);
        ASSERT_TRUE(prompt);
        prompt->HasloE->setText(QStringLiteral("tajne"));
        testing_support::clickButton(d, "OkBB");
    });
    main->OtworzMIClick();
    EXPECT_EQ(shownAtPrompt, 0);
    ASSERT_EQ(shownWindows(), 1);
    EXPECT_TRUE(main->Obszar->activeSubWindow() && main->Obszar->activeSubWindow()->isMaximized());
    EXPECT_EQ(main->Obszar->activeSubWindow()->widget()->windowTitle(), file);

    // The windows go first, then the main window with its pending deletions, and the global hooks
    // last, so that no window is torn down after its hooks are gone.
    CloseWait();
    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    installFilePasswordPrompt({});
    SetDocumentWindowFactory({});
    SetMainLink(&main_);
}
