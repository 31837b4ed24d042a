#include "gui/RichText.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>

#include "core/Preview.h"
#include "platform/Error.h"

namespace gui {

QString richTextToHtml(const QString& fileName, int timeoutMs) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (program.isEmpty()) return {};
    QTemporaryDir workDir;
    if (!workDir.isValid()) return {};
    QProcess unrtf;
    unrtf.setWorkingDirectory(workDir.path());
    unrtf.setProcessChannelMode(QProcess::SeparateChannels);
    unrtf.setStandardInputFile(QProcess::nullDevice());
    // An absolute path, so that no file name reads as an option.
    unrtf.start(program, {QStringLiteral("--html"), QFileInfo(fileName).absoluteFilePath()});
    if (!unrtf.waitForStarted(timeoutMs)) return {};
    if (!unrtf.waitForFinished(timeoutMs)) {
        unrtf.kill();
        unrtf.waitForFinished(1000);
        return {};
    }
    if (unrtf.exitStatus() != QProcess::NormalExit || unrtf.exitCode() != 0) return {};
    const QByteArray html = unrtf.readAllStandardOutput();
    if (html.trimmed().isEmpty()) return {};
    return QString::fromUtf8(html);
}

void loadTextFile(QTextEdit* edit, const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::FileError("The file \"" + fileName.toStdString() +
                                  "\" cannot be read: " + file.errorString().toStdString());
    const QByteArray data = file.readAll();
    if (core::LooksLikeRichText(
            std::string_view(data.constData(), static_cast<std::size_t>(data.size())))) {
        const QString html = richTextToHtml(fileName);
        if (!html.isEmpty()) {
            edit->setHtml(html);
            return;
        }
    }
    edit->setPlainText(QString::fromUtf8(data));
}

}  // namespace gui
