/*
 * Looks up texts and answers language questions for the selected locale, and leaves labels alone
 * or returns empty text while no localization service exists. The language facts are cached:
 * Update() marks them dirty, and the next IsChinese() or LanguageKey() call recomputes both
 * together.
 */
#include "game/localisation/localization_manager.h"

#include "engine/strings/localization_service.h"
#include "engine/ui/text.h"

const engine::StringDatabase* LocalizationManager::Database() const {
    auto* service = world().FindService<engine::LocalizationService>();
    return service ? &service->database() : nullptr;
}

void LocalizationManager::UpdateString(engine::Component* target, std::string_view key,
                                       std::span<const std::string> param) {
    auto* label = dynamic_cast<engine::Text*>(target);
    const engine::StringDatabase* db = Database();
    if (!label || !db) return;
    engine::StringDatabase::Arguments args;
    // Given {"a", "1", "b"}, this sets only a = 1; writing the test as i + 1 < size also handles
    // an empty span.
    for (std::size_t i = 0; i + 1 < param.size(); i += 2) args[param[i]] = param[i + 1];  // a lone last name is dropped
    // A key without an entry leaves the label's present text standing.
    if (auto text = db->Get(tableName, key, args)) label->text = std::move(*text);
}

std::string LocalizationManager::GetStringNonAsync(std::string_view key) {
    const engine::StringDatabase* db = Database();
    if (!db) return {};
    return db->Get(tableName, key).value_or(std::string{});
}

void LocalizationManager::RefreshLocaleFacts() {
    if (!isDirty) return;
    const engine::StringDatabase* db = Database();
    const engine::Locale* locale = db ? db->selectedLocale() : nullptr;
    if (!locale) return;  // nothing selected yet: keep the facts and stay dirty
    const std::string& name = locale->name;
    lastChinese = name.rfind("Chinese", 0) == 0;
    // A name with neither word gives 0, even one that starts with "Chinese".
    lastKey = name.find("Traditional") != std::string::npos ? 2 : name.find("Simplified") != std::string::npos ? 1 : 0;
    isDirty = false;
}

bool LocalizationManager::IsChinese() {
    RefreshLocaleFacts();
    return lastChinese;
}

int LocalizationManager::LanguageKey() {
    RefreshLocaleFacts();
    return lastKey;
}
