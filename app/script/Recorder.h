#pragma once
// Writes the player's input in a window as a script, frame for frame, so that the session
// replays headless: input queued while `frame` frames had run comes back after `wait N frames`
// has brought the replay to the same frame.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace engine {
class Runtime;
}

namespace getaway::script {

class Recorder {
public:
    /// `screen` is the window's drawable size (written as the script's `screen` line); `seed`
    /// goes into the header, as the replay must be started with the same one.
    explicit Recorder(engine::Vec2 screen, std::optional<unsigned long long> seed = std::nullopt);

    /// `frame` is the number of frames run when the event was queued (Runtime::time().frame).
    void pointer(long frame, const engine::PointerEvent& e);
    void text(long frame, const std::string& utf8);
    void key(long frame, engine::Key key);
    /// The app went to the background (true) or came back; `frame` as for `pointer`.
    void appPause(long frame, bool paused);

    /// The lines that check the end of the session: its scene and the given settings keys that
    /// are set.
    static std::vector<std::string> outcome(engine::Runtime& rt, const std::vector<std::string>& settingKeys);
    /// The whole script: header, input with its waits, a last wait up to `endFrame`, `outcome`.
    std::string script(long endFrame, const std::vector<std::string>& outcome = {}) const;
    /// Writes `script(...)` to `path`; false (with `error`) when the file cannot be written.
    bool save(const std::string& path, long endFrame, const std::vector<std::string>& outcome,
              std::string& error) const;

    /// The window's drawable size changed (the `screen` line follows it).
    void setScreen(engine::Vec2 screen) { screen_ = screen; }
    size_t eventCount() const { return events_; }

private:
    void at(long frame);
    void line(std::string text, bool isMove = false);

    std::vector<std::string> lines_;
    engine::Vec2 screen_;
    std::optional<unsigned long long> seed_;
    long frame_ = 0;           ///< frames already waited for in the script
    bool lastIsMove_ = false;  ///< the last line is a move of the current frame
    size_t events_ = 0;
};

/// A number as the script language reads it back to the same float.
std::string formatNumber(float v);
/// A string literal of the script language.
std::string quoteString(const std::string& s);

}  // namespace getaway::script
