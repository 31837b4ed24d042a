// The server of a previewed page's parts, spoken to over a socket as the
// engine or any other local process would: it serves the files below the
// page's folder to requests with the showing's token, its key and its own
// host name, ranges of them for media, and nothing else; idle clients do not
// keep it from the engine.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/webview/PartServer.h"
#include "support/PlantedFifo.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

struct Reply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    bool closed = false;  // the server closed the connection

    // A header's value, empty when absent.
    std::string header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// Sends raw bytes to the server and reads until it closes the connection or
// the time is up.
Reply exchange(quint16 port, const QByteArray& request, int timeoutMs = 5000) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(socket.waitForConnected(timeoutMs));
    socket.write(request);
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < timeoutMs) {
        QTest::qWait(5);
        data += socket.readAll();
    }
    data += socket.readAll();
    Reply reply;
    reply.closed = socket.state() != QAbstractSocket::ConnectedState;
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) return reply;
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    if (status.size() >= 2) reply.status = status[1].toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        reply.headers[lines[i].left(colon).trimmed().toLower().toStdString()] =
            lines[i].mid(colon + 1).trimmed().toStdString();
    }
    reply.body = data.mid(end + 4).toStdString();
    return reply;
}

class PartServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("site/page.css", "#a { color: red }");
        dir.write("site/media/clip.wav", "0123456789");
        dir.write("site/inner/note.txt", "x");
        dir.write("private/secret.txt", "top secret");
        fs::create_symlink(dir.path() / "private", dir.path() / "site" / "out");
        fs::create_symlink(dir.path() / "private" / "secret.txt", dir.path() / "site" / "link.txt");
        ASSERT_TRUE(server.serve(QString::fromStdString(dir.folder() + "site")));
        host = "127.0.0.1:" + QByteArray::number(server.port());
        token = server.partUrl("/").path().split('/').value(1).toLatin1();
    }

    // The header line with the current showing's key, as the engine sends it.
    QByteArray keyLine() const {
        return QByteArray(webview::PartServer::kKeyHeader) + ": " + server.key() + "\r\n";
    }

    // A request for target on this server's host, with the showing's key.
    Reply get(const QByteArray& target, const QByteArray& extra = {}) {
        return exchange(server.port(), "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" +
                                           keyLine() + extra + "\r\n");
    }

    TempDir dir;
    webview::PartServer server;
    QByteArray host;
    QByteArray token;
};

