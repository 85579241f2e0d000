// Figures of backup and restore, each beside its floor measured in the same run.
// Loopback only; reports, never fails.
//
//   backup_bench [--seconds N]                              SQLite store only
//   tests/server/with_postgres.sh backup_bench [--seconds N] also PostgreSQL, in a throwaway cluster
//
// Client rows: a 10 000-row history read from the app's store and turned into the
// backup's text; the whole backup round trip of it through the app's HTTP client
// against the server on a loopback port; a restore of it applied to the store.
// Load rows: 50 clients backing up 1 000-row histories for N seconds (20 by default)
// against each store, then every account is read back from a freshly opened store.
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CloudFixture.h"
#include "LiveServer.h"
#include "PostgresStore.h"
#include "SqliteStore.h"
#include "app/data/store.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::AppHarness;
using testing_support::LiveServer;

// An odd count, so the median is a real sample: the eighth smallest of 15.
constexpr int kRuns = 15;
constexpr size_t kClientRows = 10'000, kLoadRows = 1'000;
constexpr int kLoadClients = 50;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Picks a sample by rank, without interpolating: 15 values at q 0.5 give index 7, and 1000 values
// at q 0.99 give index 990. At q 1 the index would be one past the end, so it is held to the last
// element, which is the slowest sample. An empty list gives 0, as for a load run in which nothing
// was answered; otherwise size() - 1 would wrap around. The vector is taken by value, so sorting
// leaves the caller's order alone.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// Times kRuns calls one by one and drops none as warm-up. Whatever the callable writes stays
// behind, and callers rely on it: the cells, the history and the texts used later are those of the
// last call.
double medianOf(const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto t = Clock::now();
        run();
        times.push_back(msSince(t));
    }
    return quantile(times, 0.5);
}

// The ratio is value over floor, so 12 ms against a floor of 4 ms prints 3.00. The goal text is
// printed as given; the caller decides whether it was met.
void row(const char* what, double value, double floor, const char* floorName, const char* goal = "") {
    std::printf("%-40s %9.2f ms  floor %8.2f ms (%s)  ratio %6.2f  %s\n", what, value, floor, floorName,
                value / floor, goal);
}

// Rows shaped like a long-time user's: tests, program days, custom trainings.
app::History historyOf(size_t rows, uint32_t seed) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Seeded by the caller, so repeated runs of the same program work on the same rows and their
    // figures can be compared.
    std::mt19937 random(seed);
    app::History h;
    for (size_t i = 0; i < rows; ++i) {
        // A date such as "Jan 05 2015" takes 11 characters and the terminator, so 16 bytes leave
        // room. Days stop at 28 so that each one exists in every month; years run from 2015 to
        // 2026.
        char date[16];
        std::snprintf(date, sizeof date, "%s %02u %u", months[random() % 12], unsigned(1 + random() % 28),
                      unsigned(2015 + random() % 12));
        // One draw decides both the program and the day, which keeps the two columns consistent: 0
        // is a test and 1 a custom training, both without a day, while 2 to 9 become program3 to
        // program10 with a day from 1 to 30.
        const unsigned kind = random() % 10;
        h.dates.emplace_back(date);
        h.values.push_back(std::to_string(5 + random() % 120));
        h.programs.push_back(kind == 0 ? "program0" : kind == 1 ? "Custom" : "program" + std::to_string(1 + kind));
        h.days.push_back(kind < 2 ? "" : std::to_string(1 + random() % 30));
        // Any remainder but 0 counts as "1", so about three rows in four.
        h.results.push_back(random() % 4 ? "1" : "0");
    }
    return h;
}

// Fills the store in a single transaction. The five statistic values are the same ones the bare
// post in clientRows sends by hand (program 7, day 4, total 52341, level 19, change 0); change
// them together, or the two requests no longer carry the same backup.
void seedProgress(app::Store& store, const app::History& h) {
    store.transaction([&](app::Batch& b) {
        b.set(app::Table::statistic, "currentProgram", "7");
        b.set(app::Table::statistic, "currentDay", "4");
        b.set(app::Table::statistic, "total", "52341");
        b.set(app::Table::statistic, "currentLevel", "19");
        b.set(app::Table::statistic, "programChange", "0");
        for (size_t i = 0; i < h.dates.size(); ++i)
            b.appendHistory({h.dates[i], h.values[i], h.programs[i], h.days[i], h.results[i]});
    });
}

