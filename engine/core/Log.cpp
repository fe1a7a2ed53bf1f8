#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/DataFile.h"
#include "engine/core/Trace.h"

namespace engine {

void Log::openFile(const std::string& path, std::size_t limitBytes) {
    file_ = std::make_unique<RotatingFile>(limitBytes);
    if (!file_->open(path)) file_.reset();
}

void Log::info(std::string_view line) {
    if (!enabled_) return;
    if (echo_ && console_) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    if (file_) file_->write(std::string(line) + "\n");
    if (trace_) trace_->emit("log", {{"line", std::string(line)}});
}

void Log::error(std::string_view text) {
    // A report is one line whatever it quotes (a library's several-line message, a name with a
    // line break in it), so that one fault reads as one line.
    const std::string flat = oneLine(text);
    const std::string_view line = flat;
    // With no log file open a report would be lost; the console gets it after all.
    if (console_ || !file_) std::fprintf(stderr, "getaway: %.*s\n", int(line.size()), line.data());
    if (file_) file_->write("error: " + std::string(line) + "\n");
    if (trace_) trace_->emit("error", {{"line", std::string(line)}});
}

}  // namespace engine
