/*
 * Draws engine frames through SDL and turns SDL events into engine input. Between BeginFrame and
 * EndFrame, triangles and texts go to the current render target: an off-screen surface, or a
 * texture that EndFrame copies to the window. Fonts, text textures and images are loaded at first
 * use and kept in Resources, which must go before the renderer that made its textures. SDL itself
 * is counted across back ends and input sources and stops with the last of them. Poll places
 * pointers through the FrameArea of the back end stored on the window, so input and drawing agree
 * on where the frame lies.
 */
#include "engine/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace engine {

namespace {

// Tried last in FontFor, after the copy under the streaming assets path.
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Open fonts are counted per point size, so a layout that uses more than eight sizes at once keeps
// closing and reopening them.
constexpr size_t kMaxFonts = 8;
// One texture is kept per pair of point size and text. Texts that change often, such as counters,
// push out the ones unused for longest.
constexpr size_t kMaxTextTextures = 256;
// The window's data slot that holds its back end.
constexpr const char* kWindowBackend = "engine.SdlBackend";

// The casts cut fractions off. FrameArea hands over whole numbers, so nothing is lost there.
SDL_Rect ToSdlRect(const Rect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
            static_cast<int>(r.height)};
}

// SDL, SDL_ttf and SDL_image are shared by every back end and input source; the last one to go
// shuts them down, so tests can make and drop back ends freely.
int libraryUsers = 0;
// Remembers whether TTF_Init worked, so that ReleaseSdl calls TTF_Quit only to match a successful
// start.
bool ttfStarted = false;

// Each success must be matched by one ReleaseSdl with the same mask; a failure counts nothing and
// must not be released. With a mask of 0 no subsystem starts, but the caller still counts as a
// user of the font and image libraries.
bool AcquireSdl(Uint32 subsystems) {
    if (SDL_InitSubSystem(subsystems) != 0) {
        Debug::LogError(std::string("SDL could not start: ") + SDL_GetError());
        return false;
    }
    if (libraryUsers++ == 0) {
        // A failure here doesn't fail the caller: the back end still draws triangles and images,
        // and FontFor reports later that there is no font.
        ttfStarted = TTF_Init() == 0;
        if (!ttfStarted) Debug::LogError(std::string("SDL_ttf could not start: ") + TTF_GetError());
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    return true;
}

void ReleaseSdl(Uint32 subsystems) {
    // SDL counts the users of each subsystem itself, so this stops one only when its last user
    // leaves. The count below is for the libraries as a whole.
    SDL_QuitSubSystem(subsystems);
    if (--libraryUsers == 0) {
        IMG_Quit();
        if (ttfStarted) TTF_Quit();
        ttfStarted = false;
        SDL_Quit();
    }
}

// Clamping comes first because the cast to a byte would wrap: 1.2 would become 306 and then 50, a
// dark value instead of full brightness. In range, 0.2 gives 51.
Uint8 ToByte(float v) { return static_cast<Uint8>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// The views point into the caller's text, which must outlive them. Empty lines are kept, so
// "a\n\nb" gives three lines, and an empty text gives one empty line; the result is never empty,
// which MeasureText needs when it subtracts one from the count.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string_view::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    lines.push_back(text.substr(start));
    return lines;
}

// Fonts open at whole point sizes; texts are then scaled to the exact pixel size.
int PointSizeFor(float pixelSize) { return std::clamp(Mathf::RoundToInt(pixelSize), 4, 256); }

} // namespace

// The caches of one back end. Textures belong to the renderer and fonts to SDL_ttf, so this must
// be destroyed while both are still up; the SdlBackend destructor sees to that order.
struct SdlBackend::Resources {
    struct Font {
        TTF_Font* font;
        uint64_t lastUse;
    };
    struct Text {
        SDL_Texture* texture;
        int width, height;
        int fontHeight; // of the font it was made with, to scale it to a pixel size
        uint64_t lastUse;
    };

