/*
 * Searches for a day's level: it draws candidates for the date, has each one solved and compared
 * with the shipped levels, lets a family of modelled players try the winning play, and keeps the
 * one whose median win rate lies nearest the wanted band. findDaily() picks layout and pace and
 * stops at the first candidate inside the band or at the limit of candidates; prove() does the
 * work for one of them. Candidates pass through files in a scratch folder that are overwritten
 * each time, so within a process they must be proved one after another.
 */
#include "tools/daily/DailySearch.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "common/daily/DailyDate.h"
#include "common/daily/DailyGenerator.h"
#include "tools/solver/Distinctness.h"
#include "tools/solver/PlayerModel.h"

namespace getaway::solver {

namespace {

namespace fs = std::filesystem;

/// A scratch assets folder: a copy of the shipped one (about a megabyte) with a folder "daily" of
/// its own for the candidates (the game places levels from inside its assets folder only, and
/// follows no link out of it).
struct ScratchAssets {
    fs::path root;
    explicit ScratchAssets(const std::string& assets) {
        std::error_code ec;
        // The process id keeps searches that run side by side out of each other's folder.
        root = fs::temp_directory_path(ec) / ("getaway-daily-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id goes first, as a recursive copy
        // does not overwrite existing files by default.
        fs::remove_all(root, ec);
        fs::copy(assets, root, fs::copy_options::recursive, ec);
        fs::create_directories(root / "daily", ec);
    }
    ~ScratchAssets() {
        std::error_code ec;
        // This overload reports file errors without throwing; an exception leaving a destructor
        // would end the program.
        fs::remove_all(root, ec);
    }
};

// Copied on the first call and removed at normal program exit. Later calls get the same folder
// whatever they pass, so a process works with one assets folder.
const ScratchAssets& scratchAssets(const std::string& assets) {
    static const ScratchAssets scratch(assets);
    return scratch;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

// Read once and kept, as each solved candidate is compared with the whole set. The options of the
// first call decide which files are read.
const std::vector<LevelSignature>& shippedSignatures(const Options& options) {
    static const std::vector<LevelSignature> sigs = [&] {
        std::vector<LevelSignature> out;
        for (const std::string& f : shippedLevelFiles(options)) out.push_back(signatureOf(f));
        return out;
    }();
    return sigs;
}

// Sorts a copy, so the caller's order stays. An even count gives the mean of the middle two: 0.2,
// 0.4, 0.6, 0.8 gives 0.5.
double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

/// How far a median lies outside the band (0 inside it).
double outside(double rate, const DailyBand& band) {
    // With a band of 0.4 to 0.6, a rate of 0.7 gives 0.1 and 0.35 gives 0.05; both edges count as
    // inside.
    return rate < band.lowRate ? band.lowRate - rate : rate > band.highRate ? rate - band.highRate : 0.0;
}

}  // namespace

// Names 40 files, 01 to 20 in each set, without looking whether they exist.
std::vector<std::string> shippedLevelFiles(const Options& options) {
    const std::string assets = options.assetsDir.empty() ? std::string(GETAWAY_ASSETS_DIR) : options.assetsDir;
    std::vector<std::string> out;
    for (const char* set : {"easy", "hard"})
        for (int i = 1; i <= 20; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s/levels/%s/%02d.json", assets.c_str(), set, i);
            out.push_back(name);
        }
    return out;
}

std::string withHintRoute(const std::string& levelText, const Outcome& won) {
    // The last argument turns parse exceptions off: bad text gives a discarded value, which is not
    // an object, so the text comes back unchanged.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(levelText, nullptr, false);
    if (!j.is_object() || !j.contains("children")) return levelText;
    nlohmann::ordered_json points = nlohmann::ordered_json::array(), frames = nlohmann::ordered_json::array();
    for (size_t k = 0; k < won.drag.size(); ++k) {
        const auto& p = won.drag[k].point;
        // Drops a point equal to the one before it together with its frame, so points and frames
        // stay equal in length. A pointer at rest over frames 10 to 12 leaves just the entry of
        // frame 10.
        if (k > 0 && p == won.drag[k - 1].point) continue;
        // Widened to double before rounding to thousandths, so the text gets 1.235 and not the
        // long digits of a float.
        auto r = [](float v) { return std::round(double(v) * 1000.0) / 1000.0; };
        points.push_back({r(p.x), r(p.y), r(p.z)});
        frames.push_back(won.drag[k].frame);
    }
    j["children"].push_back({{"name", "Hint Route"},
                             {"position", {0, 0, 0}},
                             {"components", {{{"type", "HintRoute"}, {"points", points}, {"frames", frames},
                                              {"release", won.releaseFrame}, {"taps", won.presses}}}}});
    return j.dump(1) + "\n";
}

namespace {

/// Where candidates are written and played.
struct Bench {
    Options solver;
    // file is relative to the assets folder, as the solver is given it, and fileOnDisk is the same
    // file's full path for writing. routed is the full path of the copy with the hint route.
    std::string file, fileOnDisk, routed;
};

Bench benchFor(const DailySearchOptions& options) {
    const std::string assets = options.solver.assetsDir.empty() ? std::string(GETAWAY_ASSETS_DIR) : options.solver.assetsDir;
    const ScratchAssets& scratch = scratchAssets(assets);
    Bench b;
    b.solver = options.solver;
    b.solver.assetsDir = scratch.root.string();
    b.file = "daily/candidate.json";
    b.fileOnDisk = (scratch.root / b.file).string();
    b.routed = (scratch.root / "daily/candidate_route.json").string();
    return b;
}

/// One candidate solved, compared with the shipped levels and rated, with what the choice keeps.
struct Proof {
    DailyTry t;
    Outcome o;
    std::string withRoute;
    std::vector<double> rates;
    double nearest = 0.0;
    std::string nearestLevel;
    bool timingOk = false;
    double off = 0.0;  ///< how far outside the band (0 inside)
};

// Goes from solving to comparing to rating and returns at the first check that fails, with the
// reason in why. rated is set after both early returns, which is how findDaily() tells a candidate
// with rates from one without.
Proof prove(const daily::Candidate& c, const DailySearchOptions& options, const Bench& bench) {
    Proof p;
    DailyTry& t = p.t;
    t.index = c.index;
    t.paceMilli = c.paceMilli;
    writeFile(bench.fileOnDisk, c.text);
    p.o = solveLevel(bench.file, bench.solver);
    const Outcome& o = p.o;
    t.won = o.won;
    // Stays infinite when the play has no timing windows, and such a play passes the check against
    // the band.
    t.narrowestWindow = std::numeric_limits<double>::infinity();
    for (double w : o.windows) t.narrowestWindow = std::min(t.narrowestWindow, w);
    if (!o.won) {
        t.why = "not won by the solver: " + o.detail;
        return p;
    }
    p.withRoute = withHintRoute(c.text, o);
    writeFile(bench.routed, p.withRoute);
    const LevelSignature sig = signatureOf(bench.routed);
    p.nearest = std::numeric_limits<double>::infinity();
    for (const LevelSignature& s : shippedSignatures(options.solver)) {
        const double d = distinctness(sig, s);
        if (d < p.nearest) p.nearest = d, p.nearestLevel = s.level;
    }
    t.distinct = sig.problem.empty() && p.nearest >= kDistinctEnough;
    if (!t.distinct) {
        t.why = sig.problem.empty() ? "a near copy of " + p.nearestLevel : sig.problem;
        return p;
    }
    // The family plays the solver's winning play as people would.
    for (const FamilyMember& m : playerFamily()) {
        ModelResult all;
        const int seeds = int(m.seeds.size());
        for (int s = 0; s < seeds; ++s) {
            // Shares the tries out over the seeds, the remainder going to the first ones: 10 tries
            // over 3 seeds are 4, 3 and 3.
            const int tries = options.triesPerMember / seeds + (s < options.triesPerMember % seeds ? 1 : 0);
            if (tries <= 0) continue;
            const ModelResult r = tryAsPlayer(bench.file, o, tries, m.seeds[size_t(s)], m.player, bench.solver);
            all.tries += r.tries;
            all.wins += r.wins;
        }
        p.rates.push_back(all.winRate());
    }
    t.rated = true;
    t.median = median(p.rates);
    p.timingOk = t.narrowestWindow >= options.band.narrowestWindow;
    // Rates are fractions, so the extra 1.0 puts a candidate with too narrow a window behind those
    // that miss the band by rate alone.
    p.off = outside(t.median, options.band) + (p.timingOk ? 0.0 : 1.0);
    if (p.off > 0.0) t.why = p.timingOk ? "rated outside the band" : "a timing window narrower than the band allows";
    return p;
}

}  // namespace

DailyTry proveCandidate(int64_t day, int layout, int paceMilli, const DailySearchOptions& options) {
    return prove(daily::makeCandidate(day, layout, paceMilli), options, benchFor(options)).t;
}

DailyChoice findDaily(int64_t day, const DailySearchOptions& options) {
    const std::clock_t cpuStart = std::clock();
    DailyChoice choice;
    choice.day = day;
    const Bench bench = benchFor(options);
    double bestOutside = std::numeric_limits<double>::infinity();

    int layout = 0, pace = 0, pacesTried = 0, lastPace = 0;
    double lastRate = 0.0;
    bool nextLayout = true;
    while (choice.candidatesDrawn < options.maxCandidates) {
        if (nextLayout) {
            if (choice.candidatesDrawn > 0) ++layout;
            pace = 0;
            pacesTried = 0;
            lastPace = 0;
            nextLayout = false;
        }
        const daily::Candidate c = daily::makeCandidate(day, layout, pace);
        // A new layout is asked for with pace 0; the pace the candidate reports is the one to
        // record and to retune from.
        pace = c.paceMilli;
        ++pacesTried;
        // Each pace of a layout counts against maxCandidates, not just each layout.
        ++choice.candidatesDrawn;
        const Proof p = prove(c, options, bench);
        const DailyTry& t = p.t;
        // Not won, or too near a shipped level: such a candidate cannot be chosen, and the search
        // goes on to another layout instead of another pace.
        if (!t.rated) {
            choice.tries.push_back(t);
            nextLayout = true;
            continue;
        }
        const bool timingOk = p.timingOk;
        const double off = p.off;
        const std::vector<double>& rates = p.rates;
        const Outcome& o = p.o;
        const double nearest = p.nearest;
        const std::string& nearestLevel = p.nearestLevel;
        const std::string& withRoute = p.withRoute;
        if (options.verbose)
            std::fprintf(stderr, "daily %s layout %d pace %d: median %.0f%%, window %.2f s%s%s\n", daily::formatDate(day).c_str(),
                         layout, pace, t.median * 100.0, t.narrowestWindow, t.why.empty() ? "" : ": ", t.why.c_str());
        choice.tries.push_back(t);
        // Strictly less, so the earlier of two equal candidates stays. One outside the band is
        // kept as well, as the best so far in case none lands inside.
        if (off < bestOutside) {
            bestOutside = off;
            choice.found = true;
            choice.inBand = off == 0.0;
            choice.candidate = layout;
            choice.paceMilli = pace;
            choice.median = t.median;
            choice.lowest = *std::min_element(rates.begin(), rates.end());
            choice.highest = *std::max_element(rates.begin(), rates.end());
            choice.narrowestWindow = t.narrowestWindow;
            // Keeps the last folder and the bare file name: levels/easy/07.json becomes easy/07.
            choice.nearestLevel = fs::path(nearestLevel).parent_path().filename().string() + "/" + fs::path(nearestLevel).stem().string();
            choice.nearestDistance = nearest;
            choice.family = o.family;
            choice.archetype = std::string(daily::padName(c.archetype.pad)) + " pad, " + daily::bandName(c.archetype.first) +
                               " then " + daily::bandName(c.archetype.second);
            choice.idea = c.idea;
            choice.levelText = c.text;
            choice.levelWithRoute = withRoute;
        }
        if (choice.inBand) break;
        // Outside the band: the same layout once more at a pace moved towards it, if there is room.
        // With two rated paces of the layout, the line through them aims at the band's middle;
        // with one, a step of a third.
        int retuned = pace;
        // A win rate above the band raises the pace and one below lowers it: from 1000 to 1333 or
        // to 750.
        if (timingOk && t.median > options.band.highRate) retuned = pace * 4 / 3;
        if (timingOk && t.median < options.band.lowRate) retuned = pace * 3 / 4;
        if (timingOk && lastPace > 0 && lastRate != t.median) {
            const double middle = 0.5 * (options.band.lowRate + options.band.highRate);
            // Say 1000 won 0.8 and 1325 won 0.6: a middle of 0.5 gives 1325 + (-0.1) * (-325) /
            // 0.2 = 1487.5. The test for unequal rates above prevents a division by zero, and the
            // clamp below holds the step between half and double the pace.
            const double aimed = pace + (middle - t.median) * double(lastPace - pace) / (lastRate - t.median);
            retuned = int(std::clamp(aimed, pace * 0.5, pace * 2.0));
        }
        // Zero means there is no earlier pace to draw the line through.
        lastPace = timingOk ? pace : 0;
        lastRate = t.median;
        // Rounds to the nearest multiple of 25, so 1333 becomes 1325, and then keeps to the
        // allowed range.
        retuned = std::clamp((retuned + 12) / 25 * 25, daily::kMinPaceMilli, daily::kMaxPaceMilli);
        // The layout is given up when retuning leads back to the same pace or its share of paces
        // is used up.
        if (retuned == pace || pacesTried >= options.pacesPerLayout) {
            nextLayout = true;
        } else {
            pace = retuned;
        }
    }
    // The chosen try carries no reason, even when it lies outside the band; the others still say
    // why they were passed over.
    for (DailyTry& t : choice.tries)
        if (t.index == choice.candidate && t.paceMilli == choice.paceMilli) t.why.clear();
    choice.cpuSeconds = double(std::clock() - cpuStart) / double(CLOCKS_PER_SEC);
    return choice;
}

}  // namespace getaway::solver
