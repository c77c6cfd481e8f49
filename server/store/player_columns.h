// The columns every player query of either store reads, in this order, and the record made from them.
#pragma once

#include "server/store/account_records.h"

namespace server {

#define PLAYER_COLUMNS                                                                                         \
    "id, COALESCE(name, ''), COALESCE(password_hash, ''), COALESCE(email, ''), friend_code, avatar, "         \
    "avatar_version, flag_version, last_save_digest, fish, big_fish, snow, all_bonus, dist, video_count, "    \
    "wait_count, best_score, total_score, play_count, world_high_rank, world_total_rank"

// `row` reads a column by number: Int, Text and Double.
template <class Row>
PlayerRecord ReadPlayerColumns(const Row& row) {
    PlayerRecord p;
    p.id = row.Int(0);
    p.name = row.Text(1);
    p.passwordHash = row.Text(2);
    p.email = row.Text(3);
    p.friendCode = row.Text(4);
    p.avatar = static_cast<int>(row.Int(5));
    p.avatarVersion = static_cast<int>(row.Int(6));
    p.flagVersion = static_cast<int>(row.Int(7));
    p.lastSaveDigest = row.Text(8);
    SaveFields& s = p.save;
    s.fish = row.Int(9);
    s.bigFish = row.Int(10);
    s.snow = row.Int(11);
    s.allBonus = row.Int(12);
    s.dist = row.Double(13);
    s.videoCount = row.Int(14);
    s.waitCount = row.Int(15);
    s.bestScore = row.Int(16);
    s.totalScore = row.Int(17);
    s.playCount = row.Int(18);
    s.worldHighRank = row.Int(19);
    s.worldTotalRank = row.Int(20);
    return p;
}

}  // namespace server
