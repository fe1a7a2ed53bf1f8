/*
 * Turns a tap into calls. Loading parses the data into actions that pair a target handle with a
 * component type and a handler name; a click finds the component afresh and invokes the handler by
 * name through the runtime's registry. Mistakes in the data are reported at load, and whatever
 * cannot be resolved at click time is logged and passed over, so one broken action does not stop
 * the rest.
 */
#include "engine/ui/Button.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/SoundCues.h"

namespace engine {

void runClickActions(Component& owner, const std::vector<Button::Action>& actions) {
    Runtime& rt = owner.runtime();
    // Handlers may add listeners or switch objects off; walk what was there when the click began.
    const size_t count = actions.size();
    for (size_t i = 0; i < count; ++i) {
        const Button::Action& a = actions[i];
        Object* target = a.target.get();
        if (!target) {
            rt.log().error("button '" + owner.object().name() + "': click target '" + a.targetName +
                           "' is missing or was destroyed");
            continue;
        }
        Component* c = nullptr;
        for (auto& comp : target->components())
            if (comp->typeName() == a.component) {
                c = comp.get();
                break;
            }
        if (!c) {
            rt.log().error("button '" + owner.object().name() + "': object '" + target->name() + "' has no component '" +
                           a.component + "'");
            continue;
        }
        if (!rt.registry().invoke(*c, a.handler))
            rt.log().error("button '" + owner.object().name() + "': component '" + a.component + "' has no handler '" +
                           a.handler + "'");
    }
}

void Button::click() {
    if (!interactable) return;
    // Before the actions: one of them may switch the scene away, and the press is heard all the same.
    if (!sound.empty()) playCue(runtime(), sound, object().name());
    runClickActions(*this, onClick);
    // Counted after the data-bound actions have run: a listener added by one of them runs in this
    // click, one added by a listener waits for the next.
    const size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i)
        if (listeners[i]) listeners[i]();
}

void Button::load(FieldReader& f) {
    f.readColor("color", color);
    // Derived from `color`, which must therefore be read first: (1.0, 0.5, 0.0) gives (0.78, 0.39,
    // 0.0) with the same alpha.
    if (!f.readColor("pressedColor", pressedColor))
        pressedColor = Color(Vec3(color) * 0.78f, color.a);
    f.read("cornerRadius", cornerRadius);
    f.read("texture", texture);
    f.read("interactable", interactable);
    f.read("sound", sound);
    readClickActions(f, "onClick", onClick, *this);
}

void readClickActions(FieldReader& f, const std::string& field, std::vector<Button::Action>& out, Component& owner) {
    // An absent field leaves `out` as it was, as does one that is not a list; an empty list clears
    // it.
    if (!f.has(field)) return;
    const Json& list = f.raw(field);
    if (!list.is_array()) {
        f.report(field, "must be a list of {\"target\", \"component\", \"handler\"}");
        return;
    }
    // The slots must not move once the reader holds them: size the list before reading.
    out.clear();
    out.resize(list.size());
    const ComponentRegistry& reg = owner.runtime().registry();
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        Button::Action& a = out[i];
        const std::string where = field + "[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("target") || !e["target"].is_string() || !e.contains("component") ||
            !e["component"].is_string() || !e.contains("handler") || !e["handler"].is_string()) {
            // The slot stays default-constructed, so `out[i]` still matches entry i of the data.
            f.report(where, "must be {\"target\": object, \"component\": type, \"handler\": name}");
            continue;
        }
        // Kept beside the handle so that a click can still name the target once the object is
        // gone.
        a.targetName = e["target"].get<std::string>();
        a.component = e["component"].get<std::string>();
        a.handler = e["handler"].get<std::string>();
        FieldReader entry(f.context(), e, owner.object().name(), owner.typeName() + " " + where);
        entry.readObject("target", a.target);
        // Reported only: the action stays in the list and is tried at each click.
        if (!reg.hasHandler(a.component, a.handler))
            f.report(where, "no handler '" + a.handler + "' is registered for component '" + a.component + "'");
    }
}

}  // namespace engine
