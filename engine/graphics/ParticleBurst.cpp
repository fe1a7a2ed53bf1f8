/*
 * Emits a burst of particles at start and moves, ages and removes them in each update. When the
 * list runs empty the object can destroy itself. Positions are in world space, so moving the
 * object later does not carry the particles along.
 */
#include "engine/graphics/ParticleBurst.h"

#include <algorithm>

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScreenChanges.h"

namespace engine {

void ParticleBurst::start() {
    started_ = true;
    Random& rnd = runtime().random();
    const Vec3 origin = object().position();
    // A negative count would turn into a huge size_t, so it is held at 0; the loop then emits
    // nothing.
    particles_.reserve(size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        Particle p;
        // A hemisphere of directions, biased upwards.
        Vec3 d(rnd.rangeFloat(-1, 1), rnd.rangeFloat(0.2f, 1.0f), rnd.rangeFloat(-1, 1));
        // The vertical part is at least 0.2, so the vector has a length and can be normalized.
        d = glm::normalize(d);
        p.position = origin;
        p.velocity = d * speed * rnd.rangeFloat(0.4f, 1.0f);
        p.life = lifetime * rnd.rangeFloat(0.6f, 1.0f);
        p.size = size * rnd.rangeFloat(0.6f, 1.2f);
        p.color = colors.empty() ? Color(1.0f) : colors[size_t(rnd.range(0, int(colors.size())))];
        particles_.push_back(p);
    }
}

void ParticleBurst::update() {
    // Comes before the removal below, so the frame that drops the last particle is noted too.
    if (!particles_.empty()) ScreenChanges::note();
    const float dt = float(runtime().time().deltaTime);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.position += p.velocity * dt;
        if (p.position.y < 0.05f) {
            p.position.y = 0.05f;
            // The velocity shrinks but keeps its direction, so particles do not bounce. A sideways
            // speed of 5 falls to 2, then 0.8, on successive updates at the floor.
            p.velocity *= 0.4f;
        }
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    // started_ keeps an empty list from counting as finished before start has emitted; a burst
    // with count 0 ends at its first update.
    if (started_ && particles_.empty() && destroyWhenDone) runtime().destroy(&object());
}

void ParticleBurst::load(FieldReader& f) {
    f.read("count", count);
    f.read("speed", speed);
    f.read("lifetime", lifetime);
    f.read("size", size);
    f.read("gravity", gravity);
    f.read("destroyWhenDone", destroyWhenDone);
    f.read("colors", colors);
}

}  // namespace engine
