#include "engine/render/sprite_id.h"

#include <deque>
#include <unordered_map>

namespace engine {
namespace {

// A process-wide name table: ids must mean the same in every world and in the backend that outlives them.
// It only grows; names are few (one per picture of the game).
struct SpriteNameTable {
    std::deque<std::string> names{std::string{}};  // index = id; deque keeps the keys' storage in place
    std::unordered_map<std::string_view, std::uint32_t> ids;
};

SpriteNameTable& Table() {
    static SpriteNameTable table;
    return table;
}

}  // namespace

SpriteId SpriteId::Of(std::string_view name) {
    if (name.empty()) return {};
    SpriteNameTable& table = Table();
    if (auto found = table.ids.find(name); found != table.ids.end()) return {found->second};
    const auto id = static_cast<std::uint32_t>(table.names.size());
    table.names.emplace_back(name);
    table.ids.emplace(table.names.back(), id);
    return {id};
}

const std::string& SpriteId::name() const {
    const SpriteNameTable& table = Table();
    return value < table.names.size() ? table.names[value] : table.names[0];
}

}  // namespace engine