    SDL_Renderer* renderer = nullptr;
    // Shared by fonts and texts. It counts uses, not time, so no two entries carry the same value
    // and the oldest is never in doubt.
    uint64_t clock = 0; // bumped per use, for least-recently-used eviction
    // Empty until a font file has opened. After that every other size comes from the same file, so
    // texts don't mix typefaces.
    std::string fontPath;
    // Set at the first failure to open a font and not cleared, so the error is logged once and the
    // disk isn't tried again for each text. Sizes already open are still served.
    bool fontMissing = false;
    // Keeps a drawing error that would come back with every batch down to one line in the log.
    bool geometryFailed = false;
    std::map<int, Font> fonts;
    std::map<std::pair<int, std::string>, Text> texts;
    std::map<std::string, SDL_Texture*> images; // null for an image that failed to load

    // Failed images are stored as null and are skipped here; the other two maps hold only entries
    // that were made successfully.
    ~Resources() {
        for (auto& [key, t] : texts) SDL_DestroyTexture(t.texture);
        for (auto& [size, f] : fonts) TTF_CloseFont(f.font);
        for (auto& [path, tex] : images)
            if (tex != nullptr) SDL_DestroyTexture(tex);
    }

    // Removes the entry with the smallest lastUse. The maps hold plain pointers, so erasing an
    // entry frees nothing by itself: destroy has to release the font or texture first. The scan is
    // linear, which the small cache limits keep cheap.
    template <class Map>
    static void EvictOldest(Map& map, auto destroy) {
        auto oldest = std::min_element(map.begin(), map.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        if (oldest == map.end()) return;
        destroy(oldest->second);
        map.erase(oldest);
    }

    // Returns a font the cache owns, or null when none can be opened. The caller must not close
    // it, nor keep it across another FontFor call, since that call may evict it.
    TTF_Font* FontFor(int pointSize) {
        if (auto it = fonts.find(pointSize); it != fonts.end()) {
            it->second.lastUse = ++clock;
            return it->second.font;
        }
        if (fontMissing) return nullptr;
        TTF_Font* font = nullptr;
        if (fontPath.empty()) {
            // The game's own copy first, then the system's.
            std::vector<std::string> candidates;
            // The engine is asked for its path only once it exists, because a back end can be made
            // and used without one.
            if (Engine::Exists() && !Application::streamingAssetsPath().empty())
                candidates.push_back(Application::streamingAssetsPath() + "/fonts/DejaVuSans.ttf");
            candidates.push_back(kFallbackFont);
            for (const std::string& path : candidates) {
                font = TTF_OpenFont(path.c_str(), pointSize);
                if (font != nullptr) {
                    fontPath = path;
                    break;
                }
            }
        } else {
            font = TTF_OpenFont(fontPath.c_str(), pointSize);
        }
        if (font == nullptr) {
            Debug::LogError(std::string("No font for texts: ") + TTF_GetError());
            fontMissing = true;
            return nullptr;
        }
        // Matters only for texts with line breaks: their shorter lines are centred under the
        // longer ones, which fits DrawText placing a text by its centre.
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
        if (fonts.size() >= kMaxFonts) {
            // Texts made with the evicted font stay valid; they are just textures.
            EvictOldest(fonts, [](Font& f) { TTF_CloseFont(f.font); });
        }
        fonts[pointSize] = {font, ++clock};
        return font;
    }

    // Returns the cached texture for this text at this point size, making it at first use, or null
    // when it can't be made. The pointer stays good until an eviction: a later call that adds a
    // text to a full cache may destroy it, so DrawText uses it at once.
    const Text* TextFor(const std::string& text, int pointSize) {
        auto key = std::make_pair(pointSize, text);
        if (auto it = texts.find(key); it != texts.end()) {
            it->second.lastUse = ++clock;
            return &it->second;
        }
        TTF_Font* font = FontFor(pointSize);
        if (font == nullptr) return nullptr;
        // White, tinted per draw, so one texture serves every colour.
        const SDL_Color white{255, 255, 255, 255};
        // The plain call doesn't break lines, so texts with a newline take the wrapped one. Its
        // wrap width of 0 means that lines break only at the newlines, however long they are.
        SDL_Surface* surface = text.find('\n') == std::string::npos
                                   ? TTF_RenderUTF8_Blended(font, text.c_str(), white)
                                   : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);
        if (surface == nullptr) {
            Debug::LogError("Text \"" + text + "\" could not be drawn: " + TTF_GetError());
            return nullptr;
        }
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        // The sizes are copied out now because the surface is freed before the entry is stored.
        int w = surface->w, h = surface->h;
        // DrawText divides by this height, so it is kept at 1 or more.
        int fontHeight = std::max(1, TTF_FontHeight(font));
        SDL_FreeSurface(surface);
        if (texture == nullptr) {
            Debug::LogError(std::string("Text texture failed: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        // Room is made before the new text goes in, so the texture about to be returned can't be
        // the one evicted.
        if (texts.size() >= kMaxTextTextures)
            EvictOldest(texts, [](Text& t) { SDL_DestroyTexture(t.texture); });
        return &(texts[key] = {texture, w, h, fontHeight, ++clock});
    }
};

// --- Creation ---

SdlBackend::SdlBackend() = default;

// Every failure after AcquireSdl just returns: subsystems_ is set straight away, so the destructor
// of the half-built object frees what exists and gives SDL back. If AcquireSdl itself fails,
// subsystems_ stays empty and nothing is released.
std::unique_ptr<SdlBackend> SdlBackend::CreateWindow(const std::string& title, int width,
                                                     int height) {
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    if (!AcquireSdl(SDL_INIT_VIDEO)) return nullptr;
    b->subsystems_ = SDL_INIT_VIDEO;
    b->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE);
    if (b->window_ == nullptr) {
        Debug::LogError(std::string("No window: ") + SDL_GetError());
        return nullptr;
    }
    b->renderer_ =
        SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // With no flags SDL may choose any driver it has, software included, so a machine without
    // acceleration still gets a window.
    if (b->renderer_ == nullptr) b->renderer_ = SDL_CreateRenderer(b->window_, -1, 0);
    if (b->renderer_ == nullptr) {
        Debug::LogError(std::string("No renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    b->resources_ = std::make_unique<Resources>();
    b->resources_->renderer = b->renderer_;
    // Triangles without an image blend by the renderer's mode, which starts as none. Without this
    // a half-transparent colour would replace what is under it.
    SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
    // FrameArea holds later frames to this shape: a window opened at 400 by 800 gives 0.5.
    b->shape_ = static_cast<float>(width) / static_cast<float>(height);
    // The input source finds the frame's place in the window through it.
    SDL_SetWindowData(b->window_, kWindowBackend, b.get());
    return b;
}

std::unique_ptr<SdlBackend> SdlBackend::CreateOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        Debug::LogError("Off-screen back end needs a positive size, not " + std::to_string(width) +
                        "x" + std::to_string(height));
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    // The software renderer needs no video driver, so this works with no display at all.
    if (!AcquireSdl(0)) return nullptr;
    // A zero mask is still a value, and it tells the destructor that SDL was acquired. An empty
    // optional would leave the library count one too high.
    b->subsystems_ = 0;
    b->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (b->surface_ == nullptr) {
        Debug::LogError(std::string("No off-screen surface: ") + SDL_GetError());
        return nullptr;
    }
    b->renderer_ = SDL_CreateSoftwareRenderer(b->surface_);
    if (b->renderer_ == nullptr) {
        Debug::LogError(std::string("No software renderer: ") + SDL_GetError());
        return nullptr;
    }
    b->resources_ = std::make_unique<Resources>();
    b->resources_->renderer = b->renderer_;
    // The surface never changes size, so these are set once here; BeginFrame updates them only for
    // a window.
    b->frameWidth_ = width;
    b->frameHeight_ = height;
    SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
    return b;
}

SdlBackend::~SdlBackend() {
    // Fonts must also be closed before ReleaseSdl, which may shut SDL_ttf down, so that call comes
    // last. The renderer goes before the surface or window it draws to.
    resources_.reset(); // textures go before their renderer
    if (frame_ != nullptr) SDL_DestroyTexture(frame_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (subsystems_) ReleaseSdl(*subsystems_);
}

// --- Frame ---

int SdlBackend::width() const {
    if (surface_ != nullptr) return surface_->w;
    return static_cast<int>(FrameArea().width);
}

int SdlBackend::height() const {
    if (surface_ != nullptr) return surface_->h;
    return static_cast<int>(FrameArea().height);
}

// A window opened at 400 by 800 has shape 0.5. Resized to 1000 by 600, it gets a frame 300 wide
// starting at x 350. At 400 by 1000 the fitted width of 500 doesn't fit, so the frame takes the
// whole window and is taller than the first shape.
Rect SdlBackend::FrameArea() const {
    int w = 0, h = 0;
    // While a render target is set, SDL gives the size of that texture instead of the window.
    // BeginFrame therefore measures before it sets the target, and EndFrame after it clears it.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const auto fitted = static_cast<int>(std::lround(static_cast<float>(h) * shape_));
    if (shape_ <= 0 || fitted >= w) return {0, 0, static_cast<float>(w), static_cast<float>(h)};
    return {static_cast<float>((w - fitted) / 2), 0, static_cast<float>(fitted),
            static_cast<float>(h)};
}

void SdlBackend::BeginFrame(Color clear) {
    if (window_ != nullptr) {
        int w = width(), h = height();
        if (frame_ == nullptr || w != frameWidth_ || h != frameHeight_) {
            // The window was resized (or this is the first frame): a new frame texture to match.
            if (frame_ != nullptr) SDL_DestroyTexture(frame_);
            // A minimised window can measure 0, and SDL refuses a texture with no width or height,
            // hence the minimum of 1.
            frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, std::max(w, 1), std::max(h, 1));
            if (frame_ == nullptr)
                Debug::LogWarning(std::string("Drawing straight to the window, no screenshots: ") +
                                  SDL_GetError());
            frameWidth_ = w;
            frameHeight_ = h;
        }
        SDL_SetRenderTarget(renderer_, frame_);
    }
    // Clipping left over from earlier drawing must not cut into the new frame.
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Without a frame texture the viewport does its work: x 0 still means the left edge of the
    // frame, not of the window, so callers draw with the same coordinates either way.
    if (window_ != nullptr && frame_ == nullptr) {
        const SDL_Rect area = ToSdlRect(FrameArea());
        SDL_RenderSetViewport(renderer_, &area);
    }
    SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    inFrame_ = true;
}

// Each three vertices in a row make one triangle, with no index list. An empty image path means
// plain vertex colours.
void SdlBackend::DrawTriangles(const std::vector<RenderVertex>& vertices,
                               const std::string& imagePath) {
    if (vertices.size() < 3) return;
    SDL_Texture* texture = imagePath.empty() ? nullptr : Image(imagePath);
    // The load error was logged once by Image; solid magenta with no texture keeps the gap visible
    // on screen.
    const bool missing = !imagePath.empty() && texture == nullptr;
    std::vector<SDL_Vertex> out;
    out.reserve(vertices.size());
    for (const RenderVertex& v : vertices) {
        SDL_Color c = missing ? SDL_Color{255, 0, 255, 255} : ToSdl(v.color);
        out.push_back({{v.position.x, v.position.y}, c, {v.uv.x, v.uv.y}});
    }
    // Vertices left over after the last full triangle are dropped: 7 vertices draw 6, because SDL
    // rejects a count that isn't a multiple of 3.
    int count = static_cast<int>(out.size() - out.size() % 3);
    if (SDL_RenderGeometry(renderer_, texture, out.data(), count, nullptr, 0) != 0 &&
        !resources_->geometryFailed) {
        resources_->geometryFailed = true;
        Debug::LogError(std::string("Triangles could not be drawn: ") + SDL_GetError());
    }
}

void SdlBackend::DrawText(const std::string& text, Vector2 center, float pixelSize, Color color,
                          float degrees) {
    if (text.empty() || pixelSize <= 0) return;
    int pointSize = PointSizeFor(pixelSize);
    const Resources::Text* t = resources_->TextFor(text, pointSize);
    if (t == nullptr) return;
    // The scale makes one line of the font exactly pixelSize high. At 20 pixels with a font height
    // of 24, a texture of 120 by 24 is drawn 100 by 20. A text of several lines grows in
    // proportion.
    float scale = pixelSize / static_cast<float>(t->fontHeight);
    float w = static_cast<float>(t->width) * scale;
    float h = static_cast<float>(t->height) * scale;
    // The rectangle is centred on the given point, and the null pivot in the copy below turns it
    // about its own middle, so the text stays in place at any angle.
    SDL_FRect dst{center.x - w * 0.5f, center.y - h * 0.5f, w, h};
    SDL_Color c = ToSdl(color);
    // The tint stays on the cached texture after the draw, so both the colour and the alpha have
    // to be set each time or the last user's would show.
    SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture, c.a);
    // SDL turns clockwise on its downward y.
    SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, -degrees, nullptr, SDL_FLIP_NONE);
}

// Uses the same point size and scale as DrawText, so layouts match what is drawn. It only asks the
// font for sizes and makes no texture, so measuring doesn't push texts out of the cache.
Vector2 SdlBackend::MeasureText(const std::string& text, float pixelSize) {
    int pointSize = PointSizeFor(pixelSize);
    TTF_Font* font = resources_->FontFor(pointSize);
    // With no font, a rough guess keeps layouts from collapsing to nothing: "abcd" at 20 pixels
    // counts as 44 by 20.
    if (font == nullptr) return {0.55f * pixelSize * static_cast<float>(text.size()), pixelSize};
    float scale = pixelSize / static_cast<float>(TTF_FontHeight(font));
    std::vector<std::string_view> lines = SplitLines(text);
    int widest = 0;
    for (std::string_view line : lines) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, std::string(line).c_str(), &w, &h);
        widest = std::max(widest, w);
    }
    // The first line takes the font's height and each further one the line spacing. With 24 and
    // 26, two lines are 50 tall, or 25 once scaled for a pixel size of 12.
    int tall = TTF_FontHeight(font) + TTF_FontLineSkip(font) * static_cast<int>(lines.size() - 1);
    return {static_cast<float>(widest) * scale, static_cast<float>(tall) * scale};
}

