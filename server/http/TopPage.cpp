#include "server/http/TopPage.h"

#include "common/leaderboard/Progress.h"

namespace server {

std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string renderTopPage(const std::vector<Row>& rows, int64_t players) {
    std::string html =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Getaway leaderboard</title><style>"
        "body{font-family:system-ui,sans-serif;margin:0;padding:1rem;background:#1d2740;color:#ffd592}"
        "h1{font-size:1.4rem;margin:0 0 .5rem}p{margin:0 0 1rem;color:#cfd8ea}"
        "table{width:100%;max-width:36rem;border-collapse:collapse;font-size:1.05rem}"
        "th,td{padding:.45rem .4rem;border-bottom:1px solid #34406a;text-align:left}"
        "td.r,th.r{text-align:right;width:3.5rem}td.n{overflow-wrap:anywhere}"
        "</style></head><body><h1>Getaway leaderboard</h1><p>";
    html += std::to_string(players) + (players == 1 ? " player" : " players");
    html += "</p><table><thead><tr><th class=\"r\">#</th><th>Name</th><th>Set</th><th class=\"r\">Level</th>"
            "</tr></thead><tbody>\n";
    for (const Row& r : rows) {
        const leaderboard::Progress p = leaderboard::Progress::fromScore(r.score);
        std::string set = leaderboard::levelSetName(p.set);
        if (p.hardSetsDone > 0) set += " +" + std::to_string(p.hardSetsDone);
        html += "<tr><td class=\"r\">" + std::to_string(r.rank) + "</td><td class=\"n\"><bdi>" + escapeHtml(r.name) +
                "</bdi></td><td>" + set + "</td><td class=\"r\">" + std::to_string(p.level) + "</td></tr>\n";
    }
    html += "</tbody></table></body></html>\n";
    return html;
}

}  // namespace server
