/*
 * Wraps the device hooks in shared bookkeeping: a link is traced before the device gets it, a
 * full-screen change only after it succeeded, and asset pages become escaped file addresses.
 */
#include "engine/core/Platform.h"

#include <filesystem>

#include "engine/core/Trace.h"

namespace engine {

namespace {

/// A path as the path of a file address: bytes outside the unreserved set are escaped.
std::string escapedPath(const std::string& path) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a byte above 127 held in a signed char would give a negative index into
    // hex.
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            // High half first: a space, 0x20, becomes %20.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string Platform::assetPageUrl(const std::string& assetsDir, const std::string& page) const {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(assetsDir) / page, ec);
    if (ec) full = std::filesystem::path(assetsDir) / page;
    return "file://" + escapedPath(full.lexically_normal().generic_string());
}

void Platform::openUrl(const std::string& url) {
    if (trace_ && trace_->enabled()) trace_->emit("open_url", {{"url", url}});
    doOpenUrl(url);
}

void Platform::setFullscreen(bool on) {
    // Asking for the current state never reaches the device, and a refusal leaves flag and trace
    // untouched.
    if (on == fullscreen_ || !doSetFullscreen(on)) return;
    fullscreen_ = on;
    if (trace_ && trace_->enabled()) trace_->emit("fullscreen", {{"on", on}});
}

}  // namespace engine
