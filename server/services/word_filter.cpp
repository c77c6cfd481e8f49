/*
 * Searches player names for refused words and keeps the word list in step with its file. Find
 * checks the file's time on each call and reads it again only when that differs, so edits need no
 * restart. Words and names are lowered the same way before they are compared.
 */
#include "server/services/word_filter.h"

#include <fstream>

#include "server/server_log.h"

namespace server {
namespace {

constexpr std::size_t kMaxWords = 100000;

// Other bytes stay as they are, so UTF-8 text keeps its length and positions.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

// Runs with mutex_ held by Find, as it replaces words_.
void WordFilter::ReloadIfChanged() {
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(file_, ec);
    if (ec) {
        // Forgetting the time makes a file that comes back be read again, even with its old time.
        if (!loadedMissing_) words_.clear();
        loadedMissing_ = true;
        loadedTime_.reset();
        return;
    }
    // A differing time counts, not just a later one, so restoring an older file also reloads.
    if (loadedTime_ && *loadedTime_ == time) return;
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        LogError("cannot read the word filter " + file_.string());
        return;  // keep the words read before
    }
    std::vector<std::string> words;
    std::string line;
    while (std::getline(in, line) && words.size() < kMaxWords) {
        // The view points into line, which the next getline overwrites; LowerAscii makes the copy
        // that is kept.
        const std::string_view word = Trim(line);
        if (word.empty() || word.front() == '#') continue;
        // The game reads a reply of "0" as an accepted name and one starting with "-" as an error code.
        if (word == "0" || word.front() == '-') {
            LogError("word filter: skipping \"" + std::string(word.substr(0, 40)) + "\" (a reply the game cannot show)");
            continue;
        }
        words.push_back(LowerAscii(word));
    }
    words_ = std::move(words);
    loadedTime_ = time;
    loadedMissing_ = false;
}

void WordFilter::CreateIfMissing() {
    std::error_code ec;
    // Opening for output empties a file, so an existing list must be caught first.
    if (std::filesystem::exists(file_, ec) || file_.empty()) return;
    std::ofstream out(file_, std::ios::binary);
    out << "# Words no player name may contain: one a line, matched anywhere in a name, any ASCII letter case.\n"
           "# Lines starting with \"#\" are comments. The server reads this file again whenever it changes.\n";
}

std::optional<std::string> WordFilter::Find(std::string_view name) {
    std::lock_guard lock(mutex_);
    ReloadIfChanged();
    const std::string lower = LowerAscii(name);
    for (const std::string& word : words_) {
        const auto at = lower.find(word);
        // Lowering keeps positions, so the word "cat" found at 2 in "MyCAT1" returns "CAT". The
        // first match in file order wins.
        if (at != std::string::npos) return std::string(name.substr(at, word.size()));
    }
    return std::nullopt;
}

}  // namespace server
