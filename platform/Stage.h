#pragma once
// The root group of the content area, and the dispatch of touches, taps and keys.
//
// A touch goes to the top-most object under the finger that has a touch listener;
// when no listener there handles it, to the next one beneath (a group counts as
// beneath its children and is hit when one of them is). Invisible objects, alpha-0
// objects and everything inside them take no touch unless they are hit-testable.
// A focused object gets the rest of its touch whatever lies under the finger.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Display.h"

namespace platform {

struct DisplayConfig;

enum class KeyPhase { Down, Up };

// keyName: "back" (Escape), "enter", "deleteBack", "left", ..., or the character typed.
struct KeyEvent {
    KeyPhase phase = KeyPhase::Down;
    std::string keyName;
};
using KeyListener = std::function<bool(const KeyEvent&)>;

// Text typed while a text field may be listening (filled in by the text fields).
struct TextInputEvent {
    std::string text;
};
using TextInputHandler = std::function<bool(const TextInputEvent&)>;

// When a touch counts as a tap, and two taps as a double tap (content units, ms).
struct TapRules {
    double maxMove = 20;
    Millis maxDuration{600};
    double doubleTapDistance = 40;
    Millis doubleTapInterval{400};
};

class Stage : public GroupObject {
public:
    Stage(double contentWidth, double contentHeight, const Clock& clock);
    Stage(const DisplayConfig& config, const Clock& clock);
    [[nodiscard]] Kind kind() const override { return Kind::Stage; }
    [[nodiscard]] double width() const override { return width_; }
    [[nodiscard]] double height() const override { return height_; }
    [[nodiscard]] std::optional<Bounds> localBounds() const override { return Bounds{0, 0, width_, height_}; }
    [[nodiscard]] Affine localTransform() const override { return {}; }
    void setContentSize(double w, double h);

    [[nodiscard]] Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c);
    // The colour of the strips around the content area (black by default).
    [[nodiscard]] Color letterboxColor() const { return letterbox_; }
    void setLetterboxColor(Color c);

    // A finger (or the mouse) at a content point. Returns whether a listener handled it.
    bool touch(TouchPhase phase, double x, double y, TouchId id = 0);
    // Sends the rest of touch `id` (every touch with kAllTouches) to obj; nullptr releases.
    void setFocus(DisplayObject* obj, TouchId id = kAllTouches);
    [[nodiscard]] DisplayObject* focus(TouchId id = kAllTouches) const;
    // Ends every running touch with a cancelled phase (suspend, scene change).
    void cancelAllTouches();

    [[nodiscard]] const TapRules& tapRules() const { return tapRules_; }
    void setTapRules(TapRules r) { tapRules_ = r; }

    // Objects under a content point, top-most first, that may take a touch.
    [[nodiscard]] std::vector<std::shared_ptr<DisplayObject>> hitList(double x, double y) const;

    // Key listeners are called newest first until one handles the key.
    ListenerId addKeyListener(KeyListener fn);
    void removeKeyListener(ListenerId id);
    bool key(const KeyEvent& e);

    void setTextInputHandler(TextInputHandler h) { textInput_ = std::move(h); }
    bool textInput(const TextInputEvent& e);
    // Offered every key before the key listeners (the text field that has the keyboard).
    void setTextKeyHandler(KeyListener h) { textKey_ = std::move(h); }

private:
    struct Running {
        double xStart, yStart;
        Millis began;
        double x = xStart, y = yStart;  // the latest point
        bool movedTooFar = false;
    };
    void collectHits(const std::shared_ptr<DisplayObject>& o, const Affine& parent, Point p,
                     std::vector<std::shared_ptr<DisplayObject>>& out, bool& hit) const;
    std::shared_ptr<DisplayObject> focusFor(TouchId id);
    void maybeTap(const Running& r, double x, double y);

    double width_, height_;
    const Clock& clock_;
    Color background_{0, 0, 0, 1};
    Color letterbox_{0, 0, 0, 1};
    std::map<TouchId, Running> running_;
    std::map<TouchId, std::weak_ptr<DisplayObject>> focus_;
    TapRules tapRules_;
    struct LastTap {
        double x, y;
        Millis at;
        int count;
    };
    std::optional<LastTap> lastTap_;
    std::vector<std::pair<ListenerId, KeyListener>> keyListeners_;
    ListenerId nextKey_ = 1;
    TextInputHandler textInput_;
    KeyListener textKey_;
};

}  // namespace platform
