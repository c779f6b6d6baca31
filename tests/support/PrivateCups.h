#pragma once
// A CUPS scheduler of the test's own: its configuration, spool and logs in a temporary
// folder, reached through a local socket, with queues whose device is a file. The
// program's CUPS calls go to it once it runs (CUPS_SERVER). Nothing of the machine's own
// printing is touched.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <cstdlib>

namespace testing_support {

class PrivateCups {
public:
    PrivateCups()
    {
        const QString cupsd = find(QStringLiteral("cupsd"));
        lpadmin_ = find(QStringLiteral("lpadmin"));
        if (cupsd.isEmpty() || lpadmin_.isEmpty()) {
            problem_ = QStringLiteral("cupsd or lpadmin is not installed (package cups)");
            return;
        }
        if (!dir_.isValid()) {
            problem_ = QStringLiteral("no temporary folder");
            return;
        }
        const QString d = dir_.path();
        for (const char* sub : {"spool", "tmp", "cache", "state", "log", "ppd"})
            QDir(d).mkpath(QString::fromLatin1(sub));
        socket_ = d + QStringLiteral("/cups.sock");
        write(QStringLiteral("cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                             "</Policy>\n")
                  .arg(socket_));
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral("FileDevice Yes\nServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\n"
                             "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/log/error_log\n"
                             "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                             "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nSandboxing Relaxed\n")
                  .arg(d));
        // A queue that takes PDF as it is: its one filter passes the document through
        // unchanged to the file.
        write(QStringLiteral("pdf.ppd"), ppd("PDFFILE.PPD", "PDF file", "*cupsFilter: \"application/pdf 0 gziptoany\"", true));
        // An office printer's queue: A4 and A3 with A4 as default, every PDF going through
        // the standard pdftopdf filter, which fits the document to the job's paper (its
        // default when the job names none).
        const char* pdftopdf = "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"";
        write(QStringLiteral("office.ppd"), ppd("OFFICE.PPD", "Office", pdftopdf, true));
        // The same printer with A4 paper alone.
        write(QStringLiteral("a4only.ppd"), ppd("A4ONLY.PPD", "A4 only", pdftopdf, false));
        // The office printer that prints both sides, on the long edge unless told otherwise.
        write(QStringLiteral("duplex.ppd"), ppd("DUPLEX.PPD", "Duplex", pdftopdf, true, true));
        daemon_.setWorkingDirectory(d);
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        daemon_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                              QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
        if (!daemon_.waitForStarted(5000)) {
            problem_ = QStringLiteral("cupsd did not start: ") + daemon_.errorString();
            return;
        }
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(socket_) && t.elapsed() < 10000 && daemon_.state() == QProcess::Running)
            QThread::msleep(50);
        if (!QFileInfo::exists(socket_)) {
            problem_ = QStringLiteral("cupsd did not open its socket: ") + QString::fromLocal8Bit(daemon_.readAll())
                + log();
            return;
        }
        qputenv("CUPS_SERVER", socket_.toLocal8Bit());
        cupsSetServer(socket_.toLocal8Bit().constData());
        running_ = true;
    }

