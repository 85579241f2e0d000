#include "app/data/store.h"

#include <sqlite3.h>

#include <map>
#include <optional>
#include <thread>
#include <utility>

#include "platform/AsideCopy.h"
#include "platform/SyncDirectory.h"

namespace app {

namespace {

constexpr const char* createStatements[] = {
    "CREATE TABLE IF NOT EXISTS statistic (id INTEGER PRIMARY KEY autoincrement, name, value);",
    "CREATE TABLE IF NOT EXISTS fullStatistic (id INTEGER PRIMARY KEY autoincrement, date, value, program, day, "
    "result);",
    "CREATE TABLE IF NOT EXISTS trainingSettings (id INTEGER PRIMARY KEY autoincrement, name, value);",
    "CREATE TABLE IF NOT EXISTS settings (id INTEGER PRIMARY KEY autoincrement, name, value);",
    "CREATE TABLE IF NOT EXISTS rateApp (id INTEGER PRIMARY KEY autoincrement, rated);",
};

constexpr Table namedTables[] = {Table::statistic, Table::settings, Table::trainingSettings};

// The schema as this version makes it: the five tables, and one row per name held by a
// unique index. Kept in the file's user version with the tables, in their transaction.
constexpr int schemaVersion = 1;

}  // namespace

// One prepared statement, finalized when it goes out of scope.
class SqlQuery {
public:
    SqlQuery(sqlite3* db, std::string_view sql) {
        prepareCode_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    }
    ~SqlQuery() { sqlite3_finalize(stmt_); }
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;

