/*
 * Exercises the dialogs that pick a document template and the dictionary that pairs place names in
 * the nominative with their locative forms. A fixture first fills the templates folder with
 * readable, unreadable and nested files, and the chooser tests read them back through the real
 * widgets. Because a modal dialog holds up its caller, the clicks are queued as handlers before
 * the dialog opens; what a handler sees is checked inside it or copied into locals and checked
 * after the call returns. The fixture also sets the user locale, and the dictionary dialog test
 * writes the application-wide place lists, so both are put back at the end.
 */
#include "WindowFixture.h"

#include "certificate/QN_ListaSzablonow.h"
#include "certificate/QN_NowyPlik.h"
#include "certificate/QN_SlowMiejsc.h"
#include "certificate/TemplateInfo.h"
#include "platform/env/Environment.h"

#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace fixtures;
using testing_support::clickButton;
using testing_support::FileDialogScript;
using testing_support::MessageRecorder;
using testing_support::ModalScript;

namespace {

// Sets just the descriptors; the rest of the shape keeps its defaults. Four other attributes join
// these in the written file, so five descriptors make a template of nine attributes and four make
// one of eight.
TemplateShape described(const QStringList& descriptors)
{
    TemplateShape shape;
    shape.descriptors = descriptors;
    return shape;
}

// Reads the top-level rows in their present order, so the result of a sort can be compared
// directly with a list of texts. Children of a row are not visited.
QStringList column(const QTreeWidget& list, int c)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(c);
    return texts;
}

// The width a section of the header leaves for its caption, as the style lays the
// section out at its present size.
int captionRoom(const QHeaderView& header, int section)
{
    QStyleOptionHeader option;
    option.initFrom(&header);
    // The style looks at this flag to decide whether a sort arrow takes its room from the label's
    // width or from its height.
    option.state |= QStyle::State_Horizontal;
    option.rect = QRect(0, 0, header.sectionSize(section), header.height());
    option.section = section;
    // The arrow shares the section with the caption, so it has to be in the option for the one
    // sorted column; without it the room would be measured too wide there. Ascending maps to
    // SortDown, as QHeaderView itself does it.
    if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section)
        option.sortIndicator = header.sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                   : QStyleOptionHeader::SortUp;
    return header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header).width();
}

// The width of a caption in the font the header draws it with: bold where the header
// marks the columns of the selection.
int captionWidth(const QHeaderView& header, const QString& caption)
{
    // Bold text is usually wider, so measuring in the plain font could let a caption that is cut
    // on screen pass the check.
    QFont font = header.font();
    font.setBold(font.bold() || header.highlightSections());
    return QFontMetrics(font).horizontalAdvance(caption);
}

// Compares the first column exactly, letter case included. Without a match the current row stays
// as it was, so a misspelt caption shows up later as a wrong choice or a disabled button, not
// here.
void selectRow(QTreeWidget& list, const QString& caption)
{
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->text(0) == caption)
            list.setCurrentItem(list.topLevelItem(i));
}

// Templates in the templates folder: letter case of the names as the files have them.
class ChooserTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Sorting and comparing of names can depend on the locale, so the tests fix a Polish one
        // and do not take what the machine has. TearDown resets it.
        env::setUserLocale(QLocale(QLocale::Polish, QLocale::Poland));
        const QString t = Folders().TemplatesFolder;
        // mkpath creates the missing folders on the way as well, so this one call makes the
        // templates folder, sub and sub/child.
        QDir().mkpath(t + QStringLiteral("sub/child"));
        pack(t + QStringLiteral("alfa.szablon"), templateXml(described({"podstawowa", "ośmioletnia", "wszyscy", "promocyjne", "IV-VIII"})).toUtf8());
        // The extension in capitals checks two things: the list must find the file whatever its
        // letter case, and the path handed back must have the name as it is on disk.
        pack(t + QStringLiteral("Beta.SZABLON"), templateXml(described({"gimnazjum", "gimnazjum", "wszyscy", "świadectwo ukończenia szkoły", "III"})).toUtf8());
        pack(t + QStringLiteral("gamma.szablon"), templateXml(described({"podstawowa", "gimnazjum", "dorośli", "promocyjne", "I"})).toUtf8());
        // One descriptor short: the file is well-formed but has eight attributes, so it is listed
        // by name and its descriptors stay blank.
        pack(t + QStringLiteral("osiem.szablon"), templateXml(described({"a", "b", "c", "d"})).toUtf8());
        // A certificate document under a template's extension. The list still shows it, since
        // files are picked by extension and not by content.
        pack(t + QStringLiteral("zly.szablon"), read("cert-v3.xml"));
        pack(t + QStringLiteral("sub/child/wnuk.szablon"), templateXml(described({"1", "2", "3", "4", "5"})).toUtf8());
        // Template content under another extension: ReadTemplateInfo accepts it, because it does
        // not look at the name, while the chooser's list must leave it out.
        pack(t + QStringLiteral("notatka.txt"), templateXml(described({"1", "2", "3", "4", "5"})).toUtf8());
    }
    void TearDown() override
    {
        // Undoes the locale set in SetUp, in reverse order: the fixture's own change first, then
        // the base class.
        env::resetUserLocale();
        WindowTest::TearDown();
    }
};

} // namespace

