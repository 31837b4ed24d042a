#pragma once

// The desktop wallpaper: the picture written as a Windows bitmap into the
// user's data folder for the program, then set through the running
// desktop's own setting, chosen by XDG_CURRENT_DESKTOP: gsettings for GNOME
// and its relatives (the light and the dark picture key), xfconf-query for
// Xfce, plasma-apply-wallpaperimage for KDE. Each program is found on PATH
// and run with an argument list.

#include <QImage>
#include <QString>
#include <QStringList>

#include "platform/Error.h"

namespace gui {

class WallpaperError : public platform::Error {
public:
    using platform::Error::Error;
};

// $XDG_DATA_HOME/Quillory/ (by default ~/.local/share/Quillory/), ending in
// '/'; created when missing. Throws WallpaperError when it cannot be.
QString userDataFolder();

// Writes the picture as "C_Back.bmp" in the user's data folder, replacing a
// file of that name, and returns its path. Throws WallpaperError.
QString writeWallpaperBitmap(const QImage& picture);

// Sets the bitmap as the desktop's wallpaper. Throws WallpaperError naming
// what was tried when no supported desktop runs or its program fails.
void applyDesktopWallpaper(const QString& bitmapPath);

// How long each desktop program may take.
inline constexpr int kWallpaperTimeoutMs = 10000;

}  // namespace gui
