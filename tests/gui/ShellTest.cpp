// Which addresses may be handed to the desktop: web, ftp and mail only.
#include <gtest/gtest.h>

#include "gui/Shell.h"

namespace {

struct AddressCase {
    const char* address;
    bool openable;
};

const AddressCase kAddresses[] = {
    {"http://www.example.com", true},
    {"https://example.com/path?q=1", true},
    {"HTTP://EXAMPLE.COM/", true},
    {"  http://example.com  ", true},
    {"ftp://ftp.example.com/pub/file.zip", true},
    {"mailto:maker@example.com", true},
    {"", false},
    {"   ", false},
    {"www.example.com", false},
    {"file:///etc/passwd", false},
    {"/usr/bin/xterm", false},
    {"javascript:alert(1)", false},
    {"http://", false},
    {"mailto:", false},
    {"smb://server/share", false},
    {"LblHomePage", false},
    {"http://exa mple.com", false},
};

TEST(Shell, IsOpenableAddress) {
    for (const auto& c : kAddresses) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(gui::isOpenableAddress(QString::fromUtf8(c.address)), c.openable);
    }
}

TEST(Shell, DesktopShellRefusesWhatItMustNotOpen) {
    gui::DesktopShell shell;
    EXPECT_FALSE(shell.openAddress("file:///etc/passwd"));
    EXPECT_FALSE(shell.openAddress(""));
    EXPECT_FALSE(shell.openPath(""));
    EXPECT_FALSE(shell.openPath("/no/such/file/anywhere.txt"));
}

}  // namespace
