// The text-lookup interface every screen calls through Instance(); the game's LocalizationManager answers it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "game/common/tarn_singleton_behaviour.h"

namespace TarnCore::Common {

class LocalizationManagerCore : public TarnSingletonBehaviour<LocalizationManagerCore> {
public:
    // Fills a text label with the entry `key`; `param` holds name, value, name, value…
    virtual void UpdateString(engine::Component* /*target*/, std::string_view /*key*/,
                              std::span<const std::string> /*param*/ = {}) {}
    virtual bool IsChinese() { return false; }
    // 0 other, 1 simplified Chinese, 2 traditional Chinese.
    virtual int LanguageKey() { return 0; }
    // The entry's text, or the empty text when it is not available at once.
    virtual std::string GetStringNonAsync(std::string_view /*key*/) { return {}; }

protected:
    // Lives for the whole application; a later copy destroys itself.
    void Awake() override { SurviveSceneLoads(); }
};

}  // namespace TarnCore::Common
