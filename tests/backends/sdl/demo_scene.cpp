/*
 * Fills a world with services and a fixed scene, and turns the scene's UI into draw commands.
 * AddDemoServices registers pictures under names that BuildDemoScene then gives its sprites, so
 * the two lists of names have to agree. DemoUiPass, handed to the render system, reads the canvas
 * objects afresh on each call instead of keeping a copy of the scene. The pixel regions in
 * DemoLayout hold only with the camera and canvas settings made here.
 */
#include "tests/backends/sdl/demo_scene.h"

#include "engine/input/input_services.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/media_services.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/res/resource_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"

#include <tuple>

namespace sdltest {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::World;

// The demo draws its UI items itself: images as boxes (a plain one as a rounded panel), texts from the
// top-left of their rect.
class DemoUiPass {
public:
    // Keeps the world by reference and the backend as a plain pointer, owning neither, so both
    // must outlive the pass. The backend may be null.
    DemoUiPass(World& world, engine::RenderBackend* backend) : world_(world), backend_(backend) {}

    void operator()(engine::DrawList& out) {
        auto* events = world_.FindService<engine::EventSystem>();
        if (!events) return;
        items_.Build(*events);
        for (const engine::UiDrawItem& item : items_.items()) {
            if (item.kind == engine::UiGraphicKind::Text) {
                const engine::Text& text = item.text();
                const float size = text.fontSize * item.scale;
                // With no backend to measure the text, a line counts as 1.2 times its size: 36
                // gives 43.2.
                const float lineHeight = backend_ ? backend_->MeasureText(text.text, size).y : size * 1.2f;
                // y runs upwards, so the line's height is taken off the rect's top. A rect from
                // 630 to 680 with a 43.2 high line puts the text at 636.8.
                out.Add(engine::TextCommand{text.text, {item.rect.x, item.rect.yMax() - lineHeight}, size, item.color});
            } else if (item.kind == engine::UiGraphicKind::Image && item.image().sprite.empty()) {
                out.Add(engine::RoundedRectCommand{item.rect, 16 * item.scale, item.color});
            } else if (item.kind == engine::UiGraphicKind::Image) {
                engine::QuadCommand quad;
                quad.sprite = engine::SpriteId::Of(item.image().sprite);
                quad.position = {item.rect.x, item.rect.y};
                quad.pivot = {0, 0};
                // Width and uv shrink by the same fraction, which cuts the picture off at the
                // right instead of squeezing it: 200 pixels filled to 0.25 show the left quarter,
                // 50 pixels wide.
                quad.size = {item.rect.width * item.fillAmount, item.rect.height};
                quad.uv = {0, 0, item.fillAmount, 1};
                quad.color = item.color;
                out.Add(quad);
            }
        }
    }

private:
    World& world_;
    engine::RenderBackend* backend_;
    engine::UiDrawList items_;
};

engine::SpriteRenderer& AddSprite(World& world, const char* name, const char* sprite, engine::Vector3 at, Vector2 size) {
    GameObject& object = world.CreateObject(name);
    object.transform().SetLocalPosition(at);
    // A null sprite becomes an empty name, which leaves a plain box in the renderer's colour.
    auto& renderer = object.AddComponent<engine::SpriteRenderer>(sprite ? sprite : "", size);
    return renderer;
}

GameObject& AddUi(World& world, const char* name, GameObject& parent, engine::Rect rect) {
    GameObject& object = world.CreateObject(name, &parent);
    auto& rt = engine::RectTransform::Of(object);
    // Anchors and pivot all sit at the bottom left corner, so rect reads as an offset from the
    // parent's corner plus a size.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.pivot = {0, 0};
    rt.anchoredPosition = {rect.x, rect.y};
    rt.sizeDelta = {rect.width, rect.height};
    return object;
}

}  // namespace

void AddDemoServices(World& world, engine::RenderBackend* render, engine::AudioBackend* audio,
                     const std::filesystem::path& artFolder) {
    engine::AddInputServices(world);
    engine::AddMediaServices(world, render, audio);
    auto& registry = world.AddService<engine::ResourceRegistry>(world);
    registry.RegisterSpriteFile("Demo/Sky", artFolder / "sky/day.svg");
    registry.RegisterSpriteFile("Demo/Hero", artFolder / "characters/1000/idle.svg");
    registry.RegisterSpriteFile("Demo/Sun", artFolder / "sky/sun.svg");
    registry.RegisterSpriteFile("Demo/Cloud", artFolder / "sky/cloud_0.svg");
    world.Get<engine::RenderSystem>().SetUiPass(DemoUiPass(world, render));
}

void BuildDemoScene(World& world) {
    GameObject& eye = world.CreateObject("Main Camera");
    eye.SetTag(engine::Camera::kMainCameraTag);
    eye.transform().SetLocalPosition({0, 0, -10});
    auto& camera = eye.AddComponent<engine::Camera>();
    // A 1280-pixel width then shows about 17.8 units, just covered by the sky's 18.
    camera.viewHeight = 10;  // 72 pixels a unit on a 720-pixel screen
    camera.backgroundColor = Color::Black();

    // The sky fills the view, drawn first.
    AddSprite(world, "Sky", "Demo/Sky", {0, 0, 0}, {18, 10}).sortingOrder = -100;
    AddSprite(world, "Sun", "Demo/Sun", {-5, 3, 0}, {1.6f, 1.6f}).sortingOrder = -50;
    AddSprite(world, "Cloud", "Demo/Cloud", {1, 3.2f, 0}, {3, 1.5f}).sortingOrder = -40;
    AddSprite(world, "Hero", "Demo/Hero", {-1, -2.5f, 0}, {2, 2});
    // The sky picture tinted pure red: only its red channel remains.
    AddSprite(world, "Tinted", "Demo/Sky", {4, 2, 0}, {2, 2}).color = {1, 0, 0, 1};
    // Its centre lands at pixel (-6 * 72 + 640, -3 * 72 + 360) = (208, 144), the middle of
    // DemoLayout::kPlainBox; move one and the other must follow.
    AddSprite(world, "Plain box", nullptr, {-6, -3, 0}, {1, 1}).color = DemoLayout::kBoxColor;
    GameObject& turned = AddSprite(world, "Turned box", nullptr, {5, -2.5f, 0}, {2, 1}).gameObject();
    turned.GetComponent<engine::SpriteRenderer>()->color = Color::Hex(0xd04030);
    turned.transform().SetLocalEulerAngles({0, 0, 30});

    GameObject& ui = world.CreateObject("Canvas");
    engine::RectTransform::Of(ui);
    // At this reference size a canvas unit is one pixel of a 1280 × 720 screen, as the DemoLayout
    // rects expect.
    ui.AddComponent<engine::Canvas>().referenceResolution = {1280, 720};
    GameObject& panel = AddUi(world, "Panel", ui, DemoLayout::kPanel);
    panel.AddComponent<engine::Image>().color = DemoLayout::kPanelColor;
    for (auto [name, rect, label] : {std::tuple{"Latin", DemoLayout::kLatinLine, kLatinLabel},
                                     std::tuple{"Chinese", DemoLayout::kChineseLine, kChineseLabel}}) {
        // The labels hang under the canvas, not the panel, because their rects count from the
        // screen's corner; under the panel its offset of (40, 560) would be added again.
        GameObject& line = AddUi(world, name, ui, rect);
        auto& text = line.AddComponent<engine::Text>();
        text.text = label;
        text.fontSize = 36;
        text.color = DemoLayout::kTextColor;
    }
}

}  // namespace sdltest
