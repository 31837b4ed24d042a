#pragma once

// Path rules and tokens of the browser module's addresses, kept free of the
// engine so that they are tested on their own.

#include <QByteArray>
#include <QFile>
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

enum class PartOpening { Opened, Missing, Refused };

// Opens a file that a request names into `file`, read-only, on the rule for
// files read by the programs: without waiting on a named pipe, and a regular
// file only, judged on the open file (so that nothing swapped in after a look
// at the name gets through). Missing when it is not there, Refused for
// anything else that is no readable regular file.
PartOpening openPart(QFile& file, const QString& fileName);

}  // namespace webview