TEST_F(PartServerTest, ServesTheFilesBelowThePageFolderUnderTheTokenOnly) {
    ASSERT_EQ(token.size(), 32);
    EXPECT_EQ(server.partUrl("/page.css").toString().toStdString(),
              "http://" + host.toStdString() + "/" + token.toStdString() + "/page.css");
    const Reply css = get("/" + token + "/page.css");
    EXPECT_EQ(css.status, 200);
    EXPECT_EQ(css.body, "#a { color: red }");
    EXPECT_EQ(css.header("content-type"), "text/css");
    EXPECT_EQ(css.header("content-length"), "17");
    EXPECT_EQ(css.header("x-content-type-options"), "nosniff");
    EXPECT_EQ(css.headers.count("access-control-allow-origin"), 0u);
    EXPECT_TRUE(css.closed);

    struct Case {
        QByteArray request;  // "{t}" stands for the token, "{h}" for the host
        int status;
    };
    const Case cases[] = {
        {"GET /{t}/media/clip.wav HTTP/1.1\r\nHost: {h}\r\n\r\n", 200},
        {"GET /{t}/page.css?v=2 HTTP/1.1\r\nHost: {h}\r\n\r\n", 200},
        {"GET /{t}/m%65dia/clip.wav HTTP/1.0\r\nhost: {h}\r\n\r\n", 200},
        {"GET /0123456789abcdef0123456789abcdef/page.css HTTP/1.1\r\nHost: {h}\r\n\r\n", 404},
        {"GET /page.css HTTP/1.1\r\nHost: {h}\r\n\r\n", 404},
        {"GET / HTTP/1.1\r\nHost: {h}\r\n\r\n", 404},
        {"GET //page.css HTTP/1.1\r\nHost: {h}\r\n\r\n", 404},
        {"GET /{t}/missing.css HTTP/1.1\r\nHost: {h}\r\n\r\n", 404},
        {"GET /{t}/../private/secret.txt HTTP/1.1\r\nHost: {h}\r\n\r\n", 403},
        {"GET /{t}/%2e%2e/private/secret.txt HTTP/1.1\r\nHost: {h}\r\n\r\n", 403},
        {"GET /{t}/inner/%2E%2E%2F%2E%2E%2Fprivate%2Fsecret.txt HTTP/1.1\r\nHost: {h}\r\n\r\n",
         403},
        {"GET /{t}/out/secret.txt HTTP/1.1\r\nHost: {h}\r\n\r\n", 403},
        {"GET /{t}/link.txt HTTP/1.1\r\nHost: {h}\r\n\r\n", 403},
        {"GET /{t}/page.css%00.gif HTTP/1.1\r\nHost: {h}\r\n\r\n", 403},
        {"GET /{t}/inner HTTP/1.1\r\nHost: {h}\r\n\r\n", 403},
        {"GET /{t}/ HTTP/1.1\r\nHost: {h}\r\n\r\n", 403},
        {"GET /{t}/page.css HTTP/1.1\r\nHost: localhost:1\r\n\r\n", 400},
        {"GET /{t}/page.css HTTP/1.1\r\nHost: attacker.example\r\n\r\n", 400},
        {"GET /{t}/page.css HTTP/1.1\r\n\r\n", 400},
        {"GET /{t}/page.css HTTP/1.1\r\nHost: {h}\r\nHost: {h}\r\n\r\n", 400},
        {"POST /{t}/page.css HTTP/1.1\r\nHost: {h}\r\nContent-Length: 0\r\n\r\n", 405},
        {"DELETE /{t}/page.css HTTP/1.1\r\nHost: {h}\r\n\r\n", 405},
        {"GET /{t}/page.css\r\nHost: {h}\r\n\r\n", 400},
        {"GET {t}/page.css HTTP/1.1\r\nHost: {h}\r\n\r\n", 400},
        {"GET /{t}/page.css HTTP/1.1\r\nnot a header\r\nHost: {h}\r\n\r\n", 400},
        {"\x16\x03\x01\x02\x01\xfc\x03\x03\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        QByteArray request = c.request;
        request.replace("{t}", token).replace("{h}", host);
        // The key goes right after the request line.
        request.insert(request.indexOf("\r\n") + 2, keyLine());
        const Reply reply = exchange(server.port(), request);
        EXPECT_EQ(reply.status, c.status) << request.toStdString();
        if (c.status != 200) {
            EXPECT_EQ(reply.body, "") << request.toStdString();
            EXPECT_TRUE(reply.closed) << request.toStdString();
        }
    }
    EXPECT_EQ(get("/" + token + "/../private/secret.txt").body.find("secret"), std::string::npos);
    EXPECT_EQ(get("/" + token + "/page.css", "").header("content-type"), "text/css");
    EXPECT_EQ(exchange(server.port(), "POST /" + token + "/page.css HTTP/1.1\r\nHost: " + host +
                                          "\r\n" + keyLine() + "\r\n")
                  .header("allow"),
              "GET, HEAD");
}

TEST_F(PartServerTest, ServesRangesForMediaAndHeadsWithoutBodies) {
    const QByteArray clip = "/" + token + "/media/clip.wav";
    struct Case {
        QByteArray range;
        int status;
        std::string body;
        std::string contentRange;
    };
    const Case cases[] = {
        {"bytes=2-5", 206, "2345", "bytes 2-5/10"},
        {"bytes=4-", 206, "456789", "bytes 4-9/10"},
        {"bytes=-3", 206, "789", "bytes 7-9/10"},
        {"bytes=8-100", 206, "89", "bytes 8-9/10"},
        {"bytes=-20", 206, "0123456789", "bytes 0-9/10"},
        {"bytes=10-12", 416, "", "bytes */10"},
        {"bytes=-0", 416, "", "bytes */10"},
        // Several ranges, or one that does not parse, are ignored.
        {"bytes=0-1,4-5", 200, "0123456789", ""},
        {"bytes=5-2", 200, "0123456789", ""},
        {"bytes=x-y", 200, "0123456789", ""},
        {"lines=1-2", 200, "0123456789", ""},
    };
    for (const Case& c : cases) {
        const Reply reply = get(clip, "Range: " + c.range + "\r\n");
        EXPECT_EQ(reply.status, c.status) << c.range.toStdString();
        EXPECT_EQ(reply.body, c.body) << c.range.toStdString();
        EXPECT_EQ(reply.header("content-range"), c.contentRange) << c.range.toStdString();
        if (c.status != 416) {
            EXPECT_EQ(reply.header("content-length"), std::to_string(c.body.size()))
                << c.range.toStdString();
        }
    }
    EXPECT_EQ(get(clip).header("accept-ranges"), "bytes");

    const Reply head = exchange(
        server.port(), "HEAD " + clip + " HTTP/1.1\r\nHost: " + host + "\r\n" + keyLine() + "\r\n");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("content-length"), "10");
    EXPECT_EQ(head.header("content-type"), "audio/x-wav");
    EXPECT_EQ(head.body, "");
}

