#pragma once
// The SDL2 front end: a resizable window that shows the rendered stage, letterboxed.
// The mouse is the finger, Escape the back key; typed text and editing keys go to the
// stage for the text field that has the keyboard; minimise and restore suspend and
// resume the app; closing the window exits. Frames run 30 times a second; a frame
// in which nothing changed draws nothing.
//
// Keys reach the stage as KeyEvents (phase down and up) named "back" (Escape), "enter",
// "tab", "deleteBack" (Backspace), "deleteForward" (Delete), "left", "right", "up",
// "down", "home", "end", "selectAll" (Ctrl+A), or the key's own lower-case name ("a",
// "space", "f1"). Typed text and pasted text (Ctrl+V, the clipboard) arrive through
// Stage::textInput.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/DisplayConfig.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace wd {

class Application;

class Window {
public:
    // Opens the window at the device's pixel size, shrunk to fit the screen when it is
    // bigger; none, with the reason in *error, when no window can be made.
    [[nodiscard]] static std::unique_ptr<Window> open(Application& app, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Runs frames until the window is closed, or after quitAfterFrames frames; the exit code.
    int run(std::optional<int> quitAfterFrames = std::nullopt);

    // Handles every event that is waiting; false once the window was asked to close.
    bool pumpEvents();
    void handle(const SDL_Event& event);
    // One frame: the event loop, then drawing and showing when anything changed. True when it drew.
    bool frame();
    [[nodiscard]] bool closeRequested() const { return closeRequested_; }

    // How the window's pixels map onto the content area at its current size.
    [[nodiscard]] const platform::DisplayConfig& config() const { return config_; }
    // Takes the window's current size (done on every resize event).
    void updateSize();
    // Red, green, blue, alpha of a pixel of what the window shows; none outside it.
    [[nodiscard]] std::optional<std::array<std::uint8_t, 4>> readPixel(int x, int y);
    [[nodiscard]] SDL_Window* sdlWindow() const { return window_; }
    [[nodiscard]] std::uint64_t framesShown() const { return framesShown_; }

private:
    Window(Application& app, SDL_Window* window, SDL_Renderer* renderer);
    void present();
    void touchAt(platform::TouchPhase phase, int windowX, int windowY);
    void keyEvent(const SDL_Event& event, bool down);

    Application& app_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    platform::DisplayConfig config_;
    int windowWidth_ = 0, windowHeight_ = 0;  // in window coordinates (the mouse's)
    bool fingerDown_ = false;
    bool closeRequested_ = false;
    bool textureFilled_ = false;
    std::uint64_t framesShown_ = 0;
    int badgeShown_ = 0;
};

// The content area of the device shown at a window's pixel size, centred with black strips.
[[nodiscard]] platform::DisplayConfig letterboxFor(int pixelWidth, int pixelHeight, double contentWidth,
                                                   double contentHeight, const std::string& imageSuffix);

}  // namespace wd
