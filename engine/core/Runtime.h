#pragma once
// The runtime: owns the live objects and drives the frame.
//
// [SECTION] The frame, in this order:
//   1. input: the pointer's began / held / ended and position; systems' onInput (UI claims presses)
//   2. start steps of components created since the last frame (and of those that they create)
//   3. fixed steps of 0.02 s, as many as game time calls for: components' fixedUpdate, then
//      systems' onFixedStep (physics step and trigger reports)
//   4. per-frame steps over a snapshot of live components
//   5. routines waiting for a frame or for seconds resume; systems' onLateUpdate (tweens)
//   6. drawing (windowed only), then routines waiting for the end of the frame
//   7. end of frame: queued destroys, a requested scene switch, a background load that may
//      activate; the settings store persists what is due
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FrameDemand.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/PadPointer.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Settings.h"
#include "engine/core/StringTable.h"
#include "engine/core/System.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace engine {

/// A background scene load, as the loading screens see it.
class AsyncLoad {
public:
    /// 0..1; holds at 0.9 while activation is not allowed once the scene is ready.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& scene() const { return scene_; }

private:
    friend class Runtime;
    std::string scene_;
    float progress_ = 0.0f;
    int framesLoaded_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

struct RoutineState {
    Routine::Handle coro;
    Handle<Component> owner;
    long queuedFrame = 0;
    double resumeAt = 0.0;
    bool executing = false;
    bool finished = false;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The runtime most recently made (class-wide game operations reach the engine through it).
    static Runtime& current();
    static bool hasCurrent();

    // --- services ----------------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    /// The pointer steered by keys and a pad; each frame turns it into pointer events first.
    PadPointer& padPointer() { return padPointer_; }
    Log& log() { return log_; }
    Trace& trace() { return trace_; }
    Random& random() { return random_; }
    Settings& settings() { return *settings_; }
    void setSettings(std::unique_ptr<Settings> s);
    Platform& platform() { return *platform_; }
    void setPlatform(std::unique_ptr<Platform> p) {
        platform_ = std::move(p);
        platform_->setTrace(&trace_);
    }
    ComponentRegistry& registry() { return registry_; }
    SceneRegistry& scenes() { return scenes_; }

    /// Folder of the shipped data (scenes, levels, config).
    const std::string& assetsDir() const { return assetsDir_; }
    void setAssetsDir(std::string dir) {
        assetsDir_ = std::move(dir);
        strings_ = StringTable();
    }
    /// Folder of the player's data (settings, events, log).
    const std::string& dataDir() const { return dataDir_; }
    void setDataDir(std::string dir) { dataDir_ = std::move(dir); }
    /// The texts the player reads, in the chosen language; read from the assets folder's
    /// "locale" on first use.
    const StringTable& strings();
    /// The player's language ("en", "de"); set before the first scene. Default: English.
    void setLanguage(std::string language);

    /// Drawing happens only when a renderer is attached (windowed runs).
    bool rendering() const { return rendering_; }
    void setRendering(bool on) { rendering_ = on; }
    /// Whether the next frame is drawn (when rendering); every frame is unless the frame loop
    /// finds the screen still and says false. A frame whose steps change the screen anyway (an
    /// untimed change the loop could not foresee) is drawn all the same.
    void planDraw(bool draw) { drawPlanned_ = draw; }
    /// During a frame: whether it is being drawn (systems skip drawing work otherwise).
    bool drawsThisFrame() const;
    /// Whether the last frame was drawn (so that a window shows it).
    bool lastFrameDrawn() const { return lastFrameDrawn_; }
    /// Between frames: whether the next frame has anything to change on screen, must run at the
    /// frame rate all the same, or else when a frame is next due. Reads only; every platform's
    /// loop asks it before a frame.
    FrameDemand frameDemand() const;