void SdlBackend::SetClipRect(std::optional<Rect> rect) {
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Whole pixels whose centres lie inside.
    int x0 = Mathf::RoundToInt(rect->xMin()), y0 = Mathf::RoundToInt(rect->yMin());
    // Both edges are rounded, rather than the width, so neighbouring rectangles meet without a gap
    // or an overlap. From 10.4 to 20.6 becomes 10 to 21, which is 11 pixels. A reversed rectangle
    // gets size 0, not a negative one.
    int x1 = Mathf::RoundToInt(rect->xMax()), y1 = Mathf::RoundToInt(rect->yMax());
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlBackend::EndFrame() {
    // A call without a matching BeginFrame must not present, since nothing new was drawn.
    if (!inFrame_) return;
    inFrame_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (frame_ != nullptr) {
        // The window has to be the target again before FrameArea is asked and before anything
        // below is drawn; otherwise the frame would be copied onto itself.
        SDL_SetRenderTarget(renderer_, nullptr);
        // Bars beside a frame narrower than the window.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect area = ToSdlRect(FrameArea());
        SDL_RenderCopy(renderer_, frame_, nullptr, &area);
    }
    SDL_RenderPresent(renderer_);
}

// --- Reading frames back ---

SDL_Surface* SdlBackend::CopyFrame() {
    if (window_ != nullptr && frame_ == nullptr) {
        Debug::LogError("No finished frame to read");
        return nullptr;
    }
    // RGBA32 means the bytes lie in memory as red, green, blue, alpha on any processor, which
    // ReadPixels relies on.
    SDL_Surface* copy =
        SDL_CreateRGBSurfaceWithFormat(0, frameWidth_, frameHeight_, 32, SDL_PIXELFORMAT_RGBA32);
    if (copy == nullptr) {
        Debug::LogError(std::string("No surface for the frame: ") + SDL_GetError());
        return nullptr;
    }
    // The target is put back after the read, so a capture taken in the middle of a frame doesn't
    // send the rest of its drawing elsewhere.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, frame_); // off screen, null: the surface itself
    int failed =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, copy->pixels, copy->pitch);
    SDL_SetRenderTarget(renderer_, previous);
    if (failed != 0) {
        Debug::LogError(std::string("The frame could not be read: ") + SDL_GetError());
        SDL_FreeSurface(copy);
        return nullptr;
    }
    return copy;
}

