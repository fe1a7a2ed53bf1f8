#include "engine/core/Log.h"

#include "engine/core/DataFile.h"
#include "engine/core/Trace.h"

namespace engine {

void Log::openFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
}

Log::~Log() {
    if (file_) std::fclose(file_);
}

void Log::info(std::string_view line) {
    if (!enabled_) return;
    if (echo_ && console_) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    if (file_) {
        std::fprintf(file_, "%.*s\n", int(line.size()), line.data());
        std::fflush(file_);
    }
    if (trace_) trace_->emit("log", {{"line", std::string(line)}});
}

void Log::error(std::string_view text) {
    // A report is one line whatever it quotes (a library's several-line message, a name with a
    // line break in it), so that one fault reads as one line.
    const std::string flat = oneLine(text);
    const std::string_view line = flat;
    // With no log file open a report would be lost; the console gets it after all.
    if (console_ || !file_) std::fprintf(stderr, "getaway: %.*s\n", int(line.size()), line.data());
    if (file_) {
        std::fprintf(file_, "error: %.*s\n", int(line.size()), line.data());
        std::fflush(file_);
    }
    if (trace_) trace_->emit("error", {{"line", std::string(line)}});
}

}  // namespace engine
