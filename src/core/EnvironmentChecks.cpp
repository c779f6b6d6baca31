#include "core/EnvironmentChecks.h"

#include "platform/crypto/Crypt.h"
#include "platform/xml/XmlDocument.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <algorithm>
#include <cmath>
#include <memory>

QString DesktopSizeProblem(int width, int height)
{
    if (height < 600 || width < 800)
        return QStringLiteral("Do pracy programu potrzebna jest rozdzielczość 800x600 punktów lub wyższa.");
    return QString();
}

QString DpiProblem(int width, int height, int dpi)
{
    if (dpi <= 0)
        dpi = 96;
    if (width * 96 / dpi >= 800 && height * 96 / dpi >= 600)
        return QString();
    const int largest = std::min(width * 96 / 800, height * 96 / 600);
    return QStringLiteral("Do pracy programu przy rozmiarach pulpitu %1x%2 punktów\n"
                          "wymagana jest rozdzielczość DPI nie przekraczająca %3.")
        .arg(width)
        .arg(height)
        .arg(largest);
}

QSize SystemEnvironmentProbe::desktopSize() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

int SystemEnvironmentProbe::logicalDpi() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(std::lround(screen->logicalDotsPerInch())) : 96;
}

// The check's page in an off-the-record profile (the check leaves nothing on disk); the
// page goes before its profile.
struct SystemEnvironmentProbe::PageCheck {
    QWebEngineProfile profile;
    std::unique_ptr<QWebEnginePage> page;
    bool finished = false;
    bool loaded = false;
};

SystemEnvironmentProbe::SystemEnvironmentProbe() = default;
SystemEnvironmentProbe::~SystemEnvironmentProbe() = default;

void SystemEnvironmentProbe::startWebEngine()
{
    if (page_)
        return;
    page_ = std::make_unique<PageCheck>();
    page_->page = std::make_unique<QWebEnginePage>(&page_->profile);
    PageCheck* check = page_.get();
    QObject::connect(check->page.get(), &QWebEnginePage::loadFinished, check->page.get(), [check](bool ok) {
        check->finished = true;
        check->loaded = ok;
    });
    check->page->setHtml(QStringLiteral("<html><body><p>Certivo</p></body></html>"));
}

bool SystemEnvironmentProbe::webEngineLoadsPage()
{
    startWebEngine();
    if (!page_->finished) {
        QEventLoop loop;
        QObject::connect(page_->page.get(), &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(PageTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const bool loaded = page_->finished && page_->loaded;
    page_.reset();
    return loaded;
}

bool SystemEnvironmentProbe::xmlDocumentWorks()
{
    xml::XmlDocument document;
    return document.loadXml(QStringLiteral("<XML ver=\"test\"><DOCUMENT/></XML>"))
        && document.documentElement().attribute(QStringLiteral("ver")) == QLatin1String("test");
}

EnvironmentProbe::CryptoServices SystemEnvironmentProbe::cryptoServicesWork()
{
    if (crypto::CryptInit())
        return CryptoServices::Available;
    return crypto::CryptProvidersLoaded() ? CryptoServices::SelfTestFailed : CryptoServices::Missing;
}
