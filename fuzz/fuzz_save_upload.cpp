// The save upload the server reads from "player/save" and "player/result": any input parses or is refused
// without harm; what parses is within the store's ranges, and the save record built from it reads back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/services/save_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto upload = server::ParseSaveUpload(text);
    if (!upload) return 0;
    const server::SaveFields& s = upload->lifetime;
    if (upload->totalGain < 0 || s.fish < 0 || s.bigFish < 0 || s.snow < 0 || s.allBonus < 0 || !(s.dist >= 0) ||
        s.videoCount < 0 || s.waitCount < 0 || s.bestScore < 0 || s.playCount < 0)
        std::abort();
    server::PlayerRecord player;
    player.id = 1;
    player.name = "Ann";
    player.save = s;
    const std::string record = server::BuildSaveRecord(player, std::nullopt);
    std::size_t fields = 1;
    for (char c : record) fields += c == ';';
    if (fields != 16) std::abort();
    return 0;
}
