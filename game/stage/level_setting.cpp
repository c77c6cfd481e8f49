#include "game/stage/level_setting.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "game/stage/csv_reader.h"

namespace {

std::string NumberText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Whether the file is empty or ends with a line break, so that an appended line starts a line of its own.
bool EndsWithLineBreak(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file || file.tellg() <= 0) return true;
    file.seekg(-1, std::ios::end);
    return file.get() == '\n';
}

}  // namespace

void LevelSetting::Init() {
    if (isInit) return;
    isInit = true;
    if (path.empty() && engine::World::HasCurrent()) {
        // Beside the application's packaged data, as the content folder is ours.
        const auto* app = engine::World::Current().FindService<engine::Application>();
        if (app && !app->contentFolder().empty()) path = app->contentFolder().string() + "/../setting.txt";
    }
    if (path.empty()) {
        engine::Log::Info("LevelSetting: no tuning file path; defaults only");
        return;
    }
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        std::ofstream create(path, std::ios::binary);
        if (!create) engine::Log::Warning("LevelSetting: cannot create " + path);
        return;
    }
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    CsvReader reader;
    std::string content = text.str();
    // The reader leaves out the last line of a text (the empty one after the final line break); a file edited
    // by hand may lack that break, and its last setting would be lost.
    if (!content.empty() && content.back() != '\n') content += '\n';
    reader.Read(content);
    for (int line = 0; line < reader.getTotalLine(); ++line) {
        const std::string key = reader.getData(0, line, "nil");
        float value = 0;
        try {
            value = reader.getFloat(1, line, 0);
        } catch (const CsvFormatError& bad) {
            engine::Log::Error("LevelSetting: " + path + ", " + bad.what());
            continue;
        }
        if (!settings.emplace(key, value).second)
            engine::Log::Error("LevelSetting: " + path + ", line " + std::to_string(line + 1) + ": key \"" + key +
                               "\" written twice; the first value counts");
    }
    reader.Close();
}

float LevelSetting::Lookup(std::string_view key, float def, std::string_view defText) {
    Init();
    if (auto found = settings.find(key); found != settings.end()) return found->second;
    settings.emplace(std::string(key), def);
    if (!path.empty()) {
        const bool startsLine = EndsWithLineBreak(path);
        std::ofstream file(path, std::ios::binary | std::ios::app);
        if (!startsLine) file << "\r\n";
        file << key << ',' << defText << "\r\n";
        if (!file) engine::Log::Warning("LevelSetting: cannot write " + path);
    }
    return def;
}

float LevelSetting::Get(std::string_view key, float def) { return Lookup(key, def, NumberText(def)); }

int LevelSetting::Get(std::string_view key, int def) {
    return static_cast<int>(Lookup(key, static_cast<float>(def), std::to_string(def)));
}
