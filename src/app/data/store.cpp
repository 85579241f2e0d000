#include "app/data/store.h"

#include <sqlite3.h>

#include <ctime>
#include <optional>
#include <thread>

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

// One prepared statement, finalized when it goes out of scope.
class Query {
public:
    Query(sqlite3* db, std::string_view sql) {
        prepareCode_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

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
    std::string text(int column) const {
        const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        if (!chars) return {};
        return std::string(chars, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int prepareCode_ = SQLITE_ERROR;
};

bool bindAll(Query& query, const std::vector<std::string>& params) {
    for (size_t i = 0; i < params.size(); ++i)
        if (!query.bind(static_cast<int>(i + 1), params[i])) return false;
    return true;
}

bool run(Query& query, const std::vector<std::string>& params) {
    return query.prepareCode() == SQLITE_OK && bindAll(query, params) && query.step() == SQLITE_DONE;
}

std::string utcStamp(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

Store::Store(platform::Log& log, const platform::Clock& clock, Sleeper sleeper)
    : log_(log), clock_(clock), sleeper_(std::move(sleeper)) {}

Store::~Store() { close(); }

void Store::realSleep(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

bool Store::openConnection(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        close();
        return false;
    }
    // Waiting for a lock is the retry loop's business, not SQLite's.
    sqlite3_busy_timeout(db_, 0);
    return true;
}

Store::Health Store::checkHealth(std::string& error) const {
    Query query(db_, "PRAGMA quick_check;");
    const int code = query.prepareCode() == SQLITE_OK ? query.step() : query.prepareCode();
    if (code == SQLITE_ROW) {
        const std::string verdict = query.text(0);
        if (verdict == "ok") return Health::sound;
        error = verdict;
        return Health::damaged;
    }
    error = sqlite3_errmsg(db_);
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return Health::damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Health::busy;
        default: return Health::unreadable;
    }
}

std::filesystem::path Store::asidePath(const std::filesystem::path& path, std::string_view label) const {
    const std::string base = path.string() + "." + std::string(label) + "-" + utcStamp(clock_.wallSeconds());
    std::filesystem::path copy = base;
    for (int n = 2; std::filesystem::exists(copy); ++n) copy = base + "-" + std::to_string(n);
    return copy;
}

bool Store::moveAside(const std::filesystem::path& path, const std::filesystem::path& copy, std::string& error) {
    std::error_code ec;
    std::filesystem::rename(path, copy, ec);
    if (ec) error = ec.message();
    return !ec;
}

Store::OpenResult Store::open(const std::filesystem::path& path) {
    close();
    OpenResult result;
    if (!openConnection(path, result.error)) {
        log_.line("cannot open database: " + result.error);
        return result;
    }
    Health health = checkHealth(result.error);
    for (int attempt = 1; health == Health::busy && attempt < writeAttempts; ++attempt) {
        sleeper_(retryPause);
        health = checkHealth(result.error);
    }
    if (health == Health::sound) {
        result.status = OpenStatus::opened;
        return result;
    }
    close();
    if (health != Health::damaged) {
        log_.line("cannot open database: " + result.error);
        return result;
    }
    const std::filesystem::path copy = asidePath(path, "damaged");
    const std::string damage = result.error;
    if (!moveAside(path, copy, result.error) || !openConnection(path, result.error)) {
        log_.line("database is damaged (" + damage + ") and could not be replaced: " + result.error);
        return result;
    }
    log_.line("database is damaged (" + damage + "); kept as " + copy.string() + ", starting afresh");
    result.status = OpenStatus::replacedDamaged;
    result.damagedCopy = copy;
    result.error = damage;
    return result;
}

void Store::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool Store::runOnce(const Batch& batch, std::string& error) {
    if (!db_) {
        error = "database is not open";
        return false;
    }
    // A run of statements with one text (the rows of a restored history) is prepared once.
    std::optional<Query> query;
    const auto fail = [&] {
        error = sqlite3_errmsg(db_);
        query.reset();
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    const std::string* preparedSql = nullptr;
    for (const auto& statement : batch.statements()) {
        if (preparedSql && *preparedSql == statement.sql) {
            query->reset();
        } else {
            query.emplace(db_, statement.sql);
            preparedSql = &statement.sql;
        }
        if (!run(*query, statement.params)) return fail();
    }
    query.reset();
    if (sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return true;
}

bool Store::commit(const Batch& batch, Retry retry) {
    const int attempts = retry == Retry::bounded ? writeAttempts : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        std::string error;
        if (runOnce(batch, error)) return true;
        log_.line("error writing to DB");
        log_.line("  (" + error + ", attempt " + std::to_string(attempt) + " of " + std::to_string(attempts) + ")");
        if (attempt < attempts) sleeper_(retryPause);
    }
    if (retry == Retry::bounded && onWriteFailure_) onWriteFailure_();
    return false;
}

bool Store::transaction(const std::function<void(Batch&)>& fill) {
    Batch batch;
    fill(batch);
    return commit(batch);
}

bool Store::createTables() {
    Batch batch;
    for (const char* sql : createStatements) batch.add(sql);
    // One row per name. A store written before the rule may hold several: the first
    // row is the one every read has returned, so it stays and the later ones go.
    for (Table table : namedTables) {
        const std::string name(tableName(table));
        batch.add("DELETE FROM " + name + " WHERE id NOT IN (SELECT MIN(id) FROM " + name + " GROUP BY name);");
        batch.add("CREATE UNIQUE INDEX IF NOT EXISTS " + name + "_name ON " + name + " (name);");
    }
    return commit(batch);
}

Store::Row Store::readRow(Table table, std::string_view key) const {
    if (!db_) return {true, std::nullopt};
    const std::string sql = "SELECT value FROM " + std::string(tableName(table)) + " WHERE name = ?1 ORDER BY id LIMIT 1;";
    for (int attempt = 1; attempt <= writeAttempts; ++attempt) {
        Query query(db_, sql);
        if (query.prepareCode() == SQLITE_OK && query.bind(1, key)) {
            const int code = query.step();
            if (code == SQLITE_ROW) return {false, query.text(0)};
            if (code == SQLITE_DONE) return {false, std::nullopt};
        }
        log_.line(std::string("error reading from DB: ") + sqlite3_errmsg(db_));
        if (attempt < writeAttempts) sleeper_(retryPause);
    }
    if (onReadFailure_) onReadFailure_();
    return {true, std::nullopt};
}

bool Store::tableHasRow(std::string_view name) const {
    if (!db_) return false;
    Query query(db_, "SELECT 1 FROM " + std::string(name) + " LIMIT 1;");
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
    if (!db_) return history;
    Query query(db_, "SELECT date, value, program, day, result FROM fullStatistic ORDER BY id;");
    if (query.prepareCode() != SQLITE_OK) {
        log_.line(std::string("error reading from DB: ") + sqlite3_errmsg(db_));
        return history;
    }
    int code = SQLITE_ROW;
    while ((code = query.step()) == SQLITE_ROW) {
        history.dates.push_back(query.text(0));
        history.values.push_back(query.text(1));
        history.programs.push_back(query.text(2));
        history.days.push_back(query.text(3));
        history.results.push_back(query.text(4));
    }
    if (code != SQLITE_DONE) log_.line(std::string("error reading from DB: ") + sqlite3_errmsg(db_));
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
    Query query(db_, "VACUUM INTO ?1;");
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
