/*
 * Turns typed text, editing keys, taps and focus changes into edits of one TextEditor and draws
 * the result with text objects laid out by Pango. A change goes to editor_ first, then refresh()
 * places text, caret, scroll and highlight, and only then does the listener hear of it. Editor
 * positions are byte offsets in the real text, while layout positions are byte offsets in the
 * drawn text, so toShown() and fromShown() stand between the two. The drawn parts are null until
 * build() has run.
 */
#include "platform/TextInput.h"

#include <pango/pango.h>

#include <algorithm>
#include <cmath>

#include "platform/Keyboard.h"
#include "platform/Stage.h"

namespace platform {
namespace {

// What a secure field draws for each character.
constexpr std::string_view kDot = "\xE2\x80\xA2";

double fromPango(int v) { return static_cast<double>(v) / PANGO_SCALE; }

// The clamp keeps the product inside the range of int, as casting a larger double is undefined.
int toPango(double v) { return static_cast<int>(std::clamp(v * PANGO_SCALE, -1e9, 1e9)); }

// handleKey() declines the keys that fail here. Up and down count only with several lines.
bool isEditingKey(const std::string& k, bool multiline) {
    static const char* const keys[] = {"deleteBack", "deleteForward", "left", "right", "home", "end",
                                       "selectAll",  "enter"};
    if (std::find_if(std::begin(keys), std::end(keys), [&](const char* n) { return k == n; }) != std::end(keys))
        return true;
    return multiline && (k == "up" || k == "down");
}

// Judges single bytes. In the three restricted types the bytes of a multi-byte character all fail
// together, so no broken half stays behind.
bool acceptedBy(InputType type, char c) {
    const bool digit = c >= '0' && c <= '9';
    switch (type) {
    case InputType::Number: return digit;
    case InputType::Decimal: return digit || c == '.' || c == ',';
    case InputType::Phone: return digit || c == '+' || c == '*' || c == '#';
    default: return true;
    }
}

}  // namespace

const char* inputPhaseName(InputPhase p) {
    switch (p) {
    case InputPhase::Began: return "began";
    case InputPhase::Editing: return "editing";
    case InputPhase::Submitted: return "submitted";
    case InputPhase::Ended: return "ended";
    }
    return "?";
}

TextInputObject::TextInputObject(std::shared_ptr<const Fonts> fonts, Keyboard& keyboard, const TextInputOptions& o,
                                 bool multiline)
    : ContainerObject(std::max(0.0, o.width), std::max(0.0, o.height)),
      fonts_(std::move(fonts)),
      keyboard_(&keyboard),
      keyboardAlive_(keyboard.alive_),
      multiline_(multiline),
      placeholder_(o.placeholder),
      font_(o.font),
      fontSize_(o.fontSize),
      textColor_(o.textColor),
      hasBackground_(o.hasBackground),
      secure_(o.isSecure),
      editable_(o.isEditable),
      inputType_(o.inputType),
      returnKey_(o.returnKey),
      listener_(o.listener) {
    // The starting text is normalised but not filtered by input type. A new editor has its caret
    // at 0 and setText() keeps that index, so moveTo() is needed to reach the end.
    editor_.setText(normalised(o.text));
    editor_.moveTo(editor_.text().size());
}

TextInputObject::~TextInputObject() = default;

// Children go in from back to front: background, then content holding selection, placeholder, text
// and caret. It calls shared_from_this(), so it cannot run from the constructor.
void TextInputObject::build(GroupObject* parent) {
    background_ = std::make_shared<RectObject>(width(), height());
    background_->setName("background");
    background_->setFillColor(kBackgroundColor);
    background_->setIsHitTestable(true);  // the field takes taps without a background too
    insert(background_);
    content_ = std::make_shared<GroupObject>();
    content_->setName("content");
    insert(content_);
    selection_ = std::make_shared<GroupObject>();
    selection_->setName("selection");
    content_->insert(selection_);
    // The selection group must already be child 0 of content_, because makeTexts() inserts at
    // indices 1 and 2.
    makeTexts();
    caret_ = std::make_shared<RectObject>(kCaretWidth, fontSize_);
    caret_->setName("caret");
    // The caret's position is then its top centre, so refresh() can use the layout's cursor
    // position directly.
    caret_->setAnchor(0.5, 0);
    caret_->setIsVisible(false);
    content_->insert(caret_);

    addTapListener([this](const TapEvent& e) {
        if (!editable_) return false;
        // keyboard_ is a raw pointer; the weak flag tells whether the service still exists before
        // it is used.
        if (auto alive = keyboardAlive_.lock(); !alive || !*alive) return false;
        // Taking focus can run the listener, which may remove the field, so this reference keeps
        // it alive until the lambda returns.
        auto keep = shared_from_this();
        keyboard_->setKeyboardFocus(this);
        // focusGained() puts the caret at the end, so the tapped place must be applied after it,
        // and only if the field still has focus.
        if (focused_ && !isRemoved()) placeCaretAt(e.x, e.y);
        return true;
    });
    if (parent) parent->insert(shared_from_this());
    refresh();
}

// Makes both texts anew for the current width, leaving shown_ empty until refresh() fills it. A
// width of 200 wraps at 192, the inset taken off both sides; the minimum of 1 keeps a tiny box
// from passing 0, the value for a single line.
void TextInputObject::makeTexts() {
    const double wrap = multiline_ ? std::max(1.0, width() - 2 * kInset) : 0;
    if (placeholderText_) placeholderText_->removeSelf();
    if (shown_) shown_->removeSelf();
    placeholderText_ = std::make_shared<TextObject>(fonts_, placeholder_, font_, fontSize_, wrap, 0, TextAlign::Left);
    placeholderText_->setName("placeholder");
    placeholderText_->setAnchor(0, 0);
    placeholderText_->setFillColor(kPlaceholderColor);
    shown_ = std::make_shared<TextObject>(fonts_, std::string(), font_, fontSize_, wrap, 0, TextAlign::Left);
    shown_->setName("text");
    shown_->setAnchor(0, 0);
    shown_->setFillColor(textColor_);
    content_->insert(1, placeholderText_);  // above the selection, below the caret
    content_->insert(2, shown_);
}

// Only a changed anchor or size leads to a new layout. The refreshing_ test stops recursion when
// refresh() itself alters the parts.
void TextInputObject::markDirty() {
    ContainerObject::markDirty();
    if (!shown_ || refreshing_) return;
    if (anchorX_ != laidAnchorX_ || anchorY_ != laidAnchorY_ || width() != laidWidth_ || height() != laidHeight_)
        refresh();
}

// Compares after normalising, so giving "a\r\nb" to a single-line field that holds "a b" does
// nothing. The input type's filter is not applied here.
void TextInputObject::setText(std::string_view text) {
    const std::string t = normalised(text);
    if (t == editor_.text()) return;
    editor_.setText(t);
    refresh();
    edited();
}

void TextInputObject::setPlaceholder(std::string text) {
    placeholder_ = std::move(text);
    placeholderText_->setText(placeholder_);
}

void TextInputObject::setFont(std::string font) {
    font_ = std::move(font);
    placeholderText_->setFont(font_);
    shown_->setFont(font_);
    refresh();
}

void TextInputObject::setFontSize(double size) {
    fontSize_ = size;
    placeholderText_->setFontSize(size);
    shown_->setFontSize(size);
    refresh();
}

// The refresh is needed because the caret and the highlight take their colour from textColor_ too.
void TextInputObject::setTextColor(Color c) {
    textColor_ = c;
    shown_->setFillColor(c);
    refresh();
}

void TextInputObject::setHasBackground(bool v) {
    hasBackground_ = v;
    background_->setIsVisible(v);
}

// The editor's text and offsets stay as they are; only the drawn string and the offsets mapped
// into it change.
void TextInputObject::setIsSecure(bool v) {
    if (v == secure_) return;
    secure_ = v;
    refresh();
}

void TextInputObject::setIsEditable(bool v) {
    editable_ = v;
    // Without the focus test, an unfocused field would take the keyboard away from whichever field
    // has it.
    if (v || !focused_) return;
    if (auto alive = keyboardAlive_.lock(); alive && *alive) keyboard_->setKeyboardFocus(nullptr);
}

// Counts the characters before the byte offset: in "éab", where é takes two bytes, offset 3 is
// character 2.
std::size_t TextInputObject::selectionStart() const {
    return utf8Length(std::string_view(text()).substr(0, editor_.selectionStart()));
}

std::size_t TextInputObject::selectionEnd() const {
    return utf8Length(std::string_view(text()).substr(0, editor_.selectionEnd()));
}

// The caret goes to `end`, so a start greater than end selects the same characters with the caret
// on the left. No input event is sent.
void TextInputObject::setSelection(std::size_t start, std::size_t end) {
    editor_.select(utf8Offset(text(), start), utf8Offset(text(), end));
    refresh();
    edited();
}

// Makes the text valid first, then maps control characters byte by byte: "a\r\nb\tc" becomes "a b
// c" in a field and "a\nb\tc" in a box. Other control characters are dropped.
std::string TextInputObject::normalised(std::string_view text) const {
    const std::string valid = validUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const char c = valid[i];
        if (c == '\r' || c == '\n') {
            // Skips the second half of a CR LF pair, so that it yields one break instead of two.
            if (c == '\r' && i + 1 < valid.size() && valid[i + 1] == '\n') ++i;
            out += multiline_ ? '\n' : ' ';
        } else if (c == '\t') {
            out += multiline_ ? '\t' : ' ';
        } else if ((static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) || static_cast<unsigned char>(c) >= 0x80) {
            out += c;
        }
    }
    return out;
}

