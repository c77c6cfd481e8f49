/*
 * Awake hands the Text beside it and `key` to the localisation manager, which writes the label.
 */
#include "game/ui/localized_label.h"

#include "engine/ui/text.h"
#include "game/localisation/localization_manager_core.h"

void LocalizedLabel::Awake() {
    if (auto* label = GetComponent<engine::Text>())
        TarnCore::Common::LocalizationManagerCore::Instance().UpdateString(label, key);
}
