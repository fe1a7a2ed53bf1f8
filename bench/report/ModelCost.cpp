#include "bench/report/ModelCost.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/report/Process.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

/// The commit whose data is the game before its models: the parent of the one that brought them.
constexpr const char* kBeforeModels = "e87ad51^";
/// The most a frame with the models may take, as a share of the frame before them.
constexpr double kFrameGoal = 1.5;

double mb(long kb) { return double(kb) / 1024.0; }

/// Bytes of the shipped model files.
long modelBytes(const Context& ctx) {
    long bytes = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(ctx.assetsDir) / "models", ec))
        if (e.is_regular_file() && e.path().extension() == ".glb") bytes += long(e.file_size());
    return bytes;
}

/// The data before the models, with today's levels and texts, under the scratch folder; empty
/// (and `why` set) when it cannot be made.
std::string beforeModelsData(const Context& ctx, std::string& why) {
    const fs::path repo = fs::path(ctx.assetsDir).parent_path();
    const fs::path dir = fs::path(ctx.scratchDir) / "before-models";
    const std::string tar = (fs::path(ctx.scratchDir) / "before-models.tar").string();
    fs::create_directories(dir);
    const ChildRun archive = runChild({"/usr/bin/git", "-C", repo.string(), "archive", "--format=tar", "-o", tar,
                                       kBeforeModels, "data"}, {}, 60);
    if (archive.exitCode != 0) {
        why = std::string("not measured: no history of commit ") + kBeforeModels + " here";
        return "";
    }
    const ChildRun unpack = runChild({"/usr/bin/tar", "-xf", tar, "-C", dir.string()}, {}, 60);
    if (unpack.exitCode != 0) {
        why = "not measured: the old data did not unpack";
        return "";
    }
    const fs::path data = dir / "data";
    std::error_code ec;
    for (const char* kept : {"levels", "locale"}) {
        fs::remove_all(data / kept, ec);
        fs::copy(fs::path(ctx.assetsDir) / kept, data / kept, fs::copy_options::recursive, ec);
        if (ec) {
            why = std::string("not measured: today's ") + kept + " did not copy: " + ec.message();
            return "";
        }
    }
    return data.string();
}

/// Peak resident memory of `--scene Game` standing 3 s over `data`, one start.
long gamePeakKb(const Context& ctx, const std::string& data, const std::string& name) {
    const std::string dir = ctx.dataDir(name);
    const ChildRun run = runChild({ctx.bin("getaway"), "--assets-dir", data, "--data-dir", dir, "--scene", "Game",
                                   "--seconds", "3"}, quietEnvironment());
    return run.started && !run.timedOut && run.exitCode == 0 ? run.peakRssKb : -1;
}

Row notMeasured(const std::string& figure, const std::string& why) {
    Row row;
    row.figure = figure;
    row.measured = why;
    return row;
}

}  // namespace

void modelCostRows(const Context& ctx, const CaseResults& frame, std::vector<Row>& rows) {
    const std::string memoryFigure = "Peak memory, windowed \"Game\" scene, level 1 standing 3 s";
    const char* frameFigures[2][2] = {{"BM_Frame/drag_drawn", "\"Game\" frame with the models, drag being drawn (wall)"},
                                      {"BM_Frame/run_drawn", "\"Game\" frame with the models, runners moving (wall)"}};
    std::string why;
    const std::string before = ctx.display ? beforeModelsData(ctx, why) : "";
    if (!ctx.display) why = "not measured: no display";
    if (before.empty()) {
        rows.push_back(notMeasured(memoryFigure, why));
        for (const auto& f : frameFigures) rows.push_back(notMeasured(f[1], why));
        return;
    }

    // A start of each first, so that neither side pays for filling Mesa's shader cache; then the
    // two alternated, so that the machine's drift falls on both.
    gamePeakKb(ctx, before, "models-warm-before");
    gamePeakKb(ctx, ctx.assetsDir, "models-warm-today");
    std::vector<double> withModels, without;
    const int starts = std::max(3, ctx.repeats);
    for (int i = 0; i < starts; ++i) {
        if (const long kb = gamePeakKb(ctx, before, "models-before"); kb > 0) without.push_back(double(kb));
        if (const long kb = gamePeakKb(ctx, ctx.assetsDir, "models-today"); kb > 0) withModels.push_back(double(kb));
    }
    Row memory;
    memory.figure = memoryFigure;
    const double files = double(modelBytes(ctx)) / 1024.0;  // KB
    memory.goal = "<= before + the model files (" + fixed(files / 1024.0, 2) + " MB)";
    if (withModels.empty() || without.empty()) {
        memory.measured = "failed";
    } else {
        const double m = median(withModels), b = median(without);
        memory.measured = fixed(mb(long(m)), 1) + " MB";
        memory.floor = std::string("the same build before the models (data of ") + kBeforeModels + ") " +
                       fixed(mb(long(b)), 1) + " MB";
        memory.ratio = ratioOf(m, b);
        memory.verdict = m - b <= files ? "met" : "MISSED";
        memory.note = "+" + fixed(mb(long(m - b)), 2) + " MB; medians of " + std::to_string(starts) +
                      " starts each, alternated";
    }
    rows.push_back(memory);

    // Without this run's frame benchmark (--skip-benchmarks) there is nothing to set it beside.
    const CaseResults old = frame.empty() ? CaseResults{}
                                          : runBenchmarkProgram(ctx, "bench_frame", {"--benchmark_filter=drawn"},
                                                                {"GETAWAY_ASSETS_DIR=" + before});
    for (const auto& f : frameFigures) {
        Row row;
        row.figure = f[1];
        const auto now = frame.find(f[0]);
        const auto then = old.find(f[0]);
        const bool ok = now != frame.end() && then != old.end() && now->second.realMs > 0 && then->second.realMs > 0;
        if (!ok) {
            row.measured = "not measured";
            rows.push_back(row);
            continue;
        }
        row.measured = fixed(now->second.realMs, 1) + " ms";
        row.floor = "the same build before the models " + fixed(then->second.realMs, 1) + " ms";
        row.ratio = ratioOf(now->second.realMs, then->second.realMs);
        row.goal = "<= " + fixed(kFrameGoal, 1) + "x";
        row.verdict = now->second.realMs <= kFrameGoal * then->second.realMs ? "met" : "MISSED";
        const auto draws = [](const CaseResult& r) {
            const auto it = r.counters.find("drawCalls");
            return it == r.counters.end() ? std::string("?") : fixed(it->second, 0);
        };
        row.note = "draw calls " + draws(now->second) + " against " + draws(then->second);
        rows.push_back(row);
    }
}

}  // namespace bench
