#pragma once

// A fresh temporary folder for one test, removed with everything in it.

#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as text, ending in '/'.
    std::string folder() const { return path_.string() + "/"; }
    // Writes a file (creating its folders) and returns its full path.
    std::string write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;

private:
    std::filesystem::path path_;
};

// The whole content of a file; throws when it cannot be read.
std::string readFile(const std::filesystem::path& file);

// The folder of the source tree's data/ and the built program folder.
std::string sourceDataDir();
std::string programDir();

}  // namespace testing_support