TEST_F(PartServerTest, SendsALargeFileWholeInPieces) {
    std::string large(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 251);
    dir.write("site/media/large.bin", large);
    const Reply whole = get("/" + token + "/media/large.bin");
    EXPECT_EQ(whole.status, 200);
    EXPECT_TRUE(whole.body == large) << "got " << whole.body.size() << " bytes";
    const Reply tail = get("/" + token + "/media/large.bin", "Range: bytes=1048576-\r\n");
    EXPECT_EQ(tail.status, 206);
    EXPECT_TRUE(tail.body == large.substr(1048576)) << "got " << tail.body.size() << " bytes";
}

TEST_F(PartServerTest, AnOversizedOrUnfinishedRequestIsCutOff) {
    // A head beyond 16 KB is refused before it ends.
    const Reply oversized =
        exchange(server.port(), "GET /" + token + "/page.css HTTP/1.1\r\nHost: " + host +
                                    "\r\nX-Filler: " + QByteArray(20 * 1024, 'a') + "\r\n\r\n");
    EXPECT_EQ(oversized.status, 400);
    EXPECT_TRUE(oversized.closed);
    const Reply endless = exchange(server.port(), QByteArray(64 * 1024, 'G'));
    EXPECT_EQ(endless.status, 400);
    EXPECT_TRUE(endless.closed);

    // A client that stops sending is dropped once it has been idle a while.
    server.setRequestTimeout(300);
    ASSERT_TRUE(server.serve(QString::fromStdString(dir.folder() + "site")));
    const Reply slow = exchange(server.port(), "GET /", 5000);
    EXPECT_TRUE(slow.closed);
    EXPECT_EQ(slow.status, 0);
    // Nor does one that sends its head a byte at a time stay for long.
    QTcpSocket trickle;
    trickle.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(trickle.waitForConnected(5000));
    QElapsedTimer timer;
    timer.start();
    const QByteArray head = "GET /" + token + "/page.css HTTP/1.1\r\nX-Slow: ";
    for (int i = 0; trickle.state() == QAbstractSocket::ConnectedState && timer.elapsed() < 5000;
         ++i) {
        trickle.write(head.mid(i, 1) + (i >= head.size() ? "a" : ""));
        QTest::qWait(50);
    }
    EXPECT_NE(trickle.state(), QAbstractSocket::ConnectedState);
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST_F(PartServerTest, AFontLoadsIntoAPageOfAnotherOriginFromItsOwnAddress) {
    const QUrl part = server.partUrl("/inner/note.txt");
    const QUrl font = server.fontUrl(part);
    ASSERT_FALSE(font.isEmpty());
    EXPECT_TRUE(server.isFontUrl(font));
    EXPECT_FALSE(server.isFontUrl(part));
    EXPECT_EQ(server.fontUrl(font), QUrl());
    EXPECT_EQ(server.fontUrl(QUrl("http://" + host + "/0123456789abcdef0123456789abcdef/x")),
              QUrl());
    const QByteArray fontPath = font.path(QUrl::FullyEncoded).toLatin1();
    EXPECT_TRUE(fontPath.endsWith("/inner/note.txt")) << fontPath.toStdString();
    EXPECT_FALSE(fontPath.contains(token));
    const QByteArray asFont = "Sec-Fetch-Dest: font\r\n";
    const Reply allowed = get(fontPath, asFont);
    EXPECT_EQ(allowed.status, 200);
    EXPECT_EQ(allowed.body, "x");
    EXPECT_EQ(allowed.header("access-control-allow-origin"), "*");
    // A script's request (any origin's, in any browser) is no font load, and
    // cannot say it is one.
    for (const QByteArray& other : {QByteArray(), QByteArray("Sec-Fetch-Dest: empty\r\n"),
                                    QByteArray("Sec-Fetch-Dest: image\r\n")}) {
        const Reply refused = get(fontPath, other);
        EXPECT_EQ(refused.status, 404) << other.toStdString();
        EXPECT_EQ(refused.header("access-control-allow-origin"), "") << other.toStdString();
    }
    EXPECT_EQ(get(part.path(QUrl::FullyEncoded).toLatin1()).header("access-control-allow-origin"),
              "");
    // The engine asks leave to send a font's request with the key; the
    // answer says yes and gives nothing else, and only for the font address.
    const auto preflight = [&](const QByteArray& path, const QByteArray& destination) {
        return exchange(server.port(), "OPTIONS " + path + " HTTP/1.1\r\nHost: " + host +
                                           "\r\nSec-Fetch-Dest: " + destination +
                                           "\r\nAccess-Control-Request-Method: GET\r\n\r\n");
    };
    const Reply leave = preflight(fontPath, "font");
    EXPECT_EQ(leave.status, 204);
    EXPECT_EQ(leave.body, "");
    EXPECT_EQ(leave.header("access-control-allow-origin"), "*");
    EXPECT_EQ(leave.header("access-control-allow-headers"), webview::PartServer::kKeyHeader);
    EXPECT_EQ(preflight(fontPath, "image").status, 405);
    EXPECT_EQ(preflight(part.path(QUrl::FullyEncoded).toLatin1(), "font").status, 405);
    // The font address keeps to the page's folder too.
    QByteArray up = fontPath;
    up.replace("/inner/note.txt", "/../private/secret.txt");
    EXPECT_EQ(get(up, asFont).status, 403);
}

TEST_F(PartServerTest, ANewShowingRetiresTheOldToken) {
    const QByteArray old = token;
    ASSERT_TRUE(server.serve(QString::fromStdString(dir.folder() + "site/media")));
    const QByteArray fresh = server.partUrl("/").path().split('/').value(1).toLatin1();
    EXPECT_NE(fresh, old);
    EXPECT_EQ(get("/" + old + "/page.css").status, 404);
    EXPECT_EQ(get("/" + fresh + "/clip.wav").status, 200);
    EXPECT_EQ(get("/" + fresh + "/page.css").status, 404);  // no longer below the root
    const QUrl font = server.fontUrl(server.partUrl("/clip.wav"));
    server.stopServing();
    EXPECT_EQ(get(font.path(QUrl::FullyEncoded).toLatin1(), "Sec-Fetch-Dest: font\r\n").status,
              404);
    EXPECT_FALSE(server.isFontUrl(font));
    EXPECT_EQ(get("/" + fresh + "/clip.wav").status, 404);
    EXPECT_TRUE(server.partUrl("/clip.wav").isEmpty());
    EXPECT_TRUE(server.isOwnOrigin(QUrl("http://" + host + "/x")));
    EXPECT_FALSE(server.isOwnOrigin(QUrl("http://localhost:" + QByteArray::number(server.port()))));
    EXPECT_FALSE(server.isOwnOrigin(QUrl("https://" + host + "/x")));
}

// A page's scripts can learn a part's address; another local process that
// gets it from them still reads nothing without the key that only the
// engine's requests carry, and no key of an earlier showing.
TEST_F(PartServerTest, AnAddressWithoutTheShowingsKeyServesNothing) {
    const QByteArray css = "/" + token + "/page.css";
    const QByteArray font = server.fontUrl(server.partUrl("/page.css")).path().toLatin1();
    const QByteArray name = webview::PartServer::kKeyHeader;
    const QByteArray key = server.key();
    ASSERT_EQ(key.size(), 32);
    EXPECT_NE(key, token);
    struct Case {
        QByteArray target;
        QByteArray headers;  // besides Host
        int status;
    };
    const Case cases[] = {
        {css, "", 403},
        {css, name + ": \r\n", 403},
        {css, name + ": " + token + "\r\n", 403},
        {css, name + ": " + key.left(31) + "\r\n", 403},
        {css, name + ": " + key + "0\r\n", 403},
        {css, name + ": " + key + "\r\n" + name + ": " + key + "\r\n", 403},
        {css, "Range: bytes=0-3\r\n", 403},
        {font, "Sec-Fetch-Dest: font\r\n", 403},
        {css, name.toLower() + ":" + key + "\r\n", 200},
        {font, "Sec-Fetch-Dest: font\r\n" + name + ": " + key + "\r\n", 200},
    };
    for (const Case& c : cases) {
        const Reply reply =
            exchange(server.port(), "GET " + c.target + " HTTP/1.1\r\nHost: " + host + "\r\n" +
                                        c.headers + "\r\n");
        EXPECT_EQ(reply.status, c.status)
            << c.target.toStdString() << " " << c.headers.toStdString();
        if (c.status != 200) {
            EXPECT_EQ(reply.body, "") << c.headers.toStdString();
        }
    }
    // The key changes with the showing.
    ASSERT_TRUE(server.serve(QString::fromStdString(dir.folder() + "site")));
    EXPECT_NE(server.key(), key);
    const QByteArray fresh = "/" + server.partUrl("/").path().split('/').value(1).toLatin1();
    const Reply old =
        exchange(server.port(), "GET " + fresh + "/page.css HTTP/1.1\r\nHost: " + host + "\r\n" +
                                    name + ": " + key + "\r\n\r\n");
    EXPECT_EQ(old.status, 403);
    EXPECT_EQ(get(fresh + "/page.css").status, 200);
    server.stopServing();
    EXPECT_TRUE(server.key().isEmpty());
}

// Local clients that connect and send nothing: they are closed after a short
// time, and while every place is taken the oldest of them gives way to a new
// client, whose request is answered.
TEST_F(PartServerTest, IdleClientsGiveWayToRequests) {
    // So that none of them times out while the places fill up.
    server.setRequestTimeout(60000);
    ASSERT_TRUE(server.serve(QString::fromStdString(dir.folder() + "site")));
    token = server.partUrl("/").path().split('/').value(1).toLatin1();
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < webview::PartServer::kMaxConnections; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return idle.back()->state() == QAbstractSocket::ConnectedState; }, 5000));
    }
    // Let the server take all of them in.
    QTest::qWait(200);
    const Reply served = get("/" + token + "/page.css");
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, "#a { color: red }");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return idle.front()->state() != QAbstractSocket::ConnectedState; }, 1000))
        << "the oldest idle client was not closed";
    EXPECT_EQ(idle.back()->state(), QAbstractSocket::ConnectedState);

    // With the server's own time limit, a client that never sends its
    // request does not stay long.
    webview::PartServer fresh;
    ASSERT_TRUE(fresh.serve(QString::fromStdString(dir.folder() + "site")));
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, fresh.port());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return silent.state() == QAbstractSocket::ConnectedState; }, 5000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return silent.state() != QAbstractSocket::ConnectedState; }, 6000))
        << "an idle client was kept open";
}

