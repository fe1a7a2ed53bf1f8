#include "engine/ui/UiModule.h"

#include "engine/core/Runtime.h"

namespace engine {

void installUi(Runtime& rt) { (void)rt; }

}  // namespace engine
