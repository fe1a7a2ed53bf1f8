// getaway_bench [--repeats N] [--bench-seconds S] [--skip-benchmarks]
//
// Runs every measurement of the game's speed and memory and prints one Markdown table, each
// figure beside its floor measured in the same run. Run it from scripts/bench (a release build,
// under xvfb-run when there is no display, so that the window figures are measured too).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/report/Battery.h"
#include "bench/report/Benchmarks.h"
#include "bench/report/Context.h"
#include "bench/report/Memory.h"
#include "bench/report/ModelCost.h"
#include "bench/report/Process.h"
#include "bench/report/Startup.h"
#include "bench/report/Table.h"
#include "common/cli/StrictOptions.h"

namespace {

// Takes the first line starting with "model name" and skips two characters from its colon, the
// colon and the space after it. When the file cannot be opened or holds no such line, the heading
// says "unknown CPU".
std::string cpuModel() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

// The file's first line is a key followed by a count in kB, so two extractions reach the total:
// 16777216 kB gives 16. If the file cannot be opened, kb keeps its 0.
double memoryGb() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long kb = 0;
    in >> key >> kb;
    return double(kb) / (1024.0 * 1024.0);
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", std::gmtime(&now));
    return text;
}

// Starts the empty-window program once more just to read the renderer line it prints, and keeps
// what follows the first ": ". main calls it only when there is a display.
std::string rendererName(const bench::Context& ctx) {
    const bench::ChildRun run = bench::runChild({ctx.bin("floor_empty_window")}, bench::quietEnvironment(), 30);
    const bench::StampedLine* l = run.find("renderer: ");
    return l ? l->text.substr(l->text.find(": ") + 2) : "no OpenGL renderer";
}

}  // namespace

// Progress goes to stderr and the table to stdout, so redirecting stdout saves the report alone.
// The table is printed once, after the last measurement, with the rows in the order of the calls
// below.
int main(int argc, char** argv) {
    bench::Context ctx;
    bool skipBenchmarks = false;
    CLI::App app("Measures the game's speed and memory and prints one table, each figure beside its floor.",
                 "getaway_bench");
    // Has to come before the options are added, because CLI11 copies the option defaults into each
    // option as it is created.
    cli::keepRules(app);
    app.add_option("--repeats", ctx.repeats, "timed starts per figure (default 7)")
        ->type_name("N")->transform(cli::wholeNumber(1, 1000));
    app.add_option("--bench-seconds", ctx.benchSeconds, "minimum time of each Google Benchmark case")
        ->type_name("S")->transform(cli::decimal(0, 3600));
    app.add_flag("--skip-benchmarks", skipBenchmarks, "leave out the Google Benchmark programs");
    // Zero ends the run too: it means the help text was printed, so only a negative code goes on.
    if (const int code = cli::parseOrExit(app, argc, argv); code >= 0) return code;
    const bool benchmarks = !skipBenchmarks;
    namespace fs = std::filesystem;
    // Resolved from the running program itself, so the current folder does not matter.
    ctx.binDir = fs::read_symlink("/proc/self/exe").parent_path().string();
    ctx.assetsDir = GETAWAY_ASSETS_DIR;
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array and not
    // a pointer to a literal.
    char scratch[] = "/tmp/getaway-bench-XXXXXX";
    if (!mkdtemp(scratch)) {
        std::perror("getaway_bench: scratch folder");
        return 1;
    }
    ctx.scratchDir = scratch;
    const char* display = std::getenv("DISPLAY");
    // A DISPLAY that is set but empty counts as no display.
    ctx.display = display && *display;

    std::vector<bench::Row> rows;
    std::fprintf(stderr, "getaway_bench: frame cost...\n");
    // Runs first because the frame cost, theme, model, stress and memory rows all take its
    // results. With --skip-benchmarks the results are empty, and the row functions are still
    // called with them.
    const bench::CaseResults frame = benchmarks ? bench::runBenchmarkProgram(ctx, "bench_frame") : bench::CaseResults{};
    std::fprintf(stderr, "getaway_bench: start-up and scene loads...\n");
    bench::measureStartUp(ctx, rows);
    std::fprintf(stderr, "getaway_bench: idle, opening and closing...\n");
    bench::measureBattery(ctx, rows);
    bench::measureSceneLoads(ctx, rows);
    bench::frameCostRows(frame, rows);
    bench::themeRow(frame, rows);
    std::fprintf(stderr, "getaway_bench: the models against the game before them...\n");
    bench::modelCostRows(ctx, frame, rows);
    std::fprintf(stderr, "getaway_bench: stress...\n");
    const bench::CaseResults stress = benchmarks ? bench::runBenchmarkProgram(ctx, "bench_stress") : bench::CaseResults{};
    bench::stressRows(stress, frame, rows);
    std::fprintf(stderr, "getaway_bench: settings store...\n");
    const bench::CaseResults store = benchmarks ? bench::runBenchmarkProgram(ctx, "bench_store") : bench::CaseResults{};
    bench::storeRows(store, rows);
    std::fprintf(stderr, "getaway_bench: text...\n");
    const bench::CaseResults text = benchmarks ? bench::runBenchmarkProgram(ctx, "bench_text") : bench::CaseResults{};
    bench::textRows(text, rows);
    std::fprintf(stderr, "getaway_bench: sound...\n");
    const bench::CaseResults audio = benchmarks ? bench::runBenchmarkProgram(ctx, "bench_audio") : bench::CaseResults{};
    bench::soundRows(audio, rows);
    std::fprintf(stderr, "getaway_bench: solver and memory...\n");
    bench::measureSolverAndMemory(ctx, frame, rows);

    const std::string heading = "Measured " + today() + " on " + cpuModel() + " (" +
                                std::to_string(std::thread::hardware_concurrency()) + " hardware threads, " +
                                bench::fixed(memoryGb(), 0) + " GB), release build; drawing: " +
                                (ctx.display ? rendererName(ctx) : std::string("none (no display)")) + ".";
    bench::printTable(rows, heading);
    // The error_code overload reports failure without throwing, so a folder that cannot be removed
    // does not end the run badly after the table is out.
    std::error_code ec;
    fs::remove_all(ctx.scratchDir, ec);
    return 0;
}