// A part of the page that is a regular file when the server looks at its
// name and a named pipe when it opens it: another process keeps swapping the
// two under the part's name while the engine asks for it. Every request is
// answered, with the file or an error, and the pipe is never opened for
// reading.
TEST_F(PartServerTest, APipeSwappedInForAPartIsRefusedWithoutWaiting) {
    const fs::path site = dir.path() / "site";
    dir.write("site/still.gif", "GIF89a");
    testing_support::PlantedFifo pipe(site / "pipe", std::chrono::milliseconds(300));
    const fs::path part = site / "part.gif";
    const fs::path swap = site / "swap";
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        while (!stop) {
            for (const fs::path& source : {site / "still.gif", pipe.path()}) {
                ::unlink(swap.c_str());
                if (::link(source.c_str(), swap.c_str()) == 0) ::rename(swap.c_str(), part.c_str());
            }
        }
    });
    while (!fs::exists(part)) std::this_thread::yield();
    QElapsedTimer timer;
    timer.start();
    int answers = 0;
    // Two seconds and twenty requests at least, however slow the machine:
    // a server that opens the pipe is found out by the pipe itself, whose
    // watcher notes a reader that waits on it.
    while ((timer.elapsed() < 2000 || answers < 20) && timer.elapsed() < 30000 &&
           !pipe.readerWaited()) {
        const Reply reply = get("/" + token + "/part.gif");
        ++answers;
        if (reply.status == 200) {
            EXPECT_EQ(reply.body, "GIF89a");
        } else {
            EXPECT_EQ(reply.status, 403);
        }
        if (::testing::Test::HasFailure()) break;
    }
    stop = true;
    swapper.join();
    EXPECT_FALSE(pipe.readerWaited())
        << "the pipe was opened for reading, after " << answers << " requests";
    EXPECT_GT(answers, 20);
}

}  // namespace
