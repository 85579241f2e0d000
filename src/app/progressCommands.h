#pragma once
// The command-line export and import of the progress, run instead of the app.
#include <filesystem>
#include <ostream>

namespace app {

// Writes the progress and the history of the data directory's store to the file,
// as CSV or JSON by its extension. Returns the exit code: 0 done, 1 failed.
// What was done goes to `out`, what went wrong to `err`.
int exportProgress(const std::filesystem::path& dataDir, const std::filesystem::path& file, std::ostream& out,
                   std::ostream& err);

// Reads and checks the whole JSON file first; only then copies the database
// aside and replaces the progress and the history in one transaction. Anything
// wrong leaves the store as it was. Returns the exit code: 0 done, 1 failed.
int importProgress(const std::filesystem::path& dataDir, const std::filesystem::path& file, std::ostream& out,
                   std::ostream& err);

}  // namespace app
