// What the result sequence asks of an effect handler: the count-up of a board's score ("fly") and the
// rank-change animation that follows it ("after"). Each operation of a real handler ends by calling
// LeaderboardUI::ShowNext so that the sequence goes on; the base class does nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace TarnCore::Leaderboard {

class LeaderboardEffectHandler : public engine::Component {
public:
    virtual void HandleHighFly(const std::vector<engine::Text*>& /*scoreLabel*/, int /*old_rank*/, int /*rank*/,
                               std::uint64_t /*old_score*/, std::uint64_t /*score*/) {}
    virtual void HandleTotalFly(const std::vector<engine::Text*>& /*scoreLabel*/, int /*old_rank*/, int /*rank*/,
                                std::uint64_t /*old_score*/, std::uint64_t /*score*/) {}
    virtual void HandleHighAfter(engine::Animator* /*anime*/, int /*old_rank*/, int /*rank*/, std::uint64_t /*score*/) {}
    virtual void HandleTotalAfter(engine::Animator* /*anime*/, int /*old_rank*/, int /*rank*/, std::uint64_t /*score*/) {}
};

}  // namespace TarnCore::Leaderboard
