/*
 * Keeps the settings in two layers: one JSON object with the texts as they were given, and public
 * fields copied out of it for the values every launch needs. Each writer changes the object first
 * and then refreshes the fields, so both layers agree. A launch clears everything, lays the files
 * over each other so that a later one wins, puts a server address on top and checks the result
 * last. Failures come back as text; an empty optional means success.
 */
#include "game/online/game_settings.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/platform/atomic_file.h"

namespace {

constexpr std::size_t kMaxSettingsBytes = 1 << 20;

bool IsLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// An empty root stays empty instead of becoming "/", so Validate can still report it as missing.
std::string WithSlash(std::string root) {
    if (!root.empty() && root.back() != '/') root.push_back('/');
    return root;
}

std::string TextOf(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

}  // namespace

// `def` stands in only for an absent key; a key set to the empty text gives the empty text.
std::string GameSettings::GetText(std::string_view key, std::string_view def) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string(def) : TextOf(*it);
}

bool GameSettings::Has(std::string_view key) const { return values_.contains(key); }

std::optional<std::string> GameSettings::ApplyJson(std::string_view json, std::string_view origin) {
    const std::string where(origin);
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        // The position as an editor shows it: line and column of the byte where reading stopped.
        const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, json.size());
        const std::string_view before = json.substr(0, at);
        // Worked example: for "{", a newline, two spaces and a wrong "x", e.byte is 5 and `at` is
        // 4. One newline lies before it, so the line is 2; lineStart is 1, so the column is 4 - 2
        // + 1 = 3. Columns count bytes, so a non-ASCII character earlier in the line counts more
        // than once.
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        return where + ", line " + std::to_string(line) + ", column " + std::to_string(column) + ": not valid JSON";
    }
    if (!parsed.is_object()) return where + ": the settings must be a JSON object";
    // Accepted keys gather here and reach values_ only after the whole loop has passed, so an
    // error at the last key leaves the current settings untouched.
    nlohmann::json game = nlohmann::json::object();
    for (const auto& [key, value] : parsed.items()) {
        // Skipped before the type check, so a server key may hold a number or an object; it is not
        // stored, and Has stays false for it.
        if (std::find(kServerKeys.begin(), kServerKeys.end(), key) != kServerKeys.end()) continue;
        if (std::find(kKnownKeys.begin(), kKnownKeys.end(), key) == kKnownKeys.end())
            return where + ": unknown setting \"" + key + "\"";
        if (!value.is_string()) return where + ": the setting \"" + key + "\" must be a text";
        if (std::find(kAddressKeys.begin(), kAddressKeys.end(), key) != kAddressKeys.end() &&
            !IsWebAddress(value.get<std::string>()))
            return where + ": the setting \"" + key + "\" is not an http or https address with a host: \"" +
                   value.get<std::string>() + "\"";
        game[key] = value;
    }
    values_.update(game);
    Refresh();
    return std::nullopt;
}

bool GameSettings::IsWebAddress(std::string_view address) {
    std::size_t hostStart = 0;
    if (address.starts_with("http://")) hostStart = 7;
    else if (address.starts_with("https://")) hostStart = 8;
    else return false;
    // The casts matter where char is signed: bytes of non-ASCII characters would be negative there
    // and count as control characters.
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7F) return false;
    const std::size_t hostEnd = address.find_first_of("/?#", hostStart);
    // The host part still includes a port: "h:80" passes, while ":80" and "h:" fail. An "@" is
    // refused here but allowed later, in the path or query.
    const std::string_view host = address.substr(hostStart, hostEnd == std::string_view::npos ? hostEnd : hostEnd - hostStart);
    return !host.empty() && host.front() != ':' && host.back() != ':' && host.find('@') == std::string_view::npos;
}

std::optional<std::string> GameSettings::ApplyFile(const std::filesystem::path& file) {
    const engine::FileReadResult read = engine::ReadWholeFile(file, kMaxSettingsBytes);
    if (read.status == engine::FileReadResult::Status::Missing) return file.string() + ": no such file";
    if (read.status != engine::FileReadResult::Status::Ok) return file.string() + ": " + read.error;
    return ApplyJson(read.bytes, file.string());
}

void GameSettings::SetServer(std::string_view url) {
    const std::string root = WithSlash(std::string(url));
    // A file store on the game server itself moves with it; one elsewhere stays where it is.
    if (!realServerRoot.empty() && fileStoreRoot.starts_with(realServerRoot))
        values_[std::string(kFileStoreRoot)] = root + fileStoreRoot.substr(realServerRoot.size());
    values_[std::string(kRealServerRoot)] = root;
    values_[std::string(kDebugServerRoot)] = root;
    Refresh();
}

