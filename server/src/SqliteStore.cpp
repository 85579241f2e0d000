/*
 * Stores account copies in an SQLite table over one connection that the mutex hands to one request
 * at a time. The constructor opens the file, sets the journal and creates the table, or closes the
 * handle and throws. save() looks for the row and writes it inside one transaction, so it can tell
 * a new account from a replaced one; load() is a single SELECT. Both go through Statement, while
 * exec() runs fixed SQL whose rows are not needed and logs its errors.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <stdexcept>

namespace backup {

namespace {

// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves stmt_ null, which operator bool reports; finalising null does
    // nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    explicit operator bool() const { return stmt_ != nullptr; }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go away before step().
    void bind(int i, const std::string& text) { sqlite3_bind_text(stmt_, i, text.data(), int(text.size()), SQLITE_TRANSIENT); }
    void bind(int i, int value) { sqlite3_bind_int(stmt_, i, value); }
    int step() { return sqlite3_step(stmt_); }
    std::string text(int column) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        // SQL NULL comes back as a null pointer and becomes an empty string. The byte count is
        // asked for after the text, so it matches the UTF-8 form and keeps embedded zero bytes.
        return p ? std::string(p, size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

SqliteStore::SqliteStore(const std::string& path, ServerLog& log) : log_(log) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; it is null when SQLite could not allocate it.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open " + path + ": " + why);
    }
    // Wait up to 5000 ms for another process's lock before giving up with a busy error.
    sqlite3_busy_timeout(db_, 5000);
    if (!exec("PRAGMA journal_mode=WAL;") || !exec("PRAGMA synchronous=FULL;") ||
        !exec("CREATE TABLE IF NOT EXISTS progress ("
              " app_id INTEGER NOT NULL, login TEXT NOT NULL,"
              " current_program TEXT NOT NULL, current_day TEXT NOT NULL, total TEXT NOT NULL,"
              " level TEXT NOT NULL, change_program TEXT NOT NULL, history TEXT NOT NULL,"
              " updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,"
              " PRIMARY KEY (app_id, login));")) {
        // Copied before the close, which frees the handle's message. The destructor does not run
        // when a constructor throws, so the handle is closed here.
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot prepare " + path + ": " + why);
    }
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

bool SqliteStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    log_.line(std::string("sqlite: ") + (error ? error : "error"));
    sqlite3_free(error);
    return false;
}

AccountStore::Saved SqliteStore::save(const AccountKey& key, const AccountCopy& copy) {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock at once, so the check and the write see one state.
    if (!exec("BEGIN IMMEDIATE;")) return Saved::updateFailed;
    bool existed = false;
    {
        // The block finalises this statement, which may still stand on its row, before the write
        // and COMMIT.
        Statement check(db_, "SELECT 1 FROM progress WHERE app_id = ?1 AND login = ?2;");
        if (!check) {
            exec("ROLLBACK;");
            return Saved::updateFailed;
        }
        check.bind(1, key.appId);
        check.bind(2, key.login);
        existed = check.step() == SQLITE_ROW;
    }
    Statement write(db_,
                    "INSERT INTO progress (app_id, login, current_program, current_day, total, level, change_program,"
                    " history) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"
                    " ON CONFLICT (app_id, login) DO UPDATE SET current_program = excluded.current_program,"
                    " current_day = excluded.current_day, total = excluded.total, level = excluded.level,"
                    " change_program = excluded.change_program, history = excluded.history,"
                    " updated_at = CURRENT_TIMESTAMP;");
    bool ok = bool(write);
    if (ok) {
        write.bind(1, key.appId);
        write.bind(2, key.login);
        write.bind(3, copy.currentProgram);
        write.bind(4, copy.currentDay);
        write.bind(5, copy.total);
        write.bind(6, copy.level);
        write.bind(7, copy.changeProgram);
        write.bind(8, copy.history);
        ok = write.step() == SQLITE_DONE;
    }
    // Logged before ROLLBACK, because a later call on the handle replaces its error message.
    if (!ok) log_.line(std::string("sqlite: save failed: ") + sqlite3_errmsg(db_));
    if (!ok || !exec("COMMIT;")) {
        // Also needed after a failed COMMIT, which can leave the transaction open and make the
        // next BEGIN fail.
        exec("ROLLBACK;");
        return existed ? Saved::updateFailed : Saved::createFailed;
    }
    return existed ? Saved::replaced : Saved::created;
}

AccountStore::Found SqliteStore::load(const AccountKey& key, AccountCopy& out) {
    std::lock_guard lock(mutex_);
    Statement read(db_,
                   "SELECT current_program, current_day, total, level, change_program, history FROM progress"
                   " WHERE app_id = ?1 AND login = ?2;");
    if (!read) return Found::failed;
    read.bind(1, key.appId);
    read.bind(2, key.login);
    // The primary key allows one row per app_id and login, so one step gives the answer.
    const int rc = read.step();
    if (rc == SQLITE_DONE) return Found::unknownAccount;
    if (rc != SQLITE_ROW) {
        log_.line(std::string("sqlite: load failed: ") + sqlite3_errmsg(db_));
        return Found::failed;
    }
    out = {read.text(0), read.text(1), read.text(2), read.text(3), read.text(4), read.text(5)};
    return Found::yes;
}

}  // namespace backup