namespace {

// The stream only points at the buffer and doesn't own it, so the vector must outlive the stream.
std::vector<uint8_t>& BufferOf(SDL_RWops* stream) {
    return *static_cast<std::vector<uint8_t>*>(stream->hidden.unknown.data1);
}

// An SDL stream that appends what is written to a byte buffer.
SDL_RWops* BufferStream(std::vector<uint8_t>& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops* s) { return static_cast<Sint64>(BufferOf(s).size()); };
    rw->seek = [](SDL_RWops* s, Sint64 offset, int whence) -> Sint64 {
        // Append only: the one seek answered asks where the end is.
        if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END))
            return static_cast<Sint64>(BufferOf(s).size());
        return SDL_SetError("a screenshot buffer can't seek");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) -> size_t {
        const auto* p = static_cast<const uint8_t*>(data);
        // The size SDL passes is per item, so size times count bytes are added. The return value
        // counts items, not bytes, as SDL expects; fewer than count would mean a failed write.
        BufferOf(s).insert(BufferOf(s).end(), p, p + size * count);
        return count;
    };
    rw->close = [](SDL_RWops* s) -> int {
        SDL_FreeRW(s);
        return 0;
    };
    return rw;
}

// Writes the whole file or reports why not: a full disk shows only at the flush or the close.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The flush runs even after a short write, and the order of the test keeps that earlier
    // failure from being overwritten by a successful flush.
    ok = std::fflush(f) == 0 && ok;
    if (!ok) why = std::strerror(errno);
    // The file is closed in every case, but its error is taken only if all went well before, so
    // that why keeps the first cause.
    if (std::fclose(f) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

} // namespace

