#include "platform/soap/RecoveryTestService.h"
#include "platform/soap/SoapClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamReader>

using namespace soap;
using testing_support::RecoveryTestService;

namespace {

const QString kNs = QStringLiteral("urn:test");

QByteArray sampleEnvelope()
{
    return BuildRequestEnvelope(kNs, QStringLiteral("Op"),
                                {Parameter::string(QStringLiteral("Text"), QStringLiteral("zażółć")),
                                 Parameter::bytes(QStringLiteral("Data"), QByteArray("\x01\x02\xff", 3))});
}

} // namespace

TEST(SoapEnvelope, XmlTextRefusesWhatXmlCannotHold)
{
    const struct {
        QString text;
        bool ok;
    } rows[] = {
        {QStringLiteral("plain / zażółć <&> \"quoted\""), true},
        {QStringLiteral("tab\tline\ncarriage\r"), true},
        {QString::fromUtf16(u"emoji \U0001F600"), true},
        {QString(QChar(0)), false},
        {QStringLiteral("path") + QChar(0) + QChar(0), false},
        {QStringLiteral("bell\x07"), false},
        {QString(QChar(0xFFFE)), false},
        {QString(QChar(0xD800)) + u'a', false},
        {QString(QChar(0xDC00)), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsXmlText(row.text), row.ok) << row.text.toStdString();
}

TEST(SoapEnvelope, ValuesComeBackUnchangedThroughAnXmlParser)
{
    // Read back by Qt's XML reader, which takes a namespace name as it stands: libxml2
    // reports the one here, with its quotes, as no URI, and the program's loader refuses
    // a text with any reported error.
    struct Element {
        QString name, ns, text;
    };
    auto readBack = [](const QByteArray& env, QList<Element>& elements) {
        QXmlStreamReader reader(env);
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            elements.append({reader.name().toString(), reader.namespaceUri().toString(), QString()});
            if (elements.size() == 4)
                elements.last().text = reader.readElementText();
        }
        return !reader.hasError();
    };
    const QString soapNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    const QString opNs = QStringLiteral("http://example.invalid/\"q\"");
    const QString awkward[] = {
        QStringLiteral("C:/Moje świadectwa/klasa <1a> & \"2b\".crtv"),
        QStringLiteral("line one\r\nline two\ttab"),
        QStringLiteral("]]> ' &amp;"),
        QString(),
    };
    for (const QString& value : awkward) {
        const QByteArray env =
            BuildRequestEnvelope(opNs, QStringLiteral("Op"), {Parameter::string(QStringLiteral("V"), value)});
        QList<Element> elements;
        ASSERT_TRUE(readBack(env, elements)) << env.constData();
        ASSERT_EQ(elements.size(), 4) << env.constData();
        EXPECT_EQ(elements[0].name + elements[0].ns, QStringLiteral("Envelope") + soapNs);
        EXPECT_EQ(elements[1].name + elements[1].ns, QStringLiteral("Body") + soapNs);
        EXPECT_EQ(elements[2].name + elements[2].ns, QStringLiteral("Op") + opNs);
        EXPECT_EQ(elements[3].name, QStringLiteral("V"));
        EXPECT_EQ(elements[3].text, value);
    }
    QList<Element> elements;
    EXPECT_TRUE(readBack(BuildRequestEnvelope(QStringLiteral("urn:a&b<c>"), QStringLiteral("Op"), {}), elements))
        << "markup characters of the namespace are escaped too";
    ASSERT_EQ(elements.size(), 3);
    EXPECT_EQ(elements[2].ns, QStringLiteral("urn:a&b<c>"));
}

TEST(SoapEnvelope, RefusesNamesAndValuesItCannotWrite)
{
    EXPECT_FALSE(sampleEnvelope().isEmpty());
    const struct {
        const char* what;
        QString ns, operation, name, value;
    } rows[] = {
        {"NUL in a value", kNs, QStringLiteral("Op"), QStringLiteral("V"), QStringLiteral("a") + QChar(0)},
        {"control in a value", kNs, QStringLiteral("Op"), QStringLiteral("V"), QStringLiteral("a\x1b")},
        {"markup in an operation name", kNs, QStringLiteral("Op><x"), QStringLiteral("V"), QString()},
        {"blank in a parameter name", kNs, QStringLiteral("Op"), QStringLiteral("a b"), QString()},
        {"digit first", kNs, QStringLiteral("Op"), QStringLiteral("1a"), QString()},
        {"empty name", kNs, QStringLiteral("Op"), QString(), QString()},
        {"control in the namespace", QStringLiteral("urn:\x01"), QStringLiteral("Op"), QStringLiteral("V"), QString()},
    };
    for (const auto& row : rows)
        EXPECT_TRUE(BuildRequestEnvelope(row.ns, row.operation, {Parameter::string(row.name, row.value)}).isEmpty())
            << row.what;
}

