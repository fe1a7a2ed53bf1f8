// libFuzzer target: any bytes as a play script. The parser must answer with a script or one
// error naming the line and column, and never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    getaway::script::Script script;
    getaway::script::ParseError error;
    getaway::script::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.gscript", script, error);
    return 0;
}
