#include "engine/physics/PhysicsWorld.h"

// [SECTION] index
//   bodies     one Bullet object per registered collider, rebuilt when its shape changes
//   step       moving kinematic bodies, stepping, collecting overlaps
//   reports    diffing pairs and telling both sides
//   rays       nearest hit with layer and trigger filters

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Runtime.h"

namespace engine {

namespace {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Ground };

/// What a Bullet object was built from; a change means the object is built anew.
struct ShapeKey {
    ShapeKind kind = ShapeKind::Box;
    Vec3 dims{0.0f};
    bool trigger = false;
    BodyType body = BodyType::Static;
    bool operator==(const ShapeKey&) const = default;
};

btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

ShapeKey keyOf(const Collider& c) {
    ShapeKey k;
    k.trigger = c.isTrigger;
    k.body = c.body;
    const Vec3 s = glm::abs(c.object().lossyScale());
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        k.kind = ShapeKind::Box;
        k.dims = glm::abs(box->size) * s * 0.5f;
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        k.kind = ShapeKind::Sphere;
        k.dims = Vec3(std::abs(sphere->radius) * std::max({s.x, s.y, s.z}), 0, 0);
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        k.kind = ShapeKind::Capsule;
        const float r = std::abs(cap->radius) * std::max(s.x, s.z);
        k.dims = Vec3(r, std::max(0.0f, std::abs(cap->height) * s.y - 2.0f * r), 0);
    } else {
        k.kind = ShapeKind::Ground;
        k.body = BodyType::Static;
    }
    return k;
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeKey& k) {
    constexpr float kTiny = 1e-4f;
    switch (k.kind) {
        case ShapeKind::Box: {
            auto box = std::make_unique<btBoxShape>(toBt(glm::max(k.dims, Vec3(kTiny))));
            // A thin margin keeps box corners sharp for overlap tests against round shapes.
            const float m = std::min(0.01f, 0.25f * std::max(kTiny, std::min({k.dims.x, k.dims.y, k.dims.z})));
            box->setMargin(m);
            return box;
        }
        case ShapeKind::Sphere: return std::make_unique<btSphereShape>(std::max(k.dims.x, kTiny));
        case ShapeKind::Capsule: return std::make_unique<btCapsuleShape>(std::max(k.dims.x, kTiny), k.dims.y);
        case ShapeKind::Ground: return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
    }
    return nullptr;
}

}  // namespace

struct BodyRecord {
    Handle<Collider> collider;
    Collider* raw = nullptr;
    uint32_t id = 0;
    ShapeKey key;
    bool built = false;
    bool trigger = false;
    bool isStatic = false;
    bool dynamic = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
};

/// Only pairs that can matter reach the narrow phase: trigger pairs that are not both static, and
/// solid pairs with a dynamic body in them.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<BodyRecord*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<BodyRecord*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b) return false;
        if (a->isStatic && b->isStatic) return false;
        if (a->trigger || b->trigger) return true;
        return a->dynamic || b->dynamic;
    }
};

namespace {

/// Bullet's pools for contact manifolds and pair algorithms. Its defaults reserve 4,096 of each
/// (about 4.5 MB) up front; a level has a few dozen pairs, and a pool that runs out hands further
/// blocks from the heap, so smaller pools cost nothing in a crowd.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::vector<std::unique_ptr<BodyRecord>> records;
    uint32_t nextId = 1;

    Impl() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, -9.81f, 0));
    }
    ~Impl() {
        for (auto& r : records) unbuild(*r);
    }

    void unbuild(BodyRecord& r) {
        if (!r.object) return;
        if (auto* rb = btRigidBody::upcast(r.object.get())) world.removeRigidBody(rb);
        else world.removeCollisionObject(r.object.get());
        r.object.reset();
        r.shape.reset();
        r.built = false;
    }

    static btTransform poseOf(const Collider& c) {
        const Object& o = c.object();
        btTransform t;
        t.setOrigin(toBt(Vec3(o.worldMatrix() * Vec4(c.center, 1.0f))));
        t.setRotation(toBt(glm::normalize(o.rotation())));
        return t;
    }

    void build(BodyRecord& r, const ShapeKey& key) {
        unbuild(r);
        Collider& c = *r.raw;
        r.key = key;
        r.trigger = key.trigger;
        r.dynamic = key.body == BodyType::Dynamic;
        r.isStatic = key.body == BodyType::Static;
        r.shape = makeShape(key);
        const btTransform pose = poseOf(c);
        if (r.dynamic) {
            const btScalar mass = 1;
            btVector3 inertia(0, 0, 0);
            r.shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.shape.get(), inertia);
            info.m_startWorldTransform = pose;
            auto body = std::make_unique<btRigidBody>(info);
            r.object = std::move(body);
        } else {
            r.object = std::make_unique<btCollisionObject>();
            r.object->setCollisionShape(r.shape.get());
            r.object->setWorldTransform(pose);
        }
        int flags = r.object->getCollisionFlags();
        if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (key.body == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (r.isStatic) flags |= btCollisionObject::CF_STATIC_OBJECT;
        r.object->setCollisionFlags(flags);
        // Pairs must be processed every step whether or not anything is "awake".
        r.object->setActivationState(DISABLE_DEACTIVATION);
        r.object->setUserPointer(&r);
        if (auto* rb = btRigidBody::upcast(r.object.get())) world.addRigidBody(rb);
        else world.addCollisionObject(r.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        r.built = true;
    }
};

