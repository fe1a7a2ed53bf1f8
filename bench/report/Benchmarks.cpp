/*
 * Runs benchmark programs as child processes, reads their JSON output into results keyed by case
 * name, and turns those into rows of the report. The row functions run nothing themselves: they
 * look cases up by exact name, so a case renamed in its benchmark shows up here as "not measured".
 * A row is added even when its case or its floor is missing, without the ratio that needs both.
 * CPU or wall time is chosen row by row, and the two sides of a time ratio use the same one.
 */
#include "bench/report/Benchmarks.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "bench/report/Process.h"

namespace bench {

namespace {

// An unknown unit passes through as if it were milliseconds. The sign survives each branch, so the
// -1 that stands for a missing time is still negative afterwards: -1 ns becomes -0.000001 ms.
double toMs(double value, const std::string& unit) {
    if (unit == "ns") return value / 1e6;
    if (unit == "us") return value / 1e3;
    if (unit == "s") return value * 1e3;
    return value;  // "ms"
}

// Null covers both a case that isn't in the results and one with a negative real time, so callers
// need a single test. The pointer refers into `results` and is good only while that map lives.
const CaseResult* get(const CaseResults& results, const std::string& name) {
    auto it = results.find(name);
    return it == results.end() || it->second.realMs < 0 ? nullptr : &it->second;
}

std::string msText(double ms) {
    if (ms < 0) return "failed";
    if (ms < 0.01) return fixed(ms * 1000, 2) + " µs";
    if (ms < 1) return fixed(ms * 1000, 0) + " µs";
    return fixed(ms, 2) + " ms";
}

// The default of -1 lets a caller tell an absent counter from one reported as 0.
double counter(const CaseResult& r, const std::string& name, double fallback = -1) {
    auto it = r.counters.find(name);
    return it == r.counters.end() ? fallback : it->second;
}

// Used where get() gave null: a case that reported an error shows its own message, such as a
// missing display.
std::string missing(const CaseResults& results, const std::string& name) {
    auto it = results.find(name);
    if (it != results.end() && !it->second.error.empty()) return "skipped: " + it->second.error;
    return "not measured";
}

}  // namespace

CaseResults runBenchmarkProgram(const Context& ctx, const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& env) {
    CaseResults results;
    std::vector<std::string> argv = {ctx.bin(program), "--benchmark_format=json",
                                     "--benchmark_min_time=" + fixed(ctx.benchSeconds, 2)};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> environment = quietEnvironment();
    environment.insert(environment.end(), env.begin(), env.end());
    const ChildRun run = runChild(argv, environment, 900);
    // The captured lines are joined again because the JSON is parsed as one document; other text
    // among them would make the parse fail.
    std::string text;
    for (const StampedLine& l : run.lines) text += l.text + "\n";
    // With exceptions turned off, bad input gives a discarded value instead of a throw. The empty
    // map returned below then makes the rows read "not measured", and the report goes on.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.contains("benchmarks")) {
        std::fprintf(stderr, "getaway_bench: %s gave no results (exit %d)\n", program.c_str(), run.exitCode);
        return results;
    }
    for (const nlohmann::json& b : j["benchmarks"]) {
        CaseResult r;
        // The run name is preferred because the library adds suffixes to `name` for aggregates.
        // Entries that share a run name overwrite each other, so the last one stays.
        const std::string name = b.value("run_name", b.value("name", ""));
        if (b.value("error_occurred", false)) {
            r.error = b.value("error_message", "");
            results[name] = r;
            continue;
        }
        const std::string unit = b.value("time_unit", "ns");
        r.realMs = toMs(b.value("real_time", -1.0), unit);
        r.cpuMs = toMs(b.value("cpu_time", -1.0), unit);
        r.label = b.value("label", "");
        // The library writes user counters as plain fields next to its own, so a numeric field
        // that isn't in this list is taken as a counter. A further numeric field of the library
        // would land here too, and matters only if a row asks for it by name.
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it->is_number() && it.key() != "real_time" && it.key() != "cpu_time" && it.key() != "iterations" &&
                it.key() != "repetitions" && it.key() != "repetition_index" && it.key() != "threads" &&
                it.key() != "family_index" && it.key() != "per_family_instance_index")
                r.counters[it.key()] = it->get<double>();
        results[name] = r;
    }
    return results;
}

