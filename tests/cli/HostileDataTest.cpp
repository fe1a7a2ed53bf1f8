// A level file that is broken, hostile or huge never crashes or stalls the game: each case is
// played through the real "Game" scene of the game binary (built with the sanitizers), and must
// end within 2 s with exactly the lines given on stderr, each naming the file, the object and the
// field and saying what was expected.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/ReadFile.h"

namespace fs = std::filesystem;

namespace {

/// A small level that can be won: a yard, a start, one runner and a bay, from shipped templates.
/// `more` is spliced in after them (objects, or fields of the level's root when it starts so).
std::string level(const std::string& more = "", const std::string& rootName = R"("Fixture")") {
    // `rootName` is JSON text put in as it stands, so the default carries its own quotes and a
    // case can pass an array instead. The root has four children of its own, which makes the first
    // object in `more` children[4], the index one expected message names. This text is 584 bytes
    // long; with the ", " separator and 100,000 nested children of 29 bytes each it gives the
    // 2900586 bytes another case expects, so even a changed indent alters that number.
    return R"({"name": )" + rootName + R"(, "children": [
        {"name": "Yard", "components": [{"type": "GroundCollider"}],
         "children": [{"name": "Ground", "scale": [1, 1, 1.6], "components": [{"type": "MeshRenderer", "mesh": "plane"}]}]},
        {"template": "templates/start.json", "name": "Start", "position": [0, 0, -6]},
        {"name": "Prisoners", "components": [{"type": "PrisonerControl"}],
         "children": [{"template": "templates/runner.json", "name": "Prisoner 1", "position": [0, 0, -7]}]},
        {"template": "templates/zone.json", "name": "Bay 1", "position": [3, 0, 6]})" +
           (more.empty() ? "" : ", " + more) + "]}";
}