// Filters after normalising: typing "é5" into a Number field leaves "5".
std::string TextInputObject::accepted(std::string_view typed) const {
    std::string s = normalised(typed);
    std::erase_if(s, [this](char c) { return !acceptedBy(inputType_, c); });
    return s;
}

// Each hidden character is drawn as a three-byte dot, so in a secure field holding "aé" the caret
// at byte 3 is two characters in, at drawn byte 6.
std::size_t TextInputObject::toShown(std::size_t pos) const {
    if (!secure_) return pos;
    return utf8Length(std::string_view(text()).substr(0, pos)) * kDot.size();
}

// The reverse of toShown(): drawn byte 6 is character 2, which is byte 3 of "aé". An offset inside
// a dot falls back to that dot's start.
std::size_t TextInputObject::fromShown(std::size_t shownPos) const {
    if (!secure_) return shownPos;
    return utf8Offset(text(), shownPos / kDot.size());
}

bool TextInputObject::handleText(std::string_view typed) {
    if (isRemoved()) return false;
    const std::string s = accepted(typed);
    if (s.empty()) return true;  // nothing this field takes: the selection stays
    // Must be a copy: text() returns a reference to the string that the edit is about to change.
    const std::string old = text();
    apply(editor_.insert(s), old);
    return true;
}