// The headless pair is judged by CPU time and the drawn pair by wall time, since a frame rate
// depends on how long a frame takes to pass: 8 ms reads as 125 fps.
void frameCostRows(const CaseResults& frame, std::vector<Row>& rows) {
    struct Case {
        const char* name;
        const char* figure;
    };
    const CaseResult* emptyHeadless = get(frame, "BM_Frame/empty_headless");
    for (Case c : {Case{"BM_Frame/drag_headless", "\"Game\" frame, drag being drawn, headless (CPU)"},
                   Case{"BM_Frame/run_headless", "\"Game\" frame, runners moving, headless (CPU)"}}) {
        Row row;
    row.figure = c.figure;
        const CaseResult* r = get(frame, c.name);
        row.measured = r ? msText(r->cpuMs) : missing(frame, c.name);
        row.floor = "empty scene's frame " + (emptyHeadless ? msText(emptyHeadless->cpuMs) : std::string("?"));
        if (r && emptyHeadless) row.ratio = ratioOf(r->cpuMs, emptyHeadless->cpuMs);
        row.goal = "< 1 ms CPU";
        if (r) row.verdict = r->cpuMs < 1.0 ? "met" : "MISSED";
        row.note = "guards patrolling; one core";
        rows.push_back(row);
    }
    const CaseResult* emptyDrawn = get(frame, "BM_Frame/empty_drawn");
    for (Case c : {Case{"BM_Frame/drag_drawn", "\"Game\" frame, drag being drawn, drawn (wall)"},
                   Case{"BM_Frame/run_drawn", "\"Game\" frame, runners moving, drawn (wall)"}}) {
        Row row;
    row.figure = c.figure;
        const CaseResult* r = get(frame, c.name);
        row.measured = r ? msText(r->realMs) + " (" + fixed(1000.0 / r->realMs, 0) + " fps)" : missing(frame, c.name);
        row.floor = "empty scene drawn " + (emptyDrawn ? msText(emptyDrawn->realMs) : std::string("?"));
        if (r && emptyDrawn) row.ratio = ratioOf(r->realMs, emptyDrawn->realMs);
        row.goal = "60 fps (<= 16.7 ms)";
        // The limit is the exact 1000 / 60, about 16.667 ms; the goal text rounds it.
        if (r) row.verdict = r->realMs <= 1000.0 / 60.0 ? "met" : "MISSED";
        if (r) row.note = "CPU of all threads " + msText(r->cpuMs) + (r->label.empty() ? "" : "; " + r->label);
        rows.push_back(row);
    }
}

// One case measures both sides and hands over its findings as counters, so this row reads those
// and not the case's own time.
void themeRow(const CaseResults& frame, std::vector<Row>& rows) {
    Row row;
    row.figure = "Chapter theme: \"Game\" frame, runners moving, drawn, themed vs plain (paired, median of 5)";
    const CaseResult* r = get(frame, "BM_Frame/theme_pair");
    // Hides the file's counter() within this function and also accepts a case that wasn't
    // measured, giving -1 for it.
    const auto counter = [&](const char* key) {
        if (!r) return -1.0;
        const auto it = r->counters.find(key);
        return it != r->counters.end() ? it->second : -1.0;
    };
    const double ratio = counter("medianRatio"), themed = counter("themedMs"), plain = counter("plainMs");
    row.measured = themed > 0 ? msText(themed) : missing(frame, "BM_Frame/theme_pair");
    row.floor = "the same level unthemed " + (plain > 0 ? msText(plain) : std::string("?"));
    // The ratio is read and not worked out here, because a median of ratios can differ from the
    // themed time divided by the plain one.
    if (ratio > 0) row.ratio = fixed(ratio, 3);
    row.goal = "median ratio <= 1.05";
    if (ratio > 0) row.verdict = ratio <= 1.05 ? "met" : "MISSED";
    row.note = "hard level 20, storm theme; five rounds, each a fresh window for both";
    rows.push_back(row);
}

