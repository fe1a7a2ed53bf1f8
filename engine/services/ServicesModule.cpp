#include "engine/services/ServicesModule.h"

#include "engine/core/Runtime.h"

namespace engine {

void installServices(Runtime& rt) { (void)rt; }

}  // namespace engine