bool TextInputObject::handleKey(const KeyEvent& e) {
    if (isRemoved() || !isEditingKey(e.keyName, multiline_)) return false;
    // The release is taken like the press, but edits nothing.
    if (e.phase == KeyPhase::Up) return true;
    auto keep = shared_from_this();
    const std::string& k = e.keyName;
    const std::string old = text();
    if (k == "deleteBack") {
        apply(editor_.deleteBackward(), old);
    } else if (k == "deleteForward") {
        apply(editor_.deleteForward(), old);
    } else if (k == "left") {
        editor_.moveLeft();
        // With no change to report, apply() only redraws and restarts the blink; no Editing event
        // goes out.
        apply(std::nullopt, old);
    } else if (k == "right") {
        editor_.moveRight();
        apply(std::nullopt, old);
    } else if (k == "home" || k == "end") {
        moveToLineEdge(k == "end");
    } else if (k == "up" || k == "down") {
        moveVertically(k == "up" ? -1 : 1);
    } else if (k == "selectAll") {
        editor_.selectAll();
        apply(std::nullopt, old);
    } else if (k == "enter") {
        // The line break goes in as typed text, so it replaces a selection and is reported as an
        // Editing event.
        if (multiline_ && returnKey_ == ReturnKey::Default) return handleText("\n");
        emit(InputPhase::Submitted);
    }
    return true;
}

// The layout comes before the event, so the listener finds the field already showing the new text.
void TextInputObject::apply(std::optional<TextChange> change, const std::string& oldText) {
    refresh();
    edited();
    if (change) emit(InputPhase::Editing, &*change, &oldText);
}

// The event carries its own copies of the strings, so they stay unchanged even if the listener
// sets new text.
void TextInputObject::emit(InputPhase phase, const TextChange* change, const std::string* oldText) {
    if (!listener_) return;
    auto keep = shared_from_this();  // the listener may remove the field
    UserInputEvent e;
    e.phase = phase;
    e.target = this;
    e.text = text();
    if (change) {
        e.startPosition = change->start;
        e.numDeleted = change->numDeleted;
        e.newCharacters = change->newCharacters;
    }
    if (oldText) e.oldText = *oldText;
    const UserInputListener listener = listener_;  // it may replace itself
    listener(e);
}

