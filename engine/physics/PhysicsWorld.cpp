/*
 * Mirrors registered colliders as backend bodies and turns their overlaps into trigger calls. Each
 * fixed step syncs shapes and poses, steps the backend, copies dynamic poses back to the objects,
 * then collects and reports pairs; a ray cast runs the same sync first. Records link the two
 * sides: a collider knows its slot, and a backend body carries its record's address as tag. Pairs
 * keep handles rather than records, because handlers may remove colliders while reports are
 * running.
 */
#include "engine/physics/PhysicsWorld.h"

// [SECTION] index
//   bodies     one backend body per registered collider, rebuilt when its shape changes
//   step       moving kinematic bodies, stepping, collecting overlaps
//   reports    diffing pairs and telling both sides
//   rays       nearest hit with layer and trigger filters

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BackendLoader.h"
#include "engine/physics/CollisionBackend.h"

namespace engine {

namespace {

// Describes the collider in world units, with scale folded in. syncBodies compares the result with
// the stored key, so a change of size, scale, trigger flag or body type leads to a rebuild. A new
// collider class needs a branch here, or it is taken for a ground.
BodyShape keyOf(const Collider& c) {
    BodyShape k;
    k.trigger = c.isTrigger;
    k.motion = c.body == BodyType::Dynamic     ? BackendMotion::Dynamic
               : c.body == BodyType::Kinematic ? BackendMotion::Kinematic
                                               : BackendMotion::Static;
    const Vec3 s = glm::abs(c.object().lossyScale());
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        k.kind = BackendShape::Box;
        // The backend wants half extents: size (2, 4, 6) at scale 1 gives (1, 2, 3).
        k.dims = glm::abs(box->size) * s * 0.5f;
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        k.kind = BackendShape::Sphere;
        k.dims = Vec3(std::abs(sphere->radius) * std::max({s.x, s.y, s.z}), 0, 0);
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        k.kind = BackendShape::Capsule;
        const float r = std::abs(cap->radius) * std::max(s.x, s.z);
        // Takes both caps off the full height: radius 0.5 and height 2 at scale 1 leave a straight
        // part of 1. A capsule shorter than its caps gets 0, which makes it a sphere.
        k.dims = Vec3(r, std::max(0.0f, std::abs(cap->height) * s.y - 2.0f * r), 0);
    } else {
        k.kind = BackendShape::Ground;
        k.motion = BackendMotion::Static;
    }
    return k;
}

// The centre goes through the whole world matrix, so scale moves it too; onFixedStep undoes this
// offset for dynamic bodies.
BodyPose poseOf(const Collider& c) {
    const Object& o = c.object();
    return BodyPose{Vec3(o.worldMatrix() * Vec4(c.center, 1.0f)), glm::normalize(o.rotation())};
}

}  // namespace

// Held by unique_ptr in the list, so its address survives moves between slots; the backend keeps
// that address as the body's tag.
struct BodyRecord {
    Handle<Collider> collider;
    Collider* raw = nullptr;
    uint32_t id = 0;
    BodyShape key;
    bool built = false;
    bool trigger = false;
    bool isStatic = false;
    bool dynamic = false;
    BackendBody* body = nullptr;
};

struct PhysicsWorld::Impl {
    Runtime& rt;
    std::unique_ptr<CollisionBackend> backend;
    bool backendTried = false;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<std::unique_ptr<BodyRecord>> records;
    std::vector<TouchingPair> touching;
    uint32_t nextId = 1;

    explicit Impl(Runtime& runtime) : rt(runtime) { touching.reserve(1024); }
    ~Impl() {
        // Runs before the members are destroyed, so the backend still exists to free the bodies.
        for (auto& r : records) unbuild(*r);
    }

    void unbuild(BodyRecord& r) {
        // Also covers records made while no backend could be opened: their body is null, and
        // backend must not be touched.
        if (!r.body) return;
        backend->removeBody(r.body);
        r.body = nullptr;
        r.built = false;
    }

