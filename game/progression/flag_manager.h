// The player's unlock flags: flag number -> value (0 or absent locked, 1 earned but not released yet,
// 2 unlocked). Kept in the preference store, merged with the server's lists (the larger value wins, so a
// merge never takes an unlock away), and uploaded when a local change has not reached the server yet.
// One per game scene.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/net/http_request.h"
#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"

class FlagManager : public TarnSingletonBehaviour<FlagManager> {
public:
    // First flag number of each kind: stage themes, characters, system flags.
    static constexpr int Theme = 0;
    static constexpr int Character = 1000;
    static constexpr int System = 9000;

    static constexpr std::string_view kFlagsKey = "FlagManager.flags";
    static constexpr std::string_view kFlagVersionKey = "FlagManager.flagVersion";
    static constexpr std::string_view kNeedUploadKey = "FlagManager.needUploadData";

    // Number and value, in the order the numbers were first added.
    std::vector<std::pair<int, int>> flags;
    bool needUploadData = false;  // a local change has not been uploaded yet
    int flagVersion = 0;          // the server's list version the local list matches; -1 asks for a full list

    // The value of a flag, 0 when absent.
    int GetFlag(int index) const;
    // Sets a flag (adds it when absent); with `isModify` the list is marked for upload. Then SaveData.
    void SetFlag(int index, int value, bool isModify);

    void LoadData();
    void SaveData();
    // Forgets every flag (the account was reset) and stores the empty list.
    void Reset();

    // "flags/get": with `isForce` the full list (version -1). Nothing without a session.
    void DownloadData(bool isForce);
    // "flags/add" of the whole list, only while needUploadData; one upload at a time.
    void UploadData();
    // A "flags/get" reply or the flag block of the title refresh: the version line, then a flag list.
    void HandleData(std::string_view downloaded);

    bool isUploading() const { return uploading_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void MergeData(std::string_view text);
    std::string DataForUpload() const;
    engine::Routine DownloadRoutine(engine::HttpRequest request);
    engine::Routine UploadRoutine(engine::HttpRequest request, int changesSent);

    engine::EventToken flagsUpdated_ = 0;
    bool uploading_ = false;
    int changes_ = 0;  // local changes marked for upload; an upload clears the mark only when none came since
};
