#pragma once

// Path rules and tokens of the browser module's addresses, kept free of the
// engine so that they are tested on their own.

#include <QByteArray>
#include <QString>

namespace webview {

// The file that a request path names inside root, or empty text when it
// would lie outside root (through "..", an absolute turn or a symbolic link)
// or names root itself.
QString resolveInside(const QString& root, const QString& requestPath);

// 128 random bits from the system's source, as 32 hexadecimal digits: the
// tokens of a showing's addresses.
QByteArray randomToken();

// The content type a file is served with, by its name.
QByteArray mimeTypeOf(const QString& fileName);

}  // namespace webview
