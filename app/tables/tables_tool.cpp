/*
 * Carries one floebolt-tables command from raw arguments to written result. RunTablesTool parses
 * the options, checks the operands, loads the cipher settings into the GameSettings singleton, and
 * only then reads input, transforms it and writes the result. The helpers share one convention: an
 * empty optional means success, and a string is the error text, which RunTablesTool prints before
 * returning status 2. Command output is written last, so a failure in an earlier step leaves an
 * existing output file as it was.
 */
#include "app/tables/tables_tool.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folders.h"
#include "game/online/common_encrypt_tool.h"
#include "game/online/delivery_text.h"
#include "game/online/game_settings.h"

#ifndef FLOEBOLT_SOURCE_CONTENT_DIR
#define FLOEBOLT_SOURCE_CONTENT_DIR ""
#endif

namespace fs = std::filesystem;

namespace {

// 1 << 20 is 1,048,576 bytes, the limit handed to ReadWholeFile for an --input file and for each
// table of a delivery.
constexpr std::size_t kMaxTableBytes = 1 << 20;

// The words are views of the caller's argument text, which must outlive this struct, while the
// option values are copies. An empty string means the option was not given; ParseOptions keeps
// that unambiguous by refusing empty values.
struct Options {
    std::vector<std::string_view> words;  // the command and its operands
    std::string config;
    std::string input;
    std::string output;
    bool help = false;
};

// Takes both "--name value" and "--name=value", mixed with words in any order; a repeated option
// keeps its last value. For example "--input=a.csv encode shop" sets input to a.csv and leaves the
// words encode and shop.
std::optional<std::string> ParseOptions(const std::vector<std::string_view>& args, Options& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        std::string* slot = nullptr;
        std::string_view name = arg;
        std::optional<std::string_view> value;
        // Only arguments that start with two dashes are split, so a plain word containing '='
        // stays whole.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (name == "--config") slot = &options.config;
        else if (name == "--input") slot = &options.input;
        else if (name == "--output") slot = &options.output;
        else if (arg.starts_with("--")) return "unknown option " + std::string(arg);
        // An argument with a single dash, such as -x, also ends up here as a word.
        if (!slot) {
            options.words.push_back(arg);
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size()) return std::string(name) + " needs a value";
            // Advancing i consumes the value, so the loop does not see it again as a word or an
            // option, even if it starts with dashes.
            value = args[++i];
        }
        if (value->empty()) return std::string(name) + " needs a value";
        *slot = std::string(*value);
    }
    return std::nullopt;
}

// The cipher values: the given config file, else the content folder's settings.
std::optional<std::string> LoadSettings(const Options& options) {
    GameSettings& settings = GameSettings::Instance();
    // The singleton may still hold values from an earlier call in the same process, so it is
    // cleared before a file is applied.
    settings.Clear();
    if (!options.config.empty()) {
        if (auto error = settings.ApplyFile(options.config)) return error;
    } else {
        // The folder found from the executable's location comes first, and the compiled-in
        // directory is only the fallback.
        fs::path content = engine::FindContentFolder(engine::ExecutableFolder());
        if (content.empty()) content = FLOEBOLT_SOURCE_CONTENT_DIR;
        if (content.empty()) return std::string("no content folder found: pass --config FILE");
        if (auto error = settings.ApplyFile(content / GameSettings::kFileName)) return error;
    }
    // Only the cipher values matter to this tool; check those.
    if (auto error = settings.Validate(); error && (error->starts_with(GameSettings::kCipherPassphrase) ||
                                                    error->starts_with(GameSettings::kCipherMarker)))
        return error;
    return std::nullopt;
}

std::optional<std::string> ReadInput(const Options& options, std::istream& in, std::string& text) {
    if (options.input.empty()) {
        std::ostringstream buffer;
        // Reads to the end of the stream. When there is nothing to read, the insertion only sets
        // the buffer's failbit, and text becomes empty without an error.
        buffer << in.rdbuf();
        text = buffer.str();
        return std::nullopt;
    }
    auto read = engine::ReadWholeFile(options.input, kMaxTableBytes);
    if (read.status != engine::FileReadResult::Status::Ok)
        return options.input + ": " + (read.status == engine::FileReadResult::Status::Missing ? "no such file" : read.error);
    text = std::move(read.bytes);
    return std::nullopt;
}

std::optional<std::string> WriteOutput(const Options& options, std::ostream& out, std::string_view text) {
    if (options.output.empty()) {
        out << text;
        out.flush();
        return out ? std::nullopt : std::optional<std::string>("cannot write the output");
    }
    // Replace the file whole, so a failed run never leaves half a table behind.
    const fs::path target = options.output;
    // The temporary sits beside the target (out.txt gives out.txt.tmp), so the rename stays within
    // one folder and need not move data between file systems.
    fs::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        // Closing before the check flushes the buffered bytes, so a write that fails only at that
        // point still shows in the stream's state.
        file.close();
        if (!file) {
            std::error_code ignored;
            // A failed removal is ignored so that the write error is the one reported.
            fs::remove(temporary, ignored);
            return options.output + ": cannot write";
        }
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) return options.output + ": " + ec.message();
    return std::nullopt;
}

