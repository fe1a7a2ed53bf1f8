/*
 * Carries out a parsed script against the runtime, frame by frame. `beforeFrame` resumes the
 * coroutine `play`, which queues input or checks conditions and yields the number of frames to run
 * before it goes on. Commands that need no frames of their own pass from `play` to `execute`. A
 * failure is stored by `fail`, after which the coroutine ends. Records given to `observe` are what
 * event and trace conditions search. The caller must run one frame after each true from
 * `beforeFrame`.
 */
#include "app/script/Runner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/graphics/Camera.h"
#include "engine/services/AdSdk.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UiSystem.h"

namespace getaway::script {

namespace {

// Six significant digits, used for messages only, so a long value may appear rounded.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

/// How long `closead` waits for the close button to appear.
constexpr long kCloseAdWait = 10 * 60;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The JSON type decides how to compare. Numbers need a numeric script value and get a tolerance
// that is absolute up to 1 and relative above: 1e-6 for 0.5, but 0.001 for 1000. Strings compare
// by text whether or not the script value is a number, and objects and arrays compare by their
// JSON spelling.
bool matches(const engine::Json& j, const Value& v) {
    if (j.is_number()) return v.isNumber && std::fabs(j.get<double>() - v.number) <= 1e-6 * std::max(1.0, std::fabs(v.number));
    if (j.is_string()) return j.get<std::string>() == v.text;
    if (j.is_boolean()) return !v.isNumber && v.text == (j.get<bool>() ? "true" : "false");
    if (j.is_null()) return !v.isNumber && v.text == "null";
    return engine::toJsonText(j) == v.text;
}

/// The value at a dotted path ("parameters.Level"), or null when absent.
const engine::Json* lookup(const engine::Json& record, const std::string& path) {
    const engine::Json* at = &record;
    size_t start = 0;
    while (true) {
        // For `parameters.Level` the first pass steps into `parameters`, and the second finds no
        // further dot and returns `Level`. A key that itself contains a dot cannot be reached.
        const size_t dot = path.find('.', start);
        const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!at->is_object()) return nullptr;
        auto it = at->find(key);
        if (it == at->end()) return nullptr;
        at = &*it;
        if (dot == std::string::npos) return at;
        start = dot + 1;
    }
}

// An empty list matches every record. An absent field fails, while a field that is present and
// null can be matched by the text `null`.
bool fieldsMatch(const engine::Json& in, const std::vector<FieldMatch>& fields) {
    for (const FieldMatch& f : fields) {
        const engine::Json* v = lookup(in, f.field);
        if (!v || !matches(*v, f.value)) return false;
    }
    return true;
}

/// "LevelStart Level=0" for messages.
std::string summarizeEvent(const engine::Json& rec) {
    // The null default makes a record without a name fail the string test, so it is shown as `?`
    // and `name` is not indexed.
    std::string s = rec.value("name", engine::Json()).is_string() ? rec["name"].get<std::string>() : "?";
    if (auto it = rec.find("parameters"); it != rec.end() && it->is_object())
        for (auto p = it->begin(); p != it->end(); ++p) s += " " + p.key() + "=" + engine::toJsonText(p.value());
    return s;
}

/// An object by name, or by a path "Parent/Child" from an object found by name; active objects
/// first, inactive ones when `orInactive`.
engine::Object* findObject(engine::Runtime& rt, const std::string& name, bool orInactive) {
    // Splits at the first slash only: `Menu/Panel/Play` looks up `Menu` and hands `Panel/Play` to
    // findChild.
    const size_t slash = name.find('/');
    if (slash == std::string::npos) {
        engine::Object* o = rt.find(name);
        return o || !orInactive ? o : rt.findIncludingInactive(name);
    }
    // The root may be inactive whatever the caller asked for, because only the final object's
    // state decides. That state is taken through the hierarchy, so an inactive parent also rules
    // the object out.
    engine::Object* root = findObject(rt, name.substr(0, slash), true);
    engine::Object* o = root ? root->findChild(name.substr(slash + 1)) : nullptr;
    if (o && !orInactive && !o->activeInHierarchy()) return nullptr;
    return o;
}

}  // namespace

