/*
 * Turns a runner's trigger contacts into the level's outcome. Touching an obstacle ends the game
 * with a blast and a sound; staying in a bay for longer than necessaryTime scores once. Both
 * sounds are looked up at start, and the handlers skip one that was not found, so play goes on
 * without it.
 */
#include "game/gameplay/parked.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/GameManager.h"

namespace {

/// Every runner of a scene looks the same sources up; a missing one is reported once per scene.
struct MissingSoundReports {
    // Starts at -1 so that a scene loaded at time 0 still gets its report.
    double crashReportedForScene = -1.0;
    double parkReportedForScene = -1.0;
};

}  // namespace

void parked::load(engine::FieldReader& f) {
    f.read("necessaryTime", necessaryTime);
    if (f.require("blast")) f.readTemplate("blast", blast);
}

void parked::start() {
    isParked_ = false;
    crashSound_ = findSound("AudioManager");
    parkSound_ = findSound("AudioManager2");
}

engine::Handle<engine::AudioSource> parked::findSound(const char* objectName) {
    engine::Runtime& rt = runtime();
    engine::Object* o = rt.find(objectName);
    engine::AudioSource* source = o ? o->getComponent<engine::AudioSource>() : nullptr;
    if (!source) {
        auto& reports = rt.service<MissingSoundReports>();
        const bool crash = std::string(objectName) == "AudioManager";
        double& reported = crash ? reports.crashReportedForScene : reports.parkReportedForScene;
        // The load time stands for the scene: ten runners missing the same sound log one line, and
        // a later load logs again.
        if (reported != rt.time().sceneLoadTime) {
            reported = rt.time().sceneLoadTime;
            rt.log().error(std::string("parked: no object \"") + objectName + "\" with an AudioSource in scene '" +
                           rt.sceneName() + "'; the " + (crash ? "crash" : "park") + " sound is skipped");
        }
    }
    return source;
}

void parked::onTriggerEnter(engine::Collider& other) {
    if (!other.object().compareTag("Obstacle")) return;
    if (GameManager* gm = GameManager::instance.get()) gm->GameOver();
    // The quaternion takes w first, so this is no rotation.
    if (blast) runtime().instantiate(blast, object().position(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (engine::AudioSource* s = crashSound_.get()) s->play();
}

void parked::onTriggerStay(engine::Collider& other) {
    if (isParked_) return;
    if (!other.object().compareTag("park")) return;
    // Adds the fixed step, not the frame time, so the wait does not vary with frame rate.
    parkedTime_ += float(engine::Time::kFixedStep);
    if (parkedTime_ > necessaryTime) {
        if (engine::AudioSource* s = parkSound_.get()) s->play();
        if (GameManager* gm = GameManager::instance.get()) gm->UpdateScore();
        // Ends the counting for this runner; onTriggerEnter does not read it, so an obstacle still
        // ends the game after parking.
        isParked_ = true;
    }
}
