/*
 * Normalizes a folder into the absolute, slash-trimmed form a folder box shows, then builds from
 * it the box's rows, the drive box's start places and the place that holds a folder. FolderBoxPath
 * runs first in every other function, so comparisons and deduplication always work on the same
 * form. Rows list the root, each ancestor with its depth, the current folder, then its visible
 * sub-folders sorted case-insensitively.
 */
#include "core/FolderBox.h"

#include <algorithm>
#include <filesystem>

namespace core {

namespace {

namespace fs = std::filesystem;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares with ASCII letters folded to lower case, and falls back to byte order only when neither
// name is less that way, so the order stays strict: "Banana" and "banana" tie when folded, and
// "Banana" sorts first because 'B' is below 'b'.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    const bool less =
        std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                     [](char x, char y) { return lowerAscii(x) < lowerAscii(y); });
    if (less) return true;
    const bool greater =
        std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                     [](char x, char y) { return lowerAscii(x) < lowerAscii(y); });
    return !greater && a < b;
}

// The size check keeps a lone "/", and "/a/c/" becomes "/a/c".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string FolderBoxPath(const std::string& folder) {
    if (folder.empty()) return "/";
    std::error_code ec;
    fs::path path(folder);
    // If the working folder cannot be found, the path is left relative.
    if (path.is_relative()) {
        const fs::path absolute = fs::absolute(path, ec);
        if (!ec) path = absolute;
    }
    // lexically_normal keeps a trailing separator ("/a/./b/../c/" gives "/a/c/"), so it is trimmed
    // afterwards.
    return withoutTrailingSlash(path.lexically_normal().string());
}

std::vector<FolderBoxEntry> FolderBoxEntries(const std::string& folder) {
    const std::string current = FolderBoxPath(folder);
    std::vector<FolderBoxEntry> entries;
    entries.push_back({"/", "/", 0, FolderBoxEntry::Kind::Ancestor});
    std::string path;
    int depth = 0;
    // relative_path drops the root, so each part is one level: "/home/ann" adds "/home" at depth 1
    // and "/home/ann" at depth 2.
    for (const fs::path& part : fs::path(current).relative_path()) {
        path += "/" + part.string();
        entries.push_back({path, part.string(), ++depth, FolderBoxEntry::Kind::Ancestor});
    }
    // The root row is always present, so back() is valid, and for "/" the root itself becomes the
    // current row.
    entries.back().kind = FolderBoxEntry::Kind::Current;

    std::vector<std::string> names;
    std::error_code ec;
    // An error opening or stepping the iterator ends the listing but keeps the names already
    // found; is_directory follows links.
    for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        std::error_code typeError;
        if (it->is_directory(typeError)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    // Without this, sub-folders of the root would get "//".
    const std::string prefix = current == "/" ? "/" : current + "/";
    for (const std::string& name : names)
        entries.push_back({prefix + name, name, depth + 1, FolderBoxEntry::Kind::SubFolder});
    return entries;
}

std::vector<std::string> StartPlaces(const std::string& home,
                                     const std::vector<std::string>& volumes) {
    std::vector<std::string> places{"/"};
    const auto add = [&places](const std::string& place) {
        if (place.empty()) return;
        const std::string path = FolderBoxPath(place);
        if (std::find(places.begin(), places.end(), path) == places.end()) places.push_back(path);
    };
    add(home);
    for (const std::string& volume : volumes) add(volume);
    return places;
}

std::string PlaceOf(const std::string& folder, const std::vector<std::string>& places) {
    const std::string path = FolderBoxPath(folder);
    std::string best = "/";
    for (const std::string& place : places) {
        // The character after the prefix must be '/', so "/media/cd" does not hold "/media/cdrom";
        // with places "/", "/home/ann" and "/media/cd", folder "/home/ann/docs" gives "/home/ann".
        const bool holds = place == path || place == "/" ||
                           (path.size() > place.size() &&
                            path.compare(0, place.size(), place) == 0 && path[place.size()] == '/');
        if (holds && place.size() > best.size()) best = place;
    }
    return best;
}

}  // namespace core