    // Replaces the body outright, so a dynamic one starts again at its object's pose, without the
    // speed it had.
    void build(BodyRecord& r, const BodyShape& key) {
        unbuild(r);
        r.key = key;
        r.trigger = key.trigger;
        r.dynamic = key.motion == BackendMotion::Dynamic;
        r.isStatic = key.motion == BackendMotion::Static;
        r.body = backend->addBody(key, poseOf(*r.raw), &r);
        r.built = true;
    }
};

// --- bodies -------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& rt) : impl_(std::make_unique<Impl>(rt)) {
    pairs_.reserve(1024);
    current_.reserve(1024);
    previous_.reserve(1024);
}

// Colliders may outlive the world; clearing their links keeps a later onDisable or destructor from
// calling into it. The handle is asked first because raw would dangle if the collider were gone.
PhysicsWorld::~PhysicsWorld() {
    for (auto& r : impl_->records)
        if (r->collider.get()) {
            r->raw->world_ = nullptr;
            r->raw->slot_ = -1;
        }
}

bool PhysicsWorld::openBackend() {
    Impl& w = *impl_;
    if (w.backend) return true;
    if (w.backendTried) return false;
    // Set before the attempt, so a failure is logged once and later colliders don't retry.
    w.backendTried = true;
    std::string error;
    w.backend = makeCollisionBackend(error);
    if (!w.backend) {
        w.rt.log().error("physics: " + error + "; colliders take no part in contacts or rays");
        return false;
    }
    // Gravity set before the backend existed was only stored, and is applied here.
    w.backend->setGravity(w.gravity);
    return true;
}

bool PhysicsWorld::backendOpen() const { return impl_->backend != nullptr; }

// Only makes the record. The body is built by the next syncBodies, at a fixed step or a ray cast,
// from the values the collider has then.
void PhysicsWorld::add(Collider& c) {
    // The first collider of a level opens the collision library; a scene without any never does.
    openBackend();
    auto r = std::make_unique<BodyRecord>();
    r->collider = &c;
    r->raw = &c;
    r->id = impl_->nextId++;
    c.world_ = this;
    c.slot_ = int(impl_->records.size());
    impl_->records.push_back(std::move(r));
}

// Takes constant time by moving the last record into the gap: with slots 0 to 4, removing 1 puts
// record 4 at slot 1 and updates its collider. Record order therefore means nothing, and ids, not
// slots, identify pairs.
void PhysicsWorld::remove(Collider& c) {
    auto& recs = impl_->records;
    const int slot = c.slot_;
    c.world_ = nullptr;
    c.slot_ = -1;
    if (slot < 0 || slot >= int(recs.size()) || recs[slot]->raw != &c) return;
    // The body goes before its record, since its tag points there.
    impl_->unbuild(*recs[slot]);
    if (slot != int(recs.size()) - 1) {
        recs[slot] = std::move(recs.back());
        recs[slot]->raw->slot_ = slot;
    }
    recs.pop_back();
}

size_t PhysicsWorld::colliderCount() const { return impl_->records.size(); }

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->gravity = g;
    if (impl_->backend) impl_->backend->setGravity(g);
}

// Drops the records while the colliders can still be read; syncBodies follows raw without checking
// it.
void PhysicsWorld::onObjectDestroyed(Object& o) {
    for (auto& comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->world_ == this) remove(*c);
}

void PhysicsWorld::syncBodies() {
    if (!impl_->backend) return;
    for (auto& rp : impl_->records) {
        BodyRecord& r = *rp;
        const BodyShape key = keyOf(*r.raw);
        if (!r.built || !(key == r.key)) {
            // build() already poses the new body, so setPose is not needed.
            impl_->build(r, key);
            continue;
        }
        // Dynamic bodies are left out because the simulation owns their pose; moving such an
        // object by hand is overwritten at the next fixed step.
        if (!r.dynamic) impl_->backend->setPose(r.body, poseOf(*r.raw));
    }
}

