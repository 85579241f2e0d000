#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "AccountStore.h"

#include <pqxx/connection>

namespace backup {

// PostgreSQL, for a deployment on several hosts: every server process uses the
// same database, and a backup is one statement in one transaction, so two
// servers saving one account at once leave one whole copy.
class PostgresStore : public AccountStore {
public:
    // Throws std::runtime_error when the database cannot be reached.
    PostgresStore(const std::string& uri, ServerLog& log);
    ~PostgresStore() override;

    Saved save(const AccountKey& key, const AccountCopy& copy) override;
    Found load(const AccountKey& key, AccountCopy& out) override;

private:
    // A connection for one request; back to the pool when the lease ends.
    class Lease;
    std::unique_ptr<pqxx::connection> take();
    void giveBack(std::unique_ptr<pqxx::connection> connection);

    std::string uri_;
    ServerLog& log_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace backup
