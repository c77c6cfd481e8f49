/*
 * Copies the application's version into the Text beside this component at start; without an
 * application service the text becomes empty.
 */
#include "game/ui/version_label.h"

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/ui/text.h"

std::string VersionLabel::version() const {
    const auto* app = world().FindService<engine::Application>();
    return app ? app->version() : std::string();
}

void VersionLabel::Start() {
    if (auto* label = GetComponent<engine::Text>()) label->text = version();
}
