/*
 * A small HTTP/1.1 server on the loopback address that hands files below one root folder to the
 * web engine, one request per connection. serve sets the root and three fresh values from
 * randomToken: token_ prefixes the path of ordinary parts, fontToken_ prefixes a second path that
 * only font loads may use, and key_ must come in a request header on every GET or HEAD. partUrl
 * and fontUrl build the addresses. accept turns each incoming socket into a Connection, up to
 * kMaxConnections. A Connection gathers the request head, checks host, prefix and key, resolves
 * the path inside the root, and streams the file or one byte range of it in chunks, paced by
 * bytesWritten, before closing.
 */
#include "gui/webview/PartServer.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

#include "gui/webview/WebViewPaths.h"

namespace webview {

namespace {

// The request head (request line and headers) may be no longer than this.
constexpr qsizetype kMaxHead = 16 * 1024;
// A file goes out in pieces of this size, the next one only while less than
// kMaxQueued bytes wait to be sent.
constexpr qint64 kChunk = 64 * 1024;
// A chunk is added while less than 256 KiB are queued, so the socket's queue stays just under 320
// KiB at most.
constexpr qint64 kMaxQueued = 256 * 1024;

// Compares in time that does not depend on where the two differ.
bool sameToken(const QByteArray& a, const QByteArray& b) {
    // Values of different length never match, and neither does an empty one, so a cleared token or
    // key accepts nothing.
    if (a.size() != b.size() || a.isEmpty()) return false;
    // Every byte difference is ORed into one value that is checked only after the loop, so the
    // loop always covers the whole length.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Inclusive byte positions. first > last marks a range that lies outside the file.
struct ByteRange {
    qint64 first = 0;
    qint64 last = 0;
};

// The part of a file of size bytes that a Range header asks for: nothing
// for a header to ignore (none, malformed or several ranges), an empty
// range (first > last) for one that lies beyond the file.
std::optional<ByteRange> rangeOf(const QByteArray& header, qint64 size) {
    const QByteArray value = header.trimmed();
    // The unit is matched in any letter case, so "Bytes=0-99" is read too.
    if (!value.toLower().startsWith("bytes=")) return std::nullopt;
    const QByteArray spec = value.mid(6).trimmed();
    const qsizetype dash = spec.indexOf('-');
    // A list such as "0-9,20-29" is ignored as a whole, and the whole file goes out.
    if (dash < 0 || spec.contains(',')) return std::nullopt;
    const QByteArray from = spec.left(dash).trimmed();
    const QByteArray to = spec.mid(dash + 1).trimmed();
    bool ok = true;
    // Only the digits 0-9 count. Any other character, such as a sign, makes ok false whatever
    // toLongLong reports, and so does a number too large for it.
    const auto number = [&ok](const QByteArray& text) {
        bool digits = !text.isEmpty();
        for (const char c : text)
            if (c < '0' || c > '9') digits = false;
        const qint64 n = text.toLongLong(&ok);
        ok = ok && digits;
        return n;
    };
    // "-N" asks for the last N bytes. For a 1000-byte file, "-300" gives 700-999 and "-5000" is
    // clamped to 0-999, while "-0" or any suffix of an empty file cannot be satisfied.
    if (from.isEmpty()) {
        if (to.isEmpty()) return std::nullopt;
        const qint64 suffix = number(to);
        if (!ok) return std::nullopt;
        if (suffix == 0 || size == 0) return ByteRange{1, 0};
        return ByteRange{std::max<qint64>(0, size - suffix), size - 1};
    }
    // "N-" runs to the end of the file. In "N-M", an M past the end is cut to size - 1, so
    // "900-5000" of 1000 bytes gives 900-999. An M below N makes the header ignored rather than
    // refused.
    const qint64 first = number(from);
    if (!ok) return std::nullopt;
    qint64 last = size - 1;
    if (!to.isEmpty()) {
        last = number(to);
        if (!ok || last < first) return std::nullopt;
        last = std::min(last, size - 1);
    }
    // A start at or beyond the end cannot be satisfied. This also covers every "N-" form on an
    // empty file.
    if (first >= size) return ByteRange{1, 0};
    return ByteRange{first, last};
}

}  // namespace

// One client connection: reads one request, answers it and closes.
class PartServer::Connection : public QObject {
public:
    // The connection becomes the socket's parent and lists itself with the server. It is freed
    // later by deleteLater after drop, or by the server's destructor, and either way it removes
    // itself from the list.
    Connection(PartServer& server, QTcpSocket* socket)
        : QObject(&server), server_(server), socket_(socket) {
        socket_->setParent(this);
        idle_.setSingleShot(true);
        // The whole head of the request must come within the request time;
        // after that, the answer must keep going out.
        idle_.setInterval(server.requestTimeoutMs_);
        connect(&idle_, &QTimer::timeout, this, [this] { drop(); });
        // readyRead never restarts the single-shot timer, so the whole head must arrive within
        // requestTimeoutMs_. Each bytesWritten restarts it under idleTimeoutMs_, the interval that
        // send sets.
        connect(socket_, &QTcpSocket::readyRead, this, [this] { guarded([this] { read(); }); });
        connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
            idle_.start();
            guarded([this] { pump(); });
        });
        // Both a peer hanging up and the disconnect that pump starts after the last byte end in
        // drop, which frees the connection.
        connect(socket_, &QTcpSocket::disconnected, this, [this] { drop(); });
        server_.connections_.append(this);
        idle_.start();
        // Data may already be buffered when the socket is handed over, so it is read at once
        // instead of waiting for the next readyRead.
        guarded([this] { read(); });
    }
    ~Connection() override { server_.connections_.removeOne(this); }

