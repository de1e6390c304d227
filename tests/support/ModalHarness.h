#pragma once
// A private application with the toolkit's modal widgets built on it, the way the
// application object builds them: one UiContext handed to each. Time moves in frames on the
// manual clock (timers and transitions both run); the finger taps through the stage.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/LocalizedStrings.h"
#include "platform/Audio.h"
#include "platform/Keyboard.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "support/TestApplication.h"
#include "ui/AlertView.h"
#include "ui/AlertViewLogin.h"
#include "ui/ComposerGUIHelperMethods.h"
#include "ui/DropDownAlert.h"
#include "ui/ProgressHUD.h"
#include "ui/TableViewModalTemplate.h"
#include "ui/TextDocumentDisplayModalView.h"
#include "ui/UiContext.h"

namespace wdtest {

struct ModalHarness {
    TestApplication app;
    wd::ComposerGUIHelperMethods composer;
    wd::UiContext ui;
    wd::AlertView alertView{ui};
    wd::AlertViewLogin alertViewLogin{ui};
    wd::ProgressHUD progressHUD{ui, alertView};
    wd::DropDownAlert dropDownAlert{ui};
    wd::TextDocumentDisplayModalView textDocument{ui};
    wd::TableViewModalTemplate tableTemplate{ui};

    explicit ModalHarness(int pixelWidth = 800, int pixelHeight = 1200)
        : app(pixelWidth, pixelHeight),
          composer(app->files(), app->defaults(), app->stage().width(), app->stage().height()),
          ui{wd::UIServices{app->display(), app->stage(), app->timers(), app->transitions(), app->defaults(),
                            app->colors(), composer},
             app->clock(),
             app->keyboard(),
             app->eventBus(),
             app->device(),
             app->localizedStrings(),
             app->sounds(),
             app->appState()} {}

    [[nodiscard]] platform::Stage& stage() { return app->stage(); }
    [[nodiscard]] const std::string& localize(const char* key) { return app->localizedStrings().localize(key); }
    [[nodiscard]] platform::Millis now() { return app->clock().now(); }

    // Moves the clock on frame by frame, running timers and transitions.
    void wait(platform::Millis by) { app->advance(by); }
    void wait(int ms) { wait(platform::Millis{ms}); }

    // A short tap at a content point; true when something took the touch.
    bool tapAt(double x, double y, platform::Millis hold = platform::Millis{50}) {
        const bool took = stage().touch(platform::TouchPhase::Began, x, y);
        wait(hold);
        stage().touch(platform::TouchPhase::Ended, x, y);
        return took;
    }
    bool tap(const platform::DisplayObject* object, platform::Millis hold = platform::Millis{50}) {
        if (!object) {
            ADD_FAILURE() << "nothing to tap";
            return false;
        }
        const auto b = object->contentBounds();
        return tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, hold);
    }
    // Text typed on the keyboard, and keys pressed (down, then up).
    void type(const std::string& text) { app->textInput(text); }
    void press(const std::string& keyName) {
        app->key({platform::KeyPhase::Down, keyName});
        app->key({platform::KeyPhase::Up, keyName});
    }

    [[nodiscard]] std::vector<std::string> soundsPlayed() {
        return dynamic_cast<platform::RecordingAudio&>(app->audio()).played;
    }

    // The whole stage as a PNG in $WD_SHOTS_DIR (else the test temp directory); its path.
    std::filesystem::path shoot(const std::string& name) {
        const auto file = shotFolder() / (name + ".png");
        EXPECT_TRUE(app->renderer().writeStagePng(file)) << file;
        return file;
    }
    // One object alone, enlarged `zoom` times.
    std::filesystem::path shoot(const platform::DisplayObject& object, const std::string& name, int zoom) {
        const auto file = shotFolder() / (name + ".png");
        const auto b = object.contentBounds();
        const platform::PixelSize size{static_cast<int>(b.width() * zoom), static_cast<int>(b.height() * zoom)};
        EXPECT_TRUE(app->renderer().writePng(object, file, size)) << file;
        return file;
    }
    static std::filesystem::path shotFolder() {
        const char* dir = std::getenv("WD_SHOTS_DIR");
        std::filesystem::path folder =
            dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(::testing::TempDir()) / "wd-shots";
        std::filesystem::create_directories(folder);
        return folder;
    }
};

// A named object anywhere under `root`; null when none.
inline platform::DisplayObject* findNamed(const platform::DisplayObject& root, const std::string& name) {
    auto group = dynamic_cast<const platform::GroupObject*>(&root);
    if (!group) return nullptr;
    for (const auto& child : group->children()) {
        if (child->name() == name) return child.get();
        if (auto found = findNamed(*child, name)) return found;
    }
    return nullptr;
}

// Whether a picture of the stage (stageWidth content units wide) shows more than one colour
// inside a content rectangle: something is drawn there, not only a flat fill.
inline bool showsInk(const std::filesystem::path& png, const platform::Bounds& b, double stageWidth) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    bool ink = false;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const double k = w / stageWidth;
        const int x0 = std::max(0, static_cast<int>(b.xMin * k)), x1 = std::min(w, static_cast<int>(b.xMax * k));
        const int y0 = std::max(0, static_cast<int>(b.yMin * k)), y1 = std::min(h, static_cast<int>(b.yMax * k));
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        std::uint32_t first = 0;
        bool seen = false;
        for (int y = y0; y < y1 && !ink; ++y)
            for (int x = x0; x < x1 && !ink; ++x) {
                const auto p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
                if (!seen) first = p, seen = true;
                else ink = p != first;
            }
    }
    cairo_surface_destroy(s);
    return ink;
}

// Every text that shows under root (visible, not transparent, not empty) is drawn in the
// picture where the display tree puts it. Returns how many texts were checked.
inline int expectTextsDrawn(const std::filesystem::path& png, const platform::DisplayObject& root, double stageWidth) {
    int checked = 0;
    if (!root.isVisible() || root.alpha() <= 0) return 0;
    if (const auto* text = dynamic_cast<const platform::TextObject*>(&root); text && !text->text().empty()) {
        EXPECT_TRUE(showsInk(png, text->contentBounds(), stageWidth)) << "\"" << text->text() << "\" is not drawn";
        return 1;
    }
    if (const auto* group = dynamic_cast<const platform::GroupObject*>(&root))
        for (const auto& child : group->children()) checked += expectTextsDrawn(png, *child, stageWidth);
    return checked;
}

}  // namespace wdtest