// Builds the whole delivery in memory and sets text only on success. One unusable name or
// unreadable table fails the delivery instead of being left out.
std::optional<std::string> Delivery(std::string_view versionText, const fs::path& folder, std::string& text) {
    int version = 0;
    const auto [end, error] = std::from_chars(versionText.data(), versionText.data() + versionText.size(), version);
    // from_chars stops at the first character that does not fit, so end is compared too: "12x"
    // parses as 12 but is refused because end points at the x. A number too large for int comes
    // back as an error.
    if (versionText.empty() || error != std::errc() || end != versionText.data() + versionText.size() || version < 1)
        return "VERSION must be a whole number from 1 up, not \"" + std::string(versionText) + "\"";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return folder.string() + ": not a folder";

    std::vector<fs::path> files;
    // Looks at the folder's direct entries only, and the extension must be exactly ".csv". A
    // folder without such files is no error; Build then gets an empty list.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".csv") files.push_back(entry.path());
    if (ec) return folder.string() + ": " + ec.message();
    // Directory iteration has no specified order; sorting gives the tables the same order on every
    // run.
    std::sort(files.begin(), files.end());

    std::vector<DeliveredTable> tables;
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        if (!DeliveryText::IsSafeTableName(name) || name.find(';') != std::string::npos)
            return file.string() + ": the name cannot be delivered";
        auto read = engine::ReadWholeFile(file, kMaxTableBytes);
        if (read.status != engine::FileReadResult::Status::Ok) return file.string() + ": " + read.error;
        // The stem is the name the table is enciphered under, so shop.csv goes in as shop, and
        // decode has to be given that same name.
        tables.push_back({name, TarnCore::Common::CommonEncryptTool::Encode(read.bytes, name)});
    }
    text = DeliveryText::Build(version, tables);
    text.push_back('\n');
    return std::nullopt;
}

}  // namespace

std::string TablesToolUsage() {
    return "usage: floebolt-tables [--config FILE] COMMAND ...\n"
           "\n"
           "  encode NAME      encipher the plain table on standard input under its name\n"
           "  decode NAME      decipher a table file on standard input\n"
           "  delivery VERSION DIR\n"
           "                   the delivery text of data version VERSION holding every DIR/NAME.csv\n"
           "\n"
           "options:\n"
           "  --config FILE    settings with cipherPassphrase and cipherMarker\n"
           "                   (default: the content folder's settings.json)\n"
           "  --input FILE     read FILE instead of standard input (encode, decode)\n"
           "  --output FILE    replace FILE instead of writing standard output\n"
           "  --help           show this text\n";
}

// Returns 0 on success or after showing the help, and 2 for every failure.
int RunTablesTool(const std::vector<std::string_view>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    Options options;
    const auto fail = [&](const std::string& message) {
        err << "floebolt-tables: " << message << "\n";
        return 2;
    };
    if (auto error = ParseOptions(args, options)) return fail(*error + " (see --help)");
    // Help wins over any command, but only after all arguments have parsed, so an unknown option
    // beside it still fails.
    if (options.help) {
        out << TablesToolUsage();
        return 0;
    }
    if (options.words.empty()) return fail("a command is needed (see --help)");
    const std::string_view command = options.words[0];
    const std::size_t operands = options.words.size() - 1;

    if (command == "encode" || command == "decode") {
        if (operands != 1) return fail(std::string(command) + " takes one NAME");
        const std::string_view name = options.words[1];
        // The operands are checked before settings or input are touched, so a mistyped name fails
        // without waiting on standard input.
        if (!DeliveryText::IsSafeTableName(name)) return fail("\"" + std::string(name) + "\" is not a table name");
        if (auto error = LoadSettings(options)) return fail(*error);
        std::string text;
        if (auto error = ReadInput(options, in, text)) return fail(*error);
        std::string result;
        if (command == "encode") {
            result = TarnCore::Common::CommonEncryptTool::Encode(text, name);
        } else {
            // Surrounding blanks and line breaks are not part of a table file.
            const auto first = text.find_first_not_of(" \t\r\n");
            // With "\n ab \n" first is 2 and last is 3, so substr(2, 2) keeps "ab". An all-blank
            // input makes both npos, which is why first is tested before the subtraction.
            const auto last = text.find_last_not_of(" \t\r\n");
            const std::string_view trimmed =
                first == std::string::npos ? std::string_view() : std::string_view(text).substr(first, last - first + 1);
            result = TarnCore::Common::CommonEncryptTool::Decode(trimmed, name);
            // Every table has a header line, so an empty result means the input does not decipher.
            if (result.empty()) return fail("the input does not decipher as the table \"" + std::string(name) + "\"");
        }
        if (auto error = WriteOutput(options, out, result)) return fail(*error);
        return 0;
    }
    if (command == "delivery") {
        if (operands != 2) return fail("delivery takes VERSION and DIR");
        if (auto error = LoadSettings(options)) return fail(*error);
        std::string text;
        if (auto error = Delivery(options.words[1], fs::path(options.words[2]), text)) return fail(*error);
        if (auto error = WriteOutput(options, out, text)) return fail(*error);
        return 0;
    }
    return fail("unknown command \"" + std::string(command) + "\" (see --help)");
}