bool SdlBackend::SaveScreenshot(const std::string& path) {
    SDL_Surface* frame = CopyFrame();
    if (frame == nullptr) return false;
    // Encoded in memory first, so that every failure to write the file is seen and reported.
    std::vector<uint8_t> png;
    SDL_RWops* stream = BufferStream(png);
    // The last argument has SDL_image close the stream, which frees it through the close function
    // above. The bytes stay in png, which belongs to this method.
    const bool encoded = stream != nullptr && IMG_SavePNG_RW(frame, stream, 1) == 0;
    SDL_FreeSurface(frame);
    if (!encoded) {
        Debug::LogError("Screenshot " + path + " could not be encoded: " + IMG_GetError());
        return false;
    }
    std::string why;
    if (!WriteFile(path, png, why)) {
        Debug::LogError("Screenshot " + path + " could not be written: " + why);
        return false;
    }
    return true;
}

// Copies the whole frame for a single pixel, so a test that looks at many should call ReadPixels
// once. With a width of 100, pixel 5,2 is entry 205. A bad position or a failed read gives the
// clear colour.
Color SdlBackend::ReadPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= frameWidth_ || y >= frameHeight_) {
        Debug::LogError("Pixel " + std::to_string(x) + "," + std::to_string(y) +
                        " is outside the frame");
        return Color::clear();
    }
    std::vector<Color> pixels = ReadPixels();
    return pixels.empty() ? Color::clear() : pixels[static_cast<size_t>(y * frameWidth_ + x)];
}

