#pragma once
// The report: one row per figure, each beside its floor measured in the same run.
#include <string>
#include <vector>

namespace bench {

struct Row {
    std::string figure;
    std::string measured;
    std::string floor;       ///< what the figure is compared with, and its value
    std::string ratio;       ///< measured / floor, when both are numbers
    std::string goal;
    std::string verdict;     ///< "met", "MISSED", or empty when there is no goal
    std::string note;
};

/// Prints the rows as a Markdown table.
void printTable(const std::vector<Row>& rows, const std::string& heading);

/// Number formatting shared by the rows.
std::string fixed(double value, int decimals);
std::string ratioOf(double measured, double floor);

}  // namespace bench