// The slash is added only to the fields; GetText still returns a root as it was written. A value
// assigned straight to a field is lost at the next call.
void GameSettings::Refresh() {
    cipher.passphrase = GetText(kCipherPassphrase);
    cipher.marker = GetText(kCipherMarker);
    saveDataKey = GetText(kSaveDataKey);
    flagDataKey = GetText(kFlagDataKey);
    realServerRoot = WithSlash(GetText(kRealServerRoot));
    debugServerRoot = WithSlash(GetText(kDebugServerRoot));
    fileStoreRoot = WithSlash(GetText(kFileStoreRoot));
}

// Reports the first failure only. The messages name the key and the expected form but not the
// value, which keeps the passphrase out of them. An empty fileStoreRoot is accepted.
std::optional<std::string> GameSettings::Validate() const {
    const auto lowerWord = [](const std::string& s) {
        if (s.size() != 4) return false;
        for (char c : s)
            if (c < 'a' || c > 'z') return false;
        return true;
    };
    if (cipher.passphrase.size() != 16)
        return std::string(kCipherPassphrase) + " must be 16 letters or digits";
    for (char c : cipher.passphrase)
        if (!IsLetterOrDigit(c)) return std::string(kCipherPassphrase) + " must be 16 letters or digits";
    if (cipher.marker.size() != 2) return std::string(kCipherMarker) + " must be two ASCII characters";
    for (char c : cipher.marker)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return std::string(kCipherMarker) + " must be two ASCII characters";
    if (!lowerWord(saveDataKey)) return std::string(kSaveDataKey) + " must be four lower-case letters";
    if (!lowerWord(flagDataKey)) return std::string(kFlagDataKey) + " must be four lower-case letters";
    if (saveDataKey == flagDataKey)
        return std::string(kSaveDataKey) + " and " + std::string(kFlagDataKey) + " must differ";
    if (realServerRoot.empty()) return std::string(kRealServerRoot) + " is missing";
    if (debugServerRoot.empty()) return std::string(kDebugServerRoot) + " is missing";
    return std::nullopt;
}

std::optional<std::string> GameSettings::LoadForLaunch(const std::filesystem::path& contentFolder,
                                                       std::span<const std::string_view> args) {
    // Collect the options first, so that a bad command line changes nothing.
    std::vector<std::string> configFiles;
    std::optional<std::string> server;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        for (const std::string_view option : {std::string_view("--config"), std::string_view("--server")}) {
            std::optional<std::string> value;
            if (arg == option) {
                if (i + 1 >= args.size()) return std::string(option) + " needs a value";
                // Takes the next argument whatever it looks like, and the increment keeps the
                // outer loop from reading it again as an option.
                value = std::string(args[++i]);
            } else if (arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '=') {
                value = std::string(arg.substr(option.size() + 1));
            }
            if (!value) continue;
            if (value->empty()) return std::string(option) + " needs a value";
            if (option == "--config") configFiles.push_back(*value);
            else server = *value;
        }
    }

    // From here on an error leaves the layers applied so far in place, so the caller must look at
    // the result before using the fields.
    Clear();
    if (auto error = ApplyFile(contentFolder / kFileName)) return error;
    if (const char* env = std::getenv("FLOEBOLT_CONFIG"); env && *env)
        if (auto error = ApplyFile(env)) return error;
    for (const auto& file : configFiles)
        if (auto error = ApplyFile(file)) return error;
    if (const char* env = std::getenv("FLOEBOLT_SERVER"); env && *env) {
        if (!IsWebAddress(env)) return "FLOEBOLT_SERVER is not an http or https address with a host: \"" + std::string(env) + "\"";
        SetServer(env);
    }
    // Runs after the environment address, so the command line wins. The file store still follows,
    // because the earlier SetServer has already refreshed realServerRoot.
    if (server) {
        if (!IsWebAddress(*server)) return "--server is not an http or https address with a host: \"" + *server + "\"";
        SetServer(*server);
    }
    return Validate();
}

std::optional<std::string> GameSettings::LoadForLaunch(const std::filesystem::path& contentFolder, int argc,
                                                       const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return LoadForLaunch(contentFolder, args);
}

void GameSettings::Clear() {
    values_ = nlohmann::json::object();
    Refresh();
}
