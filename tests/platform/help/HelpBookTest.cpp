// The help book as the program ships it: every topic the program can ask for opens in the
// help window, the pages are well-formed UTF-8, and every link and picture resolves.
#include "core/HelpTopics.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "support/UiDoubles.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTest>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using testing_support::MessageRecorder;

namespace {

// cleanPath takes out "..", doubled slashes and a trailing slash. Page paths are compared as plain
// strings further down, in linkTarget's prefix test and in the lookups by path, so both sides have
// to be spelled the same way.
const QString kBook = QDir::cleanPath(QStringLiteral(HELP_BUILD_DIR));

// Points the help at the built book while a test runs. The destructor sets an empty folder, not
// the one set before, so an inner scope would take the folder away from an outer one.
struct BookScope {
    BookScope() { help::setHelpFolder(kBook); }
    ~BookScope() { help::setHelpFolder(QString()); }
};

// A file that cannot be opened gives an empty array, just as an empty file does. Callers notice a
// missing file by what they do with the bytes: the copy differs from its source, or the page does
// not parse.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sorted because QDirIterator promises no order, so failures come out in the same order from run
// to run. The cleaned paths become the keys by which link targets are looked up.
QStringList bookPages()
{
    QStringList pages;
    QDirIterator it(kBook, {"*.htm", "*.html"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pages << QDir::cleanPath(it.next());
    pages.sort();
    return pages;
}

// What one page holds that the tests look at.
struct Page {
    QString error;        // empty when the page is well-formed UTF-8 XHTML
    QString title;
    // Set by a meta element with a charset attribute; the http-equiv form of the declaration does
    // not count.
    bool declaresUtf8 = false;
    // Ids of elements of whatever name, the possible targets of a #fragment.
    QSet<QString> ids;
    QStringList links;    // href of a and link elements
    QStringList pictures; // src of img elements
};

// Reads a page in one pass over its start tags. Bytes that are not UTF-8 end the reading at once,
// so the title, ids and links stay empty; an XML error keeps what was gathered before it.
Page readPage(const QString& path)
{
    Page page;
    const QByteArray bytes = readAll(path);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError()) {
        page.error = QStringLiteral("not UTF-8");
        return page;
    }
    QXmlStreamReader xml(text);
    QString element;
    while (!xml.atEnd()) {
        // On malformed input readNext returns Invalid and atEnd turns true, so the loop ends by
        // itself and the error is picked up after it.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        const auto attributes = xml.attributes();
        // Taken before the element's name is looked at, so headings and paragraphs can be link
        // targets as well as anchors.
        if (attributes.hasAttribute(QLatin1String("id")))
            page.ids << attributes.value(QLatin1String("id")).toString();
        if (name == QLatin1String("meta")
            && attributes.value(QLatin1String("charset")).compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
            page.declaresUtf8 = true;
        // readElementText moves the reader on to the closing tag. By default it raises an error
        // when it meets a child element, so markup inside the title makes the page count as
        // malformed.
        if (name == QLatin1String("title"))
            page.title = xml.readElementText().trimmed();
        else if (name == QLatin1String("a") || name == QLatin1String("link"))
            page.links << attributes.value(QLatin1String("href")).toString();
        else if (name == QLatin1String("img"))
            page.pictures << attributes.value(QLatin1String("src")).toString();
    }
    if (xml.hasError())
        page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return page;
}

bool isWebLink(const QString& link)
{
    return link.startsWith(QLatin1String("http://")) || link.startsWith(QLatin1String("https://"))
        || link.startsWith(QLatin1String("mailto:"));
}

// The file a relative link of a page names (without its #fragment), or empty when the link
// would leave the book.
QString linkTarget(const QString& page, const QString& link)
{
    // A link such as "#top" has nothing before the fragment and means the page itself. So does the
    // empty href recorded for an anchor element that has none.
    const QString file = link.section(QLatin1Char('#'), 0, 0);
    if (file.isEmpty())
        return page;
    // The link is resolved from the page's own folder. From Oceny_z_zajec/wpisywanie_ocen.htm,
    // "../index.htm" gives index.htm at the book's root, while "../../index.htm" climbs above the
    // root and yields an empty string.
    const QString path = QDir::cleanPath(QFileInfo(page).absolutePath() + QLatin1Char('/') + file);
    // The slash matters: without it a neighbouring folder whose name merely begins with the book's
    // would pass as inside.
    return path.startsWith(kBook + QLatin1Char('/')) ? path : QString();
}

} // namespace

// Walks the source folder and compares each file with its copy byte for byte. The check goes one
// way: a file found in the copy alone is not noticed.
TEST(HelpBook, IsCopiedBesideTheProgramAsWritten)
{
    const QString source = QDir::cleanPath(QStringLiteral(HELP_SOURCE_DIR));
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = QDir(source).relativeFilePath(from);
        // The arrays are compared inside EXPECT_TRUE so that a failure prints the file's name and
        // not the contents of both files.
        EXPECT_TRUE(readAll(kBook + QLatin1Char('/') + relative) == readAll(from))
            << relative.toStdString() << " differs from the book beside the program";
        ++files;
    }
    // An empty source folder would leave the loop with nothing to compare, and the test would pass
    // without having checked a thing.
    EXPECT_GT(files, 0);
}

// The parameter is a topic as a screen would pass it to showHelpTopic; an empty one asks for the
// start page.
class HelpTopic : public testing::TestWithParam<QString> {};

TEST_P(HelpTopic, OpensItsPageInTheHelpWindow)
{
    BookScope book;
    MessageRecorder messages;
    const QString topic = GetParam();
    // Stops here on failure, since the checks below would look at whatever page the window showed
    // before. The recorded messages tell why the topic did not open.
    ASSERT_TRUE(help::showHelpTopic(nullptr, topic)) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(messages.shown().empty());

    help::HelpWindow& window = help::helpWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.currentPage(), help::helpPagePath(topic));
    // The page was read and laid out: a title and some text, and the contents show where it is.
    EXPECT_FALSE(window.browser()->documentTitle().isEmpty());
    // A page can load and still be all but blank; 200 characters or fewer count as a failure.
    EXPECT_GT(window.browser()->toPlainText().size(), 200);
    EXPECT_TRUE(window.windowTitle().contains(window.browser()->documentTitle()));
    // The window says "Pomoc" itself: the page's title does not say it again.
    EXPECT_EQ(window.windowTitle().count(QStringLiteral("pomoc"), Qt::CaseInsensitive), 1)
        << window.windowTitle().toStdString();
    // The entry selected in the contents must lead to the page on show, so the tree has to follow
    // the topic and not just the text pane.
    EXPECT_EQ(help::HelpWindow::pageOf(window.contents()->currentItem()), window.currentPage());
}

