/*
 * Folds the running game into one 64-bit FNV-1a number: scene name, the two clocks, then each root
 * object with its children, parent first. The order of the calls is part of the result, so hashes
 * compare only between builds that feed the same fields in the same order.
 */
#include "game/verify/StateHash.h"

#include <cstring>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace replay {

namespace {

struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 0x100000001b3ull;
        }
    }
    void f(float v) {
        if (v == 0.0f) v = 0.0f;  // -0 and +0 are the same place
        std::uint32_t u;
        // Copied with memcpy because reading a float through an integer pointer is undefined
        // behaviour.
        std::memcpy(&u, &v, sizeof u);
        bytes(&u, sizeof u);
    }
    void d(double v) {
        // Unlike f, keeps the sign of a zero.
        std::uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        bytes(&u, sizeof u);
    }
};

void object(Fnv& h, const engine::Object& o) {
    h.bytes(o.name().data(), o.name().size());
    const unsigned char active = o.activeInHierarchy() ? 1 : 0;
    h.bytes(&active, 1);
    const engine::Vec3 p = o.position();
    const engine::Quat q = o.rotation();
    h.f(p.x), h.f(p.y), h.f(p.z);
    h.f(q.x), h.f(q.y), h.f(q.z), h.f(q.w);
    for (const engine::Object* c : o.children()) object(h, *c);
}

}  // namespace

std::uint64_t stateHash(const engine::Runtime& rt) {
    Fnv h;
    const engine::Runtime& r = rt;
    h.bytes(r.sceneName().data(), r.sceneName().size());
    h.d(r.time().time);
    h.d(r.time().fixedTime);
    for (const engine::Object* o : r.roots()) object(h, *o);
    return h.h;
}

}  // namespace replay
