// Takes the pictures of the help book from the running programs: the certificate program
// with the sample class open (the user answered by a short script, not by hand), and the
// support tool. Run under an X server of a fixed size (scripts/help-screenshots), never by
// the tests. Usage: help-shots certivo|skanovik <output folder> <sample file>
#include "app/certivo/CertificateProgram.h"
#include "certificate/QN_Crtv.h"
#include "certificate/QN_SlowMiejsc.h"
#include "core/ProgramStartup.h"
#include "core/QN_Main.h"
#include "core/QX_Uzytkownik.h"
#include "core/ShippedData.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Translations.h"
#include "sysinfo/Skanovik_okno_gl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

QString outputFolder;

// The window's pixels as the X server shows them (page views included), made small: the
// pictures are screens of few colours, so a palette keeps them a fraction of full colour.
bool shoot(QWidget* widget, const QString& name, int width)
{
    const QRect area = widget->isWindow() ? widget->frameGeometry()
                                          : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    QImage image = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                       .toImage();
    if (image.width() > width)
        image = image.scaledToWidth(width, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const QString path = QDir(outputFolder).filePath(name);
    const bool saved = image.save(path, "PNG", 9);
    std::fprintf(stderr, "%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    return saved;
}

// Answers the open dialog with the sample file.
class SampleFile : public ui::FileDialogService {
public:
    explicit SampleFile(QString path) : path_(std::move(path)) {}
    QString openFile(QWidget*, const ui::FileDialogRequest&) override { return path_; }
    QString saveFile(QWidget*, const ui::FileDialogRequest&) override { return QString(); }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return QString(); }

private:
    QString path_;
};

// Steps run one after another from a timer; a step returns false to be asked again later.
class Script : public QObject {
public:
    void then(std::function<bool()> step) { steps_.push_back(std::move(step)); }
    void wait(int ms)
    {
        then([this, ms] {
            waited_ += 250;
            if (waited_ < ms)
                return false;
            waited_ = 0;
            return true;
        });
    }
    void start()
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            if (busy_)
                return;
            busy_ = true;
            if (std::getenv("HELP_SHOTS_TRACE"))
                std::fprintf(stderr, "step %zu\n", next_);
            if (next_ < steps_.size() && steps_[next_]())
                ++next_;
            busy_ = false;
            if (next_ == steps_.size()) {
                std::fflush(stderr);
                _exit(failed ? 1 : 0); // nothing of the session is kept
            }
        });
        timer->start(250);
        QTimer::singleShot(120000, [] {
            std::fprintf(stderr, "timed out\n");
            _exit(2);
        });
    }
    bool failed = false;

private:
    std::vector<std::function<bool()>> steps_;
    size_t next_ = 0;
    int waited_ = 0;
    bool busy_ = false;
};

