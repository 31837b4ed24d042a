#pragma once

// A small HTTP server on the loopback interface that serves the parts of the
// page a view shows (its pictures, style sheets, audio and video) to the
// browser engine. Coming from another origin than the page, they load and
// show as parts of it while the engine keeps the page's scripts from reading
// them: a canvas they are drawn into turns unreadable, the rules of a style
// sheet stay closed, media plays but gives no samples.
//
// It answers GET and HEAD for "/<token>/<path>" only, where the token is the
// random one of the current showing (or, for a font, a second token of the
// showing, whose answers allow any origin to use them) and the path names a
// file below the page's folder; the Host header must name the server itself,
// so that no other name that resolves to the loopback reaches it. The page's
// scripts can learn a part's address, so an address alone is not enough:
// every request must also carry the showing's key in the kKeyHeader header,
// which only the view's request guard adds and no script sees. Any other
// process on the machine may connect: without the key it gets nothing.
// A connection must send its whole request within a short time, and when
// every place is taken the oldest connection still waiting for its request
// makes room for a new one, so that idle clients cannot starve the engine.

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace webview {

class PartServer : public QObject {
public:
    // The request header that carries the showing's key.
    static constexpr const char* kKeyHeader = "X-Quillory-Key";
    // No more connections than this are kept open at once.
    static constexpr int kMaxConnections = 64;

    explicit PartServer(QObject* parent = nullptr);
    ~PartServer() override;

    // Serves the files of root and below under a fresh token and key, in
    // place of what was served before; false when no port could be opened.
    bool serve(const QString& root);
    // The key that every request of the current showing must carry in the
    // kKeyHeader header; empty when nothing is served.
    QByteArray key() const { return key_; }
    // Serves nothing any more and drops the connections open.
    void stopServing();

    // The address of the file at path (from the root, "/" first) for the
    // current token; empty when nothing is served.
    QUrl partUrl(const QString& path) const;
    // The address from which a font at a part's address loads into a page
    // of another origin (the server allows that origin to use it); empty
    // for an address that is not of the current token.
    QUrl fontUrl(const QUrl& url) const;
    // True for an address made by fontUrl() for the current showing.
    bool isFontUrl(const QUrl& url) const;
    // True for every address on the server's origin.
    bool isOwnOrigin(const QUrl& url) const;
    quint16 port() const;

    // A connection that has not sent its whole request this long after it
    // was opened is closed.
    void setRequestTimeout(int ms) { requestTimeoutMs_ = ms; }
    // A connection whose answer has not moved on for this long is closed.
    void setIdleTimeout(int ms) { idleTimeoutMs_ = ms; }

private:
    class Connection;
    friend class Connection;

    void accept();
    bool listen();

    QTcpServer* server_ = nullptr;
    QString root_;
    QByteArray token_;
    QByteArray fontToken_;
    QByteArray key_;
    // The open connections, oldest first.
    QList<Connection*> connections_;
    int requestTimeoutMs_ = 2000;
    int idleTimeoutMs_ = 30000;
};

}  // namespace webview
