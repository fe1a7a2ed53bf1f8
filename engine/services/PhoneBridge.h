#pragma once
// Our stand-in for the engine's bridge to the phone's Android classes: a small reflective surface
// (classes by name, objects, instance and static calls, static fields) over a simulation of the
// few classes the game touches: android.content.Intent (actions, type, string extras,
// createChooser), an activity that starts share choosers (the share sheet opens through
// ShareService), and the engine's current-activity holder.
//
// Failures (unknown class or method, a null target, no current activity) return an empty value,
// are reported to the diagnostic log and the trace (kind "phone_bridge"), and set `lastError`.
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Runtime;
class BridgeObject;

using BridgeRef = std::shared_ptr<BridgeObject>;
/// What crosses the bridge: nothing (void or a failure), a string, an integer or an object.
using BridgeValue = std::variant<std::monostate, std::string, int32_t, BridgeRef>;

/// A class or an object on the phone's side.
class BridgeObject {
public:
    BridgeObject(std::string className, bool isClass) : className_(std::move(className)), isClass_(isClass) {}
    const std::string& className() const { return className_; }
    bool isClass() const { return isClass_; }
    /// The simulated object's state, by name ("action", "type", extras by their key).
    std::map<std::string, BridgeValue> values;
    /// A string value, or "" when absent.
    std::string string(const std::string& key) const;

private:
    std::string className_;
    bool isClass_;
};

class PhoneBridge {
public:
    static constexpr const char* kIntentClass = "android.content.Intent";
    static constexpr const char* kActivityClass = "android.app.Activity";
    /// The engine's class that holds the activity the game runs in.
    static constexpr const char* kActivityHolderClass = "com.getaway.engine.GameActivity";
    static constexpr const char* kCurrentActivityField = "currentActivity";

    /// Binds the bridge to a runtime (log, trace, the share service); done by `installServices`.
    void attach(Runtime& rt) { rt_ = &rt; }

    /// False models a moment without a current activity (the app is not in front).
    bool activityAvailable = true;

    /// The class, or null when the phone has no class of that name.
    BridgeRef getClass(const std::string& name);
    /// A new object of the named class, or null.
    BridgeRef newObject(const std::string& className, const std::vector<BridgeValue>& args = {});
    /// Calls an instance method; the result is empty for void methods and failures.
    BridgeValue call(const BridgeRef& target, const std::string& method, const std::vector<BridgeValue>& args = {});
    /// A static string field of a class, or "" on failure.
    std::string getStaticString(const BridgeRef& cls, const std::string& field);
    /// A static object field of a class (the current activity), or null.
    BridgeRef getStaticObject(const BridgeRef& cls, const std::string& field);
    /// Calls a static method; empty on failure.
    BridgeValue callStatic(const BridgeRef& cls, const std::string& method, const std::vector<BridgeValue>& args = {});

    const std::string& lastError() const { return lastError_; }
    void clearError() { lastError_.clear(); }

private:
    BridgeValue fail(const std::string& what);
    Runtime* rt_ = nullptr;
    std::string lastError_;
};

}  // namespace engine
