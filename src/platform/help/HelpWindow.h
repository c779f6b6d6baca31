#pragma once
// The program's own help window: the pages of the help folder in a text browser, with the
// contents of the help book beside them, back and forward, and links between the pages.
// It needs no web browser on the machine: the help pages are plain HTML that Qt shows.
#include <QString>
#include <QWidget>

class QAction;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace help {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the page (a file of the help folder, the folder's path as helpFolder() gives it)
    // and brings the window to the front. The contents are read again when the help folder
    // has changed since the last page.
    void showPage(const QString& pagePath);

    // The file of the page shown (empty before the first page).
    QString currentPage() const;
    QTextBrowser* browser() const { return m_browser; }
    QTreeWidget* contents() const { return m_contents; }
    // The page a contents entry opens (empty for a heading without a page of its own).
    static QString pageOf(const QTreeWidgetItem* entry);
    QAction* backAction() const { return m_back; }
    QAction* forwardAction() const { return m_forward; }
    QAction* homeAction() const { return m_home; }

    // A link of a page: another help page opens here, a web address in the desktop's
    // browser (http and https only), anything else is refused with a message.
    void followLink(const QUrl& link);

private:
    void loadContents();
    void selectInContents(const QString& page);
    void pageShown(const QUrl& page);

    QTextBrowser* m_browser = nullptr;
    QTreeWidget* m_contents = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
    QAction* m_home = nullptr;
    QString m_contentsFolder;
    bool placed_ = false; // put on a screen once: later openings keep the user's place
};

// The one help window of the program, made on first use and deleted with the application.
HelpWindow& helpWindow();
// The help window when it has been made, else nullptr (tests look at it without making it).
HelpWindow* existingHelpWindow();

} // namespace help
