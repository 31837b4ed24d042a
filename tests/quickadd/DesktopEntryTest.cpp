// The desktop entry that offers Tessik in the file managers' "Open With"
// menu, as the install script writes it.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The value of a key of the entry's group; empty when missing.
std::string entryValue(const std::string& entry, const std::string& key) {
    // Returns the rest of the first line that starts with key followed by "=", whatever group that
    // line is in. rfind from position 0 is a prefix test, and the "=" keeps "Type" from matching a
    // longer key.
    std::istringstream in(entry);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

// An Exec value split into arguments as a desktop reads it: first the
// value's own escapes, then quoted arguments with their four escapes.
std::vector<std::string> execArguments(const std::string& value) {
    // First pass: a backslash followed by s, n or t gives a blank, a newline or a tab; any other
    // escaped character stands for itself, and a lone trailing backslash is kept as it is.
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            text += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            text += value[i];
        }
    }
    // Second pass: outside quotes, a blank ends an argument, and runs of blanks add no empty
    // argument. started lets a quoted empty pair "" count as one empty argument. Inside quotes, a
    // backslash takes the next character literally; for example "a b" c splits into {"a b", "c"}.
    std::vector<std::string> args;
    std::string current;
    bool inQuotes = false, started = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c == '\\' && i + 1 < text.size()) {
                current += text[++i];
            } else if (c == '"') {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            inQuotes = started = true;
        } else if (c == ' ') {
            if (started) args.push_back(current);
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started) args.push_back(current);
    return args;
}

struct ScriptRun {
    int exitCode;
    std::string output;
};

class DesktopEntryTest : public ::testing::Test {
protected:
    // Runs the install script under /bin/sh, with HOME and XDG_DATA_HOME pointed into the temp dir
    // so that the entry lands in data/applications there. stdout and stderr are merged, so the
    // whole output can be printed on failure; the wait is at most 20 seconds.
    ScriptRun install(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(dir.folder() + "home"));
        env.insert("XDG_DATA_HOME", QString::fromStdString(dir.folder() + "data"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start("/bin/sh", QStringList{QStringLiteral(QUILLORY_SOURCE_DIR
                                                            "/tools/install-tessik-entry.sh")} +
                                     arguments);
        EXPECT_TRUE(process.waitForFinished(20000));
        return {process.exitCode(), process.readAll().toStdString()};
    }

    // Creates the named folder under the temp dir with an executable shell stub in it, named as
    // the script expects.
    std::string programFolder(const std::string& name) {
        const std::string folder = dir.folder() + name;
        fs::create_directories(folder);
        std::ofstream(folder + "/Tessik") << "#!/bin/sh\n";
        fs::permissions(folder + "/Tessik", fs::perms::owner_all);
        return folder;
    }

    fs::path entryPath() const { return dir.path() / "data/applications/quillory-tessik.desktop"; }

    testing_support::TempDir dir;
};

TEST_F(DesktopEntryTest, ExecNamesTheProgramWhateverItsFolderHolds) {
    // The names hold blanks, double and single quotes, $HOME, backquotes, a backslash and a
    // percent sign, so the script must escape each of them for the Exec line.
    const char* names[] = {"plain", "with blanks", "odd \"q\" $HOME `x` \\back %d 'a'"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string folder = programFolder(name);
        const ScriptRun run = install({QString::fromStdString(folder)});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string entry = testing_support::readFile(entryPath());
        EXPECT_EQ(entryValue(entry, "Type"), "Application");
        EXPECT_EQ(entryValue(entry, "Name"), "Add to Quillory");
        EXPECT_EQ(entryValue(entry, "MimeType"), "application/octet-stream;text/plain;");
        std::string exec = entryValue(entry, "Exec");
        // A literal percent sign is written twice.
        std::string unpercent;
        // Collapses each %% to one %, while a lone field code such as %f stays as written; "%%d"
        // becomes "%d".
        for (std::size_t i = 0; i < exec.size(); ++i) {
            unpercent += exec[i];
            if (exec[i] == '%' && i + 1 < exec.size() && exec[i + 1] == '%') ++i;
        }
        // Exactly two arguments are expected: the program inside the canonical folder path, and
        // the %f field code.
        EXPECT_EQ(execArguments(unpercent),
                  (std::vector<std::string>{fs::canonical(folder).string() + "/Tessik", "%f"}))
            << exec;
    }
}

TEST_F(DesktopEntryTest, RefusesAFolderWithoutTessikAndRemovesTheEntry) {
    // A folder that does not exist and a folder without the program both fail; the second names
    // the program in its output, and neither leaves an entry behind.
    EXPECT_NE(install({QString::fromStdString(dir.folder() + "nowhere")}).exitCode, 0);
    fs::create_directories(dir.path() / "empty");
    const ScriptRun missing = install({QString::fromStdString(dir.folder() + "empty")});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.output.find("Tessik"), std::string::npos) << missing.output;
    EXPECT_FALSE(fs::exists(entryPath()));

    ASSERT_EQ(install({QString::fromStdString(programFolder("p"))}).exitCode, 0);
    EXPECT_TRUE(fs::exists(entryPath()));
    // --remove succeeds and deletes the entry that the previous install wrote.
    EXPECT_EQ(install({"--remove"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(entryPath()));
}

}  // namespace
