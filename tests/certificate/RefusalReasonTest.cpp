// A certificate file or a template that the XML load refuses is refused with the
// program's message for a damaged file, and under it the load's reason with its line.
#include "WindowFixture.h"

#include "core/storage/FilePasswordPrompt.h"
#include "platform/crypto/Crypt.h"
#include "support/CraftedXml.h"

#include <functional>

using namespace fixtures;
using testing_support::MessageRecorder;
using testing_support::withTooManyAttributes;

namespace {

class RefusalReasonTest : public WindowTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(crypto::CryptInit()) << crypto::CryptLastError().toStdString(); }
    void TearDown() override
    {
        installFilePasswordPrompt({});
        WindowTest::TearDown();
    }

    QByteArray unlockCode()
    {
        QByteArray code;
        EXPECT_TRUE(crypto::MakeUnlockCode("tajne", code));
        return code;
    }
};

} // namespace

TEST_F(RefusalReasonTest, TheDamagedFileMessageCarriesTheLoadsReason)
{
    const QByteArray certificate = withTooManyAttributes(read(QStringLiteral("cert-v3.xml")), "PERSON");
    const QByteArray templ = withTooManyAttributes(read(QStringLiteral("template.xml")), "DOCUMENT");
    // The crafted start tag begins a line of its own: the second of the certificate's
    // text, the fourth of the template's. The reason names that line.
    const QString tooMany = QStringLiteral("Element „%1” ma zbyt wiele atrybutów (więcej niż 64). (wiersz %2)");
    struct Row {
        const char* name;
        std::function<QString()> file;
        bool isTemplate;
        QString shown;
    };
    const Row rows[] = {
        {"certificate file", [&] { return pack(QStringLiteral("atrybuty.crtv"), certificate); }, false,
         kDamagedFile + QStringLiteral("\r\n") + tooMany.arg(QStringLiteral("PERSON")).arg(2)},
        {"protected certificate file",
         [&] {
             const QString target = path(QStringLiteral("chroniony.crtv"));
             EXPECT_TRUE(PackProtectedContainer(certificate, target, unlockCode(), QStringLiteral("szkola@example.pl")));
             return target;
         },
         false, kDamagedFile + QStringLiteral("\r\n") + tooMany.arg(QStringLiteral("PERSON")).arg(2)},
        {"certificate file that is not well formed",
         [&] { return pack(QStringLiteral("urwany.crtv"), "<XML>\n<DOCUMENT>\n\n"); }, false,
         kDamagedFile
             + QStringLiteral("\r\nPremature end of data in tag DOCUMENT line 2 (element zaczyna się w wierszu 2, "
                              "plik kończy się w wierszu 4)")},
        {"template", [&] { return pack(QStringLiteral("atrybuty.szablon"), templ); }, true,
         kDamagedTemplate + QStringLiteral("\r\n") + tooMany.arg(QStringLiteral("DOCUMENT")).arg(4)},
    };
    const QByteArray code = unlockCode();
    installFilePasswordPrompt([code](QByteArray& answer, const QString&, const QByteArray&, const QString&) {
        answer = code;
        return true;
    });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MessageRecorder boxes;
        const QString file = row.file();
        TCrtvFORM* w = newWindow();
        EXPECT_FALSE(row.isTemplate ? w->NewFromTemplate(file, false, {}) : w->OpenDocument(file));
        EXPECT_EQ(boxes.texts(), QStringList{row.shown});
        EXPECT_EQ(boxes.count(ui::Icon::Error), 1);
        EXPECT_EQ(w->Document().PupilCount(), 0);
    }
}
