/*
 * Translates SDL events into touches, keys, text and suspend or resume calls on the application,
 * and shows the picture its renderer draws. run alternates pumpEvents, which feeds waiting events
 * to handle, with frame, which advances the application, copies the renderer's cairo surface into
 * one streaming texture and presents it. updateSize ties the parts together: it computes config_,
 * hands it to the renderer and makes the texture at the same pixel size, so it has to run before
 * the first frame and after each resize. touchAt and readPixel rely on that same config_.
 */
#include "app/Window.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>

#include "app/Application.h"

namespace wd {
namespace {

using platform::Millis;

// Keys that do the same job share one name: the Android back key acts as Escape and the keypad's
// Enter as Return. No value means that keyName falls back to SDL's own name.
std::optional<std::string> editingKeyName(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return "back";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "enter";
    case SDLK_TAB: return "tab";
    case SDLK_BACKSPACE: return "deleteBack";
    case SDLK_DELETE: return "deleteForward";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    default: return std::nullopt;
    }
}

std::string keyName(SDL_Keycode sym) {
    if (auto name = editingKeyName(sym)) return *name;
    // SDL gives an empty string for a key it has no name for; keyEvent drops such keys. The lambda
    // below takes unsigned char because tolower is undefined for negative values, which bytes of
    // non-ASCII names can be.
    std::string name = SDL_GetKeyName(sym);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

}  // namespace

// The smaller of the two ratios fits the whole content, and the space left over is split evenly.
// Content of 800 x 1200 in a window of 1000 x 1200 gives ratios 1.25 and 1, so scale 1, offsetX
// 100 and offsetY 0. The content sizes are divisors and must be above zero.
platform::DisplayConfig letterboxFor(int pixelWidth, int pixelHeight, double contentWidth, double contentHeight,
                                     const std::string& imageSuffix) {
    platform::DisplayConfig c;
    // At least one pixel each way keeps the scale positive and the texture size valid.
    c.pixelWidth = std::max(1, pixelWidth);
    c.pixelHeight = std::max(1, pixelHeight);
    c.contentWidth = contentWidth;
    c.contentHeight = contentHeight;
    c.scale = std::min(c.pixelWidth / contentWidth, c.pixelHeight / contentHeight);
    c.offsetX = (c.pixelWidth - contentWidth * c.scale) / 2;
    c.offsetY = (c.pixelHeight - contentHeight * c.scale) / 2;
    c.imageSuffix = imageSuffix;
    return c;
}

std::unique_ptr<Window> Window::open(Application& app, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // The click that brings the window to the front also counts as a touch; without the hint SDL
    // may swallow it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SDL keeps the screen saver off by default while video runs.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start the video system");

    int width = app.device().pixelWidth, height = app.device().pixelHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        // One factor for both sides keeps the device's proportions. A device of 800 x 1200 on a
        // usable area of 1600 x 900 gives min(2, 0.75), so a window of 600 x 900. When SDL cannot
        // tell the usable area, the device's size stands.
        const double f = std::min(static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height);
        width = std::max(1, static_cast<int>(width * f));
        height = std::max(1, static_cast<int>(height * f));
    }
    SDL_Window* window = SDL_CreateWindow("Wendrake", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("cannot open the window");
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // Without a usable graphics driver the software renderer still shows the game, only slower.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("cannot draw into the window");
    }
    SDL_SetWindowMinimumSize(window, 100, 150);
    // The constructor is private, so make_unique cannot be used. From here the destructor releases
    // the window, the renderer and the video system; the failure paths above do it by hand.
    std::unique_ptr<Window> w(new Window(app, window, renderer));
    w->updateSize();
    return w;
}

Window::Window(Application& app, SDL_Window* window, SDL_Renderer* renderer)
    : app_(app), window_(window), sdlRenderer_(renderer) {
    // SDL sends SDL_TEXTINPUT events only while text input is on.
    SDL_StartTextInput();
}

