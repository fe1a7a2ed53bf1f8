#pragma once
// A runner's arrival trigger: an obstacle contact loses the level (with an explosion and a crash
// sound); more than `necessaryTime` seconds in parking zones, summed over visits, scores once.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"

namespace engine {
class AudioSource;
}

class parked : public engine::Component {
public:
    /// Seconds inside parking zones that must be exceeded (strictly) to score.
    float necessaryTime = 1.0f;
    /// Explosion placed at the runner on every obstacle contact.
    engine::TemplateRef blast;

    /// Fixed-step time accumulated inside parking zones; never reset.
    float parkedTime() const { return parkedTime_; }
    /// The runner has scored; stays true.
    bool isParked() const { return isParked_; }

    void load(engine::FieldReader& fields) override;
    /// Finds the shared crash ("AudioManager") and park ("AudioManager2") sources.
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;

private:
    engine::Handle<engine::AudioSource> findSound(const char* objectName);

    float parkedTime_ = 0.0f;
    bool isParked_ = false;
    engine::Handle<engine::AudioSource> crashSound_;
    engine::Handle<engine::AudioSource> parkSound_;
};