void stressRows(const CaseResults& stress, const CaseResults& frame, std::vector<Row>& rows) {
    const CaseResult* emptyFrame = get(frame, "BM_Frame/empty_headless");
    // A stress row: the case's CPU time beside its own floor case, or an empty scene's frame
    // when the floor case is missing.
    auto stressRow = [&](const char* figure, const char* name, const char* floorName, const char* floorWhat,
                         const CaseResult*& measured) {
        Row row;
        row.figure = figure;
        // `measured` is the caller's pointer, so each call replaces what the previous row left in
        // it; a row's verdict and notes must use it before the next call.
        measured = get(stress, name);
        const CaseResult* f = get(stress, floorName);
        std::string what = floorWhat;
        if (!f && emptyFrame) {
            f = emptyFrame;
            what = "empty scene's frame";
        }
        row.measured = measured ? msText(measured->cpuMs) : missing(stress, name);
        row.floor = f ? what + " " + msText(f->cpuMs) : "?";
        if (measured && f) row.ratio = ratioOf(measured->cpuMs, f->cpuMs);
        return row;
    };
    const CaseResult* r = nullptr;

    Row crowd = stressRow("1,000 runners on one path through 50 parking zones, per frame", "BM_Stress/runners1000_zones50",
                          "BM_Stress/runners0_zones50", "the same yard without runners", r);
    crowd.note = "headless, 1/60 s frames";
    rows.push_back(crowd);

    Row drag = stressRow("10,000-point drag built into a path", "BM_Stress/drag10000", "BM_Stress/drag10",
                         "a 10-point drag built", r);
    if (const CaseResult* perFrame = get(stress, "BM_Stress/drag10000_frame"))
        drag.note = "a frame of the drag at 10,000 points: " + msText(perFrame->cpuMs);
    rows.push_back(drag);

    Row list = stressRow("1,000,000-row rank list scrolled end to end, per scrolled frame", "BM_Stress/ranklist1000000",
                         "BM_Stress/ranklist1000000_still", "the list standing still", r);
    list.goal = "< 1 ms, < 50 views";
    if (r) {
        const double views = counter(*r, "views");
        // An absent view count is -1 and would pass the upper limit, so it is tested for and
        // counts as missed. At 0.8 ms, 49 views are met and 50 are missed.
        list.verdict = r->cpuMs < 1.0 && views >= 0 && views < 50 ? "met" : "MISSED";
        list.note = "views kept: " + (views >= 0 ? fixed(views, 0) : std::string("?"));
        if (const CaseResult* fill = get(stress, "BM_Stress/ranklist1000000_fill"))
            list.note += "; filling the list: " + msText(fill->realMs);
    }
    rows.push_back(list);
}

// Wall time is used because a commit waits for the disk and an open could wait on a lock, and CPU
// time would show neither. The rows carry no goal and so no verdict.
void storeRows(const CaseResults& store, std::vector<Row>& rows) {
    struct Case {
        const char* figure;
        const char* name;
        const char* floorName;
        const char* floorWhat;
        const char* note;
    };
    for (Case c : {Case{"a won level saved durably (write + the frame's commit)", "BM_Store/win_save",
                        "BM_Store/bare_commit", "one row committed by SQLite alone",
                        "WAL, synchronous=FULL: on disk before the next frame"},
                   Case{"settings store opened while another process holds it locked", "BM_Store/open_locked",
                        "BM_Store/open", "the same store opened unlocked",
                        "never waits on the lock; the saved file is left as it is"}}) {
        Row row;
        row.figure = c.figure;
        const CaseResult* r = get(store, c.name);
        const CaseResult* f = get(store, c.floorName);
        row.measured = r ? msText(r->realMs) : missing(store, c.name);
        row.floor = std::string(c.floorWhat) + " " + (f ? msText(f->realMs) : std::string("?"));
        if (r && f) row.ratio = ratioOf(r->realMs, f->realMs);
        row.note = c.note;
        rows.push_back(row);
    }
}

void textRows(const CaseResults& text, std::vector<Row>& rows) {
    // Laid out: the UI's draw list (fitting and shaping), CPU. Drawn: the whole frame in a
    // hidden window, wall time. Each mixed-script figure beside the same rows with ASCII names.
    struct Kind {
        const char* program;
        const char* what;
        bool wall;
    };
    for (const Kind k : {Kind{"BM_TextRowsLaidOut", "laid out (CPU)", false},
                         Kind{"BM_TextRowsDrawn", "drawn (wall)", true}}) {
        // The library appends "/real_time" to the name of a case registered with UseRealTime, as
        // the drawn one is. A full name is "BM_TextRowsDrawn/mixed:1/cold:0/real_time"; argument
        // names and their order must match the registration.
        const std::string suffix = k.wall ? "/real_time" : "";
        for (const bool cold : {true, false}) {
            const std::string c = cold ? "1" : "0";
            const std::string name = std::string(k.program) + "/mixed:1/cold:" + c + suffix;
            const std::string floorName = std::string(k.program) + "/mixed:0/cold:" + c + suffix;
            const CaseResult* r = get(text, name);
            const CaseResult* f = get(text, floorName);
            // Takes the same clock for a case and its floor; callers check for null first.
            auto ms = [&](const CaseResult* x) { return k.wall ? x->realMs : x->cpuMs; };
            Row row;
            row.figure = std::string("100 leaderboard rows, names in 12 scripts, ") + (cold ? "first frame (cold atlas), " : "steady frame, ") + k.what;
            row.measured = r ? msText(ms(r)) : missing(text, name);
            row.floor = f ? "the same rows with ASCII names " + msText(ms(f)) : "?";
            if (r && f) row.ratio = ratioOf(ms(r), ms(f));
            // Only the steady rows carry a goal. With the ASCII rows at 2 ms, up to 3 ms is met.
            if (!cold) {
                row.goal = "<= 1.5x ASCII";
                if (r && f) row.verdict = ms(r) <= 1.5 * ms(f) ? "met" : "MISSED";
            }
            if (r) {
                // Absent counters come back as -1, so the test on `kb` below drops the atlas part
                // of the note.
                const double kb = counter(*r, "atlas_kb"), pages = counter(*r, "atlas_pages");
                row.note = "faces opened: " + fixed(counter(*r, "faces", 0), 0);
                if (kb > 0)
                    row.note += "; glyph atlas " + fixed(kb / 1024.0, 1) + " MB in " + fixed(pages, 0) + " pages, " +
                                fixed(counter(*r, "glyphs", 0), 0) + " glyphs";
                if (k.wall) row.note += "; main thread's CPU " + msText(r->cpuMs);
                if (cold) row.note += "; opening the faces, shaping and rasterising every name";
            }
            rows.push_back(row);
        }
    }
}

}  // namespace bench

