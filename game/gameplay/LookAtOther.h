#pragma once
// Keeps its object turned towards the level's start object (tagged "Stay").
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class LookAtOther : public engine::Component {
public:
    /// The start object, looked up once when the component starts; empty when there is none.
    engine::ObjectHandle target;

    void start() override;
    /// Turns the forward axis to the target's position, world up kept as up.
    void update() override;
};
