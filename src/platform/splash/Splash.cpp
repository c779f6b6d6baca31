#include "platform/splash/Splash.h"

#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSplashScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace splash {
namespace {

QString& version()
{
    static QString text;
    return text;
}

const QColor kDeepBlue(0x1d, 0x3f, 0x72);
const QColor kLightBlue(0x5b, 0x8f, 0xd0);
} // namespace

QString SplashString(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("Świadectwa Zentira");
    case 1:
        return QStringLiteral("BRASKO");
    case 2:
        return version();
    default:
        return QString();
    }
}

void setVersionText(const QString& text)
{
    version() = text;
}

QString versionText()
{
    return version();
}

QIcon ProgramIcon()
{
    // The drawn picture for any size, the rendered sizes where a desktop prefers them.
    static const QIcon icon = [] {
        QIcon made(QStringLiteral(":/icons/certivo.svg"));
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            made.addFile(QStringLiteral(":/icons/certivo-%1.png").arg(size), QSize(size, size));
        return made;
    }();
    return icon;
}

QPixmap SplashPicture()
{
    QPixmap pixmap(480, 300);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, pixmap.height());
    sky.setColorAt(0, kLightBlue);
    sky.setColorAt(1, kDeepBlue);
    p.fillRect(pixmap.rect(), sky);

    p.drawPixmap(QRect(300, 50, 160, 160), ProgramIcon().pixmap(160, 160));

    QFont title = QApplication::font();
    title.setPointSize(24);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(28, 60, 280, 80), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               SplashString(0));

    QFont body = QApplication::font();
    body.setPointSize(11);
    p.setFont(body);
    p.setPen(QColor(0xe6, 0xee, 0xf8));
    p.drawText(QRectF(28, 150, 260, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Wypełnianie i drukowanie świadectw szkolnych"));
    if (!version().isEmpty())
        p.drawText(QRectF(28, 250, 260, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("wersja ") + version());
    p.drawText(QRectF(28, 270, 260, 24), Qt::AlignLeft | Qt::AlignVCenter, SplashString(1));
    return pixmap;
}

void ShowStartupSplash(int milliseconds, const std::function<void()>& whileShown)
{
    if (milliseconds <= 0) {
        if (whileShown)
            whileShown();
        return;
    }
    QSplashScreen window(SplashPicture());
    window.setWindowIcon(ProgramIcon());
    window.show();
    QEventLoop wait;
    // A coarse timer may end the splash up to 5 % early or late; it is shown for its time.
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &wait, &QEventLoop::quit);
    // Queued behind the window's first events, so that the splash is drawn first.
    if (whileShown)
        QTimer::singleShot(0, &wait, whileShown);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    window.close();
}

AboutBox::AboutBox(const QString& credits, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("O programie"));
    setWindowIcon(ProgramIcon());

    auto* picture = new QLabel(this);
    picture->setPixmap(SplashPicture());

    QString html;
    for (const QString& line : credits.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            html += line.toHtmlEscaped() + QStringLiteral("<br>");
            continue;
        }
        html += QStringLiteral("<b>") + line.left(colon + 1).toHtmlEscaped() + QStringLiteral("</b> ")
            + line.mid(colon + 1).trimmed().toHtmlEscaped() + QStringLiteral("<br>");
    }
    CreditsL = new QLabel(this);
    CreditsL->setObjectName(QStringLiteral("CreditsL"));
    CreditsL->setTextFormat(Qt::RichText);
    CreditsL->setText(html);
    CreditsL->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkBB"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(CreditsL);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ShowAbout(QWidget* parent, const QString& credits)
{
    AboutBox box(credits, parent);
    ui::runModal(box);
}

} // namespace splash