namespace bench {

// The first two rows draw on the same two cases: their times fill the first row, their byte
// counters the second.
void soundRows(const CaseResults& audio, std::vector<Row>& rows) {
    const CaseResult* made = get(audio, "BM_Audio/system_made");
    const CaseResult* before = get(audio, "BM_Audio/clips_before");
    {
        Row row;
        row.figure = "Sound at start-up: the audio system made";
        row.measured = made ? msText(made->realMs) : missing(audio, "BM_Audio/system_made");
        row.floor = "the three clips the start-up made before " + (before ? msText(before->realMs) : std::string("?"));
        if (made && before) row.ratio = ratioOf(made->realMs, before->realMs);
        row.goal = "<= floor";
        if (made && before) row.verdict = made->realMs <= before->realMs ? "met" : "MISSED";
        row.note = "each clip is made the first time it plays; a loop is read when its scene first plays it";
        rows.push_back(row);
    }
    {
        Row row;
        row.figure = "Sound in memory: every clip played once, both music loops read";
        // Each size is -1 when absent and is tested on its own before the sum, since a missing one
        // would otherwise just lower the total by a byte.
        const double clips = made ? counter(*made, "clip_bytes") : -1, loops = made ? counter(*made, "loop_bytes") : -1;
        const double old = before ? counter(*before, "clips_before_bytes") : -1;
        row.measured = clips >= 0 && loops >= 0 ? fixed((clips + loops) / 1024.0, 0) + " KB" : "not measured";
        row.floor = "the three clips kept before " + (old >= 0 ? fixed(old / 1024.0, 0) + " KB" : std::string("?"));
        if (clips >= 0 && loops >= 0 && old > 0) row.ratio = ratioOf(clips + loops, old);
        row.goal = "<= 1024 KB";
        // The sizes are in bytes, so the limit is 1,048,576: clips of 700 KB and loops of 4 KB are
        // met.
        if (clips >= 0 && loops >= 0) row.verdict = clips + loops <= 1024.0 * 1024.0 ? "met" : "MISSED";
        if (loops >= 0) row.note = "the loops are notes (" + fixed(loops / 1024.0, 1) + " KB), worked out as they play";
        rows.push_back(row);
    }
    {
        Row row;
        row.figure = "Music mixed: one second of the level's loop under a runner's sounds (CPU)";
        const CaseResult* music = get(audio, "BM_Audio/mix_music");
        const CaseResult* effects = get(audio, "BM_Audio/mix_effects");
        row.measured = music ? msText(music->cpuMs) : missing(audio, "BM_Audio/mix_music");
        row.floor = "the same second of the effects alone " + (effects ? msText(effects->cpuMs) : std::string("?"));
        if (music && effects) row.ratio = ratioOf(music->cpuMs, effects->cpuMs);
        row.goal = "<= 20 ms (2% of a core)";
        // The case covers one second of sound, so 20 ms of CPU is 20 / 1000, or 2% of a core. The
        // verdict needs the music case alone; the effects case serves only the floor and the
        // ratio.
        if (music) row.verdict = music->cpuMs <= 20.0 ? "met" : "MISSED";
        row.note = "256-frame stereo buffers, as the device asks; the browser runs it on the page's thread";
        rows.push_back(row);
    }
}

}  // namespace bench
