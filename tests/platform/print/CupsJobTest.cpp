// Printing a PDF through a real CUPS scheduler of the test's own.
#include "platform/print/CupsJob.h"
#include "platform/print/PrintOutput.h"
#include "support/PdfInMemory.h"
#include "support/PrivateCups.h"
#include "support/SmallDisk.h"
#include "support/UiDoubles.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QPdfWriter>
#include <QRadioButton>
#include <QSpinBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Pages first to last of a document whose page k says "Strona k". With pictureBytes, each
// page also carries a grey picture of its own made of that many random bytes or a few more,
// kept lossless: no compression makes it smaller, so the page's size does not depend on the
// font its text is drawn with.
QByteArray pagesPdf(int first, int last, const QPageLayout& sheet = print::A4Sheet(), int pictureBytes = 0)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(sheet);
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const int side = int(std::ceil(std::sqrt(double(pictureBytes))));
    for (int k = first; k <= last; ++k) {
        if (k > first)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Strona %1").arg(k));
        if (side > 0) {
            QImage noise(side, side, QImage::Format_Grayscale8);
            QRandomGenerator random{quint32(k)};
            for (int y = 0; y < side; ++y) {
                uchar* line = noise.scanLine(y);
                for (int x = 0; x < side; ++x)
                    line[x] = uchar(random.generate());
            }
            painter.drawImage(QRect(100, 300, 2000, 2000), noise);
        }
    }
    painter.end();
    return bytes;
}

QByteArray twoPages(const QPageLayout& sheet = print::A4Sheet())
{
    return pagesPdf(1, 2, sheet);
}

// The size of every page of a PDF in whole points, with the text of each page.
QStringList pagesAndTexts(const QByteArray& pdf)
{
    testing_support::PdfInMemory opened(pdf);
    QPdfDocument& doc = opened.doc;
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QSizeF s = doc.pagePointSize(i);
        out << QStringLiteral("%1x%2 %3")
                   .arg(qRound(s.width()))
                   .arg(qRound(s.height()))
                   .arg(doc.getAllText(i).text().simplified());
    }
    return out;
}

// The text of every page.
QStringList textsOf(const QByteArray& pdf)
{
    QStringList texts;
    for (const QString& page : pagesAndTexts(pdf))
        texts << page.section(QLatin1Char(' '), 1);
    return texts;
}

int pagesOf(const QByteArray& pdf)
{
    return int(pagesAndTexts(pdf).size());
}

QPageLayout a3Landscape()
{
    return QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF());
}

// The printer dialog answered by the test: its choices, the paper it opened on kept.
print::PrinterChooser answer(const QString& printer, int copies = 1, int from = 0, int to = 0)
{
    return [=](QWidget*, int) {
        print::PrinterChoice c;
        c.printer = printer;
        c.copies = copies;
        c.fromPage = from;
        c.toPage = to;
        return std::optional<print::PrinterChoice>(c);
    };
}

// The cursor the program shows over its windows: its shape, or -1 for the windows' own.
int shownCursor()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}

constexpr int kBusy = int(Qt::WaitCursor);

// A file of the print that is a pipe, read by a thread of its own: the cursor is noted
// when the first bytes come, while the program cannot have finished writing (the pipe
// holds less than it writes), and before the rest is taken.
class WatchedFile {
public:
    explicit WatchedFile(const QString& path)
        : path_(path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (mkfifo(name.constData(), 0600) != 0)
            return;
        // Open without a writer, so that the program's open does not wait for the reader.
        fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0)
            holds_ = fcntl(fd_, F_SETPIPE_SZ, 4096);
        if (fd_ >= 0 && holds_ > 0)
            reader_ = std::thread([this] { read(); });
    }
    ~WatchedFile()
    {
        stop_ = true;
        if (reader_.joinable())
            reader_.join();
        if (fd_ >= 0)
            ::close(fd_);
        QFile::remove(path_);
    }
    bool ready() const { return reader_.joinable(); }
    int holds() const { return holds_; } // bytes the pipe holds before the writer waits
    // After the print: the cursor while the file was written (0: nothing was written), and
    // what was written.
    int cursorWhileWritten()
    {
        finish();
        return cursor_;
    }
    QByteArray written()
    {
        finish();
        return bytes_;
    }

private:
    void finish()
    {
        stop_ = true;
        if (reader_.joinable())
            reader_.join();
    }
    void read()
    {
        bool writing = false;
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            const int ready = poll(&p, 1, 20);
            if (ready == 0 && stop_ && !writing)
                return; // nothing was written
            if (ready <= 0)
                continue;
            if (!writing)
                cursor_ = shownCursor();
            writing = true;
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n == 0)
                return; // the writer closed the file
            if (n > 0)
                bytes_.append(chunk, n);
            else if (errno != EAGAIN && errno != EINTR)
                return;
        }
    }

    QString path_;
    int fd_ = -1;
    int holds_ = 0;
    std::atomic<bool> stop_{false};
    std::thread reader_;
    int cursor_ = 0;
    QByteArray bytes_;
};

