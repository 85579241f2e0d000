/*
 * Tells a finished write from a cut-off one by parsing the ".tmp" beside the file, and returns
 * what became of it.
 */
#include "platform/LeftoverFile.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace platform {

Leftover settleLeftover(const std::filesystem::path& file, Log* log) {
    const std::filesystem::path temp = file.string() + ".tmp";
    std::error_code ec;
    // A check that fails with an error is treated like an absent leftover.
    if (!std::filesystem::is_regular_file(temp, ec)) return Leftover::none;
    std::ifstream in(temp, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A leftover that cannot be opened counts as incomplete too, as does a text that stops before
    // its closing brace.
    const bool complete = in && !nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false).is_discarded();
    in.close();
    if (complete) {
        // The rename replaces an older file of that name in one step.
        std::filesystem::rename(temp, file, ec);
        if (!ec) {
            if (log) log->line("leftover " + temp.string() + " of an interrupted write: used as " + file.string());
            return Leftover::used;
        }
    }
    std::filesystem::remove(temp, ec);
    if (log)
        log->line(ec ? "cannot remove leftover " + temp.string() + ": " + ec.message()
                     : "leftover " + temp.string() + " of an interrupted write: incomplete, removed");
    return ec ? Leftover::stuck : Leftover::removed;
}

}  // namespace platform
