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

// Clamps before scaling, since a value outside 0..1 would wrap round in a Uint8. 0.5 gives 127.5,
// which rounds to 128.
Uint8 Channel(float c) { return static_cast<Uint8>(std::lround(engine::Clamp01(c) * 255.0f)); }
SDL_Color ToSdl(Color c, float alphaScale = 1) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a * alphaScale)}; }

// The modulation stays on the texture, and cached textures are shared between draws, so it has to
// be set before each copy or the last user's tint would show.
void Modulate(SDL_Texture* texture, Color color) {
    SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(texture, Channel(color.a));
}

// An unturned box on whole pixels: edges are rounded, not cut, so boxes that meet (ground blocks, a sky
// that fills the view) leave no gap and lose no row.
SDL_FRect Snapped(float left, float top, float width, float height) {
    // The right edge is rounded by itself and the width follows from it. A box from 10.4 with
    // width 10.3 covers 10 to 21, and a neighbour starting at 20.7 also starts at 21.
    const float x0 = std::round(left), y0 = std::round(top);
    return {x0, y0, std::round(left + width) - x0, std::round(top + height) - y0};
}

// Turns an offset from the pivot (output pixels, y down) counter-clockwise on screen by degrees.
Vector2 Turn(Vector2 offset, float degrees) {
    // With y down, the signs of the sine terms are the reverse of the usual rotation: (10, 0)
    // turned by 90 degrees gives (0, -10), which is up on screen.
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    return {offset.x * c + offset.y * s, -offset.x * s + offset.y * c};
}

}  // namespace

// Opens the fonts before building anything, so a backend never exists without them. On failure the
// result is null and error comes from FontSet::Open.
std::unique_ptr<SdlRenderBackend> SdlRenderBackend::Create(SDL_Renderer* renderer, const FontFiles& fonts, std::string& error) {
    std::optional<FontSet> set = FontSet::Open(fonts, error);
    if (!set) return nullptr;
    return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(renderer, std::move(*set)));
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, FontSet fonts)
    : renderer_(renderer), fonts_(std::move(fonts)), sprites_(renderer), texts_(fonts_, renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        windowKeepsFrame_ = window != nullptr;
        const SDL_Surface* image = window ? SDL_GetWindowSurface(window) : nullptr;
        copies_ = std::make_unique<DrawnSizeCopies>(renderer_, image ? image->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
        // Only what changed is shown from frame to frame: what the window system lost must be shown whole.
        if (windowKeepsFrame_) SDL_AddEventWatch(&SdlRenderBackend::WatchWindow, this);
    }
    vertices_.reserve(512);
    indices_.reserve(1536);
    outline_.reserve(128);
}

SdlRenderBackend::~SdlRenderBackend() {
    if (windowKeepsFrame_) SDL_DelEventWatch(&SdlRenderBackend::WatchWindow, this);
    if (target_) SDL_DestroyTexture(target_);
}

// Keeps the target while the size matches and replaces it otherwise. False means there is no
// target and drawing goes to the window.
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
    // The finished frame replaces the window's pixels; blending would let its alpha mix with what
    // was there before.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    // A new texture has no defined content, so it must not be shown or read until a frame has been
    // finished in it.
    haveFrame_ = false;
    return true;
}

int SdlRenderBackend::WatchWindow(void* backend, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT) {
        switch (event->window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                static_cast<SdlRenderBackend*>(backend)->showWhole_ = true;
                break;
            default:
                break;
        }
    }
    return 0;
}

// With a screen height of 600 and both scales 2, (10, 100) becomes (20, 1000).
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

void SdlRenderBackend::Record(const engine::DrawCommand& command, std::string_view text) {
    if (!inFrame_) return;
    recorded_.push_back({command, recordedText_.size()});
    recordedText_.append(text);
}

void SdlRenderBackend::Clear(Color color) { Record(engine::ClearCommand{color}); }
void SdlRenderBackend::DrawQuad(const engine::QuadCommand& quad) { Record(quad); }
void SdlRenderBackend::DrawRoundedRect(const engine::RoundedRectCommand& rect) { Record(rect); }
void SdlRenderBackend::DrawText(const engine::TextCommand& text) { Record(text, text.utf8); }
void SdlRenderBackend::SetClip(const engine::ClipCommand& clip) { Record(clip); }

