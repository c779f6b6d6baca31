#include "sysinfo/SkanovikMain.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Translations.h"
#include "sysinfo/Skanovik_okno_gl.h"
#include "sysinfo/Skanovik_okno_info.h"
#include "sysinfo/ToolPictures.h"

#include <QApplication>
#include <exception>

int SkanovikMain(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skanovik"));
    QApplication::setWindowIcon(ToolIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("skanovik"));
    ui::installPolishTranslations(app);
    try {
        // The main window gathers the first tree while it is being made, before it is shown.
        TZOkno_gl ZOkno_gl;
        TZOkno_info ZOkno_info(&ZOkno_gl);
        ZOkno_gl.setAboutBox(&ZOkno_info);
        ZOkno_gl.show();
        app.exec();
    } catch (const std::exception& e) {
        ui::showMessage(nullptr, ui::Icon::Error, QString::fromLocal8Bit(e.what()), ui::Ok, ui::Ok,
                        QStringLiteral("Skanovik"));
    }
    return 0;
}
