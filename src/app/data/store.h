#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/data/batch.h"
#include "app/data/namedValue.h"
#include "app/data/storeTypes.h"
#include "platform/Clock.h"
#include "platform/Log.h"

struct sqlite3;

namespace app {

class SqlQuery;

// Everything the app remembers between runs, in one SQLite file over one connection.
// A read tells a missing row from a failed read. Every statement waits up to
// `busyTimeout` for a lock another program holds; other refusals are retried a
// bounded number of times. Past that the read or write reports its failure and the
// failure handler is told why, so the screen can stop and tell the user instead of
// going on with unsaved progress or with a guess.
class Store {
public:
    using Sleeper = std::function<void(std::chrono::milliseconds)>;

    enum class OpenStatus {
        opened,           // the file was usable (or did not exist and was created)
        replacedDamaged,  // the file was damaged: it was moved aside and a fresh database started
        failed,           // no database could be opened
    };
    struct OpenResult {
        OpenStatus status = OpenStatus::failed;
        StoreProblem problem = StoreProblem::notOpen;  // why it failed: locked, or could not be opened
        std::filesystem::path damagedCopy;  // where the damaged file was kept
        std::string error;
        bool created = false;  // the file is new: there was none, it was empty, or the damaged one was moved aside
    };

    // Account rows are written once and their failure is left to the caller.
    enum class Retry { bounded, none };

    // The database's file in the data directory.
    static constexpr std::string_view fileName = "pushups.sqlite";
    static constexpr int writeAttempts = 5;
    static constexpr std::chrono::milliseconds retryPause{250};
    // How long a statement waits for another program's lock, in steps of busyStep.
    static constexpr std::chrono::milliseconds busyTimeout{3000};
    static constexpr std::chrono::milliseconds busyStep{50};
    using FailureHandler = std::function<void(StoreProblem)>;
    // Given each statement before it runs; an SQLite result code other than SQLITE_OK
    // makes the statement fail with that code instead (tests stand in faults with it).
    using FaultHook = std::function<int(std::string_view sql)>;

    Store(platform::Log& log, const platform::Clock& clock, Sleeper sleeper = realSleep);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    OpenResult open(const std::filesystem::path& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // The file last given to open().
    const std::filesystem::path& path() const { return path_; }

    // The five tables, created when missing, in one transaction; a name has at most
    // one row in its table, and later rows of a name stored twice are dropped. A store
    // that already holds them as this version makes them is only checked. `rows`
    // adds writes to the same transaction, e.g. the rows a new store must have, so that
    // a new store is made with a single commit.
    bool createTables(const std::function<void(Batch&)>& rows = {});

    // A new store's first commit from now on does not wait for the disk: it is made in the
    // file beside and read from there at once, and made durable (synced, put in the store
    // file's place) by makeDurable(), or first thing by any later commit, or by close().
    // Until then a kill leaves the store's file empty, which the next open takes for a new
    // store, as nothing of the user's is in it.
    void deferFirstCommitDurability() { deferFirstSync_ = true; }
    // Makes a deferred first commit durable; should that fail, its rows are committed into
    // the store's file the usual way. True when nothing waits or it has landed.
    bool makeDurable();
    bool waitsForDurability() const { return pending_; }

    // A row read as missing is not there; a failed read (the database locked past the
    // retries, or gone) says nothing about the row, and nothing may be computed from it.
    struct Row {
        bool failed = false;
        std::optional<std::string> text;  // nothing when missing or failed
    };
    // The row of that name, retried like a write while the database refuses; past the
    // bound the read-failure handler is told.
    Row readRow(Table table, std::string_view key) const;
    // Its value; nothing when missing or when the read failed.
    std::optional<std::string> read(Table table, std::string_view key) const { return readRow(table, key).text; }

    // A typed value as read: failed, or the value (nothing when the row is missing).
    template <class T>
    struct Found {
        bool failed = false;
        std::optional<T> value;
        // There but not of the value's form (after a restore or from an old version):
        // it reads as the fallback, and a screen shows it as unknown.
        bool wrongForm = false;
    };
    template <class V>
    Found<typename V::Type> lookup(const V& value) const {
        const Row row = readRow(value.table, value.key);
        return {row.failed, readAs(value, row.text), row.text && !parseValue(value, *row.text)};
    }

    // Typed named values (data/statistic.h, data/settings.h, data/trainingSettings.h).
    // Nothing when the row is missing or could not be read; its fallback when the row
    // is not of its form.
    template <class V>
    std::optional<typename V::Type> find(const V& value) const {
        return lookup(value).value;
    }
    // The value, or its fallback when the row is missing or not of its form.
    template <class V>
    typename V::Type get(const V& value) const {
        return find(value).value_or(typename V::Type(value.fallback));
    }
    // As get(), but nothing when the read failed: what is computed from it and written
    // back must not start from a guess.
    template <class V>
    std::optional<typename V::Type> known(const V& value) const {
        const auto found = lookup(value);
        if (found.failed) return std::nullopt;
        return found.value.value_or(typename V::Type(value.fallback));
    }
    // As get(), but a missing row is first inserted with the fallback. A row that could
    // not be read is left alone: it may well be there.
    template <class V>
    typename V::Type getOrInsert(const V& value) {
        Batch missing;
        const auto v = getOrAdd(value, missing);
        if (!missing.statements().empty()) commit(missing);
        return v;
    }
    // As getOrInsert, but the missing row goes into `missing`, for the caller to write
    // several at once.
    template <class V>
    typename V::Type getOrAdd(const V& value, Batch& missing) const {
        return lookupOrAdd(value, missing).value.value_or(typename V::Type(value.fallback));
    }
    // As lookup(), but a missing row goes into `missing`, as in getOrAdd().
    template <class V>
    Found<typename V::Type> lookupOrAdd(const V& value, Batch& missing) const {
        const auto found = lookup(value);
        if (!found.value && !found.failed) missing.insertMissing(value, typename V::Type(value.fallback));
        return found;
    }
    template <class V>
    bool insert(const V& value, const typename V::Type& v, Retry retry = Retry::bounded) {
        return insert(value.table, value.key, formatValue(value, v), retry);
    }
    template <class V>
    bool update(const V& value, const typename V::Type& v, Retry retry = Retry::bounded) {
        return update(value.table, value.key, formatValue(value, v), retry);
    }
    bool hasAnyRow(Table table) const;
    bool insert(Table table, std::string_view key, std::string_view value, Retry retry = Retry::bounded);
    // Sets every row of that name; a missing key changes nothing and succeeds.
    bool update(Table table, std::string_view key, std::string_view value, Retry retry = Retry::bounded);

    bool appendHistory(const HistoryRow& row);
    History readHistory() const;
    bool deleteHistory();

    // nextTrainingDay and nextTrainingHour together; a missing row is inserted.
    bool storeNextTrainingPair(int day, int hour);
    // Every statistic value and the next-training pair to "0", history emptied; nothing else changes.
    bool resetProgress();
    // The five progress values received from the account; a missing row is inserted.
    bool writeRestoredProgress(std::string_view program, std::string_view day, std::string_view level,
                               std::string_view total, std::string_view programChange);
    // Runs the writes that fill() collects as one transaction.
    bool transaction(const std::function<void(Batch&)>& fill);
    bool commit(const Batch& batch, Retry retry = Retry::bounded);

    // A consistent copy of the whole database into a new file (which must not exist yet).
    bool copyTo(const std::filesystem::path& file, std::string& error) const;
    // A name beside the database's file for a copy kept aside: "<file>.<label>-<UTC time>",
    // numbered when that name is taken.
    std::filesystem::path asidePath(const std::filesystem::path& path, std::string_view label) const;

    bool isRated() const;
    bool addRated();

    // Called once for every write that stays refused past the wait and the retries.
    void setWriteFailureHandler(FailureHandler handler) { onWriteFailure_ = std::move(handler); }
    // Called once for every read that stays refused past the wait and the retries.
    void setReadFailureHandler(FailureHandler handler) { onReadFailure_ = std::move(handler); }
    void setFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }

