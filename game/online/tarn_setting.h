// Remote settings: the table "General" as key/value texts with typed getters; every caller passes its own
// default, so a missing key never matters. Lives for the whole application.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "game/common/tarn_singleton_behaviour.h"

namespace TarnCore::Common {

class TarnSetting : public TarnSingletonBehaviour<TarnSetting> {
public:
    // Key -> value text, from the lines "key,value[,ignored…]" of "General".
    std::map<std::string, std::string, std::less<>> settings;

    // The value when `key` is present and reads as the type asked for, else `def`. Numbers are decimal
    // (blanks around them allowed); a bool is true exactly when the value in lower case is "true".
    int Get(std::string_view key, int def) const;
    float Get(std::string_view key, float def) const;
    bool Get(std::string_view key, bool def) const;
    std::string Get(std::string_view key, std::string_view def) const;
    std::string Get(std::string_view key, const char* def) const { return Get(key, std::string_view(def)); }
    std::string Get(std::string_view key, const std::string& def) const { return Get(key, std::string_view(def)); }

    // Reloads "General" (the cache file, else the built-in copy). A line without "," is skipped; a key
    // given twice keeps its last value.
    void LoadData();

protected:
    void Awake() override;
    void Init() override { LoadData(); }

private:
    const std::string* Find(std::string_view key) const;
};

}  // namespace TarnCore::Common