TEST(SoapResponse, OnlyAFaultFreeEnvelopeWithA2xxStatusIsSuccess)
{
    const QByteArray envelope = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                "<OpResponse xmlns=\"urn:test\"/></soap:Body></soap:Envelope>";
    const QByteArray fault = "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                             "<s:Body><s:Fault><faultcode>s:Server</faultcode><faultstring> No such file </faultstring>"
                             "</s:Fault></s:Body></s:Envelope>";
    const QByteArray otherNs = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body/>"
                               "</soap:Envelope>";
    const struct {
        const char* what;
        long status;
        QByteArray body;
        CallStatus expected;
        QString detail;
    } rows[] = {
        {"success", 200, envelope, CallStatus::Done, QString()},
        {"fault with 500", 500, fault, CallStatus::Fault, QStringLiteral("No such file")},
        {"fault with 200", 200, fault, CallStatus::Fault, QStringLiteral("No such file")},
        {"server error page", 500, "<html><body>Error</body></html>", CallStatus::HttpError, QString()},
        {"portal page with 200", 200, "<html><body>Log in</body></html>", CallStatus::HttpError, QString()},
        {"not XML with 200", 200, "OK", CallStatus::HttpError, QString()},
        {"empty with 200", 200, "", CallStatus::HttpError, QString()},
        {"envelope with 404", 404, envelope, CallStatus::HttpError, QString()},
        {"SOAP 1.2 envelope", 200, otherNs, CallStatus::HttpError, QString()},
    };
    for (const auto& row : rows) {
        const CallResult r = InterpretResponse(row.status, row.body);
        EXPECT_EQ(r.status, row.expected) << row.what;
        EXPECT_EQ(r.ok(), row.expected == CallStatus::Done) << row.what;
        EXPECT_EQ(r.httpStatus, row.status) << row.what;
        if (!row.detail.isEmpty()) {
            EXPECT_EQ(r.detail, row.detail) << row.what;
        }
    }
}

TEST(SoapCall, PostsTheEnvelopeWithItsHeadersAndReadsEachKindOfAnswer)
{
    const struct {
        const char* mode;
        CallStatus expected;
        long http;
    } rows[] = {
        {"success", CallStatus::Done, 200},
        {"fault", CallStatus::Fault, 500},
        {"error", CallStatus::HttpError, 500},
        {"page", CallStatus::HttpError, 200},
    };
    for (const auto& row : rows) {
        RecoveryTestService service(QString::fromLatin1(row.mode));
        ASSERT_TRUE(service.started()) << row.mode;
        const CallResult r = Call(service.url(), QStringLiteral("urn:test/Op"), sampleEnvelope());
        EXPECT_EQ(r.status, row.expected) << row.mode << ": " << r.detail.toStdString();
        EXPECT_EQ(r.httpStatus, row.http) << row.mode;

        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1) << row.mode;
        const auto& q = requests.front();
        EXPECT_EQ(q.method, QStringLiteral("POST"));
        EXPECT_EQ(q.path, QStringLiteral("/hasla/recoveryservice.asmx"));
        EXPECT_EQ(q.headers.value(QStringLiteral("content-type")), QStringLiteral("text/xml; charset=utf-8"));
        EXPECT_EQ(q.headers.value(QStringLiteral("soapaction")), QStringLiteral("\"urn:test/Op\""));
        EXPECT_EQ(q.body, sampleEnvelope());
    }
}

TEST(SoapCall, ASilentServiceIsEndedByTheTimeoutWhileTheCallerKeepsWorking)
{
    RecoveryTestService service(QStringLiteral("silent"));
    ASSERT_TRUE(service.started());
    CallOptions options;
    options.connectTimeoutMs = 2000;
    options.totalTimeoutMs = 700;
    int ticks = 0;
    options.whileWaiting = [&ticks] { ++ticks; };
    QElapsedTimer clock;
    clock.start();
    const CallResult r = Call(service.url(), QStringLiteral("urn:test/Op"), sampleEnvelope(), options);
    EXPECT_EQ(r.status, CallStatus::TimedOut) << r.detail.toStdString();
    EXPECT_FALSE(r.ok());
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_GT(ticks, 1) << "the caller's work runs while the answer is awaited";
    EXPECT_EQ(service.requests().size(), 1) << "the request did reach the service";
}

TEST(SoapCall, NoServiceOrAnAddressItMustNotUseFails)
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString closed = QStringLiteral("http://127.0.0.1:%1/hasla/recoveryservice.asmx").arg(probe.serverPort());
    probe.close();

    const QString urls[] = {
        closed,
        QStringLiteral("file:///etc/hostname"),
        QStringLiteral("ftp://127.0.0.1/x"),
        QStringLiteral("not a url"),
    };
    for (const QString& url : urls) {
        const CallResult r = Call(url, QStringLiteral("urn:test/Op"), sampleEnvelope());
        EXPECT_EQ(r.status, CallStatus::Failed) << url.toStdString() << ": " << r.detail.toStdString();
        EXPECT_EQ(r.httpStatus, 0) << url.toStdString();
    }
    EXPECT_EQ(Call(closed, QStringLiteral("urn:test/Op\r\nX-Injected: 1"), sampleEnvelope()).status, CallStatus::Failed);
    EXPECT_EQ(Call(closed, QStringLiteral("urn:test/Op"), QByteArray()).status, CallStatus::Failed);
}

TEST(SoapCall, ARedirectIsNotFollowed)
{
    RecoveryTestService target(QStringLiteral("success"));
    ASSERT_TRUE(target.started());
    // A one-shot server answering with a redirect to the real service.
    QTcpServer redirector;
    ASSERT_TRUE(redirector.listen(QHostAddress::LocalHost));
    QObject::connect(&redirector, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = redirector.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, &target] {
            s->readAll();
            s->write("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + target.url().toLatin1()
                     + "\r\nContent-Length: 0\r\n\r\n");
            s->flush();
        });
    });
    CallOptions options;
    options.whileWaiting = [] { QCoreApplication::processEvents(); };
    const CallResult r = Call(QStringLiteral("http://127.0.0.1:%1/x").arg(redirector.serverPort()),
                              QStringLiteral("urn:test/Op"), sampleEnvelope(), options);
    EXPECT_EQ(r.status, CallStatus::HttpError);
    EXPECT_EQ(r.httpStatus, 307);
    EXPECT_TRUE(target.requests().isEmpty());
}
