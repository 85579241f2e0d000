/*
 * Turns the argument list into a CommandLine or the first error, driven by a table of options.
 * parse() looks an argument up in options(), fetches a value if the entry names one, and hands it
 * to the entry's take function, which checks and stores it. Rules that concern two options are
 * checked after the loop, because options may come in any order. usage() prints the same table, so
 * an option added there is both accepted and listed.
 */
#include "app/CommandLine.h"

#include <filesystem>
#include <functional>

#include "app/utils/progressFile.h"
#include "app/utils/shortcuts.h"

namespace app {

namespace {

using Result = std::optional<std::string>;  // an error message, or nothing when the value is taken

struct Option {
    std::string_view name;
    std::string_view value;  // empty: a switch without a value
    std::string help;
    // Returns a message to refuse the value and nullopt to accept it; a switch gets an empty
    // string.
    std::function<Result(CommandLine&, const std::string&)> take;
};

// The --open entry uses this for its help and its error message, so both follow shortcuts().
std::string shortcutNames(std::string_view separator) {
    std::string names;
    for (const Shortcut& s : shortcuts()) names += (names.empty() ? "" : std::string(separator)) + std::string(s.name);
    return names;
}

// Stores a value that needs no further check; the nullopt it returns means success, not a missing
// value.
Result keep(std::optional<std::string>& into, const std::string& value) {
    into = value;
    return std::nullopt;
}

const std::vector<Option>& options() {
    // Built on the first call and kept until the program ends, so parse() can hold a pointer to an
    // entry.
    static const std::vector<Option> table = {
        {"--device", "phone|tablet", "screen profile: a 450 x 800 phone (default) or a 720 x 1000 tablet",
         [](CommandLine& cl, const std::string& v) -> Result {
             if (v == "phone") cl.device = platform::DeviceKind::phone;
             else if (v == "tablet") cl.device = platform::DeviceKind::tablet;
             else return "--device takes phone or tablet, not '" + v + "'";
             return std::nullopt;
         }},
        {"--locale", "ll_CC", "system locale to report, e.g. fr_FR (default: $LANG)",
         [](CommandLine& cl, const std::string& v) { return keep(cl.locale, v); }},
        {"--data-dir", "DIR",
         "where the database and settings live (default: $XDG_DATA_HOME/pushups or ~/.local/share/pushups)",
         [](CommandLine& cl, const std::string& v) { return keep(cl.dataDir, v); }},
        {"--config", "FILE", "configuration file overriding the defaults",
         [](CommandLine& cl, const std::string& v) { return keep(cl.config, v); }},
        {"--assets", "DIR", "pictures, sounds and string tables (default: assets/ beside the program)",
         [](CommandLine& cl, const std::string& v) { return keep(cl.assets, v); }},
        {"--screenshot", "FILE", "save a PNG of the first screen once nothing is pending, and quit",
         [](CommandLine& cl, const std::string& v) -> Result {
             // Made absolute first, since the parent of a bare name such as shot.png would be
             // empty; run in /tmp, it gives /tmp.
             const auto folder = std::filesystem::absolute(v).parent_path();
             // With an error_code the lookup returns false on failure instead of throwing, so that
             // case also ends in the message below.
             std::error_code ec;
             if (!std::filesystem::is_directory(folder, ec))
                 return "--screenshot: the folder " + folder.string() + " does not exist";
             return keep(cl.screenshot, v);
         }},
        {"--offscreen", "", "with --screenshot: draw into memory, no window or display needed",
         [](CommandLine& cl, const std::string&) -> Result {
             cl.offscreen = true;
             return std::nullopt;
         }},
        {"--renderer", "software|accelerated", "how a window is drawn (default: the GPU when there is one)",
         [](CommandLine& cl, const std::string& v) -> Result {
             if (v == "software") cl.renderer = engine::WindowRenderer::software;
             else if (v == "accelerated") cl.renderer = engine::WindowRenderer::accelerated;
             else return "--renderer takes software or accelerated, not '" + v + "'";
             return std::nullopt;
         }},
        {"--export", "FILE", "write the history and the progress to FILE (.csv or .json) and quit",
         [](CommandLine& cl, const std::string& v) -> Result {
             if (!progressFormat(v)) return "--export writes a .csv or a .json file, not '" + v + "'";
             return keep(cl.exportFile, v);
         }},
        {"--import", "FILE", "replace the history and the progress by those of FILE (.json from --export) and quit",
         [](CommandLine& cl, const std::string& v) -> Result {
             // A .csv name is refused here although --export takes one.
             if (progressFormat(v) != ProgressFormat::json)
                 return "--import reads a .json file written by --export, not '" + v + "'";
             return keep(cl.importFile, v);
         }},
        {"--open", "SCREEN", "after the start, open a screen over home: " + shortcutNames("|"),
         [](CommandLine& cl, const std::string& v) -> Result {
             if (!findShortcut(v)) return "--open takes one of " + shortcutNames(", ") + ", not '" + v + "'";
             return keep(cl.open, v);
         }},
        {"--help", "", "this text",
         [](CommandLine& cl, const std::string&) -> Result {
             cl.help = true;
             return std::nullopt;
         }},
    };
    return table;
}

}  // namespace

std::variant<CommandLine, CommandLine::Error> CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Option* option = nullptr;
        for (const auto& o : options())
            if (o.name == a) option = &o;
        if (!option) return Error{"unknown option '" + a + "'"};
        std::string value;
        if (!option->value.empty()) {
            if (i + 1 >= args.size()) return Error{a + " needs a value: " + std::string(option->value)};
            // The next argument is taken whatever it looks like: --config --help makes --help the
            // file name.
            value = args[++i];
        }
        // Values are stored straight away, so a repeated option keeps the last one: --locale fr_FR
        // --locale de_DE leaves de_DE.
        if (auto error = option->take(cl, value)) return Error{*error};
    }
    if (cl.exportFile && cl.importFile) return Error{"--export and --import cannot be asked for together"};
    // --help lifts this rule, so --offscreen --help is accepted and leaves the help flag set.
    if (cl.offscreen && !cl.screenshot && !cl.help)
        return Error{"--offscreen draws into memory and shows nothing: use it with --screenshot FILE"};
    return cl;
}

std::string CommandLine::usage() {
    std::string text = "usage: pushups [options]\n";
    for (const auto& o : options()) {
        std::string left = "  " + std::string(o.name);
        if (!o.value.empty()) left += " " + std::string(o.value);
        // Pads the left column to 26 characters, or to two past a longer entry: the --help entry
        // has 8 and grows to 26, the --renderer entry has 33 and grows to 35.
        left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
        text += left + std::string(o.help) + "\n";
    }
    return text;
}

}  // namespace app
