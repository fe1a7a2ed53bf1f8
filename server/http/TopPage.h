#pragma once
// The board's top rows as a small HTML page that reads well on a phone; every name escaped.
#include <string>
#include <vector>

#include "server/store/Store.h"

namespace server {

std::string renderTopPage(const std::vector<Row>& rows, int64_t players);
/// `text` with & < > " ' replaced by their character references.
std::string escapeHtml(const std::string& text);

}  // namespace server
