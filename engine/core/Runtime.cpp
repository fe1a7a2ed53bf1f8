#include "engine/core/Runtime.h"

#include "engine/core/DataFile.h"
#include "engine/core/DataLimits.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/BinaryFolder.h"
#include "engine/core/HierarchyBuilder.h"
#include "engine/core/ScreenChanges.h"

namespace engine {

namespace {
Runtime* gCurrent = nullptr;
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Runtime::Runtime()
    : settings_(std::make_unique<MemorySettings>()), platform_(std::make_unique<HeadlessPlatform>()) {
#ifdef GETAWAY_ASSETS_DIR
    assetsDir_ = GETAWAY_ASSETS_DIR;
#else
    // A build's programs have the data linked beside them; the game names its own folder.
    assetsDir_ = (std::filesystem::path(binaryFolder()) / "data").string();
#endif
    trace_.setClock(&time_.frame, &time_.time);
    log_.setTrace(&trace_);
    settings_->setTrace(&trace_);
    platform_->setTrace(&trace_);
    gCurrent = this;
}

Runtime::~Runtime() {
    // Tear the scene down with its destroy steps, kept objects too.
    for (Object* r : std::vector<Object*>(roots_)) destroyNow(r);
    objects_.clear();
    for (auto& s : routines_)
        if (s->coro) s->coro.destroy();
    routines_.clear();
    systems_.clear();
    if (gCurrent == this) gCurrent = nullptr;
}

const StringTable& Runtime::strings() {
    if (!strings_.loaded()) strings_.load((std::filesystem::path(assetsDir_) / "locale").string(), language_, log_);
    return strings_;
}

void Runtime::setLanguage(std::string language) {
    language_ = std::move(language);
    rightToLeft_ = StringTable::rightToLeft(language_);
    strings_ = StringTable();
}

Runtime& Runtime::current() { return *gCurrent; }
bool Runtime::hasCurrent() { return gCurrent != nullptr; }

void Runtime::setSettings(std::unique_ptr<Settings> s) {
    settings_ = std::move(s);
    settings_->setTrace(&trace_);
}

// --- objects ----------------------------------------------------------------

Object* Runtime::createObject(const std::string& name, Object* parent, bool awake) {
    auto owned = std::make_unique<Object>(*this, name);
    Object* o = owned.get();
    o->awakeDeferred_ = !awake;
    objects_.push_back(std::move(owned));
    ScreenChanges::note();
    o->parent_ = parent;
    if (parent) {
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(o);
    }
    return o;
}

void Runtime::registerComponent(Component* c) {
    components_.push_back(c);
    pendingStart_.push_back(c);
}

void Runtime::awakeTree(Object* root) {
    if (!root->activeInHierarchy()) return;
    // Creation steps for the whole subtree first, then activation steps, as a scene load does.
    std::vector<Object*> order;
    std::vector<Object*> stack{root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        o->awakeDeferred_ = false;
        order.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (Object* o : order) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_ || !o->activeInHierarchy() || o->destroyRequested()) continue;
            c->awoken_ = true;
            c->awake();
            if (c->enabled_ && o->activeInHierarchy() && !c->enabledCalled_) {
                c->enabledCalled_ = true;
                c->onEnable();
            }
        }
    }
    for (Object* o : order) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_ && c->enabled_ && o->activeInHierarchy() && !c->enabledCalled_) {
                c->enabledCalled_ = true;
                c->onEnable();
            }
        }
    }
}

void Runtime::objectDeactivated(Object& o) {
    std::vector<Object*> stack{&o};
    while (!stack.empty()) {
        Object* x = stack.back();
        stack.pop_back();
        for (auto& c : x->components_) {
            stopRoutinesOf(*c);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
        }
        for (Object* k : x->children_) stack.push_back(k);
    }
}

