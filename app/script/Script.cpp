/*
 * Turns script source into a list of commands that a runner can carry out, or into one error that
 * names file, line and column. `parseFile` reads the text and hands it to `parse`, which splits it
 * into lines, tokenizes each one and gives the tokens to a fresh `LineParser`; `parseCommand` then
 * picks a branch by the first word and pulls the operands from the parser in order. Inside the
 * parser errors travel as a thrown `Fail`, which `parse` catches and completes with file and line,
 * so callers see only a false return. The first error ends the parse. The remaining functions
 * spell values, conditions and keys back into script wording for messages.
 */
#include "app/script/Script.h"

#include "engine/core/DataFile.h"
#include "engine/core/DataLimits.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/script/Lexer.h"

namespace getaway::script {

std::string ParseError::text() const {
    if (line <= 0) return file + ": " + message;
    std::string s = file + ":" + std::to_string(line);
    if (column > 0) s += ":" + std::to_string(column);
    return s + ": " + message;
}

// Only `isNumber` is kept from parsing, so a bare word comes back in quotes: `on=true` is spelt
// `on="true"`.
std::string spell(const Value& v) { return v.isNumber ? v.text : "\"" + v.text + "\""; }

namespace {

struct NamedKey {
    const char* name;
    engine::Key key;
};
// Both lookups below read this table, one by name and one by key. The list of names after it is
// separate text for the error message, so a new key has to be added to both.
constexpr NamedKey kEditingKeys[] = {
    {"backspace", engine::Key::Backspace}, {"delete", engine::Key::Delete}, {"enter", engine::Key::Enter},
    {"escape", engine::Key::Escape},       {"left", engine::Key::Left},     {"right", engine::Key::Right},
    {"home", engine::Key::Home},           {"end", engine::Key::End},       {"paste", engine::Key::Paste},
};
constexpr std::string_view kEditingKeyList = "backspace, delete, enter, escape, left, right, home, end or paste";

}  // namespace

engine::Key editingKey(std::string_view name) {
    for (const NamedKey& k : kEditingKeys)
        if (name == k.name) return k.key;
    return engine::Key::None;
}

const char* editingKeyName(engine::Key key) {
    for (const NamedKey& k : kEditingKeys)
        if (key == k.key) return k.name;
    return nullptr;
}

std::string describe(const Condition& c) {
    auto withFields = [&](std::string s) {
        for (const FieldMatch& f : c.fields) s += " " + f.field + "=" + spell(f.value);
        return s;
    };
    switch (c.kind) {
        case Condition::Kind::Scene: return "scene '" + c.name + "'";
        case Condition::Kind::Text: return "text " + spell(c.value) + " in '" + c.name + "'";
        case Condition::Kind::Setting: return "setting '" + c.name + "' = " + spell(c.value);
        case Condition::Kind::Event: return withFields("event '" + c.name + "'");
        case Condition::Kind::Trace: return withFields("trace record '" + c.name + "'");
        case Condition::Kind::Active: return "'" + c.name + "' active";
        case Condition::Kind::Inactive: return "'" + c.name + "' inactive";
    }
    // Reached only by a kind outside the enum; each enumerator returns inside the switch.
    return "?";
}

namespace {

/// Thrown inside the parser only; turned into a ParseError at the line's edge.
struct Fail {
    // Column in the script line, counted from 1; the line number is added where `parse` catches
    // this.
    int column;
    std::string message;
};

// A cursor over the tokens of one line. The list must end with an End token: `peek` reads without
// a bounds check, and `next` relies on that last token to stop at.
class LineParser {
public:
    explicit LineParser(const std::vector<Token>& tokens) : t_(tokens) {}

    const Token& peek() const { return t_[i_]; }
    // Stays on the last token instead of running past it, so reading a missing operand yields End
    // again and the error says "found the end of the line".
    const Token& next() { return t_[i_ < t_.size() - 1 ? i_++ : i_]; }
    bool atEnd() const { return peek().kind == Token::Kind::End; }
    bool peekWord(const char* w) const { return peek().kind == Token::Kind::Word && peek().text == w; }

    // Never returns, which lets callers such as `duration` end with this call and no return value.
    [[noreturn]] void fail(const Token& at, const std::string& expected) const {
        const std::string found = at.kind == Token::Kind::End ? "the end of the line" : "'" + spell(at) + "'";
        throw Fail{at.column, "expected " + expected + ", found " + found};
    }

