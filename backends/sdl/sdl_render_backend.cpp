#include "backends/sdl/sdl_render_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/log/log.h"

namespace backends::sdl {
namespace {

using engine::Color;
using engine::Vector2;

Uint8 Channel(float c) { return static_cast<Uint8>(std::lround(engine::Clamp01(c) * 255.0f)); }
SDL_Color ToSdl(Color c, float alphaScale = 1) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * alphaScale)}; }

void Modulate(SDL_Texture* texture, Color color) {
    SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(texture, Channel(color.a));
}

// An unturned box on whole pixels: edges are rounded, not cut, so boxes that meet (ground blocks, a sky
// that fills the view) leave no gap and lose no row.
SDL_FRect Snapped(float left, float top, float width, float height) {
    const float x0 = std::round(left), y0 = std::round(top);
    return {x0, y0, std::round(left + width) - x0, std::round(top + height) - y0};
}

// Turns an offset from the pivot (output pixels, y down) counter-clockwise on screen by degrees.
Vector2 Turn(Vector2 offset, float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    return {offset.x * c + offset.y * s, -offset.x * s + offset.y * c};
}

}  // namespace

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::Create(SDL_Renderer* renderer, const FontFiles& fonts, std::string& error) {
    std::optional<FontSet> set = FontSet::Open(fonts, error);
    if (!set) return nullptr;
    return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(renderer, std::move(*set)));
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, FontSet fonts)
    : renderer_(renderer), fonts_(std::move(fonts)), sprites_(renderer), texts_(fonts_, renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        copies_ = std::make_unique<DrawnSizeCopies>(renderer_);
        windowKeepsFrame_ = SDL_RenderGetWindow(renderer_) != nullptr;
    }
    vertices_.reserve(512);
    indices_.reserve(1536);
    outline_.reserve(128);
}

SdlRenderBackend::~SdlRenderBackend() {
    if (target_) SDL_DestroyTexture(target_);
}