TemplateRef Runtime::loadTemplate(const std::string& file, std::string* unreadable) {
    auto it = templateCache_.find(file);
    if (it != templateCache_.end()) return it->second;
    if (auto b = brokenTemplates_.find(file); b != brokenTemplates_.end()) {
        if (unreadable) *unreadable = b->second;
        else if (!b->second.empty()) log_.error(file + ": " + b->second);
        return nullptr;
    }
    namespace fs = std::filesystem;
    fs::path path;
    std::string why;
    if (!confinedPath(assetsDir_, file, path, why)) {
        why = "a template file " + why;
        brokenTemplates_[file] = why;
        if (unreadable) *unreadable = why;
        else log_.error(file + ": " + why);
        return nullptr;
    }
    std::string text;
    if (!readDataText(path, limits::kMaxDataFileBytes, text, why)) {
        // A file too large is its own fault; one that is missing, a folder or a device is the
        // fault of the reference that names it.
        if (std::error_code ec; fs::is_regular_file(path, ec)) {
            brokenTemplates_[file] = "";
            log_.error(file + ": " + why);
            return nullptr;
        }
        brokenTemplates_[file] = why;
        if (unreadable) *unreadable = why;
        else log_.error(file + ": " + why);
        return nullptr;
    }
    Json j;
    if (!parseDataJson(text, j, why)) {
        brokenTemplates_[file] = "";
        log_.error(file + ": " + why);
        return nullptr;
    }
    if (!j.is_object()) {
        brokenTemplates_[file] = "";
        log_.error(file + ": a template file must hold a JSON object");
        return nullptr;
    }
    auto t = std::make_shared<TemplateData>();
    t->source = file;
    t->name = file;
    // A name that is not a string is reported where the object is built.
    if (const auto n = j.find("name"); n != j.end() && n->is_string()) t->name = n->get<std::string>();
    if (const auto lt = j.find("templates"); lt != j.end()) {
        if (lt->is_object()) t->localTemplates = std::move(*lt);
        else log_.error(file + ": field 'templates' must be an object of named templates");
    }
    if (j.contains("object")) t->object = std::move(j["object"]);
    else t->object = std::move(j);
    if (t->object.is_object() && t->object.contains("templates")) t->object.erase("templates");
    templateCache_[file] = t;
    return t;
}

Object* Runtime::buildFromTemplate(const TemplateRef& t, Object* parent, const Vec3* pos, const Quat* rot) {
    if (!t) {
        log_.error("instantiate: the template is empty");
        return nullptr;
    }
    LoadContext ctx(*this, t->source, &t->localTemplates, nullptr, t->source + "#" + t->name);
    Object* root = buildObject(ctx, t->object, parent);
    if (ctx.overBudget()) {
        for (Object* o : ctx.roots) destroyNow(o);
        if (root && root->alive()) destroyNow(root);
        return nullptr;
    }
    ctx.resolveFixups();
    if (!root) return nullptr;
    if (pos) root->setPosition(*pos);
    if (rot) root->setRotation(*rot);
    awakeTree(root);
    return root;
}

Object* Runtime::instantiate(const TemplateRef& t, Object* parent) { return buildFromTemplate(t, parent, nullptr, nullptr); }

Object* Runtime::instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation, Object* parent) {
    return buildFromTemplate(t, parent, &position, &rotation);
}

void Runtime::destroy(Object* o) {
    if (!o || o->destroyRequested_) return;
    o->destroyRequested_ = true;
    destroyQueue_.emplace_back(o);
}

void Runtime::destroy(Component* c) {
    if (c) componentDestroyQueue_.emplace_back(c);
}

void Runtime::keepAcrossScenes(Object* o) {
    if (!o) return;
    o->root()->kept_ = true;
}

Object* Runtime::find(const std::string& name) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && o->alive() && o->name() == name) return o.get();
    return nullptr;
}

Object* Runtime::findIncludingInactive(const std::string& name) const {
    for (const auto& o : objects_)
        if (o->alive() && o->name() == name) return o.get();
    return nullptr;
}

Object* Runtime::findWithTag(const std::string& tag) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && o->alive() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<Object*> Runtime::findAllWithTag(const std::string& tag) const {
    std::vector<Object*> r;
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && o->alive() && o->tag() == tag) r.push_back(o.get());
    return r;
}

void Runtime::destroyNow(Object* o) {
    ScreenChanges::note();
    destroySubtree(o);
    if (o->parent_) o->parent_->detachChild(o);
    else roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
    o->parent_ = nullptr;
}

