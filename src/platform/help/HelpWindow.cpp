#include "platform/help/HelpWindow.h"

#include "platform/help/Help.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <algorithm>

namespace help {
namespace {

constexpr int kPageRole = Qt::UserRole + 1;

QString pageKey(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Pomoc"));
    QSize size(1060, 720);
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableSize() * 0.95);
    resize(size);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Wstecz"));
    m_back->setShortcut(QKeySequence::Back);
    m_back->setToolTip(QStringLiteral("Poprzednia strona (Alt+Strzałka w lewo)"));
    m_forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Dalej"));
    m_forward->setShortcut(QKeySequence::Forward);
    m_forward->setToolTip(QStringLiteral("Następna strona (Alt+Strzałka w prawo)"));
    m_home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Spis treści"));
    m_home->setToolTip(QStringLiteral("Strona początkowa pomocy"));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    // Escape closes the help, as it closes the dialogs it is opened from.
    auto* closeAction = new QAction(this);
    closeAction->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(closeAction);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);

    m_contents = new QTreeWidget(this);
    m_contents->setObjectName(QStringLiteral("HelpContents"));
    m_contents->setHeaderLabel(QStringLiteral("Spis treści"));
    m_contents->header()->setStretchLastSection(true);
    m_contents->setMinimumWidth(200);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpPage"));
    // Every link goes through followLink(), so nothing outside the help folder is shown here
    // and web addresses go to the desktop's browser.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_contents);
    split->addWidget(m_browser);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({300, 760});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);

    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_home, &QAction::triggered, this, [this] { showPage(helpPagePath(QString())); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::pageShown);
    connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString page = pageOf(item);
        if (!page.isEmpty() && pageKey(page) != pageKey(currentPage()))
            showPage(page);
    });
    connect(m_contents, &QTreeWidget::itemClicked, m_contents, &QTreeWidget::itemActivated);
}

void HelpWindow::showPage(const QString& pagePath)
{
    if (m_contentsFolder != helpFolder())
        loadContents();

    // Help asked for from a modal dialog must be usable while that dialog is open: the window
    // then becomes modal itself and the dialog goes on when it is closed.
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality wanted = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != wanted) {
        hide();
        setWindowModality(wanted);
    }

    const QUrl url = QUrl::fromLocalFile(pagePath);
    if (m_browser->source() == url)
        pageShown(url);
    else
        m_browser->setSource(url, QTextDocument::HtmlResource);
    if (!isVisible()) {
        // On the screen of the window it is asked from, whole: at first in its middle,
        // later where the user left it, moved in where that is past the screen's edge.
        QScreen* screen = ui::screenFor(modal && modal != this ? modal : nullptr);
        if (placed_)
            ui::placeWindow(*this, pos());
        else
            ui::centreWindow(*this, screen);
        placed_ = true;
    }
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

QString HelpWindow::pageOf(const QTreeWidgetItem* entry)
{
    return entry ? entry->data(0, kPageRole).toString() : QString();
}

QString HelpWindow::currentPage() const
{
    return m_browser->source().isLocalFile() ? m_browser->source().toLocalFile() : QString();
}

void HelpWindow::followLink(const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        openWebPage(this, link.toString());
        return;
    }
    const QUrl target = m_browser->source().resolved(link);
    const QString folder = helpFolder();
    const QString file = target.isLocalFile() ? QDir::cleanPath(target.toLocalFile()) : QString();
    if (file.isEmpty() || !file.startsWith(folder + QLatin1Char('/')) || !QFileInfo(file).isFile()) {
        ui::showMessage(this, ui::Icon::Information,
                        QStringLiteral("Nie odnaleziono strony pomocy:\n") + link.toString());
        return;
    }
    if (pageKey(file) == pageKey(currentPage()) && target.hasFragment()) {
        m_browser->scrollToAnchor(target.fragment());
        return;
    }
    m_browser->setSource(target, QTextDocument::HtmlResource);
}

