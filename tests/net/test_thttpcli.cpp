#include "net/thttpcli.h"
#include "net/twsocket.h"
#include "scriptserver.h"

#include <QBuffer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <string>
#include <thread>

namespace {

const QByteArray kAccept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";

// Sends a GET and returns the exception's text and number, or an empty text.
struct Outcome {
    QString message;
    int number = 0;
    bool raised = false;
};
Outcome syncGet(THttpCli &cli)
{
    Outcome o;
    try {
        cli.Get();
    } catch (const EHttpException &e) {
        o = {e.Message, e.ErrorCode, true};
    }
    return o;
}

double cpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

TEST(THttpCli, InstallerRequestHasExactBytesAndHostWithoutPort)
{
    ScriptServer srv([](QTcpSocket *s, const QByteArray &, int) {
        ScriptServer::replyAndClose(s, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
    });
    THttpCli cli;
    cli.URL = QStringLiteral("http://localhost:%1/dir/file.exe").arg(srv.port());
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    cli.RcvdStream = &body;
    ASSERT_FALSE(syncGet(cli).raised);
    ASSERT_EQ(srv.requests.size(), 1);
    EXPECT_EQ(srv.requests[0], "GET /dir/file.exe HTTP/1.0\r\n"
                               "Accept: " + kAccept + "\r\n"
                               "User-Agent: Mozilla/3.0 (compatible)\r\n"
                               "Host: localhost\r\n"
                               "\r\n");
}

TEST(THttpCli, OptionalLinesComeInTheirOrderAndRangeIsSentOnce)
{
    ScriptServer srv([](QTcpSocket *s, const QByteArray &, int) {
        ScriptServer::replyAndClose(s, "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
    });
    THttpCli cli;
    cli.URL = srv.url("/a b?q=1#frag");
    cli.Sender = "me@example.com";
    cli.Reference = "http://ref/";
    cli.Connection = "close";
    cli.AcceptLanguage = "en";
    cli.NoCache = true;
    cli.ModifiedSince = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), QTimeZone::utc());
    cli.Username = "user";
    cli.Password = "pa:ss";
    cli.Cookie = "a=1\r\nX-Evil: 1";
    cli.ContentRangeBegin = "100";
    ASSERT_FALSE(syncGet(cli).raised);
    EXPECT_EQ(srv.requests[0], "GET /a%20b?q=1 HTTP/1.0\r\n"
                               "From: me@example.com\r\n"
                               "Accept: " + kAccept + "\r\n"
                               "Referer: http://ref/\r\n"
                               "Connection: close\r\n"
                               "Accept-Language: en\r\n"
                               "User-Agent: Mozilla/3.0 (compatible)\r\n"
                               "Host: 127.0.0.1\r\n"
                               "Pragma: no-cache\r\n"
                               "If-Modified-Since: Tue, 05 Mar 2024 07:08:09 GMT\r\n"
                               "Authorization: Basic " + QByteArray("user:pa:ss").toBase64() + "\r\n"
                               "Cookie: a=1  X-Evil: 1\r\n"
                               "Range: bytes=100-\r\n"
                               "\r\n");
    EXPECT_TRUE(cli.ContentRangeBegin.isEmpty());
    ASSERT_FALSE(syncGet(cli).raised);
    EXPECT_FALSE(srv.requests[1].contains("Range:"));
}

TEST(THttpCli, PostSendsTypeLengthAndBodyAndCredentialsFromTheAddress)
{
    ScriptServer srv([](QTcpSocket *s, const QByteArray &, int) {
        ScriptServer::replyAndClose(s, "HTTP/1.0 200 OK\r\n\r\n");
    });
    THttpCli cli;
    cli.URL = QStringLiteral("http://bob:secret@127.0.0.1:%1/form").arg(srv.port());
    QBuffer post;
    post.setData("name=x&score=5");
    post.open(QIODevice::ReadOnly);
    cli.SendStream = &post;
    cli.Post();
    EXPECT_EQ(srv.requests[0], "POST /form HTTP/1.0\r\n"
                               "Accept: " + kAccept + "\r\n"
                               "Content-Type: application/x-www-form-urlencoded\r\n"
                               "User-Agent: Mozilla/3.0 (compatible)\r\n"
                               "Host: 127.0.0.1\r\n"
                               "Content-Length: 14\r\n"
                               "Authorization: Basic " + QByteArray("bob:secret").toBase64() + "\r\n"
                               "\r\n"
                               "name=x&score=5");
}

TEST(THttpCli, RefusesBadUseBeforeSendingAnything)
{
    THttpCli cli;
    try {
        cli.setRequestVer("2.0");
        FAIL();
    } catch (const EHttpException &e) {
        EXPECT_EQ(e.Message, "Insupported HTTP version");
    }
    EXPECT_EQ(cli.RequestVer(), "1.0");
    cli.setRequestVer("1.1");
    EXPECT_EQ(cli.RequestVer(), "1.1");

    cli.URL = "http://127.0.0.1:1/";
    try {
        cli.Post();
        FAIL();
    } catch (const EHttpException &e) {
        EXPECT_EQ(e.Message, "HTTP component has nothing to post or put");
    }

    ScriptServer silent; // accepts and never answers
    cli.URL = silent.url("/");
    cli.GetASync();
    try {
        cli.Get();
        FAIL();
    } catch (const EHttpException &e) {
        EXPECT_EQ(e.Message, "HTTP component is busy");
    }
    cli.Abort();
    EXPECT_EQ(cli.StatusCode(), 404);
    EXPECT_EQ(cli.ReasonPhrase(), "Connection aborted on request");
    EXPECT_FALSE(cli.busy());

    cli.URL = "ftp://127.0.0.1/x";
    EXPECT_THROW(cli.Get(), EHttpException);
    cli.URL = "http://127.0.0.1:99999/x";
    EXPECT_THROW(cli.Get(), EHttpException);
    cli.URL = "http://bad\r\nhost/x";
    EXPECT_THROW(cli.Get(), EHttpException);
}

TEST(THttpCli, BodyHonoursContentLengthAndResultsAreFilled)
{
    ScriptServer srv([](QTcpSocket *s, const QByteArray &, int) {
        ScriptServer::replyAndClose(s, "HTTP/1.0 200 OK\r\n"
                                       "Content-Type: Application/Octet-Stream\r\n"
                                       "Content-Length: 10\r\n"
                                       "Set-Cookie: id=7\r\n"
                                       "\r\n"
                                       "0123456789EXTRA");
    });
    THttpCli cli;
    cli.URL = srv.url("/ten");
    QStringList cookies;
    QObject::connect(&cli, &THttpCli::OnCookie, [&](const QString &v) { cookies << v; });
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    cli.RcvdStream = &body;
    ASSERT_FALSE(syncGet(cli).raised);
    EXPECT_EQ(body.data(), "0123456789");
    EXPECT_EQ(cli.StatusCode(), 200);
    EXPECT_EQ(cli.ReasonPhrase(), "OK");
    EXPECT_EQ(cli.ServerVersion(), "1.0");
    EXPECT_EQ(cli.ContentLength(), 10);
    EXPECT_EQ(cli.RcvdCount(), 10);
    EXPECT_EQ(cli.ContentType(), "application/octet-stream");
    EXPECT_EQ(cli.RcvdHeader().size(), 3);
    EXPECT_EQ(cookies, QStringList{"id=7"});
}

TEST(THttpCli, WithoutContentLengthTheBodyRunsToTheClose)
{
    QByteArray big(100000, 'x');
    ScriptServer srv([&](QTcpSocket *s, const QByteArray &, int) {
        s->write("HTTP/1.0 200 OK\r\n\r\n");
        s->write(big);
        s->disconnectFromHost();
    });
    THttpCli cli;
    cli.URL = srv.url("/stream");
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    cli.RcvdStream = &body;
    ASSERT_FALSE(syncGet(cli).raised);
    EXPECT_EQ(cli.ContentLength(), -1);
    EXPECT_EQ(body.data(), big);
}

TEST(THttpCli, BareHtmlReplyIsAllBody)
{
    ScriptServer srv([](QTcpSocket *s, const QByteArray &, int) {
        ScriptServer::replyAndClose(s, "<html><body>hi</body></html>\r\n");
    });
    THttpCli cli;
    cli.URL = srv.url("/");
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    cli.RcvdStream = &body;
    ASSERT_FALSE(syncGet(cli).raised);
    EXPECT_EQ(body.data(), "<html><body>hi</body></html>\r\n");
    EXPECT_EQ(cli.ContentType(), "text/html");
}

TEST(THttpCli, FailuresRaiseWithReasonAndNumber)
{
    // An error status: the reply's own reason text.
    {
        ScriptServer srv([](QTcpSocket *s, const QByteArray &, int) {
            ScriptServer::replyAndClose(s, "HTTP/1.0 404 Nothing Here\r\nContent-Length: 5\r\n\r\noops!");
        });
        THttpCli cli;
        cli.URL = srv.url("/missing");
        const Outcome o = syncGet(cli);
        EXPECT_TRUE(o.raised);
        EXPECT_EQ(o.message, "Nothing Here");
        EXPECT_EQ(o.number, 404);
    }
    // A refused connection counts as 404 with the socket's text and number.
    {
        quint16 freePort;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            freePort = probe.serverPort();
        }
        THttpCli cli;
        cli.URL = QStringLiteral("http://127.0.0.1:%1/").arg(freePort);
        const Outcome o = syncGet(cli);
        EXPECT_TRUE(o.raised);
        EXPECT_EQ(o.number, 404);
        EXPECT_TRUE(o.message.endsWith(QStringLiteral(" (Error #%1)").arg(ECONNREFUSED))) << o.message.toStdString();
    }
    // A header line longer than the receive buffer.
    {
        ScriptServer srv([](QTcpSocket *s, const QByteArray &, int) {
            s->write("HTTP/1.0 200 OK\r\nX-Long: " + QByteArray(9000, 'a') + "\r\n\r\nbody");
        });
        THttpCli cli;
        cli.URL = srv.url("/");
        const Outcome o = syncGet(cli);
        EXPECT_TRUE(o.raised);
        EXPECT_EQ(o.message, "HTTP line too long");
        EXPECT_EQ(o.number, httperrLineTooLong);
    }
    // A body cut short against its Content-Length is not a success.
    {
        ScriptServer srv([](QTcpSocket *s, const QByteArray &, int) {
            ScriptServer::replyAndClose(s, "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" + QByteArray(60, 'z'));
        });
        THttpCli cli;
        cli.URL = srv.url("/");
        const Outcome o = syncGet(cli);
        EXPECT_TRUE(o.raised);
        EXPECT_EQ(o.number, httperrCutShort);
        EXPECT_EQ(cli.RcvdCount(), 60);
    }
    // A close before the header ends is not a success either.
    {
        ScriptServer srv([](QTcpSocket *s, const QByteArray &, int) {
            ScriptServer::replyAndClose(s, "HTTP/1.0 200 OK\r\nContent-Le");
        });
        THttpCli cli;
        cli.URL = srv.url("/");
        EXPECT_TRUE(syncGet(cli).raised);
    }
}