    // True while the whole request has not come yet.
    bool waiting() const { return !answered_ && !dropped_; }
    bool dropped() const { return dropped_; }

    // Timer, disconnect and failing handlers may all call drop, and only the first call acts. It
    // aborts the socket without flushing what is queued.
    void drop() {
        if (dropped_) return;
        dropped_ = true;
        idle_.stop();
        file_.reset();
        socket_->abort();
        deleteLater();
    }

private:
    // No error leaves a handler: the connection goes instead.
    template <typename Action>
    void guarded(const Action& action) {
        // Covers read and pump and everything answer, fail and send do beneath them.
        try {
            action();
        } catch (...) {
            drop();
        }
    }

    void read() {
        // Once the answer has started, further input is read and thrown away so that it does not
        // pile up in the socket.
        if (answered_) {
            socket_->readAll();
            return;
        }
        // The read is limited so that head_ never holds more than kMaxHead + 4 bytes: the longest
        // allowed head plus its blank line.
        head_ += socket_->read(kMaxHead + 4 - head_.size());
        const qsizetype end = head_.indexOf("\r\n\r\n");
        if (end < 0) {
            // With no blank line yet, more than kMaxHead bytes means the head is already too long.
            // At kMaxHead bytes or fewer the connection keeps waiting.
            if (head_.size() > kMaxHead) fail(400, "Bad Request");
            return;
        }
        if (end > kMaxHead) {
            fail(400, "Bad Request");
            return;
        }
        // Only the part before the blank line is handled. A request body is never read.
        answer(head_.left(end));
    }

