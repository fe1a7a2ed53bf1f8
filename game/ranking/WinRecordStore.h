#pragma once
// The winning attempts waiting for the leaderboard service, kept in the settings store beside the
// progress: a record written in the frame of its win is committed with the level it won (one
// commit), so a kill after the win screen loses neither. Each record has a slot of its own (a new
// win writes only its own), and an index lists the slots oldest first. Bounded: the oldest go
// first past kMaxKept records or kMaxKeptBytes.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Settings;
}

namespace WinRecordStore {

inline constexpr int kMaxKept = 32;
inline constexpr std::size_t kMaxKeptBytes = 4u << 20;
/// The settings keys: the index ("3:5f0c2a9e13b47d60 0:0a7d3c5b9e214f86", slot and record id,
/// oldest first) and the slots ("WIN_RECORD_3").
inline constexpr const char* kIndexKey = "WIN_RECORDS";
std::string slotKey(int slot);

struct Kept {
    std::string id;
    std::string text;  ///< the record's JSON text
};

/// Keeps a record's text under its id; drops the oldest past the bounds.
void keep(engine::Settings& store, const std::string& id, const std::string& text);
/// Every kept record, oldest first (an index entry whose slot is empty is left out).
std::vector<Kept> kept(const engine::Settings& store);
/// The oldest kept records a submission carries (leaderboard::wire's bounds).
std::vector<Kept> forSubmission(const engine::Settings& store);
bool any(const engine::Settings& store);
/// Drops the record of that id (nothing when none is kept).
void drop(engine::Settings& store, const std::string& id);

}  // namespace WinRecordStore