// Releases in reverse order of making: the texture belongs to the renderer and the renderer to the
// window.
Window::~Window() {
    SDL_StopTextInput();
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(sdlRenderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::updateSize() {
    // Read before the early return below, because touchAt needs the current window coordinates
    // even when the pixel size has not changed.
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    int pw = 0, ph = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph) != 0 || pw <= 0 || ph <= 0) pw = windowWidth_, ph = windowHeight_;
    if (texture_ && pw == config_.pixelWidth && ph == config_.pixelHeight) return;
    const auto& device = app_.device().display;
    config_ = letterboxFor(pw, ph, app_.stage().width(), app_.stage().height(), device.imageSuffix);
    app_.renderer().setConfig(config_);
    if (texture_) SDL_DestroyTexture(texture_);
    // ARGB8888 matches the memory layout of cairo's 32-bit image surfaces, so frame can copy rows
    // without converting them.
    texture_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, config_.pixelWidth,
                                 config_.pixelHeight);
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    // The new texture has no picture yet. This makes the next frame fill it even if the stage has
    // not changed, and keeps present from showing it before then.
    textureFilled_ = false;
}

// On the manual clock there is no waiting: each pass moves time on by one interval. On the real
// clock the loop sleeps until next is due. quitAfterFrames counts calls of frame, including those
// that draw nothing.
int Window::run(std::optional<int> quitAfterFrames) {
    const platform::Clock& clock = app_.clock();
    const Millis interval = platform::EventLoop::frameInterval();
    Millis next = clock.now();
    int frames = 0;
    while (pumpEvents()) {
        if (auto* manual = app_.manualClock()) {
            manual->advance(interval);
        } else if (const Millis now = clock.now(); now < next) {
            // Sleep until the next frame or the next event, whichever comes first.
            SDL_Event event;
            // An event that ends the wait is already off the queue, so it is handled here. The
            // loop then starts over, which lets a close request end it before another frame.
            if (SDL_WaitEventTimeout(&event, static_cast<int>((next - now).count()))) handle(event);
            continue;
        }
        frame();
        if (quitAfterFrames && ++frames >= *quitAfterFrames) {
            app_.exit();
            break;
        }
        next += interval;
        // With an interval of 33 ms and a frame due at 1000, finishing at 1010 makes the next one
        // due at 1033. Finishing at 1100 would leave 1033 in the past, so it becomes 1133 and the
        // missed frames are dropped.
        if (const Millis now = clock.now(); next < now) next = now + interval;  // fell behind: no burst
    }
    return 0;
}

// Stops at a close request and leaves later events in the queue, since the application has been
// told to exit by then.
bool Window::pumpEvents() {
    SDL_Event event;
    while (!closeRequested_ && SDL_PollEvent(&event)) handle(event);
    return !closeRequested_;
}