// With several lines the edge is that of the line as laid out, wrapped or not, so it comes from
// the layout instead of a search for line breaks.
void TextInputObject::moveToLineEdge(bool end) {
    if (!multiline_) {
        editor_.moveTo(end ? text().size() : 0);
        apply(std::nullopt, text());
        return;
    }
    PangoLayout* layout = shown_->layout();
    int line = 0, x = 0;
    pango_layout_index_to_line_x(layout, static_cast<int>(toShown(editor_.caret())), 0, &line, &x);
    const PangoLayoutLine* l = pango_layout_get_line_readonly(layout, line);
    if (!l) return;
    std::size_t pos = static_cast<std::size_t>(l->start_index);
    if (end) {
        pos += static_cast<std::size_t>(l->length);
        // A wrapped line ends where the next begins: stay before its last character.
        const PangoLayoutLine* next = pango_layout_get_line_readonly(layout, line + 1);
        // If "hello world" wraps after "hello ", the next line starts at 6, where this one ends,
        // so End goes to 5; offset 6 would show on the next line. In "ab\ncd" the next line starts
        // at 3, past the break, so End goes to 2.
        if (next && next->start_index == l->start_index + l->length && l->length > 0)
            pos = utf8Previous(shown_->text(), pos);
    }
    editor_.moveTo(fromShown(pos));
    apply(std::nullopt, text());
}

// Keeps the caret's x and looks up the character at that x on the target line. Moving above the
// first line goes to the start of the text, and below the last to its end.
void TextInputObject::moveVertically(int lines) {
    PangoLayout* layout = shown_->layout();
    int line = 0, x = 0;
    pango_layout_index_to_line_x(layout, static_cast<int>(toShown(editor_.caret())), 0, &line, &x);
    const int target = line + lines;
    if (target < 0) {
        editor_.moveTo(0);
    } else if (target >= pango_layout_get_line_count(layout)) {
        editor_.moveTo(text().size());
    } else {
        const PangoLayoutLine* l = pango_layout_get_line_readonly(layout, target);
        int index = 0, trailing = 0;
        pango_layout_line_x_to_index(const_cast<PangoLayoutLine*>(l), x, &index, &trailing);
        const std::string& shown = shown_->text();
        std::size_t pos = static_cast<std::size_t>(index);
        const bool lastLine = target == pango_layout_get_line_count(layout) - 1;
        // Pango returns the start of the character hit, and `trailing` is how many characters to
        // step on when x lies nearer its far edge.
        for (int i = 0; i < trailing; ++i) {
            const std::size_t after = utf8Next(shown, pos);
            if (!lastLine && after >= static_cast<std::size_t>(l->start_index + l->length)) break;
            pos = after;
        }
        editor_.moveTo(fromShown(pos));
    }
    apply(std::nullopt, text());
}

void TextInputObject::placeCaretAt(double contentX, double contentY) {
    const Point local = contentToLocal(contentX, contentY);
    int index = 0, trailing = 0;
    // Subtracting content_'s position undoes inset and scroll. With width 200, anchor 0.5 and
    // scrollX_ 30, content_ is at -100 + 4 + 1 - 30 = -125, so a tap at local x -95 is 30 into the
    // text.
    pango_layout_xy_to_index(shown_->layout(), toPango(local.x - content_->x()), toPango(local.y - content_->y()),
                             &index, &trailing);
    const std::string& shown = shown_->text();
    std::size_t pos = std::min(static_cast<std::size_t>(std::max(0, index)), shown.size());
    for (int i = 0; i < trailing; ++i) pos = utf8Next(shown, pos);
    editor_.moveTo(fromShown(pos));
    refresh();
    edited();
}

void TextInputObject::edited() {
    if (!focused_) return;
    if (auto alive = keyboardAlive_.lock(); alive && *alive) keyboard_->restartBlink();
}

void TextInputObject::focusGained() {
    focused_ = true;
    caretOn_ = true;
    // Taking focus drops any earlier selection and starts at the end of the text.
    editor_.moveTo(text().size());
    refresh();
    emit(InputPhase::Began);
}

// Moving the caret to where it already is drops the selection. focused_ is cleared first, so
// refresh() hides the caret and scrolls back to the start.
void TextInputObject::focusLost() {
    focused_ = false;
    editor_.moveTo(editor_.caret());
    refresh();
    emit(InputPhase::Ended);
}

// A blink changes only visibility and needs no layout. The state is stored so that a refresh()
// between two blinks keeps it.
void TextInputObject::setCaretOn(bool on) {
    caretOn_ = on;
    caret_->setIsVisible(focused_ && caretOn_ && !editor_.hasSelection());
}

