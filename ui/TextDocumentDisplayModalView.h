#pragma once
// A long text (the rules, the help texts) in a full-screen sheet that slides up over the
// current screen: a bar with a done button (and, for the rules, a play-video button) over
// the text's paragraphs in a vertical scroll view. While it is up, the back key hides it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/ScrollView.h"
#include "ui/ModalSheet.h"
#include "ui/UiContext.h"

namespace wd {

class NavigationBar;
class TextDocumentDisplayModalView;

class TextDocumentSheet : public ModalSheet {
public:
    TextDocumentSheet(const UiContext& ui, TextDocumentDisplayModalView& owner);

    // Plays the preview video full screen; the sheet stays open. Returns true.
    bool playDemoVideo();

    [[nodiscard]] NavigationBar* bar() const { return bar_.get(); }
    [[nodiscard]] platform::ScrollView* scrollView() const { return scrollView_.get(); }
    [[nodiscard]] const std::vector<std::shared_ptr<platform::TextObject>>& paragraphs() const { return paragraphs_; }
    [[nodiscard]] const platform::GroupObject* column() const { return column_.get(); }

private:
    friend class TextDocumentDisplayModalView;
    TextDocumentDisplayModalView* owner_;
    std::weak_ptr<bool> ownerAlive_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::GroupObject> column_;
    std::vector<std::shared_ptr<platform::TextObject>> paragraphs_;
};

class TextDocumentDisplayModalView {
public:
    // Plays a video file (a resource path) full screen with the platform's controls.
    using VideoPlayer = std::function<void(const std::string& path)>;

    explicit TextDocumentDisplayModalView(const UiContext& ui);
    ~TextDocumentDisplayModalView();
    TextDocumentDisplayModalView(const TextDocumentDisplayModalView&) = delete;
    TextDocumentDisplayModalView& operator=(const TextDocumentDisplayModalView&) = delete;

    // Builds the sheet, slides it in and makes its hide the back key's action. `onHide`
    // gets true as soon as the sheet starts to close (callers put their back action back).
    std::shared_ptr<TextDocumentSheet> presentWithTextAndTitle(const std::string& text, const std::string& title,
                                                               std::function<void(bool)> onHide = {});

    // The sheet on screen, until it has slid out; null when none.
    [[nodiscard]] std::shared_ptr<TextDocumentSheet> currentView() const { return current_; }

    // Without a player the play-video button does nothing.
    void setVideoPlayer(VideoPlayer player) { videoPlayer_ = std::move(player); }

private:
    friend class TextDocumentSheet;
    void layout(TextDocumentSheet& sheet, const std::string& text, const std::string& title);

    UiContext ui_;
    std::shared_ptr<TextDocumentSheet> current_;
    VideoPlayer videoPlayer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace wd