void Runtime::destroySubtree(Object* o) {
    // Children first, so a parent's destroy step still sees a consistent object. The parent's
    // list is tidied once at the end rather than child by child (a drawn path may hold 10,000).
    for (Object* c : std::vector<Object*>(o->children_))
        if (c->alive() && c->parent_ == o) destroySubtree(c);
    o->children_.erase(std::remove_if(o->children_.begin(), o->children_.end(), [o](Object* c) {
                           if (c->alive() && c->parent_ == o) return false;  // moved here by a destroy step
                           if (c->parent_ == o) c->parent_ = nullptr;
                           return true;
                       }),
                       o->children_.end());
    for (auto& c : o->components_) {
        stopRoutinesOf(*c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        if (c->awoken_) c->onDestroy();
        c->markDead();
    }
    for (auto& s : systems_) s->onObjectDestroyed(*o);
    o->markDead();
    componentsDirty_ = true;
}

void Runtime::flushDestroys() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<ObjectHandle> queue;
        queue.swap(destroyQueue_);
        for (auto& h : queue)
            if (Object* o = h.get()) destroyNow(o);
        std::vector<Handle<Component>> cqueue;
        cqueue.swap(componentDestroyQueue_);
        for (auto& h : cqueue) {
            Component* c = h.get();
            if (!c) continue;
            stopRoutinesOf(*c);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
            if (c->awoken_) c->onDestroy();
            c->markDead();
            auto& list = c->object_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
            componentsDirty_ = true;
        }
    }
    if (componentsDirty_) {
        // A destroyed component's memory may already be gone, so the lists are rebuilt from the
        // live objects rather than filtered by asking each pointer.
        components_.clear();
        std::vector<Component*> stillPending;
        for (auto& o : objects_)
            if (o->alive())
                for (auto& c : o->components_)
                    if (c->alive()) components_.push_back(c.get());
        for (Component* c : pendingStart_)
            if (std::find(components_.begin(), components_.end(), c) != components_.end()) stillPending.push_back(c);
        pendingStart_.swap(stillPending);
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return !o->alive(); }),
                       objects_.end());
        componentsDirty_ = false;
    }
}

// --- scenes -----------------------------------------------------------------

void Runtime::loadScene(const std::string& name) {
    if (!scenes_.has(name)) {
        log_.error("cannot switch to scene '" + name + "': no scene of that name");
        return;
    }
    pendingScene_ = name;
    trace_.emit("scene_request", {{"scene", name}});
}

std::shared_ptr<AsyncLoad> Runtime::loadSceneAsync(const std::string& name) {
    auto load = std::make_shared<AsyncLoad>();
    load->scene_ = name;
    if (!scenes_.has(name)) {
        log_.error("cannot load scene '" + name + "' in the background: no scene of that name");
        load->failed_ = true;
        return load;
    }
    trace_.emit("scene_load_begin", {{"scene", name}});
    // Reading and parsing the scene file is the load's work; it takes a millisecond or two, so it
    // is done here and the load reads as ready at its first check. The parsed file is cached for
    // the switch, which then only builds the objects.
    if (const std::string* f = scenes_.file(name)) loadTemplate(*f);
    if (asyncFrames_ == 0) load->progress_ = 0.9f;
    loads_.push_back(load);
    return load;
}

void Runtime::advanceBackgroundLoads() {
    for (size_t i = 0; i < loads_.size(); ++i) {
        AsyncLoad& l = *loads_[i];
        if (l.framesLoaded_ < asyncFrames_) {
            ++l.framesLoaded_;
            // Exactly 0.9 once ready: loaders compare against that value, and 0.9 * 3 / 3 is not it.
            l.progress_ = l.framesLoaded_ >= asyncFrames_ ? 0.9f : 0.9f * float(l.framesLoaded_) / float(asyncFrames_);
        }
        if (l.framesLoaded_ >= asyncFrames_ && l.allowSceneActivation) {
            auto keep = loads_[i];
            loads_.clear();  // the new scene ends every other load of the old one
            keep->progress_ = 1.0f;
            keep->done_ = true;
            trace_.emit("scene_load_activate", {{"scene", keep->scene_}});
            replaceScene(keep->scene_);
            return;
        }
    }
}

void Runtime::replaceScene(const std::string& name) {
    for (Object* r : std::vector<Object*>(roots_))
        if (!r->kept_) destroyNow(r);
    destroyQueue_.clear();
    flushDestroys();
    for (auto& s : routines_)
        if (!s->owner) s->finished = true;
    buildScene(name);
}

bool Runtime::buildScene(const std::string& name) {
    sceneName_ = name;
    hasSceneBackground_ = false;
    ++sceneLoads_;
    time_.sceneLoadTime = time_.time;
    trace_.emit("scene", {{"scene", name}});
    if (const SceneRegistry::Builder* b = scenes_.builder(name)) {
        (*b)(*this);
    } else if (const std::string* file = scenes_.file(name)) {
        std::string unreadable;
        TemplateRef t = loadTemplate(*file, &unreadable);
        if (!t) {
            // A broken file has had its line; say why one that cannot be opened is empty.
            if (!unreadable.empty()) log_.error(*file + ": " + unreadable + "; the scene '" + name + "' is empty");
        } else {
            const Json& desc = t->object;
            LoadContext ctx(*this, t->source, &t->localTemplates);
            if (const auto bg = desc.find("background"); bg != desc.end()) {
                if (bg->is_string() && parseHexColor(bg->get<std::string>(), sceneBackground_))
                    hasSceneBackground_ = true;
                else
                    ctx.error("scene", "field 'background' must be a colour \"#rrggbb\"");
            }
            // A scene file lists its top-level objects under "objects".
            const Json& objs = desc.contains("objects") ? desc["objects"] : Json::array();
            if (!objs.is_array()) ctx.error("scene", "field 'objects' must be a list");
            else
                for (const Json& od : objs) {
                    if (ctx.overBudget()) break;
                    buildObject(ctx, od, nullptr);
                }
            if (ctx.overBudget()) {
                // Nothing of a runaway file is kept: no creation step, no collider, no frame.
                for (Object* r : ctx.roots) destroyNow(r);
            } else {
                ctx.resolveFixups();
                for (Object* r : ctx.roots) awakeTree(r);
            }
        }
    } else {
        log_.error("no scene named '" + name + "'");
        return false;
    }
    for (auto& s : systems_) s->onSceneLoaded(*this);
    return true;
}

