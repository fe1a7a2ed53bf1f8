#pragma once
// Calls from the game into its page: the page's script (web/page.js) puts its functions on
// `Module.getaway`; a call to a function the page does not have does nothing (false).
#include <string>

namespace engine::page {

void call(const char* function);
void call(const char* function, const std::string& a);
void call(const char* function, const std::string& a, const std::string& b);
/// Calls a function that answers yes or no.
bool flag(const char* function);

struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;  ///< CSS pixels
};
Insets safeAreaInsets();

}  // namespace engine::page
