#include "gui/RichText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextEdit>
#include <algorithm>

#include "core/Preview.h"
#include "platform/Error.h"

namespace gui {

namespace {

// The first kTextPreviewBytes of a file, and whether there is more.
struct FileHead {
    QByteArray data;
    bool cut = false;
};

FileHead readHead(QFile& file) {
    FileHead head;
    head.data = file.read(kTextPreviewBytes + 1);
    if (head.data.size() > kTextPreviewBytes) {
        head.data.truncate(kTextPreviewBytes);
        head.cut = true;
    }
    return head;
}

void stop(QProcess& process) {
    process.kill();
    process.waitForFinished(1000);
}

// As richTextToHtml, for a file whose first part is read already.
QString richTextOf(const QString& fileName, const FileHead& head, int timeoutMs) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (program.isEmpty()) return {};
    QTemporaryDir workDir;
    if (!workDir.isValid()) return {};

    // An absolute path, so that no file name reads as an option. Of a long
    // file unrtf gets only the first part, copied into its own folder.
    QString input = QFileInfo(fileName).absoluteFilePath();
    if (head.cut) {
        input = workDir.filePath(QStringLiteral("head.rtf"));
        QFile copy(input);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(head.data) != head.data.size())
            return {};
    }

    QProcess unrtf;
    unrtf.setWorkingDirectory(workDir.path());
    unrtf.setStandardInputFile(QProcess::nullDevice());
    unrtf.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    unrtf.start(program, {QStringLiteral("--html"), input});
    if (!unrtf.waitForStarted(timeoutMs)) return {};

    // The answer is read as it comes, so that one too long is stopped
    // before it fills the memory.
    QByteArray html;
    for (;;) {
        html += unrtf.readAllStandardOutput();
        if (html.size() > kRichTextHtmlBytes) {
            stop(unrtf);
            return {};
        }
        if (unrtf.state() == QProcess::NotRunning) break;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            stop(unrtf);
            return {};
        }
        // False when the time is up or the output closed before the end.
        if (!unrtf.waitForReadyRead(static_cast<int>(left)) &&
            unrtf.state() != QProcess::NotRunning)
            unrtf.waitForFinished(
                static_cast<int>(std::max<qint64>(1, timeoutMs - clock.elapsed())));
    }
    if (unrtf.exitStatus() != QProcess::NormalExit || unrtf.exitCode() != 0) return {};
    if (html.trimmed().isEmpty()) return {};
    return QString::fromUtf8(html);
}

}  // namespace

QString richTextToHtml(const QString& fileName, int timeoutMs) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const FileHead head = readHead(file);
    file.close();
    return richTextOf(fileName, head, timeoutMs);
}

void loadTextFile(QTextEdit* edit, const QString& fileName, const QString& cutNote) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::FileError("The file \"" + fileName.toStdString() +
                                  "\" cannot be read: " + file.errorString().toStdString());
    const FileHead head = readHead(file);
    file.close();
    // The note goes into the text before it is set: an edit of a large
    // document afterwards would lay it out whole.
    const QString& note = cutNote;
    if (core::LooksLikeRichText(
            std::string_view(head.data.constData(), static_cast<std::size_t>(head.data.size())))) {
        QString html = richTextOf(fileName, head, kRichTextTimeoutMs);
        if (!html.isEmpty()) {
            if (head.cut) {
                const QString line = QStringLiteral("<p>") + note.toHtmlEscaped() + "</p>";
                const qsizetype end =
                    html.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
                if (end >= 0)
                    html.insert(end, line);
                else
                    html += line;
            }
            edit->setHtml(html);
            return;
        }
    }
    if (!head.cut) {
        edit->setPlainText(QString::fromUtf8(head.data));
        return;
    }
    // A character cut in two at the end of the part is left out rather than
    // shown as a replacement character.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(head.data);
    text += QLatin1Char('\n');
    text += note;
    edit->setPlainText(text);
}

}  // namespace gui
