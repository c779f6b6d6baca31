#include "ProtectionSupport.h"
#include "core/DocumentWindows.h"
#include "core/protection/PasswordProtection.h"
#include "core/protection/QX_Haslo1.h"
#include "support/UiDoubles.h"

#include <QCheckBox>

using namespace protection_tests;
using testing_support::clickButton;
using testing_support::MessageRecorder;
using testing_support::ModalScript;

namespace {

class FakeWindow : public ProtectableWindow {
public:
    bool IsProtected() const override { return protectedFlag; }
    QString RecoveryEmail() const override { return email; }
    void SetProtection(const QByteArray& code, const QString& address) override
    {
        protectedFlag = true;
        modified = true;
        keyCode = code;
        email = address;
    }
    bool SaveDocumentAs() override
    {
        ++saves;
        return true;
    }

    bool protectedFlag = false;
    bool modified = false;
    QByteArray keyCode;
    QString email;
    int saves = 0;
};

class FakeLink : public MainWindowLink {
public:
    FakeLink() { SetMainLink(this); }
    ~FakeLink() override { SetMainLink(nullptr); }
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
    QString caption = QStringLiteral("<unset>");
};

class ProtectionCommand : public ProtectionTest {};

const QString kIrreversible = QStringLiteral("Uwaga, zabezpieczenie hasłem jest nieodwracalne! Plik nie będzie mógł "
                                             "już więcej zostać\r\nzapisany w postaci jawnej!\r\nCzy kontynuować?");
const QString kEnabled = QStringLiteral("Zabezpieczenie pliku hasłem zostało włączone.");

} // namespace

TEST_F(ProtectionCommand, ProtectsOrChangesThePasswordOnlyWhenTheUserGoesThrough)
{
    QByteArray oldCode, newCode;
    ASSERT_TRUE(UnlockCodeOf(QStringLiteral("stare"), oldCode));
    ASSERT_TRUE(UnlockCodeOf(QStringLiteral("nowe hasło"), newCode));
    enum Dialog { NotShown, Cancelled, Confirmed };
    const struct {
        const char* what;
        bool wasProtected;
        ui::Button answer;  // to the irreversibility question
        Dialog dialog;
        bool saveBox;
        // expected
        QString presetEmail;
        QStringList messages;
        bool protectedAfter;
        int saves;
    } rows[] = {
        {"plain, answered No", false, ui::No, NotShown, true, {}, {kIrreversible}, false, 0},
        {"plain, question closed", false, ui::Cancel, NotShown, true, {}, {kIrreversible}, false, 0},
        {"plain, dialog cancelled", false, ui::Yes, Cancelled, true, "", {kIrreversible}, false, 0},
        {"plain, protected and saved", false, ui::Yes, Confirmed, true, "", {kIrreversible, kEnabled}, true, 1},
        {"plain, protected without saving", false, ui::Yes, Confirmed, false, "", {kIrreversible, kEnabled}, true, 0},
        {"protected, dialog cancelled", true, ui::NoButton, Cancelled, true, "stary@szkola.pl", {}, true, 0},
        {"protected, password changed", true, ui::NoButton, Confirmed, true, "stary@szkola.pl", {kEnabled}, true, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FakeLink link;
        FakeWindow window;
        window.protectedFlag = row.wasProtected;
        if (row.wasProtected) {
            window.keyCode = oldCode;
            window.email = QStringLiteral("stary@szkola.pl");
        }
        const FakeWindow before = window;
        MessageRecorder messages;
        if (!row.wasProtected)
            messages.answer(row.answer);
        ModalScript script;
        QString preset = QStringLiteral("<not shown>");
        if (row.dialog != NotShown) {
            script.then([&](QDialog& d) {
                auto& form = static_cast<THaslo1Form&>(d);
                preset = form.EMailE->text();
                if (row.dialog == Cancelled)
                    return clickButton(d, "AnulujBB");
                form.Haslo1E->setText(QStringLiteral("nowe hasło"));
                form.Haslo2E->setText(QStringLiteral("nowe hasło "));
                form.EMailE->setText(QStringLiteral(" nowy@szkola.pl"));
                form.ZapisCB->setChecked(row.saveBox);
                clickButton(d, "OkBB");
            });
        }
        EnablePasswordProtection(window);

        EXPECT_EQ(messages.texts(), row.messages);
        if (!row.wasProtected) {
            ASSERT_FALSE(messages.shown().empty());
            EXPECT_EQ(messages.shown().front().icon, ui::Icon::Question);
            EXPECT_EQ(messages.shown().front().buttons, ui::Yes | ui::No);
        }
        EXPECT_EQ(preset, row.dialog == NotShown ? QStringLiteral("<not shown>") : row.presetEmail);
        EXPECT_EQ(window.saves, row.saves);
        if (row.dialog == Confirmed) {
            EXPECT_TRUE(window.protectedFlag);
            EXPECT_TRUE(window.modified);
            EXPECT_EQ(window.keyCode, newCode) << "the trimmed password's key";
            EXPECT_EQ(window.email, QStringLiteral("nowy@szkola.pl"));
            EXPECT_EQ(link.caption, QStringLiteral("Zmień &hasło ..."));
            EXPECT_TRUE(link.commandEnabled);
        } else {
            EXPECT_EQ(window.protectedFlag, before.protectedFlag);
            EXPECT_EQ(window.modified, before.modified);
            EXPECT_EQ(window.keyCode, before.keyCode);
            EXPECT_EQ(window.email, before.email);
            EXPECT_EQ(link.caption, QStringLiteral("<unset>"));
        }
    }
}

TEST_F(ProtectionCommand, CommandCaptionFollowsTheWindowAndTheCryptoModule)
{
    FakeLink link;
    UpdatePasswordCommand(false);
    EXPECT_EQ(link.caption, QStringLiteral("Zabezpiecz &hasłem ..."));
    EXPECT_EQ(link.commandEnabled, crypto::CryptAvailable());
    EXPECT_TRUE(link.commandEnabled);
    UpdatePasswordCommand(true);
    EXPECT_EQ(link.caption, QStringLiteral("Zmień &hasło ..."));
}
