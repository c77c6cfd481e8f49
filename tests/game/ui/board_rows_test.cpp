// The rows of the result screen's world boards and of the full leaderboard: a player's name, however long,
// is drawn inside its own column and ends before the score beside it begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <variant>

#include "engine/core/game_object.h"
#include "engine/render/draw_list.h"
#include "engine/ui/text.h"
#include "game/ui/result_ui.h"
#include "game/ui/ui_render_pass.h"
#include "tests/game/ui/screens_world.h"

namespace ui_test {
namespace {

// The pixels a label's runs cover left to right: its text's runs and the ellipsis drawn right after them.
struct Span {
    float left = 1e9f, right = -1e9f;
};

TEST(BoardRows, ALongNameEndsBeforeItsScoreOnEveryRowOfBothBoards) {
    ScreensWorld game;
    game.Step();
    ResultUI::Instance().root->SetActive(true);
    const char* names[] = {"Sir Reginald Featherstonehaugh the Third", "WWWWWWWWWWWWWWWWWWWW",
                           "\u4f01\u9e45\u4f01\u9e45\u4f01\u9e45\u4f01\u9e45\u4f01\u9e45\u4f01\u9e45"};
    std::vector<std::pair<engine::Text*, engine::Text*>> rows;  // name, score
    for (const char* board : {"HighscoreBoard", "TotalscoreBoard"}) {
        engine::GameObject* parent = game.Find(board);
        ASSERT_NE(parent, nullptr) << board;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* row = parent->FindChild("Row" + std::to_string(i));
            ASSERT_NE(row, nullptr);
            auto* name = row->FindChild("Name")->GetComponent<engine::Text>();
            auto* score = row->FindChild("Score")->GetComponent<engine::Text>();
            name->text = names[i];
            score->text = "88,888,888";  // the widest digits
            rows.emplace_back(name, score);
        }
    }
    game.Step();

    UiRenderPass pass(*game.world);
    engine::DrawList out;
    out.Reset({1280, 720});
    pass(out);
    const auto owner = [&](std::string_view run) -> const engine::Text* {
        for (const auto& [name, score] : rows)
            for (const engine::Text* t : {name, score})
                if (run.data() >= t->text.data() && run.data() < t->text.data() + t->text.size()) return t;
        return nullptr;
    };
    std::map<const engine::Text*, Span> spans;
    const engine::Text* last = nullptr;
    for (const auto& command : out.commands()) {
        const auto* run = std::get_if<engine::TextCommand>(&command);
        if (!run) continue;
        const engine::Text* t = run->utf8 == "\u2026" ? last : owner(run->utf8);
        last = t;
        if (!t) continue;
        Span& s = spans[t];
        s.left = std::min(s.left, run->position.x);
        s.right = std::max(s.right, run->position.x + pass.Measure(run->utf8, run->pixelSize).x);
    }
    for (const auto& [name, score] : rows) {
        SCOPED_TRACE(name->text);
        ASSERT_TRUE(spans.count(name) && spans.count(score));
        EXPECT_LT(spans[name].right, spans[score].left - 1);
    }
}

}  // namespace
}  // namespace ui_test
