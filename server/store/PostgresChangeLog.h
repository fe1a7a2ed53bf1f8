#pragma once
// The shared store's log of board changes. A batch that changes ranked players bumps the one
// row of board_version and logs those players under the new version, in its own transaction.
// The bump is the batch's last statement and its row lock lasts until the commit, so batches
// commit in version order: whoever sees version v committed sees every version before it.
#include <memory>
#include <string>

#include <pqxx/pqxx>

#include "server/store/Store.h"

namespace server {

/// The log's tables, made when missing (run inside the schema's transaction).
extern const char* const kChangeLogSchema;

/// Logs `rowsJson` (a JSON array of {"id", "name", "score", "seq"}, not empty) under the next
/// version, inside the batch's transaction `w`, and returns that version. Call it last before
/// the commit.
int64_t logBoardChanges(pqxx::work& w, const std::string& rowsJson);

/// Bumps the version with no rows: every instance reads the whole board again.
void logBulkChange(pqxx::work& w);

/// A reader of the log over a connection of its own.
std::unique_ptr<ChangeLog> openPostgresChangeLog(const std::string& url);

}  // namespace server
