/*
 * Saves a picture as a bitmap in the user's data folder and sets it as the wallpaper by running
 * the current desktop's own command-line tool. applyDesktopWallpaper reads XDG_CURRENT_DESKTOP,
 * desktopFrom maps it to one of three desktop families, and that family's setter calls run. run
 * finds the program on PATH, waits for it with a timeout and returns an Outcome instead of
 * throwing. The setters turn a failed Outcome into a WallpaperError through failWith, whose
 * message names the saved bitmap's path, so the caller learns where the picture is even when
 * setting it fails.
 */
#include "gui/Wallpaper.h"

#include <QDir>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace gui {

namespace {

// Every error in this file leaves through here, as a WallpaperError carrying the text converted to
// a std::string.
[[noreturn]] void fail(const QString& text) { throw WallpaperError(text.toStdString()); }

// ok is set only after a normal exit with code 0. output holds standard output whenever the
// program finished in time, even when it then failed.
struct Outcome {
    bool ok = false;
    QString output;
    QString problem;  // why it failed, for the message
};

// A missing, unstartable, stuck or failing program each fills problem and leaves ok false; nothing
// here throws.
Outcome run(const QString& program, const QStringList& arguments) {
    Outcome outcome;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        outcome.problem = QStringLiteral("%1 was not found").arg(program);
        return outcome;
    }
    QProcess process;
    // With standard input on the null device, a program that reads input sees end of file at once
    // instead of blocking until the timeout.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(path, arguments);
    if (!process.waitForStarted(kWallpaperTimeoutMs)) {
        outcome.problem = QStringLiteral("%1 could not be started").arg(program);
        return outcome;
    }
    // After the timeout the process is killed and given up to one more second to end before the
    // QProcess goes out of scope.
    if (!process.waitForFinished(kWallpaperTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        outcome.problem = QStringLiteral("%1 did not finish in time").arg(program);
        return outcome;
    }
    outcome.output = QString::fromUtf8(process.readAllStandardOutput());
    // A crash or a non-zero exit code counts as failure. Trimmed standard error is appended after
    // a colon only when it has text, so a silent failure reads like "gsettings failed (exit code
    // 1)".
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString error = QString::fromUtf8(process.readAllStandardError()).trimmed();
        outcome.problem = QStringLiteral("%1 failed (exit code %2)%3")
                              .arg(program)
                              .arg(process.exitCode())
                              .arg(error.isEmpty() ? QString() : QStringLiteral(": ") + error);
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

enum class Desktop { None, Gnome, Xfce, Kde };

// The variable holds a colon-separated list. Each entry is trimmed and lowercased, and the first
// entry that matches decides: "ubuntu:GNOME" gives Gnome from "ubuntu". Entries that match nothing
// are skipped, and an empty or unmatched value gives None.
Desktop desktopFrom(const QString& names) {
    for (const QString& raw : names.split(':', Qt::SkipEmptyParts)) {
        const QString name = raw.trimmed().toLower();
        if (name.startsWith(QLatin1String("gnome")) || name == QLatin1String("unity") ||
            name == QLatin1String("ubuntu") || name.startsWith(QLatin1String("budgie")) ||
            name == QLatin1String("pantheon") || name == QLatin1String("pop"))
            return Desktop::Gnome;
        if (name == QLatin1String("xfce")) return Desktop::Xfce;
        if (name == QLatin1String("kde")) return Desktop::Kde;
    }
    return Desktop::None;
}

// Builds the shared failure text from the tool tried, run's problem and the bitmap path, then
// throws through fail.
void failWith(const QString& what, const QString& problem, const QString& bitmapPath) {
    fail(QStringLiteral("The desktop wallpaper cannot be set through %1: %2. The picture is "
                        "saved as \"%3\".")
             .arg(what, problem, bitmapPath));
}

void setGnome(const QString& bitmapPath) {
    const QString uri = QUrl::fromLocalFile(bitmapPath).toString();
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    const Outcome light =
        run(QStringLiteral("gsettings"), {"set", schema, QStringLiteral("picture-uri"), uri});
    if (!light.ok) failWith(QStringLiteral("GNOME's gsettings"), light.problem, bitmapPath);
    // Desktops before the dark style have no dark key; the light one is set.
    run(QStringLiteral("gsettings"), {"set", schema, QStringLiteral("picture-uri-dark"), uri});
}

void setXfce(const QString& bitmapPath) {
    const QString channel = QStringLiteral("xfce4-desktop");
    const QString what = QStringLiteral("Xfce's xfconf-query");
    // -l prints every property path of the channel, one per line. Only the paths ending in
    // "/last-image" are picture keys.
    const Outcome list = run(QStringLiteral("xfconf-query"), {"-c", channel, "-l"});
    if (!list.ok) failWith(what, list.problem, bitmapPath);
    // Every monitor and workspace has a picture of its own.
    QStringList properties;
    for (const QString& line : list.output.split('\n', Qt::SkipEmptyParts))
        if (line.trimmed().endsWith(QLatin1String("/last-image"))) properties << line.trimmed();
    // When no picture key exists yet, -n creates one of type string for workspace 0 of monitor 0
    // on screen 0.
    if (properties.isEmpty()) {
        const Outcome created =
            run(QStringLiteral("xfconf-query"),
                {"-c", channel, "-p", "/backdrop/screen0/monitor0/workspace0/last-image", "-n",
                 "-t", "string", "-s", bitmapPath});
        if (!created.ok) failWith(what, created.problem, bitmapPath);
        return;
    }
    // Keys are set in list order. The first failure throws and leaves the later keys unchanged.
    for (const QString& property : properties) {
        const Outcome set =
            run(QStringLiteral("xfconf-query"), {"-c", channel, "-p", property, "-s", bitmapPath});
        if (!set.ok) failWith(what, set.problem, bitmapPath);
    }
}

void setKde(const QString& bitmapPath) {
    const Outcome set = run(QStringLiteral("plasma-apply-wallpaperimage"), {bitmapPath});
    if (!set.ok)
        failWith(QStringLiteral("KDE's plasma-apply-wallpaperimage"), set.problem, bitmapPath);
}

}  // namespace

// Falls back to ~/.local/share when XDG_DATA_HOME is unset, empty or relative. cleanPath folds a
// trailing or doubled slash in base before the one final '/' is appended.
QString userDataFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = QDir::cleanPath(base + QStringLiteral("/Quillory")) + '/';
    // mkpath also returns true for a folder that already exists, so only a folder that cannot be
    // created throws.
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("The folder \"%1\" cannot be created.").arg(folder));
    return folder;
}

