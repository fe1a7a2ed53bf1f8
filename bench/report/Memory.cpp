/*
 * Turns one solver run over all levels into two rows, its peak memory and its simulation rate, and
 * adds a row for the windowed menu when there is a display. Each figure is set beside a floor: a
 * minimal program for memory, the frame benchmark's headless case for speed. The solver's printed
 * lines supply the win note and the frame count, so their wording is part of the contract with
 * this code.
 */
#include "bench/report/Memory.h"

#include <cstdio>
#include <string>

#include "bench/report/Process.h"

namespace bench {

namespace {

// The goal text in memoryRow spells out the same limit, so the two must change together.
constexpr double kMemoryGoalMb = 100;

double mb(long kb) { return double(kb) / 1024.0; }

// A run that did not start or timed out reads "failed" and gets neither ratio nor verdict. A peak
// of 51200 KB becomes 50.0 MB, which is met; exactly 100 MB is a miss, as the comparison is
// strict.
Row memoryRow(const std::string& figure, const ChildRun& run, const std::string& floorName, const ChildRun& floor) {
    Row row;
    row.figure = figure;
    const bool ok = run.started && !run.timedOut;
    row.measured = ok ? fixed(mb(run.peakRssKb), 1) + " MB" : "failed";
    row.floor = floorName + " " + fixed(mb(floor.peakRssKb), 1) + " MB";
    if (ok) row.ratio = ratioOf(double(run.peakRssKb), double(floor.peakRssKb));
    row.goal = "< 100 MB";
    if (ok) row.verdict = mb(run.peakRssKb) < kMemoryGoalMb ? "met" : "MISSED";
    return row;
}

}  // namespace

void measureSolverAndMemory(const Context& ctx, const CaseResults& frame, std::vector<Row>& rows) {
    std::vector<std::string> argv = {ctx.bin("getaway_solve"), "--assets-dir", ctx.assetsDir};
    const std::vector<LevelRef> levels = shippedLevels(ctx);
    for (const LevelRef& l : levels) argv.push_back(l.file);
    // One process plays the whole list, hence a limit of 1800 seconds in place of the default 120.
    const ChildRun solver = runChild(argv, quietEnvironment(), 1800);
    const ChildRun program = runChild({ctx.bin("floor_empty_program")});

    Row memory = memoryRow("Peak memory, headless solver playing all " + std::to_string(levels.size()) + " levels",
                           solver, "empty program", program);
    if (const StampedLine* won = solver.find("levels won")) memory.note = won->text;
    rows.push_back(memory);

    if (ctx.display) {
        const std::string data = ctx.dataDir("memory-window");
        const ChildRun menu = runChild({ctx.bin("getaway"), "--data-dir", data, "--seconds", "3"}, quietEnvironment());
        const ChildRun window = runChild({ctx.bin("floor_empty_window")}, quietEnvironment());
        Row row = memoryRow("Peak memory, windowed menu (3 s from launch)", menu, "empty SDL2 + OpenGL program", window);
        row.note = "Mesa llvmpipe's share is in both";
        rows.push_back(row);
    }

    Row throughput;
    throughput.figure = "Solver throughput over all " + std::to_string(levels.size()) + " levels";
    long frames = 0;
    double seconds = 0;
    const StampedLine* line = solver.find("frames simulated in");
    // Both numbers must be read and the time must be above zero before the division. "120000
    // frames simulated in 40.0 s" gives 3000 frames/s; the count has to open the line for sscanf
    // to match.
    if (line && std::sscanf(line->text.c_str(), "%ld frames simulated in %lf s", &frames, &seconds) == 2 && seconds > 0) {
        const double rate = double(frames) / seconds;
        throughput.measured = fixed(rate, 0) + " frames/s";
        throughput.note = std::to_string(frames) + " frames in " + fixed(seconds, 2) +
                          " s, every trial and the scene loads between them included";
        // The floor is the game's own frame, headless, with nothing to plan or replay.
        auto game = frame.find("BM_Frame/run_headless");
        // A case without a CPU time holds -1, so the test leaves the floor and ratio blank instead
        // of dividing by it. 0.05 ms per frame makes 1000 / 0.05 = 20000 frames/s.
        if (game != frame.end() && game->second.cpuMs > 0) {
            const double floorRate = 1000.0 / game->second.cpuMs;
            throughput.floor = "\"Game\" frames alone " + fixed(floorRate, 0) + " frames/s";
            throughput.ratio = ratioOf(rate, floorRate);
        }
    } else {
        throughput.measured = "failed";
        throughput.note = "the solver printed no frame count (exit " + std::to_string(solver.exitCode) + ")";
    }
    rows.push_back(throughput);
}

}  // namespace bench