    int prepareCode() const { return prepareCode_; }
    bool bind(int index, std::string_view text) {
        return sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    int step() { return sqlite3_step(stmt_); }
    // Ready to run again with new values.
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    int integer(int column) const { return sqlite3_column_int(stmt_, column); }
    std::string text(int column) const {
        const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        if (!chars) return {};
        return std::string(chars, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int prepareCode_ = SQLITE_ERROR;
};

namespace {

bool bindAll(SqlQuery& query, const std::vector<std::string>& params) {
    for (size_t i = 0; i < params.size(); ++i)
        if (!query.bind(static_cast<int>(i + 1), params[i])) return false;
    return true;
}

bool isBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

StoreProblem problemOf(int code) {
    switch (code & 0xff) {
        case 0: return StoreProblem::notOpen;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return StoreProblem::locked;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_CANTOPEN: return StoreProblem::readOnly;  // e.g. no journal may be made beside the file
        case SQLITE_ERROR:  // a statement of the app's own that no longer fits its tables
        case SQLITE_SCHEMA:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return StoreProblem::damaged;
        case SQLITE_FULL: return StoreProblem::full;
        default: return StoreProblem::other;
    }
}

}  // namespace

Store::Store(platform::Log& log, const platform::Clock& clock, Sleeper sleeper)
    : log_(log), clock_(clock), sleeper_(std::move(sleeper)) {}

Store::~Store() { close(); }

void Store::realSleep(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

bool Store::openConnection(const std::filesystem::path& path, bool create, std::string& error) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // SQLite's page cache takes its pages one by one as they are read, not twenty at a time
    // on the first read: a small store keeps only the few it uses. This holds only when set
    // before SQLite starts (later it is refused and changes nothing), hence at the first open.
    static const int pagesAsRead = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    (void)pagesAsRead;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        close();
        return false;
    }
    // The rollback journal is kept between transactions and cleared instead of deleted:
    // as safe, and a commit no longer creates, deletes and syncs a file in the directory.
    // Set before the lock wait is installed: left as it was when the store is locked now;
    // the next open tries again.
    sqlite3_exec(db_, "PRAGMA journal_mode=PERSIST;", nullptr, nullptr, nullptr);
    // A lock held by another program is waited for by every statement, through the
    // store's own sleeper so that tests can let the time pass without waiting.
    sqlite3_busy_handler(db_, &Store::onBusy, this);
    return true;
}

std::filesystem::path Store::stagingPath() const { return path_.string() + ".new"; }

bool Store::openStaging() {
    const std::filesystem::path staging = stagingPath();
    std::error_code ec;
    std::filesystem::remove(staging, ec);  // left by a first start cut short
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(staging.c_str(), &db, flags, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA journal_mode=MEMORY;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        std::filesystem::remove(staging, ec);
        return false;
    }
    sqlite3_busy_handler(db, &Store::onBusy, this);
    // The empty file is only locked meanwhile, never written: no journal beside it.
    sqlite3_exec(db_, "PRAGMA journal_mode=MEMORY;", nullptr, nullptr, nullptr);
    placeholder_ = std::exchange(db_, db);
    return true;
}

bool Store::commitStaged(const Batch& batch) {
    staged_ = false;
    // The empty file is locked as for a write, waiting for any other program's lock, and
    // taken over only while nobody has written to it; else the commit goes the usual way.
    // The lock is held until the file beside takes its place.
    std::error_code ec;
    const bool untouched = sqlite3_exec(placeholder_, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK &&
                           std::filesystem::file_size(path_, ec) == 0 && !ec;
    // A commit that does not wait for the disk is synced by nothing now: until it is in
    // place a crash may leave the file beside half written, and the next start removes it.
    const bool deferred = untouched && deferFirstSync_;
    if (deferred) sqlite3_exec(db_, "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    const bool made = untouched && !runOnce(batch);
    if (made && deferred) {
        pending_ = true;
        firstCommit_ = batch;
        return true;
    }
    return publishStaged(made, false);
}

bool Store::publishStaged(bool made, bool sync) {
    const std::filesystem::path staging = stagingPath();
    sqlite3_close(db_);
    db_ = nullptr;
    std::error_code ec;
    bool published = made && (!sync || platform::syncFile(staging));
    if (published) {
        std::filesystem::rename(staging, path_, ec);
        published = !ec;
    }
    if (published) platform::syncDirectory(path_.parent_path());
    else std::filesystem::remove(staging, ec);
    if (!sqlite3_get_autocommit(placeholder_)) sqlite3_exec(placeholder_, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(std::exchange(placeholder_, nullptr));
    // A new connection on the file in place: its journal is named after the store's file.
    std::string error;
    if (!openConnection(path_, false, error)) log_.line("cannot open database: " + error);
    return published;
}

bool Store::makeDurable() {
    if (!std::exchange(pending_, false)) return true;
    const Batch rows = std::exchange(firstCommit_, {});
    if (publishStaged(true, true)) return true;
    log_.line("store: the first commit could not be put in place; writing it again");
    return commit(rows);
}

int Store::onBusy(void* self, int count) {
    auto& store = *static_cast<Store*>(self);
    if (count == 0) store.busyWaited_ = std::chrono::milliseconds{0};
    if (store.busyWaited_ >= busyTimeout) return 0;
    store.sleeper_(busyStep);
    store.busyWaited_ += busyStep;
    return 1;
}

int Store::fault(std::string_view sql) const { return faultHook_ ? faultHook_(sql) : SQLITE_OK; }

bool Store::retried(const Refusal& refusal, int attempt, int attempts) const {
    // A lock has had its wait already, and a closed database stays closed.
    if (isBusy(refusal.code) || refusal.code == 0 || attempt >= attempts) return false;
    sleeper_(retryPause);
    return true;
}

Store::Health Store::checkHealth(std::string& error) const {
    constexpr std::string_view check = "PRAGMA quick_check;";
    SqlQuery query(db_, check);
    int code = fault(check);
    if (code != SQLITE_OK) {
        error = sqlite3_errstr(code);
    } else {
        code = query.prepareCode() == SQLITE_OK ? query.step() : query.prepareCode();
        error = sqlite3_errmsg(db_);
    }
    if (code == SQLITE_ROW) {
        const std::string verdict = query.text(0);
        if (verdict == "ok") return Health::sound;
        error = verdict;
        return Health::damaged;
    }
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return Health::damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Health::busy;
        default: return Health::unreadable;
    }
}

std::filesystem::path Store::asidePath(const std::filesystem::path& path, std::string_view label) const {
    return platform::asideCopyPath(path, label, clock_.wallSeconds());
}

bool Store::moveAside(const std::filesystem::path& path, const std::filesystem::path& copy, std::string& error) {
    std::error_code ec;
    std::filesystem::rename(path, copy, ec);
    if (ec) error = ec.message();
    return !ec;
}

Store::OpenResult Store::open(const std::filesystem::path& path) {
    close();
    path_ = path;
    OpenResult result;
    const auto cannotOpen = [&](const std::string& why) {
        close();
        result.error = why;
        log_.line("cannot open database: " + why);
        return result;
    };
    // A new file is made only where there is none: never at the end of a dangling
    // link (the store may be on a disk that is not there now), never in a directory.
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    const bool missing = std::filesystem::is_symlink(status) ? false : !std::filesystem::exists(status);
    if (std::filesystem::is_symlink(status) && !std::filesystem::exists(path, ec))
        return cannotOpen(path.string() + " is a link to nothing");
    if (std::filesystem::is_directory(path, ec)) return cannotOpen(path.string() + " is a directory");
    // An empty file holds nothing of the user's: a first start ended before its first commit
    // was in place, and what it left beside goes. It is a new store, filled the usual way as
    // another program may have the file open already.
    const bool empty =
        !missing && std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, ec) == 0 && !ec;
    if (empty) std::filesystem::remove(stagingPath(), ec);
    if (!openConnection(path, missing, result.error)) return cannotOpen(result.error);
    staged_ = missing && openStaging();
    const Health health = checkHealth(result.error);
    if (health == Health::sound) {
        result.status = OpenStatus::opened;
        result.created = missing || empty;
        return result;
    }
    if (health != Health::damaged) {
        if (health == Health::busy) result.problem = StoreProblem::locked;
        return cannotOpen(result.error);
    }
    close();
    const std::filesystem::path copy = asidePath(path, "damaged");
    const std::string damage = result.error;
    if (!moveAside(path, copy, result.error) || !openConnection(path, true, result.error)) {
        log_.line("database is damaged (" + damage + ") and could not be replaced: " + result.error);
        return result;
    }
    log_.line("database is damaged (" + damage + "); kept as " + copy.string() + ", starting afresh");
    result.status = OpenStatus::replacedDamaged;
    result.created = true;
    result.damagedCopy = copy;
    result.error = damage;
    return result;
}

void Store::close() {
    makeDurable();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    if (placeholder_) sqlite3_close(std::exchange(placeholder_, nullptr));
    if (std::exchange(staged_, false)) {
        // Nothing was committed: the new empty file stays, the one beside goes.
        std::error_code ec;
        std::filesystem::remove(stagingPath(), ec);
    }
}

std::optional<Store::Refusal> Store::runOnce(const Batch& batch) {
    if (!db_) return Refusal{0, "database is not open"};
    // Each text is prepared once, however often it comes (the rows of a restored history,
    // a start's missing rows of each table).
    std::map<std::string_view, SqlQuery> prepared;
    const auto fail = [&](int code, std::string error) {
        prepared.clear();
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        return Refusal{code, std::move(error)};
    };
    const auto failHere = [&](int code) { return fail(code, sqlite3_errmsg(db_)); };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failHere(sqlite3_extended_errcode(db_));
    for (const auto& statement : batch.statements()) {
        if (const int code = fault(statement.sql); code != SQLITE_OK) return fail(code, sqlite3_errstr(code));
        const auto [found, isNew] = prepared.try_emplace(statement.sql, db_, statement.sql);
        SqlQuery& query = found->second;
        if (!isNew) query.reset();
        if (query.prepareCode() != SQLITE_OK) return failHere(query.prepareCode());
        if (!bindAll(query, statement.params)) return failHere(sqlite3_extended_errcode(db_));
        if (query.step() != SQLITE_DONE) return failHere(sqlite3_extended_errcode(db_));
    }
    prepared.clear();
    if (sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failHere(sqlite3_extended_errcode(db_));
    return std::nullopt;
}

bool Store::commit(const Batch& batch, Retry retry) {
    if (staged_ && commitStaged(batch)) return true;
    // Any later write lands after the first commit is in place, and as durably.
    makeDurable();
    const int attempts = retry == Retry::bounded ? writeAttempts : 1;
    std::optional<Refusal> refusal;
    for (int attempt = 1;; ++attempt) {
        refusal = runOnce(batch);
        if (!refusal) return true;
        log_.line("error writing to DB");
        log_.line("  (" + refusal->error + ", attempt " + std::to_string(attempt) + " of " + std::to_string(attempts) +
                  ")");
        if (!retried(*refusal, attempt, attempts)) break;
    }
    if (retry == Retry::bounded && onWriteFailure_) onWriteFailure_(problemOf(refusal->code));
    return false;
}

bool Store::transaction(const std::function<void(Batch&)>& fill) {
    Batch batch;
    fill(batch);
    return commit(batch);
}

int Store::storedSchemaVersion() const {
    if (!db_) return 0;
    SqlQuery query(db_, "PRAGMA user_version;");
    return query.prepareCode() == SQLITE_OK && query.step() == SQLITE_ROW ? query.integer(0) : 0;
}

bool Store::createTables(const std::function<void(Batch&)>& rows) {
    Batch batch;
    // A store made or brought up to date by this version has its tables already: the
    // statements that make them are neither parsed nor run again. Any other store (new,
    // from an older version, or unreadable just now) goes through all of them.
    if (storedSchemaVersion() < schemaVersion) {
        for (const char* sql : createStatements) batch.add(sql);
        // One row per name. A store written before the rule may hold several: the first
        // row is the one every read has returned, so it stays and the later ones go.
        for (Table table : namedTables) {
            const std::string name(tableName(table));
            batch.add("DELETE FROM " + name + " WHERE id NOT IN (SELECT MIN(id) FROM " + name + " GROUP BY name);");
            batch.add("CREATE UNIQUE INDEX IF NOT EXISTS " + name + "_name ON " + name + " (name);");
        }
        batch.add("PRAGMA user_version = " + std::to_string(schemaVersion) + ";");
    }
    if (rows) rows(batch);
    // Even with nothing to write the transaction runs: it tells whether the store can be written.
    return commit(batch);
}

Store::Row Store::readRow(Table table, std::string_view key) const {
    const std::string sql = "SELECT value FROM " + std::string(tableName(table)) + " WHERE name = ?1 ORDER BY id LIMIT 1;";
    Row row{true, std::nullopt};
    readRetried(sql, [&](SqlQuery& query) {
        if (!query.bind(1, key)) return sqlite3_extended_errcode(db_);
        const int code = query.step();
        if (code == SQLITE_ROW) row = {false, query.text(0)};
        if (code == SQLITE_DONE) row = {false, std::nullopt};
        return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
    });
    return row;
}

bool Store::readRetried(const std::string& sql, const std::function<int(SqlQuery&)>& run) const {
    Refusal refusal{0, "database is not open"};
    for (int attempt = 1;; ++attempt) {
        if (db_) {
            SqlQuery query(db_, sql);
            const int injected = fault(sql);
            int code = injected;
            if (code == SQLITE_OK) code = query.prepareCode() == SQLITE_OK ? run(query) : query.prepareCode();
            if (code == SQLITE_OK) return true;
            refusal = {code, injected != SQLITE_OK ? sqlite3_errstr(code) : sqlite3_errmsg(db_)};
        }
        log_.line("error reading from DB: " + refusal.error);
        if (!retried(refusal, attempt, writeAttempts)) break;
    }
    if (onReadFailure_) onReadFailure_(problemOf(refusal.code));
    return false;
}

bool Store::tableHasRow(std::string_view name) const {
    if (!db_) return false;
    SqlQuery query(db_, "SELECT 1 FROM " + std::string(name) + " LIMIT 1;");
    return query.prepareCode() == SQLITE_OK && query.step() == SQLITE_ROW;
}

bool Store::hasAnyRow(Table table) const { return tableHasRow(tableName(table)); }

bool Store::insert(Table table, std::string_view key, std::string_view value, Retry retry) {
    Batch batch;
    batch.insert(table, key, value);
    return commit(batch, retry);
}

bool Store::update(Table table, std::string_view key, std::string_view value, Retry retry) {
    Batch batch;
    batch.update(table, key, value);
    return commit(batch, retry);
}

bool Store::appendHistory(const HistoryRow& row) {
    Batch batch;
    batch.appendHistory(row);
    return commit(batch);
}

History Store::readHistory() const {
    History history;
    history.failed = !readRetried("SELECT date, value, program, day, result FROM fullStatistic ORDER BY id;",
                                  [&](SqlQuery& query) {
                                      history = {};
                                      int code = SQLITE_ROW;
                                      while ((code = query.step()) == SQLITE_ROW) {
                                          history.dates.push_back(query.text(0));
                                          history.values.push_back(query.text(1));
                                          history.programs.push_back(query.text(2));
                                          history.days.push_back(query.text(3));
                                          history.results.push_back(query.text(4));
                                      }
                                      return code == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
                                  });
    return history;
}

bool Store::deleteHistory() {
    Batch batch;
    batch.deleteHistory();
    return commit(batch);
}

bool Store::copyTo(const std::filesystem::path& file, std::string& error) const {
    if (!db_) {
        error = "no database is open";
        return false;
    }
    SqlQuery query(db_, "VACUUM INTO ?1;");
    if (query.prepareCode() == SQLITE_OK && query.bind(1, file.string()) && query.step() == SQLITE_DONE) return true;
    error = sqlite3_errmsg(db_);
    return false;
}

bool Store::storeNextTrainingPair(int day, int hour) {
    Batch batch;
    batch.set(Table::settings, "nextTrainingDay", std::to_string(day));
    batch.set(Table::settings, "nextTrainingHour", std::to_string(hour));
    return commit(batch);
}

bool Store::resetProgress() {
    Batch batch;
    batch.setEvery(Table::statistic, "0");
    batch.update(Table::settings, "nextTrainingDay", "0");
    batch.update(Table::settings, "nextTrainingHour", "0");
    batch.deleteHistory();
    return commit(batch);
}

bool Store::writeRestoredProgress(std::string_view program, std::string_view day, std::string_view level,
                                  std::string_view total, std::string_view programChange) {
    Batch batch;
    batch.set(Table::statistic, "currentProgram", program);
    batch.set(Table::statistic, "currentDay", day);
    batch.set(Table::statistic, "currentLevel", level);
    batch.set(Table::statistic, "total", total);
    batch.set(Table::statistic, "programChange", programChange);
    return commit(batch);
}

bool Store::isRated() const { return tableHasRow("rateApp"); }

bool Store::addRated() {
    Batch batch;
    batch.add("INSERT INTO rateApp (rated) VALUES (?1);", {"true"});
    return commit(batch);
}

}  // namespace app