    void answer(const QByteArray& head) {
        // The key header's name is lowercased once so that it compares with the header names,
        // which are lowercased below.
        static const QByteArray keyHeader = QByteArray(kKeyHeader).toLower();
        // Lines are split on '\n' and trimmed, so both CRLF and bare LF line ends pass.
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> request = lines.first().trimmed().split(' ');
        // The request line must be exactly method, target and version, separated by single spaces.
        // The target must start with '/', so a full URL as target is refused.
        if (request.size() != 3 || !request[1].startsWith('/') || !request[2].startsWith("HTTP/1."))
            return fail(400, "Bad Request");
        QByteArray host;
        QByteArray range;
        QByteArray destination;
        QByteArray key;
        // Host and key are counted so that a repeated header is refused rather than settled by
        // picking one. Range and Sec-Fetch-Dest keep their last value.
        int hosts = 0;
        int keys = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // A line with no colon, or with nothing before it, fails the whole request.
            if (colon <= 0) return fail(400, "Bad Request");
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (name == "host") {
                host = line.mid(colon + 1).trimmed();
                ++hosts;
            } else if (name == "range") {
                range = line.mid(colon + 1);
            } else if (name == "sec-fetch-dest") {
                destination = line.mid(colon + 1).trimmed();
            } else if (name == keyHeader) {
                key = line.mid(colon + 1).trimmed();
                ++keys;
            }
        }
        if (hosts != 1 || host != "127.0.0.1:" + QByteArray::number(server_.port()))
            return fail(400, "Bad Request");
        QByteArray target = request[1];
        const qsizetype query = target.indexOf('?');
        // The query is dropped before matching, so "/tok/a.html?x=1" serves a.html.
        if (query >= 0) target.truncate(query);
        const qsizetype slash = target.indexOf('/', 1);
        // The first path segment is the token: in "/abc/img/a.png" it is "abc", and the file path
        // starts at the second '/'. A target with no second '/' gives an empty token, which
        // matches nothing.
        const QByteArray token = slash < 0 ? QByteArray() : target.mid(1, slash - 1);
        // The fonts' address answers any origin, so it answers only what a
        // browser loads as a font: no script can name that destination.
        const bool font = sameToken(token, server_.fontToken_) && destination == "font";