TEST(THttpCli, RelocationsAreFollowed)
{
    ScriptServer other([](QTcpSocket *s, const QByteArray &, int) {
        ScriptServer::replyAndClose(s, "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nthere");
    });
    ScriptServer srv([&](QTcpSocket *s, const QByteArray &req, int) {
        if (req.startsWith("GET /start "))
            ScriptServer::replyAndClose(s, "HTTP/1.0 302 Found\r\nLocation: /other\r\nContent-Length: 9\r\n\r\nnot this!");
        else if (req.startsWith("GET /other "))
            ScriptServer::replyAndClose(s, "HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nsecond");
        else if (req.startsWith("GET /d/rel?x=1 "))
            ScriptServer::replyAndClose(s, "HTTP/1.0 301 Moved\r\nLocation: next.exe\r\n\r\n");
        else if (req.startsWith("GET /d/next.exe "))
            ScriptServer::replyAndClose(s, "HTTP/1.0 200 OK\r\n\r\nrelative");
        else if (req.startsWith("GET /abs "))
            ScriptServer::replyAndClose(s, "HTTP/1.0 302 Found\r\nLocation: " + other.url("/x").toLatin1() + "\r\n\r\n");
        else
            ScriptServer::replyAndClose(s, "HTTP/1.0 500 Unexpected\r\n\r\n");
    });
    THttpCli cli;
    QBuffer body;
    auto get = [&](const QString &path) {
        body.close();
        body.setData(QByteArray());
        body.open(QIODevice::WriteOnly);
        cli.RcvdStream = &body;
        cli.URL = srv.url(path);
        return syncGet(cli);
    };
    ASSERT_FALSE(get("/start").raised);
    EXPECT_EQ(body.data(), "second");
    EXPECT_EQ(cli.Location(), "/other");
    EXPECT_TRUE(srv.requests[1].contains("Host: 127.0.0.1\r\n"));

    ASSERT_FALSE(get("/d/rel?x=1").raised);
    EXPECT_EQ(body.data(), "relative");

    ASSERT_FALSE(get("/abs").raised);
    EXPECT_EQ(body.data(), "there");
    EXPECT_EQ(other.requests.size(), 1);
    EXPECT_TRUE(other.requests[0].startsWith("GET /x HTTP/1.0\r\n"));
}

