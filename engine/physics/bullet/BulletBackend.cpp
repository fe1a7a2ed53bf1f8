// The collision backend over Bullet (the only file that includes it).
#include <algorithm>
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/CollisionBackend.h"

namespace engine {

// The order of the last two members matters: they are destroyed in reverse, so the object goes
// before the shape it points to.
struct BackendBody {
    void* tag = nullptr;
    bool trigger = false;
    bool isStatic = false;
    bool dynamic = false;
    size_t slot = 0;  // in the backend's list of bodies
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
};

namespace {

btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
// glm's constructor takes w first, Bullet's takes it last.
Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// btTransform's default constructor leaves its values unset, so both origin and rotation must be
// written.
btTransform toBt(const BodyPose& p) {
    btTransform t;
    t.setOrigin(toBt(p.position));
    t.setRotation(toBt(p.rotation));
    return t;
}

BackendBody* bodyOf(const btCollisionObject* o) { return static_cast<BackendBody*>(o->getUserPointer()); }

// Builds the Bullet shape with a small floor under box extents and radii, so an object scaled to
// zero still gets a valid shape. Shapes sit at the origin; the pose supplies position and
// rotation, which is also what turns the ground's fixed Y normal to the object's up axis.
std::unique_ptr<btCollisionShape> makeShape(const BodyShape& k) {
    constexpr float kTiny = 1e-4f;
    switch (k.kind) {
        case BackendShape::Box: {
            auto box = std::make_unique<btBoxShape>(toBt(glm::max(k.dims, Vec3(kTiny))));
            // A thin margin keeps box corners sharp for overlap tests against round shapes.
            const float m = std::min(0.01f, 0.25f * std::max(kTiny, std::min({k.dims.x, k.dims.y, k.dims.z})));
            box->setMargin(m);
            return box;
        }
        case BackendShape::Sphere: return std::make_unique<btSphereShape>(std::max(k.dims.x, kTiny));
        // Bullet's capsule height is the distance between the cap centres, which is why dims.y has
        // the caps already taken off.
        case BackendShape::Capsule: return std::make_unique<btCapsuleShape>(std::max(k.dims.x, kTiny), k.dims.y);
        case BackendShape::Ground: return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
    }
    return nullptr;
}

/// Only pairs that can matter reach the narrow phase: trigger pairs that are not both static, and
/// solid pairs with a dynamic body in them.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = bodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        auto* b = bodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        // Comes before the trigger test, so a static trigger never pairs with static scenery,
        // while a kinematic trigger does. Two solid kinematic bodies fall through to the last line
        // and are refused.
        if (a->isStatic && b->isStatic) return false;
        if (a->trigger || b->trigger) return true;
        return a->dynamic || b->dynamic;
    }
};

/// Bullet's pools for contact manifolds and pair algorithms. Its defaults reserve 4,096 of each
/// (about 4.5 MB) up front; a level has a few dozen pairs, and a pool that runs out hands further
/// blocks from the heap, so smaller pools cost nothing in a crowd.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

// Keeps the closest hit through its base class, but replaces Bullet's group and mask test with the
// caller's filter.
struct NearestHit : btCollisionWorld::ClosestRayResultCallback {
    NearestHit(const btVector3& from, const btVector3& to, RayFilter accept, void* context)
        : ClosestRayResultCallback(from, to), accept(accept), context(context) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* b = bodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return b && accept(context, b->tag);
    }
    RayFilter accept;
    void* context;
};

class BulletBackend : public CollisionBackend {
public:
    BulletBackend() {
        // Must be set before any body is added, as pairs are filtered when they form. With it in
        // place the pair cache no longer looks at collision groups.
        world_.getPairCache()->setOverlapFilterCallback(&filter_);
        world_.setGravity(btVector3(0, -9.81f, 0));
    }
    // Frees the bodies the owner did not remove, while world_ is still there to take them out of.
    ~BulletBackend() override {
        while (!bodies_.empty()) removeBody(bodies_.back());
    }