// Every topic of the table, the start page and every tab of a certificate window.
std::vector<QString> everyTopic()
{
    std::vector<QString> topics;
    for (const QString& t : AllHelpTopics())
        topics.push_back(t);
    // Adds eight entries, for tabs -1 to 6, the values at both ends included. A tab may name a
    // topic the table already holds; the repeat stays and is run again.
    for (int tab = -1; tab <= 6; ++tab)
        topics.push_back(HelpTopicForTab(tab));
    return topics;
}

// The running number at the front keeps the test names distinct even when a topic occurs twice,
// since GoogleTest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(TopicTable, HelpTopic, testing::ValuesIn(everyTopic()),
                         [](const testing::TestParamInfo<QString>& info) {
                             QString name = info.param.isEmpty() ? QStringLiteral("start") : info.param;
                             // GoogleTest takes only letters, digits and underscores in a name.
                             // "::/Oceny_z_zajec/wpisywanie_ocen.htm" becomes
                             // "___Oceny_z_zajec_wpisywanie_ocen_htm", with the number put before
                             // it.
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return QStringLiteral("%1_%2").arg(info.index).arg(name).toStdString();
                         });

TEST(HelpBook, EveryTopicTheSourceNamesIsInTheTopicTable)
{
    // A screen that asks for a topic names it as "::/folder/page.htm"; the table must hold it,
    // so that the topic tests above cover it.
    QSet<QString> table;
    // Table entries are compared without their "::/" prefix, because the pattern below captures
    // just what follows it.
    for (const QString& t : AllHelpTopics())
        table << (t.startsWith(QLatin1String("::/")) ? t.mid(3) : t);
    // Needs at least one character after "::/", so a bare "::/" literal is not taken for a topic.
    const QRegularExpression topicLiteral(QStringLiteral("\"::/([^\"]+)\""));
    // Skips lines that begin with // or *, after any blanks. A comment that follows code on the
    // same line is still searched.
    const QRegularExpression comment(QStringLiteral("^\\s*(//|\\*)"));
    QDirIterator it(QStringLiteral(PROJECT_SOURCE "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    int named = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        const QStringList lines = QString::fromUtf8(readAll(file)).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (comment.match(line).hasMatch())
                continue;
            auto matches = topicLiteral.globalMatch(line);
            while (matches.hasNext()) {
                const QString topic = matches.next().captured(1);
                ++named;
                EXPECT_TRUE(table.contains(topic)) << topic.toStdString() << " in " << file.toStdString();
            }
        }
    }
    // If the source folder were wrong or the pattern stopped matching, there would be no topic to
    // check; this makes such a run fail.
    EXPECT_GT(named, 0);
}