// The least any reading of the history costs: the rows' cells copied out of SQLite.
void scanHistory(sqlite3* db, std::vector<std::string>& cells) {
    // Clearing keeps the vector's capacity, so runs after the first do not pay for growing it
    // again.
    cells.clear();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT date, value, program, day, result FROM fullStatistic ORDER BY id", -1, &stmt,
                       nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < 5; ++c) {
            // SQLite returns a null pointer for a NULL cell, which becomes an empty string here.
            // The byte count is asked for after the text, since it describes the converted text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            cells.emplace_back(text ? text : "", size_t(sqlite3_column_bytes(stmt, c)));
        }
    sqlite3_finalize(stmt);
}

// The least any text of the history costs: every cell copied once, quoted, without escaping.
std::string bareText(const app::History& h) {
    // Writes column by column, not row by row: two rows give
    // [["date1","date2"],["value1","value2"],...], and an empty history gives [[],[],[],[],[]].
    // The size test tells the first list, which needs no comma before it, from the later ones.
    std::string out = "[";
    for (const auto* list : {&h.dates, &h.values, &h.programs, &h.days, &h.results}) {
        out += out.size() > 1 ? ",[" : "[";
        for (size_t i = 0; i < list->size(); ++i) ((out += i ? ",\"" : "\"") += (*list)[i]) += '"';
        out += ']';
    }
    return out + "]";
}

// Runs the interface thread's queue until every request the app sent is answered and handled.
bool awaitHandled(AppHarness& h) {
    // The deadline keeps a lost answer from hanging the bench. Waiting in slices of 100 ms lets
    // the loop look at the deadline and the in-flight count again even when nothing is posted.
    // False means something was still in flight after 30 s; callers print that and go on, so the
    // wait stays in their figures.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (h.ctx().cloud->inFlight() > 0 && Clock::now() < deadline) {
        h.runtime().mainQueue()->waitForPost(std::chrono::milliseconds(100));
        h.runtime().mainQueue()->drain();
    }
    return h.ctx().cloud->inFlight() == 0;
}

