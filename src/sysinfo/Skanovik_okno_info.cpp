#include "sysinfo/Skanovik_okno_info.h"

#include "sysinfo/GathererHelpers.h"
#include "sysinfo/ToolPictures.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int pixelSize, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    l->move(x, y);
    l->adjustSize();
    return l;
}

} // namespace

TZOkno_info::TZOkno_info(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ZOkno_info"));
    setWindowTitle(QStringLiteral("O programie"));
    setFixedSize(292, 173);

    Ramka = new QFrame(this);
    Ramka->setObjectName(QStringLiteral("Ramka"));
    Ramka->setGeometry(10, 10, 272, 153);
    Ramka->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Ramka->setLineWidth(2);

    IkonKaInfo = new QLabel(Ramka);
    IkonKaInfo->setObjectName(QStringLiteral("IkonKaInfo"));
    IkonKaInfo->setGeometry(24, 24, 49, 49);
    IkonKaInfo->setPixmap(ToolIcon().pixmap(48, 48));

    lbNapis_Info = label(Ramka, "lbNapis_Info", QStringLiteral("Skanovik"), 86, 12, 32, true);
    lbNapis_Wersja = label(Ramka, "lbNapis_Wersja", QString(), 88, 48, 12);
    lbNapis_Autor = label(Ramka, "lbNapis_Autor", QStringLiteral("autorzy:"), 88, 80, 12);
    lbNapis_QZ = label(Ramka, "lbNapis_QZ", QStringLiteral("Zespół Certivo"), 136, 80, 12);
    lbNapis_XJ = label(Ramka, "lbNapis_XJ", QStringLiteral("Pomoc techniczna"), 136, 96, 12);
    // The names stand a blank after "autorzy:" also where the font is wider than the one
    // their place was measured for.
    const int namesX = std::max(lbNapis_QZ->x(), lbNapis_Autor->geometry().right() + 1
                                                     + lbNapis_Autor->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    lbNapis_QZ->move(namesX, lbNapis_QZ->y());
    lbNapis_XJ->move(namesX, lbNapis_XJ->y());

    // A click on the box, its panel or a label closes it; a click on the picture does not.
    for (QWidget* w : {static_cast<QWidget*>(Ramka), static_cast<QWidget*>(IkonKaInfo),
                       static_cast<QWidget*>(lbNapis_Info), static_cast<QWidget*>(lbNapis_Wersja),
                       static_cast<QWidget*>(lbNapis_Autor), static_cast<QWidget*>(lbNapis_QZ),
                       static_cast<QWidget*>(lbNapis_XJ)})
        w->installEventFilter(this);
}

void TZOkno_info::Zamknij()
{
    reject();
}

void TZOkno_info::FormActivate()
{
    lbNapis_Wersja->setText(QStringLiteral("wersja programu: ") + OwnVersionText());
    lbNapis_Wersja->adjustSize();
}

void TZOkno_info::showEvent(QShowEvent* event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void TZOkno_info::Obsluga_klawiszy(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        Zamknij();
    event->accept();
}

void TZOkno_info::keyPressEvent(QKeyEvent* event)
{
    // Every key but Esc is ignored (the dialog's own Enter handling included).
    Obsluga_klawiszy(event);
}

void TZOkno_info::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Zamknij();
}

bool TZOkno_info::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        // The picture swallows its clicks so that they do not reach the panel beneath.
        if (watched == IkonKaInfo)
            return true;
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Zamknij();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
