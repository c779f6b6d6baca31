// Renders the programs' drawn icons (resources/icons/<name>.svg) into the PNG sizes that
// are committed beside them, for desktops and window managers that take no SVG.
//   render-icons <folder> <name>...
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: render-icons <folder> <name>...\n";
        return 2;
    }
    const QString folder = args.at(1);
    for (const QString& name : args.mid(2)) {
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            QImageReader reader(folder + QLatin1Char('/') + name + QStringLiteral(".svg"), "svg");
            reader.setScaledSize(QSize(size, size));
            const QImage image = reader.read();
            const QString target = QStringLiteral("%1/%2-%3.png").arg(folder, name).arg(size);
            if (image.isNull() || !image.save(target, "PNG")) {
                QTextStream(stderr) << "cannot render " << target << ": " << reader.errorString() << "\n";
                return 1;
            }
        }
    }
    return 0;
}