SdlRenderBackend::Prepared SdlRenderBackend::PrepareQuad(const engine::QuadCommand& quad) {
    Prepared p;
    const float w = quad.size.x * scaleX_;
    const float h = quad.size.y * scaleY_;
    if (!(w > 0 && h > 0) || quad.color.a <= 0) return p;
    const Vector2 at = ToOutput(quad.position);
    const Vector2 fromPivot{quad.pivot.x * w, (1 - quad.pivot.y) * h};  // the box's top-left to its pivot
    p.color = quad.color;

    // The whole picture's size when a part of it fills the box (image fills, nine-slice pieces). No raster
    // needs more than the window: a stretched middle piece would otherwise ask for many times that.
    const float uvWidth = std::clamp(quad.uv.width, 1e-3f, 1.0f);
    const float uvHeight = std::clamp(quad.uv.height, 1e-3f, 1.0f);
    const Vector2 whole{std::min(w / uvWidth, static_cast<float>(outputWidth_)),
                        std::min(h / uvHeight, static_cast<float>(outputHeight_))};
    const SpriteTextures::Texture* texture = quad.sprite ? sprites_.Find(quad.sprite, whole) : nullptr;
    if (!texture) {
        if (quad.rotation != 0) {
            p.kind = Prepared::Kind::Polygon;
            return p;
        }
        const SDL_FRect box = Snapped(at.x - fromPivot.x, at.y - fromPivot.y, w, h);
        p.kind = Prepared::Kind::Box;
        p.boxX = box.x, p.boxY = box.y, p.boxW = box.w, p.boxH = box.h;
        return p;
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
    if (box.w <= 0 || box.h <= 0) return p;
    // An opaque picture drawn in full alpha covers what is beneath: copying beats blending.
    p.blend = !(texture->opaque && Channel(quad.color.a) == 255);
    SDL_Texture* picture = texture->texture;
    SDL_Rect part = source;
    // Turned boxes are not snapped: a copy serves one whose sides are whole pixels anyway.
    const int width = static_cast<int>(std::lround(box.w)), height = static_cast<int>(std::lround(box.h));
    const bool wholeSides = std::abs(box.w - width) < 1e-3f && std::abs(box.h - height) < 1e-3f;
    int flip = (quad.flipX ? SDL_FLIP_HORIZONTAL : 0) | (quad.flipY ? SDL_FLIP_VERTICAL : 0);
    // An unturned mirrored picture has a mirrored copy: copied straight, not mirrored each time.
    const int mirror = quad.rotation == 0 ? flip : 0;
    if (copies_ && texture->art && wholeSides && (source.w != width || source.h != height || mirror)) {
        const DrawnSizeCopies::Use use = p.blend ? DrawnSizeCopies::Use::Blended : DrawnSizeCopies::Use::Copied;
        if (SDL_Texture* copy = copies_->Find(quad.sprite, texture->texture, texture->width, texture->height, source, width, height, use, mirror)) {
            picture = copy;
            part = {0, 0, width, height};
            flip &= ~mirror;
        }
    }
    // A turn held for two frames or more (an animation's stepped turn) has a turned copy, drawn unturned at
    // the box's place snapped to whole pixels.
    if (copies_ && part.w == width && part.h == height && picture != texture->texture && p.blend && flip == 0 && quad.rotation != 0) {
        const DrawnSizeCopies::Turned turned = copies_->FindTurned(quad.sprite, texture->texture, texture->width, texture->height,
                                                                   source, width, height, -quad.rotation, fromPivot.x, fromPivot.y);
        if (turned.texture) {
            p.kind = Prepared::Kind::Picture;
            p.picture = turned.texture;
            p.partX = 0, p.partY = 0, p.partW = turned.width, p.partH = turned.height;
            p.boxX = std::round(box.x) + static_cast<float>(turned.offsetX);
            p.boxY = std::round(box.y) + static_cast<float>(turned.offsetY);
            p.boxW = static_cast<float>(turned.width), p.boxH = static_cast<float>(turned.height);
            return p;
        }
    }
    p.kind = Prepared::Kind::Picture;
    p.picture = picture;
    p.partX = part.x, p.partY = part.y, p.partW = part.w, p.partH = part.h;
    p.boxX = box.x, p.boxY = box.y, p.boxW = box.w, p.boxH = box.h;
    p.centreX = fromPivot.x, p.centreY = fromPivot.y;
    p.angle = -quad.rotation;
    p.flip = flip;
    return p;
}

void SdlRenderBackend::MakeOutline(const engine::DrawCommand& command) {
    outline_.clear();
    if (const auto* quad = std::get_if<engine::QuadCommand>(&command)) {
        const float w = quad->size.x * scaleX_, h = quad->size.y * scaleY_;
        const Vector2 at = ToOutput(quad->position);
        const Vector2 fromPivot{quad->pivot.x * w, (1 - quad->pivot.y) * h};
        for (const Vector2 corner : {Vector2{0, 0}, Vector2{0, h}, Vector2{w, h}, Vector2{w, 0}})
            outline_.push_back(at + Turn(corner - fromPivot, quad->rotation));
        return;
    }
    const auto* rect = std::get_if<engine::RoundedRectCommand>(&command);
    if (!rect) return;
    const Vector2 topLeft = ToOutput({rect->rect.x, rect->rect.yMax()});
    const float w = rect->rect.width * scaleX_;
    const float h = rect->rect.height * scaleY_;
    const float radius = std::clamp(rect->radius * std::min(scaleX_, scaleY_), 0.0f, std::min(w, h) * 0.5f);
    // Each corner is an arc of points; more points for larger corners so the curve stays smooth.
    const int segments = std::clamp(static_cast<int>(radius / 2), 3, 16);
    const Vector2 centres[4] = {{topLeft.x + w - radius, topLeft.y + radius},
                                {topLeft.x + radius, topLeft.y + radius},
                                {topLeft.x + radius, topLeft.y + h - radius},
                                {topLeft.x + w - radius, topLeft.y + h - radius}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= segments; ++i) {
            // Angles on screen (y down): the top-right corner sweeps from 0 (right) to 90 degrees (up).
            const float angle = (corner * 90.0f + 90.0f * i / segments) * std::numbers::pi_v<float> / 180.0f;
            outline_.push_back({centres[corner].x + radius * std::cos(angle), centres[corner].y - radius * std::sin(angle)});
        }
    }
}

