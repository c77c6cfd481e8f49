// The statistics panel: the player's lifetime record (best and total score with their best world ranks, runs,
// distance, fish, big fish, snow and bonus items), shown from the title.
#pragma once

#include <string>

#include "game/common/tarn_singleton_behaviour.h"

namespace engine {
class GameObject;
class RawImage;
class Text;
}  // namespace engine

class StatUI : public TarnSingletonBehaviour<StatUI> {
public:
    engine::GameObject* root = nullptr;
    engine::RawImage* headImage = nullptr;
    engine::Text* nameLabel = nullptr;
    engine::Text* highLabel = nullptr;
    engine::Text* highRankLabel = nullptr;
    engine::Text* totalLabel = nullptr;
    engine::Text* totalRankLabel = nullptr;
    engine::Text* playCountLabel = nullptr;
    engine::Text* distLabel = nullptr;
    engine::Text* fishLabel = nullptr;
    engine::Text* bigFishLabel = nullptr;
    engine::Text* snowLabel = nullptr;
    engine::Text* bonusLabel = nullptr;

    // Fills the labels and opens the panel.
    void Show();
    void UpdateDisplay();
    // The lifetime record changed (a merge with the server's copy): refreshes an open panel.
    void OnRelogin();
    void Hide();
    // The lifetime distance in kilometres.
    float dist() const;

    // "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st"…; unranked (and unknown) shows as "-".
    static std::string RankText(int rank);
};