// Stands between the program and the scheduler, passing every byte on both ways, and
// notes the program's cursor whenever bytes of a request of the program arrive: the
// program waits for the answer meanwhile, which is passed on only after the note.
class WatchedScheduler {
public:
    explicit WatchedScheduler(const QString& scheduler)
        : scheduler_(QFile::encodeName(scheduler))
        , socket_(QFile::encodeName(dir_.filePath(QStringLiteral("watched.sock"))))
    {
        listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(socket_);
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(listen_, 8) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0)
            return;
        passer_ = std::thread([this] { pass(); });
    }
    ~WatchedScheduler()
    {
        if (passer_.joinable()) {
            (void)!::write(wake_[1], "x", 1);
            passer_.join();
        }
        for (const int fd : {listen_, wake_[0], wake_[1]})
            if (fd >= 0)
                ::close(fd);
    }
    bool ready() const { return passer_.joinable(); }
    QByteArray socket() const { return socket_; }
    std::vector<int> cursors() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return cursors_;
    }

private:
    static sockaddr_un addressOf(const QByteArray& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        return address;
    }
    // Passes what one side sent to the other; false when the side closed.
    bool passOn(int from, int to, bool fromProgram)
    {
        char chunk[65536];
        const ssize_t n = ::read(from, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        if (fromProgram) {
            const std::lock_guard<std::mutex> lock(mutex_);
            cursors_.push_back(shownCursor());
        }
        for (ssize_t sent = 0; sent < n;) {
            const ssize_t w = ::write(to, chunk + sent, size_t(n - sent));
            if (w <= 0)
                return false;
            sent += w;
        }
        return true;
    }
    void pass()
    {
        std::vector<std::pair<int, int>> links; // the program's end, the scheduler's
        for (;;) {
            std::vector<pollfd> fds{{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            for (const auto& [program, scheduler] : links) {
                fds.push_back({program, POLLIN, 0});
                fds.push_back({scheduler, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
                break;
            if (fds[1].revents)
                break;
            std::vector<std::pair<int, int>> open;
            for (size_t i = 0; i < links.size(); ++i) {
                const auto [program, scheduler] = links[i];
                bool up = true;
                if (fds[2 + 2 * i].revents)
                    up = passOn(program, scheduler, true);
                if (up && fds[3 + 2 * i].revents)
                    up = passOn(scheduler, program, false);
                if (up) {
                    open.push_back(links[i]);
                } else {
                    ::close(program);
                    ::close(scheduler);
                }
            }
            links = open;
            if (fds[0].revents & POLLIN) {
                const int program = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                const int scheduler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_un address = addressOf(scheduler_);
                if (program >= 0 && scheduler >= 0
                    && ::connect(scheduler, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                    links.push_back({program, scheduler});
                } else {
                    for (const int fd : {program, scheduler})
                        if (fd >= 0)
                            ::close(fd);
                }
            }
        }
        for (const auto& [program, scheduler] : links) {
            ::close(program);
            ::close(scheduler);
        }
    }

    QTemporaryDir dir_;
    QByteArray scheduler_;
    QByteArray socket_;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    std::thread passer_;
    mutable std::mutex mutex_;
    std::vector<int> cursors_;
};

class CupsJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!cups.running())
            GTEST_SKIP() << "private CUPS scheduler not available: " << cups.problem().toStdString();
    }
    testing_support::PrivateCups cups;
};

TEST_F(CupsJobTest, ThePdfReachesTheQueueAsItIs)
{
    const QString out = cups.addFileQueue(QStringLiteral("swiadectwa"));
    ASSERT_FALSE(out.isEmpty()) << cups.problem().toStdString();
    const QByteArray pdf = twoPages();
    print::CupsJobRequest request;
    request.printer = QStringLiteral("swiadectwa");
    request.title = QStringLiteral("Świadectwa Zentira");
    const print::CupsJobResult sent = print::SendPdfToCups(pdf, request);
    ASSERT_TRUE(sent.ok) << sent.error.toStdString();
    EXPECT_GT(sent.jobId, 0);
    const QByteArray received = cups.waitForFile(out, pdf.size());
    EXPECT_EQ(received, pdf) << cups.log().toStdString();
    EXPECT_EQ(pagesOf(received), 2);
}

TEST_F(CupsJobTest, RefusalsAreReportedWithTheirReason)
{
    testing_support::MessageRecorder messages;
    print::CupsJobRequest request;
    request.printer = QStringLiteral("nie-ma-takiej");
    print::CupsJobResult r = print::SendPdfToCups(twoPages(), request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QLatin1String("nie-ma-takiej"))) << r.error.toStdString();

    ASSERT_FALSE(cups.addFileQueue(QStringLiteral("odrzuca")).isEmpty());
    ASSERT_TRUE(cups.run(QStringLiteral("cupsreject"), QStringLiteral("odrzuca")));
    request.printer = QStringLiteral("odrzuca");
    r = print::SendPdfToCups(twoPages(), request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("nie przyjęła"))) << r.error.toStdString();

    // Through the print path: the refusal is shown, nothing counts as printed.
    print::installPrinterChooser([](QWidget*, int) {
        print::PrinterChoice c;
        c.printer = QStringLiteral("odrzuca");
        return std::optional<print::PrinterChoice>(c);
    });
    EXPECT_FALSE(print::PrintPdf(nullptr, twoPages(), 2, QStringLiteral("Świadectwa Zentira")));
    print::installPrinterChooser({});
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().front().icon, ui::Icon::Error);
}

