/*
 * Makes the UI available to a runtime by registering its component types under the names given
 * here and adding the tween and UI systems. The systems are added only when absent, so a repeated
 * call does not create a second one.
 */
#include "engine/ui/UiModule.h"

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ConfettiBurst.h"
#include "engine/ui/Entrance.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Switch.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void installUi(Runtime& rt) {
    ComponentRegistry& reg = rt.registry();
    reg.add<Canvas>("Canvas");
    reg.add<UiRect>("UiRect");
    reg.add<Panel>("Panel");
    // A second name for the same type: "Image" also creates a Panel.
    reg.add<Panel>("Image");
    reg.add<Text>("Text");
    reg.add<Button>("Button");
    reg.add<Switch>("Switch");
    reg.add<BackKey>("BackKey");
    reg.add<TextInput>("TextInput");
    reg.add<Entrance>("Entrance");
    reg.add<ConfettiBurst>("ConfettiBurst");
    // Tweens first: the draw list, built in the UI system's late step, shows this frame's scales.
    if (!rt.system<TweenSystem>()) rt.addSystem(std::make_unique<TweenSystem>());
    // Has to stay after the tween system, or the draw list would be built from values one step
    // old.
    if (!rt.system<UiSystem>()) rt.addSystem(std::make_unique<UiSystem>(rt));
}

}  // namespace engine
