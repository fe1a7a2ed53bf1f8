// The forty levels as designed: each one's tutorial route wins when played exactly, no two are
// near copies, the level tool makes the shipped data again, and the difficulty table in
// docs/levels.md was measured on the levels and the solver as they stand.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/solver/Distinctness.h"
#include "tools/solver/Fingerprint.h"
#include "tools/solver/PlayerModel.h"
#include "tools/solver/Solver.h"

namespace {

using nlohmann::json;

std::vector<std::string> shippedLevels() {
    std::vector<std::string> out;
    char buf[64];
    for (const char* set : {"easy", "hard"})
        for (int n = 1; n <= 20; ++n) {
            // Two digits, as the files are named: easy and 1 give "levels/easy/01.json". The easy
            // set comes first, so the first entry is the first easy level.
            std::snprintf(buf, sizeof buf, "levels/%s/%02d.json", set, n);
            out.push_back(buf);
        }
    return out;
}

std::string nameOf(const ::testing::TestParamInfo<std::string>& info) {
    // Cuts the 7 characters of "levels/" and the 5 of ".json": "levels/easy/01.json" becomes
    // "easy/01", then "easy_01", as GoogleTest takes only letters, digits and underscores in a
    // parameter's name.
    std::string name = info.param.substr(7, info.param.size() - 7 - 5);
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

json readJson(const std::string& path) {
    std::ifstream in(path);
    // Does not throw: a file that cannot be opened gives null and broken JSON gives a discarded
    // value. Neither is an object, so the caller's is_object() check catches both.
    return in ? json::parse(in, nullptr, false) : json();
}

/// The level's baked hint route as the play it was taken from: the finger's point at every frame
/// from the press to the release, the release and the taps.
bool hintPlay(const json& level, getaway::solver::Replay& play, std::vector<engine::Vec3>& points) {
    for (const json& c : level.value("children", json::array()))
        if (c.value("name", "") == "Hint Route")
            for (const json& comp : c.value("components", json::array())) {
                if (comp.value("type", "") != "HintRoute") continue;
                const json& p = comp["points"];
                const json& f = comp["frames"];
                // Point k belongs to frame k of the route, so lists of different lengths cannot be
                // paired. An empty route is refused too, since the first point and frame are used
                // below without a further check.
                if (!p.is_array() || !f.is_array() || p.size() != f.size() || p.empty()) return false;
                for (const json& q : p) points.emplace_back(q[0].get<float>(), q[1].get<float>(), q[2].get<float>());
                play.releaseFrame = comp["release"].get<long>();
                for (const json& t : comp["taps"]) play.taps.push_back(t.get<long>());
                size_t k = 0;
                // The baked route holds only some frames; between them the finger rests at the
                // last point reached. With frames 10 and 13 and a release at 15, frames 10 to 12
                // get the first point and 13 and 14 the second. The release frame itself gets no
                // drag step.
                for (long frame = f[0].get<long>(); frame < play.releaseFrame; ++frame) {
                    while (k + 1 < f.size() && f[k + 1].get<long>() <= frame) ++k;
                    play.drag.push_back({frame, points[k]});
                }
                // The first hint route found is the one used; later ones are not looked at.
                return true;
            }
    return false;
}

class ShippedDesign : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedDesign, TheHintRoutePlayedExactlyWinsAndRunsFromThePadIntoABay) {
    const json level = readJson(std::string(GETAWAY_ASSETS_DIR) + "/" + GetParam());
    ASSERT_TRUE(level.is_object());
    getaway::solver::Replay play;
    std::vector<engine::Vec3> points;
    // Must come before points.front() below, as it ends the test when the route is missing or
    // empty.
    ASSERT_TRUE(hintPlay(level, play, points)) << "no hint route baked into the level (make_levels.py --bake)";
    const getaway::solver::Layout layout = getaway::solver::inspectLevel(GetParam());
    EXPECT_LT(glm::distance(points.front(), layout.start), 1.2f) << "the route starts on the pad";
    EXPECT_EQ(play.taps.size(), size_t(layout.runners)) << "one tap per runner";
    const getaway::solver::Outcome o = getaway::solver::replay(GetParam(), play);
    EXPECT_TRUE(o.won) << o.detail;
}

INSTANTIATE_TEST_SUITE_P(All, ShippedDesign, ::testing::ValuesIn(shippedLevels()), nameOf);

TEST(LevelDesign, NoTwoLevelsAreNearCopies) {
    std::vector<getaway::solver::LevelSignature> all;
    for (const std::string& f : shippedLevels()) {
        all.push_back(getaway::solver::signatureOf(f));
        // Stops at the first level that cannot be measured, so the comparison below works on
        // complete signatures only.
        ASSERT_EQ(all.back().problem, "");
    }
    // Starting b after a compares each pair once and no level with itself: 40 levels make 780
    // pairs.
    for (size_t a = 0; a < all.size(); ++a)
        for (size_t b = a + 1; b < all.size(); ++b)
            EXPECT_GE(getaway::solver::distinctness(all[a], all[b]), getaway::solver::kDistinctEnough)
                << all[b].level << " is too near " << all[a].level;
}

TEST(LevelDesign, TheMeasureSeesACopyAndTellsOtherLevelsApart) {
    const auto first = getaway::solver::signatureOf("levels/easy/01.json");
    auto moved = first;  // the same puzzle, the route shifted by 30 cm
    for (auto& p : moved.route) p.x += 0.3f;
    // A copy must measure as zero but for rounding. Together with the guarded case below, this
    // shows that the measure can fall on both sides of the limit; one that called everything
    // distinct would pass the test above for any levels.
    EXPECT_LT(getaway::solver::distinctness(first, first), 1e-6);
    EXPECT_LT(getaway::solver::distinctness(first, moved), getaway::solver::kDistinctEnough);
    auto guarded = first;  // the same route past a guard is another puzzle
    guarded.mechanics.push_back("guards");
    EXPECT_GE(getaway::solver::distinctness(first, guarded), getaway::solver::kDistinctEnough);
}

// Runs the command through the shell and returns its output, with errors mixed in. In "cd x &&
// python3 y" the added redirection belongs to python3 alone. `status` is the value from pclose, a
// wait status rather than a plain exit code: 0 means a normal exit with 0, and -1 is set when the
// pipe cannot be opened.
std::string run(const std::string& command, int& status) {
    std::string out;
    // The deleter closes the pipe if an exception leaves the function while output is being
    // gathered.
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!p) {
        status = -1;
        return out;
    }
    std::array<char, 512> buf;
    while (fgets(buf.data(), int(buf.size()), p.get())) out += buf.data();
    // release() hands the pipe over, so that it is closed once, here, where the status can be
    // kept. With get() the deleter would close it a second time.
    status = pclose(p.release());
    return out;
}

