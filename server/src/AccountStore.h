#pragma once
#include <memory>
#include <string>

#include "ServerLog.h"

namespace backup {

// Whose copy: one per app and login.
struct AccountKey {
    int appId = 0;
    std::string login;
};

// One account's backed-up progress, as the app sent it; `history` is the history text.
struct AccountCopy {
    std::string currentProgram, currentDay, total, level, changeProgram, history;
    bool operator==(const AccountCopy&) const = default;
};

// Where the copies live. Every call is safe from several threads at once, and
// a save replaces the whole copy in one transaction: a reader sees the old
// copy or the new one, never a mix.
class AccountStore {
public:
    // A failed save says whether it was to be the account's first copy (unknown counts as a replacement).
    enum class Saved { created, replaced, createFailed, updateFailed };
    enum class Found { yes, unknownAccount, failed };

    virtual ~AccountStore() = default;
    virtual Saved save(const AccountKey& key, const AccountCopy& copy) = 0;
    // On Found::yes the copy is written to `out`.
    virtual Found load(const AccountKey& key, AccountCopy& out) = 0;
};

// "postgresql://..." (or "postgres://...") opens PostgreSQL, anything else is a SQLite file path.
// Throws std::runtime_error when the store cannot be opened.
std::unique_ptr<AccountStore> openStore(const std::string& where, ServerLog& log);

}  // namespace backup
