#include "sysinfo/Skanovik_okno_kom.h"

#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

TZOkno_Kom::TZOkno_Kom(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ZOkno_Kom"));
    setWindowTitle(QStringLiteral("Proszę czekać..."));
    setFixedSize(292, 123);
    setModal(false);

    Ramka = new QFrame(this);
    Ramka->setObjectName(QStringLiteral("Ramka"));
    Ramka->setGeometry(10, 10, 272, 103);
    Ramka->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    lbNapis_Komunikat = new QLabel(QStringLiteral("Trwa zbieranie informacji o systemie."), Ramka);
    lbNapis_Komunikat->setObjectName(QStringLiteral("lbNapis_Komunikat"));
    lbNapis_Komunikat->setGeometry(1, 1, 270, 101);
    lbNapis_Komunikat->setAlignment(Qt::AlignCenter);
    lbNapis_Komunikat->setWordWrap(true);
    QFont bold = lbNapis_Komunikat->font();
    bold.setBold(true);
    lbNapis_Komunikat->setFont(bold);

    ui::centreWindow(*this);
}

void TZOkno_Kom::showAndPaint()
{
    show();
    // The gathering that follows blocks the thread, so the box must be drawn now;
    // user input waits until the gathering is over.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}