Runner::Runner(engine::Runtime& rt, Script script) : rt_(rt), script_(std::move(script)) {}

// Records are kept for the runner's whole life, so a condition can be met by an event logged long
// before its command.
void Runner::observe(const engine::Json& record) { records_.push_back(record); }

Runner::~Runner() = default;

// The loop condition does all the script work; each true it returns is paid for with one frame of
// fixed length.
RunResult Runner::run() {
    while (beforeFrame()) {
        rt_.frame(engine::Time::kHeadlessFrame);
        screenshot_.clear();  // nothing is drawn here
    }
    return result_;
}

bool Runner::beforeFrame() {
    if (finished_) return false;
    if (!steps_) {
        result_ = RunResult{};
        steps_ = play();
    }
    while (true) {
        // This block runs again after every owed frame. When `play` yields 2, two calls return
        // true and the third resumes it. The quit test comes first, so a quit during the last owed
        // frame is still caught before the next command. A yield of 0 resumes without running a
        // frame.
        if (checkQuit_) {
            if (rt_.quitRequested()) {
                fail(*current_, "the app quit at frame " + std::to_string(rt_.time().frame) + " before the script ended");
                finished_ = true;
                return false;
            }
            if (owed_ > 0) {
                --owed_;
                return true;
            }
            checkQuit_ = false;
        }
        steps_.resume();
        if (steps_.done()) {
            finished_ = true;
            return false;
        }
        owed_ = steps_.frames();
        checkQuit_ = true;
    }
}

// The exchange empties the request, so each one is handed out once.
std::string Runner::takeScreenshotRequest() { return std::exchange(screenshot_, std::string()); }

// Only records the failure. The caller must end the coroutine afterwards, by co_return or by
// returning false from `execute`, or later commands would still run and could overwrite the
// result.
void Runner::fail(const Command& c, std::string message) {
    result_.exitCode = kExitFailed;
    result_.line = c.line;
    result_.message = script_.file + ":" + std::to_string(c.line) + ": " + message;
}

