#include "AccountStore.h"
#include "PostgresStore.h"
#include "SqliteStore.h"

namespace backup {

std::unique_ptr<AccountStore> openStore(const std::string& where, ServerLog& log) {
    if (where.starts_with("postgresql://") || where.starts_with("postgres://")) {
        // The URI is left out of the log line, as it can carry a password.
        log.line("store: PostgreSQL");
        return std::make_unique<PostgresStore>(where, log);
    }
    log.line("store: SQLite file " + where);
    return std::make_unique<SqliteStore>(where, log);
}

}  // namespace backup