TEST(THttpCli, EndlessRelocationStopsAtTheLimit)
{
    ScriptServer srv([](QTcpSocket *s, const QByteArray &, int) {
        ScriptServer::replyAndClose(s, "HTTP/1.0 302 Found\r\nLocation: /again\r\n\r\n");
    });
    THttpCli cli;
    cli.URL = srv.url("/again");
    const Outcome o = syncGet(cli);
    EXPECT_TRUE(o.raised);
    EXPECT_EQ(o.number, httperrTooManyRelocations);
    EXPECT_EQ(srv.requests.size(), THttpCli::MaxRelocations + 1);
}

TEST(THttpCli, Http11KeepsTheConnectionAndSkipsInterimReplies)
{
    ScriptServer srv([](QTcpSocket *s, const QByteArray &req, int) {
        if (req.startsWith("GET /moved "))
            s->write("HTTP/1.1 301 Moved\r\nLocation: /final\r\nContent-Length: 4\r\n\r\nskip");
        else if (req.startsWith("GET /final "))
            s->write("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfinal");
        else
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc");
    });
    THttpCli cli;
    cli.setRequestVer("1.1");
    QBuffer body;
    auto get = [&](const QString &path) {
        body.close();
        body.setData(QByteArray());
        body.open(QIODevice::WriteOnly);
        cli.RcvdStream = &body;
        cli.URL = srv.url(path);
        return syncGet(cli);
    };
    ASSERT_FALSE(get("/one").raised);
    EXPECT_EQ(body.data(), "abc");
    ASSERT_FALSE(get("/moved").raised);
    EXPECT_EQ(body.data(), "final");
    EXPECT_EQ(cli.StatusCode(), 200);
    EXPECT_EQ(srv.requests.size(), 3);
    EXPECT_EQ(srv.connections, 1);
    EXPECT_TRUE(srv.requests[0].startsWith("GET /one HTTP/1.1\r\n"));

    // A body in chunks, with an extension and a trailer, on the same connection.
    srv.handler = [](QTcpSocket *s, const QByteArray &, int) {
        s->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "4;note=1\r\nchun\r\n3\r\nked\r\n0\r\nX-Trailer: t\r\n\r\n");
    };
    ASSERT_FALSE(get("/chunked").raised);
    EXPECT_EQ(body.data(), "chunked");
    EXPECT_EQ(srv.connections, 1);
    srv.handler = [](QTcpSocket *s, const QByteArray &, int) {
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc");
    };

    // The server drops the kept connection: the next request opens a new one.
    for (const auto &s : srv.sockets)
        if (s)
            s->disconnectFromHost();
    ASSERT_FALSE(get("/two").raised);
    EXPECT_EQ(body.data(), "abc");
    EXPECT_EQ(srv.connections, 2);
}