void Runtime::loadSceneNow(const std::string& name) {
    if (!scenes_.has(name)) {
        log_.error("cannot switch to scene '" + name + "': no scene of that name");
        return;
    }
    replaceScene(name);
}

// --- routines ---------------------------------------------------------------

RoutineHandle Runtime::startRoutine(Component& owner, Routine routine) {
    auto s = std::make_shared<RoutineState>();
    s->coro = routine.release();
    s->owner = &owner;
    if (!s->coro) return RoutineHandle();
    if (!owner.object().activeInHierarchy()) {  // a routine cannot start on an inactive object
        s->coro.destroy();
        s->coro = {};
        return RoutineHandle();
    }
    routines_.push_back(s);
    resume(*s);
    return RoutineHandle(s);
}

void Runtime::resume(RoutineState& s) {
    s.executing = true;
    s.coro.promise().wait = WaitKind::None;
    s.coro.resume();
    s.executing = false;
    if (s.coro.done()) s.finished = true;
    auto& p = s.coro.promise();
    s.queuedFrame = time_.frame;
    if (p.wait == WaitKind::Seconds) s.resumeAt = time_.time + p.waitSeconds;
    if (s.finished) routinesDirty_ = true;
}

void Runtime::stopRoutinesOf(const Component& owner) {
    for (auto& s : routines_)
        if (s->owner.get() == &owner) {
            s->finished = true;
            routinesDirty_ = true;
        }
}

void Runtime::resumeRoutines(bool endOfFrame) {
    const size_t count = routines_.size();  // routines started during the pass wait for the next
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = *routines_[i];
        if (s.finished) continue;
        Component* owner = s.owner.get();
        if (!owner || !owner->object().activeInHierarchy()) {
            s.finished = true;
            routinesDirty_ = true;
            continue;
        }
        const WaitKind w = s.coro.promise().wait;
        bool due = false;
        if (endOfFrame) due = w == WaitKind::EndOfFrame;
        else if (w == WaitKind::NextFrame) due = s.queuedFrame < time_.frame;
        else if (w == WaitKind::Seconds) due = time_.time + kTimeEpsilon >= s.resumeAt;
        if (due) resume(s);
    }
    {
        auto it = std::remove_if(routines_.begin(), routines_.end(), [](const std::shared_ptr<RoutineState>& s) {
            if (!s->finished || s->executing) return false;
            if (s->coro) s->coro.destroy();
            s->coro = {};
            return true;
        });
        routines_.erase(it, routines_.end());
        routinesDirty_ = false;
    }
}

// --- the frame --------------------------------------------------------------