// --- step ---------------------------------------------------------------------------------------

void PhysicsWorld::onFixedStep(Runtime&, double dt) {
    if (!impl_->backend) return;
    syncBodies();
    impl_->backend->step(float(dt));
    // Dynamic bodies lead their objects.
    for (auto& rp : impl_->records) {
        BodyRecord& r = *rp;
        if (!r.dynamic || !r.built) continue;
        Object& o = r.raw->object();
        const BodyPose t = impl_->backend->pose(r.body);
        const Quat rot = t.rotation;
        o.setRotation(rot);
        // Reverses the centre offset of poseOf. With center (0, 1, 0), scale 2 and no rotation, a
        // body at y = 5 puts its object at y = 3.
        o.setPosition(t.position - rot * (r.raw->center * o.lossyScale()));
    }
    // Pairs are turned into handles before any handler runs, so a record freed by a handler is not
    // reached through its tag.
    collectPairs();
    reportPairs();
}

bool PhysicsWorld::changing(const Runtime&) const {
    if (!pairs_.empty()) return true;
    for (const auto& rp : impl_->records)
        if (rp->dynamic && rp->built && impl_->backend->isActive(rp->body)) return true;
    return false;
}

void PhysicsWorld::collectPairs() {
    current_.clear();
    impl_->backend->takeTouchingTriggerPairs(impl_->touching);
    for (const TouchingPair& t : impl_->touching) {
        auto* a = static_cast<BodyRecord*>(t.a);
        auto* b = static_cast<BodyRecord*>(t.b);
        // Smaller id first, so a pair has the same key whichever way round the backend lists it.
        // Ids 7 and 3 give 3 in the upper half and 7 in the lower. Ids come from a counter, so a
        // collider that is removed and added again forms a new pair.
        if (a->id > b->id) std::swap(a, b);
        current_.push_back(Pair{(uint64_t(a->id) << 32) | b->id, a->collider, b->collider});
    }
    std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    // Two manifolds never share a pair, but be safe against duplicates.
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                   current_.end());
}

// --- reports ------------------------------------------------------------------------------------

namespace {
enum Kind { kEnter, kStay, kExit };

bool live(const Handle<Collider>& h) {
    Collider* c = h.get();
    return c && c->isActiveAndEnabled();
}
}  // namespace

// Calls the components on self's object, one by one. Any call may destroy objects or change the
// component list, so the handles, the active state and the list size are read afresh on every
// turn, and the loop goes by index because iterators could be invalidated.
void PhysicsWorld::tell(const Handle<Collider>& self, const Handle<Collider>& other, int kind) {
    Collider* s = self.get();
    if (!s || !other.get() || !s->isActiveAndEnabled()) return;
    // Begin and end reach a side whenever the other collider still exists; continue only while
    // both sides take part.
    if (kind == kStay && !other.get()->isActiveAndEnabled()) return;
    ObjectHandle owner(&s->object());
    for (size_t i = 0;; ++i) {
        Object* o = owner.get();
        Collider* otherNow = other.get();
        if (!o || !otherNow || !self.get() || !o->activeInHierarchy() || i >= o->components().size()) return;
        // A handler may have switched the other collider off; the remaining components then get no
        // Stay, while Enter and Exit still go through.
        if (kind == kStay && !otherNow->isActiveAndEnabled()) return;
        Component* c = o->components()[i].get();
        if (!c->alive() || !c->isActiveAndEnabled()) continue;
        switch (kind) {
            case kEnter: c->onTriggerEnter(*otherNow); break;
            case kStay: c->onTriggerStay(*otherNow); break;
            default: c->onTriggerExit(*otherNow); break;
        }
    }
}

