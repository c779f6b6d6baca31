#include "ProtectionSupport.h"
#include "certificate/CertificateHooks.h"
#include "certificate/QN_Crtv.h"
#include "core/FolderSet.h"
#include "core/ProgramState.h"
#include "core/QN_Czekaj.h"
#include "core/StartupObjects.h"
#include "core/protection/PasswordProtection.h"
#include "core/protection/ProtectionStartup.h"
#include "core/protection/QX_Haslo1.h"
#include "core/protection/QX_Haslo2.h"
#include "core/protection/QX_Haslo3.h"
#include "core/storage/DocumentContainer.h"
#include "core/storage/FilePasswordPrompt.h"
#include "support/UiDoubles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace protection_tests;
using testing_support::clickButton;
using testing_support::FileDialogScript;
using testing_support::MessageRecorder;
using testing_support::ModalScript;

namespace {

class RecordingLink : public MainWindowLink {
public:
    void EnableDocumentCommands() override {}
    void DisableDocumentCommands() override {}
    void AddRecentFile(const QString&) override {}
    void SetDocumentStatusText(const QString&) override {}
    void SetPasswordCommand(bool enabled, const QString& text) override
    {
        commandEnabled = enabled;
        caption = text;
    }
    QMdiArea* mdiArea() override { return nullptr; }

    bool commandEnabled = false;
    QString caption;
};

// Certificate windows with the protection command installed as the program installs it.
class ProtectedWindow : public ProtectionTest {
protected:
    void SetUp() override
    {
        ProtectionTest::SetUp();
        FolderSet folders;
        folders.DocumentsFolder = dir_.filePath(QStringLiteral("Dokumenty")) + QLatin1Char('/');
        folders.TemplatesFolder = dir_.filePath(QStringLiteral("Szablony")) + QLatin1Char('/');
        QDir().mkpath(folders.DocumentsFolder);
        QDir().mkpath(folders.TemplatesFolder);
        SetFolders(folders);
        SetMainLink(&link_);
        AppState().settings.ShowPesel = false;
        CertificateServices().EnablePasswordProtection = [](TCrtvFORM& window) { EnablePasswordProtection(window); };
        InstallFilePasswordDialog();
    }
    void TearDown() override
    {
        windows_.clear();
        installFilePasswordPrompt({});
        CertificateServices() = CertificateWindowServices{};
        SetMainLink(nullptr);
        CloseWait();
        ProtectionTest::TearDown();
    }

    TCrtvFORM& window()
    {
        windows_.push_back(std::make_unique<TCrtvFORM>());
        return *windows_.back();
    }
    QString plainFile()
    {
        QFile f(QStringLiteral(TEST_FIXTURES "/fixtures/certificate.xml"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString target = dir_.filePath(QStringLiteral("jawny.crtv"));
        EXPECT_TRUE(PackContainer(f.readAll(), target));
        return target;
    }
    static void newPassword(QDialog& d, const QString& password, const QString& email, bool save)
    {
        auto& form = static_cast<THaslo1Form&>(d);
        form.Haslo1E->setText(password);
        form.Haslo2E->setText(password);
        form.EMailE->setText(email);
        form.ZapisCB->setChecked(save);
        clickButton(d, "OkBB");
    }

    QTemporaryDir dir_;
    RecordingLink link_;
    std::vector<std::unique_ptr<TCrtvFORM>> windows_;
};

} // namespace

TEST_F(ProtectedWindow, ProtectSaveAsReopenWithTheNewPasswordAndChangeIt)
{
    const QString plain = plainFile();
    const QByteArray plainBytes = [&] {
        QFile f(plain);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QString target = dir_.filePath(QStringLiteral("chroniony.crtv"));
    QByteArray firstKey, secondKey;
    ASSERT_TRUE(UnlockCodeOf(QStringLiteral("Nowe hasło"), firstKey));
    ASSERT_TRUE(UnlockCodeOf(QStringLiteral("Drugie"), secondKey));

    // A plain file: protect it and save it under a new name.
    {
        TCrtvFORM& w = window();
        ASSERT_TRUE(w.OpenDocument(plain));
        EXPECT_TRUE(w.offers(DocumentWindow::Command::Protect));
        EXPECT_EQ(link_.caption, QStringLiteral("Zabezpiecz &hasłem ..."));
        MessageRecorder messages;
        messages.answer(ui::Yes);
        ModalScript script;
        script.then([](QDialog& d) {
            newPassword(d, QStringLiteral("Nowe hasło"), QStringLiteral("szkola@example.pl"), true);
        });
        FileDialogScript files;
        files.answer(target);
        w.run(DocumentWindow::Command::Protect);

        ASSERT_EQ(messages.texts().size(), 2) << messages.texts().join(u'|').toStdString();
        EXPECT_TRUE(messages.texts().at(0).startsWith(QStringLiteral("Uwaga, zabezpieczenie hasłem jest nieodwracalne!")));
        EXPECT_EQ(messages.texts().at(1), QStringLiteral("Zabezpieczenie pliku hasłem zostało włączone."));
        EXPECT_TRUE(w.FProtected);
        EXPECT_EQ(w.FKeyCode, firstKey);
        EXPECT_EQ(link_.caption, QStringLiteral("Zmień &hasło ..."));
        EXPECT_EQ(w.FFileName, target);
        EXPECT_FALSE(w.FModified());
        EXPECT_EQ(DetectContainerKind(target), ContainerProtected);
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), plainBytes) << "the plain file is left as it was";
    }