// What reaches the queue is what the printer dialog chose: the copies and their order,
// the odd or even pages, the sides, no scaling and the paper of the sheets; a page range
// never, since the document is the chosen pages alone.
TEST_F(CupsJobTest, TheJobCarriesTheDialogsChoicesAndThePaper)
{
    ASSERT_FALSE(cups.addFileQueue(QStringLiteral("biuro"), testing_support::PrivateCups::Kind::Office).isEmpty())
        << cups.problem().toStdString();
    using print::PageSet;
    using print::Sides;
    const struct {
        const char* name;
        int copies, from, to;
        bool collate, reverse;
        PageSet pageSet;
        Sides sides;
        bool a3;
        const char* copiesSent;
        const char* handling;
        const char* delivery; // "": none
        const char* pageSetSent;
        const char* sidesSent;
        const char* media;
    } cases[] = {
        {"three copies of page 2", 3, 2, 2, true, false, PageSet::All, Sides::PrinterDefault, false, "3",
         "separate-documents-collated-copies", "", "", "", "iso_a4_210x297mm"},
        {"one copy of all", 1, 0, 0, true, false, PageSet::All, Sides::PrinterDefault, false, "1",
         "separate-documents-collated-copies", "", "", "", "iso_a4_210x297mm"},
        {"A3 sides 1 to 2 of 3 pages", 2, 1, 2, true, false, PageSet::All, Sides::PrinterDefault, true, "2",
         "separate-documents-collated-copies", "", "", "", "iso_a3_297x420mm"},
        {"reversed, not collated, odd pages, one-sided", 2, 0, 0, false, true, PageSet::Odd, Sides::OneSided,
         false, "2", "separate-documents-uncollated-copies", "reverse-order", "odd", "one-sided",
         "iso_a4_210x297mm"},
        {"even pages, both sides on the long edge", 1, 0, 0, true, false, PageSet::Even, Sides::LongEdge, false,
         "1", "separate-documents-collated-copies", "", "even", "two-sided-long-edge", "iso_a4_210x297mm"},
        // The queue counts from the first page it gets, here the document's second.
        {"odd pages of pages 2 to 3", 1, 2, 3, true, false, PageSet::Odd, Sides::ShortEdge, false, "1",
         "separate-documents-collated-copies", "", "even", "two-sided-short-edge", "iso_a4_210x297mm"},
        {"even pages of pages 3 to 3", 1, 3, 3, true, false, PageSet::Even, Sides::PrinterDefault, false, "1",
         "separate-documents-collated-copies", "", "even", "", "iso_a4_210x297mm"},
    };
    testing_support::MessageRecorder messages;
    int jobId = 0;
    for (const auto& c : cases) {
        print::installPrinterChooser([&c](QWidget*, int) {
            print::PrinterChoice choice;
            choice.printer = QStringLiteral("biuro");
            choice.copies = c.copies;
            choice.fromPage = c.from;
            choice.toPage = c.to;
            choice.collate = c.collate;
            choice.reverse = c.reverse;
            choice.pageSet = c.pageSet;
            choice.sides = c.sides;
            return std::optional<print::PrinterChoice>(choice);
        });
        const QPageLayout sheet = c.a3 ? a3Landscape() : print::A4Sheet();
        const int pages = 3; // more pages than the range
        ASSERT_TRUE(print::PrintPdf(nullptr, pagesPdf(1, pages, sheet), pages, QStringLiteral("Świadectwa Zentira"),
                                    sheet))
            << c.name << messages.texts().join(QLatin1Char('|')).toStdString();
        ++jobId; // the scheduler is the test's own: its jobs are numbered from 1
        const QMap<QString, QString> job = cups.jobAttributes(jobId);
        EXPECT_EQ(job.value(QStringLiteral("copies")), QString::fromLatin1(c.copiesSent)) << c.name;
        EXPECT_EQ(job.value(QStringLiteral("multiple-document-handling")), QString::fromLatin1(c.handling))
            << c.name;
        EXPECT_EQ(job.value(QStringLiteral("page-delivery")), QString::fromLatin1(c.delivery)) << c.name;
        EXPECT_EQ(job.value(QStringLiteral("page-set")), QString::fromLatin1(c.pageSetSent)) << c.name;
        EXPECT_EQ(job.value(QStringLiteral("sides")), QString::fromLatin1(c.sidesSent)) << c.name;
        EXPECT_EQ(job.value(QStringLiteral("print-scaling")), QStringLiteral("none")) << c.name;
        EXPECT_FALSE(job.contains(QStringLiteral("page-ranges"))) << c.name;
        EXPECT_EQ(job.value(QStringLiteral("media")), QString::fromLatin1(c.media)) << c.name;
    }
    print::installPrinterChooser({});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

// A page range prints those pages alone, on every kind of queue: a raw queue applies no
// range of its own, and a filtering one does not cut the chosen pages again. Pages 2 to 3
// of 8, two copies, as a class's secretary asked for them.
TEST_F(CupsJobTest, APageRangePrintsThoseSheetsAloneOnEveryQueue)
{
    using Kind = testing_support::PrivateCups::Kind;
    const struct {
        const char* queue;
        Kind kind;
    } queues[] = {{"surowa", Kind::Raw}, {"biuro", Kind::Office}};
    testing_support::MessageRecorder messages;
    int jobId = 0;
    for (const auto& q : queues) {
        const QString out = cups.addFileQueue(QString::fromLatin1(q.queue), q.kind);
        ASSERT_FALSE(out.isEmpty()) << cups.problem().toStdString();
        print::installPrinterChooser(answer(QString::fromLatin1(q.queue), 2, 2, 3));
        ASSERT_TRUE(print::PrintPdf(nullptr, pagesPdf(1, 8), 8, QStringLiteral("Świadectwa Zentira")))
            << q.queue << messages.texts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(cups.waitForJob(++jobId)) << q.queue << cups.log().toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << q.queue;
        const QByteArray received = f.readAll();
        EXPECT_FALSE(cups.jobAttributes(jobId).contains(QStringLiteral("page-ranges"))) << q.queue;
        EXPECT_EQ(cups.jobAttributes(jobId).value(QStringLiteral("copies")), QStringLiteral("2")) << q.queue;
        EXPECT_EQ(textsOf(received), (QStringList{QStringLiteral("Strona 2"), QStringLiteral("Strona 3")})) << q.queue;
    }
    print::installPrinterChooser({});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

// From the printer dialog's OK until the queue has the job the program shows that it
// works: while it asks the printer for its paper, cuts the range out and sends it. What
// it says of a printer that cannot take the job, whether it is found out before the job
// is sent (the paper) or the queue refuses the job, is read with the usual cursor.
TEST_F(CupsJobTest, TheBusyCursorShowsUntilTheQueueHasTheJob)
{
    const QString out = cups.addFileQueue(QStringLiteral("sekretariat"));
    ASSERT_FALSE(out.isEmpty()) << cups.problem().toStdString();
    ASSERT_FALSE(cups.addFileQueue(QStringLiteral("tylkoa4"), testing_support::PrivateCups::Kind::A4Only).isEmpty())
        << cups.problem().toStdString();
    ASSERT_FALSE(cups.addFileQueue(QStringLiteral("odrzuca")).isEmpty()) << cups.problem().toStdString();
    ASSERT_TRUE(cups.run(QStringLiteral("cupsreject"), QStringLiteral("odrzuca")));
    const struct {
        const char* printer;
        QPageLayout sheet;
        const char* said; // part of what is said
    } refusing[] = {
        {"tylkoa4", a3Landscape(), "nie ma papieru A3"},
        {"odrzuca", print::A4Sheet(), "nie przyjęła wydruku"},
    };
    WatchedScheduler watched(cups.socket());
    ASSERT_TRUE(watched.ready());
    testing_support::MessageRecorder messages;
    std::vector<int> cursorsAtMessages;
    // The program talks to the scheduler through the watch alone, as long as it prints.
    cupsSetServer(watched.socket().constData());
    print::installPrinterChooser(answer(QStringLiteral("sekretariat"), 1, 2, 3));
    const bool printed = print::PrintPdf(nullptr, pagesPdf(1, 8), 8, QStringLiteral("Świadectwa Zentira"));
    const int cursorAfterPrint = shownCursor();
    const QStringList saidOfPrint = messages.texts();
    for (const auto& r : refusing) {
        messages.clear();
        cursorsAtMessages.clear();
        messages.answerWith([&](const ui::MessageRequest&) {
            cursorsAtMessages.push_back(shownCursor());
            return ui::Ok;
        });
        print::installPrinterChooser(answer(QString::fromLatin1(r.printer), 1, 2, 3));
        EXPECT_FALSE(print::PrintPdf(nullptr, pagesPdf(1, 3, r.sheet), 3, QStringLiteral("x"), r.sheet)) << r.printer;
        EXPECT_EQ(shownCursor(), -1) << r.printer;
        EXPECT_EQ(messages.texts().size(), 1) << r.printer << messages.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(messages.texts().value(0).contains(QString::fromUtf8(r.said)))
            << r.printer << messages.texts().value(0).toStdString();
        EXPECT_EQ(cursorsAtMessages, std::vector<int>{-1}) << r.printer;
    }
    cupsSetServer(cups.socket().toLocal8Bit().constData());
    print::installPrinterChooser({});

    ASSERT_TRUE(printed) << saidOfPrint.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(saidOfPrint.isEmpty()) << saidOfPrint.join(QLatin1Char('|')).toStdString();
    const std::vector<int> cursors = watched.cursors();
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(cursors, std::vector<int>(cursors.size(), kBusy));
    EXPECT_EQ(cursorAfterPrint, -1);
    ASSERT_TRUE(cups.waitForJob(1)) << cups.log().toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(textsOf(f.readAll()), (QStringList{QStringLiteral("Strona 2"), QStringLiteral("Strona 3")}));
}

// A printer that has not the paper of the sheets is named before anything is sent.
TEST_F(CupsJobTest, APrinterWithoutTheSheetsPaperIsRefusedBeforeSending)
{
    ASSERT_FALSE(cups.addFileQueue(QStringLiteral("tylkoa4"), testing_support::PrivateCups::Kind::A4Only).isEmpty())
        << cups.problem().toStdString();
    testing_support::MessageRecorder messages;
    print::installPrinterChooser(answer(QStringLiteral("tylkoa4")));
    EXPECT_FALSE(print::PrintPdf(nullptr, twoPages(a3Landscape()), 2, QStringLiteral("x"), a3Landscape()));
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Drukarka \"tylkoa4\" nie ma papieru A3, na którym jest przygotowany wydruk.\r\n"
                                         "Wybierz drukarkę, która drukuje na papierze A3.")});
    EXPECT_TRUE(cups.jobAttributes(1).value(QStringLiteral("job-state")).isEmpty());
    // A4 sheets print on it.
    messages.clear();
    EXPECT_TRUE(print::PrintPdf(nullptr, twoPages(), 2, QStringLiteral("x")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    print::installPrinterChooser({});
}

// An office queue fits a document to the paper the job names: A3 sides come out on A3
// (turned onto the portrait sheet), whole; without the paper they were cut onto A4.
TEST_F(CupsJobTest, AFilteringQueuePrintsTheSheetsOnTheirPaper)
{
    const QString out = cups.addFileQueue(QStringLiteral("biuro"), testing_support::PrivateCups::Kind::Office);
    ASSERT_FALSE(out.isEmpty()) << cups.problem().toStdString();
    const struct {
        QPageLayout sheet;
        const char* sizes;
    } cases[] = {
        {print::A4Sheet(), "595x842"},
        {a3Landscape(), "842x1191"},
    };
    for (const auto& c : cases) {
        QFile::remove(out);
        print::CupsJobRequest request;
        request.printer = QStringLiteral("biuro");
        request.title = QStringLiteral("Świadectwa Zentira");
        request.paper = c.sheet.pageSize();
        const print::CupsJobResult sent = print::SendPdfToCups(twoPages(c.sheet), request);
        ASSERT_TRUE(sent.ok) << sent.error.toStdString();
        ASSERT_TRUE(cups.waitForJob(sent.jobId)) << cups.log().toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString size = QString::fromLatin1(c.sizes);
        EXPECT_EQ(pagesAndTexts(f.readAll()),
                  (QStringList{size + QStringLiteral(" Strona 1"), size + QStringLiteral(" Strona 2")}));
    }
}

// The real printer dialog: it opens on the sheets' paper and orientation, and the copies
// and the page range chosen in it are what the job gets.
TEST_F(CupsJobTest, ThePrinterDialogOpensOnTheSheetsPaperAndPassesItsChoicesOn)
{
    ASSERT_FALSE(cups.addFileQueue(QStringLiteral("biuro"), testing_support::PrivateCups::Kind::Office).isEmpty())
        << cups.problem().toStdString();
    ASSERT_TRUE(cups.makeDefault(QStringLiteral("biuro")));
    testing_support::ModalScript dialogs;
    QString paperShown;
    dialogs.then([&](QDialog& d) {
        auto* dialog = qobject_cast<QPrintDialog*>(&d);
        ASSERT_TRUE(dialog);
        const QPageLayout shown = dialog->printer()->pageLayout();
        paperShown = shown.pageSize().key() + (shown.orientation() == QPageLayout::Landscape ? " poziomo" : "");
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_TRUE(printers);
        EXPECT_EQ(printers->currentText(), QStringLiteral("biuro"));
        d.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(3);
        d.findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
        d.findChild<QSpinBox*>(QStringLiteral("to"))->setValue(3);
        d.findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
        d.accept();
    });
    const std::optional<print::PrinterChoice> choice = print::ChoosePrinter(nullptr, 3, a3Landscape());
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(paperShown, QStringLiteral("A3 poziomo"));
    EXPECT_EQ(choice->printer, QStringLiteral("biuro"));
    EXPECT_EQ(choice->copies, 3);
    EXPECT_EQ(choice->fromPage, 2);
    EXPECT_EQ(choice->toPage, 3);
    EXPECT_TRUE(choice->outputFile.isEmpty());
}

// What the real printer dialog offers is what the job carries out: "Odwróć" ticked,
// "Parami" unticked and "Nieparzyste strony" reach the job as the scheduler keeps it, and
// the office queue prints accordingly. What no job of ours would do is not offered: the
// printer properties (paper, pages per sheet), the free list of pages and, for a file,
// copies, their order and colour.
TEST_F(CupsJobTest, ThePrinterDialogOffersOnlyWhatTheJobCarriesOut)
{
    const QString out = cups.addFileQueue(QStringLiteral("biuro"), testing_support::PrivateCups::Kind::Office);
    ASSERT_FALSE(out.isEmpty()) << cups.problem().toStdString();
    ASSERT_TRUE(cups.makeDefault(QStringLiteral("biuro")));
    testing_support::MessageRecorder messages;
    testing_support::ModalScript dialogs;
    dialogs.then([](QDialog& d) {
        const auto hidden = [&d](const char* name) {
            QWidget* w = d.findChild<QWidget*>(QLatin1String(name));
            EXPECT_TRUE(w) << name;
            return w && w->isHidden();
        };
        const auto enabled = [&d](const char* name) {
            QWidget* w = d.findChild<QWidget*>(QLatin1String(name));
            return w && w->isEnabled();
        };
        EXPECT_TRUE(hidden("properties"));
        EXPECT_TRUE(hidden("pagesRadioButton"));
        EXPECT_TRUE(hidden("pagesLineEdit"));
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_TRUE(printers);
        ASSERT_EQ(printers->currentText(), QStringLiteral("biuro"));
        // A file gets the document once, as it is.
        printers->setCurrentIndex(printers->count() - 1);
        for (const char* name : {"copies", "collate", "reverse", "pageSetCombo"})
            EXPECT_FALSE(enabled(name)) << name;
        EXPECT_TRUE(hidden("colorMode"));
        printers->setCurrentIndex(printers->findText(QStringLiteral("biuro")));
        for (const char* name : {"copies", "collate", "reverse", "pageSetCombo"})
            EXPECT_TRUE(enabled(name)) << name;
        EXPECT_TRUE(hidden("colorMode"));

        d.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(2);
        d.findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(false);
        d.findChild<QCheckBox*>(QStringLiteral("reverse"))->setChecked(true);
        auto* pageSet = d.findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
        ASSERT_TRUE(pageSet);
        ASSERT_EQ(pageSet->count(), 3);
        pageSet->setCurrentIndex(1); // odd pages
        d.accept();
    });
    ASSERT_TRUE(print::PrintPdf(nullptr, pagesPdf(1, 4), 4, QStringLiteral("Świadectwa Zentira")))
        << messages.texts().join(QLatin1Char('|')).toStdString();
    const QMap<QString, QString> job = cups.jobAttributes(1);
    EXPECT_EQ(job.value(QStringLiteral("copies")), QStringLiteral("2"));
    EXPECT_EQ(job.value(QStringLiteral("multiple-document-handling")),
              QStringLiteral("separate-documents-uncollated-copies"));
    EXPECT_EQ(job.value(QStringLiteral("page-delivery")), QStringLiteral("reverse-order"));
    EXPECT_EQ(job.value(QStringLiteral("page-set")), QStringLiteral("odd"));
    ASSERT_TRUE(cups.waitForJob(1)) << cups.log().toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(textsOf(f.readAll()), (QStringList{QStringLiteral("Strona 3"), QStringLiteral("Strona 1")}));
}

// On a queue that prints both sides (on the long edge unless told otherwise) each of the
// real printer dialog's three sides reaches the job as the scheduler keeps it: no duplex
// as one-sided, never as the queue's default, and the long and the short edge each as
// itself; with them the odd and the even pages ("Parzyste strony"), which the queue
// prints alone.
TEST_F(CupsJobTest, TheDialogsSidesAndPageSetReachAQueueThatPrintsBothSides)
{
    const QString out = cups.addFileQueue(QStringLiteral("dwustronna"), testing_support::PrivateCups::Kind::Duplex);
    ASSERT_FALSE(out.isEmpty()) << cups.problem().toStdString();
    ASSERT_TRUE(cups.makeDefault(QStringLiteral("dwustronna")));
    const struct {
        const char* sides;   // the dialog's radio button
        int pageSet;         // all, odd, even
        const char* sidesSent;
        const char* pageSetSent;
        QStringList printed;
    } rows[] = {
        {"noDuplex", 0, "one-sided", "", {"Strona 1", "Strona 2", "Strona 3", "Strona 4"}},
        {"duplexLong", 2, "two-sided-long-edge", "even", {"Strona 2", "Strona 4"}},
        {"duplexShort", 1, "two-sided-short-edge", "odd", {"Strona 1", "Strona 3"}},
    };
    testing_support::MessageRecorder messages;
    testing_support::ModalScript dialogs;
    int jobId = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sides);
        dialogs.then([&row](QDialog& d) {
            auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_TRUE(printers);
            ASSERT_EQ(printers->currentText(), QStringLiteral("dwustronna"));
            auto* sides = d.findChild<QRadioButton*>(QLatin1String(row.sides));
            ASSERT_TRUE(sides);
            EXPECT_TRUE(sides->isEnabled());
            sides->setChecked(true);
            auto* pageSet = d.findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
            ASSERT_TRUE(pageSet);
            ASSERT_EQ(pageSet->count(), 3);
            pageSet->setCurrentIndex(row.pageSet);
            d.accept();
        });
        QFile::remove(out);
        ASSERT_TRUE(print::PrintPdf(nullptr, pagesPdf(1, 4), 4, QStringLiteral("Świadectwa Zentira")))
            << messages.texts().join(QLatin1Char('|')).toStdString();
        const QMap<QString, QString> job = cups.jobAttributes(++jobId);
        EXPECT_EQ(job.value(QStringLiteral("sides")), QString::fromLatin1(row.sidesSent));
        EXPECT_EQ(job.value(QStringLiteral("page-set")), QString::fromLatin1(row.pageSetSent));
        ASSERT_TRUE(cups.waitForJob(jobId)) << cups.log().toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(textsOf(f.readAll()), row.printed);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

// A file chosen with "..." while a printer is selected is the output: the dialog turns to
// its file entry showing that file, and the pages are written there, nothing is sent.
TEST_F(CupsJobTest, AFileChosenWithTheBrowseButtonWhileAPrinterIsSelectedIsTheOutput)
{
    const QString out = cups.addFileQueue(QStringLiteral("biuro"), testing_support::PrivateCups::Kind::Office);
    ASSERT_FALSE(out.isEmpty()) << cups.problem().toStdString();
    ASSERT_TRUE(cups.makeDefault(QStringLiteral("biuro")));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("świadectwa.pdf"));
    testing_support::MessageRecorder messages;
    testing_support::FileDialogScript files;
    files.answer(file);
    testing_support::ModalScript dialogs;
    QString selected;
    QString shownFile;
    dialogs.then([&](QDialog& d) {
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* browse = d.findChild<QToolButton*>(QStringLiteral("fileBrowser"));
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(printers && browse && name);
        ASSERT_EQ(printers->currentText(), QStringLiteral("biuro"));
        ASSERT_TRUE(browse->isEnabled());
        browse->click();
        selected = printers->currentIndex() == printers->count() - 1 ? QStringLiteral("file") : printers->currentText();
        shownFile = name->text();
        d.accept();
    });
    const QByteArray pdf = pagesPdf(1, 2);
    EXPECT_TRUE(print::PrintPdf(nullptr, pdf, 2, QStringLiteral("Świadectwa Zentira")))
        << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(selected, QStringLiteral("file"));
    EXPECT_EQ(shownFile, file);
    QFile written(file);
    EXPECT_EQ(written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray(), pdf);
    EXPECT_TRUE(cups.jobAttributes(1).isEmpty()) << "a job was sent to the printer";
    EXPECT_FALSE(QFileInfo::exists(out));
}

