#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/data/namedValue.h"
#include "app/data/storeTypes.h"

namespace app {

class Store;

// Writes collected to run as one transaction: all of them land, or none.
// Statements are kept as text with their values apart, so every value is bound.
class Batch {
public:
    struct Statement {
        std::string sql;
        std::vector<std::string> params;
    };

    void insert(Table table, std::string_view key, std::string_view value);
    // Sets every row of that name; a missing key changes nothing.
    void update(Table table, std::string_view key, std::string_view value);
    // As update, but inserts the row when the key is missing, so the value is kept either way.
    void set(Table table, std::string_view key, std::string_view value);
    // Inserts the row only when the key is missing; a stored value stays as it is.
    void insertMissing(Table table, std::string_view key, std::string_view value);
    // The same for typed named values.
    template <class V>
    void insert(const V& value, const typename V::Type& v) {
        insert(value.table, value.key, formatValue(value, v));
    }
    template <class V>
    void update(const V& value, const typename V::Type& v) {
        update(value.table, value.key, formatValue(value, v));
    }
    template <class V>
    void set(const V& value, const typename V::Type& v) {
        set(value.table, value.key, formatValue(value, v));
    }
    template <class V>
    void insertMissing(const V& value, const typename V::Type& v) {
        insertMissing(value.table, value.key, formatValue(value, v));
    }
    // Deletes every row of that name.
    void remove(Table table, std::string_view key);
    // Sets the value of every row of the table.
    void setEvery(Table table, std::string_view value);
    void appendHistory(const HistoryRow& row);
    void deleteHistory();

    const std::vector<Statement>& statements() const { return statements_; }

private:
    friend class Store;
    void add(std::string sql, std::vector<std::string> params = {});

    std::vector<Statement> statements_;
};

}  // namespace app