    // Dynamic bodies become btRigidBody, the others plain collision objects that only move through
    // setPose. The returned pointer stays valid until removeBody, or until the backend is
    // destroyed.
    BackendBody* addBody(const BodyShape& shape, const BodyPose& at, void* tag) override {
        auto r = std::make_unique<BackendBody>();
        r->tag = tag;
        r->trigger = shape.trigger;
        r->dynamic = shape.motion == BackendMotion::Dynamic;
        r->isStatic = shape.motion == BackendMotion::Static;
        r->shape = makeShape(shape);
        const btTransform pose = toBt(at);
        if (r->dynamic) {
            // A mass above zero is what makes Bullet simulate the body; every dynamic body weighs
            // the same, whatever its size.
            const btScalar mass = 1;
            btVector3 inertia(0, 0, 0);
            r->shape->calculateLocalInertia(mass, inertia);
            // No motion state is given, so the start pose comes from the construction info and
            // later poses are read from the object itself.
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r->shape.get(), inertia);
            info.m_startWorldTransform = pose;
            r->object = std::make_unique<btRigidBody>(info);
        } else {
            r->object = std::make_unique<btCollisionObject>();
            r->object->setCollisionShape(r->shape.get());
            r->object->setWorldTransform(pose);
        }
        int flags = r->object->getCollisionFlags();
        // Contacts are still found but push nothing, so a dynamic trigger falls through the
        // ground.
        if (r->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (shape.motion == BackendMotion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (r->isStatic) flags |= btCollisionObject::CF_STATIC_OBJECT;
        r->object->setCollisionFlags(flags);
        // Pairs must be processed every step whether or not anything is "awake".
        r->object->setActivationState(DISABLE_DEACTIVATION);
        // Has to come before the body enters the world: adding it can form pairs at once, and
        // PairFilter refuses a body without a user pointer.
        r->object->setUserPointer(r.get());
        if (auto* rb = btRigidBody::upcast(r->object.get())) world_.addRigidBody(rb);
        else world_.addCollisionObject(r->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        r->slot = bodies_.size();
        // Ownership passes to the plain pointer in bodies_; removeBody deletes it.
        BackendBody* body = r.release();
        bodies_.push_back(body);
        return body;
    }

    void removeBody(BackendBody* body) override {
        if (!body) return;
        // Bullet must let go of the object before it is deleted; this also drops its pairs and
        // their contacts. The call has to match the one used in addBody.
        if (auto* rb = btRigidBody::upcast(body->object.get())) world_.removeRigidBody(rb);
        else world_.removeCollisionObject(body->object.get());
        // The list only serves the destructor: its order does not matter.
        bodies_[body->slot] = bodies_.back();
        // The moved body needs its new slot, or its own removal would overwrite the wrong entry.
        // Removing the last body just writes it onto itself.
        bodies_[body->slot]->slot = body->slot;
        bodies_.pop_back();
        delete body;
    }

    // Changes the transform only; the bounds used to find pairs and ray candidates follow at the
    // next step or rayTest.
    void setPose(BackendBody* body, const BodyPose& pose) override { body->object->setWorldTransform(toBt(pose)); }

    BodyPose pose(const BackendBody* body) const override {
        const btTransform& t = body->object->getWorldTransform();
        return BodyPose{fromBt(t.getOrigin()), fromBt(t.getRotation())};
    }

    bool isActive(const BackendBody* body) const override { return body->object->isActive(); }

    void setGravity(const Vec3& g) override { world_.setGravity(toBt(g)); }

    // With a maximum of 0 sub-steps Bullet advances once by exactly dt, instead of cutting time
    // into its own fixed slices and interpolating poses.
    void step(float dt) override { world_.stepSimulation(btScalar(dt), 0); }

    // Reads the contacts left by the last step, and works once per step: the manifolds are emptied
    // on the way, so a second call finds nothing. Manifolds between two solid bodies are skipped
    // before that and keep their points for the solver.
    void takeTouchingTriggerPairs(std::vector<TouchingPair>& out) override {
        out.clear();
        const int n = dispatcher_.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
            BackendBody* a = bodyOf(m->getBody0());
            BackendBody* b = bodyOf(m->getBody1());
            if (!a || !b || !(a->trigger || b->trigger)) continue;
            bool touching = false;
            for (int p = 0; p < m->getNumContacts() && !touching; ++p)
                touching = m->getContactPoint(p).getDistance() <= 0;
            // Trigger manifolds carry no contact response; starting each step afresh keeps the
            // overlap test exact rather than reusing points from earlier poses.
            m->clearManifold();
            if (touching) out.push_back(TouchingPair{a->tag, b->tag});
        }
    }

    bool rayTest(const Vec3& from, const Vec3& to, RayFilter accept, void* context, BackendRayHit& hit) override {
        // Poses may have changed through setPose since the last step, and the ray would miss
        // bodies whose bounds are still at the old place.
        world_.updateAabbs();
        const btVector3 btFrom = toBt(from), btTo = toBt(to);
        NearestHit cb(btFrom, btTo, accept, context);
        world_.rayTest(btFrom, btTo, cb);
        if (!cb.hasHit() || !cb.m_collisionObject) return false;
        BackendBody* b = bodyOf(cb.m_collisionObject);
        if (!b) return false;
        hit.tag = b->tag;
        hit.point = fromBt(cb.m_hitPointWorld);
        hit.normal = fromBt(cb.m_hitNormalWorld);
        hit.fraction = cb.m_closestHitFraction;
        return true;
    }

private:
    btDefaultCollisionConfiguration config_{poolSizes()};
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    // Declared after the four parts it points to, so it is built last of them and destroyed first.
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    PairFilter filter_;
    std::vector<BackendBody*> bodies_;
};

}  // namespace

}  // namespace engine

// C linkage gives the symbol a plain, unmangled name to look up. The caller owns the returned
// world and must delete it.
extern "C" __attribute__((visibility("default"))) engine::CollisionBackend* getaway_make_collision_backend() {
    return new engine::BulletBackend();
}