TEST_F(ChooserTest, TemplateDescriptorsNeedExactlyNineAttributes)
{
    struct Case { const char* file; bool ok; QStringList descriptors; };
    const Case cases[] = {
        {"alfa.szablon", true, {"podstawowa", "ośmioletnia", "wszyscy", "promocyjne", "IV-VIII"}},
        {"osiem.szablon", false, {"", "", "", "", ""}}, // eight attributes
        {"zly.szablon", false, {"", "", "", "", ""}},   // not a template
        {"brak.szablon", false, {"", "", "", "", ""}},  // no file
        {"notatka.txt", true, {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        // The list starts with one foreign entry to show that the call replaces what it is given.
        // A failed read has to leave five empty strings, so that a caller can index the
        // descriptors without asking whether the read succeeded.
        QStringList d{"x"};
        EXPECT_EQ(ReadTemplateInfo(Folders().TemplatesFolder + QString::fromLatin1(c.file), d), c.ok) << c.file;
        EXPECT_EQ(d, c.descriptors) << c.file;
    }
}

TEST_F(ChooserTest, ListShowsTheTemplatesOfAFolderAndKeepsTheirRealNames)
{
    MessageRecorder boxes;
    ModalScript script;
    TListaSzablonowFORM chooser;
    QStringList symbols, types;
    // Starts with the opposite of the expected value, so the test fails if the handler below never
    // gets to run.
    bool okBeforeClick = true;
    // Runs while ChooseTemplateFile waits below. It captures the locals by reference, which is
    // sound because they outlive that call.
    script.then([&](QDialog& d) {
        auto& list = *d.findChild<QTreeWidget*>("SzablonyLV");
        // Taken before the header is clicked, so it holds the order the list opens with.
        symbols = column(list, 0);
        // Every column shows its whole caption, whatever fonts the machine has.
        for (int c = 0; c < list.columnCount(); ++c) {
            const QString caption = list.headerItem()->text(c);
            EXPECT_GE(captionRoom(*list.header(), c), captionWidth(*list.header(), caption)) << caption.toStdString();
        }
        // And every entry whole, its text in its hint too.
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            for (int c = 0; c < list.columnCount(); ++c) {
                const QTreeWidgetItem* item = list.topLevelItem(i);
                EXPECT_GE(list.header()->sectionSize(c), list.fontMetrics().horizontalAdvance(item->text(c)))
                    << item->text(c).toStdString();
                EXPECT_EQ(item->toolTip(c), item->text(c));
            }
        okBeforeClick = d.findChild<QPushButton*>("OkBB")->isEnabled();
        // "Typ szkoły" twice: descending, ties by the symbol in the same direction.
        list.header()->sectionClicked(2);
        // The first click sorts by the new column ascending, the second one on the same column
        // turns the direction.
        list.header()->sectionClicked(2);
        types = column(list, 0);
        selectRow(list, QStringLiteral("Beta"));
        clickButton(d, "OkBB");
    });
    QString chosen;
    ASSERT_TRUE(chooser.ChooseTemplateFile(chosen));
    // Ordered without regard to letter case: by character codes the capital B would put Beta
    // before alfa. The text file and the template in the subfolder are absent.
    EXPECT_EQ(symbols, (QStringList{"alfa", "Beta", "gamma", "osiem", "zly"}));
    EXPECT_FALSE(okBeforeClick);
    // Column 2 holds the second descriptor: "ośmioletnia" for alfa, "gimnazjum" for Beta and
    // gamma, nothing for osiem and zly. Descending, alfa comes first, then gamma before Beta and
    // zly before osiem, because the ties run backwards too.
    EXPECT_EQ(types, (QStringList{"alfa", "gamma", "Beta", "zly", "osiem"}));
    EXPECT_EQ(chosen, Folders().TemplatesFolder + QStringLiteral("Beta.SZABLON"));
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(chooser.SortDirection(), -1); // kept for the next use
}

// Works on the form without opening it as a modal dialog, so no script is needed: the test emits
// the tree's own signal in place of a mouse click and reads the result at once.
TEST_F(ChooserTest, FolderTreeListsTheFilesOfTheClickedFolder)
{
    TListaSzablonowFORM chooser;
    auto* tree = chooser.FolderyTV;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Szablony"));
    ASSERT_EQ(root->childCount(), 1);
    // The way down is root, sub, child. The null check below has to come before the item is used,
    // since child() gives null for an index that does not exist.
    QTreeWidgetItem* grandchild = root->child(0)->child(0);
    ASSERT_NE(grandchild, nullptr);
    emit tree->itemClicked(grandchild, 0);
    // The folder ends with a slash, as TemplatesFolder does, so a file name can be appended
    // directly.
    EXPECT_EQ(chooser.CurrentFolder(), Folders().TemplatesFolder + QStringLiteral("sub/child/"));
    EXPECT_EQ(column(*chooser.SzablonyLV, 0), QStringList{"wnuk"});
    EXPECT_EQ(column(*chooser.SzablonyLV, 5), QStringList{"5"});
    emit tree->itemClicked(root, 0);
    EXPECT_EQ(chooser.CurrentFolder(), Folders().TemplatesFolder);
}

TEST_F(ChooserTest, MissingTemplatesFolderIsReported)
{
    FolderSet folders = Folders();
    folders.TemplatesFolder = path("brak") + QLatin1Char('/');
    // The folders are changed and the message recorder is in place before the form is constructed,
    // so the report is caught whether it comes from the constructor or from the opening.
    SetFolders(folders);
    MessageRecorder boxes;
    ModalScript script;
    FileDialogScript files;
    TListaSzablonowFORM chooser;
    bool okEnabled = true;
    // Lies outside the templates folder, which does not exist here, so the file dialog is the one
    // way to reach it.
    const QString elsewhere = Folders().DocumentsFolder + QStringLiteral("moj.szablon");
    pack(elsewhere, templateXml(TemplateShape{}).toUtf8());
    files.answer(elsewhere);
    script.then([&](QDialog& d) {
        okEnabled = d.findChild<QPushButton*>("OkBB")->isEnabled();
        clickButton(d, "ZmienB"); // a file can still be chosen
    });
    QString chosen;
    // The handler never presses OK, which is disabled. Picking a file in the file dialog is enough
    // to close the chooser with success.
    ASSERT_TRUE(chooser.ChooseTemplateFile(chosen));
    EXPECT_EQ(boxes.texts(),
              QStringList{"Nie znaleziono folderu z szablonami. Program nie został zainstalowany poprawnie!"});
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(chosen, elsewhere);
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests().front().filter, QStringLiteral("Plik szablonu (*.szablon)"));
    EXPECT_EQ(files.requests().front().directory, Folders().DocumentsFolder);
}

TEST_F(ChooserTest, NewDocumentDialogConfirmsOrChangesTheTemplate)
{
    const QString alfa = Folders().TemplatesFolder + QStringLiteral("alfa.szablon");
    struct Seen { QString title, label, memo; bool ok = false; };
    Seen seen;
    // Copies the state out while the dialog is open; the expectations run after ChooseTemplate has
    // returned. The last part reuses the same struct, so each look overwrites the previous one.
    auto look = [&seen](QDialog& d) {
        seen.title = d.windowTitle();
        seen.label = d.findChild<QLabel*>("TekstL")->text();
        seen.memo = d.findChild<QPlainTextEdit*>("NazwaSzablonuE")->toPlainText();
        seen.ok = d.findChild<QPushButton*>("OkBB")->isEnabled();
    };
    {
        ModalScript script;
        script.then([&](QDialog& d) { look(d); clickButton(d, "OkBB"); });
        QString p = alfa;
        TNowyPlikFORM dialog;
        ASSERT_TRUE(dialog.ChooseTemplate(p, false));
        EXPECT_EQ(p, alfa);
        EXPECT_EQ(seen.title, QStringLiteral("Nowy dokument"));
        EXPECT_EQ(seen.label, QStringLiteral("Dokument zostanie utworzony w oparciu o następujący szablon:"));
        EXPECT_EQ(seen.memo, QStringLiteral("alfa (system szkół: podstawowa, typ szkoły: ośmioletnia, wszyscy, promocyjne, IV-VIII)"));
        EXPECT_TRUE(seen.ok);
    }
    {
        // A default template that is gone: empty, OK off until another is chosen through
        // the list; the chosen file keeps its real name.
        ModalScript script;
        bool okAfterChange = false;
        QString memoAfterChange;
        // Two handlers are queued, one for each dialog. The space key opens the chooser from
        // inside this handler, the second handler serves it, and only then does keyClick return,
        // so the lines after it see the new template.
        script.then([&](QDialog& d) {
            look(d);
            auto* change = d.findChild<QPushButton*>("ZmienB");
            change->setFocus();
            QTest::keyClick(change, Qt::Key_Space);
            memoAfterChange = d.findChild<QPlainTextEdit*>("NazwaSzablonuE")->toPlainText();
            okAfterChange = d.findChild<QPushButton*>("OkBB")->isEnabled();
            // Enter right after the chooser confirms the dialog, it does not open the chooser again.
            QTest::keyClick(change, Qt::Key_Return);
        });
        script.then([](QDialog& list) {
            selectRow(*list.findChild<QTreeWidget*>("SzablonyLV"), QStringLiteral("Beta"));
            clickButton(list, "OkBB");
        });
        // No such file is created by the fixture; the test depends on its absence to get the empty
        // state.
        QString p = Folders().DocumentsFolder + QStringLiteral("MENiS-I-1-2.szablon");
        TNowyPlikFORM dialog;
        ASSERT_TRUE(dialog.ChooseTemplate(p, true));
        EXPECT_EQ(seen.title, QStringLiteral("Domyślny szablon"));
        EXPECT_EQ(seen.label, QStringLiteral("Nowe dokumenty będą tworzone w oparciu o następujący szablon:"));
        EXPECT_EQ(seen.memo, QString());
        EXPECT_FALSE(seen.ok);
        EXPECT_EQ(memoAfterChange, QStringLiteral("Beta (gimnazjum, gimnazjum, wszyscy, świadectwo ukończenia szkoły, III)"));
        EXPECT_TRUE(okAfterChange);
        EXPECT_EQ(p, Folders().TemplatesFolder + QStringLiteral("Beta.SZABLON"));
    }
    {
        ModalScript script;
        script.then([&](QDialog& d) { look(d); clickButton(d, "AnulujBB"); });
        QString p = Folders().TemplatesFolder + QStringLiteral("zly.szablon");
        TNowyPlikFORM dialog;
        EXPECT_FALSE(dialog.ChooseTemplate(p, false));
        // Cancelling returns false and leaves the caller's path alone.
        EXPECT_EQ(p, Folders().TemplatesFolder + QStringLiteral("zly.szablon"));
        EXPECT_EQ(seen.memo, QStringLiteral("zly")); // unreadable: the name alone
    }
}

TEST(PlaceDictionaryPairs, AddingChecksBothNamesIgnoringLetterCase)
{
    PlaceDictionary d;
    // The pairs are sorted by the nominative and the locatives move along: Kraków comes to
    // position 0 and takes Krakowie with it.
    d.setPairs({"Wrocław", "Kraków"}, {"Wrocławiu", "Krakowie"});
    EXPECT_EQ(d.nominative(), (QStringList{"Kraków", "Wrocław"}));
    EXPECT_EQ(d.locative(), (QStringList{"Krakowie", "Wrocławiu"}));
    struct Case { const char* nom; const char* loc; PlaceDictionary::AddResult result; int index; };
    using R = PlaceDictionary::AddResult;
    // The cases share one dictionary and run in this order. The reported index is the position in
    // the sorted list, Kraków 0 and Wrocław 1, or -1 where a name is blank. The one successful
    // addition comes last, since Gdańsk goes in at 0 and shifts the others.
    const Case cases[] = {
        {"  ", "Gdańsku", R::Empty, -1},
        {"Gdańsk", "", R::Empty, -1},
        {"WROCŁAW", "Wrocławiu nad Odrą", R::NominativeExists, 1},
        {"Gdańsk", "krakowie", R::LocativeExists, 0},
        {" Gdańsk ", " Gdańsku ", R::Added, 0},
    };
    for (const Case& c : cases) {
        QString nom = QString::fromUtf8(c.nom);
        QString loc = QString::fromUtf8(c.loc);
        // Neither a position nor the -1 of a blank name, so a result that leaves the index
        // unwritten is noticed.
        int index = -2;
        EXPECT_EQ(d.add(nom, loc, index), c.result) << c.nom;
        EXPECT_EQ(index, c.index) << c.nom;
    }
    EXPECT_EQ(d.nominative(), (QStringList{"Gdańsk", "Kraków", "Wrocław"}));
    EXPECT_EQ(d.locative(), (QStringList{"Gdańsku", "Krakowie", "Wrocławiu"}));
    d.setPairs({"A"}, {}); // lists of different lengths
    EXPECT_TRUE(d.nominative().isEmpty());
}

TEST(PlaceDictionaryDialog, OkReplacesTheListsAndCancelKeepsThem)
{
    // A reference to the application's own lists, not a copy: the dialog reads its pairs from here
    // and writes them back on OK.
    PlaceNameLists& places = AppState().places;
    places.nominative.items = {"Wrocław", "Kraków"};
    places.locative.items = {"Wrocławiu", "Krakowie"};
    TSlownikMiejscowosciFORM dialog;
    MessageRecorder boxes;
    ModalScript script;
    QString selectedLocative;
    script.then([&](QDialog& d) {
        auto* mian = d.findChild<QLineEdit*>("MianE");
        auto* miej = d.findChild<QLineEdit*>("MiejE");
        // The nominative is still blank at the first click, which brings the first of the two
        // expected messages and adds nothing.
        miej->setText(QStringLiteral("Gdańsku"));
        clickButton(d, "DodajB");
        mian->setText(QStringLiteral(" Gdańsk "));
        miej->setText(QStringLiteral("Gdańsku"));
        clickButton(d, "DodajB");
        // A successful addition empties the input field; the spaces around the name are gone from
        // the stored pair.
        EXPECT_TRUE(mian->text().isEmpty());
        mian->setText(QStringLiteral("kraków"));
        miej->setText(QStringLiteral("Krakowie Starym"));
        clickButton(d, "DodajB");
        selectedLocative = d.findChild<QListWidget*>("MiejLB")->currentItem()->text();
        clickButton(d, "Ok2BB");
    });
    ASSERT_TRUE(dialog.EditPlaceDictionary());
    EXPECT_EQ(places.nominative.items, (QStringList{"Gdańsk", "Kraków", "Wrocław"}));
    EXPECT_EQ(places.locative.items, (QStringList{"Gdańsku", "Krakowie", "Wrocławiu"}));
    EXPECT_EQ(boxes.texts(), (QStringList{"Pola \"Mianownik\" i \"Miejscownik\" muszą być wypełnione!",
                                          "Wprowadzona nazwa w mianowniku znajduje się już na liście!"}));
    EXPECT_EQ(selectedLocative, QStringLiteral("Krakowie")); // the pair that has the name

    // Answers the question that the delete button asks. The same dialog object is opened a second
    // time and has to start from the stored lists.
    boxes.answer(ui::Yes);
    script.then([](QDialog& d) {
        d.findChild<QListWidget*>("MianLB")->setCurrentRow(0);
        clickButton(d, "UsunB");
        // The pair is gone from the dialog's own copy, three less one, while the stored lists keep
        // three because the dialog is cancelled.
        EXPECT_EQ(d.findChild<QListWidget*>("MiejLB")->count(), 2);
        clickButton(d, "AnulujBB");
    });
    EXPECT_FALSE(dialog.EditPlaceDictionary());
    EXPECT_EQ(boxes.count(QStringLiteral("Czy na pewno usunąć?")), 1);
    EXPECT_EQ(boxes.shown().back().defaultButton, ui::No); // Enter keeps the pair
    EXPECT_EQ(places.nominative.items.size(), 3);
    // The lists belong to the whole program, so they are emptied for the tests that run after this
    // one.
    places.nominative.items.clear();
    places.locative.items.clear();
}
