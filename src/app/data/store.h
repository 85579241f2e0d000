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

// Everything the app remembers between runs, in one SQLite file over one connection.
// A read tells a missing row from a failed read; both are retried like writes.
// Every write is retried a bounded number of times; past the bound the write
// reports false and the write-failure handler is told, so the screen can stop
// and ask the user instead of going on with unsaved progress.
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
        std::filesystem::path damagedCopy;  // where the damaged file was kept
        std::string error;
    };

    // Account rows are written once and their failure is left to the caller.
    enum class Retry { bounded, none };

    // The database's file in the data directory.
    static constexpr std::string_view fileName = "pushups.sqlite";
    static constexpr int writeAttempts = 5;
    static constexpr std::chrono::milliseconds retryPause{250};

    Store(platform::Log& log, const platform::Clock& clock, Sleeper sleeper = realSleep);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    OpenResult open(const std::filesystem::path& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // The five tables, created when missing, in one transaction; a name has at most
    // one row in its table, and later rows of a name stored twice are dropped.
    bool createTables();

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
    };
    template <class V>
    Found<typename V::Type> lookup(const V& value) const {
        const Row row = readRow(value.table, value.key);
        return {row.failed, readAs(value, row.text)};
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
    // As get(), but a missing row is first inserted with the fallback. A row that could
    // not be read is left alone: it may well be there.
    template <class V>
    typename V::Type getOrInsert(const V& value) {
        const auto found = lookup(value);
        if (found.value) return *found.value;
        if (!found.failed) insert(value, typename V::Type(value.fallback));
        return typename V::Type(value.fallback);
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

    // Called once for every write that stays refused past the retry bound.
    void setWriteFailureHandler(std::function<void()> handler) { onWriteFailure_ = std::move(handler); }
    // Called once for every read that stays refused past the retry bound.
    void setReadFailureHandler(std::function<void()> handler) { onReadFailure_ = std::move(handler); }

    static void realSleep(std::chrono::milliseconds pause);

private:
    enum class Health { sound, damaged, busy, unreadable };

    bool openConnection(const std::filesystem::path& path, std::string& error);
    Health checkHealth(std::string& error) const;
    bool moveAside(const std::filesystem::path& path, const std::filesystem::path& copy, std::string& error);
    bool runOnce(const Batch& batch, std::string& error);
    bool tableHasRow(std::string_view name) const;

    platform::Log& log_;
    const platform::Clock& clock_;
    Sleeper sleeper_;
    std::function<void()> onWriteFailure_;
    std::function<void()> onReadFailure_;
    sqlite3* db_ = nullptr;
};

}  // namespace app
