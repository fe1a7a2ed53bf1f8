#pragma once
// The board's top rows as a small HTML page that reads well on a phone; every name escaped.
// Each row shows what the board is ranked by: the levels the player has won, across sets.
#include <string>
#include <vector>

#include "server/store/Store.h"

namespace server {

/// The page, appended to `out` (a reused buffer) and returned.
std::string renderTopPage(std::string out, const std::vector<Row>& rows, int64_t players);
/// `text` with & < > " ' replaced by their character references, appended to `out`.
void appendEscapedHtml(std::string& out, const std::string& text);
/// `text` with & < > " ' replaced by their character references.
std::string escapeHtml(const std::string& text);

}  // namespace server
