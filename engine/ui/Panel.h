#pragma once
// A filled rectangle (also registered as "Image"): backgrounds, dim layers, icons.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Panel : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Canvas units.
    float cornerRadius = 0.0f;
    /// A built-in texture name ("stripes", "checker", ...), tinted by `color`; empty for none.
    std::string texture;

    /// Whether a press on the panel is kept from what lies under it (and from gameplay).
    /// Unless the data says otherwise, visible panels block and fully transparent ones do not.
    bool blocksTouches() const { return blocksSet_ ? blocks_ : color.a > 0.0f; }
    void setBlocksTouches(bool on) { blocks_ = on, blocksSet_ = true; }

    /// "color", "cornerRadius", "texture", "blocksTouches".
    void load(FieldReader& f) override;

private:
    bool blocks_ = true;
    bool blocksSet_ = false;
};

}  // namespace engine
