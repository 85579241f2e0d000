/*
 * Each write becomes SQL text plus its values, queued in call order; nothing is executed here.
 * Keys and values travel as numbered parameters, while the table name, which SQL cannot bind, is
 * joined into the text from tableName.
 */
#include "app/data/batch.h"

namespace app {

void Batch::add(std::string sql, std::vector<std::string> params) {
    statements_.push_back({std::move(sql), std::move(params)});
}

void Batch::insert(Table table, std::string_view key, std::string_view value) {
    const std::string name(tableName(table));
    add("INSERT INTO " + name + " (name, value) VALUES (?1, ?2);", {std::string(key), std::string(value)});
}

void Batch::update(Table table, std::string_view key, std::string_view value) {
    const std::string name(tableName(table));
    // The numbered placeholders let the parameters stay in key, value order although the value
    // appears first in the text.
    add("UPDATE " + name + " SET value = ?2 WHERE name = ?1;", {std::string(key), std::string(value)});
}

void Batch::set(Table table, std::string_view key, std::string_view value) {
    // Existing rows take the value from the update; the second statement then adds a row only if
    // there was none.
    update(table, key, value);
    insertMissing(table, key, value);
}

void Batch::insertMissing(Table table, std::string_view key, std::string_view value) {
    const std::string name(tableName(table));
    // A SELECT without FROM yields one row or none, as its WHERE decides; ?1 is used twice but
    // bound once.
    add("INSERT INTO " + name + " (name, value) SELECT ?1, ?2 WHERE NOT EXISTS (SELECT 1 FROM " + name +
            " WHERE name = ?1);",
        {std::string(key), std::string(value)});
}

void Batch::remove(Table table, std::string_view key) {
    const std::string name(tableName(table));
    add("DELETE FROM " + name + " WHERE name = ?1;", {std::string(key)});
}

void Batch::setEvery(Table table, std::string_view value) {
    const std::string name(tableName(table));
    add("UPDATE " + name + " SET value = ?1;", {std::string(value)});
}

void Batch::appendHistory(const HistoryRow& row) {
    add("INSERT INTO fullStatistic (date, value, program, day, result) VALUES (?1, ?2, ?3, ?4, ?5);",
        {row.date, row.value, row.program, row.day, row.result});
}

void Batch::deleteHistory() { add("DELETE FROM fullStatistic;"); }

}  // namespace app
