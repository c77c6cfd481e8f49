// Run-time textures: ids handed out once, pictures kept in the backend until released, sizes and the last
// upload remembered, and bad pixels refused without touching what is shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backends/headless/null_render_backend.h"
#include "engine/core/world.h"
#include "engine/render/media_services.h"
#include "engine/render/render_system.h"
#include "engine/render/runtime_textures.h"

namespace {

using engine::RuntimeTextures;
using engine::TextureId;
using engine::Vector2;

std::vector<std::uint8_t> Pixels(int width, int height, std::uint8_t value) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, value);
}

class RuntimeTexturesTest : public ::testing::Test {
protected:
    RuntimeTexturesTest() {
        engine::AddMediaServices(world, &backend, nullptr);
        textures = &world.Get<RuntimeTextures>();
    }

    backends::headless::NullRenderBackend backend;
    engine::World world;
    RuntimeTextures* textures = nullptr;
};

TEST_F(RuntimeTexturesTest, ATextureLivesInTheBackendFromCreateToRelease) {
    const auto red = Pixels(4, 2, 0x80);
    const TextureId id = textures->Create(4, 2, red);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(textures->Size(id), (Vector2{4, 2}));
    EXPECT_EQ(backend.TextureSize(textures->SpriteOf(id)), (Vector2{4, 2}));
    EXPECT_EQ(textures->lastUpload().id, id);
    EXPECT_EQ(textures->lastUpload().pixels.rgba, red);

    // Replacing may change the size; the backend's picture follows.
    ASSERT_TRUE(textures->Replace(id, 3, 3, Pixels(3, 3, 0x10)));
    EXPECT_EQ(textures->Size(id), (Vector2{3, 3}));
    EXPECT_EQ(backend.TextureSize(textures->SpriteOf(id)), (Vector2{3, 3}));
    EXPECT_EQ(textures->lastUpload().pixels.width, 3);
    EXPECT_EQ(backend.texturesSet(), 2);

    const engine::SpriteId sprite = textures->SpriteOf(id);
    textures->Release(id);
    EXPECT_FALSE(textures->Has(id));
    EXPECT_FALSE(textures->SpriteOf(id));
    EXPECT_EQ(backend.liveTextures(), 0u);
    EXPECT_EQ(textures->lastUpload().id, 0u);
    EXPECT_FALSE(textures->Replace(id, 3, 3, Pixels(3, 3, 0)));
    textures->Release(id);  // twice: nothing more happens
    textures->Release(0);

    // The next texture gets a new id, so a picture still naming the old one shows nothing of it, while the
    // backend's slot is reused.
    const TextureId next = textures->Create(2, 2, Pixels(2, 2, 0));
    EXPECT_NE(next, id);
    EXPECT_EQ(textures->SpriteOf(next), sprite);
    EXPECT_EQ(textures->count(), 1u);
}

TEST_F(RuntimeTexturesTest, PixelsThatDoNotFitTheSizeAreRefused) {
    struct Case {
        int width, height;
        std::size_t bytes;
    };
    const TextureId shown = textures->Create(2, 2, Pixels(2, 2, 7));
    for (const Case c : {Case{0, 4, 64}, Case{4, -1, 64}, Case{4, 4, 63}, Case{RuntimeTextures::kMaxSide + 1, 1, 0},
                         Case{1, RuntimeTextures::kMaxSide + 1, 0}}) {
        const std::vector<std::uint8_t> rgba(c.bytes ? c.bytes : static_cast<std::size_t>(c.width) * c.height * 4, 1);
        EXPECT_EQ(textures->Create(c.width, c.height, rgba), 0u) << c.width << " x " << c.height;
        EXPECT_FALSE(textures->Replace(shown, c.width, c.height, rgba)) << c.width << " x " << c.height;
    }
    EXPECT_EQ(textures->Size(shown), (Vector2{2, 2}));
    EXPECT_EQ(textures->lastUpload().pixels.rgba, Pixels(2, 2, 7));
    EXPECT_EQ(backend.texturesSet(), 1);
    // More bytes than needed: only width × height × 4 are taken.
    const TextureId longer = textures->Create(1, 1, Pixels(2, 2, 9));
    EXPECT_EQ(textures->lastUpload().pixels.rgba.size(), 4u);
    EXPECT_NE(longer, 0u);
}

TEST_F(RuntimeTexturesTest, ASpriteTextureNamesItsArtOnceAndHasNoPixelsOfItsOwn) {
    const TextureId avatar = textures->OfSprite("UI/Avatar/2");
    ASSERT_NE(avatar, 0u);
    EXPECT_EQ(textures->OfSprite("UI/Avatar/2"), avatar);
    EXPECT_EQ(textures->SpriteOf(avatar).name(), "UI/Avatar/2");
    EXPECT_EQ(textures->Size(avatar), (Vector2{0, 0}));
    EXPECT_FALSE(textures->Replace(avatar, 1, 1, Pixels(1, 1, 0)));  // art is not overwritten by pixels
    EXPECT_EQ(textures->OfSprite(""), 0u);
    textures->Release(avatar);
    EXPECT_EQ(backend.texturesSet(), 0);
    EXPECT_NE(textures->OfSprite("UI/Avatar/2"), avatar);  // made again, under a new id
}

TEST_F(RuntimeTexturesTest, WithoutABackendIdsAndSizesStillWork) {
    world.Get<engine::RenderSystem>().SetBackend(nullptr);
    const TextureId id = textures->Create(5, 1, Pixels(5, 1, 3));
    EXPECT_EQ(textures->Size(id), (Vector2{5, 1}));
    textures->Release(id);
    EXPECT_EQ(backend.texturesSet(), 0);
}

}  // namespace
