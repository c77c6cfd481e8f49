// The friends screen's part on the result: the friend ranking with its cover, and the rank-change notices.
#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/friends/friend_manager.h"
#include "game/friends/friend_rank_item.h"
#include "game/friends/friend_ui.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/online/account_manager.h"

namespace TarnCore::Friend {
namespace {

using TarnCore::Account::AccountManager;
using TarnCore::Leaderboard::LeaderboardManager;
using TarnCore::Leaderboard::LeaderboardUI;

// Hands out a reference, so the fallback is a static empty string that outlives the call; a
// temporary would dangle.
const std::string& MyName() {
    static const std::string none;
    return AccountManager::Peek() ? AccountManager::Instance().myName : none;
}

struct MyNumbers {
    std::uint64_t score = 0;
    int rank = 0;
};

MyNumbers Mine(bool isHighscore) {
    if (!LeaderboardManager::Peek()) return {};
    const LeaderboardManager& boards = LeaderboardManager::Instance();
    return isHighscore ? MyNumbers{boards.MyHighscore(), boards.MyHighRank()}
                       : MyNumbers{boards.MyTotalscore(), boards.MyTotalRank()};
}

// Hands control back to the result sequence once a notice or a cover effect has finished; without
// a result screen it does nothing.
void ResumeResult() {
    if (LeaderboardUI::Peek()) LeaderboardUI::Instance().ShowNext();
}

void Unscaled(engine::GameObject* row) {
    if (row) row->transform().SetLocalScale(engine::Vector3::One());
}

}  // namespace

// The first draw does not depend on a result screen. subscribedToResult_ tells OnDestroy whether
// displayToken_ stands for a real subscription.
void FriendUI::StartRanking() {
    TotalRankPressed();
    if (LeaderboardUI::Peek()) {
        displayToken_ = LeaderboardUI::Instance().OnDisplayUpdated.Subscribe([this] { UpdateRankDisplay(); });
        subscribedToResult_ = true;
    }
}

// The flag has to change before UpdateRankDisplay, which reads it to choose the scores, the ranks
// and the result's fake score.
void FriendUI::HighRankPressed() {
    engine::SetActive(rankHighButton, false);
    engine::SetActive(rankTotalButton, true);
    isRankHighscore = true;
    UpdateRankDisplay();
}

void FriendUI::TotalRankPressed() {
    engine::SetActive(rankHighButton, true);
    engine::SetActive(rankTotalButton, false);
    isRankHighscore = false;
    UpdateRankDisplay();
}

// Rebuilds the whole column at each call. The order of the SetParent calls is the order of the
// rows: top, friends and player by falling score, bottom.
void FriendUI::UpdateRankDisplay() {
    if (!rankRoot || !rankMe) return;
    engine::World& w = world();
    engine::GameObject& column = rankRoot->gameObject();
    engine::GameObject& me = rankMe->gameObject();
    // These three rows are reused. They leave the column before its children are listed, or they
    // would be destroyed with the old friend rows.
    for (engine::GameObject* fixed : {rankTop, rankBottom, &me})
        if (fixed) fixed->SetParent(nullptr, false);
    // Destruction waits for the end of the frame; switched off now, the old rows leave the layout at once.
    const std::vector<engine::GameObject*> old = column.children();
    for (engine::GameObject* row : old) {
        row->SetActive(false);
        w.Destroy(*row);
    }

    const MyNumbers mine = Mine(isRankHighscore);
    rankMe->SetupMe(MyName(), mine.score, mine.rank);
    if (rankTop) rankTop->SetParent(&column, false);

    std::vector<const FriendInfo*> sorted;
    for (const FriendInfo& f : FriendManager::Instance().friends)
        if (f.status == 1) sorted.push_back(&f);
    const auto scoreOf = [this](const FriendInfo& f) { return isRankHighscore ? f.highscore : f.totalscore; };
    // Stable, so friends with equal scores keep the manager's order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const FriendInfo* a, const FriendInfo* b) { return scoreOf(*a) > scoreOf(*b); });
    // With friends at 900, 500 and 300 and the player at 500, the test below first holds at the
    // second friend, giving 900, player, 500, 300. If it holds for no friend, the player is added
    // after the loop.
    bool placed = false;
    for (const FriendInfo* f : sorted) {
        // The player stands above the friends with the same score.
        if (!placed && scoreOf(*f) <= mine.score) {
            me.SetParent(&column, false);
            placed = true;
        }
        if (!rankFriendPrefab) continue;
        engine::GameObject& row = rankFriendPrefab(w, &column);
        row.SetActive(true);
        Unscaled(&row);
        if (auto* item = row.GetComponent<FriendRankItem>()) item->Setup(*f, isRankHighscore);
    }
    if (!placed) me.SetParent(&column, false);
    if (rankBottom) rankBottom->SetParent(&column, false);
    for (engine::GameObject* fixed : {rankTop, rankBottom, &me}) Unscaled(fixed);

    // Positions are read right below, so the layout has to be up to date by then.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rankRoot);
    const engine::RectTransform& meRect = engine::RectTransform::Of(me);
    // The middle of the player's row, whatever its pivot. With y -300, height 100 and pivot 1 it
    // is -300 + 100 * -0.5 = -350. In a view 600 high the column then moves to -300 + 350 = 50,
    // which brings that middle to -300, half the view's height down.
    const float meY = meRect.anchoredPosition.y + meRect.sizeDelta.y * (0.5f - meRect.pivot.y);
    const float viewHeight = rankScrollRect ? std::abs(rankScrollRect->rect().height) : 0;
    rankRoot->anchoredPosition = {0, -0.5f * viewHeight - meY};
    if (rankScrollRect)
        if (auto* scroll = rankScrollRect->gameObject().GetComponent<engine::ScrollRect>()) scroll->SetEnabled(true);

    // Cleared first, so the label is set only while the result supplies a fake score for the board
    // on show; that text then replaces the real score SetupMe wrote.
    fakeScoreLabel = nullptr;
    if (LeaderboardUI::Peek()) {
        const LeaderboardUI& result = LeaderboardUI::Instance();
        const std::optional<std::string> fake = isRankHighscore ? result.GetFakeHighscore() : result.GetFakeTotalscore();
        if (fake) {
            fakeScoreLabel = rankMe->scoreLabel;
            rankMe->SetFakeScore(*fake);
        }
    }
}

// ---- notices

void FriendUI::ShowNotice(NoticePanel& panel, const std::vector<FriendInfo>& infos, bool isHighscore) {
    engine::SetActive(panel.root, true);
    const MyNumbers mine = Mine(isHighscore);
    if (panel.myItem) panel.myItem->SetupMe(MyName(), mine.score, mine.rank);
    // The panel has a fixed set of rows, so the shorter list decides: with 3 rows and 5 friends,
    // the last 2 friends are left out.
    const std::size_t shown = std::min(panel.friendItems.size(), infos.size());
    for (std::size_t i = 0; i < shown; ++i) {
        FriendRankItem* item = panel.friendItems[i];
        if (!item) continue;
        item->gameObject().SetActive(true);
        item->Setup(infos[i], isHighscore);
    }
}

void FriendUI::FriendGoUpHighEffect(const std::vector<FriendInfo>& infos) { ShowNotice(goUpUI, infos, true); }
void FriendUI::FriendGoDownHighEffect(const std::vector<FriendInfo>& infos) { ShowNotice(goDownUI, infos, true); }
void FriendUI::FriendGoUpTotalEffect(const std::vector<FriendInfo>& infos) { ShowNotice(goUpTotalUI, infos, false); }
void FriendUI::FriendGoDownTotalEffect(const std::vector<FriendInfo>& infos) { ShowNotice(goDownTotalUI, infos, false); }

void FriendUI::BreakEffectComplete() {
    // All four are closed because nothing records which one is open.
    for (NoticePanel* panel : {&goDownUI, &goUpUI, &goDownTotalUI, &goUpTotalUI}) engine::SetActive(panel->root, false);
    ResumeResult();
}

// ---- the cover

void FriendUI::PlayCoverEffect() { StartRoutine(CoverEffectRoutine()); }

engine::Routine FriendUI::CoverEffectRoutine() {
    if (particleSE && AudioManager::isSE()) particleSE->Play();
    // Three stars light at 0, 0.25 and 0.5 s. The effect opens after the second star's wait, at
    // 0.5 s, and closes at 1.25 s; the result goes on at 1.75 s. With fewer than two stars the
    // effect is not opened.
    for (std::size_t i = 0; i < coverStarEffect.size(); ++i) {
        engine::SetActive(coverStarEffect[i], true);
        co_await engine::Wait(kStarWait);
        if (i == 1) engine::SetActive(coverEffect, true);
    }
    co_await engine::Wait(kCoverEffectWait);
    engine::SetActive(coverEffect, false);
    if (particleSE) particleSE->Stop();
    co_await engine::Wait(kCoverEffectWait);
    ResumeResult();
}

void FriendUI::OpenCover() { StartRoutine(OpenCoverRoutine()); }

engine::Routine FriendUI::OpenCoverRoutine() {
    // The wait below has a fixed length and does not follow the animator, so the result goes on
    // even without one.
    if (coverAnime) coverAnime->SetInteger("action", 1);
    co_await engine::Wait(kOpenCoverWait);
    ResumeResult();
}

}  // namespace TarnCore::Friend
