#pragma once
// The first scene's consent gate: the consent screen until the question has been answered once.
#include "engine/core/Component.h"

class loading : public engine::Component {
public:
    /// Reads "result_gdpr" and switches to "AppodealDemo" when it is set, else to "GDPR".
    void start() override;
};