    template <class T>
    T* addSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        systems_.push_back(std::move(s));
        return raw;
    }
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    /// A class-wide service object of the app (SDK stand-ins and the like), made on first use.
    template <class T>
    T& service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end())
            it = services_.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
        return *static_cast<T*>(it->second.get());
    }
    template <class T>
    void setService(std::shared_ptr<T> s) {
        services_[std::type_index(typeid(T))] = std::move(s);
    }
    template <class T>
    T* findService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // --- objects -----------------------------------------------------------
    /// A new object at the top of the scene (or under `parent`); awake = false defers the creation
    /// steps of components added before `awakeTree`.
    Object* createObject(const std::string& name, Object* parent = nullptr, bool awake = true);
    /// Builds a template at its own place, or at the given one; creation steps run during the call.
    Object* instantiate(const TemplateRef& t, Object* parent = nullptr);
    Object* instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation, Object* parent = nullptr);
    /// Reads and caches a template file (relative to the assets folder); null with a diagnostic
    /// naming the file when it cannot be read or parsed. With `unreadable`, a file that cannot be
    /// opened at all (missing, a directory, a device) is not reported but said there, for the
    /// caller to report against the reference that named it; a broken file is reported once.
    TemplateRef loadTemplate(const std::string& file, std::string* unreadable = nullptr);
    /// Queues destruction for the end of the frame (children go too).
    void destroy(Object* o);
    void destroy(Component* c);
    /// Keeps a top-level object alive across scene switches.
    void keepAcrossScenes(Object* o);
    /// Runs creation and activation steps for a freshly built subtree.
    void awakeTree(Object* root);

    /// The first active object with the name / tag; null when none.
    Object* find(const std::string& name) const;
    Object* findWithTag(const std::string& tag) const;
    std::vector<Object*> findAllWithTag(const std::string& tag) const;
    /// Like `find`, but inactive objects count too.
    Object* findIncludingInactive(const std::string& name) const;
    template <class T>
    T* findComponent() const {
        for (Object* r : roots_)
            if (r->activeInHierarchy())
                if (T* t = r->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<Object*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }

    // --- scenes ------------------------------------------------------------
    /// Requests a switch; the current scene is replaced at the end of this frame.
    void loadScene(const std::string& name);
    /// Starts a background load; the loaded scene replaces the current one at the end of a frame
    /// once it is ready and activation is allowed.
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    /// The fewest frames a background load takes before it is ready (progress 0.9). By default
    /// (0) a load is ready as soon as its work is done, which for our scene files is at once;
    /// tests set more to hold a loading screen.
    void setBackgroundLoadFrames(int frames) { asyncFrames_ = frames < 0 ? 0 : frames; }
    /// Replaces the scene right away (for the app's first scene and for tests).
    void loadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    /// The colour the live scene declares for the screen behind everything ("background": a
    /// colour in its file); false when it declares none.
    bool sceneBackground(Color& out) const {
        if (!hasSceneBackground_) return false;
        out = sceneBackground_;
        return true;
    }
    /// Scenes built since the run began (a scene loaded again counts again).
    unsigned sceneLoads() const { return sceneLoads_; }

    // --- frames ------------------------------------------------------------
    /// Runs one frame that advances game time by `dt` seconds.
    void frame(double dt);
    /// Sets game time and the time of the last fixed step, as a replay of play recorded at that
    /// time starts (before its scene is built).
    void restartClock(double time, double fixedTime) {
        time_.time = time;
        time_.fixedTime = fixedTime;
        time_.sceneLoadTime = time;
    }
    /// Headless frames at exactly 1/60 s each.
    void runFrames(int count);
    void runSeconds(double seconds);
    /// Sends the app to the background (true) or back (false); a pause also persists pending settings.
    void setAppPaused(bool paused);
    bool appPaused() const { return appPaused_; }
    /// Ends the windowed loop after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- routines (used by Component) ---------------------------------------
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutinesOf(const Component& owner);
    size_t routineCount() const { return routines_.size(); }

private:
    friend class Object;
    void registerComponent(Component* c);
    void runPendingStarts();
    void resumeRoutines(bool endOfFrame);
    void resume(RoutineState& s);
    void flushDestroys();
    void destroyNow(Object* o);
    void destroySubtree(Object* o);
    void replaceScene(const std::string& name);
    bool buildScene(const std::string& name);
    void advanceBackgroundLoads();
    void objectDeactivated(Object& o);
    Object* buildFromTemplate(const TemplateRef& t, Object* parent, const Vec3* pos, const Quat* rot);

    Time time_;
    Input input_;
    PadPointer padPointer_;
    Log log_;
    StringTable strings_;
    std::string language_ = StringTable::kFallback;
    Trace trace_;
    Random random_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Platform> platform_;
    ComponentRegistry registry_;
    SceneRegistry scenes_;
    std::vector<std::unique_ptr<System>> systems_;
    std::map<std::type_index, std::shared_ptr<void>> services_;
    std::map<std::string, TemplateRef> templateCache_;
    std::map<std::string, std::string> brokenTemplates_;  ///< file -> why it cannot be opened ("": reported)
    std::string assetsDir_;
    std::string dataDir_;
    bool rendering_ = false;
    bool drawPlanned_ = true;
    bool lastFrameDrawn_ = false;
    bool lastFrameChanged_ = true;
    bool changedFrameBefore_ = true;
    unsigned long frameStartChanges_ = 0;
    unsigned long changesSeen_ = 0;  ///< ScreenChanges at the end of the last frame
    unsigned long drawnAtChanges_ = 0;  ///< ScreenChanges when the last frame was drawn (or not)
    bool changedAfterDrawing_ = true;

    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    std::vector<Component*> components_;
    std::vector<Component*> snapshot_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    std::vector<ObjectHandle> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    bool componentsDirty_ = false;

    std::vector<std::shared_ptr<RoutineState>> routines_;
    bool routinesDirty_ = false;

    std::string sceneName_;
    Color sceneBackground_{0.0f};
    bool hasSceneBackground_ = false;
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncLoad>> loads_;
    int asyncFrames_ = 0;
    unsigned sceneLoads_ = 0;
    bool appPaused_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
