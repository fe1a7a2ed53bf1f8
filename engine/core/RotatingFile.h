#pragma once
// A file that lines are appended to and that stays bounded: before a write would carry it past
// its size limit, the file becomes "<path>.1" (replacing the previous one) and a new, empty file
// takes its place. So at most the current file and one previous are kept, each about the limit.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

class RotatingFile {
public:
    /// Each of the two files stays under this many bytes (a single longer write goes alone).
    static constexpr std::size_t kDefaultLimit = std::size_t(1) << 20;

    explicit RotatingFile(std::size_t limitBytes = kDefaultLimit) : limit_(limitBytes) {}
    ~RotatingFile();
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    /// Opens `path` for appending (what it holds stays); false when it cannot be opened.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    /// The file the current one becomes when it is full.
    static std::string previousOf(const std::string& path) { return path + ".1"; }

    /// Appends `text` and flushes it; turns the file over first when `text` would not fit.
    void write(std::string_view text);

private:
    void turnOver();

    std::size_t limit_;
    std::string path_;
    std::FILE* file_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace engine