std::vector<Color> SdlBackend::ReadPixels() {
    std::vector<Color> pixels;
    SDL_Surface* frame = CopyFrame();
    if (frame == nullptr) return pixels;
    pixels.reserve(static_cast<size_t>(frame->w * frame->h));
    for (int y = 0; y < frame->h; ++y) {
        // Rows are found by pitch, not by width times 4, because a surface may pad its rows.
        const auto* row = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch;
        for (int x = 0; x < frame->w; ++x) {
            const Uint8* p = row + x * 4;
            pixels.push_back({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f});
        }
    }
    SDL_FreeSurface(frame);
    return pixels;
}

// The cache has no limit: each path keeps its texture until the back end goes. The map owns the
// texture, so callers must not destroy it.
SDL_Texture* SdlBackend::Image(const std::string& path) {
    auto& images = resources_->images;
    if (auto it = images.find(path); it != images.end()) return it->second;
    SDL_Texture* texture = IMG_LoadTexture(renderer_, path.c_str());
    if (texture == nullptr) {
        Debug::LogError("Image " + path + " could not be loaded (" + IMG_GetError() +
                        "); drawing it magenta");
    } else {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    images[path] = texture; // a failure is remembered too, so it is reported once
    return texture;
}

// --- Input ---

namespace {

// The ranges are mapped by offset, so KeyCode must list its letters, digits and function keys in
// unbroken runs as SDL does: SDLK_c is 2 past SDLK_a and gives the value 2 past A. Keys that
// aren't listed give None, which Poll drops.
KeyCode MapKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape; // Android's back button
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    default:
        return KeyCode::None;
    }
}

