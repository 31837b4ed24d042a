#pragma once

// What the fuzz targets share: reading the input a piece at a time, a
// scratch folder for the files a target writes, and the check that stops a
// run when a result is wrong (libFuzzer reports the abort as a finding and
// keeps the input that caused it).

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace fuzz {

// Reads the fuzzer's bytes front to back; past the end everything is zero
// or empty, so any input gives a well-defined case.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : data_(reinterpret_cast<const char*>(data), size) {}

    bool empty() const { return data_.empty(); }
    std::size_t left() const { return data_.size(); }

    std::uint8_t byte() {
        if (data_.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(data_.front());
        data_.remove_prefix(1);
        return b;
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return v;
    }
    std::uint64_t u64() { return std::uint64_t{u32()} << 32 | u32(); }

    // A text of up to maxLength bytes: a length byte, then the bytes.
    std::string text(std::size_t maxLength = 255) {
        const std::size_t n = std::min<std::size_t>(byte() % (maxLength + 1), data_.size());
        std::string s(data_.substr(0, n));
        data_.remove_prefix(n);
        return s;
    }
    // Everything up to the next separator byte (which is dropped).
    std::string until(char separator) {
        const auto at = data_.find(separator);
        std::string s(data_.substr(0, at));
        data_.remove_prefix(at == std::string_view::npos ? data_.size() : at + 1);
        return s;
    }
    std::string rest() {
        std::string s(data_);
        data_ = {};
        return s;
    }

private:
    std::string_view data_;
};

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void check(bool ok, const std::string& what) {
    if (!ok) fail(what);
}

// A folder of its own for this process, made on first use and removed at
// exit; every target writes its files there. In memory where the system
// offers it, since the layers sync every file they write.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        const std::filesystem::path base = ::access("/dev/shm", W_OK) == 0
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path(ec);
        std::string pattern = (base / "quillory-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) fail("cannot make a scratch folder");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchFolder(), ec);
        });
        return std::filesystem::canonical(std::filesystem::path(pattern));
    }();
    return folder;
}

inline void writeFile(const std::filesystem::path& file, std::string_view content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) fail("cannot write " + file.string());
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzz
