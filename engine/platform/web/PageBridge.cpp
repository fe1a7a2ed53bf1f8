/*
 * Each `call` and `flag` looks its function up by name at that moment and folds the answer to 1 or
 * 0, so a missing function, a falsy answer and a thrown error look the same to the C++ side. The
 * insets take a path of their own because they bring back four numbers through a float array.
 */
#include "engine/platform/web/PageBridge.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(int, getaway_page_call, (const char* name, const char* a, const char* b, int count), {
    const page = Module["getaway"];
    const f = page && page[UTF8ToString(name)];
    if (typeof f !== "function") return 0;
    const args = [];
    if (count > 0) args.push(UTF8ToString(a));
    if (count > 1) args.push(UTF8ToString(b));
    try {
        // A promise is an object and so counts as 1, before it settles.
        return f.apply(page, args) ? 1 : 0;
    } catch (e) {
        console.error("page." + UTF8ToString(name) + ": " + e);
        return 0;
    }
});

// `HEAPF32` is indexed in floats, so the byte address is shifted right by 2; a missing or
// non-numeric inset becomes 0.
EM_JS(void, getaway_page_insets, (float* out), {
    const page = Module["getaway"];
    const i = page && page.safeAreaInsets ? page.safeAreaInsets() : [0, 0, 0, 0];
    for (let k = 0; k < 4; ++k) HEAPF32[(out >> 2) + k] = +i[k] || 0;
});
// clang-format on

}  // namespace

namespace engine::page {

void call(const char* function) { getaway_page_call(function, nullptr, nullptr, 0); }
void call(const char* function, const std::string& a) { getaway_page_call(function, a.c_str(), nullptr, 1); }
void call(const char* function, const std::string& a, const std::string& b) {
    getaway_page_call(function, a.c_str(), b.c_str(), 2);
}
bool flag(const char* function) { return getaway_page_call(function, nullptr, nullptr, 0) != 0; }

Insets safeAreaInsets() {
    float v[4] = {0, 0, 0, 0};
    getaway_page_insets(v);
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace engine::page