void Runtime::runPendingStarts() {
    while (!pendingStart_.empty()) {
        startBatch_.clear();
        std::vector<Component*> waiting;
        for (Component* c : pendingStart_) {
            if (!c->alive()) continue;
            if (c->started_) continue;
            if (c->awoken_ && c->enabled_ && c->object_->activeInHierarchy()) startBatch_.push_back(c);
            else waiting.push_back(c);  // starts once its object is switched on
        }
        pendingStart_.swap(waiting);
        if (startBatch_.empty()) break;
        Handle<Component> guard;
        for (Component* c : startBatch_) {
            if (!c->alive() || c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->start();
        }
        // start steps may have switched objects on whose components now wait here
        bool anyReady = false;
        for (Component* c : pendingStart_)
            if (c->alive() && !c->started_ && c->awoken_ && c->isActiveAndEnabled()) anyReady = true;
        if (!anyReady) break;
    }
}

bool Runtime::drawsThisFrame() const {
    return rendering_ && (drawPlanned_ || ScreenChanges::count() != frameStartChanges_);
}

FrameDemand Runtime::frameDemand() const {
    FrameDemand d;
    d.changing = true;
    // What the end of the last frame left for the next one to draw: a change made after its
    // picture was taken (or between frames), input, a switch, a load, a pending destroy.
    if (changedAfterDrawing_ || ScreenChanges::count() != changesSeen_ || input_.hasPending() || !pendingScene_.empty() ||
        !loads_.empty() || !destroyQueue_.empty() || !componentDestroyQueue_.empty() || padPointer_.steering())
        return d;
    for (const Component* c : pendingStart_)
        if (c->alive() && !c->started_ && c->awoken_ && c->isActiveAndEnabled()) return d;
    // A mover that steps at fixed steps leaves a frame without a step now and then, so the two
    // frames after a change run at the frame rate; like a routine's frame wait, they are drawn
    // only if they change something.
    bool awake = lastFrameChanged_ || changedFrameBefore_;
    double deadline = kNever;
    for (const auto& s : routines_) {
        if (s->finished || !s->coro) continue;
        const WaitKind w = s->coro.promise().wait;
        if (w == WaitKind::NextFrame || w == WaitKind::EndOfFrame) awake = true;
        if (w == WaitKind::Seconds) deadline = std::min(deadline, s->resumeAt);
    }
    for (const auto& s : systems_) {
        if (s->changing(*this)) return d;
        deadline = std::min(deadline, s->nextDeadline(*this));
    }
    deadline = std::min(deadline, settings_->commitDueAt());
    d.changing = false;
    d.awake = awake;
    d.deadline = deadline;
    return d;
}

void Runtime::frame(double dt) {
    frameStartChanges_ = changesSeen_;
    // In the background the game stands still: frames that still run (a script's, a test's)
    // advance no game time, so no routine, tween or runner moves on.
    if (appPaused_) dt = 0.0;
    ++time_.frame;
    time_.deltaTime = dt;
    time_.time += dt;

    padPointer_.step(input_, dt, platform_->screenSize());
    input_.beginFrame();
    padPointer_.notice(input_.pointerPosition());
    for (auto& s : systems_) s->onInput(*this);

    runPendingStarts();

    while (time_.fixedTime + Time::kFixedStep <= time_.time + kTimeEpsilon) {
        time_.fixedTime += Time::kFixedStep;
        runPendingStarts();
        snapshot_.assign(components_.begin(), components_.end());
        for (Component* c : snapshot_)
            if (c->alive() && c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
        for (auto& s : systems_) s->onFixedStep(*this, Time::kFixedStep);
    }

    snapshot_.assign(components_.begin(), components_.end());
    for (Component* c : snapshot_)
        if (c->alive() && c->started_ && c->isActiveAndEnabled()) c->update();

    resumeRoutines(false);
    for (auto& s : systems_) s->onLateUpdate(*this);

    lastFrameDrawn_ = drawsThisFrame();
    drawnAtChanges_ = ScreenChanges::count();
    if (lastFrameDrawn_)
        for (auto& s : systems_) s->onRender(*this);
    resumeRoutines(true);

    flushDestroys();
    if (!pendingScene_.empty()) {
        std::string next;
        next.swap(pendingScene_);
        loads_.clear();
        replaceScene(next);
    } else {
        advanceBackgroundLoads();
    }
    // Every write of the frame is committed before the next frame is drawn.
    settings_->tick(time_.time);
    // Changes made between frames (by a script, a test, the loop) count for the frame after.
    changesSeen_ = ScreenChanges::count();
    // What changed after the picture was taken is drawn in the next frame.
    changedAfterDrawing_ = changesSeen_ != drawnAtChanges_;
    changedFrameBefore_ = lastFrameChanged_;
    lastFrameChanged_ = changesSeen_ != frameStartChanges_;
    drawPlanned_ = true;
    trace_.endFrame();
}

void Runtime::runFrames(int count) {
    for (int i = 0; i < count; ++i) frame(Time::kHeadlessFrame);
}

void Runtime::runSeconds(double seconds) { runFrames(int(seconds / Time::kHeadlessFrame + 0.5)); }

void Runtime::setAppPaused(bool paused) {
    if (appPaused_ == paused) return;
    appPaused_ = paused;
    trace_.emit(paused ? "app_pause" : "app_resume");
    snapshot_.assign(components_.begin(), components_.end());
    for (Component* c : snapshot_)
        if (c->alive() && c->awoken_ && c->isActiveAndEnabled()) c->onApplicationPause(paused);
    for (auto& s : systems_) s->onAppPause(*this, paused);
    if (paused) settings_->persistPending();
}

}  // namespace engine