        const QByteArray& method = request[0];
        // The key makes a font's request one that the engine first asks
        // leave for; the answer gives nothing away.
        if (method == "OPTIONS" && font) {
            send("204 No Content",
                 "Content-Length: 0\r\nAccess-Control-Allow-Origin: *\r\n"
                 "Access-Control-Allow-Methods: GET\r\n"
                 "Access-Control-Allow-Headers: " +
                     QByteArray(kKeyHeader) + "\r\n");
            return pump();
        }
        const bool head_only = method == "HEAD";
        if (method != "GET" && !head_only) return fail(405, "Method Not Allowed");
        if (slash < 0) return fail(404, "Not Found");
        // A font request has already proved itself by its font token and destination. Every other
        // request needs the main token.
        if (!font && !sameToken(token, server_.token_)) return fail(404, "Not Found");
        // Only the engine knows the key: an address a script handed out
        // serves no one else.
        if (keys != 1 || !sameToken(key, server_.key_)) return fail(403, "Forbidden");
        // The rest of the path is percent-decoded as UTF-8 and handed to resolveInside with the
        // root. An empty name from it is refused with 403.
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(target.mid(slash)));
        const QString fileName = resolveInside(server_.root_, path);
        if (fileName.isEmpty()) return fail(403, "Forbidden");
        file_ = std::make_unique<QFile>();
        switch (openPart(*file_, fileName)) {
            case PartOpening::Opened:
                break;
            case PartOpening::Missing:
                return fail(404, "Not Found");
            case PartOpening::Refused:
                return fail(403, "Forbidden");
        }

        const qint64 size = file_->size();
        // Without a usable range the whole file is sent. For an empty file that is 0 to -1, so
        // remaining_ becomes 0 and only the headers go out.
        ByteRange part{0, size - 1};
        QByteArray status = "200 OK";
        QByteArray extra;
        if (font) extra += "Access-Control-Allow-Origin: *\r\n";
        // An ignored Range header falls back to 200 with the whole file. "bytes=100-199" on 1000
        // bytes gives 206, "Content-Range: bytes 100-199/1000" and a Content-Length of 100.
        if (!range.isEmpty()) {
            if (const auto wanted = rangeOf(range, size)) {
                if (wanted->first > wanted->last) {
                    return fail(416, "Range Not Satisfiable",
                                "Content-Range: bytes */" + QByteArray::number(size) + "\r\n");
                }
                part = *wanted;
                status = "206 Partial Content";
                extra += "Content-Range: bytes " + QByteArray::number(part.first) + '-' +
                         QByteArray::number(part.last) + '/' + QByteArray::number(size) + "\r\n";
            }
        }
        remaining_ = part.last - part.first + 1;
        if (!file_->seek(part.first)) return fail(404, "Not Found");
        send(status, "Content-Type: " + mimeTypeOf(fileName) + "\r\nContent-Length: " +
                         QByteArray::number(remaining_) + "\r\nAccept-Ranges: bytes\r\n" + extra);
        // HEAD gets the same headers, Content-Length included, but with remaining_ at zero pump
        // sends no body and closes at once.
        if (head_only) remaining_ = 0;
        pump();
    }

    // Every error answer has headers only. The file is closed and remaining_ is zeroed, so pump
    // goes straight to closing.
    void fail(int code, const QByteArray& reason, const QByteArray& extra = {}) {
        file_.reset();
        remaining_ = 0;
        send(QByteArray::number(code) + ' ' + reason,
             "Content-Length: 0\r\n" + extra +
                 (code == 405 ? QByteArray("Allow: GET, HEAD\r\n") : QByteArray()));
        pump();
    }

    void send(const QByteArray& status, const QByteArray& headers) {
        answered_ = true;
        // The first answer switches the timer from the request limit to the idle limit. answered_
        // makes read discard any further input.
        idle_.setInterval(server_.idleTimeoutMs_);
        idle_.start();
        // Each connection serves one request, so every answer says Connection: close and forbids
        // caching.
        socket_->write("HTTP/1.1 " + status + "\r\n" + headers +
                       "X-Content-Type-Options: nosniff\r\n"
                       "Cache-Control: no-store\r\n"
                       "Connection: close\r\n\r\n");
    }

    // Sends the next pieces of the file while little waits to go out, and
    // closes once all has gone.
    void pump() {
        // Nothing goes out before an answer exists, and a dropped connection's socket is left
        // alone.
        if (!answered_ || dropped_) return;
        while (remaining_ > 0 && socket_->bytesToWrite() < kMaxQueued) {
            const QByteArray chunk = file_->read(std::min(kChunk, remaining_));
            // A read that returns nothing before the promised length is sent means the
            // Content-Length already sent cannot be met, so the connection is dropped.
            if (chunk.isEmpty()) return drop();
            remaining_ -= chunk.size();
            socket_->write(chunk);
        }
        // bytesWritten calls pump again after the last write, so closing_ makes the close happen
        // only once.
        if (remaining_ == 0 && !closing_) {
            closing_ = true;
            file_.reset();
            // Unread input is thrown away before the graceful disconnect, which still sends what
            // is queued.
            socket_->readAll();
            socket_->disconnectFromHost();
        }
    }

    PartServer& server_;
    QTcpSocket* socket_;
    QTimer idle_;
    QByteArray head_;
    std::unique_ptr<QFile> file_;
    qint64 remaining_ = 0;
    bool answered_ = false;
    bool closing_ = false;
    bool dropped_ = false;
};

PartServer::PartServer(QObject* parent) : QObject(parent) {}

PartServer::~PartServer() {
    // Iterates over a copy, since each destructor removes its connection from connections_.
    for (Connection* c : QList<Connection*>(connections_)) delete c;
}