// A coroutine: its locals, such as the count of frames waited, survive each co_yield while the
// runtime runs frames.
Runner::Steps Runner::play() {
    using Kind = engine::PointerEvent::Kind;
    for (const Command& c : script_.commands) {
        // Points into script_, which the runner owns, so it stays valid while `play` is suspended
        // and `beforeFrame` reports a quit against it.
        current_ = &c;
        if (rt_.trace().enabled()) rt_.trace().emit("script", {{"line", c.line}, {"command", c.source}});
        switch (c.op) {
            case Op::WaitFrames:
                co_yield c.frames;
                break;
            case Op::WaitUntil: {
                std::string why;
                // The condition is tested before any frame runs, so one that already holds costs
                // nothing. With a limit of 3 frames it is tested four times, the last time after
                // the third frame, and `why` then describes that last state.
                for (long waited = 0; !holds(c.condition, why); ++waited) {
                    if (waited >= c.frames) {
                        const std::string limit = c.timeoutInSeconds ? number(c.timeoutSeconds) + " s" : std::to_string(c.frames) + " frames";
                        fail(c, "timed out after " + limit + " waiting until " + describe(c.condition) + ": " + why);
                        co_return;
                    }
                    co_yield 1;
                }
                break;
            }
            case Op::Tap: {
                engine::Object* o = findObject(rt_, c.name, false);
                if (!o) {
                    // The second lookup includes inactive objects and serves only to choose the
                    // message.
                    fail(c, "cannot tap " + quoted(c.name) + ": " +
                                (findObject(rt_, c.name, true) ? "it is inactive" : "there is no object of that name"));
                    co_return;
                }
                // Both coordinates negative means that no screen position was found, which is also
                // the case when there is no UiSystem.
                engine::Vec2 at(-1.0f);
                if (auto* ui = rt_.system<engine::UiSystem>()) at = ui->centerOf(*o);
                if (at.x < 0.0f && at.y < 0.0f) {  // not a control: the object's place in the world
                    // `toScreen` projects only when the command's world flag is set, so a copy
                    // carries the flag. The copy also keeps the script line for a failure message.
                    Command world = c;
                    world.world = true;
                    if (!toScreen(world, o->position(), at)) co_return;
                }
                // Both events are queued ahead of the same frame, and two frames then run before
                // the next command can look at the result.
                rt_.input().queue({Kind::Press, at});
                rt_.input().queue({Kind::Release, at});
                co_yield 2;
                break;
            }
            case Op::PressAnywhere: {
                // On a 1280 by 720 screen this is (640, 360).
                const engine::Vec2 at = rt_.platform().screenSize() * 0.5f;
                rt_.input().queue({Kind::Press, at});
                rt_.input().queue({Kind::Release, at});
                co_yield 2;
                break;
            }
            case Op::Drag: {
                // Three points with 4 steps run nine frames: one after the press and one after
                // each of the eight moves.
                if (!queuePointer(c, int(Kind::Press), c.points[0])) co_return;
                co_yield 1;
                for (size_t i = 0; i + 1 < c.points.size(); ++i)
                    for (int s = 1; s <= c.steps; ++s) {
                        // Counting starts at 1 because the segment's start was already sent. From
                        // 0 to 100 in 4 steps the moves go to 25, 50, 75 and 100.
                        const float f = float(s) / float(c.steps);
                        if (!queuePointer(c, int(Kind::Move), c.points[i] + (c.points[i + 1] - c.points[i]) * f)) co_return;
                        co_yield 1;
                    }
                // No frame follows the release, so it is handled in the next frame that runs,
                // together with any input that the following commands queue before it.
                if (!queuePointer(c, int(Kind::Release), c.points.back())) co_return;
                break;
            }
            case Op::Screenshot:
                // The frame this asks for is the one written; headless runs draw nothing.
                screenshot_ = c.name;
                if (rt_.trace().enabled()) rt_.trace().emit("screenshot", {{"file", c.name}, {"drawn", rt_.rendering()}});
                // The frame must run before the next command, or a second screenshot would replace
                // this file name.
                co_yield 1;
                break;
            case Op::CloseAd: {
                auto* ads = rt_.findService<engine::AdSdk>();
                if (!ads || !ads->overlay().interstitial) {
                    fail(c, "there is no full-screen ad to close");
                    co_return;
                }
                // The overlay is read again after each frame, since the button can appear while
                // the ad is running. A button that is already visible costs no frame.
                for (long waited = 0; !ads->overlay().closeVisible; ++waited) {
                    if (waited >= kCloseAdWait) {
                        fail(c, "the full-screen ad showed no close button within " + std::to_string(kCloseAdWait) + " frames");
                        co_return;
                    }
                    co_yield 1;
                }
                ads->closeAd();
                break;
            }
            default:
                // A false means that `fail` has already stored the reason.
                if (!execute(c)) co_return;
                break;
        }
    }
}

// Without the world flag, x and y are screen coordinates already and z is ignored. `out` is
// written only on success.
bool Runner::toScreen(const Command& c, const engine::Vec3& p, engine::Vec2& out) {
    if (!c.world) {
        out = engine::Vec2(p.x, p.y);
        return true;
    }
    const std::string where = "(" + number(p.x) + ", " + number(p.y) + ", " + number(p.z) + ")";
    engine::Camera* cam = engine::Camera::main(rt_);
    if (!cam) {
        fail(c, "there is no main camera to project the world point " + where + " with");
        return false;
    }
    const engine::Vec3 s = cam->worldToScreenPoint(p);
    // A point behind the camera or level with it has no usable screen position: the perspective
    // divide would mirror it or divide by zero.
    if (s.z <= 0.0f) {
        fail(c, "the world point " + where + " is behind the main camera");
        return false;
    }
    out = engine::Vec2(s.x, s.y);
    return true;
}

// The projection happens at each call, so a drag between world points follows a camera that moves
// during the drag.
bool Runner::queuePointer(const Command& c, int kind, const engine::Vec3& p) {
    engine::Vec2 at;
    if (!toScreen(c, p, at)) return false;
    rt_.input().queue(engine::PointerEvent{engine::PointerEvent::Kind(kind), at});
    return true;
}

