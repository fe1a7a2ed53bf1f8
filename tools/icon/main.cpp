// getaway_icon SIZE FILE: writes the game's icon at SIZE × SIZE pixels as a PNG.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/Screenshot.h"
#include "tools/icon/IconPainter.h"

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 8 || size > 1024) {
        std::fprintf(stderr, "usage: getaway_icon SIZE FILE (SIZE from 8 to 1024)\n");
        return 2;
    }
    std::string error;
    if (!engine::writePng(argv[2], icon::paintIcon(size), size, size, error)) {
        std::fprintf(stderr, "getaway_icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
