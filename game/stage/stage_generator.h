// Turns the authored stage patterns into the stream of block descriptors the stage manager builds from; also
// the designer's preview of one pattern, the pattern code, and the local object store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/tarn_singleton_behaviour.h"
#include "game/stage/block_info.h"
#include "game/stage/fish_pattern.h"
#include "game/stage/local_object_store.h"
#include "game/stage/stage_pattern.h"

class StageRun;

class StageGenerator : public TarnSingletonBehaviour<StageGenerator> {
public:
    std::vector<StagePattern> pattern;  // every authored pattern of every set
    std::vector<FishPattern> fishSet;   // pickup-height rows; row r is fishSet[r - 1]
    StageRun* run = nullptr;            // picks the pattern set; handed over by the scene's builder

    // Designer tools (one-shot flags, cleared when their work starts).
    int patternIndex = 0;       // the pattern to preview
    bool generate = false;      // preview pattern[patternIndex]
    std::string code;           // a pattern code (see PatternCode)
    bool codeGenerate = false;  // decode `code` into its pattern, then preview it

    // The descriptors of one pattern drawn at random from the set the run picks (one plain block, logged,
    // when there is no run).
    std::vector<BlockInfo> GetPattern();
    // The same, appended to `queue`: allocates nothing while the queue has room (the stage's path).
    void AppendPattern(std::vector<BlockInfo>& queue);
    // Appends the descriptors of one pattern drawn uniformly from set `setIndex`. A set without patterns is a
    // data error: it is logged and one plain block is appended, so the stage always goes on.
    void AppendPatternOfSet(int setIndex, std::vector<BlockInfo>& queue);
    std::size_t longestPattern() const;

    // Drops the stage and lays out pattern[patternIndex] from its start.
    void GeneratePattern();
    // Decodes `code` into the pattern it names (patternIndex follows). False, with the reason logged, when
    // the code is malformed or names a pattern or pickup row that does not exist; nothing changes then.
    bool GenerateFromCode();

    // The local object store (see LocalObjectStore).
    template <class T>
    static std::string Save(const T* target, std::string_view key) { return LocalObjectStore::Save(target, key); }
    template <class T>
    static std::optional<T> Load(std::string_view key) { return LocalObjectStore::Load<T>(key); }

protected:
    void Update() override;

private:
    // Each missing set is logged once per stage, not per block: a level that picks two missing sets would
    // otherwise log on every pattern.
    std::uint64_t loggedMissingSets_ = 0;
    bool loggedNoRun_ = false;
};
