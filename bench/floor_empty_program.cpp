// links: engine_core
// The floor of the headless start-up: a C++ program that starts, prints "first frame" and quits.
#include <cstdio>

int main() {
    std::printf("first frame\n");
    std::fflush(stdout);
    return 0;
}
