// The title's news ticker. Messages come from the "RollMessage" table, each with a validity window and a text
// per language; while the title shows, the next valid message scrolls from the strip's start toward its end
// anchor at 100 units a second, rests, and the next one follows (a message is repeated after itself only
// when `keepShowing` is on). With none valid it looks again every 60 s. Leaving the title hides the strip
// until the title is back.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/routine/routine.h"
#include "game/ads/roll_message.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace TarnCore::Promote {

class RollMessageManager : public TarnSingletonBehaviour<RollMessageManager> {
public:
    static constexpr std::string_view kTableName = "RollMessage";
    static constexpr double kFirstWaitSeconds = 0.5;
    static constexpr double kLookAgainSeconds = 60;
    static constexpr float kUnitsPerSecond = 100;
    static constexpr float kMargin = 20;          // units past the end anchor, and after the text's tail
    static constexpr double kRestSeconds = 1 + 2;  // after the text stops, before the next one

    // ---- scene references
    engine::GameObject* messageRoot = nullptr;  // the strip
    engine::Text* messageLabel = nullptr;       // the moving text; its parent is the strip's start
    engine::GameObject* endAnchor = nullptr;    // where the text ends its run

    // ---- state
    std::vector<RollMessage> messages;  // file order
    int msgIndex = -1;                  // the message shown last
    bool keepShowing = false;           // repeat a message after itself; the table's mark overrides it
    bool rolling = false;               // a message is on its way across
    bool isInTitle = true;              // the title screen shows; cleared when a run starts

    void LoadData();
    void HideMessage();

    // How far a label of `labelWidth` travels: past the end anchor, or its whole length when it is longer.
    static float Distance(float startX, float endX, float labelWidth);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine Ticker();
    engine::Routine Roll(RollMessage message);  // a copy: the table may be read again meanwhile
    // Starts the next valid message; false when none was started.
    bool ShowNext();
};

}  // namespace TarnCore::Promote
