#pragma once
// The languages the player asked the system for, most wanted first.
#include <string>
#include <vector>

namespace engine {

/// Locale names as the system gives them ("de_DE", "en"), most wanted first; empty when the
/// system says nothing (the "C" locale).
std::vector<std::string> preferredLanguages();

}  // namespace engine
