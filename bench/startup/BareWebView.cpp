// The least a program can do to show a page in the web engine: an application, one
// QWebEngineView, a one-line page; the window appears once the page has loaded. The
// start-up script times this beside the certificate program's start to its first dialog.
#include <QApplication>
#include <QWebEngineView>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("bare-webengine-view"));
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&view] { view.show(); });
    view.setHtml(QStringLiteral("<html><body><p>Certivo</p></body></html>"));
    return app.exec();
}