    ~PrivateCups()
    {
        if (running_) {
            qunsetenv("CUPS_SERVER");
            cupsSetServer(nullptr);
        }
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(5000))
                daemon_.kill();
            daemon_.waitForFinished(2000);
        }
    }

    bool running() const { return running_; }
    // Why the scheduler does not run.
    QString problem() const { return problem_; }
    // The local socket the scheduler listens on.
    QString socket() const { return socket_; }

    // The printers a queue can be: the raw one passes the PDF through as it is; the office
    // printer (A4 and A3), the A4 printer and the office printer with both sides run it
    // through pdftopdf.
    enum class Kind { Raw, Office, A4Only, Duplex };

    // Adds an enabled queue printing into a file of the folder; its path, empty on failure.
    QString addFileQueue(const QString& name, Kind kind = Kind::Raw)
    {
        if (kind != Kind::Raw && !QFileInfo::exists(QStringLiteral("/usr/lib/cups/filter/pdftopdf"))) {
            problem_ = QStringLiteral("the pdftopdf filter is not installed (package cups-filters)");
            return {};
        }
        const char* ppd = kind == Kind::Raw ? "/pdf.ppd" : kind == Kind::Office ? "/office.ppd"
                        : kind == Kind::Duplex ? "/duplex.ppd" : "/a4only.ppd";
        const QString out = dir_.path() + QStringLiteral("/") + name + QStringLiteral(".out");
        QProcess p;
        p.start(lpadmin_, {QStringLiteral("-h"), socket_, QStringLiteral("-p"), name, QStringLiteral("-v"),
                           QStringLiteral("file://") + out, QStringLiteral("-P"), dir_.path() + QString::fromLatin1(ppd),
                           QStringLiteral("-E")});
        if (!p.waitForFinished(10000) || p.exitCode() != 0) {
            problem_ = QStringLiteral("lpadmin failed: ") + QString::fromLocal8Bit(p.readAll());
            return {};
        }
        return out;
    }

    // Makes a queue the scheduler's default destination.
    bool makeDefault(const QString& queue)
    {
        QProcess p;
        p.start(lpadmin_, {QStringLiteral("-h"), socket_, QStringLiteral("-d"), queue});
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }

    // Runs a CUPS admin command (cupsreject, cupsdisable, ...) on a queue.
    bool run(const QString& command, const QString& queue)
    {
        QProcess p;
        p.start(find(command), {QStringLiteral("-h"), socket_, queue});
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }

    // Waits until the file holds `size` bytes (the job went through); its content.
    QByteArray waitForFile(const QString& path, qint64 size, int timeoutMs = 20000) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (QFileInfo(path).size() >= size) {
                QThread::msleep(100);
                QFile f(path);
                if (f.open(QIODevice::ReadOnly))
                    return f.readAll();
            }
            QThread::msleep(100);
        }
        return {};
    }

    // What the queue received for a job: its job attributes as texts ("copies" "3",
    // "page-ranges" "2-2", "media" "iso_a3_297x420mm"), as the scheduler keeps them.
    QMap<QString, QString> jobAttributes(int jobId) const
    {
        QMap<QString, QString> result;
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
            if (!ippGetName(a) || ippGetGroupTag(a) != IPP_TAG_JOB)
                continue;
            char text[1024];
            ippAttributeString(a, text, sizeof text);
            result.insert(QString::fromUtf8(ippGetName(a)), QString::fromUtf8(text));
        }
        ippDelete(response);
        return result;
    }

    // Waits until the scheduler has finished a job (the file is then complete).
    bool waitForJob(int jobId, int timeoutMs = 30000) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            const QString state = jobAttributes(jobId).value(QStringLiteral("job-state"));
            if (state == QLatin1String("completed"))
                return true;
            if (state == QLatin1String("aborted") || state == QLatin1String("canceled"))
                return false;
            QThread::msleep(100);
        }
        return false;
    }

    QString log() const
    {
        QFile f(dir_.path() + QStringLiteral("/log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(2000)) : QString();
    }

private:
    static QString find(const QString& program)
    {
        return QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                        QStringLiteral("/sbin"), QStringLiteral("/bin")});
    }

    // A printer description of one of the test queues: its filter line, A4 as default
    // paper, A3 beside it where asked, and where asked both sides, the long edge as default.
    static QString ppd(const char* fileName, const char* model, const char* filter, bool a3, bool duplex = false)
    {
        QString text = QStringLiteral("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                                      "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"%1\"\n"
                                      "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*ModelName: \"%2\"\n"
                                      "*ShortNickName: \"%2\"\n*NickName: \"%2\"\n*PSVersion: \"(3010.000) 0\"\n"
                                      "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
                                      "*FileSystem: False\n*Throughput: \"1\"\n*TTRasterizer: Type42\n%3\n"
                                      "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
                                      "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n")
                           .arg(QLatin1String(fileName), QLatin1String(model), QLatin1String(filter));
        if (a3)
            text += QStringLiteral("*PageSize A3/A3: \"<</PageSize[842 1191]>>setpagedevice\"\n");
        text += QStringLiteral("*CloseUI: *PageSize\n*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n");
        if (a3)
            text += QStringLiteral("*ImageableArea A3/A3: \"0 0 842 1191\"\n");
        text += QStringLiteral("*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n");
        if (a3)
            text += QStringLiteral("*PaperDimension A3/A3: \"842 1191\"\n");
        if (duplex)
            text += QStringLiteral("*OpenUI *Duplex/2-Sided Printing: PickOne\n*OrderDependency: 20 AnySetup *Duplex\n"
                                   "*DefaultDuplex: DuplexNoTumble\n"
                                   "*Duplex None/Off: \"<</Duplex false>>setpagedevice\"\n"
                                   "*Duplex DuplexNoTumble/Long Edge: \"<</Duplex true/Tumble false>>setpagedevice\"\n"
                                   "*Duplex DuplexTumble/Short Edge: \"<</Duplex true/Tumble true>>setpagedevice\"\n"
                                   "*CloseUI: *Duplex\n");
        return text;
    }

    void write(const QString& name, const QString& text)
    {
        QFile f(dir_.path() + QLatin1Char('/') + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }

    QTemporaryDir dir_;
    QString socket_;
    QString lpadmin_;
    QProcess daemon_;
    QString problem_;
    bool running_ = false;
};

} // namespace testing_support