void clientRows() {
    LiveServer server;
    // Declared before the harness, so the directory and the server are destroyed after the app
    // that uses them.
    TempDir dir;
    const app::History history = historyOf(kClientRows, 1);
    AppHarness h(testing_support::talkingTo(dir, server.base(), {.seed = [&](app::Store& s) { seedProgress(s, history); }}));
    // A random login for each run of the bench, used by all the backups and restores below.
    const app::CloudService::Account account{"bench-client-" + std::to_string(std::random_device()()), LiveServer::password};

    sqlite3* db = nullptr;
    // A second, read-only connection to the app's own database file, so the floor scans the very
    // rows that readHistory reads afterwards.
    sqlite3_open_v2((h.dataDirectory() / "pushups.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> cells;
    const double scan = medianOf([&] { scanHistory(db, cells); });
    sqlite3_close(db);
    app::History read;
    const double reading = medianOf([&] { read = h.store().readHistory(); });
    std::printf("history of %zu rows (%zu cells scanned, %zu rows read)\n", kClientRows, cells.size(), read.dates.size());
    row("read the history from the store", reading, scan, "bare SQLite scan");

    std::string text, bare;
    const double bareMs = medianOf([&] { bare = bareText(read); });
    const double textMs = medianOf([&] { text = app::CloudService::historyText(read); });
    row("turn it into the history text", textMs, bareMs, "bare copy");
    // The texts can match only while no cell needs escaping, as is so for the generated rows.
    std::printf("  history text %zu bytes, same as the bare copy: %s\n", text.size(), text == bare ? "yes" : "NO");

    const auto progress = h.ctx().cloud->readProgress().value();
    // backup() only starts the request; its answer is handled when awaitHandled drains the queue,
    // so both calls belong to one round trip.
    auto backupOnce = [&](const app::History& what) {
        h.ctx().cloud->backup(account, progress, what);
        if (!awaitHandled(h)) std::printf("  a backup got no answer\n");
    };
    const app::History empty;
    backupOnce(empty);  // the first request opens what the later ones reuse
    const double emptyTrip = medianOf([&] { backupOnce(empty); });
    std::vector<double> trips, sending;
    // Written out instead of using medianOf because each run gives two figures from one start: the
    // time until backup() returns, and the time until the answer is handled. Both include reading
    // the history from the store.
    for (int i = 0; i < kRuns; ++i) {
        const auto t = Clock::now();
        h.ctx().cloud->backup(account, progress, h.store().readHistory());
        sending.push_back(msSince(t));
        if (!awaitHandled(h)) std::printf("  a backup got no answer\n");
        trips.push_back(msSince(t));
    }
    const double trip = quantile(trips, 0.5);
    row("backup round trip, read + send + stored", trip, emptyTrip, "empty history",
        trip < 50 ? "goal < 50 ms met" : "goal < 50 ms NOT met");
    std::printf("  slowest of %d: %.2f ms\n", kRuns, quantile(trips, 1.0));
    backup::AccountCopy kept;
    // The 2 is the app_id the posted forms carry. The empty backups went to this same account
    // earlier, so finding the full text shows that the later backups replaced them.
    const bool keptWhole = server.store().load({2, account.login}, kept) == backup::AccountStore::Found::yes &&
                           kept.history == text;
    std::printf("  the server holds the whole history: %s\n", keptWhole ? "yes" : "NO");

    // The same backup posted without the app: what the server and the transfer take of it.
    httplib::Client raw("127.0.0.1", server.port());
    // Login and history are form-encoded because they travel as form fields, where a bare & or +
    // would change the meaning. The text is encoded once, outside the timed call.
    const std::string backupBody = "app_id=2&login=" + app::CloudService::formEncode(account.login) + "&password=" +
                                   LiveServer::password + "&current_program=7&current_day=4&total=52341&level=19" +
                                   "&change_program=0&history=" + app::CloudService::formEncode(text);
    const double serverPart = medianOf([&] {
        raw.Post("/backup_test", backupBody, "application/x-www-form-urlencoded");
    });
    std::printf("  of which: the app reads, writes and hands over the body %.2f ms; the server's part and the"
                " transfer (a bare post of the same %zu-byte body) %.2f ms\n",
                quantile(sending, 0.5), backupBody.size(), serverPart);

    // The same restore answer fetched without the app: the server's part and the transfer.
    const std::string restoreBody = "app_id=2&login=" + app::CloudService::formEncode(account.login) +
                                    "&password=" + LiveServer::password;
    // Needs the backups above to have run: the account's stored copy is what this request fetches.
    const double fetch = medianOf([&] {
        raw.Post("/restore_test", restoreBody, "application/x-www-form-urlencoded");
    });
    std::vector<double> restores;
    bool same = true;
    for (int i = 0; i < kRuns; ++i) {
        // Reset before the clock starts, so its cost is not counted as part of the restore.
        h.store().resetProgress();
        const auto t = Clock::now();
        h.ctx().cloud->restore(account);
        if (!awaitHandled(h)) std::printf("  a restore got no answer\n");
        restores.push_back(msSince(t));
        // Compared with the generated history, not with an earlier reading. One mismatch keeps the
        // result false for the remaining runs.
        same = same && testing_support::sameHistory(h.store().readHistory(), history);
        // The popup is answered and the app's clock moved on after the time is taken, so neither
        // counts, and the next run does not start with the popup still open.
        h.answerPopup(h.ctx().str("ok"));
        h.advance(400);
    }
    row("restore: fetched, decoded, applied", quantile(restores, 0.5), fetch, "bare fetch");
    std::printf("  every restore brought back the %zu rows unchanged: %s\n", kClientRows, same ? "yes" : "NO");
    // Its parts: the history text decoded, and the rows written in one transaction.
    const double decode = medianOf([&] { app::CloudService::parseHistoryText(text); });
    // Deleting first makes each run replace the rows. Without it the table would grow by 10 000
    // rows a run, and the later runs would measure something else.
    const double apply = medianOf([&] {
        h.store().transaction([&](app::Batch& b) {
            b.deleteHistory();
            for (size_t i = 0; i < history.dates.size(); ++i)
                b.appendHistory({history.dates[i], history.values[i], history.programs[i], history.days[i],
                                 history.results[i]});
        });
    });
    std::printf("  of which: history text decoded %.2f ms, %zu rows written in one transaction %.2f ms\n", decode,
                kClientRows, apply);
}

// Keeps nothing: the floor of the load rows, what HTTP, parsing and checks cost alone.
class DiscardingStore : public backup::AccountStore {
public:
    Saved save(const backup::AccountKey&, const backup::AccountCopy&) override { return Saved::replaced; }
    // The read-back in loadRun does not come here: the floor run passes no reopen and returns
    // before it.
    Found load(const backup::AccountKey&, backup::AccountCopy&) override { return Found::unknownAccount; }
};

// Rate and latencies (in ms) cover answered requests only. Answered and failed count requests,
// while missing counts accounts, at most one per client; it stays 0 when nothing is read back.
struct LoadResult {
    double perSecond = 0, p50 = 0, p99 = 0;
    size_t answered = 0, failed = 0, missing = 0;
};

// 50 clients, each its own login, backing up for `seconds`; each request on a new connection, as from a phone.
// `reopen` gives a fresh store on the same data to check every account's last answered backup against.
LoadResult loadRun(std::unique_ptr<backup::AccountStore> store, int seconds,
                   const std::function<std::unique_ptr<backup::AccountStore>()>& reopen) {
    // The server takes over the store, so the read-back later needs one of its own from reopen.
    LiveServer server(std::move(store));
    const std::string history = app::CloudService::historyText(historyOf(kLoadRows, 2));
    // Encoded once and only read by the clients, so this work does not slow their loops.
    const std::string encoded = app::CloudService::formEncode(history);
    // Makes the logins new for each load run, so that accounts left in the same database by an
    // earlier run cannot be mistaken for this one's.
    const std::string run = std::to_string(std::random_device()());
    // One slot per client, sized before the threads start. Each thread writes only its own slot,
    // so no lock is needed; the main thread reads them after the joins. In lastAnswered, -1 means
    // that no backup of that client was answered.
    std::vector<std::vector<double>> latencies(kLoadClients);
    std::vector<int64_t> lastAnswered(kLoadClients, -1);
    std::atomic<size_t> failed{0};
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    std::vector<std::thread> clients;
    for (int c = 0; c < kLoadClients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", server.port());
            client.set_connection_timeout(10);
            client.set_read_timeout(30);
            const std::string login = "bench-load-" + run + "-" + std::to_string(c);
            // The end is checked only before a request, so one already under way is finished and
            // counted. The sequence number goes out as the total, which lets the read-back tell
            // which backup was kept; it advances after a failure too.
            for (int64_t seq = 0; Clock::now() < end; ++seq) {
                const std::string body = "app_id=2&login=" + login + "&password=" + LiveServer::password +
                                         "&current_program=5&current_day=3&total=" + std::to_string(seq) +
                                         "&level=2&change_program=0&history=" + encoded;
                // Started once the body is built, so the latency covers the request alone.
                const auto t = Clock::now();
                const auto answer = client.Post("/backup_test", body, "application/x-www-form-urlencoded");
                const double ms = msSince(t);
                // A backup counts as answered only if the transfer worked, the status is 200 and
                // the body itself reports no error.
                if (answer && answer->status == 200 && answer->body.find("\"error\":\"false\"") != std::string::npos) {
                    latencies[c].push_back(ms);
                    lastAnswered[c] = seq;
                } else if (failed++ == 0) {
                    // The increment in the condition counts each failure but yields 0 to one
                    // thread only, so a single failure is described however many follow.
                    std::printf("  first failure, after %.0f ms: %s\n", msSince(start),
                                answer ? (std::to_string(answer->status) + " " + answer->body).c_str()
                                       : httplib::to_string(answer.error()).c_str());
                }
            }
        });
    for (auto& t : clients) t.join();
    // Measured after the joins, so requests that ran past the end are matched by their time: if
    // the last answer of a 20 s run comes at 20.4 s, the count is divided by 20.4.
    const double elapsed = msSince(start) / 1000;
    // Stopped before the data is opened again, so the check reads a store that no longer takes
    // requests.
    server.stop();
    // A std::function made from nullptr is empty and converts to false; this is how the floor run
    // skips the check.
    const bool keeps = bool(reopen);
    LoadResult r;
    std::vector<double> all;
    // Latencies of all clients are pooled, so p99 is that of the whole load and not an average of
    // clients.
    for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    r.answered = all.size();
    r.failed = failed;
    r.perSecond = double(r.answered) / elapsed;
    r.p50 = quantile(all, 0.5);
    r.p99 = quantile(all, 0.99);
    if (!keeps) return r;
    auto fresh = reopen();
    for (int c = 0; c < kLoadClients; ++c) {
        if (lastAnswered[c] < 0) continue;
        backup::AccountCopy copy;
        const auto found = fresh->load({2, "bench-load-" + run + "-" + std::to_string(c)}, copy);
        // The account must exist, hold the total of its last answered backup and the full history.
        // If sequence 41 was answered last, a copy with total "40" counts as missing.
        if (found != backup::AccountStore::Found::yes || copy.total != std::to_string(lastAnswered[c]) ||
            copy.history != history)
            ++r.missing;
    }
    return r;
}

// The two ratios are turned opposite ways so that above 1 means slower than the floor in both: 500
// req/s against 1000 gives 2.00, and a p99 of 40 ms against 10 ms gives 4.00.
void loadRow(const char* store, const LoadResult& r, const LoadResult& floor) {
    std::printf("%-10s %8.1f req/s (floor %7.1f, ratio %5.2f)  p99 %8.2f ms (floor %7.2f, ratio %5.2f)  p50 %7.2f ms"
                "  %zu answered, %zu failed, %zu last answered backups missing afterwards\n",
                store, r.perSecond, floor.perSecond, floor.perSecond / r.perSecond, r.p99, floor.p99,
                r.p99 / floor.p99, r.p50, r.answered, r.failed, r.missing);
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 20;
    // Arguments are read in pairs, so argv[i + 1] exists whenever the body runs. A value of 0 or
    // one that is not a number becomes 1 second.
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1, std::atoi(argv[i + 1]));
    // Set before any app harness or thread exists. An asset directory already in the environment
    // is kept, while the two SDL drivers are always overridden.
    if (!std::getenv("PUSHUPS_ASSETS")) setenv("PUSHUPS_ASSETS", PUSHUPS_BENCH_ASSET_DIR, 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::printf("medians of %d runs unless said otherwise; floors measured in the same run\n", kRuns);
    clientRows();

    std::printf("\nload: %d clients, %zu-row histories, %d s per store, a new connection per request\n",
                kLoadClients, kLoadRows, seconds);
    // Runs first because both store rows are printed against it.
    const LoadResult floor = loadRun(std::make_unique<DiscardingStore>(), seconds, nullptr);
    std::printf("floor: the same load against a store that keeps nothing: %.1f req/s, p99 %.2f ms, p50 %.2f ms,"
                " %zu answered, %zu failed\n",
                floor.perSecond, floor.p99, floor.p50, floor.answered, floor.failed);
    {
        // Outlives both the store under load and the reopened one, since loadRun returns before
        // this block ends.
        TempDir dir;
        const std::string path = (dir / "load.sqlite").string();
        backup::ServerLog log(nullptr);
        loadRow("SQLite", loadRun(std::make_unique<backup::SqliteStore>(path, log), seconds,
                                  [&] { return std::make_unique<backup::SqliteStore>(path, log); }),
                floor);
    }
    if (std::getenv("PGPORT")) {
        backup::ServerLog log(nullptr);
        // An empty connection URI leaves host, port and user to libpq's PG environment variables
        // and defaults. The same function opens the store under load and the fresh one for the
        // check.
        auto open = [&] { return std::make_unique<backup::PostgresStore>("postgresql://", log); };
        loadRow("PostgreSQL", loadRun(open(), seconds, open), floor);
    } else {
        std::printf("%-10s skipped: run under tests/server/with_postgres.sh\n", "PostgreSQL");
    }
    return 0;
}