bool SdlRenderBackend::EnsureTarget(int width, int height) {
    if (target_) {
        int w = 0, h = 0;
        SDL_QueryTexture(target_, nullptr, nullptr, &w, &h);
        if (w == width && h == height) return true;
        SDL_DestroyTexture(target_);
        target_ = nullptr;
    }
    if (!SDL_RenderTargetSupported(renderer_)) return false;
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target_) {
        engine::Log::Warning(std::string("no frame texture, drawing straight to the window: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    haveFrame_ = false;
    return true;
}

Vector2 SdlRenderBackend::ToOutput(Vector2 p) const { return {p.x * scaleX_, (screenHeight_ - p.y) * scaleY_}; }

void SdlRenderBackend::BeginFrame(const engine::FrameSettings& settings) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
    const float screenWidth = settings.screenSize.x > 0 ? settings.screenSize.x : static_cast<float>(outputWidth_);
    screenHeight_ = settings.screenSize.y > 0 ? settings.screenSize.y : static_cast<float>(outputHeight_);
    scaleX_ = screenWidth > 0 ? outputWidth_ / screenWidth : 1;
    scaleY_ = screenHeight_ > 0 ? outputHeight_ / screenHeight_ : 1;
    inFrame_ = outputWidth_ > 0 && outputHeight_ > 0;
    // The software renderer draws straight into the window's own image, which keeps the last frame for
    // reading back and showing again: a frame texture would only add a copy of every pixel per frame.
    if (inFrame_ && !windowKeepsFrame_ && EnsureTarget(outputWidth_, outputHeight_)) SDL_SetRenderTarget(renderer_, target_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    sprites_.BeginFrame();
    texts_.BeginFrame();
    if (copies_) copies_->BeginFrame();
}

void SdlRenderBackend::Clear(Color color) {
    if (!inFrame_) return;
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderBackend::DrawQuad(const engine::QuadCommand& quad) {
    const float w = quad.size.x * scaleX_;
    const float h = quad.size.y * scaleY_;
    if (!inFrame_ || !(w > 0 && h > 0) || quad.color.a <= 0) return;
    const Vector2 at = ToOutput(quad.position);
    const Vector2 fromPivot{quad.pivot.x * w, (1 - quad.pivot.y) * h};  // the box's top-left to its pivot

    // The whole picture's size when a part of it fills the box (image fills, nine-slice pieces). No raster
    // needs more than the window: a stretched middle piece would otherwise ask for many times that.
    const float uvWidth = std::clamp(quad.uv.width, 1e-3f, 1.0f);
    const float uvHeight = std::clamp(quad.uv.height, 1e-3f, 1.0f);
    const Vector2 whole{std::min(w / uvWidth, static_cast<float>(outputWidth_)),
                        std::min(h / uvHeight, static_cast<float>(outputHeight_))};
    const SpriteTextures::Texture* texture = quad.sprite ? sprites_.Find(quad.sprite, whole) : nullptr;
    if (!texture) {
        if (quad.rotation == 0) {
            FillBox(Snapped(at.x - fromPivot.x, at.y - fromPivot.y, w, h), quad.color);
            return;
        }
        outline_.clear();
        for (const Vector2 corner : {Vector2{0, 0}, Vector2{0, h}, Vector2{w, h}, Vector2{w, 0}})
            outline_.push_back(at + Turn(corner - fromPivot, quad.rotation));
        FillPolygon(outline_, quad.color);
        return;
    }

    // The part of the picture shown: uv is from the bottom-left, texture rows from the top.
    const float u0 = std::clamp(quad.uv.x, 0.0f, 1.0f), u1 = std::clamp(quad.uv.xMax(), 0.0f, 1.0f);
    const float v0 = std::clamp(quad.uv.y, 0.0f, 1.0f), v1 = std::clamp(quad.uv.yMax(), 0.0f, 1.0f);
    const int x0 = static_cast<int>(std::lround(u0 * texture->width));
    const int x1 = static_cast<int>(std::lround(u1 * texture->width));
    const int y0 = static_cast<int>(std::lround((1 - v1) * texture->height));
    const int y1 = static_cast<int>(std::lround((1 - v0) * texture->height));
    const SDL_Rect source{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    const SDL_FRect box = quad.rotation == 0 ? Snapped(at.x - fromPivot.x, at.y - fromPivot.y, w, h)
                                             : SDL_FRect{at.x - fromPivot.x, at.y - fromPivot.y, w, h};
    if (box.w <= 0 || box.h <= 0) return;
    const SDL_FPoint centre{fromPivot.x, fromPivot.y};
    const int flip = (quad.flipX ? SDL_FLIP_HORIZONTAL : 0) | (quad.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_Texture* picture = texture->texture;
    SDL_Rect part = source;
    // Turned boxes are not snapped: a copy serves one whose sides are whole pixels anyway.
    const int width = static_cast<int>(std::lround(box.w)), height = static_cast<int>(std::lround(box.h));
    const bool wholeSides = std::abs(box.w - width) < 1e-3f && std::abs(box.h - height) < 1e-3f;
    if (copies_ && texture->art && wholeSides && (source.w != width || source.h != height)) {
        if (SDL_Texture* copy = copies_->Find(quad.sprite, texture->texture, texture->width, texture->height, source, width, height)) {
            picture = copy;
            part = {0, 0, width, height};
        }
    }
    Modulate(picture, quad.color);
    // An opaque picture drawn in full alpha covers what is beneath: copying beats blending.
    SDL_SetTextureBlendMode(picture, texture->opaque && Channel(quad.color.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(renderer_, picture, &part, &box, -quad.rotation, &centre, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderBackend::DrawRoundedRect(const engine::RoundedRectCommand& rect) {
    if (!inFrame_ || rect.color.a <= 0) return;
    const Vector2 topLeft = ToOutput({rect.rect.x, rect.rect.yMax()});
    const float w = rect.rect.width * scaleX_;
    const float h = rect.rect.height * scaleY_;
    if (!(w > 0 && h > 0)) return;
    const float radius = std::clamp(rect.radius * std::min(scaleX_, scaleY_), 0.0f, std::min(w, h) * 0.5f);
    if (radius < 0.5f) {
        FillBox(Snapped(topLeft.x, topLeft.y, w, h), rect.color);
        return;
    }
    // Each corner is an arc of points; more points for larger corners so the curve stays smooth.
    const int segments = std::clamp(static_cast<int>(radius / 2), 3, 16);
    const Vector2 centres[4] = {{topLeft.x + w - radius, topLeft.y + radius},
                                {topLeft.x + radius, topLeft.y + radius},
                                {topLeft.x + radius, topLeft.y + h - radius},
                                {topLeft.x + w - radius, topLeft.y + h - radius}};
    outline_.clear();
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= segments; ++i) {
            // Angles on screen (y down): the top-right corner sweeps from 0 (right) to 90 degrees (up).
            const float angle = (corner * 90.0f + 90.0f * i / segments) * std::numbers::pi_v<float> / 180.0f;
            outline_.push_back({centres[corner].x + radius * std::cos(angle), centres[corner].y - radius * std::sin(angle)});
        }
    }
    FillPolygon(outline_, rect.color);
}

void SdlRenderBackend::FillBox(const SDL_FRect& box, Color color) {
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    // A box in full alpha covers what is beneath: filling beats blending every pixel.
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(renderer_, &box);
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderBackend::FillPolygon(std::span<const Vector2> outline, Color color) {
    // A convex outline filled as a fan from its centre, with a one-pixel ring that fades to nothing across
    // the edge, so slanted and curved edges look smooth.
    const int n = static_cast<int>(outline.size());
    if (n < 3) return;
    Vector2 centre{};
    for (const Vector2 p : outline) centre = centre + p;
    centre = centre * (1.0f / n);
    const SDL_Color solid = ToSdl(color);
    const SDL_Color faded{solid.r, solid.g, solid.b, 0};
    vertices_.clear();
    indices_.clear();
    vertices_.push_back({{centre.x, centre.y}, solid, {0, 0}});
    for (int i = 0; i < n; ++i) {
        const Vector2 p = outline[i];
        Vector2 out = p - centre;
        const float length = std::sqrt(out.x * out.x + out.y * out.y);
        out = length > 0 ? out * (0.5f / length) : Vector2{};
        const Vector2 inner = p - out, outer = p + out;
        vertices_.push_back({{inner.x, inner.y}, solid, {0, 0}});
        vertices_.push_back({{outer.x, outer.y}, faded, {0, 0}});
    }
    for (int i = 0; i < n; ++i) {
        const int inner = 1 + 2 * i, outer = inner + 1;
        const int nextInner = 1 + 2 * ((i + 1) % n), nextOuter = nextInner + 1;
        indices_.insert(indices_.end(), {0, inner, nextInner, inner, outer, nextOuter, inner, nextOuter, nextInner});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

void SdlRenderBackend::DrawText(const engine::TextCommand& text) {
    if (!inFrame_ || text.utf8.empty() || text.color.a <= 0) return;
    const int pixelSize = std::clamp(static_cast<int>(std::lround(text.pixelSize * scaleY_)), 1, FontSet::kMaxPixelSize);
    const TextCache::Line& line = texts_.Render(text.utf8, pixelSize);
    if (!line.texture) return;
    const Vector2 bottomLeft = ToOutput(text.position);
    // Whole pixels keep the glyphs as sharp as they were rendered.
    const SDL_Rect box{static_cast<int>(std::lround(bottomLeft.x)), static_cast<int>(std::lround(bottomLeft.y)) - line.height,
                       line.width, line.height};
    Modulate(line.texture, text.color);
    SDL_RenderCopy(renderer_, line.texture, nullptr, &box);
}

engine::Vector2 SdlRenderBackend::MeasureText(std::string_view utf8, float pixelSize) {
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize * scaleY_)), 1, FontSet::kMaxPixelSize);
    const TextCache::Line& line = texts_.Measure(utf8, size);
    return {line.width / scaleX_, line.height / scaleY_};
}

void SdlRenderBackend::SetClip(const engine::ClipCommand& clip) {
    if (!inFrame_) return;
    if (clip.rect.width <= 0 || clip.rect.height <= 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Vector2 topLeft = ToOutput({clip.rect.x, clip.rect.yMax()});
    const Vector2 bottomRight = ToOutput({clip.rect.xMax(), clip.rect.y});
    const int x0 = static_cast<int>(std::floor(topLeft.x)), y0 = static_cast<int>(std::floor(topLeft.y));
    const int x1 = static_cast<int>(std::ceil(bottomRight.x)), y1 = static_cast<int>(std::ceil(bottomRight.y));
    const SDL_Rect box{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &box);
}

void SdlRenderBackend::Present() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (target_ && haveFrame_) SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    ++framesShown_;
}

void SdlRenderBackend::EndFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    haveFrame_ = true;
    Present();
}

void SdlRenderBackend::PresentAgain() {
    if ((target_ || windowKeepsFrame_) && haveFrame_) Present();
}

bool SdlRenderBackend::ReadPixels(engine::PixelBuffer& out) {
    if (!haveFrame_) return false;
    int width = outputWidth_, height = outputHeight_;
    if (target_) SDL_QueryTexture(target_, nullptr, nullptr, &width, &height);
    if (width <= 0 || height <= 0) return false;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    if (target_) SDL_SetRenderTarget(renderer_, target_);
    const int result = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), width * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (result != 0) {
        engine::Log::Error(std::string("cannot read the frame: ") + SDL_GetError());
        return false;
    }
    return true;
}

void SdlRenderBackend::SetTexture(engine::SpriteId id, int width, int height, std::span<const std::uint8_t> rgba) {
    sprites_.SetPicture(id, width, height, rgba);
}

void SdlRenderBackend::ReleaseTexture(engine::SpriteId id) { sprites_.RemovePicture(id); }

}  // namespace backends::sdl