// Works in two passes: first the pages are read and their own links and pictures checked, then the
// links are followed from the start page to find pages nothing leads to.
TEST(HelpBook, PagesAreWellFormedUtf8AndEveryLinkAndPictureResolves)
{
    const QStringList pages = bookPages();
    // With few or no pages found the loops below would pass with hardly anything checked, so the
    // test stops here.
    ASSERT_GE(pages.size(), 10);
    // The pages are all read before a link is checked, because a fragment may point into a page
    // that comes later in the order.
    QMap<QString, Page> read;
    for (const QString& path : pages)
        read.insert(path, readPage(path));

    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        const std::string where = QDir(kBook).relativeFilePath(it.key()).toStdString();
        const Page& page = it.value();
        EXPECT_TRUE(page.error.isEmpty()) << where << ": " << page.error.toStdString();
        EXPECT_TRUE(page.declaresUtf8) << where;
        EXPECT_FALSE(page.title.isEmpty()) << where;
        for (const QString& link : page.links) {
            if (isWebLink(link))
                continue;
            const QString target = linkTarget(it.key(), link);
            // An empty target ends the whole test at the first such link, whereas the EXPECT
            // checks go on and gather further failures.
            ASSERT_FALSE(target.isEmpty()) << where << ": " << link.toStdString() << " leaves the help";
            EXPECT_TRUE(QFileInfo(target).isFile()) << where << ": " << link.toStdString();
            const QString fragment = link.section(QLatin1Char('#'), 1);
            // Fragments are looked up when the target is itself a page that was read; a link to a
            // style sheet, say, has no ids to compare with.
            if (!fragment.isEmpty() && read.contains(target)) {
                EXPECT_TRUE(read.value(target).ids.contains(fragment)) << where << ": " << link.toStdString();
            }
        }
        for (const QString& picture : page.pictures) {
            const QString target = linkTarget(it.key(), picture);
            ASSERT_FALSE(target.isEmpty()) << where << ": " << picture.toStdString() << " leaves the help";
            // Loading the picture shows both that the file is there and that Qt can decode it.
            EXPECT_FALSE(QImage(target).isNull()) << where << ": " << picture.toStdString();
        }
    }

    // Every page can be reached from the start page.
    BookScope book;
    QSet<QString> reached;
    // A breadth-first walk. The start page comes from the help itself, which is why BookScope must
    // be in place by now, and its path has to match a key of the map exactly.
    QStringList queue{help::helpPagePath(QString())};
    while (!queue.isEmpty()) {
        const QString page = queue.takeFirst();
        // Pages seen before are dropped, which ends loops such as two pages linking to each other.
        // Targets that are not pages, an empty path among them, are dropped here too.
        if (reached.contains(page) || !read.contains(page))
            continue;
        reached << page;
        for (const QString& link : read.value(page).links)
            if (!isWebLink(link))
                queue << linkTarget(page, link);
    }
    for (const QString& page : pages)
        EXPECT_TRUE(reached.contains(page)) << page.toStdString() << " is linked from nowhere";
}