bool PartServer::listen() {
    // A server is kept only while it listens.
    if (server_) return true;
    server_ = new QTcpServer(this);
    // The same limit bounds the sockets waiting to be accepted.
    server_->setMaxPendingConnections(kMaxConnections);
    // Port 0 lets the system pick a free port on the loopback address; port() reports the one
    // chosen.
    if (!server_->listen(QHostAddress::LocalHost, 0)) {
        // A server that could not listen is deleted, so the next call tries afresh.
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QTcpServer::newConnection, this, [this] { accept(); });
    return true;
}

void PartServer::accept() {
    // One newConnection signal may stand for several sockets, so all pending ones are taken.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        // A dropped connection stays listed until it is deleted.
        const auto open = std::count_if(connections_.begin(), connections_.end(),
                                        [](const Connection* c) { return !c->dropped(); });
        // connections_ is in creation order, so the search below finds the oldest waiting
        // connection. The dropped one stops counting at once, even though it stays listed.
        if (open >= kMaxConnections) {
            // The oldest connection still waiting for its request makes
            // room; when every one is busy answering, the new one goes.
            const auto idle = std::find_if(connections_.begin(), connections_.end(),
                                           [](const Connection* c) { return c->waiting(); });
            if (idle == connections_.end()) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            (*idle)->drop();
        }
        // The connection takes the socket, lists itself and reads at once.
        new Connection(*this, socket);
    }
}

// Each call drops the earlier connections and makes new tokens and a new key, so addresses from an
// earlier serve stop working. The listening socket and its port are kept.
bool PartServer::serve(const QString& root) {
    stopServing();
    if (!listen()) return false;
    root_ = root;
    token_ = randomToken();
    fontToken_ = randomToken();
    key_ = randomToken();
    return true;
}

// With empty tokens and key, every request fails the token and key checks, and partUrl and fontUrl
// return empty URLs until serve runs again. The socket keeps listening.
void PartServer::stopServing() {
    root_.clear();
    token_.clear();
    fontToken_.clear();
    key_.clear();
    for (Connection* c : QList<Connection*>(connections_)) c->drop();
}

QUrl PartServer::partUrl(const QString& path) const {
    if (token_.isEmpty() || !server_) return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    // The path becomes the token followed by the given path, with a slash added when it lacks one:
    // "a/b.html" gives "/TOKEN/a/b.html". DecodedMode lets QUrl encode characters such as spaces.
    url.setPath(QLatin1Char('/') + QString::fromLatin1(token_) +
                    (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path),
                QUrl::DecodedMode);
    return url;
}

// Turns this server's part address into the same file under the font prefix, keeping query and
// fragment. Any other URL gives an empty one.
QUrl PartServer::fontUrl(const QUrl& url) const {
    if (token_.isEmpty() || !isOwnOrigin(url)) return {};
    const QString path = url.path(QUrl::FullyEncoded);
    const QString prefix = QLatin1Char('/') + QString::fromLatin1(token_) + QLatin1Char('/');
    if (!path.startsWith(prefix)) return {};
    QUrl font = url;
    // mid(prefix.size() - 1) keeps the slash after the token, so "/T/fonts/a.woff" becomes
    // "/F/fonts/a.woff".
    font.setPath(QLatin1Char('/') + QString::fromLatin1(fontToken_) + path.mid(prefix.size() - 1),
                 QUrl::StrictMode);
    return font;
}

bool PartServer::isFontUrl(const QUrl& url) const {
    return !fontToken_.isEmpty() && isOwnOrigin(url) &&
           url.path(QUrl::FullyEncoded)
               .startsWith(QLatin1Char('/') + QString::fromLatin1(fontToken_) + QLatin1Char('/'));
}

bool PartServer::isOwnOrigin(const QUrl& url) const {
    // port(80) treats an address without a port as port 80, which matches only when the server
    // listens there.
    return server_ && url.scheme() == QLatin1String("http") &&
           url.host() == QLatin1String("127.0.0.1") && url.port(80) == port();
}

// 0 while not listening.
quint16 PartServer::port() const { return server_ ? server_->serverPort() : 0; }

}  // namespace webview
