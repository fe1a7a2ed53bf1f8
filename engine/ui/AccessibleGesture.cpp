#include "engine/ui/AccessibleGesture.h"
