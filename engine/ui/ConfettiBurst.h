#pragma once
// A burst of confetti over a screen: paper pieces thrown up from the bottom corners that flutter
// and fall through the canvas, gone after their lifetime. Each piece is a small panel child of the
// burst's object (which should fill the canvas and take no touches), so the pieces draw with the
// rest of the UI, above what comes before the burst and below what comes after it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class UiRect;

class ConfettiBurst : public Component {
public:
    int count = 60;
    /// Seconds after the scene's first frame.
    float delay = 0.15f;
    /// Canvas units a second, up and inwards.
    float speed = 2600.0f;
    float gravity = 2400.0f;
    float lifetime = 2.6f;
    std::vector<Color> colors{Color(1.0f, 0.82f, 0.4f, 1.0f), Color(0.02f, 0.84f, 0.63f, 1.0f),
                              Color(0.94f, 0.28f, 0.44f, 1.0f), Color(0.3f, 0.6f, 1.0f, 1.0f)};

    /// Pieces in the air now.
    size_t pieces() const { return pieces_.size(); }

    /// "count", "delay", "speed", "gravity", "lifetime", "colors": ["#rrggbb", ...].
    void load(FieldReader& f) override;
    void update() override;

private:
    struct Piece {
        Handle<UiRect> rect;
        Vec2 velocity;
        float flutter = 0.0f, flutterRate = 0.0f, age = 0.0f, life = 1.0f;
    };
    void throwPieces();
    std::vector<Piece> pieces_;
    float clock_ = 0.0f;
    bool thrown_ = false;
};

}  // namespace engine
