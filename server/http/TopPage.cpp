/*
 * Builds the leaderboard page by appending fixed markup, the texts from page_texts and one table
 * row per board row to a single string. Player names go through appendEscapedHtml on the way in;
 * the fixed texts go in as they are, so they must already be valid HTML. Rows keep the order and
 * ranks the caller gives.
 */
#include "server/http/TopPage.h"

#include <string_view>

#include "common/leaderboard/Progress.h"
#include "server/http/PageTexts.h"

namespace server {
namespace {

/// `text` with its "{n}" replaced by `n`.
std::string withNumber(std::string_view text, int64_t n) {
    std::string out(text);
    // Only the first "{n}" is replaced, 3 being its length: "{n} players" with 7 gives "7
    // players". A text without it comes back unchanged.
    if (const std::size_t at = out.find("{n}"); at != std::string::npos) out.replace(at, 3, std::to_string(n));
    return out;
}

}  // namespace

void appendEscapedHtml(std::string& out, const std::string& text) {
    for (char c : text) {
        // One pass over the input, so an added & is not escaped again: a<b&c becomes a&lt;b&amp;c.
        // Bytes of multi-byte UTF-8 characters match no case and are copied as they stand.
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
}

std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    appendEscapedHtml(out, text);
    return out;
}

std::string renderTopPage(std::string html, const std::vector<Row>& rows, int64_t players) {
    namespace t = page_texts;
    html +=
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
    html += t::kTitle;
    html +=
        "</title><style>"
        "body{font-family:system-ui,sans-serif;margin:0;padding:1rem;background:#1d2740;color:#ffd592}"
        "h1{font-size:1.4rem;margin:0 0 .5rem}p{margin:0 0 1rem;color:#cfd8ea}"
        "table{width:100%;max-width:36rem;border-collapse:collapse;font-size:1.05rem}"
        "th,td{padding:.45rem .4rem;border-bottom:1px solid #34406a;text-align:left}"
        "td.r,th.r{text-align:right;width:3.5rem}th.w,td.w{text-align:right;width:7rem}td.n{overflow-wrap:anywhere}"
        "</style></head><body><h1>";
    html += t::kTitle;
    html += "</h1><p>";
    // The count is passed separately and may exceed the rows shown; 0 takes the plural text.
    html += withNumber(players == 1 ? t::kPlayersOne : t::kPlayersMany, players);
    html += "</p><table><thead><tr><th class=\"r\">";
    html += t::kColumnRank;
    html += "</th><th>";
    html += t::kColumnName;
    html += "</th><th class=\"w\">";
    html += t::kColumnWon;
    html += "</th></tr></thead><tbody>\n";
    for (const Row& r : rows) {
        html += "<tr><td class=\"r\">";
        html += std::to_string(r.rank);
        // The bdi element isolates the name's text direction, so a right-to-left name cannot
        // reorder what surrounds it.
        html += "</td><td class=\"n\"><bdi>";
        appendEscapedHtml(html, r.name);
        html += "</bdi></td><td class=\"w\">";
        html += std::to_string(leaderboard::Progress::fromScore(r.score).levelsWon());
        html += "</td></tr>\n";
    }
    html += "</tbody></table></body></html>\n";
    return html;
}

}  // namespace server