// Drawable size of a window: what the back end draws and the engine calls the screen.
void DrawableSize(SDL_Window* window, int& w, int& h) {
    SDL_GetWindowSize(window, &w, &h);
    // The two sizes differ on high-density displays, where a window of 800 by 600 may draw 1600 by
    // 1200 pixels. Without a renderer the window size stands.
    if (SDL_Renderer* r = SDL_GetRenderer(window)) SDL_GetRendererOutputSize(r, &w, &h);
}

// A point in window coordinates (y down) as engine screen pixels (origin bottom left).
Vector2 ToScreen(Uint32 windowId, float x, float y, bool normalised) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr) window = SDL_GetKeyboardFocus();
    if (window == nullptr) return {x, y};
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    DrawableSize(window, dw, dh);
    // SDL gives touches as fractions of the window from 0 to 1, and the mouse in window units;
    // this brings touches to the same units.
    if (normalised) {
        x *= static_cast<float>(ww);
        y *= static_cast<float>(wh);
    }
    float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
    Rect area{0, 0, static_cast<float>(dw), static_cast<float>(dh)};
    // CreateWindow stores the back end under this key. A window without one counts as all frame.
    if (const auto* backend =
            static_cast<const SdlBackend*>(SDL_GetWindowData(window, kWindowBackend)))
        area = backend->FrameArea();
    // Take an 800 by 600 window drawing 1600 by 1200, with a frame 600 wide at x 500. A click at
    // 400,300 scales to 800,600 and gives 300,600, the middle of the frame. A click in the left
    // bar gives a negative x.
    return {x * sx - area.x, area.yMax() - y * sy};
}

} // namespace