void SdlRenderBackend::FillBox(const SDL_FRect& box, Color color) {
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    // A box in full alpha covers what is beneath: filling beats blending every pixel.
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(renderer_, &box);
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The points' average lies inside a convex outline, so a fan from it covers the shape without
// overlap. A concave outline would be filled wrongly.
void SdlRenderBackend::FillPolygon(std::span<const Vector2> outline, Color color) {
    // A convex outline filled as a fan from its centre, with a one-pixel ring that fades to nothing across
    // the edge, so slanted and curved edges look smooth.
    const int n = static_cast<int>(outline.size());
    if (n < 3) return;
    Vector2 centre{};
    for (const Vector2 p : outline) centre = centre + p;
    centre = centre * (1.0f / n);
    const SDL_Color solid = ToSdl(color);
    // Same colour with zero alpha, so the ring fades in opacity alone and does not darken at the
    // edge.
    const SDL_Color faded{solid.r, solid.g, solid.b, 0};
    vertices_.clear();
    indices_.clear();
    vertices_.push_back({{centre.x, centre.y}, solid, {0, 0}});
    for (int i = 0; i < n; ++i) {
        const Vector2 p = outline[i];
        Vector2 out = p - centre;
        const float length = std::sqrt(out.x * out.x + out.y * out.y);
        // Half a pixel inwards and half outwards makes the one-pixel ring. A point that coincides
        // with the centre has no direction and gets no offset, which avoids dividing by zero.
        out = length > 0 ? out * (0.5f / length) : Vector2{};
        const Vector2 inner = p - out, outer = p + out;
        vertices_.push_back({{inner.x, inner.y}, solid, {0, 0}});
        vertices_.push_back({{outer.x, outer.y}, faded, {0, 0}});
    }
    for (int i = 0; i < n; ++i) {
        // Vertex 0 is the centre, and point i owns vertices 1 + 2i and 2 + 2i. With four points, i
        // = 3 uses 7 and 8 and wraps round to 1 and 2.
        const int inner = 1 + 2 * i, outer = inner + 1;
        const int nextInner = 1 + 2 * ((i + 1) % n), nextOuter = nextInner + 1;
        // One fan triangle from the centre to the inner edge, then two that make up the ring's
        // piece between this point and the next.
        indices_.insert(indices_.end(), {0, inner, nextInner, inner, outer, nextOuter, inner, nextOuter, nextInner});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

// Rounds and clamps the size just as DrawText does, so the measure matches what is drawn, then
// divides by the scales to return draw-list pixels. The scales are those of the latest BeginFrame,
// or 1 before the first.
engine::Vector2 SdlRenderBackend::MeasureText(std::string_view utf8, float pixelSize) {
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize * scaleY_)), 1, FontSet::kMaxPixelSize);
    const TextCache::Line& line = texts_.Measure(utf8, size);
    return {line.width / scaleX_, line.height / scaleY_};
}

