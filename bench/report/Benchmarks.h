#pragma once
// Figures measured in-process by the Google Benchmark programs (frame cost, stress), read from
// their JSON output.
#include <map>
#include <string>
#include <vector>

#include "bench/report/Context.h"
#include "bench/report/Table.h"

namespace bench {

struct CaseResult {
    double realMs = -1;  ///< wall time per iteration
    double cpuMs = -1;   ///< CPU time per iteration (the process's, where the case asks for it)
    std::map<std::string, double> counters;
    std::string error;   ///< the case's own skip message
    std::string label;
};
using CaseResults = std::map<std::string, CaseResult>;

/// Runs a benchmark program of the build with JSON output, with `args` added to its command line
/// and `env` ("NAME=value") to its environment; empty when it could not run.
CaseResults runBenchmarkProgram(const Context& ctx, const std::string& program,
                                const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {});

void frameCostRows(const CaseResults& frame, std::vector<Row>& rows);
/// The paired row: a themed level's frame against the same level unthemed.
void themeRow(const CaseResults& frame, std::vector<Row>& rows);
void stressRows(const CaseResults& stress, const CaseResults& frame, std::vector<Row>& rows);
void storeRows(const CaseResults& store, std::vector<Row>& rows);
/// 100 leaderboard rows of names in mixed scripts, first and steady frames, beside ASCII names.
void textRows(const CaseResults& text, std::vector<Row>& rows);
/// The sound's start-up cost, memory and mixing cost, each beside the build's sound before music.
void soundRows(const CaseResults& audio, std::vector<Row>& rows);

}  // namespace bench
