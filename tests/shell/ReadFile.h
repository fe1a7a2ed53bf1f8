#pragma once
// A whole file as bytes, for tests that read what a run of the game wrote (its output, a trace,
// a recording); empty when the file cannot be read.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
