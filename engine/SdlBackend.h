#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Render.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// Draws through SDL2: into a resizable window, or into an off-screen surface that needs no
// display (headless screenshots and tests).
class SdlBackend final : public IRenderBackend {
public:
    // Null, with the SDL error logged, when SDL can't give us one.
    static std::unique_ptr<SdlBackend> CreateWindow(const std::string& title, int width,
                                                    int height);
    static std::unique_ptr<SdlBackend> CreateOffscreen(int width, int height);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    int width() const override;
    int height() const override;
    void BeginFrame(Color clear) override;
    void DrawTriangles(const std::vector<RenderVertex>& vertices,
                       const std::string& imagePath) override;
    void DrawText(const std::string& text, Vector2 center, float pixelSize, Color color,
                  float degrees) override;
    Vector2 MeasureText(const std::string& text, float pixelSize) override;
    void SetClipRect(std::optional<Rect> rect) override;
    void EndFrame() override;
    bool SaveScreenshot(const std::string& path) override;

    // The last finished frame for tests: one pixel (origin top left), or all of them row by row
    // from the top (empty on failure, logged).
    Color ReadPixel(int x, int y);
    std::vector<Color> ReadPixels();

    SDL_Window* window() const { return window_; }
    // Where the frame lies in the window's drawable pixels (origin top left): all of it, or in
    // a window wider than the shape it was opened with, a band of that shape in the middle with
    // bars beside it, so a portrait game keeps its layout in a landscape window.
    Rect FrameArea() const;

private:
    struct Resources; // fonts, images and text textures

    SdlBackend();
    // The last finished frame as a new RGBA surface (caller frees), or null, logged.
    SDL_Surface* CopyFrame();
    SDL_Texture* Image(const std::string& path);

    std::optional<uint32_t> subsystems_; // the SDL subsystems we started, once SDL is up
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // off-screen target
    SDL_Renderer* renderer_ = nullptr;
    // In a window, frames are drawn here and copied to the window, so the finished frame can
    // still be read after it was presented.
    SDL_Texture* frame_ = nullptr;
    int frameWidth_ = 0, frameHeight_ = 0;
    float shape_ = 0; // width over height of the window when it was opened
    bool inFrame_ = false;
    std::unique_ptr<Resources> resources_;
};

// Window events as the engine's input: the left mouse button is finger 0, touch fingers are
// 1 and up, keys, focus, minimise, resize and quit.
class SdlInputSource final : public IInputSource {
public:
    SdlInputSource();
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    InputFrame Poll(int64_t frame) override;

private:
    int FingerFor(int64_t touchId, int64_t fingerId, bool allocate);

    bool initialised_ = false;
    bool mouseDown_ = false;
    Vector2 lastMouse_;
    bool minimised_ = false;
    std::map<std::pair<int64_t, int64_t>, int> fingers_; // SDL touch and finger to our finger id
};

} // namespace engine
