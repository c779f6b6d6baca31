/*
 * Checks how topics turn into page paths, how a missing help is reported and which web addresses
 * are passed to the desktop. The help folder and the URL opener are set through free functions and
 * shared by the program, so Opened and HelpFolder set them for one scope and reset them in their
 * destructors. MessageRecorder collects the messages, which lets the tests count them and compare
 * their text.
 */
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "support/UiDoubles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::MessageRecorder;

namespace {

// Takes the place of the desktop's URL opener, notes the addresses it is given and answers with
// the result chosen by the test.
class Opened {
public:
    explicit Opened(bool succeeds = true)
    {
        // The installed function holds a pointer to this object, so the object must stay where it
        // was built until the destructor takes the function out.
        help::installUrlOpener([this, succeeds](const QUrl& url) {
            urls << url;
            return succeeds;
        });
    }
    ~Opened() { help::installUrlOpener(nullptr); }
    QList<QUrl> urls;
};

// A small help folder with a start page and one topic. The destructor's body resets the folder
// setting before the member dir removes the files.
struct HelpFolder {
    QTemporaryDir dir;
    HelpFolder()
    {
        QDir().mkpath(dir.filePath("Oceny_z_zajec"));
        for (const char* page : {"index.htm", "Oceny_z_zajec/wpisywanie_ocen.htm"}) {
            QFile f(dir.filePath(QLatin1String(page)));
            // Opening for writing creates the file; the pages stay empty, as these tests ask for
            // paths and not for text.
            f.open(QIODevice::WriteOnly);
        }
        help::setHelpFolder(dir.path());
    }
    ~HelpFolder() { help::setHelpFolder(QString()); }
};

} // namespace

TEST(Help, TopicPagesStayInsideTheHelpFolder)
{
    HelpFolder folder;
    const QString root = QDir::cleanPath(folder.dir.path());
    struct Case { const char* topic; QString page; };
    // "::/" is an optional prefix, and nothing after it means the start page. An empty result
    // marks a refused topic: "a/../../poza.htm" begins inside the folder but comes down to
    // "../poza.htm", and an absolute path is not taken as relative to the root.
    const Case cases[] = {
        {"", root + "/index.htm"},
        {"Oceny_z_zajec/wpisywanie_ocen.htm", root + "/Oceny_z_zajec/wpisywanie_ocen.htm"},
        {"::/Oceny_z_zajec/wpisywanie_ocen.htm", root + "/Oceny_z_zajec/wpisywanie_ocen.htm"},
        {"::/", root + "/index.htm"},
        {"::/../poza.htm", QString()},
        {"../poza.htm", QString()},
        {"/etc/passwd", QString()},
        {"a/../../poza.htm", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(help::helpPagePath(QString::fromLatin1(c.topic)), c.page) << c.topic;
}

TEST(Help, InstalledPageOpensInTheHelpWindowMissingHelpIsToldPlainly)
{
    HelpFolder folder;
    Opened opened;
    MessageRecorder messages;
    EXPECT_TRUE(help::showHelpTopic(nullptr, "Oceny_z_zajec/wpisywanie_ocen.htm"));
    // Shown by the program itself: nothing is handed to the desktop.
    EXPECT_TRUE(opened.urls.isEmpty());
    ASSERT_NE(help::existingHelpWindow(), nullptr);
    EXPECT_TRUE(help::existingHelpWindow()->isVisible());
    EXPECT_EQ(help::existingHelpWindow()->currentPage(),
              QDir::cleanPath(folder.dir.filePath("Oceny_z_zajec/wpisywanie_ocen.htm")));
    EXPECT_TRUE(messages.shown().empty());

    // The folder now named does not exist. The call must fail with one message giving the full
    // path it looked for, and the window must keep the page it had.
    help::setHelpFolder(folder.dir.filePath("nie-ma"));
    EXPECT_FALSE(help::showHelpTopic(nullptr, QString()));
    EXPECT_EQ(help::existingHelpWindow()->currentPage(),
              QDir::cleanPath(folder.dir.filePath("Oceny_z_zajec/wpisywanie_ocen.htm")));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().front().text,
              QStringLiteral("Pomoc programu nie jest zainstalowana.\nNie odnaleziono pliku:\n")
                  + QDir::cleanPath(folder.dir.filePath("nie-ma/index.htm")));
}

TEST(Help, OnlyHttpAndHttpsPagesAreHandedToTheBrowser)
{
    struct Case { const char* address; bool opened; };
    const Case cases[] = {
        {"https://example.org/porady", true},
        {"http://example.org/aktualizacje?wersja=26", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org/porady", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A fresh opener and recorder for each address, so the counts start from zero. A refused
        // address must give one message and no call to the opener.
        Opened opened;
        MessageRecorder messages;
        EXPECT_EQ(help::openWebPage(nullptr, QString::fromLatin1(c.address)), c.opened) << c.address;
        EXPECT_EQ(opened.urls.size(), c.opened ? 1 : 0) << c.address;
        EXPECT_EQ(messages.shown().size(), c.opened ? 0u : 1u) << c.address;
    }
    // The desktop refusing to open it is told too.
    Opened refused(false);
    MessageRecorder messages;
    EXPECT_FALSE(help::openWebPage(nullptr, "https://example.org/"));
    EXPECT_EQ(messages.texts(), QStringList({"Nie udało się otworzyć strony internetowej:\nhttps://example.org/"}));
}