    // The new file opens through the password prompt with the new password.
    TCrtvFORM& w = window();
    {
        MessageRecorder messages;
        ModalScript script;
        script.then([](QDialog& d) {
            static_cast<THaslo2Form&>(d).HasloE->setText(QStringLiteral("Nowe hasło"));
            clickButton(d, "OkBB");
        });
        ASSERT_TRUE(w.OpenDocument(target));
        EXPECT_TRUE(messages.shown().empty()) << messages.texts().join(u'|').toStdString();
        EXPECT_TRUE(w.FProtected);
        EXPECT_EQ(w.FRecoveryEmail, QStringLiteral("szkola@example.pl"));
        EXPECT_EQ(w.FKeyCode, firstKey);
        EXPECT_EQ(link_.caption, QStringLiteral("Zmień &hasło ..."));
    }

    // Changing the password: no question, the stored address preset, no save.
    {
        MessageRecorder messages;
        ModalScript script;
        QString preset;
        script.then([&](QDialog& d) {
            preset = static_cast<THaslo1Form&>(d).EMailE->text();
            newPassword(d, QStringLiteral("Drugie"), preset, false);
        });
        w.run(DocumentWindow::Command::Protect);
        EXPECT_EQ(preset, QStringLiteral("szkola@example.pl"));
        EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("Zabezpieczenie pliku hasłem zostało włączone.")}));
        EXPECT_EQ(w.FKeyCode, secondKey);
        EXPECT_TRUE(w.FModified()) << "the new key takes effect with the next save";
    }
}

TEST_F(ProtectedWindow, DialogsAreStartupObjectsThirtyToThirtyTwo)
{
    StartupObjects& registry = StartupObjectRegistry();
    registry.clear();
    installFilePasswordPrompt({});
    RegisterPasswordDialogs();
    registry.createAll();
    EXPECT_EQ(registry.createdOrder(), QStringList({"THaslo1Form", "THaslo2Form", "THaslo3Form"}));
    EXPECT_EQ(registry.object(30), &Haslo1Form());
    EXPECT_EQ(registry.object(31), &Haslo2Form());
    EXPECT_EQ(registry.object(32), &Haslo3Form());

    // The container's prompt is now the dialog.
    ModalScript script;
    script.then([](QDialog& d) { clickButton(d, "AnulujBB"); });
    QByteArray code;
    EXPECT_FALSE(AskFilePassword(code, QStringLiteral("a@b.pl"), QByteArray(), QStringLiteral("/x.crtv")));
    EXPECT_EQ(script.ran(), QStringList({"Haslo2Form"}));
    registry.clear();
}