void HelpWindow::pageShown(const QUrl& page)
{
    // Told while the browser is still switching: its source() may name the page before.
    const QString title = m_browser->documentTitle().trimmed();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Pomoc") : QStringLiteral("Pomoc – ") + title);
    selectInContents(page.isLocalFile() ? page.toLocalFile() : QString());
}

void HelpWindow::loadContents()
{
    // The contents are the nested lists of the start page's element with the id "spis", so the
    // book has one table of contents, which the start page also shows. An entry is a list item;
    // its text up to a nested list is its title, its first link the page it opens.
    m_contents->clear();
    m_contentsFolder = helpFolder();
    QFile file(helpPagePath(QString()));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    int depth = 0;
    int spisDepth = -1; // element depth of the contents element, -1 before it
    QList<QTreeWidgetItem*> open; // the entries whose list item is open
    bool inTitle = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (spisDepth < 0) {
                if (xml.attributes().value(QLatin1String("id")) == QLatin1String("spis"))
                    spisDepth = depth;
                continue;
            }
            const auto name = xml.name();
            if (name == QLatin1String("li")) {
                open.append(open.isEmpty() ? new QTreeWidgetItem(m_contents) : new QTreeWidgetItem(open.last()));
                inTitle = true;
            } else if (name == QLatin1String("ul")) {
                inTitle = false;
            } else if (name == QLatin1String("a") && inTitle && !open.isEmpty()
                       && open.last()->data(0, kPageRole).toString().isEmpty()) {
                const QString href = xml.attributes().value(QLatin1String("href")).toString();
                open.last()->setData(0, kPageRole,
                                     QDir::cleanPath(m_contentsFolder + QLatin1Char('/')
                                                     + href.section(QLatin1Char('#'), 0, 0)));
            }
        } else if (token == QXmlStreamReader::Characters && spisDepth >= 0 && inTitle && !open.isEmpty()) {
            open.last()->setText(0, open.last()->text(0) + xml.text().toString());
        } else if (token == QXmlStreamReader::EndElement) {
            if (spisDepth >= 0 && xml.name() == QLatin1String("li") && !open.isEmpty()) {
                QTreeWidgetItem* item = open.takeLast();
                item->setText(0, item->text(0).simplified());
                item->setToolTip(0, item->text(0));
                inTitle = false;
            }
            if (depth-- == spisDepth)
                break; // the contents end here
        }
    }
    m_contents->expandAll();
    // The contents pane widens to its longest entry, within reason; an entry still too
    // long is read whole in its hint.
    m_contents->header()->setStretchLastSection(false);
    m_contents->resizeColumnToContents(0);
    const int needed = m_contents->columnWidth(0) + 2 * m_contents->frameWidth()
                       + m_contents->verticalScrollBar()->sizeHint().width();
    m_contents->header()->setStretchLastSection(true);
    m_contents->setMinimumWidth(std::clamp(needed, 200, 420));
}

void HelpWindow::selectInContents(const QString& page)
{
    const QString key = pageKey(page);
    QTreeWidgetItemIterator it(m_contents);
    while (*it) {
        if (pageKey((*it)->data(0, kPageRole).toString()) == key) {
            m_contents->setCurrentItem(*it);
            m_contents->scrollToItem(*it);
            return;
        }
        ++it;
    }
    m_contents->setCurrentItem(nullptr);
}

namespace {
QPointer<HelpWindow>& windowPointer()
{
    static QPointer<HelpWindow> window;
    return window;
}
} // namespace

HelpWindow& helpWindow()
{
    QPointer<HelpWindow>& window = windowPointer();
    if (!window) {
        window = new HelpWindow();
        // A top-level window without a parent: it goes when the program ends.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { delete windowPointer().data(); });
    }
    return *window;
}

HelpWindow* existingHelpWindow()
{
    return windowPointer().data();
}

} // namespace help