// --- bodies -------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime&) : impl_(std::make_unique<Impl>()) {
    pairs_.reserve(1024);
    current_.reserve(1024);
    previous_.reserve(1024);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& r : impl_->records)
        if (r->collider.get()) {
            r->raw->world_ = nullptr;
            r->raw->slot_ = -1;
        }
}

void PhysicsWorld::add(Collider& c) {
    auto r = std::make_unique<BodyRecord>();
    r->collider = &c;
    r->raw = &c;
    r->id = impl_->nextId++;
    c.world_ = this;
    c.slot_ = int(impl_->records.size());
    impl_->records.push_back(std::move(r));
}

void PhysicsWorld::remove(Collider& c) {
    auto& recs = impl_->records;
    const int slot = c.slot_;
    c.world_ = nullptr;
    c.slot_ = -1;
    if (slot < 0 || slot >= int(recs.size()) || recs[slot]->raw != &c) return;
    impl_->unbuild(*recs[slot]);
    if (slot != int(recs.size()) - 1) {
        recs[slot] = std::move(recs.back());
        recs[slot]->raw->slot_ = slot;
    }
    recs.pop_back();
}

size_t PhysicsWorld::colliderCount() const { return impl_->records.size(); }

void PhysicsWorld::setGravity(const Vec3& g) { impl_->world.setGravity(toBt(g)); }

void PhysicsWorld::onObjectDestroyed(Object& o) {
    for (auto& comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->world_ == this) remove(*c);
}

void PhysicsWorld::syncBodies() {
    for (auto& rp : impl_->records) {
        BodyRecord& r = *rp;
        const ShapeKey key = keyOf(*r.raw);
        if (!r.built || !(key == r.key)) {
            impl_->build(r, key);
            continue;
        }
        if (!r.dynamic) r.object->setWorldTransform(Impl::poseOf(*r.raw));
    }
}

// --- step ---------------------------------------------------------------------------------------

void PhysicsWorld::onFixedStep(Runtime&, double dt) {
    syncBodies();
    impl_->world.stepSimulation(btScalar(dt), 0);
    // Dynamic bodies lead their objects.
    for (auto& rp : impl_->records) {
        BodyRecord& r = *rp;
        if (!r.dynamic || !r.built) continue;
        Object& o = r.raw->object();
        const btTransform& t = r.object->getWorldTransform();
        const Quat rot = fromBt(t.getRotation());
        o.setRotation(rot);
        o.setPosition(fromBt(t.getOrigin()) - rot * (r.raw->center * o.lossyScale()));
    }
    collectPairs();
    reportPairs();
}

bool PhysicsWorld::changing(const Runtime&) const {
    if (!pairs_.empty()) return true;
    for (const auto& rp : impl_->records)
        if (rp->dynamic && rp->built && rp->object->isActive()) return true;
    return false;
}

void PhysicsWorld::collectPairs() {
    current_.clear();
    btCollisionDispatcher& d = impl_->dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        auto* a = static_cast<BodyRecord*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<BodyRecord*>(m->getBody1()->getUserPointer());
        if (!a || !b || !(a->trigger || b->trigger)) continue;
        bool touching = false;
        for (int p = 0; p < m->getNumContacts() && !touching; ++p)
            touching = m->getContactPoint(p).getDistance() <= 0;
        // Trigger manifolds carry no contact response; starting each step afresh keeps the
        // overlap test exact rather than reusing points from earlier poses.
        m->clearManifold();
        if (!touching) continue;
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
        pairs_.push_back(p);
    }
    previous_.clear();
}

// --- rays ---------------------------------------------------------------------------------------

namespace {
struct NearestHit : btCollisionWorld::ClosestRayResultCallback {
    NearestHit(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* r = static_cast<BodyRecord*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        if (!r) return false;
        Collider* c = r->collider.get();
        if (!c || (r->trigger && !hitTriggers)) return false;
        const int layer = c->object().layer();
        return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
    }
    uint32_t layerMask;
    bool hitTriggers;
};
}  // namespace

bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    hit = RaycastHit{};
    const float dirLength = glm::length(ray.direction);
    if (!(dirLength > 0.0f) || !std::isfinite(dirLength)) return false;
    const Vec3 dir = ray.direction / dirLength;
    float length = std::isfinite(maxDistance) ? maxDistance : kUnlimitedRayLength;
    length = std::min(length, kUnlimitedRayLength);
    if (!(length > 0.0f)) return false;
    // Objects may have moved since the last fixed step; rays see them where they stand now.
    syncBodies();
    impl_->world.updateAabbs();
    const btVector3 from = toBt(ray.origin), to = toBt(ray.origin + dir * length);
    NearestHit cb(from, to, layerMask, queriesHitTriggers);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.m_collisionObject) return false;
    auto* r = static_cast<BodyRecord*>(cb.m_collisionObject->getUserPointer());
    Collider* c = r ? r->collider.get() : nullptr;
    if (!c) return false;
    hit.collider = c;
    hit.object = &c->object();
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(fromBt(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * length;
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
