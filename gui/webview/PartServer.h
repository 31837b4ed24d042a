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
// so that no other name that resolves to the loopback reaches it. Any other
// process on the machine may connect: without the token it gets nothing.

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace webview {

class PartServer : public QObject {
public:
    explicit PartServer(QObject* parent = nullptr);
    ~PartServer() override;

    // Serves the files of root and below under a fresh token, in place of
    // what was served before; false when no port could be opened.
    bool serve(const QString& root);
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

    // A connection that sends nothing for this long is closed.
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
    QSet<Connection*> connections_;
    int idleTimeoutMs_ = 30000;
};

}  // namespace webview
