/*
 * Window-free computations behind the detail pane and picture viewer. AddressExtension picks the
 * PreviewKind, AddressFolder cuts an address down to its folder for the summary, the geometry
 * functions place a picture in the pane or the viewer, and SummaryParagraphs builds the summary
 * text through addParagraphs. No function keeps state; each one works only on its arguments.
 */
#include "core/Preview.h"

namespace core {

// Comparing the last '/' with the last '.' keeps a dot in a folder name from counting:
// "a.b/readme" gives "", while "dir/Photo.JPG" gives ".jpg". The dot stays part of the result, so
// "file." gives ".".
std::string AddressExtension(std::string_view address) {
    const std::size_t slash = address.rfind('/');
    const std::size_t dot = address.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string extension(address.substr(dot));
    // Only ASCII capitals are lowered, so the bytes of multi-byte characters pass unchanged.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

// The comparisons are exact after lower-casing, so ".jpeg" or ".png" fall through to Summary.
PreviewKind PreviewKindFor(std::string_view address) {
    const std::string e = AddressExtension(address);
    if (e == ".jpg" || e == ".gif") return PreviewKind::Picture;
    if (e == ".swf") return PreviewKind::Flash;
    if (e == ".htm" || e == ".html" || e == ".xml") return PreviewKind::WebPage;
    if (e == ".txt") return PreviewKind::Text;
    return PreviewKind::Summary;
}

std::string AddressFolder(std::string_view address) {
    const std::size_t slash = address.rfind('/');
    // The trailing slash is kept: "dir/sub/a.txt" gives "dir/sub/", and "a.txt" gives "".
    return slash == std::string_view::npos ? std::string()
                                           : std::string(address.substr(0, slash + 1));
}

std::optional<PaneGeometry> FitPictureToPane(int pictureWidth, int pictureHeight, int paneWidth,
                                             int paneHeight) {
    // paneHeight is not checked; it only feeds the top.
    if (pictureWidth <= 0 || pictureHeight <= 0 || paneWidth <= 0) return std::nullopt;
    PaneGeometry g;
    g.width = paneWidth;
    // The product in whole numbers, the division in floating point.
    const std::int64_t product = static_cast<std::int64_t>(pictureHeight) * paneWidth;
    // The height is PH*W/PW, truncated: a 400x300 picture in a 200x150 pane gives a product of
    // 60000, a height of 150 and a top of 0.
    g.height = static_cast<int>(static_cast<double>(product) / pictureWidth);
    // The cast truncates towards zero, so a difference of -3 gives a top of -1.
    g.top = static_cast<int>(static_cast<double>(paneHeight - g.height) / 2.0);
    return g;
}

std::optional<ViewerRect> ViewerOpeningSize(int pictureWidth, int pictureHeight, int screenWidth) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || screenWidth <= 0) return std::nullopt;
    ViewerRect r;
    if (pictureWidth <= 800) {
        r.width = pictureWidth;
        r.height = pictureHeight;
    } else {
        r.width = screenWidth;
        const double ratio = static_cast<double>(pictureWidth) / screenWidth;
        // A 1600x1200 picture on a 1280-wide screen gives a ratio of 1.25 and a height of 960.
        r.height = static_cast<int>(pictureHeight / ratio);
    }
    return r;
}

ViewerRect CentreOnScreen(int width, int height, int screenWidth, int screenHeight) {
    return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

ViewerRect PlaceAfterResize(int width, int height) {
    if (width > 800) return {0, 0, width, height};
    // A 600x400 window is placed at (100, 100).
    return {400 - width / 2, 300 - height / 2, width, height};
}

namespace {

// Splits at every CR and LF (a CR LF pair counting once) and appends the
// pieces as paragraphs.
void addParagraphs(std::vector<std::string>& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // The last piece is always appended, so empty text adds one empty paragraph and a trailing
    // break adds an empty last one; "a\n\rb" gives "a", "" and "b".
    out.emplace_back(text.substr(start));
}

}  // namespace

std::vector<std::string> SummaryParagraphs(const SoftSummary& soft, const SummaryLabels& labels) {
    std::vector<std::string> out;
    addParagraphs(out, soft.name);
    out.insert(out.end(), 2, std::string());
    // Each label is joined directly to its value, so any separator has to be part of the label
    // text.
    addParagraphs(out, labels.size + std::to_string(soft.sizeK) + "KB");
    out.emplace_back();
    addParagraphs(out, labels.author + soft.author);
    out.emplace_back();
    addParagraphs(out, labels.homePage + soft.homePage);
    out.emplace_back();
    addParagraphs(out, labels.address + AddressFolder(soft.address));
    out.insert(out.end(), 2, std::string());
    addParagraphs(out, soft.intro);
    out.emplace_back();
    return out;
}

bool LooksLikeRichText(std::string_view head) {
    // A UTF-8 byte order mark and blanks may come first.
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    while (!head.empty() && (head.front() == ' ' || head.front() == '\t' || head.front() == '\r' ||
                             head.front() == '\n'))
        head.remove_prefix(1);
    return head.substr(0, 5) == "{\\rtf";
}

}  // namespace core
