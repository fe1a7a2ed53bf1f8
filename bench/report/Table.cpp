/*
 * Formats measured numbers as text and prints the report's rows as a Markdown table on stdout.
 */
#include "bench/report/Table.h"

#include <cstdio>

namespace bench {

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A negative measurement or a floor of zero or less gives no ratio, and the negated tests refuse
// NaN as well. Small ratios read as fractions: 5 against 100 gives "1/20", while 25 against 10
// gives "2.50x".
std::string ratioOf(double measured, double floor) {
    if (!(floor > 0) || !(measured >= 0)) return "";
    const double r = measured / floor;
    if (r > 0 && r < 0.1) return "1/" + fixed(1.0 / r, 0);
    return (r < 10 ? fixed(r, 2) : fixed(r, 0)) + "x";
}

void printTable(const std::vector<Row>& rows, const std::string& heading) {
    std::printf("%s\n\n", heading.c_str());
    std::printf("| Figure | Measured | Floor (same run) | Ratio | Goal | Goal met | Notes |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Row& r : rows)
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", r.figure.c_str(), r.measured.c_str(), r.floor.c_str(),
                    r.ratio.c_str(), r.goal.c_str(), r.verdict.c_str(), r.note.c_str());
    std::fflush(stdout);
}

}  // namespace bench