// A TLS server on 127.0.0.1 with a certificate made for "localhost" only.
class TlsServer : public QTcpServer
{
public:
    QSslCertificate cert;
    QSslKey key;
    QByteArray reply = "HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nsecret";
    int handshakes = 0;

protected:
    void incomingConnection(qintptr fd) override
    {
        auto *s = new QSslSocket(this);
        s->setSocketDescriptor(fd);
        s->setLocalCertificate(cert);
        s->setPrivateKey(key);
        QObject::connect(s, &QSslSocket::encrypted, this, [this] { ++handshakes; });
        QObject::connect(s, &QSslSocket::readyRead, s, [this, s] {
            if (s->readAll().contains("\r\n\r\n")) {
                s->write(reply);
                s->disconnectFromHost();
            }
        });
        QObject::connect(s, &QSslSocket::sslErrors, s, [](const QList<QSslError> &) {});
        s->startServerEncryption();
    }
};

TEST(THttpCli, HttpsChecksTheCertificateAndTheHostName)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    QTemporaryDir dir;
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-keyout", dir.filePath("key.pem"), "-out", dir.filePath("cert.pem"), "-days", "2",
                              "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"});
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
        GTEST_SKIP() << "openssl could not make a test certificate";
    QFile cf(dir.filePath("cert.pem")), kf(dir.filePath("key.pem"));
    ASSERT_TRUE(cf.open(QIODevice::ReadOnly) && kf.open(QIODevice::ReadOnly));
    TlsServer srv;
    srv.cert = QSslCertificate(cf.readAll());
    srv.key = QSslKey(kf.readAll(), QSsl::Ec);
    ASSERT_FALSE(srv.cert.isNull());
    ASSERT_FALSE(srv.key.isNull());
    ASSERT_TRUE(srv.listen(QHostAddress::LocalHost, 0));

    // An authority the system does not know: refused, as a connection failure.
    THttpCli cli;
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    cli.RcvdStream = &body;
    cli.URL = QStringLiteral("https://localhost:%1/x").arg(srv.serverPort());
    Outcome o = syncGet(cli);
    EXPECT_TRUE(o.raised);
    EXPECT_EQ(o.number, 404);
    EXPECT_TRUE(o.message.contains("certificate", Qt::CaseInsensitive)) << o.message.toStdString();
    EXPECT_TRUE(body.data().isEmpty());

    // Trusted, and the name matches: the body arrives.
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.addCaCertificate(srv.cert);
    cli.CtrlSocket()->setSslConfiguration(conf);
    o = syncGet(cli);
    EXPECT_FALSE(o.raised) << o.message.toStdString();
    EXPECT_EQ(body.data(), "secret");

    // What came over TLS may not send the download to plain http.
    srv.reply = "HTTP/1.0 302 Found\r\nLocation: http://localhost:1/x\r\n\r\n";
    o = syncGet(cli);
    EXPECT_TRUE(o.raised);
    EXPECT_EQ(o.number, httperrBadAddress);

    // Trusted, but the address names another host than the certificate.
    body.buffer().clear();
    body.seek(0);
    cli.URL = QStringLiteral("https://127.0.0.1:%1/x").arg(srv.serverPort());
    o = syncGet(cli);
    EXPECT_TRUE(o.raised);
    EXPECT_TRUE(o.message.contains("host name", Qt::CaseInsensitive)) << o.message.toStdString();
    EXPECT_TRUE(body.data().isEmpty());
}