// Merges last step's pairs with this step's by key. With previous keys 1 and 3 and current keys 3
// and 4, pair 1 gets Exit, 3 gets Stay, and 4 gets Enter then Stay. Both lists must be sorted;
// pairs_ is refilled in key order, which keeps it sorted for the next step.
void PhysicsWorld::reportPairs() {
    previous_.swap(pairs_);
    pairs_.clear();
    size_t i = 0, j = 0;
    // Walk both sorted lists; every element is copied out before any call, since handlers may
    // add or remove colliders.
    while (i < previous_.size() || j < current_.size()) {
        const bool takePrev = j >= current_.size() || (i < previous_.size() && previous_[i].key < current_[j].key);
        const bool both = !takePrev && i < previous_.size() && previous_[i].key == current_[j].key;
        if (takePrev) {
            const Pair ended = previous_[i++];
            tell(ended.a, ended.b, kExit);
            tell(ended.b, ended.a, kExit);
            continue;
        }
        const Pair p = current_[j++];
        if (both) ++i;
        if (!live(p.a) || !live(p.b)) {
            // One side went away during this step's reports: a pair that was never announced is
            // dropped quietly; an announced one ends at the next step.
            if (both) pairs_.push_back(p);
            continue;
        }
        if (!both) {
            tell(p.a, p.b, kEnter);
            tell(p.b, p.a, kEnter);
        }
        tell(p.a, p.b, kStay);
        tell(p.b, p.a, kStay);
        // Kept even if a handler has just disabled or destroyed a side: the pair is then missing
        // from the next step's overlaps and ends there.
        pairs_.push_back(p);
    }
    previous_.clear();
}

// --- rays ---------------------------------------------------------------------------------------

namespace {
struct RayQuery {
    uint32_t layerMask;
    bool hitTriggers;
};

// Called by the backend during the ray test, with the RayQuery from raycast's stack as context. A
// refused body doesn't stop the ray, which can still hit something behind it.
bool acceptsRay(void* context, void* tag) {
    const auto& q = *static_cast<const RayQuery*>(context);
    const auto* r = static_cast<const BodyRecord*>(tag);
    const Collider* c = r->collider.get();
    if (!c || (r->trigger && !q.hitTriggers)) return false;
    const int layer = c->object().layer();
    // The range check comes before the shift, which is undefined for 32 or more. Layer 3 needs bit
    // value 8 in the mask.
    return layer >= 0 && layer < 32 && (q.layerMask & (1u << layer)) != 0;
}
}  // namespace

bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    // Cleared first, so a miss never leaves an earlier hit behind.
    hit = RaycastHit{};
    if (!impl_->backend) return false;
    const float dirLength = glm::length(ray.direction);
    // Written as a negated comparison so that NaN is refused as well as zero.
    if (!(dirLength > 0.0f) || !std::isfinite(dirLength)) return false;
    const Vec3 dir = ray.direction / dirLength;
    // Infinity and NaN both become the unlimited length; longer finite values are cut to it below.
    float length = std::isfinite(maxDistance) ? maxDistance : kUnlimitedRayLength;
    length = std::min(length, kUnlimitedRayLength);
    if (!(length > 0.0f)) return false;
    // Objects may have moved since the last fixed step; rays see them where they stand now.
    syncBodies();
    RayQuery query{layerMask, queriesHitTriggers};
    BackendRayHit found;
    if (!impl_->backend->rayTest(ray.origin, ray.origin + dir * length, acceptsRay, &query, found)) return false;
    auto* r = static_cast<BodyRecord*>(found.tag);
    Collider* c = r->collider.get();
    if (!c) return false;
    hit.collider = c;
    hit.object = &c->object();
    hit.point = found.point;
    hit.normal = glm::normalize(found.normal);
    // The direction was normalised, so the fraction scales straight to world units: 0.2 of a 50
    // unit ray is 10.
    hit.distance = found.fraction * length;
    return true;
}

bool Physics::raycast(Runtime& rt, const Ray& ray, RaycastHit& hit) {
    auto* world = rt.system<PhysicsWorld>();
    if (!world) {
        hit = RaycastHit{};
        return false;
    }
    return world->raycast(ray, hit);
}

}  // namespace engine
