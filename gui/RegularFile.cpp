/*
 * Connects Qt's file reading to the platform's file rules, passing each name to them in the file
 * system's encoded byte form.
 */
#include "gui/RegularFile.h"

namespace gui {

void openRegularFile(QFile& file, const QString& fileName) {
    platform::OpenedFile opened =
        platform::OpenRegularFile(QFile::encodeName(fileName).toStdString());
    if (!file.open(opened.fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw platform::FileError("Cannot open file \"" + fileName.toStdString() + "\". " +
                                  file.errorString().toStdString());
    // Released only once QFile holds the descriptor; when open fails, opened keeps ownership.
    opened.fd.release();
}

QByteArray readWholeFile(const QString& fileName, platform::FileKind kind) {
    const std::string content =
        platform::ReadWholeFile(QFile::encodeName(fileName).toStdString(), kind);
    return QByteArray(content.data(), static_cast<qsizetype>(content.size()));
}

}  // namespace gui