TEST(THttpCli, QuitOfTheApplicationAbortsTheWaitWhichDoesNotSpin)
{
    ScriptServer silent; // accepts and never answers
    THttpCli cli;
    cli.URL = silent.url("/slow");
    Outcome o;
    double cpu = 0;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(600, qApp, &QCoreApplication::quit);
        const double before = cpuSeconds();
        o = syncGet(cli);
        cpu = cpuSeconds() - before;
    });
    QCoreApplication::exec();
    EXPECT_TRUE(o.raised);
    EXPECT_EQ(o.message, "Connection aborted on request");
    EXPECT_EQ(o.number, 404);
    EXPECT_FALSE(cli.busy());
    // A wait that polls and yields would burn the whole 0.6 s.
    EXPECT_LT(cpu, 0.3);
}

TEST(THttpCli, MultiThreadedWaitServesOnlyTheSocket)
{
    // The server runs on a thread of its own with blocking calls, since this wait
    // delivers no other event of the client's thread.
    const int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(lfd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(lfd, 1), 0);
    socklen_t len = sizeof a;
    ::getsockname(lfd, reinterpret_cast<sockaddr *>(&a), &len);
    std::thread server([lfd] {
        const int c = ::accept(lfd, nullptr, nullptr);
        char buf[4096];
        std::string req;
        while (req.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            req.append(buf, size_t(n));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const char reply[] = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nmult";
        (void)!::send(c, reply, sizeof reply - 1, 0);
        ::close(c);
    });

    THttpCli cli;
    cli.MultiThreaded = true;
    cli.URL = QStringLiteral("http://127.0.0.1:%1/mt").arg(ntohs(a.sin_port));
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    cli.RcvdStream = &body;
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    const Outcome o = syncGet(cli);
    server.join();
    ::close(lfd);
    EXPECT_FALSE(o.raised) << o.message.toStdString();
    EXPECT_EQ(body.data(), "mult");
    EXPECT_FALSE(timerRan);
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerRan);
}

