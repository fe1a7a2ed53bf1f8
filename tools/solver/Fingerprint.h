#pragma once
// Fingerprints of what a difficulty table was measured on: the shipped level data and the solver
// with its player family. The report prints them; a test compares them with docs/levels.md, so
// a table that was not made again after either changed is caught.
#include <string>
#include <vector>

namespace getaway::solver {

/// The repository's root as this build knows it (the folder above the shipped data).
std::string sourceRoot();

/// SHA-256 (hex, first 16 characters) over the files named, each as its path relative to `root`,
/// its length and its bytes, in the order of their relative paths. Empty when a file cannot be read.
std::string fingerprintFiles(const std::string& root, std::vector<std::string> relativePaths);

/// The level data: every file under data/levels/ and the level pieces in data/templates/ (not
/// their scenery/ folder).
std::string levelDataFingerprint(const std::string& root);
/// The solver: tools/solver/ (the planner, the player family, the curve).
std::string solverFingerprint(const std::string& root);
/// The player family's own description (rules, parameters, seeds).
std::string familyFingerprint();

}  // namespace getaway::solver
