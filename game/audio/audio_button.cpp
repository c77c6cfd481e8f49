/*
 * Start subscribes to the button and OnDestroy unsubscribes, so a click cannot reach a destroyed
 * component; key is read at click time.
 */
#include "game/audio/audio_button.h"

#include "engine/ui/button.h"
#include "game/audio/audio_manager.h"

void AudioButton::Start() {
    button_ = GetComponent<engine::Button>();
    if (!button_) return;
    token_ = button_->onClick.Subscribe([this] { AudioManager::PlaySE(key, false); });
}

void AudioButton::OnDestroy() {
    if (button_ && token_ != 0) button_->onClick.Unsubscribe(token_);
    button_ = nullptr;
    token_ = 0;
}
