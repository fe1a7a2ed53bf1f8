// getaway_icon SIZE FILE: writes the game's icon at SIZE × SIZE pixels as a PNG.
#include <cstdio>
#include <string>

#include "common/cli/StrictOptions.h"
#include "engine/render/Screenshot.h"
#include "tools/icon/IconPainter.h"

// Parses a side length and a path, paints the icon in memory and writes the RGBA buffer out as a
// square PNG, the one size serving as both width and height.
int main(int argc, char** argv) {
    int size = 0;
    std::string file;
    CLI::App app("Writes the game's icon at SIZE x SIZE pixels as a PNG.", "getaway_icon");
    cli::keepRules(app);
    app.add_option("SIZE", size, "pixels on a side, from 8 to 1024")->required()->transform(cli::wholeNumber(8, 1024));
    app.add_option("FILE", file, "the PNG to write")->required();
    // A negative code means carry on; zero or above ends the program here with that exit status.
    if (const int code = cli::parseOrExit(app, argc, argv); code >= 0) return code;
    std::string error;
    if (!engine::writePng(file, icon::paintIcon(size), size, size, error)) {
        std::fprintf(stderr, "getaway_icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