TEST(LevelTool, MakesTheShippedLevelsAgainByteForByte) {
    int status = 0;
    // The tool's path is relative, so the command has to change to the source root first.
    const std::string out = run("cd '" + getaway::solver::sourceRoot() + "' && python3 tools/make_levels.py --check", status);
    EXPECT_EQ(status, 0) << out;
}

TEST(LevelTool, RefusesALevelWithoutAStartARunnerOrABayInOneLine) {
    struct Case {
        const char* change;
        const char* message;
    };
    for (const Case& c : {Case{"spec['bays'] = []", "easy/01: no parking bay"},
                          Case{"spec['runners'] = 0", "easy/01: no runner"},
                          Case{"spec['start'] = None", "easy/01: no start pad"}}) {
        // The change is pasted in as a line of Python that spoils the spec of the first shipped
        // level before it is built. Only LevelError is caught: another exception prints a
        // traceback, and a build that succeeds prints "built"; both fail the search for the
        // message.
        const std::string script = "import sys; sys.path.insert(0, 'tools'); import make_levels as m\n"
                                   "s, p, spec = m.shipped()[0]\n" +
                                   std::string(c.change) +
                                   "\ntry:\n    m.build_level(s, p, spec)\n    print('built')\n"
                                   "except m.LevelError as e:\n    print('make_levels: %s' % e)\n";
        // The temporary stream closes the script at the end of this statement, before python3
        // reads it.
        std::ofstream(::testing::TempDir() + "/refuse.py") << script;
        int status = 0;
        const std::string out =
            run("cd '" + getaway::solver::sourceRoot() + "' && python3 " + ::testing::TempDir() + "/refuse.py", status);
        EXPECT_NE(out.find(c.message), std::string::npos) << c.change << ": " << out;
        // One newline means one line of output. As run() mixes in the error stream, a traceback or
        // a warning beside the right message fails here.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}

TEST(DifficultyTable, WasMeasuredOnTheShippedLevelsAndTheSolverAsTheyStand) {
    // The long measurement runs in scripts/level_report, which writes the table into docs/levels.md
    // with the fingerprints of what it measured; here only the fingerprints are compared.
    const std::string root = getaway::solver::sourceRoot();
    std::ifstream in(root + "/docs/levels.md");
    ASSERT_TRUE(in);
    std::stringstream doc;
    doc << in.rdbuf();
    // The sentence must stand in the document character for character, backticks included. A
    // change to the level data, the solver or the player family alters its fingerprint, so this
    // test fails until the table has been measured again.
    const std::string line = "Measured on level data `" + getaway::solver::levelDataFingerprint(root) + "`, solver `" +
                             getaway::solver::solverFingerprint(root) + "`, player family `" +
                             getaway::solver::familyFingerprint() + "`";
    EXPECT_NE(doc.str().find(line), std::string::npos)
        << "docs/levels.md's table is not the one for the levels and solver as they stand: run scripts/level_report\n"
        << "expected: " << line;
}

}  // namespace
