// Friend relations in the store (SQLite; PostgreSQL in the suite's second run): one relation per pair,
// changed only by its two players, within the limits, with requests that expire.
#include <gtest/gtest.h>

#include <thread>

#include "tests/server/test_store.h"
#include "tests/support/temp_folder.h"

namespace {

using server::FriendChange;
using server::FriendEnding;
using server::FriendRelation;

constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kWeek = 604800;

class FriendStoreTest : public ::testing::Test {
protected:
    FriendStoreTest() : store_(test_support::OpenTestStore(folder_ / "friends.sqlite3")) {}

    std::int64_t NewPlayer() {
        const auto id = store_->CreatePlayer("udid", "CODE" + std::to_string(++players_), 1);
        EXPECT_TRUE(id);
        return id.value_or(0);
    }

    FriendChange Request(std::int64_t from, std::int64_t to, std::int64_t now = kNow,
                         server::FriendLimits limits = {}) {
        return store_->RequestFriend({from, to, "hi", now, now - kWeek, limits});
    }

    FriendChange Accept(std::int64_t player, std::int64_t other, std::int64_t now = kNow) {
        return store_->AcceptFriend(player, other, now - kWeek, 100, now);
    }

    // The player's relations as (other, from me, status).
    std::vector<std::tuple<std::int64_t, bool, int>> Relations(std::int64_t player) {
        std::vector<std::tuple<std::int64_t, bool, int>> out;
        for (const FriendRelation& r : store_->FriendRelations(player, 1000)) out.emplace_back(r.otherId, r.fromMe, r.status);
        return out;
    }