// Without any printer the dialog opens on a file: its copies are not offered from the start.
TEST_F(CupsJobTest, WithoutAPrinterTheDialogOpensOnAFileWithoutCopies)
{
    testing_support::ModalScript dialogs;
    dialogs.then([](QDialog& d) {
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_TRUE(printers);
        EXPECT_EQ(printers->count(), 1);
        for (const char* name : {"copies", "collate", "reverse", "pageSetCombo"}) {
            QWidget* w = d.findChild<QWidget*>(QLatin1String(name));
            ASSERT_TRUE(w) << name;
            EXPECT_FALSE(w->isEnabled()) << name;
        }
        d.reject();
    });
    EXPECT_FALSE(print::ChoosePrinter(nullptr, 4).has_value());
}

// Cutting a range out of a school's preview takes a while: from the printer dialog's OK
// until the file is written the program shows that it works, and what it says of the
// range before it starts or of a failure (a document it cannot cut, a file it cannot
// write) is read with the usual cursor, which is back at the end in every case.
TEST(PrintOutput, TheBusyCursorShowsUntilTheFileIsWritten)
{
    testing_support::MessageRecorder messages;
    std::vector<int> cursorsAtMessages;
    QTemporaryDir dir;
    // A disk that is full while its row prints: the file cannot be written, whoever runs
    // the test.
    testing_support::SmallDisk disk;
    ASSERT_TRUE(disk.valid());
    const QString onFullDisk = disk.filePath(QStringLiteral("wydruk.pdf"));
    const QString notPrepared = QStringLiteral("Nie udało się przygotować wybranych stron do zapisania w pliku.");
    const struct {
        const char* name;
        int pages, from, to;
        bool damaged;
        QStringList written; // empty: nothing written, a message instead
        // What is said before the pages are written, or instead of them (when nothing is
        // written: by default that they could not be prepared); where the file is to go
        // (by default the watched one).
        QString said = {};
        QString file = {};
    } cases[] = {
        {"pages 2 to 3", 8, 2, 3, false, {QStringLiteral("Strona 2"), QStringLiteral("Strona 3")}},
        {"every page", 3, 0, 0, false,
         {QStringLiteral("Strona 1"), QStringLiteral("Strona 2"), QStringLiteral("Strona 3")}},
        {"a damaged document", 8, 2, 3, true, {}},
        // The range is told of before the work starts.
        {"a range past the end", 8, 7, 9, false, {QStringLiteral("Strona 7"), QStringLiteral("Strona 8")},
         QStringLiteral("Uwaga: podano niewłaściwy przedział stron.")},
        {"a range the document lacks", 8, 9, 9, false, {}, QStringLiteral("Błąd: podano niewłaściwy przedział stron.")},
        {"a file on a full disk", 8, 2, 3, false, {}, QStringLiteral("Nie można zapisać wydruku do pliku:\r\n") + onFullDisk,
         onFullDisk},
    };
    for (const auto& c : cases) {
        WatchedFile file(dir.filePath(QStringLiteral("wydruk.pdf")));
        ASSERT_TRUE(file.ready()) << c.name;
        // Every page alone is more than the pipe holds twice over, whatever fonts the
        // machine has: the program cannot write a page without waiting for the reader.
        QByteArray pdf = pagesPdf(1, c.pages, print::A4Sheet(), 2 * file.holds() + 1);
        if (c.damaged)
            pdf = pdf.left(300);
        messages.clear();
        cursorsAtMessages.clear();
        const QString said = c.written.isEmpty() && c.said.isEmpty() ? notPrepared : c.said;
        if (!said.isEmpty())
            messages.answerWith([&](const ui::MessageRequest&) {
                cursorsAtMessages.push_back(shownCursor());
                return ui::Ok;
            });
        std::unique_ptr<testing_support::SmallDisk::Shortage> full;
        if (c.file == onFullDisk)
            full = disk.leaveOnly(0);
        print::installPrinterChooser([&](QWidget*, int) {
            print::PrinterChoice choice;
            choice.fromPage = c.from;
            choice.toPage = c.to;
            choice.outputFile = c.file.isEmpty() ? dir.filePath(QStringLiteral("wydruk.pdf")) : c.file;
            return std::optional<print::PrinterChoice>(choice);
        });
        EXPECT_EQ(print::PrintPdf(nullptr, pdf, c.pages, QStringLiteral("x")), !c.written.isEmpty()) << c.name;
        EXPECT_EQ(shownCursor(), -1) << c.name;
        EXPECT_EQ(messages.texts().join(QLatin1Char('|')), said) << c.name;
        EXPECT_EQ(cursorsAtMessages, std::vector<int>(said.isEmpty() ? 0 : 1, -1)) << c.name;
        if (c.written.isEmpty()) {
            EXPECT_EQ(file.cursorWhileWritten(), 0) << c.name;
        } else {
            EXPECT_EQ(file.cursorWhileWritten(), kBusy) << c.name;
            EXPECT_EQ(textsOf(file.written()), c.written) << c.name;
            // The program had to wait for the reader: it was still writing at the note.
            EXPECT_GT(file.written().size(), 2 * file.holds()) << c.name;
        }
        // Nothing is left half-written.
        if (!c.file.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.file)) << c.name;
        }
    }
    print::installPrinterChooser({});
}

