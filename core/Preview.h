#pragma once

// The rules of the manager's detail pane and picture viewer that need no
// window: which preview a soft's address gets, where a picture goes in the
// pane and in the viewer, and the lines of a soft's summary.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class PreviewKind { Picture, Flash, WebPage, Text, Summary };

// The extension of an address: the text from the last '.' that comes after
// the last '/', lower-cased (ASCII letters); empty when there is none.
std::string AddressExtension(std::string_view address);

// The preview for an address: ".jpg" and ".gif" a picture, ".swf" a Flash
// movie, ".htm", ".html" and ".xml" a web page, ".txt" a text, anything
// else (also no extension, and a folder soft) the summary.
PreviewKind PreviewKindFor(std::string_view address);

// The folder part of an address: everything up to and including its last
// '/'; empty when it has none.
std::string AddressFolder(std::string_view address);

// Where a picture of PW x PH pixels goes in a pane of W x H: the pane's
// width, the height that keeps the proportions (truncated), and the top
// that centres it (negative when it is taller than the pane). Empty for a
// picture or pane without size, which has no place.
struct PaneGeometry {
    int width = 0;
    int height = 0;
    int top = 0;
    bool operator==(const PaneGeometry&) const = default;
};
std::optional<PaneGeometry> FitPictureToPane(int pictureWidth, int pictureHeight, int paneWidth,
                                             int paneHeight);

// The picture viewer's window.
struct ViewerRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ViewerRect&) const = default;
};
// The size the viewer opens at: the picture's own up to 800 pixels wide,
// else the screen's width and the height that keeps the proportions.
// Empty for a picture or screen without size.
std::optional<ViewerRect> ViewerOpeningSize(int pictureWidth, int pictureHeight, int screenWidth);
// A window of the given size centred on a screen (division towards zero).
ViewerRect CentreOnScreen(int width, int height, int screenWidth, int screenHeight);
// Where the viewer goes after the user changes its size: wider than 800
// pixels at (0, 0), otherwise centred on the point (400, 300).
ViewerRect PlaceAfterResize(int width, int height);

// The fields of a soft that its summary shows.
struct SoftSummary {
    std::string name;
    std::int64_t sizeK = 0;
    std::string author;
    std::string homePage;
    std::string address;
    std::string intro;
};
// The labels, as the language file gives them.
struct SummaryLabels {
    std::string size;
    std::string author;
    std::string homePage;
    std::string address;
};
// The summary's paragraphs from the top: the name, two empty ones, the size
// entry, an empty one, the author entry, an empty one, the home page entry,
// an empty one, the folder entry, two empty ones, the introduction and a
// last empty one. A line break inside a field starts a paragraph of its own.
std::vector<std::string> SummaryParagraphs(const SoftSummary& soft, const SummaryLabels& labels);

// True when a text file's first bytes mark rich text ("{\rtf", leading blanks
// allowed).
bool LooksLikeRichText(std::string_view head);

}  // namespace core
