/*
 * Puts one text on screen as a scrolling column of paragraphs under a navigation bar, and leads
 * back to the scene that opened it. The caller packs its settings with toSceneParams; create
 * unpacks them, builds the views and leaves the text transparent until show fades it in. show also
 * claims the hardware back button through the shared app state and hide gives it up, so both ways
 * back run backAction. destroy takes the views down.
 */
#include "screens/TextDocumentDisplayScene.h"

#include "core/AppState.h"
#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "platform/DesktopLauncher.h"
#include "platform/DeviceInfo.h"
#include "platform/Stage.h"
#include "ui/AlertView.h"
#include "ui/NavigationBar.h"
#include "ui/ParagraphColumn.h"

namespace wd {
namespace {

constexpr const char* previousKey = "previousSceneName";
constexpr const char* titleKey = "title";
constexpr const char* textKey = "textToDisplay";
constexpr const char* alignmentKey = "alignment";

// Gives nothing when the key is absent and also when the value has another type. any_cast wants
// the exact type, so a title stored as a const char* instead of a std::string is ignored.
std::optional<std::string> textParam(const platform::SceneParams& params, const char* key) {
    const auto it = params.find(key);
    if (it == params.end()) return std::nullopt;
    if (const auto* s = std::any_cast<std::string>(&it->second)) return *s;
    return std::nullopt;
}

}  // namespace

platform::SceneParams TextDocumentDisplayParams::toSceneParams() const {
    platform::SceneParams p;
    // Unset fields leave their key out, so the reading side gets nullopt and the member defaults
    // stand.
    if (previousSceneName) p[previousKey] = *previousSceneName;
    if (title) p[titleKey] = *title;
    if (textToDisplay) p[textKey] = *textToDisplay;
    if (alignment) p[alignmentKey] = *alignment;
    return p;
}

TextDocumentDisplayParams TextDocumentDisplayParams::fromSceneParams(const platform::SceneParams& params) {
    return {textParam(params, previousKey), textParam(params, titleKey), textParam(params, textKey),
            textParam(params, alignmentKey)};
}

TextDocumentDisplayScene::TextDocumentDisplayScene(Services services) : s_(std::move(services)) {}

void TextDocumentDisplayScene::create(const platform::SceneEvent& event) {
    const Defaults& d = s_.ui.defaults;
    const auto params = TextDocumentDisplayParams::fromSceneParams(event.params);
    if (params.previousSceneName) previous_ = *params.previousSceneName;
    if (params.title) title_ = *params.title;
    if (params.textToDisplay) text_ = *params.textToDisplay;
    if (params.alignment) alignment_ = *params.alignment;

    const double width = s_.ui.stage.width();
    const double height = s_.ui.stage.height();

    // The paragraphs, stacked from the top with no gap.
    const double columnWidth = width - 2 * d.textDocumentLeftMargin;
    // Any value other than the exact word center is laid out to the left.
    const auto align = alignment_ == "center" ? platform::TextAlign::Center : platform::TextAlign::Left;
    ParagraphColumn made = makeParagraphColumn(s_.ui, s_.device, text_, columnWidth, align);
    auto column = made.group;
    paragraphs_ = std::move(made.paragraphs);
    const double y = made.height;

    platform::ScrollViewOptions so;
    so.width = width;
    so.height = height - d.navBarHeight;
    so.scrollWidth = width;
    so.scrollHeight = y;
    so.horizontalScrollDisabled = true;
    so.hideBackground = true;
    scrollView_ = platform::ScrollView::create({s_.ui.stage, s_.ui.timers, s_.clock}, so);
    scrollView_->setName("scrollView");
    scrollView_->setAnchor(0, 0);
    scrollView_->setPosition(0, d.navBarHeight);
    scrollView_->setAlpha(0);
    view()->insert(scrollView_);
    scrollView_->insert(column);
    // x comes to one and a half margins. With a width of 320 and a margin of 20 the column is 280
    // wide and x is 20 + 10 = 30.
    column->setPosition((width - columnWidth) / 2 + d.textDocumentLeftMargin / 2, 0);

    // The video button only for the rules.
    const bool isRules = title_ == s_.strings.localize("wendrakeRules");
    // For other titles the second callback and its image are both empty; one flag decides both, so
    // they agree.
    bar_ = NavigationBar::create(
        s_.ui, title_, [this](const platform::ButtonEvent&) { backAction(); }, d.backButtonImagePath,
        isRules ? platform::ButtonCallback([this](const platform::ButtonEvent&) { playVideo(); })
                : platform::ButtonCallback{},
        isRules ? d.buttonPlayVideoImagePath : std::string{});
    view()->insert(bar_);
    bar_->setPosition(width / 2, d.navBarHeight / 2);
}

void TextDocumentDisplayScene::show(platform::ScenePhase phase, const platform::SceneParams&) {
    if (phase != platform::ScenePhase::Did) return;
    transitionTo(scrollView_, {.time = s_.ui.defaults.standardAnimationTime, .alpha = 1.0});
    s_.appState.methodToExecuteOnAndroidHardwareBackButtonPress = [this] { backAction(); };
}

void TextDocumentDisplayScene::hide(platform::ScenePhase phase) {
    // The stored callback captures this. Left in place, it would let the back button call into a
    // scene that may be gone.
    if (phase == platform::ScenePhase::Will) s_.appState.methodToExecuteOnAndroidHardwareBackButtonPress = nullptr;
}

void TextDocumentDisplayScene::destroy() {
    // The checks let destroy run when create has not built the views, or a second time.
    if (bar_) bar_->removeSelf();
    if (scrollView_) scrollView_->removeSelf();
    bar_.reset();
    scrollView_.reset();
    paragraphs_.clear();
}

void TextDocumentDisplayScene::backAction() {
    s_.helperMethods.popToScene(
        {.sceneName = previous_, .effect = "slideRight", .sceneToRemove = sceneName});
}

void TextDocumentDisplayScene::playVideo() {
    if (s_.videoPlayer.play(s_.resourceDirectory / s_.ui.defaults.DemoVideoPath)) return;
    s_.alertView.show(s_.strings.localize("ALERT!"), s_.strings.localize("videoUnavailable"), std::nullopt,
                      s_.strings.localize("OK"));
}

}  // namespace wd
