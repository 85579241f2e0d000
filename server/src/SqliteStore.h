#pragma once
#include <mutex>

#include "AccountStore.h"

struct sqlite3;

namespace backup {

// The default store: one SQLite file. Several server processes on one machine
// may share the file; the connection here is used by one request at a time.
class SqliteStore : public AccountStore {
public:
    SqliteStore(const std::string& path, ServerLog& log);
    ~SqliteStore() override;

    Saved save(const AccountKey& key, const AccountCopy& copy) override;
    Found load(const AccountKey& key, AccountCopy& out) override;

private:
    bool exec(const char* sql);

    ServerLog& log_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace backup
