// A certificate file or a template that the program refuses is refused with the program's
// message for a damaged file, and under it why: the load's reason with its line, the
// entity a text cannot do without, a file cut short. Opened as the user opens them: the
// main window's "Otwórz" and "Nowy", the password prompt answered with the right password.
#include "WindowFixture.h"

#include "core/QN_Main.h"
#include "core/ShellHooks.h"
#include "core/storage/FilePasswordPrompt.h"
#include "platform/crypto/Crypt.h"
#include "support/CraftedXml.h"

#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>

using namespace fixtures;
using testing_support::FileDialogScript;
using testing_support::MessageRecorder;
using testing_support::withTooManyAttributes;

namespace {

class RefusalReasonTest : public WindowTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(crypto::CryptInit()) << crypto::CryptLastError().toStdString(); }
    void TearDown() override
    {
        installFilePasswordPrompt({});
        Hooks().chooseTemplate = nullptr;
        SetDocumentWindowFactory({});
        WindowTest::TearDown();
    }

    QByteArray unlockCode()
    {
        QByteArray code;
        EXPECT_TRUE(crypto::MakeUnlockCode("tajne", code));
        return code;
    }

    QString packProtected(const QString& name, const QByteArray& xml)
    {
        const QString target = path(name);
        EXPECT_TRUE(PackProtectedContainer(xml, target, unlockCode(), QStringLiteral("szkola@example.pl")));
        return target;
    }
};

// The file cut: `keep` bytes of it are left.
QString cutTo(const QString& file, qint64 keep)
{
    QFile f(file);
    EXPECT_TRUE(f.resize(keep));
    return file;
}

// The text with a type declaration of its own, put on a line of its own before the root,
// whose entity the first layout's name then is.
QByteArray withEntityUse(QByteArray text)
{
    const qsizetype root = text.indexOf("<XML");
    const qsizetype name = text.indexOf(">Świadectwo<");
    EXPECT_TRUE(root >= 0 && name > root);
    text.replace(name, qsizetype(qstrlen(">Świadectwo<")), ">&szkola;<");
    return text.insert(root, "<!DOCTYPE XML [<!ENTITY szkola \"Świadectwo\">]>\n");
}

} // namespace

TEST_F(RefusalReasonTest, TheDamagedFileMessageCarriesWhy)
{
    const QByteArray certificate = read(QStringLiteral("cert-v3.xml"));
    const QByteArray templ = read(QStringLiteral("template.xml"));
    // The crafted start tag begins a line of its own: the second of the certificate's
    // text, the fourth of the template's. The reason names that line.
    const QString tooMany = QStringLiteral("Element „%1” ma zbyt wiele atrybutów (więcej niż 64). (wiersz %2)");
    // The certificate's text is one line after its declaration; the template's layout
    // names stand on its sixth line once the declaration is in.
    const QString entity = QStringLiteral("Plik odwołuje się do encji „szkola” zadeklarowanej w jego deklaracji "
                                          "typu dokumentu. (wiersz %1)");
    struct Row {
        const char* name;
        std::function<QString()> file;
        bool isTemplate;
        QString shown;
    };
    const Row rows[] = {
        {"certificate file",
         [&] { return pack(QStringLiteral("atrybuty.crtv"), withTooManyAttributes(certificate, "PERSON")); }, false,
         kDamagedFile + QStringLiteral("\r\n") + tooMany.arg(QStringLiteral("PERSON")).arg(2)},
        {"protected certificate file",
         [&] { return packProtected(QStringLiteral("chroniony.crtv"), withTooManyAttributes(certificate, "PERSON")); },
         false, kDamagedFile + QStringLiteral("\r\n") + tooMany.arg(QStringLiteral("PERSON")).arg(2)},
        {"certificate file that is not well formed",
         [&] { return pack(QStringLiteral("urwany.crtv"), "<XML>\n<DOCUMENT>\n\n"); }, false,
         kDamagedFile
             + QStringLiteral("\r\nPremature end of data in tag DOCUMENT line 2 (element zaczyna się w wierszu 2, "
                              "plik kończy się w wierszu 4)")},
        {"template", [&] { return pack(QStringLiteral("atrybuty.szablon"), withTooManyAttributes(templ, "DOCUMENT")); },
         true, kDamagedTemplate + QStringLiteral("\r\n") + tooMany.arg(QStringLiteral("DOCUMENT")).arg(4)},
        {"certificate file using an entity of its own type declaration",
         [&] { return pack(QStringLiteral("encja.crtv"), withEntityUse(certificate)); }, false,
         kDamagedFile + QStringLiteral("\r\n") + entity.arg(2)},
        {"protected certificate file using an entity of its own type declaration",
         [&] { return packProtected(QStringLiteral("encja-chroniony.crtv"), withEntityUse(certificate)); }, false,
         kDamagedFile + QStringLiteral("\r\n") + entity.arg(2)},
        {"template using an entity of its own type declaration",
         [&] { return pack(QStringLiteral("encja.szablon"), withEntityUse(templ)); }, true,
         kDamagedTemplate + QStringLiteral("\r\n") + entity.arg(6)},
        // Files that end before their content does, as a copy or a download cut short
        // leaves them.
        {"certificate file cut short",
         [&] {
             const QString file = pack(QStringLiteral("krotki.crtv"), certificate);
             return cutTo(file, QFileInfo(file).size() - 5);
         },
         false, kDamagedFile + QStringLiteral("\r\n") + kContainerCutShort},
        {"protected certificate file cut short in its body",
         [&] {
             const QString file = packProtected(QStringLiteral("krotki-chroniony.crtv"), certificate);
             return cutTo(file, QFileInfo(file).size() - 5);
         },
         false, kDamagedFile + QStringLiteral("\r\n") + kContainerCutShort},
        {"protected certificate file cut short in its recovery block",
         [&] { return cutTo(packProtected(QStringLiteral("naglowek-chroniony.crtv"), certificate), 100); }, false,
         kDamagedFile + QStringLiteral("\r\n") + kContainerCutShort},
        {"template cut short",
         [&] {
             const QString file = pack(QStringLiteral("krotki.szablon"), templ);
             return cutTo(file, QFileInfo(file).size() / 2);
         },
         true, kDamagedTemplate + QStringLiteral("\r\n") + kContainerCutShort},
    };
    // The right password, for a few asks: a file cut short is refused before the first.
    const QByteArray code = unlockCode();
    int asked = 0;
    installFilePasswordPrompt([code, &asked](QByteArray& answer, const QString&, const QByteArray&, const QString&) {
        answer = code;
        return ++asked <= 3;
    });
    SetMainLink(nullptr);
    RegisterCertificateWindows();
    TMainFORM main;
    main.show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MessageRecorder boxes;
        FileDialogScript dialogs;
        asked = 0;
        const QString file = row.file();
        if (row.isTemplate) {
            Hooks().chooseTemplate = [file](QWidget*, QString& t, bool) {
                t = file;
                return true;
            };
            main.NowySBClick();
        } else {
            dialogs.answer(file);
            main.OtworzMIClick();
        }
        EXPECT_EQ(boxes.texts(), QStringList{row.shown});
        EXPECT_EQ(boxes.count(ui::Icon::Error), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(main.Obszar->subWindowList().isEmpty()) << "no window stays for a file refused";
        EXPECT_LE(asked, 1) << "the password is asked for once at most";
    }
}
