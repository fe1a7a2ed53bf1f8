#pragma once
// A one-shot burst of particles (the explosion effect): emitted at start, simulated every frame,
// gone after its lifetime; the object destroys itself when `destroyWhenDone`.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleBurst : public Component {
public:
    struct Particle {
        Vec3 position, velocity;
        float age = 0, life = 1, size = 0.2f;
        Color color;
    };

    int count = 40;
    float speed = 6.0f;
    float lifetime = 0.9f;
    float size = 0.35f;
    float gravity = -9.0f;
    std::vector<Color> colors{Color(1.0f, 0.55f, 0.1f, 1.0f), Color(1.0f, 0.85f, 0.2f, 1.0f), Color(0.35f, 0.35f, 0.35f, 1.0f)};
    bool destroyWhenDone = true;

    const std::vector<Particle>& particles() const { return particles_; }
    bool done() const { return started_ && particles_.empty(); }

    void start() override;
    void update() override;
    void load(FieldReader& f) override;

private:
    std::vector<Particle> particles_;
    bool started_ = false;
};

}  // namespace engine
