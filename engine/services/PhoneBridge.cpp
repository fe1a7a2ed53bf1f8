/*
 * Simulates a few Android classes with objects that hold a class name and a map of values, and
 * answers calls by comparing class and method names. A share runs from `newObject` and the intent
 * setters, through `callStatic` for an optional chooser and `getStaticObject` for the activity, to
 * `call` with startActivity, which opens the sheet in `ShareService`. Requests that are not
 * recognised end in `fail`, which keeps the message in `lastError_`, so callers see an empty
 * result instead of an exception.
 */
#include "engine/services/PhoneBridge.h"

#include "engine/core/Runtime.h"
#include "engine/services/ShareService.h"

namespace engine {

namespace {

const std::map<std::string, std::string>& intentConstants() {
    static const std::map<std::string, std::string> constants = {
        {"ACTION_SEND", "android.intent.action.SEND"},       {"ACTION_CHOOSER", "android.intent.action.CHOOSER"},
        {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"},   {"EXTRA_TEXT", "android.intent.extra.TEXT"},
        {"EXTRA_INTENT", "android.intent.extra.INTENT"},     {"EXTRA_TITLE", "android.intent.extra.TITLE"},
    };
    return constants;
}

// `at` throws for a name missing from the table, so pass only names listed there.
std::string constant(const char* name) { return intentConstants().at(name); }

// The pointer refers into `args` and is null when the argument is missing or not a string; it must
// not outlive the vector.
const std::string* asString(const std::vector<BridgeValue>& args, size_t i) {
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

BridgeRef asObject(const std::vector<BridgeValue>& args, size_t i) {
    if (i >= args.size()) return nullptr;
    const BridgeRef* r = std::get_if<BridgeRef>(&args[i]);
    return r ? *r : nullptr;
}

}  // namespace

std::string BridgeObject::string(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) return "";
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : "";
}

// Success does not clear `lastError_`. Because a void method and a failure both return the empty
// value, a caller who needs to tell them apart has to call `clearError` before the call.
BridgeValue PhoneBridge::fail(const std::string& what) {
    lastError_ = what;
    if (rt_) {
        rt_->log().error("phone bridge: " + what);
        rt_->trace().emit("phone_bridge", {{"error", what}});
    }
    return {};
}

BridgeRef PhoneBridge::getClass(const std::string& name) {
    if (name == kIntentClass || name == kActivityClass || name == kActivityHolderClass)
        return std::make_shared<BridgeObject>(name, true);
    fail("no class '" + name + "'");
    return nullptr;
}

BridgeRef PhoneBridge::newObject(const std::string& className, const std::vector<BridgeValue>& args) {
    if (className == kIntentClass) {
        auto intent = std::make_shared<BridgeObject>(className, false);
        if (const std::string* action = asString(args, 0)) intent->values["action"] = *action;
        return intent;
    }
    fail("cannot create an object of class '" + className + "'");
    return nullptr;
}

BridgeValue PhoneBridge::call(const BridgeRef& target, const std::string& method, const std::vector<BridgeValue>& args) {
    if (!target || target->isClass()) return fail("call of '" + method + "' on no object");
    if (target->className() == kIntentClass) {
        // Intent setters return the intent itself, so calls can be chained.
        if (method == "setAction" && asString(args, 0)) {
            target->values["action"] = *asString(args, 0);
            return target;
        }
        if (method == "setType" && asString(args, 0)) {
            target->values["type"] = *asString(args, 0);
            return target;
        }
        // The size check protects `args[1]`. As in the setters above, wrong arguments match no
        // branch and are reported at the end as a missing method.
        if (method == "putExtra" && asString(args, 0) && args.size() == 2) {
            target->values[*asString(args, 0)] = args[1];
            return target;
        }
        // A missing extra gives an empty string, not the empty value, and is not reported as a
        // failure.
        if (method == "getStringExtra" && asString(args, 0)) return target->string(*asString(args, 0));
        if (method == "getAction") return target->string("action");
    }
    if (target->className() == kActivityClass && method == "startActivity") {
        BridgeRef chooser = asObject(args, 0);
        if (!chooser || chooser->className() != kIntentClass) return fail("startActivity needs an intent");
        BridgeRef inner = chooser;
        std::string title;
        // A chooser is unwrapped by one level: for a chooser titled "Share" around a send intent,
        // `title` becomes "Share" and `inner` the send intent. A send intent started directly
        // keeps an empty title.
        if (chooser->string("action") == constant("ACTION_CHOOSER")) {
            title = chooser->string(constant("EXTRA_TITLE"));
            auto it = chooser->values.find(constant("EXTRA_INTENT"));
            const BridgeRef* r = it == chooser->values.end() ? nullptr : std::get_if<BridgeRef>(&it->second);
            inner = r ? *r : nullptr;
        }
        // Also refuses a chooser without an intent and a chooser inside a chooser, whose inner
        // action is still ACTION_CHOOSER.
        if (!inner || inner->string("action") != constant("ACTION_SEND"))
            return fail("no activity handles the intent");
        if (rt_) {
            ShareSheet sheet;
            sheet.via = "intent";
            sheet.title = title;
            sheet.subject = inner->string(constant("EXTRA_SUBJECT"));
            sheet.text = inner->string(constant("EXTRA_TEXT"));
            rt_->service<ShareService>().openSheet(std::move(sheet));
        }
        return {};
    }
    return fail("no method '" + method + "' on class '" + target->className() + "'");
}

std::string PhoneBridge::getStaticString(const BridgeRef& cls, const std::string& field) {
    if (cls && cls->isClass() && cls->className() == kIntentClass) {
        auto it = intentConstants().find(field);
        if (it != intentConstants().end()) return it->second;
    }
    fail("no static string field '" + field + "'" + (cls ? " on class '" + cls->className() + "'" : ""));
    return "";
}

BridgeRef PhoneBridge::getStaticObject(const BridgeRef& cls, const std::string& field) {
    if (cls && cls->isClass() && cls->className() == kActivityHolderClass && field == kCurrentActivityField) {
        // Each call makes a new object, so do not compare activity references as pointers; `call`
        // looks only at the class name.
        if (activityAvailable) return std::make_shared<BridgeObject>(kActivityClass, false);
        fail("no current activity");
        return nullptr;
    }
    fail("no static object field '" + field + "'" + (cls ? " on class '" + cls->className() + "'" : ""));
    return nullptr;
}

BridgeValue PhoneBridge::callStatic(const BridgeRef& cls, const std::string& method, const std::vector<BridgeValue>& args) {
    if (cls && cls->isClass() && cls->className() == kIntentClass && method == "createChooser") {
        BridgeRef target = asObject(args, 0);
        if (!target) return fail("createChooser needs an intent");
        auto chooser = std::make_shared<BridgeObject>(kIntentClass, false);
        chooser->values["action"] = constant("ACTION_CHOOSER");
        // The chooser shares the intent instead of copying it, so extras added to the intent
        // before the chooser is started still reach the sheet.
        chooser->values[constant("EXTRA_INTENT")] = target;
        if (const std::string* title = asString(args, 1)) chooser->values[constant("EXTRA_TITLE")] = *title;
        return chooser;
    }
    return fail("no static method '" + method + "'" + (cls ? " on class '" + cls->className() + "'" : ""));
}

}  // namespace engine
