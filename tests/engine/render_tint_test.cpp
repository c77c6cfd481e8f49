// How lights, ambient colours and materials tint what is drawn, and how materials are shared.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list_builder.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/media_services.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::Color;
using engine::Material;
using engine::SpriteRenderer;

void ExpectColor(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-4);
    EXPECT_NEAR(got.g, want.g, 1e-4);
    EXPECT_NEAR(got.b, want.b, 1e-4);
    EXPECT_NEAR(got.a, want.a, 1e-4);
}

class TintTest : public ::testing::Test {
protected:
    TintTest() {
        engine::AddMediaServices(world, nullptr, nullptr);
        world.CreateObject("Main Camera").AddComponent<engine::Camera>();
        settings = &world.Get<engine::RenderSettings>();
    }

    SpriteRenderer& Sprite(Color color, std::shared_ptr<Material> material = nullptr) {
        auto& r = world.CreateObject("piece").AddComponent<SpriteRenderer>("Sprites/Piece");
        r.color = color;
        r.sharedMaterial = std::move(material);
        return r;
    }

    engine::Light& Sun(Color color, float pitch) {
        auto& light = world.CreateObject("Sunlight").AddComponent<engine::Light>();
        light.color = color;
        light.transform().SetLocalEulerAngles({pitch, 0, 0});
        return light;
    }

    // The tints of the frame's quads, in drawing order.
    std::vector<Color> Tints() {
        builder.Build(world, {1280, 720}, 0, list);
        std::vector<Color> out;
        for (auto& command : list.commands())
            if (auto* quad = std::get_if<engine::QuadCommand>(&command)) out.push_back(quad->color);
        return out;
    }

    engine::World world;
    engine::RenderSettings* settings = nullptr;
    engine::DrawListBuilder builder;
    engine::DrawList list;
};

TEST_F(TintTest, DayAndNightChangeTheTintOfLitPicturesOnly) {
    auto stone = std::make_shared<Material>("Stone");
    stone->SetColor(Material::kBaseColor, {0.5f, 1, 1, 0.8f});
    Sprite({1, 0.5f, 1, 1}, stone);
    Sprite({1, 0.5f, 1, 1}, std::make_shared<Material>("Window", false));  // unlit: the warm windows
    engine::Light& sun = Sun(Color::White(), 60);  // a sun 60 degrees off the view gives half its light

    // Day: ambient 1/4 sky + 1/2 equator + 1/4 ground = (0.4, 0.425, 0.45); plus the sun's 0.5.
    settings->ambientSkyColor = {0.6f, 0.7f, 0.8f, 1};
    settings->ambientEquatorColor = {0.4f, 0.4f, 0.4f, 1};
    settings->ambientGroundColor = {0.2f, 0.2f, 0.2f, 1};
    auto day = Tints();
    ASSERT_EQ(day.size(), 2u);
    ExpectColor(day[0], {0.5f * 0.9f, 0.5f * 0.925f, 0.95f, 0.8f});
    ExpectColor(day[1], {1, 0.5f, 1, 1});

    // Night, as the stage switches it: the sun takes the night model's colour and rotation, the theme dims
    // the ambient colours.
    settings->ambientSkyColor = settings->ambientEquatorColor = settings->ambientGroundColor = {0.1f, 0.1f, 0.2f, 1};
    sun.color = {0.2f, 0.2f, 0.5f, 1};
    sun.transform().SetLocalEulerAngles({0, 0, 0});
    auto night = Tints();
    ExpectColor(night[0], {0.5f * 0.3f, 0.5f * 0.3f, 0.7f, 0.8f});
    ExpectColor(night[1], {1, 0.5f, 1, 1});

    // A light that is switched off, or grazes the picture plane, adds nothing.
    sun.SetEnabled(false);
    ExpectColor(Tints()[0], {0.05f, 0.05f, 0.2f, 0.8f});
    sun.SetEnabled(true);
    sun.transform().SetLocalEulerAngles({0, 90, 0});
    ExpectColor(Tints()[0], {0.05f, 0.05f, 0.2f, 0.8f});
}

TEST_F(TintTest, BrightLightNeverTakesAPictureBeyondItsOwnColour) {
    Sprite({0.8f, 0.6f, 0.4f, 1});
    Sun(Color::White(), 0).intensity = 3;
    ExpectColor(Tints()[0], {0.8f, 0.6f, 0.4f, 1});  // default ambient is white as well
}

TEST_F(TintTest, FlatAmbientUsesTheSkyColourAlone) {
    Sprite(Color::White());
    settings->ambientMode = engine::AmbientMode::Flat;
    settings->ambientSkyColor = {0.3f, 0.4f, 0.5f, 1};
    settings->ambientEquatorColor = settings->ambientGroundColor = Color::Black();
    settings->ambientIntensity = 2;
    ExpectColor(Tints()[0], {0.6f, 0.8f, 1.0f, 1});
}

TEST_F(TintTest, SharedMaterialColourReachesEveryRendererUntilOneTakesItsOwn) {
    auto snow = std::make_shared<Material>("Snow");
    SpriteRenderer& a = Sprite(Color::White(), snow);
    SpriteRenderer& b = Sprite(Color::White(), snow);

    snow->SetColor("_BaseColor", {1, 1, 1, 0});  // a scenery piece hidden by day
    auto tints = Tints();
    EXPECT_TRUE(tints.empty()) << "fully transparent pictures are not sent";

    snow->SetColor(Material::kBaseColor, {0.5f, 0.5f, 1, 0.99f});
    tints = Tints();
    ASSERT_EQ(tints.size(), 2u);
    ExpectColor(tints[0], {0.5f, 0.5f, 1, 0.99f});
    ExpectColor(tints[1], {0.5f, 0.5f, 1, 0.99f});

    // material() gives b a copy: a change there leaves a and the shared material alone.
    b.material().SetColor(Material::kBaseColor, {1, 0, 0, 1});
    EXPECT_EQ(&b.material(), b.sharedMaterial.get());
    tints = Tints();
    ExpectColor(tints[0], {0.5f, 0.5f, 1, 0.99f});
    ExpectColor(tints[1], {1, 0, 0, 1});
    EXPECT_EQ(snow->GetColor(Material::kBaseColor), (Color{0.5f, 0.5f, 1, 0.99f}));
    EXPECT_EQ(a.sharedMaterial, snow);

    // Handing b a shared material again makes the next material() copy that one.
    b.sharedMaterial = snow;
    b.material().SetColor(Material::kBaseColor, {0, 1, 0, 1});
    EXPECT_EQ(snow->GetColor(Material::kBaseColor), (Color{0.5f, 0.5f, 1, 0.99f}));
}

TEST(Material, NamedColoursDefaultToWhite) {
    Material m;
    EXPECT_EQ(m.GetColor("_BaseColor"), Color::White());
    EXPECT_FALSE(m.HasColor("_EmissionColor"));
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::White());
    m.SetColor("_EmissionColor", Color::Hex(0xff8800));
    m.SetColor("_EmissionColor", Color::Hex(0x00ff00));
    EXPECT_TRUE(m.HasColor("_EmissionColor"));
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Hex(0x00ff00));
    EXPECT_EQ(m.color(), Color::White());
    auto copy = m.Clone();
    copy->SetColor("_EmissionColor", Color::Black());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Hex(0x00ff00));
}

}  // namespace
