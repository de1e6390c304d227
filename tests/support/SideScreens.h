#pragma once
// A private application for the side screens (account, options, text document): the real
// main menu, a scripted backend that the test answers, and a connection the test turns off.
// The finger taps through the stage; text is typed into the field that has the keyboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/TreeDump.h"
#include "support/AppBackends.h"
#include "support/ModalHarness.h"
#include "support/ScriptedTransport.h"
#include "support/TestApplication.h"

namespace wdtest {

using ReachableConnectivity = OnlineConnectivity;

struct SideScreens {
    wd::testing::ScriptedTransport* transport = nullptr;
    TestApplication app;

    explicit SideScreens(std::vector<std::pair<std::string, std::string>> settings = {})
        : app(800, 1200, scriptedBackend(transport), std::move(settings)) {}
    // On a backend of the test's own (then `transport` stays null).
    SideScreens(wd::Application::Backend backend, std::vector<std::pair<std::string, std::string>> settings)
        : app(800, 1200, std::move(backend), std::move(settings)) {}

    // Frames until the condition holds, for at most ten seconds of the manual clock.
    template <class F>
    bool waitFor(F done) {
        for (int i = 0; i < 600 && !done(); ++i) app->advance(platform::Millis{17});
        return done();
    }

    void wait(platform::Millis by) { app->advance(by); }
    void wait(int ms) { wait(platform::Millis{ms}); }
    [[nodiscard]] const std::string& localize(const char* key) { return app->localizedStrings().localize(key); }

    bool tapAt(double x, double y, platform::Millis hold = platform::Millis{50}) {
        const bool took = app->stage().touch(platform::TouchPhase::Began, x, y);
        wait(hold);
        app->stage().touch(platform::TouchPhase::Ended, x, y);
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
    void type(const std::string& text) { app->textInput(text); }
    void press(const std::string& keyName) {
        app->key({platform::KeyPhase::Down, keyName});
        app->key({platform::KeyPhase::Up, keyName});
    }

    // Opens a menu word's screen with a tap on its first tile, and waits out the slide.
    void openFromMenu(const std::string& word) {
        auto* menu = app->sceneManager().scene("mainMenuScene");
        ASSERT_NE(menu, nullptr);
        auto* tiles = findNamed(*menu->view(), "menuTiles");
        ASSERT_NE(tiles, nullptr);
        const platform::DisplayObject* first = findNamed(*tiles, word);
        ASSERT_NE(first, nullptr) << word;
        tap(first);
        // The slide, then the show's end.
        waitFor([&] { return current() == word + "Scene" && !app->helperMethods().sceneChangeIsUnderWay(); });
        wait(300);
    }
    [[nodiscard]] std::string current() { return app->sceneManager().currentSceneName(); }

    // The last request whose method matches and whose URL holds `part`; null when none.
    [[nodiscard]] const wd::testing::ScriptedTransport::Sent* lastRequest(const std::string& method,
                                                                        const std::string& part) const {
        for (auto it = transport->sent.rbegin(); it != transport->sent.rend(); ++it)
            if (it->request.method == method && it->request.url.find(part) != std::string::npos) return &*it;
        return nullptr;
    }
    [[nodiscard]] std::size_t count(const std::string& method, const std::string& part) const {
        std::size_t n = 0;
        for (const auto& s : transport->sent)
            if (s.request.method == method && s.request.url.find(part) != std::string::npos) ++n;
        return n;
    }
    // Answers the last matching request; false when there is none pending.
    bool answer(const std::string& method, const std::string& part, int status, const std::string& body) {
        const auto* sent = lastRequest(method, part);
        if (!sent) return false;
        const bool ok = transport->answer(sent->id, status, body);
        wait(50);
        return ok;
    }

    // The alert on screen: its message, or empty.
    [[nodiscard]] std::string alertMessage() {
        const auto& m = app->alertView().currentAlertViewMessage();
        return app->alertView().currentAlertView() && m ? *m : std::string();
    }
    // Closes the alert on screen with its right (or only) button.
    void closeAlert() {
        if (auto* b = app->alertView().positiveButton()) tap(b);
        wait(400);
    }

    std::filesystem::path shoot(const std::string& name) {
        const auto file = ModalHarness::shotFolder() / (name + ".png");
        EXPECT_TRUE(app->renderer().writeStagePng(file)) << file;
        return file;
    }
};

}  // namespace wdtest
