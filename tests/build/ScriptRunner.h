#pragma once

// Runs one of the project's scripts or tools as a separate process, with an
// argument list and extra environment, and collects what it printed.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <map>
#include <string>

namespace build_tests {

struct RunResult {
    int exitCode = -1;
    std::string out;  // standard output and error together
};

inline RunResult runProgram(const QString& program, const QStringList& arguments,
                            const std::map<QString, QString>& environment = {},
                            const QString& workingFolder = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment) {
        if (value.isNull())
            env.remove(name);
        else
            env.insert(name, value);
    }
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    RunResult result;
    if (!process.waitForStarted(10000)) {
        result.out = "cannot start " + program.toStdString();
        return result;
    }
    process.waitForFinished(120000);
    result.out = process.readAll().toStdString();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

inline QString cmakeProgram() {
    const QString found = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    return found.isEmpty() ? QStringLiteral("cmake") : found;
}

}  // namespace build_tests