void Window::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        app_.exit();
        closeRequested_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        // Closing the last window makes SDL send SDL_QUIT after this event. pumpEvents stops at
        // the first of the two, so exit is not called again for the second.
        case SDL_WINDOWEVENT_CLOSE:
            app_.exit();
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: updateSize(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            fingerDown_ = false;
            app_.suspend();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        // Maximizing and the first showing arrive here too, so resume is also called when no
        // suspend came before it.
        case SDL_WINDOWEVENT_SHOWN: app_.resume(); break;
        // The system may have lost the window's contents; the last picture is shown again without
        // running a frame.
        case SDL_WINDOWEVENT_EXPOSED: present(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The button's release may never reach a window without focus, so the touch is
            // cancelled rather than ended. Later motion and release are ignored until a new press.
            if (fingerDown_) {
                fingerDown_ = false;
                SDL_CaptureMouse(SDL_FALSE);
                app_.stage().cancelAllTouches();
            }
            break;
        default: break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
            fingerDown_ = true;
            // Capture keeps motion and the release coming when the pointer leaves the window
            // during a drag.
            SDL_CaptureMouse(SDL_TRUE);
            touchAt(platform::TouchPhase::Began, e.button.x, e.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (fingerDown_) touchAt(platform::TouchPhase::Moved, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
            fingerDown_ = false;
            SDL_CaptureMouse(SDL_FALSE);
            touchAt(platform::TouchPhase::Ended, e.button.x, e.button.y);
        }
        break;
    case SDL_KEYDOWN: keyEvent(e, true); break;
    case SDL_KEYUP: keyEvent(e, false); break;
    case SDL_TEXTINPUT: app_.textInput(e.text.text); break;
    default: break;
    }
}

// In a window 400 wide with 800 pixels across, x 100 becomes pixel 200. Points on the black strips
// are passed on as well, not clamped to the content.
void Window::touchAt(platform::TouchPhase phase, int windowX, int windowY) {
    // Window coordinates to drawn pixels (they differ on high-density screens), then content.
    const double px = windowWidth_ > 0 ? windowX * static_cast<double>(config_.pixelWidth) / windowWidth_ : windowX;
    const double py = windowHeight_ > 0 ? windowY * static_cast<double>(config_.pixelHeight) / windowHeight_ : windowY;
    const platform::Point p = config_.pixelToContent(px, py);
    app_.stage().touch(phase, p.x, p.y);
}

void Window::keyEvent(const SDL_Event& e, bool down) {
    const SDL_Keycode sym = e.key.keysym.sym;
    const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
    const auto phase = down ? platform::KeyPhase::Down : platform::KeyPhase::Up;
    // Both phases are swallowed, so the stage does not also see a "v" key.
    if (ctrl && sym == SDLK_v) {
        if (down && SDL_HasClipboardText()) {
            char* text = SDL_GetClipboardText();
            if (text) {
                app_.textInput(text);
                // SDL hands over a copy of the clipboard text that the caller has to free.
                SDL_free(text);
            }
        }
        return;
    }
    std::string name = ctrl && sym == SDLK_a ? std::string("selectAll") : keyName(sym);
    if (name.empty()) return;
    // Holding Escape goes back once.
    if (e.key.repeat && name == "back") return;
    // Repeats of other keys do pass, so a held Backspace goes on deleting.
    app_.key(platform::KeyEvent{phase, std::move(name)});
}

bool Window::frame() {
    // Runs before the suspended check, so the application's frame and the badge in the title carry
    // on while nothing is drawn.
    app_.runFrame();
    // The desktop's stand-in for the app icon's badge: the count in the window's title.
    if (app_.appIconBadge() != badgeShown_) {
        badgeShown_ = app_.appIconBadge();
        const std::string title = badgeShown_ > 0 ? "Wendrake (" + std::to_string(badgeShown_) + ")" : "Wendrake";
        SDL_SetWindowTitle(window_, title.c_str());
    }
    if (app_.isSuspended()) return false;
    // Rendering is tried first in either case. An unchanged stage ends the frame only if the
    // texture already holds its picture; after a resize it is copied regardless.
    if (!app_.renderer().renderIfDirty() && textureFilled_) return false;
    if (!app_.renderer().surface() || !texture_) return false;
    cairo_surface_t* surface = app_.renderer().surface();
    // Cairo requires a flush before its pixels are read directly. The stride goes along because
    // rows may be padded.
    cairo_surface_flush(surface);
    SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
    textureFilled_ = true;
    present();
    ++framesShown_;
    return true;
}

void Window::present() {
    if (!texture_ || !textureFilled_) return;
    SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
    // After a present the back buffer's contents are undefined, so each one starts from a cleared
    // buffer.
    SDL_RenderClear(sdlRenderer_);
    SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(sdlRenderer_);
}

std::optional<std::array<std::uint8_t, 4>> Window::readPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= config_.pixelWidth || y >= config_.pixelHeight || !texture_ || !textureFilled_)
        return std::nullopt;
    // Draw the frame again into the back buffer and read it there, before any present.
    SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
    SDL_RenderClear(sdlRenderer_);
    SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
    SDL_Rect r{x, y, 1, 1};
    std::uint32_t pixel = 0;
    if (SDL_RenderReadPixels(sdlRenderer_, &r, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) return std::nullopt;
    // Comes after the read because presenting invalidates the back buffer. The value read is laid
    // out as 0xAARRGGBB: 0xFF336699 gives 0x33, 0x66, 0x99 and alpha 0xFF.
    SDL_RenderPresent(sdlRenderer_);
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                                       static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 24)};
}

}  // namespace wd
