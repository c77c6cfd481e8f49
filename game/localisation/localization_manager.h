// Answers text lookups from the string database's table "Default String" in the selected locale.
#pragma once

#include <string>

#include "game/localisation/localization_manager_core.h"

namespace engine {
class StringDatabase;
}

class LocalizationManager : public TarnCore::Common::LocalizationManagerCore {
public:
    std::string tableName = "Default String";
    bool isDirty = true;
    bool lastChinese = true;  // until a locale is selected
    int lastKey = 0;

    void UpdateString(engine::Component* target, std::string_view key, std::span<const std::string> param) override;
    bool IsChinese() override;
    int LanguageKey() override;
    std::string GetStringNonAsync(std::string_view key) override;

protected:
    void Update() override { isDirty = true; }  // locale facts follow a change from the next frame on

private:
    const engine::StringDatabase* Database() const;
    void RefreshLocaleFacts();
};

// Holds the two fonts of a localised label; the text layer picks fonts per run of characters itself.
class LocalizeFont : public engine::Component {
public:
    std::string engFont = "DejaVu Sans";
    std::string scFont = "WenQuanYi Micro Hei";
};