QString writeWallpaperBitmap(const QImage& picture) {
    if (picture.isNull()) fail(QStringLiteral("There is no picture to save."));
    const QString path = userDataFolder() + QStringLiteral("C_Back.bmp");
    // Written beside and renamed over the old one, never left half written.
    QSaveFile file(path);
    // The image is converted to 32-bit RGB before encoding, so the bitmap carries no alpha. A
    // failure to open, encode or commit all end in the same message with the path and the file's
    // error text.
    if (!file.open(QIODevice::WriteOnly) ||
        !picture.convertToFormat(QImage::Format_RGB32).save(&file, "BMP") || !file.commit())
        fail(QStringLiteral("The picture cannot be saved as \"%1\": %2")
                 .arg(path, file.errorString()));
    return path;
}

void applyDesktopWallpaper(const QString& bitmapPath) {
    const QString names = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // Only the desktop named by the variable is tried. A setter that fails throws from inside its
    // case, so the message below is reached only for None.
    switch (desktopFrom(names)) {
        case Desktop::Gnome:
            setGnome(bitmapPath);
            return;
        case Desktop::Xfce:
            setXfce(bitmapPath);
            return;
        case Desktop::Kde:
            setKde(bitmapPath);
            return;
        case Desktop::None:
            break;
    }
    fail(QStringLiteral("The desktop wallpaper cannot be set: no supported desktop is running "
                        "(XDG_CURRENT_DESKTOP is \"%1\"). Tried GNOME and its relatives "
                        "(gsettings), Xfce (xfconf-query) and KDE "
                        "(plasma-apply-wallpaperimage). The picture is saved as \"%2\".")
             .arg(names, bitmapPath));
}

}  // namespace gui
