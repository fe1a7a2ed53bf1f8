#pragma once
// Every limit a data file is held to, in one place (docs/loaders.md lists them). They sit far
// above what any shipped file needs and low enough that a broken or hostile file is refused
// before it costs more than a fraction of a second.
#include <cstddef>

namespace engine::limits {

/// Bytes of one JSON data file (scene, level, template, config, text table). The largest shipped
/// file is under 30 KB.
constexpr std::size_t kMaxDataFileBytes = 1u << 20;
/// Bytes of one model file (the largest shipped model is under 50 KB).
constexpr std::size_t kMaxModelBytes = 8u << 20;
/// Bytes of one play script.
constexpr std::size_t kMaxScriptBytes = 1u << 20;
/// Arrays and objects inside each other in one JSON file. A scene's children nested to the
/// hierarchy limit below take two levels each.
constexpr int kMaxJsonDepth = 160;
/// Fields of one JSON object (the most in a shipped file is under 60). Each new field is checked
/// against the ones before it, so this also bounds the cost of a file full of fields.
constexpr std::size_t kMaxObjectFields = 512;
/// Children inside children in one load, templates included.
constexpr int kMaxHierarchyDepth = 64;
/// Templates placed inside templates.
constexpr int kMaxTemplateDepth = 16;
/// Objects one load may make, templates included (the most in a shipped level or scene is under
/// 100). Past it the load is abandoned whole. Objects that all overlap cost the physics step in
/// pairs, so the budget is kept to a few thousand.
constexpr int kMaxObjects = 2000;
/// Entries of one list field (points, materials, templates).
constexpr std::size_t kMaxFieldListLength = 4096;
/// Metres from the origin that any position may lie; the world of a level is a few dozen metres.
constexpr float kMaxWorldCoordinate = 10000.0f;
/// The largest magnitude of any other number a data file gives a field (sizes, speeds, times).
constexpr float kMaxFieldMagnitude = 100000.0f;

}  // namespace engine::limits
