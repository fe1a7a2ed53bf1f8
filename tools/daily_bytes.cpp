// daily_bytes DATE LAYOUT PACE [DATE LAYOUT PACE ...]: prints, for each triple, the line with the
// daily generator's level for it: "DATE LAYOUT PACE HASH LENGTH" (HASH: FNV-1a 64 of the level
// file's bytes, in hex). Built for the desktop and, by tests/web/daily_bytes.sh, with emscripten
// for node: the two builds' lines are compared with tests/daily/daily_bytes.txt.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/daily/DailyDate.h"
#include "common/daily/DailyGenerator.h"

int main(int argc, char** argv) {
    if (argc < 4 || (argc - 1) % 3 != 0) {
        std::fprintf(stderr, "usage: daily_bytes DATE LAYOUT PACE [DATE LAYOUT PACE ...]\n");
        return 2;
    }
    int status = 0;
    for (int a = 1; a + 2 < argc; a += 3) {
        const std::string date = argv[a];
        const int layout = std::atoi(argv[a + 1]), pace = std::atoi(argv[a + 2]);
        const auto day = getaway::daily::parseDate(date);
        if (!day) {
            std::fprintf(stderr, "daily_bytes: '%s' is not a date\n", date.c_str());
            status = 1;
            continue;
        }
        const std::string text = getaway::daily::makeCandidate(*day, layout, pace).text;
        uint64_t h = 0xcbf29ce484222325ULL;
        for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
        std::printf("%s %d %d %016" PRIx64 " %zu\n", date.c_str(), layout, pace, h, text.size());
    }
    return status;
}