// Takes its own share of SDL, so it can be made before or after a back end and outlive it. If SDL
// fails to start, Poll returns empty frames.
SdlInputSource::SdlInputSource() { initialised_ = AcquireSdl(SDL_INIT_EVENTS); }

SdlInputSource::~SdlInputSource() {
    if (initialised_) ReleaseSdl(SDL_INIT_EVENTS);
}

// Returns -1 for an unknown finger unless allocate is set, which Poll does only for a finger going
// down. Moves and lifts of a touch whose start was not seen are thus dropped.
int SdlInputSource::FingerFor(int64_t touchId, int64_t fingerId, bool allocate) {
    auto key = std::make_pair(touchId, fingerId);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    // Lowest free id from 1; 0 is the mouse.
    int id = 1;
    // Ids are reused once free: with fingers 1 and 2 down, lifting the first lets the next touch
    // be 1 again while the other stays 2.
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const auto& f) { return f.second == id; }))
        ++id;
    fingers_[key] = id;
    return id;
}

// Empties the whole queue into one frame. Pointers and keys are listed in the order they came; for
// focus, pause and size the last event wins.
InputFrame SdlInputSource::Poll(int64_t) {
    using Kind = InputFrame::Pointer::Kind;
    InputFrame in;
    if (!initialised_) return in;
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
        switch (ev.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            in.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            in.pause = 1;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            in.pause = 0;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as a made-up mouse; they are handled as fingers below.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            // Only changes count, so each Down is followed by one Up or Cancel. A release that
            // arrives after focus loss has already cancelled the press is dropped here.
            if (down == mouseDown_) break;
            mouseDown_ = down;
            lastMouse_ = ToScreen(ev.button.windowID, static_cast<float>(ev.button.x),
                                  static_cast<float>(ev.button.y), false);
            in.pointers.push_back({0, down ? Kind::Down : Kind::Up, lastMouse_});
            break;
        }
        case SDL_MOUSEMOTION:
            // Moves are reported only while the button is held; there is no hovering.
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            lastMouse_ = ToScreen(ev.motion.windowID, static_cast<float>(ev.motion.x),
                                  static_cast<float>(ev.motion.y), false);
            in.pointers.push_back({0, Kind::Move, lastMouse_});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int id = FingerFor(ev.tfinger.touchId, ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
            if (id < 0) break;
            Vector2 p = ToScreen(ev.tfinger.windowID, ev.tfinger.x, ev.tfinger.y, true);
            Kind kind = ev.type == SDL_FINGERDOWN ? Kind::Down
                        : ev.type == SDL_FINGERUP ? Kind::Up
                                                  : Kind::Move;
            in.pointers.push_back({id, kind, p});
            // Erased only after the Up was added with its id. This frees the id for the next
            // touch, even one later in the same poll.
            if (kind == Kind::Up) fingers_.erase({ev.tfinger.touchId, ev.tfinger.fingerId});
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Holding a key makes the system send more key-down events; only the first is passed
            // on.
            if (ev.key.repeat != 0) break;
            KeyCode key = MapKey(ev.key.keysym.sym);
            if (key == KeyCode::None) break;
            (ev.type == SDL_KEYDOWN ? in.keysDown : in.keysUp).push_back(key);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                in.focus = 1;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // The cancel uses the last known position, since this event carries none. Clearing
                // mouseDown_ lets the next click start a new press.
                in.focus = 0;
                // The button may come up where we never hear of it; end the press now.
                if (mouseDown_) in.pointers.push_back({0, Kind::Cancel, lastMouse_});
                mouseDown_ = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                minimised_ = true;
                in.pause = 1;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                // Maximising a window that was never minimised sends an event too, and it must not
                // end a pause that had another cause.
                if (minimised_) in.pause = 0;
                minimised_ = false;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (SDL_Window* w = SDL_GetWindowFromID(ev.window.windowID))
                    DrawableSize(w, in.resizeWidth, in.resizeHeight);
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    return in;
}

} // namespace engine
