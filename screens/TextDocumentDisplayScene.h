#pragma once
// The text-document screen, "textDocumentDisplayScene": one whole document (rules, FAQ,
// credits, terms, privacy) under a navigation bar with its title and a back button, and, for
// the rules, a button that plays the preview video. The screen that opens it stays loaded
// underneath and is where the back action returns.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/SceneManager.h"
#include "platform/ScrollView.h"
#include "ui/UIServices.h"

namespace platform {
class Clock;
class VideoPlayer;
struct DeviceInfo;
}  // namespace platform

namespace wd {

class AlertView;
class AppState;
class HelperMethods;
class LocalizedStrings;
class NavigationBar;

// The scene parameters; a missing previousSceneName or alignment takes its default.
struct TextDocumentDisplayParams {
    std::optional<std::string> previousSceneName;
    std::optional<std::string> title;
    std::optional<std::string> textToDisplay;
    std::optional<std::string> alignment;  // "left" or "center"

    [[nodiscard]] platform::SceneParams toSceneParams() const;
    [[nodiscard]] static TextDocumentDisplayParams fromSceneParams(const platform::SceneParams& params);
};

class TextDocumentDisplayScene final : public platform::Scene {
public:
    static constexpr const char* sceneName = "textDocumentDisplayScene";
    static constexpr const char* defaultPreviousSceneName = "optionsScene";
    static constexpr const char* paragraphName = "paragraph";

    struct Services {
        const UIServices& ui;
        const platform::Clock& clock;
        const LocalizedStrings& strings;
        AppState& appState;
        HelperMethods& helperMethods;
        const platform::DeviceInfo& device;
        platform::VideoPlayer& videoPlayer;
        AlertView& alertView;  // says so when the desktop cannot play the video
        std::filesystem::path resourceDirectory;
    };

    explicit TextDocumentDisplayScene(Services services);

    void create(const platform::SceneEvent& event) override;
    void show(platform::ScenePhase phase, const platform::SceneParams& params) override;
    void hide(platform::ScenePhase phase) override;
    void destroy() override;

    void backAction();
    void playVideo();

    [[nodiscard]] NavigationBar* navigationBar() const { return bar_.get(); }
    [[nodiscard]] platform::ScrollView* scrollView() const { return scrollView_.get(); }
    [[nodiscard]] const std::vector<std::shared_ptr<platform::TextObject>>& paragraphs() const { return paragraphs_; }
    [[nodiscard]] const std::string& previousSceneName() const { return previous_; }
    [[nodiscard]] const std::string& alignment() const { return alignment_; }

private:
    Services s_;
    std::string previous_ = defaultPreviousSceneName;
    std::string title_, text_, alignment_ = "left";
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::vector<std::shared_ptr<platform::TextObject>> paragraphs_;
};

}  // namespace wd
