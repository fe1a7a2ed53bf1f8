/*
 * Appends text to one open file and counts its bytes in memory, so each write can decide
 * beforehand whether to turn over. A null file_ means closed, and writes are then dropped.
 */
#include "engine/core/RotatingFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace engine {

RotatingFile::~RotatingFile() { close(); }

bool RotatingFile::open(const std::string& path) {
    close();
    path_ = path;
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) return false;
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    size_ = ec ? 0 : std::size_t(bytes);
    return true;
}

void RotatingFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    size_ = 0;
}

void RotatingFile::write(std::string_view text) {
    if (!file_) return;
    // With a limit of 100 and 90 bytes held, 10 more still fit and 11 turn the file over; an empty
    // file takes any length.
    if (size_ > 0 && size_ + text.size() > limit_) turnOver();
    if (!file_) return;
    size_ += std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

void RotatingFile::turnOver() {
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::rename(path_, previousOf(path_), ec);
    // Where the rename fails (a read-only folder), the file starts over in place rather than grow.
    file_ = std::fopen(path_.c_str(), ec ? "w" : "a");
    size_ = 0;
}

}  // namespace engine
