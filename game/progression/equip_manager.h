// The hero's equipment: six pages, each one slot on the hero with a row of items. Per item it keeps whether
// the player owns it and whether the player has looked at it since (an owned item not seen yet carries the
// new mark), the equipped item of each page, puts the equipped items on the hero, and exchanges the owned
// items with the server (ownership is only ever added). It also runs the equipment screen, opened from the
// title: the title run stands still and the camera zooms in. One per game scene.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/net/http_request.h"
#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

class EquipIcon;

// A page of the equipment content (content/equipment.json).
struct EquipPage {
    std::string name;
    engine::Vector2 offset;              // where its items sit on the hero, from the feet (units)
    engine::Vector2 size{0.5f, 0.5f};    // the items' size (units)
    std::vector<std::string> art;        // the item sprites by item number; empty: nothing worn
    std::vector<std::string> icons;      // the pictures on the screen, by item number
};

class EquipManager : public TarnSingletonBehaviour<EquipManager> {
public:
    static constexpr int PageCount = 6;
    static constexpr std::string_view kFlagKey = "Equip.flag";
    static constexpr std::string_view kEquippedKey = "Equip.equipped";  // followed by the page number

    // ---- state
    std::array<std::vector<std::uint8_t>, PageCount> eqflag;  // two bits an item: owned, seen
    std::array<int, PageCount> equipped{};
    int pageIndex = 0;
    float myFOV = 0;  // the camera's field of view before the screen opened

    // ---- scene references
    std::vector<EquipPage> pages;                        // six, from the content
    std::array<engine::Transform*, PageCount> anchors{}; // where each page's item object goes on the hero
    std::vector<engine::GameObject*> pageSelection;      // the tab highlights
    engine::GameObject* uiRoot = nullptr;
    engine::GameObject* titleUI = nullptr;               // hidden while the screen is open
    engine::Camera* mainCamera = nullptr;
    engine::GameObject* pageRoot = nullptr;
    // Makes one icon under pageRoot (the screen's icon template).
    std::function<EquipIcon&(engine::GameObject& parent)> iconPrefab;

    void LoadData();
    void SaveData();
    // Every page owns and has seen item 0, and nothing else (in memory).
    void Reset();

    void Show();
    void Hide();
    void SwitchPage(int index);
    // Equips an owned item of the shown page.
    void Pressed(int subIndex);

    bool GetFlag(int page, int item) const;
    // An icon's marks: locked, new, or plain.
    void GetFlag(int page, int item, EquipIcon& icon) const;
    // Marks an item owned (not seen: it carries the new mark) and stores.
    void SetFlag(int page, int item);
    bool IsSeen(int page, int item) const;

    // Puts the equipped items on the hero.
    void UpdateEquip();
    const std::string& GetIconOfEquip(int page, int item) const;

    // The owned-item list text: merged (ownership only added) and for upload.
    void MergeData(std::string_view text);
    std::string DataForUpload() const;

    // "equip/get" and "equip/add" (nothing without a session).
    void DownloadData();
    void UploadData();

    const std::vector<EquipIcon*>& icons() const { return icons_; }

protected:
    void Awake() override;

private:
    int ItemCount(int page) const;
    bool Bit(int page, int item, int bit) const;
    void SetBit(int page, int item, int bit);
    engine::Routine DownloadRoutine(engine::HttpRequest request);
    engine::Routine UploadRoutine(engine::HttpRequest request, std::string data);

    std::vector<EquipIcon*> icons_;
    std::string uploaded_;  // the owned-item list the server took last in this scene
};
