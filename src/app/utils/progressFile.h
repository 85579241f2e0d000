#pragma once
// The user's progress and history in a file of their own: written as CSV for
// reading elsewhere, or as JSON in the backup's form, which reads back in.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/data/storeTypes.h"
#include "app/utils/cloudservice.h"

namespace app {

enum class ProgressFormat { csv, json };

// By the file's extension, ".csv" or ".json"; nothing for any other.
std::optional<ProgressFormat> progressFormat(const std::filesystem::path& file);

// A header line and one line per history row, CRLF line ends, a field quoted
// only when it holds a comma, a quote or a line break (RFC 4180).
std::string progressCsv(const History& history);

// The five progress values under the backup's field names (a missing or
// wrong-form one as the app reads it: its default), and the history as the
// backup's compact JSON text of five lists.
std::string progressJson(const CloudService::Progress& progress, const History& history);

struct ProgressFile {
    CloudService::Progress progress;
    History history;
};

// The whole text is checked before anything is taken: an object with the five
// values in their forms and a history of five equally long lists whose cells are
// in their forms. Nothing, and in `problem` what is wrong and where, otherwise.
std::optional<ProgressFile> parseProgressJson(std::string_view text, std::string& problem);

}  // namespace app
