#pragma once
// The daily level's generator: from a day and a candidate number, one level of the same data
// format as data/levels/ (the game's loaders read it), made of the level design's mechanics —
// a start pad and a bay, two bands of obstacles across the yard between them (a gap in a wall,
// a guard's beat, a trap in a gap, a gate, double doors, a convoy, a boom), the movers' pace,
// the runners and a chapter theme.
//
// Every coordinate is a whole number of millimetres and every speed a whole number of millimetres
// a second, drawn from the generator's own integer random numbers and written as millimetres /
// 1000: the same day and candidate give the same bytes on every build (desktop, browser, service).
//
// Recency: the pair of obstacle kinds and the place of the pad (the day's "archetype") follow a
// fixed rotation over all of them, so no two days within `kArchetypes` days share an archetype;
// the parameters inside it come from the day's seed.
#include <cstdint>
#include <string>
#include <vector>

namespace getaway::daily {

/// How many archetypes the rotation walks through (4 pad places x 21 pairs of obstacle kinds).
inline constexpr int kArchetypes = 84;

/// The obstacle bands a level is made of.
enum class Band { WallGap, Guard, Trap, Gate, Doors, Convoy, Boom };
/// Where the pad stands: at the bottom, bottom left, bottom right, or at the top with the bay below.
enum class Pad { Bottom, Left, Right, Top };

struct Archetype {
    Pad pad = Pad::Bottom;
    Band first = Band::WallGap;   ///< the band nearer the pad
    Band second = Band::Guard;    ///< the band nearer the bay
};

/// The day's place in the rotation (0 .. kArchetypes - 1) and what it is.
int archetypeIndex(int64_t day);
Archetype archetypeOf(int64_t day);

struct Candidate {
    int64_t day = 0;
    int index = 0;
    Archetype archetype;
    std::string theme;
    std::vector<std::string> mechanics;
    /// What the level asks of the player, in a line ("Past a guard, then through the double doors.").
    std::string idea;
    int runners = 0;
    /// The movers' pace in thousandths (1000: the speeds as drawn).
    int paceMilli = 1000;
    /// The level file's text (JSON, one space indent, a newline at the end).
    std::string text;
};

/// Candidate `index` (0, 1, ...) of `day` (days since 1970-01-01 UTC), its movers at the pace the
/// seed draws or, given `paceMilli` (> 0), at that pace: the search retunes a layout's pace before
/// it draws the next one, and the pace is part of what names a day's level.
Candidate makeCandidate(int64_t day, int index, int paceMilli = 0);

/// The paces a candidate may be given, in thousandths.
inline constexpr int kMinPaceMilli = 300;
inline constexpr int kMaxPaceMilli = 1800;

const char* bandName(Band band);
const char* padName(Pad pad);

}  // namespace getaway::daily