int certificateProgram(const QString& sample)
{
    help::setHelpFolder(QStringLiteral(HELP_BUILD_DIR));
    SampleFile files(sample);
    ui::installFileDialogs(&files);
    InstallCertificateProgram(); // as the program's own main does
    Script script;
    auto crtv = [] { return MainFORM() ? MainFORM()->findChild<TCrtvFORM*>() : nullptr; };
    auto shootModal = [&script](const QString& name, int width) {
        return [&script, name, width] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return false;
            script.failed |= !shoot(modal, name, width);
            modal->close();
            return true;
        };
    };
    script.then([] {
        auto* dialog = qobject_cast<TUzytkownikFORM*>(QApplication::activeModalWidget());
        if (!dialog)
            return false;
        dialog->UzytkownikCB->setEditText(QStringLiteral("Anna Kowalska"));
        dialog->AdvGlowButton1->click();
        return true;
    });
    script.then([] {
        if (!MainFORM() || !MainFORM()->isVisible())
            return false;
        QTimer::singleShot(0, [] { MainFORM()->OtworzMI->trigger(); });
        return true;
    });
    script.then([crtv] { return crtv() != nullptr; });
    script.wait(1500);
    script.then([&script, crtv] {
        QTreeWidget* list = crtv()->OsobyLV;
        list->setCurrentItem(list->topLevelItem(1));
        script.failed |= !shoot(MainFORM(), QStringLiteral("okno_glowne.png"), 720);
        script.failed |= !shoot(crtv()->StronyPC, QStringLiteral("osoby.png"), 720);
        return true;
    });
    script.then([crtv] {
        QTimer::singleShot(0, [crtv] { crtv()->Modyfikuj1Click(); });
        return true;
    });
    script.wait(1000);
    script.then(shootModal(QStringLiteral("dane_osobowe.png"), 620));
    script.then([crtv] {
        crtv()->StronyPC->setCurrentIndex(1);
        return true;
    });
    script.wait(1500);
    script.then([&script, crtv] {
        script.failed |= !shoot(crtv()->StronyPC, QStringLiteral("oceny.png"), 720);
        crtv()->StronyPC->setCurrentIndex(2);
        return true;
    });
    script.wait(5000);
    script.then([&script, crtv] {
        script.failed |= !shoot(crtv()->StronyPC, QStringLiteral("strona_1.png"), 720);
        crtv()->StronyPC->setCurrentIndex(3);
        return true;
    });
    script.wait(5000);
    script.then([&script, crtv] {
        script.failed |= !shoot(crtv()->StronyPC, QStringLiteral("strona_2.png"), 720);
        QTimer::singleShot(0, [] { MainFORM()->Sownikmiejscowoci1->trigger(); });
        return true;
    });
    script.wait(1000);
    script.then([] {
        // A few places, as a school's dictionary would hold them.
        TSlownikMiejscowosciFORM& dictionary = SlownikMiejscowosciFORM();
        const char* pairs[][2] = {{"Kielce", "Kielcach"}, {"Busko-Zdrój", "Busku-Zdroju"}, {"Nowy Sącz", "Nowym Sączu"},
                                  {"Wrocław", "Wrocławiu"}};
        for (const auto& pair : pairs) {
            dictionary.MianE->setText(QString::fromUtf8(pair[0]));
            dictionary.MiejE->setText(QString::fromUtf8(pair[1]));
            dictionary.DodajB->click();
        }
        dictionary.MianE->setText(QStringLiteral("Radom"));
        dictionary.MiejE->setText(QStringLiteral("Radomiu"));
        return true;
    });
    script.then([&script] {
        script.failed |= !shoot(&SlownikMiejscowosciFORM(), QStringLiteral("slownik_miejscowosci.png"), 520);
        // Its help button, while the dictionary is open.
        SlownikMiejscowosciFORM().PodpowiedzBB->click();
        return true;
    });
    script.wait(1000);
    script.then([&script] {
        help::HelpWindow* window = help::existingHelpWindow();
        const bool shown = window && window->isVisible() && window->windowModality() == Qt::ApplicationModal
            && window->currentPage().endsWith(QLatin1String("slownik_miejscowosci.html"));
        std::fprintf(stderr, "help of the place dictionary %s\n", shown ? "shown" : "NOT SHOWN");
        script.failed |= !shown;
        if (window)
            window->close();
        SlownikMiejscowosciFORM().close();
        return true;
    });
    script.wait(500);
    script.then([crtv] {
        // F1 on the grades tab.
        crtv()->StronyPC->setCurrentIndex(1);
        MainFORM()->Tematypomocy1->trigger();
        return true;
    });
    script.wait(1000);
    script.then([&script] {
        help::HelpWindow* window = help::existingHelpWindow();
        script.failed |= !window || !shoot(window, QStringLiteral("okno_pomocy.png"), 720);
        return true;
    });
    script.start();

    StartupOptions options;
    options.shippedDataFolder = ShippedDataFolder();
    options.splashMilliseconds = 0;
    return RunProgram({}, options);
}

int supportTool()
{
    TZOkno_gl window;
    window.show();
    Script script;
    script.wait(2500);
    script.then([&] {
        script.failed |= !shoot(&window, QStringLiteral("skanovik.png"), 600);
        return true;
    });
    script.start();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ui::installPolishTranslations(app);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: help-shots certivo|skanovik <output folder> [<sample file>]\n");
        return 2;
    }
    outputFolder = args.at(2);
    QDir().mkpath(outputFolder);
    if (args.at(1) == QLatin1String("skanovik"))
        return supportTool();
    return certificateProgram(args.value(3));
}