// Nothing here runs a frame. Commands with no wait between them therefore act before the same
// frame, which is what `Recorder` relies on when it writes several inputs after one wait.
bool Runner::execute(const Command& c) {
    using Kind = engine::PointerEvent::Kind;
    switch (c.op) {
        case Op::Expect: {
            std::string why;
            if (holds(c.condition, why)) return true;
            fail(c, "expected " + describe(c.condition) + " but " + why);
            return false;
        }
        case Op::Press: return queuePointer(c, int(Kind::Press), c.points[0]);
        case Op::Move: return queuePointer(c, int(Kind::Move), c.points[0]);
        case Op::Release: return queuePointer(c, int(Kind::Release), c.points[0]);
        case Op::Type:
            rt_.input().queueText(c.name);
            return true;
        case Op::Key:
            rt_.input().queueKey(editingKey(c.name));
            return true;
        case Op::Compose:
            rt_.input().queueComposition(c.name, c.cursor);
            return true;
        case Op::Clipboard:
            rt_.platform().setClipboard(c.name);
            return true;
        case Op::KeyDown:
        case Op::KeyUp: {
            using Direction = engine::PadPointer::Direction;
            engine::PadPointer& pad = rt_.padPointer();
            const bool down = c.op == Op::KeyDown;
            // The state set here stays until the matching KeyUp command changes it. The last
            // branch takes every other name as down, so names must have been checked before they
            // get here.
            if (c.name == "space") pad.setAction(down);
            else if (c.name == "left") pad.setDirection(Direction::Left, down);
            else if (c.name == "right") pad.setDirection(Direction::Right, down);
            else if (c.name == "up") pad.setDirection(Direction::Up, down);
            else pad.setDirection(Direction::Down, down);
            return true;
        }
        case Op::Back:
            rt_.input().queueBack();
            return true;
        case Op::Pause:
            rt_.setAppPaused(true);
            return true;
        case Op::Resume:
            rt_.setAppPaused(false);
            return true;
        case Op::Screen: {
            auto* headless = dynamic_cast<engine::HeadlessPlatform*>(&rt_.platform());
            if (!headless) {
                fail(c, "the screen size can only be set in a headless run");
                return false;
            }
            headless->setScreenSize(engine::Vec2(c.points[0].x, c.points[0].y));
            return true;
        }
        // `play` sends any Op it does not handle itself to this switch. With no default here, the
        // compiler can warn about a new Op that has no case.
        case Op::WaitFrames:
        case Op::WaitUntil:
        case Op::Tap:
        case Op::PressAnywhere:
        case Op::Drag:
        case Op::Screenshot:
        case Op::CloseAd:
            break;  // these take frames: `play` carries them out
    }
    return true;
}