TEST(THttpCli, BodiesOverTheLimitFail)
{
    for (const QByteArray &reply : {QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n"),
                                    QByteArray("HTTP/1.0 200 OK\r\n\r\n") + QByteArray(5000, 'b')}) {
        ScriptServer srv([&](QTcpSocket *s, const QByteArray &, int) { ScriptServer::replyAndClose(s, reply); });
        THttpCli cli;
        cli.MaxBodySize = 4096;
        cli.URL = srv.url("/");
        QBuffer body;
        body.open(QIODevice::WriteOnly);
        cli.RcvdStream = &body;
        const Outcome o = syncGet(cli);
        EXPECT_TRUE(o.raised);
        EXPECT_EQ(o.number, httperrTooLarge);
        EXPECT_LE(body.size(), 4096);
    }
}

// The time limits hold in the wait that serves only the socket too.
TEST(THttpCli, ASilentServerTimesOutInBothWaits)
{
    ScriptServer srv([](QTcpSocket *, const QByteArray &, int) {});
    for (bool multi : {false, true}) {
        THttpCli cli;
        cli.MultiThreaded = multi;
        cli.StallTimeoutMs = 200;
        cli.URL = srv.url("/");
        // The scripted server lives on this thread, which the socket-only wait
        // does not serve: the connection is accepted by the system all the same.
        const Outcome o = syncGet(cli);
        EXPECT_TRUE(o.raised) << multi;
        EXPECT_EQ(o.number, httperrTimeout) << multi;
        EXPECT_FALSE(cli.busy());
    }
}

} // namespace
