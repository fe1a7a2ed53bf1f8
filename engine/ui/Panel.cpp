/*
 * Loads a panel's fields; blocking is set only when read, so otherwise it keeps following the
 * alpha.
 */
#include "engine/ui/Panel.h"

#include "engine/core/FieldReader.h"

namespace engine {

void Panel::load(FieldReader& f) {
    f.readColor("color", color);
    f.read("cornerRadius", cornerRadius);
    f.read("texture", texture);
    bool blocks = true;
    if (f.read("blocksTouches", blocks)) setBlocksTouches(blocks);
}

}  // namespace engine