    static void realSleep(std::chrono::milliseconds pause);

private:
    enum class Health { sound, damaged, busy, unreadable };

    struct Refusal {
        int code = 0;  // SQLite result code; 0 when the database is not open
        std::string error;
    };
    bool openConnection(const std::filesystem::path& path, bool create, std::string& error);
    // A new store's first commit is made in a file beside it, journalled in memory, which
    // then takes the new empty file's place: the first rows arrive whole, with two syncs
    // instead of a journal's five. Should any step fail, the commit goes the usual way.
    std::filesystem::path stagingPath() const;
    bool openStaging();
    bool commitStaged(const Batch& batch);
    // Ends the staging: the file beside takes the store file's place when its commit was
    // `made` (synced first when `sync`: that commit did not wait for the disk), else it goes;
    // the store file is then opened as usual. False when the file beside did not take its place.
    bool publishStaged(bool made, bool sync);
    static int onBusy(void* store, int count);
    int fault(std::string_view sql) const;
    bool retried(const Refusal& refusal, int attempt, int attempts) const;
    Health checkHealth(std::string& error) const;
    bool moveAside(const std::filesystem::path& path, const std::filesystem::path& copy, std::string& error);
    std::optional<Refusal> runOnce(const Batch& batch);
    bool tableHasRow(std::string_view name) const;
    // The schema version the file says it holds; 0 when it says none or cannot be read.
    int storedSchemaVersion() const;
    // Runs a read (run() answers an SQLite result code) with the wait and the retries;
    // false, with the read-failure handler told, when it stays refused.
    bool readRetried(const std::string& sql, const std::function<int(SqlQuery&)>& run) const;

    platform::Log& log_;
    const platform::Clock& clock_;
    Sleeper sleeper_;
    FailureHandler onWriteFailure_;
    FailureHandler onReadFailure_;
    FaultHook faultHook_;
    std::filesystem::path path_;
    mutable std::chrono::milliseconds busyWaited_{0};
    sqlite3* db_ = nullptr;
    bool staged_ = false;  // db_ is the file beside, until the first commit
    sqlite3* placeholder_ = nullptr;  // meanwhile, the store's new empty file
    bool deferFirstSync_ = false;
    bool pending_ = false;  // the first commit is in the file beside, neither synced nor in place
    Batch firstCommit_;     // its rows, should putting it in place fail
};

}  // namespace app
