// Which addresses may be handed to the desktop: web, ftp and mail only.
#include <gtest/gtest.h>

#include "gui/Shell.h"

namespace {

struct AddressCase {
    const char* address;
    bool openable;
};

// Only an explicit http, https, ftp or mailto scheme passes, in any case and with surrounding
// blanks trimmed. A scheme with nothing after it, a blank inside the host, a bare www name, file,
// smb and javascript addresses are all refused.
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

TEST(Shell, WebAddressForTypedAddresses) {
    struct Case {
        const char* typed;
        const char* opened;  // "" when nothing may be opened
    };
    const Case cases[] = {
        {"http://www.example.com", "http://www.example.com"},
        {"  https://example.com/a b  ", ""},
        {" mailto:maker@example.com ", "mailto:maker@example.com"},
        {"www.example.com", "http://www.example.com"},
        {"WWW.Example.COM/Path#top", "http://WWW.Example.COM/Path#top"},
        {"sub-domain.example.co.uk:8080", "http://sub-domain.example.co.uk:8080"},
        {"10.0.0.1:8080/status", "http://10.0.0.1:8080/status"},
        {"localhost", ""},
        {"example", ""},
        {"-bad.example.com", ""},
        {"example.com:http", ""},
        {"/usr/bin/xterm", ""},
        {"~/setup.sh", ""},
        {"../etc/passwd", ""},
        {"file:///etc/passwd", ""},
        {"smb://server/share", ""},
        {"javascript:alert(1)", ""},
        {"user@example.com", ""},
        {"www.example.com/a b", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(gui::webAddressFor(QString::fromUtf8(c.typed)), QString::fromUtf8(c.opened));
    }
}

TEST(Shell, DesktopShellRefusesWhatItMustNotOpen) {
    gui::DesktopShell shell;
    // Anything the address and path checks refuse, including an empty string or a path that does
    // not exist, makes the shell return false.
    EXPECT_FALSE(shell.openAddress("file:///etc/passwd"));
    EXPECT_FALSE(shell.openAddress(""));
    EXPECT_FALSE(shell.openPath(""));
    EXPECT_FALSE(shell.openPath("/no/such/file/anywhere.txt"));
}

}  // namespace