/// `text` with its first `from` replaced by `to`.
std::string swapped(std::string text, const std::string& from, const std::string& to) {
    // If `from` is not found the text comes back unchanged, so an edit to level() that misses the
    // pattern leaves a sound level, and the case fails for want of its expected line.
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// `n` must not be negative: the cast to size_t would turn it into a huge reservation.
std::string repeat(const std::string& s, int n) {
    std::string r;
    r.reserve(s.size() * size_t(n));
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// Each runner takes 42 bytes plus a comma, so 20,000 of them come to about 860,000 bytes. That
// stays below the 1048576 a file may hold, so the case reaches the limit on objects and not the
// one on size.
std::string runners(int n) {
    std::string r = R"({"name": "Crowd", "components": [{"type": "PrisonerControl"}], "children": [)";
    for (int i = 0; i < n; ++i) r += std::string(i ? "," : "") + R"({"name": "Runner", "position": [0, 0, -7]})";
    return r + "]}";
}

struct Case {
    const char* what;
    std::string levelText;  ///< written over levels/hard/01.json (the level an empty store plays)
    std::vector<std::string> lines;  ///< exactly these lines on stderr, in order
    bool directory = false;          ///< a directory in the level file's place instead
};

const std::string kLevel = "levels/hard/01.json";
const std::string kRef = "scenes/game.json: object 'GameManager', component 'GameManager', field 'HardLevels': ";

// The nesting cases are sized to hit one limit each. 100,000 arrays take 200,000 bytes, 100,000
// objects 700,001 and 30,000 children about 480,000, all below the 1048576-byte limit, so their
// depth stops them; 100,000 named children exceed it and are turned down for size.
std::vector<Case> cases() {
    return {
        {"a sound level", level(), {}},
        {"arrays nested 100,000 deep", repeat("[", 100000) + repeat("]", 100000),
         {kLevel + ": arrays and objects are nested more than 160 deep"}},
        {"objects nested 100,000 deep", repeat(R"({"a": )", 100000) + "1" + repeat("}", 100000),
         {kLevel + ": arrays and objects are nested more than 160 deep"}},
        {"children nested 100,000 deep", level(repeat(R"({"name": "D", "children": [)", 100000) + repeat("]}", 100000)),
         {kLevel + ": holds 2900586 bytes, more than the 1048576 a data file may hold"}},
        {"children nested 30,000 deep", level(repeat(R"({"children": [)", 30000) + repeat("]}", 30000)),
         {kLevel + ": arrays and objects are nested more than 160 deep"}},
        {"a directory in the level file's place", "", {kRef + "template file 'levels/hard/01.json' is a directory, not a file"}, true},
        {"a name that is not a string on a template reference",
         level(R"({"template": "templates/zone.json", "name": 5, "position": [-3, 0, 6]})"),
         {kLevel + ": object 'templates/zone.json': field 'name' must be a string"}},
        {"a name that is not a string at the level's root", level("", R"(["Fixture"])"),
         {kLevel + ": object '(unnamed)': field 'name' must be a string"}},
        {"20,000 runners", level(runners(20000)),
         {kLevel + ": object 'Runner': the load makes more than 2000 objects; none of it is built"}},
        {"an object 563,066 m away", level(R"({"name": "Far", "position": [563066, 0, 0]})"),
         {kLevel + ": object 'Far': field 'position' is out of range ([563066,0,0]; each part within 10000 m of the origin)"}},
        {"ground 5 km across under the yard",
         swapped(level(), R"("scale": [1, 1, 1.6])", R"("scale": [500, 1, 1.6])"),
         {"YardScenery: the yard 'Yard' spans 5000 x 16 m, more than 400 m a side; no land is laid around it"}},
        {"a template path out of the assets folder", level(R"({"template": "../../../../etc/passwd"})"),
         {kLevel + ": object '../../../../etc/passwd', field 'template': must be a path inside the assets folder, without '..', not '../../../../etc/passwd'"}},
        {"a template path that is a device", level(R"({"template": "/dev/zero", "name": "Zero"})"),
         {kLevel + ": object 'Zero', field 'template': must be a path inside the assets folder, not '/dev/zero'"}},
        {"a template path that is not a string", level(R"({"template": 5, "name": "Five"})"),
         {kLevel + ": object 'Five', field 'template': must name a template: a file inside the assets folder or \"#name\" of this file"}},
        {"a model path out of the assets folder",
         level(R"({"name": "Prop", "components": [{"type": "ModelRenderer", "model": "../data/models/car.glb"}]})"),
         {kLevel + ": object 'Prop', component 'ModelRenderer', field 'model': must be a path inside the assets folder, without '..', not '../data/models/car.glb'"}},
        {"a level that cannot be won", swapped(level(), R"("template": "templates/zone.json", "name": "Bay 1")", R"("name": "Not a bay")"),
         {kLevel + ": the level cannot be won as built: it has no parking bay (an object tagged 'park')"}},
        {"a width of 1e29", level(R"({"name": "Beat", "components": [{"type": "LineRenderer", "points": [[0, 0, 0], [1, 0, 0]], "width": 1e29}]})"),
         {kLevel + ": object 'Beat', component 'LineRenderer', field 'width': is out of range (1e+29; a number from -100000 to 100000)"}},
        {"a width of -1e30", level(R"({"name": "Beat", "components": [{"type": "LineRenderer", "points": [[0, 0, 0], [1, 0, 0]], "width": -1e30}]})"),
         {kLevel + ": object 'Beat', component 'LineRenderer', field 'width': is out of range (-1e+30; a number from -100000 to 100000)"}},
        {"a position of 1e308", level(R"({"name": "Far", "position": [1e308, 0, 0]})"),
         {kLevel + ": object 'Far': field 'position' is out of range ([1e+308,0,0]; each part within 10000 m of the origin)"}},
        {"a field of view of 0", level(R"({"name": "Eye", "components": [{"type": "Camera", "fieldOfView": 0}]})"),
         {kLevel + ": object 'Eye', component 'Camera', field 'fieldOfView': is out of range (0; degrees from 1 to 179)"}},
        {"equal fit bounds", level(R"({"name": "Eye", "components": [{"type": "Camera", "fitMin": [1, 0, 1], "fitMax": [1, 0, 1]}]})"),
         {kLevel + ": object 'Eye', component 'Camera', field 'fitMax': needs both fitMin and fitMax, with fitMin below fitMax on x and z and not above it on y; no fit"}},
        {"a field given twice", level(R"({"name": "Twice", "position": [0, 0, 0], "position": [1, 0, 0]})"),
         {kLevel + ": children[4]: field 'position' is given twice; each field may appear once"}},
    };
}

struct Played {
    std::vector<std::string> lines;
    double seconds = 0;
    int exitCode = -1;
};

Played play(const fs::path& assets, const fs::path& scratch) {
    const fs::path err = scratch / "err.txt", data = scratch / "data";
    // The data folder is dropped before the run, so nothing stored by the previous case can change
    // which level is played.
    fs::remove_all(data);
    // The dummy SDL drivers let the game run without a screen or sound device, and detect_leaks=0
    // leaves out the leak check at exit. The quotes keep paths with spaces in one piece, and the
    // shell empties the stderr file on each run.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" +
                            std::string(GETAWAY_BINARY) + "' --headless --assets-dir '" + assets.string() +
                            "' --data-dir '" + data.string() + "' --scene Game --frames 5 >/dev/null 2>'" +
                            err.string() + "'";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    Played p;
    p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // std::system returns a wait status, not an exit code, so it has to be unpacked. A game killed
    // by a signal shows as -1 or as the shell's 128 plus the signal number, and neither equals 0.
    p.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(readFile(err));
    // Only lines with the game's 9-character prefix count, and the prefix is cut off before
    // comparing. The line on the random seed is dropped because no case lists it. Other text on
    // stderr is not compared.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("getaway: ", 0) == 0 && line.find("random seed") == std::string::npos)
            p.lines.push_back(line.substr(9));
    return p;
}

}  // namespace

TEST(HostileData, EachCaseEndsInUnder2SecondsWithExactlyItsLines) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // The assets are copied there, so cases can overwrite the level without touching the
    // originals.
    const fs::path scratch = fs::temp_directory_path() / ("getaway-hostile-" + std::to_string(::getpid()));
    const fs::path assets = scratch / "assets";
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::copy(GETAWAY_ASSETS_DIR, assets, fs::copy_options::recursive);
    const fs::path file = assets / kLevel;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // Clears either a file or the directory an earlier case may have left; with a directory
        // still in place the stream below could not open.
        fs::remove_all(file);
        // Binary mode keeps the byte count exact, and the temporary stream closes at the end of
        // its statement, so the text is written out before the game starts.
        if (c.directory) fs::create_directories(file);
        else std::ofstream(file, std::ios::binary) << c.levelText;
        const Played p = play(assets, scratch);
        EXPECT_EQ(p.exitCode, 0);
        // Comparing whole vectors makes an extra, missing or reordered line fail. EXPECT rather
        // than ASSERT lets the remaining cases run after a failure.
        EXPECT_EQ(p.lines, c.lines);
        EXPECT_LT(p.seconds, 2.0) << "the case took " << p.seconds << " s";
    }
    fs::remove_all(scratch);
}