namespace {

// The clip a command asks for in output pixels; empty for none.
PixelRect ClipBox(const engine::ClipCommand& clip, float scaleX, float scaleY, float screenHeight) {
    if (clip.rect.width <= 0 || clip.rect.height <= 0) return {};
    const float left = clip.rect.x * scaleX, top = (screenHeight - clip.rect.yMax()) * scaleY;
    const float right = clip.rect.xMax() * scaleX, bottom = (screenHeight - clip.rect.y) * scaleY;
    const int x0 = static_cast<int>(std::floor(left)), y0 = static_cast<int>(std::floor(top));
    const int x1 = static_cast<int>(std::ceil(right)), y1 = static_cast<int>(std::ceil(bottom));
    return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

// The whole pixels a box of output pixels may touch, with a margin for soft or turned edges.
PixelRect Around(float left, float top, float right, float bottom, int margin) {
    const int x0 = static_cast<int>(std::floor(left)) - margin, y0 = static_cast<int>(std::floor(top)) - margin;
    const int x1 = static_cast<int>(std::ceil(right)) + margin, y1 = static_cast<int>(std::ceil(bottom)) + margin;
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect ToSdl(const PixelRect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

OcclusionPlan::Draw SdlRenderBackend::PlanOf(const Prepared& p, const PixelRect& clip) const {
    using Kind = Prepared::Kind;
    const PixelRect output{0, 0, outputWidth_, outputHeight_};
    const PixelRect limit = clip.empty() ? output : output.Intersect(clip);
    OcclusionPlan::Draw draw;
    switch (p.kind) {
        case Kind::Clear:
            // A clear fills the whole output whatever the clip.
            draw.bounds = draw.cover = output;
            draw.cuttable = true;
            break;
        case Kind::Box: {
            draw.bounds = limit.Intersect(Around(p.boxX, p.boxY, p.boxX + p.boxW, p.boxY + p.boxH, 0));
            if (Channel(p.color.a) == 255) draw.cover = draw.bounds;
            draw.cuttable = true;
            break;
        }
        case Kind::Polygon: {
            float left = outline_.empty() ? 0 : outline_[0].x, right = left;
            float top = outline_.empty() ? 0 : outline_[0].y, bottom = top;
            for (const Vector2 point : outline_) {
                left = std::min(left, point.x), right = std::max(right, point.x);
                top = std::min(top, point.y), bottom = std::max(bottom, point.y);
            }
            // The soft edge reaches half a pixel past the outline.
            draw.bounds = limit.Intersect(Around(left, top, right, bottom, 1));
            draw.cuttable = true;
            break;
        }
        case Kind::Picture: {
            if (p.angle == 0) {
                draw.bounds = limit.Intersect(Around(p.boxX, p.boxY, p.boxX + p.boxW, p.boxY + p.boxH, 0));
                if (p.flip != 0) break;  // mirrored as drawn: neither cut nor counted as a cover
                if (!p.blend) draw.cover = draw.bounds;
                // Only a copy at the drawn size is cut: a stretch under a clip samples the picture afresh.
                draw.cuttable = p.partW == static_cast<int>(p.boxW) && p.partH == static_cast<int>(p.boxH);
            } else {
                // A turned box reaches at most its diagonal from the pivot.
                const float cx = p.boxX + p.centreX, cy = p.boxY + p.centreY;
                const float reach = std::hypot(std::max(p.centreX, p.boxW - p.centreX), std::max(p.centreY, p.boxH - p.centreY));
                draw.bounds = limit.Intersect(Around(cx - reach, cy - reach, cx + reach, cy + reach, 2));
            }
            break;
        }
        case Kind::Text:
            draw.bounds = limit.Intersect(Around(p.boxX, p.boxY, p.boxX + p.boxW, p.boxY + p.boxH, 0));
            draw.cuttable = true;
            break;
        case Kind::Nothing:
        case Kind::Clip:
            break;
    }
    return draw;
}

void SdlRenderBackend::Play() {
    using Kind = Prepared::Kind;
    // First what each command draws with (rasters and copies made as before, in the same order), and the
    // pixels it may change and covers; then the plan; then the drawing, each command under its clip or cut
    // to what of it shows.
    prepared_.clear();
    plan_.Clear();
    PixelRect clip;
    for (std::size_t i = 0; i < recorded_.size(); ++i) {
        const engine::DrawCommand& command = recorded_[i].command;
        Prepared p;
        if (const auto* clear = std::get_if<engine::ClearCommand>(&command)) {
            p.kind = Kind::Clear;
            p.color = clear->color;
        } else if (const auto* quad = std::get_if<engine::QuadCommand>(&command)) {
            p = PrepareQuad(*quad);
            if (p.kind == Kind::Polygon) MakeOutline(command);
        } else if (const auto* rect = std::get_if<engine::RoundedRectCommand>(&command)) {
            const float w = rect->rect.width * scaleX_, h = rect->rect.height * scaleY_;
            if (rect->color.a > 0 && w > 0 && h > 0) {
                p.color = rect->color;
                const float radius = std::clamp(rect->radius * std::min(scaleX_, scaleY_), 0.0f, std::min(w, h) * 0.5f);
                if (radius < 0.5f) {
                    const Vector2 topLeft = ToOutput({rect->rect.x, rect->rect.yMax()});
                    const SDL_FRect box = Snapped(topLeft.x, topLeft.y, w, h);
                    p.kind = Kind::Box;
                    p.boxX = box.x, p.boxY = box.y, p.boxW = box.w, p.boxH = box.h;
                } else {
                    p.kind = Kind::Polygon;
                    MakeOutline(command);
                }
            }
        } else if (const auto* text = std::get_if<engine::TextCommand>(&command)) {
            const std::string_view utf8(recordedText_.data() + recorded_[i].textOffset, text->utf8.size());
            if (!utf8.empty() && text->color.a > 0) {
                const int pixelSize = std::clamp(static_cast<int>(std::lround(text->pixelSize * scaleY_)), 1, FontSet::kMaxPixelSize);
                const TextCache::Line& line = texts_.Render(utf8, pixelSize);
                if (line.texture) {
                    // Whole pixels keep the glyphs as sharp as they were rendered.
                    const Vector2 bottomLeft = ToOutput(text->position);
                    p.kind = Kind::Text;
                    p.picture = line.texture;
                    p.coverage = line.coverage.empty() ? nullptr : line.coverage.data();
                    p.color = text->color;
                    p.boxX = static_cast<float>(std::lround(bottomLeft.x));
                    p.boxY = static_cast<float>(std::lround(bottomLeft.y) - line.height);
                    p.boxW = static_cast<float>(line.width), p.boxH = static_cast<float>(line.height);
                }
            }
        } else if (const auto* clipCommand = std::get_if<engine::ClipCommand>(&command)) {
            p.kind = Kind::Clip;
            clip = ClipBox(*clipCommand, scaleX_, scaleY_, screenHeight_);
        }
        p.command = i;
        p.clip = clip;
        plan_.Add(PlanOf(p, clip));
        prepared_.push_back(p);
    }
    plan_.Solve();
    const PixelRect output{0, 0, outputWidth_, outputHeight_};
    const bool whole = !FindDamage(output);
    if (whole) {
        damage_.Clear();
        damage_.Add(output);
    }
    redrawn_ = damage_.area();

    PixelRect applied;  // the clip the renderer has now; empty for none
    SDL_RenderSetClipRect(renderer_, nullptr);
    const auto apply = [&](const PixelRect& wanted) {
        if (wanted == applied) return;
        applied = wanted;
        const SDL_Rect box = ToSdl(wanted);
        SDL_RenderSetClipRect(renderer_, wanted.empty() ? nullptr : &box);
    };
    for (const PixelRect& area : damage_.rects()) {
        for (std::size_t i = 0; i < prepared_.size(); ++i) {
            const Prepared& p = prepared_[i];
            if (p.kind == Kind::Clip || p.kind == Kind::Nothing) continue;
            const PixelRect& shown = plan_.visible(i);
            if (drawLess_ && shown.empty()) continue;
            const bool cut = drawLess_ && !(shown == plan_.draw(i).bounds);
            // Drawn whole, a draw keeps to its own clip; drawn in part, to what of it shows in the damage.
            const PixelRect part = area.Intersect(cut ? shown : plan_.draw(i).bounds);
            if (drawLess_ && part.empty()) continue;
            const bool inPart = cut || !(area == output);
            if (p.kind == Kind::Clear) {
                apply({});
                const SDL_Color c = ToSdl(p.color);
                SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                if (!inPart) {
                    SDL_RenderClear(renderer_);
                    continue;
                }
                // What shows of a clear: its colour copied into that box.
                const SDL_Rect box = ToSdl(part);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(renderer_, &box);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                continue;
            }
            apply(inPart ? part : p.clip);
            if (p.kind == Kind::Polygon) MakeOutline(recorded_[p.command].command);
            DrawPrepared(p);
        }
    }

    // What the next frame is matched against.
    lastRecorded_.swap(recorded_);
    lastText_.swap(recordedText_);
    lastPrepared_.swap(prepared_);
    lastVisible_.resize(plan_.size());
    for (std::size_t i = 0; i < plan_.size(); ++i) lastVisible_[i] = drawLess_ ? plan_.visible(i) : plan_.draw(i).bounds;
    lastOutput_ = output;
    lastKept_ = windowKeepsFrame_;
    Present(whole);
}

bool SdlRenderBackend::FindDamage(const PixelRect& output) {
    damage_.Clear();
    // Drawing in part needs the last frame in the window's image, of the same size, and a frame that starts
    // by clearing it (else this frame's pixels depend on what lay there before).
    if (!drawLess_ || !lastKept_ || !(lastOutput_ == output) || prepared_.empty() || prepared_[0].kind != Prepared::Kind::Clear)
        return false;
    if (!damage_.Match(lastPrepared_.size(), prepared_.size(), [this](std::size_t last, std::size_t now) { return SameDraw(last, now); }))
        return false;
    for (std::size_t i = 0; i < lastPrepared_.size(); ++i)
        if (!damage_.matchedLast(i)) damage_.Add(lastVisible_[i]);
    for (std::size_t i = 0; i < prepared_.size(); ++i)
        if (!damage_.matched(i)) damage_.Add(plan_.visible(i));
    damage_.Settle(output);
    // A draw that cannot be cut is drawn whole wherever the damage meets it.
    for (int round = 0; round < 8; ++round) {
        bool grew = false;
        for (std::size_t i = 0; i < prepared_.size(); ++i)
            if (!plan_.draw(i).cuttable) grew = damage_.Take(plan_.visible(i)) || grew;
        if (!grew) return true;
        damage_.Settle(output);
    }
    return false;
}

namespace {

bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
bool Same(const engine::Rect& a, const engine::Rect& b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

}  // namespace

bool SdlRenderBackend::SameDraw(std::size_t last, std::size_t now) const {
    const Prepared& a = lastPrepared_[last];
    const Prepared& b = prepared_[now];
    if (a.kind != b.kind || a.picture != b.picture || a.partX != b.partX || a.partY != b.partY || a.partW != b.partW ||
        a.partH != b.partH || a.boxX != b.boxX || a.boxY != b.boxY || a.boxW != b.boxW || a.boxH != b.boxH ||
        a.centreX != b.centreX || a.centreY != b.centreY || a.angle != b.angle || a.flip != b.flip || a.blend != b.blend ||
        !Same(a.color, b.color) || !(a.clip == b.clip))
        return false;
    // The same picture may hold other pixels (a texture made again in the place of a freed one): the commands
    // must be the same too, texts to the letter.
    const engine::DrawCommand& x = lastRecorded_[a.command].command;
    const engine::DrawCommand& y = recorded_[b.command].command;
    if (x.index() != y.index()) return false;
    if (const auto* q = std::get_if<engine::QuadCommand>(&x)) {
        const auto& r = std::get<engine::QuadCommand>(y);
        return q->sprite == r.sprite && Same(q->position, r.position) && Same(q->size, r.size) && Same(q->pivot, r.pivot) &&
               q->rotation == r.rotation && Same(q->uv, r.uv) && q->flipX == r.flipX && q->flipY == r.flipY && Same(q->color, r.color);
    }
    if (const auto* q = std::get_if<engine::RoundedRectCommand>(&x)) {
        const auto& r = std::get<engine::RoundedRectCommand>(y);
        return Same(q->rect, r.rect) && q->radius == r.radius && Same(q->color, r.color);
    }
    if (const auto* q = std::get_if<engine::TextCommand>(&x)) {
        const auto& r = std::get<engine::TextCommand>(y);
        const std::string_view lastText(lastText_.data() + lastRecorded_[a.command].textOffset, q->utf8.size());
        const std::string_view text(recordedText_.data() + recorded_[b.command].textOffset, r.utf8.size());
        return lastText == text && Same(q->position, r.position) && q->pixelSize == r.pixelSize && Same(q->color, r.color);
    }
    if (const auto* q = std::get_if<engine::ClearCommand>(&x)) return Same(q->color, std::get<engine::ClearCommand>(y).color);
    return true;  // clips draw nothing; what they clip compares the clip
}

void SdlRenderBackend::DrawPrepared(const Prepared& p) {
    using Kind = Prepared::Kind;
    switch (p.kind) {
        case Kind::Box:
            FillBox({p.boxX, p.boxY, p.boxW, p.boxH}, p.color);
            break;
        case Kind::Polygon:
            FillPolygon(outline_, p.color);
            break;
        case Kind::Picture: {
            const SDL_Rect part{p.partX, p.partY, p.partW, p.partH};
            const SDL_FRect box{p.boxX, p.boxY, p.boxW, p.boxH};
            const SDL_FPoint centre{p.centreX, p.centreY};
            Modulate(p.picture, p.color);
            SDL_SetTextureBlendMode(p.picture, p.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_RenderCopyExF(renderer_, p.picture, &part, &box, p.angle, &centre, static_cast<SDL_RendererFlip>(p.flip));
            break;
        }
        case Kind::Text: {
            if (BlendTintedText(p)) break;
            const SDL_Rect box{static_cast<int>(p.boxX), static_cast<int>(p.boxY), static_cast<int>(p.boxW), static_cast<int>(p.boxH)};
            Modulate(p.picture, p.color);
            SDL_RenderCopy(renderer_, p.picture, nullptr, &box);
            break;
        }
        case Kind::Clear:
        case Kind::Clip:
        case Kind::Nothing:
            break;
    }
}

bool SdlRenderBackend::BlendTintedText(const Prepared& p) {
    const Uint8 r = Channel(p.color.r), g = Channel(p.color.g), b = Channel(p.color.b), a = Channel(p.color.a);
    // Untinted lines take SDL's own quick blend.
    if (!blendTintedText_ || !p.coverage || !windowKeepsFrame_ || (r == 255 && g == 255 && b == 255 && a == 255)) return false;
    if (SDL_GetRenderTarget(renderer_) != nullptr) return false;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    SDL_Surface* image = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!image || image->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(image)) return false;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (viewport.x != 0 || viewport.y != 0) return false;
    // What SDL queued so far lands first: this writes the image directly.
    SDL_RenderFlush(renderer_);
    ++tintedTextBlends_;

    const int width = static_cast<int>(p.boxW), height = static_cast<int>(p.boxH);
    const int left = static_cast<int>(p.boxX), top = static_cast<int>(p.boxY);
    SDL_Rect area{0, 0, image->w, image->h};
    if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&area, &clip, &area)) return true;
    }
    const SDL_Rect line{left, top, width, height};
    SDL_Rect drawn{};
    if (!SDL_IntersectRect(&area, &line, &drawn)) return true;
    // SDL's modulated blend of a white picture, step by step: the tint and alpha scale the source, the
    // source is premultiplied, and the image keeps (255 - alpha) of itself, each product divided by 255.
    for (int y = drawn.y; y < drawn.y + drawn.h; ++y) {
        const std::uint8_t* cover = p.coverage + static_cast<std::size_t>(y - top) * width + (drawn.x - left);
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(image->pixels) + static_cast<std::ptrdiff_t>(y) * image->pitch) + drawn.x;
        for (int x = 0; x < drawn.w; ++x) {
            if (cover[x] == 0) continue;  // clear: the image stays as it is
            const unsigned alpha = cover[x] * unsigned{a} / 255;
            unsigned sr = r, sg = g, sb = b;
            if (alpha < 255) sr = sr * alpha / 255, sg = sg * alpha / 255, sb = sb * alpha / 255;
            const Uint32 under = row[x];
            const unsigned dr = sr + (255 - alpha) * ((under >> 16) & 255) / 255;
            const unsigned dg = sg + (255 - alpha) * ((under >> 8) & 255) / 255;
            const unsigned db = sb + (255 - alpha) * (under & 255) / 255;
            row[x] = (under & 0xff000000u) | dr << 16 | dg << 8 | db;
        }
    }
    return true;
}

void SdlRenderBackend::Present(bool whole) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    ++framesShown_;
    SDL_Window* window = windowKeepsFrame_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    if (window && !whole && !showWhole_.exchange(false)) {
        // Only the damage changed in the window's image: only that is shown; nothing, when nothing changed.
        shownRects_.clear();
        for (const PixelRect& r : damage_.rects()) shownRects_.push_back(ToSdl(r));
        SDL_RenderFlush(renderer_);
        if (!shownRects_.empty()) SDL_UpdateWindowSurfaceRects(window, shownRects_.data(), static_cast<int>(shownRects_.size()));
        return;
    }
    if (window) showWhole_ = false;
    if (target_ && haveFrame_) SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlRenderBackend::EndFrame() {
    if (!inFrame_) return;
    haveFrame_ = true;
    Play();
    recorded_.clear();
    recordedText_.clear();
    inFrame_ = false;
}

void SdlRenderBackend::PresentAgain() {
    if (!haveFrame_) return;
    if (target_) {
        Present(true);
    } else if (windowKeepsFrame_) {
        // The window's image is unchanged: nothing to show unless the window system lost it.
        damage_.Clear();
        Present(false);
    }
}

bool SdlRenderBackend::ReadPixels(engine::PixelBuffer& out) {
    if (!haveFrame_) return false;
    int width = outputWidth_, height = outputHeight_;
    if (target_) SDL_QueryTexture(target_, nullptr, nullptr, &width, &height);
    if (width <= 0 || height <= 0) return false;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // SDL reads from the current target, so the frame's texture is selected for the read. The
    // window is selected again before the result is checked, so a failed read leaves the same
    // state as a good one.
    if (target_) SDL_SetRenderTarget(renderer_, target_);
    const int result = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), width * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (result != 0) {
        engine::Log::Error(std::string("cannot read the frame: ") + SDL_GetError());
        return false;
    }
    return true;
}

// A picture's pixels changed under its id: the next frame is drawn whole.
void SdlRenderBackend::SetTexture(engine::SpriteId id, int width, int height, std::span<const std::uint8_t> rgba) {
    sprites_.SetPicture(id, width, height, rgba);
    lastKept_ = false;
}

void SdlRenderBackend::ReleaseTexture(engine::SpriteId id) {
    sprites_.RemovePicture(id);
    lastKept_ = false;
}

}  // namespace backends::sdl