// Changes nothing in the runtime, so `play` can repeat it each frame. `why` is meaningful only
// after a false.
bool Runner::holds(const Condition& c, std::string& why) const {
    switch (c.kind) {
        case Condition::Kind::Scene:
            if (rt_.sceneName() == c.name) return true;
            why = "the live scene is " + quoted(rt_.sceneName());
            return false;
        case Condition::Kind::Text: {
            // Inactive objects count too, so the text of a hidden label can be checked.
            engine::Object* o = findObject(rt_, c.name, true);
            if (!o) {
                why = "there is no object named " + quoted(c.name);
                return false;
            }
            const std::string* text = nullptr;
            // A Text on the object wins; a TextInput is read only when there is none.
            if (auto* t = o->getComponent<engine::Text>()) text = &t->text();
            else if (auto* in = o->getComponent<engine::TextInput>()) text = &in->text();
            if (!text) {
                why = quoted(c.name) + " has no Text or TextInput";
                return false;
            }
            if (*text == c.value.text) return true;
            why = "it reads \"" + *text + "\"";
            return false;
        }
        case Condition::Kind::Setting: {
            engine::Settings& s = rt_.settings();
            if (!s.hasKey(c.name)) {
                why = "it is not set";
                return false;
            }
            // An integer such as 7 comes back as 7 from both calls, while a string setting returns
            // the two differing fallbacks.
            const int32_t lo = s.getInt(c.name, INT32_MIN), hi = s.getInt(c.name, INT32_MAX);
            const bool isInt = lo == hi;
            // Types must agree: the number 5 does not match a setting that holds the string "5",
            // nor the reverse. This is why `Recorder::outcome` writes integers bare and strings
            // quoted.
            if (c.value.isNumber) {
                if (!isInt) {
                    why = "it holds the string \"" + s.getString(c.name) + "\"";
                    return false;
                }
                // Every 32-bit integer is exact as a double, so no tolerance is needed, and an
                // expected 3.5 matches no integer.
                if (double(lo) == c.value.number) return true;
                why = "it is " + std::to_string(lo);
                return false;
            }
            if (isInt) {
                why = "it holds the number " + std::to_string(lo);
                return false;
            }
            const std::string v = s.getString(c.name);
            if (v == c.value.text) return true;
            why = "it is \"" + v + "\"";
            return false;
        }
        case Condition::Kind::Event:
        case Condition::Kind::Trace:
            return eventSeen(c, why);
        case Condition::Kind::Active:
        case Condition::Kind::Inactive: {
            const bool active = findObject(rt_, c.name, false) != nullptr;
            // An object that does not exist satisfies neither Active nor Inactive, so waiting for
            // Inactive fails if the object was removed.
            if (!active && !findObject(rt_, c.name, true)) {
                why = "there is no object named " + quoted(c.name);
                return false;
            }
            if (active == (c.kind == Condition::Kind::Active)) return true;
            why = active ? "it is active" : "it is inactive";
            return false;
        }
    }
    return false;
}

// An event condition matches on the event's name and looks its fields up inside `parameters`, so
// `Level` is enough. A trace condition matches on the record's kind and looks up from the top of
// the record, where the same field is `parameters.Level`. The first match ends the search; what is
// gathered on the way only feeds the failure message.
bool Runner::eventSeen(const Condition& c, std::string& why) const {
    const bool event = c.kind == Condition::Kind::Event;
    std::vector<std::string> sameName, names;
    size_t sameKind = 0;
    const engine::Json* lastOfKind = nullptr;
    for (const engine::Json& r : records_) {
        const std::string kind = r.value("kind", std::string());
        if (event) {
            if (kind != "appevents") continue;
            const auto n = r.find("name");
            if (n == r.end() || !n->is_string()) continue;
            if (*n != c.name) {
                if (std::find(names.begin(), names.end(), n->get<std::string>()) == names.end()) names.push_back(*n);
                continue;
            }
            // An event without parameters is matched against this empty object, so it passes only
            // when no fields are asked for.
            static const engine::Json kEmpty = engine::Json::object();
            const auto p = r.find("parameters");
            if (fieldsMatch(p != r.end() ? *p : kEmpty, c.fields)) return true;
            sameName.push_back(summarizeEvent(r));
        } else {
            if (kind != c.name) continue;
            if (fieldsMatch(r, c.fields)) return true;
            ++sameKind;
            // Points into records_, which does not change during this call.
            lastOfKind = &r;
        }
    }
    if (!event) {
        // A count above zero guarantees that lastOfKind is set before it is dereferenced below.
        why = sameKind == 0 ? "the trace holds no " + quoted(c.name) + " record"
                            : "none of the " + std::to_string(sameKind) + " " + quoted(c.name) +
                                  " records matches (the last: " + engine::toJsonText(*lastOfKind) + ")";
        return false;
    }
    if (!sameName.empty()) {
        why = "no " + quoted(c.name) + " event matches; seen:";
        // Lists five at most: with seven seen, five are printed, followed by `, ...`.
        for (size_t i = 0; i < sameName.size() && i < 5; ++i) why += (i ? ", " : " ") + sameName[i];
        if (sameName.size() > 5) why += ", ...";
        return false;
    }
    // Reached only when no event had this name; the other names seen, each listed once, help to
    // spot a misspelling.
    why = "no " + quoted(c.name) + " event was logged";
    if (!names.empty()) {
        why += " (events seen:";
        for (size_t i = 0; i < names.size(); ++i) why += (i ? ", " : " ") + names[i];
        why += ")";
    }
    return false;
}

}  // namespace getaway::script