    test_support::TempFolder folder_{"floebolt-friend-store"};
    std::unique_ptr<server::Store> store_;
    int players_ = 0;
};

TEST_F(FriendStoreTest, APairHasOneRelationWhoeverAsks) {
    const auto a = NewPlayer(), b = NewPlayer();
    EXPECT_EQ(Request(a, b), FriendChange::Done);
    EXPECT_EQ(Request(a, b), FriendChange::AlreadySent);
    EXPECT_EQ(Relations(a), (std::vector<std::tuple<std::int64_t, bool, int>>{{b, true, 0}}));
    EXPECT_EQ(Relations(b), (std::vector<std::tuple<std::int64_t, bool, int>>{{a, false, 0}}));
    // The other player asking back accepts the waiting request: still one relation.
    EXPECT_EQ(Request(b, a), FriendChange::BecameFriends);
    EXPECT_EQ(Relations(a), (std::vector<std::tuple<std::int64_t, bool, int>>{{b, true, 1}}));
    EXPECT_EQ(Relations(b), (std::vector<std::tuple<std::int64_t, bool, int>>{{a, false, 1}}));
    EXPECT_EQ(Request(a, b), FriendChange::AlreadyFriends);
    EXPECT_EQ(Request(b, a), FriendChange::AlreadyFriends);
    EXPECT_EQ(Request(a, a), FriendChange::NotFound);
    EXPECT_TRUE(Relations(a).size() == 1);
}

TEST_F(FriendStoreTest, TwoRequestsAtOnceMakeOneRelation) {
    for (int round = 0; round < 20; ++round) {
        const auto a = NewPlayer(), b = NewPlayer();
        FriendChange first{}, second{};
        std::thread one([&] { first = Request(a, b); });
        std::thread two([&] { second = Request(b, a); });
        one.join();
        two.join();
        // One of them made the request, the other accepted it.
        EXPECT_TRUE((first == FriendChange::Done && second == FriendChange::BecameFriends) ||
                    (first == FriendChange::BecameFriends && second == FriendChange::Done));
        ASSERT_EQ(Relations(a).size(), 1u);
        EXPECT_EQ(std::get<2>(Relations(a)[0]), 1);
    }
}

TEST_F(FriendStoreTest, OnlyTheRightPlayerOfARelationChangesIt) {
    const auto a = NewPlayer(), b = NewPlayer(), c = NewPlayer();
    ASSERT_EQ(Request(a, b), FriendChange::Done);
    // Someone else, the sender accepting or rejecting its own request, the receiver cancelling it.
    EXPECT_EQ(Accept(c, a), FriendChange::NotFound);
    EXPECT_EQ(Accept(a, b), FriendChange::NotFound);
    EXPECT_FALSE(store_->EndFriendRelation(c, a, FriendEnding::Reject));
    EXPECT_FALSE(store_->EndFriendRelation(c, b, FriendEnding::Cancel));
    EXPECT_FALSE(store_->EndFriendRelation(a, b, FriendEnding::Reject));
    EXPECT_FALSE(store_->EndFriendRelation(b, a, FriendEnding::Cancel));
    EXPECT_FALSE(store_->EndFriendRelation(a, b, FriendEnding::Remove));  // not friends yet
    EXPECT_FALSE(store_->SetFriendNickname(c, a, "x"));
    EXPECT_EQ(store_->ResendFriendRequest(b, a, "again", kNow, kNow - kWeek, 20), FriendChange::NotFound);
    EXPECT_EQ(Relations(a).size(), 1u);

    EXPECT_EQ(Accept(b, a), FriendChange::Done);
    EXPECT_FALSE(store_->EndFriendRelation(c, a, FriendEnding::Remove));
    EXPECT_FALSE(store_->EndFriendRelation(a, b, FriendEnding::Cancel));  // a friendship is removed, not cancelled
    // Nicknames are each player's own.
    EXPECT_TRUE(store_->SetFriendNickname(a, b, "Bee"));
    EXPECT_TRUE(store_->SetFriendNickname(b, a, "Ay"));
    EXPECT_EQ(store_->FriendRelations(a, 10).at(0).nickname, "Bee");
    EXPECT_EQ(store_->FriendRelations(b, 10).at(0).nickname, "Ay");
    // A removed friend leaves both lists.
    EXPECT_TRUE(store_->EndFriendRelation(b, a, FriendEnding::Remove));
    EXPECT_TRUE(Relations(a).empty());
    EXPECT_TRUE(Relations(b).empty());
}

TEST_F(FriendStoreTest, ExpiredRequestsAreNotAcceptedButCanBeResentOrAnsweredByANewRequest) {
    const auto a = NewPlayer(), b = NewPlayer(), c = NewPlayer();
    ASSERT_EQ(Request(a, b, kNow), FriendChange::Done);
    // Exactly a week old it still holds; a second later it has expired.
    EXPECT_EQ(store_->AcceptFriend(b, a, kNow, 100, kNow + kWeek), FriendChange::Done);

    ASSERT_EQ(Request(a, c, kNow), FriendChange::Done);
    EXPECT_EQ(Accept(c, a, kNow + kWeek + 1), FriendChange::Expired);
    EXPECT_EQ(store_->ResendFriendRequest(a, c, "again", kNow + kWeek + 1, kNow + 1, 20), FriendChange::Done);
    EXPECT_EQ(store_->FriendRelations(c, 10).at(0).comment, "again");
    EXPECT_EQ(store_->FriendRelations(c, 10).at(0).sentAt, kNow + kWeek + 1);
    EXPECT_EQ(Accept(c, a, kNow + kWeek + 2), FriendChange::Done);

    // An expired request is replaced by the other player's own request.
    const auto d = NewPlayer();
    ASSERT_EQ(Request(a, d, kNow), FriendChange::Done);
    EXPECT_EQ(Request(d, a, kNow + kWeek + 1), FriendChange::Done);
    EXPECT_EQ(Relations(d), (std::vector<std::tuple<std::int64_t, bool, int>>{{a, true, 0}}));
}

TEST_F(FriendStoreTest, LimitsHoldOnBothSides) {
    const server::FriendLimits limits{2, 2, 2};  // friends, requests out, requests waiting
    const auto a = NewPlayer(), b = NewPlayer(), c = NewPlayer(), d = NewPlayer();
    EXPECT_EQ(Request(a, b, kNow, limits), FriendChange::Done);
    EXPECT_EQ(Request(a, c, kNow, limits), FriendChange::Done);
    EXPECT_EQ(Request(a, d, kNow, limits), FriendChange::TooManySent);
    // Waiting requests for one player.
    const auto e = NewPlayer();
    EXPECT_EQ(Request(b, d, kNow, limits), FriendChange::Done);
    EXPECT_EQ(Request(c, d, kNow, limits), FriendChange::Done);
    EXPECT_EQ(Request(e, d, kNow, limits), FriendChange::TargetFull);
    // Expired requests no longer count.
    EXPECT_EQ(Request(a, d, kNow + kWeek + 1, limits), FriendChange::Done);
    // Friends: d accepts b and c and so has two; a third is refused to d and to whoever asks d.
    EXPECT_EQ(store_->AcceptFriend(d, b, kNow - kWeek, 2, kNow), FriendChange::Done);
    EXPECT_EQ(store_->AcceptFriend(d, c, kNow - kWeek, 2, kNow), FriendChange::Done);
    EXPECT_EQ(store_->AcceptFriend(d, a, kNow + 1, 2, kNow + kWeek + 1), FriendChange::TooManyFriends);
    EXPECT_EQ(Request(e, d, kNow, limits), FriendChange::TargetFull);
    EXPECT_EQ(Request(d, e, kNow, limits), FriendChange::TooManyFriends);
}

TEST_F(FriendStoreTest, RelationsCarryTheOtherPlayersBoardsAndAvatar) {
    const auto a = NewPlayer(), b = NewPlayer();
    ASSERT_TRUE(store_->RenamePlayer(b, "Bea", "bea", 1));
    server::ResultUpload upload;
    upload.playerId = b;
    upload.best = server::ResultUpload::Best{5000, 10, "run", 0, true};
    upload.total = server::ResultUpload::Total{"dev", 700, 700};
    upload.now = 10;
    store_->ApplyResult(upload, 3);
    const std::uint8_t jpeg[] = {1, 2, 3};
    store_->SetAvatarPicture(b, jpeg, 1);
    store_->SetAvatarPicture(b, jpeg, 2);
    ASSERT_EQ(Request(a, b), FriendChange::Done);

    const FriendRelation r = store_->FriendRelations(a, 10).at(0);
    EXPECT_EQ(r.name, "Bea");
    EXPECT_EQ(r.friendCode, store_->PlayerById(b)->friendCode);
    EXPECT_EQ(r.bestScore, 5000);
    EXPECT_EQ(r.totalScore, 700);
    EXPECT_EQ(r.highRank, 1);
    EXPECT_EQ(r.totalRank, 1);
    EXPECT_EQ(r.avatar, -2);  // the second uploaded picture
    EXPECT_EQ(r.comment, "hi");
    EXPECT_EQ(r.sentAt, kNow);
    EXPECT_EQ(store_->FriendRelations(b, 10).at(0).highRank, server::BoardRow::kNoRank);
}

TEST_F(FriendStoreTest, DeletingAPlayerOrPruningTakesItsRelations) {
    const auto a = NewPlayer(), b = NewPlayer(), c = NewPlayer();
    ASSERT_EQ(Request(a, b), FriendChange::Done);
    ASSERT_EQ(Request(c, a, kNow - 40 * 86400), FriendChange::Done);
    ASSERT_EQ(Request(b, c, kNow - 40 * 86400), FriendChange::Done);
    ASSERT_EQ(Accept(c, b, kNow - 40 * 86400), FriendChange::Done);

    const auto lonely = NewPlayer();
    server::PruneCutoffs cutoffs;
    cutoffs.now = kNow;
    cutoffs.friendRequestsSentBefore = kNow - 30 * 86400;
    cutoffs.unplayedAccountsBefore = kNow;  // none of them ever played
    const server::PruneCounts pruned = store_->Prune(cutoffs);
    EXPECT_EQ(pruned.friendRequests, 1);  // the old request; the old friendship stays
    EXPECT_EQ(pruned.accounts, 1);        // an account with friends or requests is in use
    EXPECT_FALSE(store_->PlayerById(lonely));
    EXPECT_EQ(Relations(a).size(), 1u);
    EXPECT_EQ(Relations(c).size(), 1u);

    ASSERT_TRUE(store_->DeletePlayer(b));
    EXPECT_TRUE(Relations(a).empty());
    EXPECT_TRUE(Relations(c).empty());
}

}  // namespace
