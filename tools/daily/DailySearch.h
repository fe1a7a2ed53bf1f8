#pragma once
// The search for a day's level: draws the generator's layouts for the day in order until one is
// won by the solver, is distinct from every shipped level by the distinctness measure, and rates
// inside the band on the player family (median first-try win rate 35-65%, narrowest timing window
// at least 0.25 s). A layout rated outside the band is tried again at a pace retuned towards it
// (faster when too easy, slower when too hard) before the next layout is drawn. Bounded: after
// `maxCandidates` candidates (a layout at one pace) the proven candidate (won and distinct) whose
// median lies nearest the band is taken, marked as a fallback.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/solver/Solver.h"

namespace getaway::solver {

struct DailyBand {
    double lowRate = 0.35, highRate = 0.65;
    double narrowestWindow = 0.25;  ///< seconds
};

struct DailySearchOptions {
    Options solver;
    DailyBand band;
    /// Tries per member of the family in the rating (spread over the member's seeds).
    int triesPerMember = 12;
    int maxCandidates = 32;
    /// Paces tried on one layout before the next is drawn.
    int pacesPerLayout = 3;
    bool verbose = false;
};

/// Why one candidate was kept or passed over.
struct DailyTry {
    int index = 0;
    int paceMilli = 0;
    bool won = false;
    bool distinct = false;
    bool rated = false;
    double median = 0.0;
    double narrowestWindow = 0.0;
    std::string why;  ///< "" for the one taken
};

struct DailyChoice {
    int64_t day = 0;
    bool found = false;     ///< a proven candidate was taken
    bool inBand = false;    ///< ... and it rates inside the band (else it is the fallback)
    int candidate = -1;     ///< its layout's number and pace: what the game makes the level from
    int paceMilli = 0;
    int candidatesDrawn = 0;
    double median = 0.0, lowest = 0.0, highest = 0.0;
    double narrowestWindow = 0.0;
    /// The nearest shipped level and how far it is (the measure's units).
    std::string nearestLevel;
    double nearestDistance = 0.0;
    std::string family;     ///< the solver's words for the way it is won
    std::string archetype;
    std::string idea;
    std::string levelText;  ///< the generator's bytes, as the game places them
    std::string levelWithRoute;  ///< the same with the solver's winning route as the hint
    double cpuSeconds = 0.0;
    std::vector<DailyTry> tries;
};

/// The day's level (days since 1970-01-01 UTC).
DailyChoice findDaily(int64_t day, const DailySearchOptions& options = {});

/// One candidate proven as the search proves it: solved, compared with the shipped levels, rated;
/// `why` is empty when it is won, distinct and inside the band.
DailyTry proveCandidate(int64_t day, int layout, int paceMilli, const DailySearchOptions& options = {});

/// The shipped levels the search keeps away from (data/levels/easy and hard, in order of play).
std::vector<std::string> shippedLevelFiles(const Options& options = {});

/// A level's text with a "Hint Route" object of `won`'s play added (what the distinctness
/// measure and the tutorial read).
std::string withHintRoute(const std::string& levelText, const Outcome& won);

}  // namespace getaway::solver
