// The result panel of the last run: its score (grouped thousands) and its distance in kilometres.
#pragma once

#include "game/common/tarn_singleton_behaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class GameStat;

class ResultUI : public TarnSingletonBehaviour<ResultUI> {
public:
    static constexpr const char* kDistanceKey = "Run Distance";  // localised text with the argument "dist"

    engine::GameObject* root = nullptr;
    engine::Text* scoreLabel = nullptr;
    engine::Text* distLabel = nullptr;

    void ShowResult(const GameStat& stat);
};
