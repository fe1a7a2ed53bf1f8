/*
 * Turns measured win rates into a Markdown table and a verdict on whether difficulty falls as
 * planned. Rows carry shares from 0 to 1; curveTable multiplies them by 100 before handing them to
 * the two checks, which work in percent. Both checks return an empty string for no fault, so the
 * verdict is simply whether the joined fault text is empty. Rows must arrive in order of play,
 * because the target and the comparisons go by position.
 */
#include "tools/solver/Curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace getaway::solver {

double CurveRow::winRate() const {
    if (memberRates.empty()) return 0.0;
    // Sorts a copy, so memberRates stays in the family's order, which curveTable relies on to
    // match a rate with its member. Rates 0.2, 0.9, 0.4, 0.6 sort to 0.2, 0.4, 0.6, 0.9 and give
    // (0.4 + 0.6) / 2 = 0.5.
    std::vector<double> r = memberRates;
    std::sort(r.begin(), r.end());
    const size_t n = r.size();
    return n % 2 == 1 ? r[n / 2] : 0.5 * (r[n / 2 - 1] + r[n / 2]);
}

double CurveRow::lowest() const {
    return memberRates.empty() ? 0.0 : *std::min_element(memberRates.begin(), memberRates.end());
}

double CurveRow::highest() const {
    return memberRates.empty() ? 0.0 : *std::max_element(memberRates.begin(), memberRates.end());
}

std::string curveFaults(const std::vector<double>& rates, const CurveGoal& goal) {
    std::string out;
    int reasons = 0;
    auto add = [&](const std::string& r) {
        // Four reasons are spelled out and the rest just counted: six reasons give four texts and
        // then "2 more".
        if (reasons++ < 4) out += (out.empty() ? "" : "; ") + r;
    };
    char buf[160];
    for (size_t i = 0; i < rates.size(); ++i) {
        const double t = goal.target(i, rates.size());
        // With the default goal, level 8 of 15 has the target 95 - 70 × 7 / 14 = 60, so a rate of
        // 52 is reported and 53, exactly 7 off, passes.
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

std::string blockFaults(const std::vector<double>& rates, const CurveGoal& goal) {
    // A block of 0 would divide by zero and keep the loop from advancing, so it counts as 1.
    const size_t b = std::max<size_t>(1, goal.block);
    double before = INFINITY;
    // Levels left over after the last full block are not looked at: with 12 rates and blocks of
    // five, levels 11 and 12 take no part.
    for (size_t start = 0; start + b <= rates.size(); start += b) {
        double sum = 0.0;
        for (size_t i = start; i < start + b; ++i) sum += rates[i];
        const double mean = sum / double(b);
        // The first block passes because before starts at infinity. After that, a mean of 53
        // following 50 passes at the default resolution and 53.5 does not.
        if (mean > before + goal.blockResolution) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "levels %zu-%zu average %.0f%%, easier than the %.0f%% of the block before",
                          start + 1, start + b, mean, before);
            return buf;
        }
        before = mean;
    }
    return {};
}

std::string curveTable(const std::vector<CurveRow>& rows, const Provenance& p, const CurveGoal& goal) {
    std::string out;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "Measured on level data `%s`, solver `%s`, player family `%s` (%zu members, %d tries each).\n\n",
                  p.levelData.c_str(), p.solver.c_str(), p.family.c_str(), p.memberNames.size(), p.triesPerMember);
    out += buf;
    out += "| Level | Chapter | Introduces | Family | Runners | Solved | Median win rate | Range over the family | "
           "Target | Narrowest timing window |\n";
    out += "|---|---|---|---|---|---|---|---|---|---|\n";
    std::vector<double> rates;
    bool allSolved = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CurveRow& r = rows[i];
        rates.push_back(r.winRate() * 100.0);
        allSolved = allSolved && r.solved;
        char window[32];
        if (std::isinf(r.narrowestWindow)) std::snprintf(window, sizeof window, "open");
        else std::snprintf(window, sizeof window, "%.2f s", r.narrowestWindow);
        std::snprintf(buf, sizeof buf, "| %s | %s | %s | %s | %d | %s | %.0f%% | %.0f-%.0f%% | %.0f%% | %s |\n",
                      r.level.c_str(), r.chapter.empty() ? "-" : r.chapter.c_str(),
                      r.introduces.empty() ? "-" : r.introduces.c_str(), r.family.c_str(), r.runners,
                      r.solved ? "yes" : "NO", r.winRate() * 100.0, r.lowest() * 100.0, r.highest() * 100.0,
                      goal.target(i, rows.size()), window);
        out += buf;
    }
    std::string faults = curveFaults(rates, goal);
    if (!allSolved) faults = "a level is not won by the solver" + (faults.empty() ? "" : "; " + faults);
    // Under every member on its own, the blocks of five keep their order.
    for (size_t m = 0; m < p.memberNames.size(); ++m) {
        // A member without a figure in a row counts as 0 there, which keeps index i on level i +
        // 1.
        std::vector<double> member;
        for (const CurveRow& r : rows) member.push_back(m < r.memberRates.size() ? r.memberRates[m] * 100.0 : 0.0);
        const std::string f = blockFaults(member, goal);
        if (!f.empty()) faults += (faults.empty() ? "" : "; ") + p.memberNames[m] + ": " + f;
    }
    // Every way of tapping wins every level.
    for (size_t i = 0; i < rows.size(); ++i) {
        std::vector<std::string> rules, winning;
        // Members sharing a rule count once, and one of them reaching ruleWins is enough. The
        // comparison is on shares, not percent: rules A, A, B with rates 0.10, 0, 0.02 give one
        // winning rule of two.
        for (size_t m = 0; m < p.memberRules.size(); ++m) {
            const std::string& rule = p.memberRules[m];
            if (std::find(rules.begin(), rules.end(), rule) == rules.end()) rules.push_back(rule);
            if (m < rows[i].memberRates.size() && rows[i].memberRates[m] >= goal.ruleWins &&
                std::find(winning.begin(), winning.end(), rule) == winning.end())
                winning.push_back(rule);
        }
        if (winning.size() < rules.size()) {
            std::snprintf(buf, sizeof buf, "level %zu is won by %zu of the %zu tap rules", i + 1, winning.size(),
                          rules.size());
            faults += (faults.empty() ? "" : "; ") + std::string(buf);
        }
    }
    std::snprintf(buf, sizeof buf,
                  "curve holds: %s (target %.0f%% to %.0f%% in a straight line; on the family's median each level within "
                  "%.0f points, none more than %.0f points easier than the one before; under every member the blocks "
                  "of %zu keep their order, to %.0f points; every tap rule wins every level)\n",
                  faults.empty() ? "yes" : "no", goal.first, goal.last, goal.tolerance, goal.rise, goal.block,
                  goal.blockResolution);
    out += buf;
    if (!faults.empty()) out += "  why not: " + faults + "\n";
    return out;
}

}  // namespace getaway::solver
