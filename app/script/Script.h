#pragma once
// The scripted-play language: one command per line, '#' starts a comment.
//
//   wait 30 frames | wait 2.5 s | wait until CONDITION [timeout 20 s | timeout 600 frames]
//   expect CONDITION
//   CONDITION: scene NAME | text OBJECT "TEXT" | setting KEY VALUE | event NAME [PARAM=VALUE ...]
//              | trace KIND [FIELD=VALUE ...] | active OBJECT | inactive OBJECT
//   tap OBJECT | pressanywhere
//   press X Y | move X Y | release X Y            (screen pixels, origin top-left)
//   press at X Y Z | move at X Y Z | release at X Y Z   (world points through the main camera)
//   drag X Y -> X Y ... [steps N] | drag at X Y Z -> X Y Z ... [steps N]
//   type "TEXT" | key KEY | compose "TEXT" [cursor N] | clipboard "TEXT"
//   KEY: backspace | delete | enter | escape | left | right | home | end | paste
//   pause | resume | screen W H
//   screenshot FILE | closead
//
// Names are bare words (letters, digits, '_', '.', '/') or double-quoted strings.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace getaway::script {

/// A literal as written: numbers keep their spelling so that they can also match strings.
struct Value {
    bool isNumber = false;
    double number = 0.0;
    std::string text;  ///< the string, or the number's spelling
};

struct FieldMatch {
    std::string field;  ///< may be a dotted path into the record ("parameters.Level")
    Value value;
};

struct Condition {
    enum class Kind { Scene, Text, Setting, Event, Trace, Active, Inactive };
    Kind kind = Kind::Scene;
    std::string name;   ///< scene, object, settings key, event name or record kind
    Value value;        ///< the text or the setting's value
    std::vector<FieldMatch> fields;
};

enum class Op {
    WaitFrames,
    WaitUntil,
    Expect,
    Tap,
    PressAnywhere,
    Press,
    Move,
    Release,
    Drag,
    Type,
    Key,
    Compose,
    Clipboard,
    KeyDown,
    KeyUp,
    Back,
    Pause,
    Resume,
    Screen,
    Screenshot,
    CloseAd,
};

struct Command {
    Op op = Op::WaitFrames;
    int line = 0;
    std::string source;           ///< the line as written, without its comment
    long frames = 0;              ///< WaitFrames: how many; WaitUntil: the timeout
    bool timeoutInSeconds = true; ///< WaitUntil: how the timeout was written (for messages)
    double timeoutSeconds = 0.0;
    Condition condition;          ///< WaitUntil, Expect
    /// Tap: object; Type, Compose, Clipboard: text; Key, KeyDown, KeyUp: key name; Screenshot: file
    std::string name;
    bool world = false;           ///< points are world points (else screen pixels)
    std::vector<engine::Vec3> points;  ///< Press/Move/Release: one; Drag: two or more; Screen: w, h
    int steps = 8;                ///< Drag: moves per segment
    int cursor = -1;              ///< Compose: the input method's cursor, characters in (-1: the end)
};

struct Script {
    std::string file;  ///< as named in messages
    std::vector<Command> commands;
};

struct ParseError {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
    /// "file:line:column: message"
    std::string text() const;
};

/// Default limit of `wait until` without a timeout, in seconds of game time.
inline constexpr double kDefaultTimeoutSeconds = 60.0;

/// Parses a whole script; on the first error fills `error` and returns false.
bool parse(const std::string& source, const std::string& fileName, Script& out, ParseError& error);
/// Reads and parses a file; a missing file is reported as an error at line 0.
bool parseFile(const std::string& path, Script& out, ParseError& error);

/// The editing key a `key` command names, or Key::None when it names none.
engine::Key editingKey(std::string_view name);
/// The name of an editing key in the language, or null for a key it has no name for.
const char* editingKeyName(engine::Key key);

/// Short description of a condition, as messages name it ("scene 'Menu'").
std::string describe(const Condition& c);
/// A value as it is written in a script (numbers as spelt, strings quoted).
std::string spell(const Value& v);

}  // namespace getaway::script
