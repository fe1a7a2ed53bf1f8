#include "tools/solver/Curve.h"

#include <cmath>
#include <cstdio>

namespace getaway::solver {

std::string curveFaults(const std::vector<double>& rates, const CurveGoal& goal) {
    std::string out;
    int reasons = 0;
    auto add = [&](const std::string& r) {
        if (reasons++ < 4) out += (out.empty() ? "" : "; ") + r;
    };
    char buf[160];
    for (size_t i = 0; i < rates.size(); ++i) {
        const double t = goal.target(i, rates.size());
        if (std::abs(rates[i] - t) > goal.tolerance) {
            std::snprintf(buf, sizeof buf, "level %zu at %.0f%%, %.0f points from its target %.0f%%", i + 1, rates[i],
                          std::abs(rates[i] - t), t);
            add(buf);
        }
        if (i > 0 && rates[i] - rates[i - 1] > goal.rise) {
            std::snprintf(buf, sizeof buf, "level %zu is %.0f points easier than the one before", i + 1,
                          rates[i] - rates[i - 1]);
            add(buf);
        }
    }
    if (reasons > 4) out += "; " + std::to_string(reasons - 4) + " more";
    return out;
}

std::string curveTable(const std::vector<CurveRow>& rows, int tries, const CurveGoal& goal) {
    std::string out;
    char buf[320];
    std::snprintf(buf, sizeof buf, "| Level | Family | Runners | Solved | Model win rate (%d tries) | Target | Narrowest timing window |\n",
                  tries);
    out += buf;
    out += "|---|---|---|---|---|---|---|\n";
    std::vector<double> rates;
    bool allSolved = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CurveRow& r = rows[i];
        rates.push_back(r.winRate * 100.0);
        allSolved = allSolved && r.solved;
        char window[32];
        if (std::isinf(r.narrowestWindow)) std::snprintf(window, sizeof window, "open");
        else std::snprintf(window, sizeof window, "%.2f s", r.narrowestWindow);
        std::snprintf(buf, sizeof buf, "| %s | %s | %d | %s | %.0f%% | %.0f%% | %s |\n", r.level.c_str(), r.family.c_str(),
                      r.runners, r.solved ? "yes" : "NO", r.winRate * 100.0, goal.target(i, rows.size()), window);
        out += buf;
    }
    std::string faults = curveFaults(rates, goal);
    if (!allSolved) faults = "a level is not won by the solver" + (faults.empty() ? "" : "; " + faults);
    std::snprintf(buf, sizeof buf,
                  "curve holds: %s (target %.0f%% to %.0f%% in a straight line, each level within %.0f points, none "
                  "more than %.0f points easier than the one before)\n",
                  faults.empty() ? "yes" : "no", goal.first, goal.last, goal.tolerance, goal.rise);
    out += buf;
    if (!faults.empty()) out += "  why not: " + faults + "\n";
    return out;
}

}  // namespace getaway::solver