TEST(PrintOutput, RangeAlertsComeBeforeAnythingIsSentAndFilesGetThePdfWhole)
{
    testing_support::MessageRecorder messages;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wydruk.pdf"));
    const struct {
        int from, to;
        bool printed;
        const char* alert;
    } cases[] = {
        {2, 1, false, "Błąd: podano niewłaściwy przedział stron"},
        {3, 3, false, "Błąd: podano niewłaściwy przedział stron."},
        {1, 5, true, "Uwaga: podano niewłaściwy przedział stron."},
        {0, 0, true, ""},
    };
    const QByteArray pdf = twoPages();
    for (const auto& c : cases) {
        QFile::remove(file);
        messages.clear();
        print::installPrinterChooser([&](QWidget*, int) {
            print::PrinterChoice choice;
            choice.fromPage = c.from;
            choice.toPage = c.to;
            choice.outputFile = file;
            return std::optional<print::PrinterChoice>(choice);
        });
        EXPECT_EQ(print::PrintPdf(nullptr, pdf, 2, QStringLiteral("Świadectwa Zentira")), c.printed) << c.from;
        EXPECT_EQ(messages.texts().join(QLatin1Char('|')), QString::fromUtf8(c.alert)) << c.from;
        QFile f(file);
        EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), c.printed ? pdf : QByteArray()) << c.from;
    }
    // A file that cannot be written is an error, not a print.
    messages.clear();
    print::installPrinterChooser([](QWidget*, int) {
        print::PrinterChoice choice;
        choice.outputFile = QStringLiteral("/proc/nie/wolno.pdf");
        return std::optional<print::PrinterChoice>(choice);
    });
    EXPECT_FALSE(print::PrintPdf(nullptr, pdf, 2, QStringLiteral("x")));
    EXPECT_EQ(messages.count(ui::Icon::Error), 1);
    print::installPrinterChooser({});
}

