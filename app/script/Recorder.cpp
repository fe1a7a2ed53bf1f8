/*
 * Turns input into script lines held in memory and joins them into a script at the end. Each input
 * method first calls `at`, which writes the wait since the previous input, and then `line`, which
 * adds the command. Frames must come in ascending order, as an older frame number adds no wait.
 */
#include "app/script/Recorder.h"

#include <charconv>
#include <cstdint>
#include <fstream>

#include "app/script/Script.h"
#include "engine/core/Runtime.h"

namespace getaway::script {

// Without a precision, to_chars writes the shortest digits that read back as the same float, so
// 0.1f becomes `0.1`. The buffer holds even the longest fixed spelling of a finite float.
std::string formatNumber(float v) {
    char buf[64];
    // Fixed notation: the script's numbers have no exponent.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    if (s == "-0") s = "0";
    return s;
}

// Escapes exactly the four characters that `tokenize` decodes; other bytes go through raw, as they
// do there.
std::string quoteString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

Recorder::Recorder(engine::Vec2 screen, std::optional<unsigned long long> seed) : screen_(screen), seed_(seed) {}

void Recorder::at(long frame) {
    // After frame 10, an event at frame 14 writes `wait 4 frames`, and a second one at 14 writes
    // no wait. Clearing the flag keeps a later move from overwriting the wait line.
    if (frame > frame_) {
        lines_.push_back("wait " + std::to_string(frame - frame_) + " frames");
        frame_ = frame;
        lastIsMove_ = false;
    }
}

void Recorder::line(std::string text, bool isMove) {
    // Moves of one frame before the next button change all apply at once: the last one is enough.
    if (isMove && lastIsMove_) lines_.back() = std::move(text);
    else lines_.push_back(std::move(text));
    lastIsMove_ = isMove;
    // Replaced moves count too, so this can exceed the number of commands written.
    ++events_;
}

void Recorder::pointer(long frame, const engine::PointerEvent& e) {
    at(frame);
    const std::string where = formatNumber(e.position.x) + " " + formatNumber(e.position.y);
    switch (e.kind) {
        case engine::PointerEvent::Kind::Press: line("press " + where); break;
        case engine::PointerEvent::Kind::Move: line("move " + where, true); break;
        case engine::PointerEvent::Kind::Release: line("release " + where); break;
    }
}

void Recorder::text(long frame, const std::string& utf8) {
    if (utf8.empty()) return;
    at(frame);
    line("type " + quoteString(utf8));
}

void Recorder::key(long frame, engine::Key key) {
    // A paste would replay whatever the clipboard then holds, so it is not written down.
    const char* name = key == engine::Key::Paste ? nullptr : editingKeyName(key);
    // Returning before `at` leaves the elapsed frames to the wait of the next recorded input.
    if (!name) return;
    at(frame);
    line(std::string("key ") + name);
}

void Recorder::appPause(long frame, bool paused) {
    at(frame);
    line(paused ? "pause" : "resume");
}

std::vector<std::string> Recorder::outcome(engine::Runtime& rt, const std::vector<std::string>& settingKeys) {
    std::vector<std::string> out;
    out.push_back("expect scene " + quoteString(rt.sceneName()));
    engine::Settings& s = rt.settings();
    for (const std::string& k : settingKeys) {
        if (!s.hasKey(k)) continue;
        // Two different fallbacks tell the types apart: a stored integer gives the same answer
        // twice, anything else gives the two fallbacks and is written as a quoted string.
        const int32_t lo = s.getInt(k, INT32_MIN), hi = s.getInt(k, INT32_MAX);
        out.push_back("expect setting " + quoteString(k) + " " +
                      (lo == hi ? std::to_string(lo) : quoteString(s.getString(k))));
    }
    return out;
}

std::string Recorder::script(long endFrame, const std::vector<std::string>& outcome) const {
    std::string s = "# recorded in a window; replay with: getaway --headless --script FILE";
    if (seed_) s += " --seed " + std::to_string(*seed_);
    s += " and a data folder in the state the session started from\n";
    s += "screen " + formatNumber(screen_.x) + " " + formatNumber(screen_.y) + "\n";
    for (const std::string& l : lines_) s += l + "\n";
    // If the last input was at frame 45 and the session ended at 50, this adds `wait 5 frames`, so
    // the outcome is checked at the frame where it was taken.
    if (endFrame > frame_) s += "wait " + std::to_string(endFrame - frame_) + " frames\n";
    if (!outcome.empty()) {
        s += "# where the session ended\n";
        for (const std::string& l : outcome) s += l + "\n";
    }
    return s;
}

bool Recorder::save(const std::string& path, long endFrame, const std::vector<std::string>& outcome,
                    std::string& error) const {
    std::ofstream out(path, std::ios::trunc | std::ios::binary);
    if (out) out << script(endFrame, outcome);
    // A stream that failed to open skips the write and ends up in this same test.
    if (!out) {
        error = "cannot write the recording '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace getaway::script
