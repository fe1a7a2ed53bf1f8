/*
 * Produces one table row per level and carries it between processes as text. measureLevel solves
 * the level once, then replays that solution with each family member's errors and records the
 * share won. rowLine and parseRowLine are a matched pair, space-separated numbers first and
 * tab-separated text after, so a change to one needs the same change in the other. The level name
 * is not in the line; the reader has to supply it.
 */
#include "tools/solver/Measure.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "tools/solver/PlayerModel.h"

namespace getaway::solver {

namespace {

/// The level file's notes; empty where the file or the field is missing (the row still stands).
void readNotes(const std::string& levelFile, const Options& options, CurveRow& row) {
    std::ifstream in(levelFile);
    if (!in) in.open((options.assetsDir.empty() ? std::string(GETAWAY_ASSETS_DIR) : options.assetsDir) + "/" + levelFile);
    if (!in) return;
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) return;
    if (auto c = j.find("chapter"); c != j.end() && c->is_string()) row.chapter = c->get<std::string>();
    if (auto c = j.find("introduces"); c != j.end() && c->is_string()) row.introduces = c->get<std::string>();
}

/// Tabs and line ends would break the line format; names never hold them, but a file might.
std::string clean(std::string s) {
    std::replace_if(s.begin(), s.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return s;
}

}  // namespace

CurveRow measureLevel(const std::string& levelFile, int triesPerMember, const Options& options) {
    CurveRow row;
    row.level = levelFile;
    readNotes(levelFile, options, row);
    const Outcome o = solveLevel(levelFile, options);
    row.family = o.family.empty() ? "?" : o.family;
    row.solved = o.won;
    row.runners = o.runners;
    // Without any windows the minimum stays infinite, which curveTable prints as "open".
    row.narrowestWindow = INFINITY;
    for (double w : o.windows) row.narrowestWindow = std::min(row.narrowestWindow, w);
    for (const FamilyMember& m : playerFamily()) {
        // An unsolved level has no play to imitate; a 0 for each member keeps memberRates aligned
        // with the family.
        if (!o.won) {
            row.memberRates.push_back(0.0);
            continue;
        }
        ModelResult all;
        const int seeds = int(m.seeds.size());
        for (int s = 0; s < seeds; ++s) {
            // The remainder goes to the first seeds: 10 tries over 4 seeds are 3, 3, 2, 2. Wins
            // and tries are pooled, so a seed with more tries weighs more.
            const int tries = triesPerMember / seeds + (s < triesPerMember % seeds ? 1 : 0);
            const ModelResult r = tryAsPlayer(levelFile, o, tries, m.seeds[size_t(s)], m.player, options);
            all.tries += r.tries;
            all.wins += r.wins;
        }
        row.memberRates.push_back(all.winRate());
    }
    return row;
}

std::string rowLine(const CurveRow& row) {
    std::ostringstream out;
    // Seventeen significant digits bring a double back unchanged.
    out.precision(17);
    out << (row.solved ? 1 : 0) << ' ' << row.runners << ' ' << row.narrowestWindow << ' ' << row.memberRates.size();
    for (double r : row.memberRates) out << ' ' << r;
    out << '\t' << clean(row.family) << '\t' << clean(row.chapter) << '\t' << clean(row.introduces) << '\n';
    return out.str();
}

bool parseRowLine(const std::string& text, CurveRow& row) {
    const size_t tab = text.find('\t');
    if (tab == std::string::npos) return false;
    std::istringstream head(text.substr(0, tab));
    int solved = 0;
    size_t n = 0;
    std::string window;
    // The window is read as a word because stream extraction of a double does not accept "inf".
    // The cap on n bounds the allocation that follows.
    if (!(head >> solved >> row.runners >> window >> n) || n > 1000) return false;
    row.narrowestWindow = window == "inf" ? INFINITY : std::strtod(window.c_str(), nullptr);
    row.memberRates.assign(n, 0.0);
    for (double& r : row.memberRates)
        if (!(head >> r)) return false;
    row.solved = solved != 0;
    std::vector<std::string> fields;
    std::string rest = text.substr(tab + 1);
    if (!rest.empty() && rest.back() == '\n') rest.pop_back();
    std::istringstream tail(rest);
    for (std::string f; std::getline(tail, f, '\t');) fields.push_back(f);
    if (fields.empty()) return false;
    row.family = fields[0];
    // getline yields no field after a final tab, so a line with empty notes gives two fields, not
    // three, and the absent one is read as empty.
    row.chapter = fields.size() > 1 ? fields[1] : "";
    row.introduces = fields.size() > 2 ? fields[2] : "";
    return true;
}

}  // namespace getaway::solver
