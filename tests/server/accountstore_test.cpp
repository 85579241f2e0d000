// Both stores behind one interface, with the same cases: SQLite in a temporary
// file, PostgreSQL in the throwaway cluster that with_postgres.sh starts.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "AccountStore.h"
#include "PostgresStore.h"
#include "SqliteStore.h"
#include "support/TempDir.h"

namespace {

using backup::AccountCopy;
using backup::AccountStore;

// Each open() uses the same path, so a second store finds what the first one wrote. The directory
// lives as long as the maker.
struct SqliteMaker {
    TempDir dir;
    backup::ServerLog log{nullptr};
    std::unique_ptr<AccountStore> open() { return std::make_unique<backup::SqliteStore>((dir / "s.sqlite").string(), log); }
};

// The cluster's address comes from the environment pg_virtualenv sets (PGHOST, PGPORT, PGUSER, PGPASSWORD).
struct PostgresMaker {
    backup::ServerLog log{nullptr};
    // The bare URI names no host or user, which leaves them to libpq's environment variables.
    std::unique_ptr<AccountStore> open() { return std::make_unique<backup::PostgresStore>("postgresql://", log); }
};

// One fixture for both stores: the Maker type decides which is opened, and the tests see the
// AccountStore interface alone.
template <typename Maker>
class AccountStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // Fails instead of skipping, so a run without the cluster can't pass unnoticed. The fatal
        // failure leaves SetUp before a store is opened, and gtest then skips the test body.
        if constexpr (std::is_same_v<Maker, PostgresMaker>)
            if (!std::getenv("PGPORT")) GTEST_FAIL() << "run under tests/server/with_postgres.sh";
        store = maker.open();
        // Logins of their own, so runs on one database never meet.
        login = "g" + std::to_string(std::random_device{}()) + std::to_string(std::random_device{}());
    }
    // Declared before store, so the store is destroyed first, while the log and the directory it
    // uses still exist.
    Maker maker;
    std::unique_ptr<AccountStore> store;
    std::string login;
};

using Stores = testing::Types<SqliteMaker, PostgresMaker>;
// Puts the store's name in the test names, where gtest would otherwise print an index.
struct StoreNames {
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, SqliteMaker> ? "Sqlite" : "Postgres";
    }
};
TYPED_TEST_SUITE(AccountStoreTest, Stores, StoreNames);

// The two copies differ in every field, so a replacement that left one old field behind would fail
// the comparison.
const AccountCopy first{"3", "2", "420", "27", "0", R"([["Mar 05 2020"],["25"],["program0"],[""],["0"]])"};
const AccountCopy second{"4", "1", "500", "30", "1", "[[],[],[],[],[]]"};

TYPED_TEST(AccountStoreTest, KeepsOneCopyPerAppAndLoginReplacedWhole) {
    AccountCopy out;
    EXPECT_EQ(this->store->load({2, this->login}, out), AccountStore::Found::unknownAccount);
    EXPECT_EQ(this->store->save({2, this->login}, first), AccountStore::Saved::created);
    // The same login under app 3 is a separate account: this save reports created, and the load
    // for app 2 must still give the first copy.
    EXPECT_EQ(this->store->save({3, this->login}, second), AccountStore::Saved::created);
    ASSERT_EQ(this->store->load({2, this->login}, out), AccountStore::Found::yes);
    EXPECT_EQ(out, first);
    EXPECT_EQ(this->store->save({2, this->login}, second), AccountStore::Saved::replaced);
    ASSERT_EQ(this->store->load({2, this->login}, out), AccountStore::Found::yes);
    EXPECT_EQ(out, second);
    // A longer login that starts with a stored one must not match it.
    EXPECT_EQ(this->store->load({2, this->login + "x"}, out), AccountStore::Found::unknownAccount);
}

TYPED_TEST(AccountStoreTest, CopiesOutliveTheStoreThatWroteThem) {
    EXPECT_EQ(this->store->save({2, this->login}, first), AccountStore::Saved::created);
    // The first store is closed before the second opens, so the copy has to come from the database
    // and not from memory.
    this->store.reset();
    auto again = this->maker.open();
    AccountCopy out;
    ASSERT_EQ(again->load({2, this->login}, out), AccountStore::Found::yes);
    EXPECT_EQ(out, first);
}

// Saves and reads from many threads (as many server workers, or servers): every
// read sees one whole copy, never fields of two.
TYPED_TEST(AccountStoreTest, ConcurrentSavesAndReadsNeverTear) {
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 20; ++k) {
                // Each save has a number of its own, such as 205 for thread 2 in round 5, and
                // writes it into all the fields. Even threads save and odd ones read.
                const std::string n = std::to_string(t * 100 + k);
                if (t % 2 == 0) {
                    this->store->save({2, this->login}, {n, n, n, n, n, "[[\"" + n + "\"],[],[],[],[]]"});
                } else {
                    AccountCopy out;
                    // A read before the first save may find no account, which is no error. Once a
                    // copy is found, its fields must carry one and the same number.
                    if (this->store->load({2, this->login}, out) == AccountStore::Found::yes &&
                        (out.total != out.currentProgram || out.history != "[[\"" + out.total + "\"],[],[],[],[]]"))
                        torn = true;
                }
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_FALSE(torn);
    AccountCopy out;
    EXPECT_EQ(this->store->load({2, this->login}, out), AccountStore::Found::yes);
}

}  // namespace