    std::string word(const std::string& what) {
        const Token& t = next();
        if (t.kind != Token::Kind::Word) fail(t, what);
        return t.text;
    }
    // Unlike `word` this also takes a quoted string, for names with spaces, and unlike `string` it
    // refuses an empty one.
    std::string name(const std::string& what) {
        const Token& t = next();
        if (t.kind != Token::Kind::Word && t.kind != Token::Kind::String) fail(t, what);
        if (t.text.empty()) throw Fail{t.column, what + " must not be empty"};
        return t.text;
    }
    double number(const std::string& what) {
        const Token& t = next();
        // Written as a negated `<=` so that NaN, which fails every comparison, is refused too. The
        // largest duration, 10000000 s, becomes 600000000 frames, which still fits a 32-bit long.
        if (t.kind != Token::Kind::Number) fail(t, what);
        // Far past any frame count, time or point a script needs, and safe to turn into any of them.
        if (!(std::fabs(t.number) <= kMaxNumber))
            throw Fail{t.column, what + " must be a number from -10000000 to 10000000, not " + t.text};
        return t.number;
    }
    static constexpr double kMaxNumber = 1e7;
    std::string string(const std::string& what) {
        const Token& t = next();
        if (t.kind != Token::Kind::String) fail(t, what);
        return t.text;
    }
    Value value(const std::string& what) {
        const Token& t = next();
        Value v;
        if (t.kind == Token::Kind::Number) {
            v.isNumber = true;
            v.number = t.number;
        } else if (t.kind != Token::Kind::String && t.kind != Token::Kind::Word) {
            fail(t, what);
        }
        // The text is kept for numbers as well: `3` gives number 3 and text "3".
        v.text = t.text;
        return v;
    }
    // Refuses leftovers, so that an operand too many is an error and not silently ignored.
    void end() {
        if (!atEnd()) {
            const Token& t = peek();
            throw Fail{t.column, "unexpected '" + spell(t) + "' at the end of the command"};
        }
    }

    /// A count or a duration: "N frames" / "N s"; returns frames.
    long duration(const std::string& what, bool& inSeconds, double& seconds) {
        const Token& n = peek();
        const double v = number(what);
        if (v < 0) throw Fail{n.column, what + " must not be negative"};
        const Token& unit = peek();
        // A unit that is not a bare word becomes an empty string and matches neither list, so a
        // quoted "s" is refused.
        const std::string u = unit.kind == Token::Kind::Word ? unit.text : "";
        if (u == "frames" || u == "frame") {
            next();
            if (v != std::floor(v)) throw Fail{n.column, "a number of frames must be whole"};
            inSeconds = false;
            // Both units fill both results: `600 frames` returns 600 and sets `seconds` to 10.
            seconds = v / 60.0;
            return long(v);
        }
        if (u == "s" || u == "sec" || u == "second" || u == "seconds") {
            next();
            inSeconds = true;
            seconds = v;
            // Rounds to the nearest frame: 2.5 s is 150 frames, 0.01 s is 0.6 and becomes 1, and
            // 0.008 s is 0.48 and becomes 0.
            return long(std::lround(v * 60.0));
        }
        fail(unit, "'frames' or 's' after the number");
    }

    engine::Vec3 point(bool world) {
        // A screen point takes two numbers and leaves z at 0; a world point takes three.
        engine::Vec3 p{0.0f};
        p.x = float(number(world ? "the x of a world point" : "the x of a screen point"));
        p.y = float(number(world ? "the y of a world point" : "the y of a screen point"));
        if (world) p.z = float(number("the z of a world point"));
        return p;
    }

    // Consumes the word only when it is there, so a screen point's first number stays for `point`.
    bool takeAt() {
        if (!peekWord("at")) return false;
        next();
        return true;
    }

    std::vector<FieldMatch> fields() {
        std::vector<FieldMatch> out;
        // A bare "timeout" ends the matches: it starts the timeout of `wait until`.
        while (!atEnd() && !(peekWord("timeout") && t_[i_ + 1].kind != Token::Kind::Equals)) {
            FieldMatch f;
            f.field = word("a FIELD=VALUE match");
            const Token& eq = next();
            if (eq.kind != Token::Kind::Equals) fail(eq, "'=' after '" + f.field + "'");
            f.value = value("a value after '" + f.field + "='");
            out.push_back(std::move(f));
        }
        return out;
    }

