#pragma once

// Qt's file reading on the platform's rules for files read by the programs:
// opened without waiting on a pipe, regular files only, and a file read
// whole refused above the limit of its kind. Errors are platform::FileError
// naming the file.

#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/ReadFile.h"

namespace gui {

// Opens the file read-only into `file`, which takes the descriptor.
void openRegularFile(QFile& file, const QString& fileName);

// The whole file (see platform::ReadWholeFile).
QByteArray readWholeFile(const QString& fileName, platform::FileKind kind);

}  // namespace gui
