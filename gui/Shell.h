#pragma once

// Opening files, folders and addresses with the desktop's associated
// program. Never through a shell command string.

#include <QString>

namespace gui {

class Shell {
public:
    virtual ~Shell() = default;
    // Opens a local file or folder; returns false when it could not be handed on.
    virtual bool openPath(const QString& path) = 0;
    // Opens an address; only http, https, ftp and mailto are accepted.
    virtual bool openAddress(const QString& address) = 0;
};

// True for an address whose scheme is http, https, ftp or mailto.
bool isOpenableAddress(const QString& address);

// The address to hand to the desktop for one a user typed: an openable
// address as it stands (blanks around it dropped); one without a scheme that
// starts with a host name ("www.example.com/page") with "http://" in front;
// empty text for anything else, so local files, programs and other schemes
// are never opened from it.
QString webAddressFor(const QString& address);

class DesktopShell : public Shell {
public:
    bool openPath(const QString& path) override;
    bool openAddress(const QString& address) override;
};

}  // namespace gui