// A file of chosen pages gets those pages alone, cut out of the document as they are, on
// their paper; a document they cannot be cut out of is told, and nothing is written.
TEST(PrintOutput, AFileOfChosenPagesGetsThosePagesCutOutOfTheDocument)
{
    testing_support::MessageRecorder messages;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("strony.pdf"));
    const struct {
        const char* name;
        QByteArray pdf;
        QPageLayout sheet;
        QStringList written; // pages and texts; empty: nothing written
        const char* message;
    } cases[] = {
        {"A4", pagesPdf(1, 4), print::A4Sheet(), {QStringLiteral("595x842 Strona 2"), QStringLiteral("595x842 Strona 3")}, ""},
        {"A3", pagesPdf(1, 3, a3Landscape()), a3Landscape(),
         {QStringLiteral("1191x842 Strona 2"), QStringLiteral("1191x842 Strona 3")}, ""},
        {"damaged", pagesPdf(1, 4).left(300), print::A4Sheet(), {},
         "Nie udało się przygotować wybranych stron do zapisania w pliku."},
    };
    print::installPrinterChooser([&](QWidget*, int) {
        print::PrinterChoice choice;
        choice.fromPage = 2;
        choice.toPage = 3;
        choice.outputFile = file;
        return std::optional<print::PrinterChoice>(choice);
    });
    for (const auto& c : cases) {
        QFile::remove(file);
        messages.clear();
        EXPECT_EQ(print::PrintPdf(nullptr, c.pdf, 4, QStringLiteral("x"), c.sheet), !c.written.isEmpty()) << c.name;
        EXPECT_EQ(messages.texts().join(QLatin1Char('|')), QString::fromUtf8(c.message)) << c.name;
        QFile f(file);
        EXPECT_EQ(f.open(QIODevice::ReadOnly) ? pagesAndTexts(f.readAll()) : QStringList(), c.written) << c.name;
    }
    print::installPrinterChooser({});
}

} // namespace
