#include "platform/help/Help.h"

#include "platform/help/HelpWindow.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace help {
namespace {

UrlOpener& opener()
{
    static UrlOpener f;
    return f;
}

QString& chosenFolder()
{
    static QString folder;
    return folder;
}

QStringList installedFolders()
{
    const QString app = QCoreApplication::applicationDirPath();
    return {QDir::cleanPath(app + QStringLiteral("/help")),
            QDir::cleanPath(app + QStringLiteral("/../share/certivo/help"))};
}

} // namespace

void installUrlOpener(UrlOpener f)
{
    opener() = std::move(f);
}

bool openUrl(const QUrl& url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

QString helpFolder()
{
    if (!chosenFolder().isEmpty())
        return chosenFolder();
    const QStringList candidates = installedFolders();
    for (const QString& folder : candidates)
        if (QFileInfo(folder).isDir())
            return folder;
    return candidates.first();
}

void setHelpFolder(const QString& folder)
{
    chosenFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString helpPagePath(const QString& topic)
{
    const QString folder = helpFolder();
    // Topics may be named as in a compiled help file, "::/folder/page.htm".
    QString page = topic.startsWith(QLatin1String("::/")) ? topic.mid(3) : topic;
    if (page.isEmpty())
        page = kHelpStartPage;
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + page);
    if (QDir::isAbsolutePath(page) || !path.startsWith(folder + QLatin1Char('/')))
        return QString();
    return path;
}

bool showHelpTopic(QWidget* parent, const QString& topic)
{
    const QString page = helpPagePath(topic);
    if (page.isEmpty() || !QFileInfo(page).isFile()) {
        ui::showMessage(parent, ui::Icon::Information,
                        QStringLiteral("Pomoc programu nie jest zainstalowana.\nNie odnaleziono pliku:\n")
                            + (page.isEmpty() ? topic : page));
        return false;
    }
    helpWindow().showPage(page);
    return true;
}

bool isWebAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool openWebPage(QWidget* parent, const QString& address)
{
    if (!isWebAddress(address)) {
        ui::showMessage(parent, ui::Icon::Error,
                        QStringLiteral("Niepoprawny adres strony internetowej:\n") + address);
        return false;
    }
    if (!openUrl(QUrl(address.trimmed(), QUrl::StrictMode))) {
        ui::showMessage(parent, ui::Icon::Error,
                        QStringLiteral("Nie udało się otworzyć strony internetowej:\n") + address);
        return false;
    }
    return true;
}

} // namespace help
