/*
 * Runs the export and import of progress as commands that answer an exit code, with results on
 * `out` and reasons on `err`. Both go through openStore(), which opens the store and makes its
 * tables before any row is touched. Export reads everything before it opens the target file;
 * import parses its file, then opens the store, copies the database aside and only then replaces
 * the progress.
 */
#include "app/progressCommands.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "app/data/store.h"
#include "app/utils/progressFile.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace app {

namespace {

constexpr int kFailed = 1;

// The store of the data directory and what it needs while it is open.
struct OpenStore {
    // Declared before the store, which keeps references to the log and clock: members are
    // destroyed in reverse order, so both outlive it.
    platform::Log log{platform::Log::Echo::quiet};
    platform::RealClock clock;
    Store store{log, clock};
};

// Open with its tables; null after saying why not.
std::unique_ptr<OpenStore> openStore(const std::filesystem::path& dataDir, std::ostream& err) {
    auto open = std::make_unique<OpenStore>();
    std::error_code ec;
    // The error is not checked here: without the folder the open below fails and reports it.
    std::filesystem::create_directories(dataDir, ec);
    const auto opened = open->store.open(dataDir / Store::fileName);
    if (opened.status == Store::OpenStatus::failed || !open->store.createTables()) {
        err << "pushups: cannot open the database in " << dataDir.string() << ": " << opened.error << "\n";
        return nullptr;
    }
    if (opened.status == Store::OpenStatus::replacedDamaged)
        err << "pushups: the database was damaged; it is kept as " << opened.damagedCopy.string()
            << " and a fresh one was started\n";
    return open;
}

}  // namespace

int exportProgress(const std::filesystem::path& dataDir, const std::filesystem::path& file, std::ostream& out,
                   std::ostream& err) {
    const auto open = openStore(dataDir, err);
    if (!open) return kFailed;
    const auto progress = CloudService::readStoredProgress(open->store);
    const History history = open->store.readHistory();
    // Checked before the output is opened, because trunc would empty an earlier export even when
    // there is nothing to write.
    if (!progress || history.failed) {
        err << "pushups: the database could not be read; nothing was written\n";
        return kFailed;
    }
    std::ofstream to(file, std::ios::binary | std::ios::trunc);
    to << (progressFormat(file) == ProgressFormat::csv ? progressCsv(history) : progressJson(*progress, history));
    // Closing flushes what is still buffered, so a full disk may show only now; the stream is
    // therefore tested after it.
    to.close();
    if (!to) {
        err << "pushups: cannot write " << file.string() << "\n";
        return kFailed;
    }
    out << "wrote the progress and " << history.dates.size() << " history rows to " << file.string() << "\n";
    return 0;
}

int importProgress(const std::filesystem::path& dataDir, const std::filesystem::path& file, std::ostream& out,
                   std::ostream& err) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (in.is_open()) text << in.rdbuf();
    // Only `in` is tested: an empty file sets the fail bit on `text`, and is left for the parser
    // to judge.
    if (!in.is_open() || in.bad()) {
        err << "pushups: cannot read " << file.string() << "; nothing was changed\n";
        return kFailed;
    }
    std::string problem;
    // Parsed before the store is opened, so a malformed file never touches the database.
    const auto imported = parseProgressJson(text.str(), problem);
    if (!imported) {
        err << "pushups: " << file.string() << ": " << problem << "; nothing was changed\n";
        return kFailed;
    }
    const auto open = openStore(dataDir, err);
    if (!open) return kFailed;
    // The copy must exist before the replacement starts; if it cannot be made, the import stops
    // with the rows as they were.
    const auto copy = open->store.asidePath(dataDir / Store::fileName, "before-import");
    if (std::string error; !open->store.copyTo(copy, error)) {
        err << "pushups: cannot copy the database aside to " << copy.string() << " (" << error
            << "); nothing was changed\n";
        return kFailed;
    }
    if (!CloudService::replaceProgress(open->store, imported->progress, imported->history)) {
        err << "pushups: the database refused the import; nothing was changed\n";
        return kFailed;
    }
    out << "imported the progress and " << imported->history.dates.size() << " history rows from " << file.string()
        << "; the database as it was is kept as " << copy.string() << "\n";
    return 0;
}

}  // namespace app