    Condition condition() {
        Condition c;
        const Token& kindTok = peek();
        const std::string kind = word("scene, text, setting, event, trace, active or inactive");
        if (kind == "scene") {
            c.kind = Condition::Kind::Scene;
            c.name = name("a scene name");
        } else if (kind == "text") {
            c.kind = Condition::Kind::Text;
            c.name = name("the name of a text object");
            // Only the text is set and `isNumber` stays false, so an expected "12" is held as a
            // string, not a number.
            c.value.text = string("the text in double quotes");
        } else if (kind == "setting") {
            c.kind = Condition::Kind::Setting;
            c.name = name("a settings key");
            c.value = value("the expected value of the setting");
        } else if (kind == "event") {
            c.kind = Condition::Kind::Event;
            c.name = name("an event name");
            c.fields = fields();
        } else if (kind == "trace") {
            c.kind = Condition::Kind::Trace;
            c.name = name("a trace record kind");
            c.fields = fields();
        } else if (kind == "active" || kind == "inactive") {
            c.kind = kind == "active" ? Condition::Kind::Active : Condition::Kind::Inactive;
            c.name = name("an object name");
        } else {
            throw Fail{kindTok.column, "unknown condition '" + kind +
                                           "' (scene, text, setting, event, trace, active or inactive)"};
        }
        return c;
    }

private:
    // A reference, not a copy: the token list must outlive the parser and stay unchanged while it
    // is in use.
    const std::vector<Token>& t_;
    size_t i_ = 0;
};

// Fills `c` for one line; fields a command doesn't use keep their defaults. Throws `Fail` on any
// error, possibly with `c` half filled.
void parseCommand(LineParser& p, Command& c) {
    const Token& head = p.peek();
    const std::string op = p.word("a command");
    if (op == "wait") {
        if (p.peekWord("until")) {
            p.next();
            c.op = Op::WaitUntil;
            c.condition = p.condition();
            // The default is set first, 60 s or 3600 frames, and an explicit timeout then
            // overwrites it. `timeoutInSeconds` already starts as true, which suits the default.
            c.timeoutSeconds = kDefaultTimeoutSeconds;
            c.frames = long(std::lround(kDefaultTimeoutSeconds * 60.0));
            if (p.peekWord("timeout")) {
                p.next();
                c.frames = p.duration("a timeout", c.timeoutInSeconds, c.timeoutSeconds);
            }
        } else {
            c.op = Op::WaitFrames;
            bool inSeconds = false;
            double seconds = 0;
            c.frames = p.duration("a number of frames or seconds", inSeconds, seconds);
        }
    } else if (op == "expect") {
        c.op = Op::Expect;
        c.condition = p.condition();
    } else if (op == "tap") {
        c.op = Op::Tap;
        c.name = p.name("the name of the control to tap");
    } else if (op == "pressanywhere") {
        c.op = Op::PressAnywhere;
    } else if (op == "press" || op == "move" || op == "release") {
        c.op = op == "press" ? Op::Press : op == "move" ? Op::Move : Op::Release;
        c.world = p.takeAt();
        c.points.push_back(p.point(c.world));
    } else if (op == "drag") {
        c.op = Op::Drag;
        // One `at` after `drag` covers the whole path, so each later point is read with the same
        // number of coordinates.
        c.world = p.takeAt();
        c.points.push_back(p.point(c.world));
        while (p.peek().kind == Token::Kind::Arrow) {
            p.next();
            c.points.push_back(p.point(c.world));
        }
        // At least one segment is needed: `drag 10 20` alone fails here, pointing at the token
        // where the arrow was expected.
        if (c.points.size() < 2) p.fail(p.peek(), "'->' and the next point of the drag");
        if (p.peekWord("steps")) {
            p.next();
            const Token& n = p.peek();
            const double s = p.number("the number of moves per segment");
            // Checked as a double before the cast, so the int conversion is exact. Without `steps`
            // the command keeps its default of 8.
            if (s < 1 || s != std::floor(s) || s > 1000) throw Fail{n.column, "steps must be a whole number from 1 to 1000"};
            c.steps = int(s);
        }
    } else if (op == "type") {
        c.op = Op::Type;
        c.name = p.string("the text to type in double quotes");
    } else if (op == "key") {
        c.op = Op::Key;
        const Token& k = p.peek();
        c.name = p.word("a key name");
        // The lookup serves only as a check; the command stores the name, not the key.
        if (editingKey(c.name) == engine::Key::None)
            throw Fail{k.column, "unknown key '" + c.name + "' (" + std::string(kEditingKeyList) + ")"};
    } else if (op == "compose") {
        // What an input method shows while the player composes, before it commits a text.
        c.op = Op::Compose;
        c.name = p.string("the text being composed in double quotes");
        if (p.peekWord("cursor")) {
            p.next();
            const Token& n = p.peek();
            const double at = p.number("the cursor's place in the composition, in characters");
            if (at < 0 || at != std::floor(at) || at > 1000) throw Fail{n.column, "the cursor must be a whole number from 0"};
            // Without the `cursor` word the field stays -1, which means the end of the text.
            c.cursor = int(at);
        }
    } else if (op == "clipboard") {
        c.op = Op::Clipboard;
        c.name = p.string("the clipboard's text in double quotes");
    } else if (op == "keydown" || op == "keyup") {
        // The keys that steer the pointer without a mouse (a pad's stick and A do the same).
        c.op = op == "keydown" ? Op::KeyDown : Op::KeyUp;
        const Token& k = p.peek();
        c.name = p.word("a key name (left, right, up, down or space)");
        // A different set from the `key` command's: `up` is accepted here but not there, `enter`
        // there but not here.
        if (c.name != "left" && c.name != "right" && c.name != "up" && c.name != "down" && c.name != "space")
            throw Fail{k.column, "unknown key '" + c.name + "' (left, right, up, down or space)"};
    } else if (op == "back") {
        c.op = Op::Back;
    } else if (op == "pause") {
        c.op = Op::Pause;
    } else if (op == "resume") {
        c.op = Op::Resume;
    } else if (op == "screen") {
        c.op = Op::Screen;
        const Token& w = p.peek();
        const double width = p.number("the screen width in pixels");
        const double height = p.number("the screen height in pixels");
        if (width < 1 || height < 1) throw Fail{w.column, "the screen size must be positive"};
        // Width and height travel as x and y of a single point.
        c.points.push_back(engine::Vec3(float(width), float(height), 0.0f));
    } else if (op == "screenshot") {
        c.op = Op::Screenshot;
        c.name = p.name("the PNG file to write");
    } else if (op == "closead") {
        c.op = Op::CloseAd;
    } else {
        throw Fail{head.column, "unknown command '" + op + "'"};
    }
    p.end();
}

// Keeps the part before `endColumn`, which counts from 1: with 9 the first 8 characters stay.
// Carriage returns are stripped too, since lines are split at '\n' only.
std::string trimmed(const std::string& line, int endColumn) {
    std::string s = line.substr(0, size_t(endColumn - 1));
    const size_t a = s.find_first_not_of(" \t\r");
    const size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

bool parse(const std::string& source, const std::string& fileName, Script& out, ParseError& error) {
    out.file = fileName;
    // Clears what an earlier parse left. After a failure `out` still holds the commands from the
    // lines before the error, so use it only when true is returned.
    out.commands.clear();
    std::istringstream in(source);
    std::string line;
    std::vector<Token> tokens;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines as well, so that numbers in messages match the script
        // file.
        ++lineNo;
        LexError lexError;
        if (!tokenize(line, tokens, lexError)) {
            error = {fileName, lineNo, lexError.column, lexError.message};
            return false;
        }
        if (tokens.size() == 1) continue;  // blank or comment
        Command c;
        c.line = lineNo;
        c.source = trimmed(line, tokens.back().column);
        // Built anew for each line because it starts at the first token, while the token vector is
        // reused.
        LineParser p(tokens);
        try {
            parseCommand(p, c);
        } catch (const Fail& f) {
            error = {fileName, lineNo, f.column, f.message};
            return false;
        }
        out.commands.push_back(std::move(c));
    }
    return true;
}

bool parseFile(const std::string& path, Script& out, ParseError& error) {
    std::string text, why;
    if (!engine::readDataText(path, engine::limits::kMaxScriptBytes, text, why)) {
        std::error_code ec;
        // The error-code form of `exists` doesn't throw; if the check itself fails it returns
        // false and the message is "cannot open the script". A file that exists but was refused
        // gets the reader's reason instead.
        error = {path, 0, 0, std::filesystem::exists(path, ec) ? "the script " + why : "cannot open the script"};
        return false;
    }
    return parse(text, path, out, error);
}

}  // namespace getaway::script
