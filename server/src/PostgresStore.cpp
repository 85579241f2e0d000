/*
 * Stores account copies in a PostgreSQL table through a pool of idle connections that request
 * threads share. save() and load() take a connection by way of a Lease, run one transaction on it
 * and turn a std::exception into a logged failure result. The constructor has to succeed first: it
 * creates the table and puts the first connection into the pool. The mutex guards idle_ alone, so
 * queries on separate connections can run at the same time.
 */
#include "PostgresStore.h"

#include <pqxx/pqxx>

#include <stdexcept>

namespace backup {

class PostgresStore::Lease {
public:
    // Opening a connection can throw here; save() and load() build the lease inside their try
    // block, so that counts as a failed request.
    explicit Lease(PostgresStore& store) : store_(store), connection_(store.take()) {}
    ~Lease() {
        // A broken connection is not kept; the next request opens a fresh one.
        if (connection_ && connection_->is_open()) store_.giveBack(std::move(connection_));
    }
    pqxx::connection& operator*() { return *connection_; }

private:
    PostgresStore& store_;
    std::unique_ptr<pqxx::connection> connection_;
};

PostgresStore::PostgresStore(const std::string& uri, ServerLog& log) : uri_(uri), log_(log) {
    try {
        auto connection = std::make_unique<pqxx::connection>(uri_);
        pqxx::work txn(*connection);
        // Several servers may start at once; the lock makes their table creation one after another.
        txn.exec("SELECT pg_advisory_xact_lock(7193524)");
        txn.exec(
            "CREATE TABLE IF NOT EXISTS progress ("
            " app_id INTEGER NOT NULL, login TEXT NOT NULL,"
            " current_program TEXT NOT NULL, current_day TEXT NOT NULL, total TEXT NOT NULL,"
            " level TEXT NOT NULL, change_program TEXT NOT NULL, history TEXT NOT NULL,"
            " updated_at TIMESTAMPTZ NOT NULL DEFAULT now(),"
            " PRIMARY KEY (app_id, login))");
        // The advisory lock lasts until the transaction ends, so the next server to get it sees
        // the finished table.
        txn.commit();
        // Moving the pointer does not move the connection itself, so txn's reference stays valid
        // until the block ends.
        giveBack(std::move(connection));
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("cannot use the PostgreSQL database: ") + e.what());
    }
}

PostgresStore::~PostgresStore() = default;

std::unique_ptr<pqxx::connection> PostgresStore::take() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    // Connecting happens outside the lock, so a slow connect does not hold up threads that take or
    // return other connections. The pool sets no upper limit.
    return std::make_unique<pqxx::connection>(uri_);
}

void PostgresStore::giveBack(std::unique_ptr<pqxx::connection> connection) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

AccountStore::Saved PostgresStore::save(const AccountKey& key, const AccountCopy& copy) {
    bool existed = true;
    try {
        Lease lease(*this);
        // Declared after the lease and so destroyed before it: an uncommitted transaction is
        // rolled back before the connection returns to the pool.
        pqxx::work txn(*lease);
        // xmax is 0 exactly for a row this statement inserted.
        const auto row = txn.exec_params1(
            "INSERT INTO progress (app_id, login, current_program, current_day, total, level, change_program,"
            " history) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"
            " ON CONFLICT (app_id, login) DO UPDATE SET current_program = EXCLUDED.current_program,"
            " current_day = EXCLUDED.current_day, total = EXCLUDED.total, level = EXCLUDED.level,"
            " change_program = EXCLUDED.change_program, history = EXCLUDED.history, updated_at = now()"
            " RETURNING (xmax = 0)",
            key.appId, key.login, copy.currentProgram, copy.currentDay, copy.total, copy.level, copy.changeProgram,
            copy.history);
        existed = !row[0].as<bool>();
        txn.commit();
        return existed ? Saved::replaced : Saved::created;
    } catch (const std::exception& e) {
        log_.line(std::string("postgresql: save failed: ") + e.what());
        return Saved::updateFailed;
    }
}

AccountStore::Found PostgresStore::load(const AccountKey& key, AccountCopy& out) {
    try {
        Lease lease(*this);
        pqxx::read_transaction txn(*lease);
        const auto rows = txn.exec_params(
            "SELECT current_program, current_day, total, level, change_program, history FROM progress"
            " WHERE app_id = $1 AND login = $2",
            key.appId, key.login);
        if (rows.empty()) return Found::unknownAccount;
        const auto& r = rows[0];
        // Reached after a row was found, so out keeps its old content for an unknown account.
        out = {r[0].as<std::string>(), r[1].as<std::string>(), r[2].as<std::string>(),
               r[3].as<std::string>(), r[4].as<std::string>(), r[5].as<std::string>()};
        return Found::yes;
    } catch (const std::exception& e) {
        log_.line(std::string("postgresql: load failed: ") + e.what());
        return Found::failed;
    }
}

}  // namespace backup