TEST(HelpWindow, LinksBackForwardAndContentsStayInTheHelp)
{
    BookScope book;
    MessageRecorder messages;
    QList<QUrl> handedOn;
    // Stands in for the desktop's browser: it notes the address and reports success, so the test
    // can tell what was passed on.
    help::installUrlOpener([&](const QUrl& url) {
        handedOn << url;
        return true;
    });
    const QString start = help::helpPagePath(QString());
    const QString grades = help::helpPagePath(kHelpTopicGrades);
    help::HelpWindow& window = help::helpWindow();
    window.showPage(start);
    ASSERT_EQ(window.currentPage(), start);
    // Every entry of the contents is read whole in the pane.
    QCoreApplication::processEvents();
    for (QTreeWidgetItemIterator it(window.contents()); *it; ++it) {
        const QRect place = window.contents()->visualItemRect(*it);
        // Adds the text's width to the left edge of its row, which already includes the
        // indentation. An entry starting at 40 with a text 150 wide ends at 190, so the pane must
        // be at least 190 wide.
        const int right = place.left() + window.contents()->fontMetrics().horizontalAdvance((*it)->text(0));
        EXPECT_LE(right, window.contents()->viewport()->width()) << (*it)->text(0).toStdString();
    }

    window.followLink(QUrl(QStringLiteral("Oceny_z_zajec/wpisywanie_ocen.htm")));
    EXPECT_EQ(window.currentPage(), grades);
    EXPECT_TRUE(window.backAction()->isEnabled());
    window.backAction()->trigger();
    EXPECT_EQ(window.currentPage(), start);
    // Going back must move the selection in the contents as well as the page.
    EXPECT_EQ(help::HelpWindow::pageOf(window.contents()->currentItem()), start);
    EXPECT_TRUE(window.forwardAction()->isEnabled());
    window.forwardAction()->trigger();
    EXPECT_EQ(window.currentPage(), grades);
    window.homeAction()->trigger();
    EXPECT_EQ(window.currentPage(), start);

    // A relative link from a page in a folder, and a contents entry.
    window.showPage(grades);
    // Resolved from the folder of the page on show, not from the book's root: ".." leaves
    // Oceny_z_zajec, and the rest leads into Ewidencja_osob.
    window.followLink(QUrl(QStringLiteral("../Ewidencja_osob/lista_osob.htm")));
    EXPECT_EQ(window.currentPage(), help::helpPagePath(kHelpTopicPupils));
    QTreeWidgetItem* entry = nullptr;
    for (QTreeWidgetItemIterator it(window.contents()); *it; ++it)
        if ((*it)->text(0).contains(QStringLiteral("Słownik miejscowości")))
            entry = *it;
    ASSERT_NE(entry, nullptr);
    // Emitting the signal stands for the user activating the entry and needs no mouse or key
    // event.
    emit window.contents()->itemActivated(entry, 0);
    EXPECT_EQ(window.currentPage(), help::helpPagePath(kHelpTopicPlaceNames));
    EXPECT_TRUE(messages.shown().empty());

    // Web addresses go to the desktop's browser; anything else outside the book is refused.
    window.followLink(QUrl(QStringLiteral("https://example.org/porady")));
    EXPECT_EQ(handedOn, QList<QUrl>({QUrl(QStringLiteral("https://example.org/porady"))}));
    // Three kinds of refusal: a path that climbs out of the book, a page that does not exist and a
    // file address. The page on show must stay, and since the recorder is cleared in each round,
    // one message is expected per link.
    for (const char* link : {"../../../../etc/passwd", "nie_ma.htm", "file:///etc/passwd"}) {
        messages.clear();
        window.followLink(QUrl(QString::fromLatin1(link)));
        EXPECT_EQ(window.currentPage(), help::helpPagePath(kHelpTopicPlaceNames)) << link;
        EXPECT_EQ(messages.shown().size(), 1u) << link;
    }
    // Still the single web address from above: none of the refused links reached the opener.
    EXPECT_EQ(handedOn.size(), 1);
    help::installUrlOpener(nullptr);

    // Escape closes the help.
    QApplication::setActiveWindow(&window);
    // The window becomes active through the event loop, so the test waits for it before sending a
    // key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The key goes to the text pane, not to the window, so Escape has to work from where the
    // reader's focus would be.
    QTest::keyClick(window.browser(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(HelpWindow, HelpAskedForFromAModalDialogCanBeUsedWhileTheDialogIsOpen)
{
    BookScope book;
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    ASSERT_TRUE(help::showHelpTopic(&dialog, kHelpTopicShortWords));
    // An application-modal dialog blocks input to the other windows, so the help has to be modal
    // itself to be usable above it.
    EXPECT_EQ(help::helpWindow().windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(help::helpWindow().isVisible());
    help::helpWindow().close();
    dialog.hide();

    ASSERT_TRUE(help::showHelpTopic(nullptr, kHelpTopicGrades));
    // The modality of the earlier call must not stick: with no modal dialog open, the user can
    // work in the program beside the help.
    EXPECT_EQ(help::helpWindow().windowModality(), Qt::NonModal);
    EXPECT_TRUE(help::helpWindow().isVisible());
}

// Wherever the help is asked for, its window stands wholly on the screen it opens on: in
// the middle at first, and where the user left it after, moved in from an edge it was
// left past.
TEST(HelpWindow, OpensWholeOnTheScreen)
{
    BookScope book;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    help::HelpWindow& window = help::helpWindow();
    window.close();
    // geometry() leaves out the title bar and borders, so the frame's margins are added before
    // comparing with the screen. Until the window has a native handle the margins count as zero.
    const auto whole = [&window, &area] {
        const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
        return area.contains(window.geometry().marginsAdded(frame));
    };

    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    // bottom() is the last row inside the area. On an area 1040 high starting at 0 it is 1039, so
    // a dialog 200 high is put at y = 829.
    dialog.move(area.left() + 40, area.bottom() - dialog.height() - 10); // low on the screen
    ASSERT_TRUE(help::showHelpTopic(&dialog, kHelpTopicShortWords));
    EXPECT_TRUE(window.testAttribute(Qt::WA_Moved)) << "placed by the program, not left to chance";
    EXPECT_TRUE(whole()) << window.geometry().y() << "+" << window.height();
    window.close();
    dialog.hide();

    // Left partly below the screen's bottom edge.
    window.move(area.left() + 20, area.bottom() - window.height() / 3);
    ASSERT_TRUE(help::showHelpTopic(nullptr, kHelpTopicGrades));
    EXPECT_TRUE(whole()) << window.geometry().y() << "+" << window.height();
    // The position is corrected just as far as needed: y has to change, x keeps the user's 20.
    EXPECT_EQ(window.x(), area.left() + 20) << "the user's place, where it fits";
    window.close();
}
