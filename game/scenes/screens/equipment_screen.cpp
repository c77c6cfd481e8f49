// The equipment screen, opened from the title: six page tabs along the top, the page's items as icons
// (lock, selection frame and new mark over each), and the button back; the pages come from
// content/equipment.json. Also the anchors on the hero where the worn items sit.
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progression/equip_icon.h"
#include "game/progression/equip_manager.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using nlohmann::json;
using namespace ui_widgets;

// MakeIcon steps by kSlot + 18 = 142 from x 20, so five icons end at 20 + 4 * 142 + 124 = 712,
// inside the 780 wide page.
constexpr float kSlot = 124;

// Returns the pages in file order, the order in which the tabs and the hero anchors index them. A
// failed read logs an error and gives an empty list, which the builder below copes with. Each page
// entry must hold offset, size and items, as only name and art have defaults.
std::vector<EquipPage> LoadPages(const World& world) {
    std::vector<EquipPage> pages;
    const auto* app = world.FindService<engine::Application>();
    // Without an Application service the folder is empty and the name is taken relative to the
    // working directory.
    std::ifstream in((app ? app->contentFolder() : std::filesystem::path()) / "equipment.json");
    // The false turns parse exceptions off: an absent or malformed file gives a discarded value,
    // caught by the check below.
    const json data = json::parse(in, nullptr, false);
    if (data.is_discarded() || !data.contains("pages")) {
        engine::Log::Error("content/equipment.json is missing or does not read");
        return pages;
    }
    for (const json& p : data["pages"]) {
        EquipPage page;
        page.name = p.value("name", "");
        page.offset = {p["offset"][0].get<float>(), p["offset"][1].get<float>()};
        page.size = {p["size"][0].get<float>(), p["size"][1].get<float>()};
        for (const json& item : p["items"]) {
            // art and icons grow together, so one index serves both. A name without a slash is
            // kept whole: find gives npos, and npos + 1 wraps round to 0.
            const std::string art = item.value("art", "");
            page.art.push_back(art);
            // "Equip/hat_wool" is shown on the screen as "Equip/Icon/hat_wool"; nothing worn as an empty slot.
            page.icons.push_back(art.empty() ? "UI/Icon/close" : "Equip/Icon/" + art.substr(art.find('/') + 1));
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

EquipIcon& MakeIcon(World& world, GameObject& parent) {
    int index = 0;  // the icons of the page shown before are still there until the frame ends
    for (const GameObject* child : parent.children()) index += child->alive() ? 1 : 0;
    // The place follows from the count of live siblings: with two there already, x is 20 + 142 * 2
    // = 304. The click action is left empty because it needs the EquipIcon, which can only be
    // added once the button exists.
    engine::Button& button = Button(world, "EquipIcon", parent, "UI/slot", kTopLeft,
                                    {20 + (kSlot + 18) * static_cast<float>(index), -10}, {kSlot, kSlot}, {});
    auto& icon = button.gameObject().AddComponent<EquipIcon>();
    button.onClick.Subscribe([&icon] { icon.Pressed(); });
    icon.equipIcon = &Picture(world, "Picture", button.gameObject(), "", kCentre, {}, {92, 92});
    icon.selection = &Picture(world, "Selection", button.gameObject(), "UI/selection", kCentre, {}, {kSlot + 8, kSlot + 8}).gameObject();
    icon.lockImage = &Picture(world, "Lock", button.gameObject(), "UI/Icon/lock", kBottomRight, {-4, 4}, {48, 48}).gameObject();
    icon.newImage = &Picture(world, "New", button.gameObject(), "UI/badge", kTopRight, {6, 6}, {36, 36}, palette::kGold).gameObject();
    return icon;
}

}  // namespace

// Fills the manager while its object is off and switches it on last, once the pages, anchors, tabs
// and screen root are in place.
void BuildEquipmentScreen(World& world, GameObject& canvas, GameObject& title, engine::Transform& body) {
    GameObject& managerObject = world.CreateObject("EquipManager");
    managerObject.SetActive(false);
    auto& equip = managerObject.AddComponent<EquipManager>();
    equip.pages = LoadPages(world);
    // Stops at the shorter of the two, so surplus pages get no anchor and surplus anchors keep
    // their initial value.
    for (std::size_t page = 0; page < equip.pages.size() && page < equip.anchors.size(); ++page) {
        GameObject& anchor = world.CreateObject(equip.pages[page].name + "Anchor", &body.gameObject());
        anchor.transform().SetLocalPosition({equip.pages[page].offset.x, equip.pages[page].offset.y, -0.01f});
        equip.anchors[page] = &anchor.transform();
    }
    equip.titleUI = &title;
    if (GameObject* camera = world.Find("Main Camera")) equip.mainCamera = camera->GetComponent<engine::Camera>();

    // Opened from the title's costume button.
    IconButton(world, "EquipButton", title, "UI/round_orange", "UI/Icon/costume", {1, 0.5f}, {-18, 154}, 100,
               [] { EquipManager::Instance().Show(); });

    GameObject& root = Fill(world, "EquipUI", canvas);
    // The hero stays in view on the left; the page sits on the right half.
    GameObject& panel = Element(world, "Panel", root, kRight, {-24, -20}, {780, 470});
    Picture(world, "Back", panel, "UI/panel", kCentre, {}, {780, 470});
    engine::Image& ribbon = Picture(world, "Ribbon", panel, "UI/ribbon", {0.5f, 1}, {0, 46}, {440, 104});
    LabelStyle style;
    style.fontSize = 40;
    style.bold = true;
    Label(world, "Title", ribbon.gameObject(), kCentre, {0, 8}, {320, 60}, "COSTUMES", style, "Costumes");

    // Tabs are 112 wide at a step of 122: page 0 starts at x 24, page 5 at 634. They are counted
    // by PageCount, not by the file, so a page that did not load still has its tab.
    for (int page = 0; page < EquipManager::PageCount; ++page) {
        const float x = 24 + 122.0f * static_cast<float>(page);
        engine::Button& tab = Button(world, "Tab", panel, "UI/button_blue", kTopLeft, {x, -40}, {112, 80},
                                     [page] { EquipManager::Instance().SwitchPage(page); });
        GameObject& highlight = Picture(world, "Selected", tab.gameObject(), "UI/selection", kCentre, {}, {120, 88}, palette::kGold).gameObject();
        // Pushed in page order, so the index into pageSelection is the page number.
        equip.pageSelection.push_back(&highlight);
        // The tab borrows the page's second icon, so it needs at least two; an absent or shorter
        // page falls back to the costume picture.
        const bool has = static_cast<std::size_t>(page) < equip.pages.size() && equip.pages[static_cast<std::size_t>(page)].icons.size() > 1;
        Picture(world, "Icon", tab.gameObject(), has ? equip.pages[static_cast<std::size_t>(page)].icons[1] : "UI/Icon/costume",
                kCentre, {0, 2}, {64, 64});
    }
    equip.pageRoot = &Element(world, "PageRoot", panel, kTopLeft, {0, -150}, {780, 150});
    // Takes the place of a prefab: each call builds a new icon under the given parent. It holds
    // the world by reference, so the world must outlive the manager.
    equip.iconPrefab = [&world](GameObject& parent) -> EquipIcon& { return MakeIcon(world, parent); };

    engine::Button& back = Button(world, "Back", panel, "UI/button_green", {0.5f, 0}, {0, 26}, {260, 88},
                                  [] { EquipManager::Instance().Hide(); });
    Picture(world, "Icon", back.gameObject(), "UI/Icon/check", {0, 0.5f}, {24, 3}, {50, 50});
    Label(world, "Text", back.gameObject(), {0, 0.5f}, {82, 3}, {160, 56}, "DONE", style, "Done");
    equip.uiRoot = &root;
    // Hidden before the manager goes live, so the screen starts closed.
    root.SetActive(false);
    managerObject.SetActive(true);
}