// Brings the drawn parts in line with the editor, size and colours. The order matters: the text
// must be set before the layout is asked for the caret, and the scroll follows from the caret.
void TextInputObject::refresh() {
    if (!shown_ || refreshing_) return;
    refreshing_ = true;
    const double w = width(), h = height();
    // The wrap width is fixed when the texts are made, so a new width needs new ones. A negative
    // laidWidth_ marks the first layout, when build() has just made them.
    if (multiline_ && w != laidWidth_ && laidWidth_ >= 0) makeTexts();
    laidAnchorX_ = anchorX_;
    laidAnchorY_ = anchorY_;
    laidWidth_ = w;
    laidHeight_ = h;
    // The local origin is the anchor point: at 200 × 40 with both anchors 0.5, the top left corner
    // is (-100, -20).
    const double left = -anchorX_ * w, top = -anchorY_ * h;
    background_->setSize(w, h);
    background_->setPosition(left + w / 2, top + h / 2);
    background_->setIsVisible(hasBackground_);

    std::string shown;
    if (secure_) {
        const std::size_t n = utf8Length(text());
        shown.reserve(n * kDot.size());
        for (std::size_t i = 0; i < n; ++i) shown += kDot;
    } else {
        shown = text();
    }
    shown_->setText(std::move(shown));
    shown_->setFillColor(textColor_);
    placeholderText_->setIsVisible(text().empty());

    PangoRectangle strong;
    pango_layout_get_cursor_pos(shown_->layout(), static_cast<int>(toShown(editor_.caret())), &strong, nullptr);
    const double cx = fromPango(strong.x), cy = fromPango(strong.y);
    // Falls back to an estimate when the layout reports no height: 28.8 for size 24.
    const double lineHeight = strong.height > 0 ? fromPango(strong.height) : fontSize_ * 1.2;

    // Scroll so that the caret stays in view while editing; from the start otherwise.
    if (multiline_) {
        const double view = std::max(0.0, h - 2 * kInset);
        if (!focused_) scrollY_ = 0;
        else if (cy + lineHeight - scrollY_ > view) scrollY_ = cy + lineHeight - view;
        else if (cy < scrollY_) scrollY_ = cy;
        // After deletions this pulls the text back, so no needless gap stays below it; text
        // shorter than the view ends at 0.
        scrollY_ = std::max(0.0, std::min(scrollY_, shown_->textHeight() - view));
        content_->setPosition(left + kInset, top + kInset - scrollY_);
    } else {
        // Room for the caret is left out as well: a width of 200 gives a view of 190, and a caret
        // at 250 scrolls to 60.
        const double view = std::max(0.0, w - 2 * kInset - kCaretWidth);
        if (!focused_) scrollX_ = 0;
        else if (cx - scrollX_ > view) scrollX_ = cx - view;
        else if (cx < scrollX_) scrollX_ = cx;
        scrollX_ = std::max(0.0, std::min(scrollX_, std::max(0.0, shown_->textWidth() - view)));
        // The caret is centred on its x, so half its width is added to keep it clear of the inset
        // at the start of the text.
        content_->setPosition(left + kInset + kCaretWidth / 2 - scrollX_, top + (h - lineHeight) / 2);
    }

    caret_->setSize(kCaretWidth, lineHeight);
    caret_->setPosition(cx, cy);
    caret_->setFillColor(textColor_);
    caret_->setIsVisible(focused_ && caretOn_ && !editor_.hasSelection());
    layoutSelection();
    refreshing_ = false;
}

void TextInputObject::layoutSelection() {
    while (selection_->numChildren() > 0) selection_->remove(0);
    if (!focused_ || !editor_.hasSelection()) return;
    const int from = static_cast<int>(toShown(editor_.selectionStart()));
    const int to = static_cast<int>(toShown(editor_.selectionEnd()));
    PangoLayoutIter* iter = pango_layout_get_iter(shown_->layout());
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        // In a do-while loop, continue still evaluates the condition, so the iterator moves on to
        // the next line.
        if (line->start_index > to || line->start_index + line->length < from) continue;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        int* ranges = nullptr;
        int n = 0;
        // Mixed writing directions can split one selected stretch into several ranges, each a pair
        // of left and right edges.
        pango_layout_line_get_x_ranges(line, std::max(from, line->start_index),
                                       std::min(to, line->start_index + line->length), &ranges, &n);
        for (int i = 0; i < n; ++i) {
            const double x0 = fromPango(ranges[2 * i]), x1 = fromPango(ranges[2 * i + 1]);
            if (x1 <= x0) continue;
            auto r = std::make_shared<RectObject>(x1 - x0, fromPango(logical.height));
            r->setAnchor(0, 0);
            r->setPosition(x0, fromPango(logical.y));
            r->setFillColor(Color{textColor_.r, textColor_.g, textColor_.b, 0.3});
            selection_->insert(r);
        }
        // Pango allocates a new array for each line and the caller must free it.
        g_free(ranges);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

}  // namespace platform
