/*
 * Builds and runs a screen-sized view for choosing an opponent: a search field above a table fed
 * by three lists of users. show() clears the state, builds the view, starts two loads and slides
 * the view in, while typing in the field starts searches. Each answer replaces its own list and
 * then reloads the table. Callbacks for loads, buttons and transitions are tied to opening_, so
 * hide() can cut them off together before it slides the view out and removeView() lets go of it.
 * While open, the view also holds the app's back key handler, which hide() puts back.
 */
#include "ui/AddPlayerModalView.h"

#include "core/AppState.h"
#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "match/Parse.h"
#include "match/User.h"
#include "platform/DeviceInfo.h"
#include "platform/Keyboard.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "ui/AddPlayerQueries.h"
#include "ui/CustomButton.h"
#include "ui/NavigationBar.h"
#include "ui/WendrakeTextFieldPlaceholder.h"

namespace wd {

AddPlayerModalView::AddPlayerModalView(Services services) : s_(services) {}

// The guarded callbacks capture this, so they are cancelled before the object goes. The view is
// removed at once, without the slide.
AddPlayerModalView::~AddPlayerModalView() {
    opening_.cancelAll();
    if (view_) view_->removeSelf();
}

std::string AddPlayerModalView::text(std::string_view key) const { return s_.ui.strings.localize(key); }

std::vector<UserRecord>& AddPlayerModalView::list(Section section) {
    switch (section) {
        case Section::searchResults: return searchResults_;
        case Section::recentlyPlayed: return recentlyPlayed_;
        case Section::randomPlayers: return randomPlayers_;
    }
    // Reached only for a value outside the enumerators; the function must still return a
    // reference.
    return searchResults_;
}

const std::vector<UserRecord>& AddPlayerModalView::users(Section section) const {
    // The cast lets both accessors share one switch; callers still get a const reference.
    return const_cast<AddPlayerModalView*>(this)->list(section);
}

std::shared_ptr<platform::GroupObject> AddPlayerModalView::show(int seat, Selected selected) {
    // view_ stays set until removeView() runs, so this also refuses a new show while the old view
    // is sliding out.
    if (view_) return nullptr;
    seat_ = seat;
    selected_ = std::move(selected);
    searchResults_.clear();
    recentlyPlayed_.clear();
    randomPlayers_.clear();
    drawn_.clear();
    statsShowing_ = false;
    closing_ = false;
    lastPhase_ = platform::RowPhase::Press;
    build();
    // The loads start after build(), so the table exists when an answer arrives. show() does not
    // wait for them, and the lists may fill in either order.
    loadRecentlyPlayed();
    loadRandomPlayers();
    // Slides up from below with a spring.
    const UIServices& ui = s_.ui.ui;
    const double h = ui.stage.height();
    // The group is placed by its centre. With h = 800 it starts at y = 1200, its top edge at 1200
    // - 400 = 800, just below the screen, and ends at y = 400.
    view_->setY(1.5 * h);
    ui.transitions.to(view_, {.time = ui.defaults.modalTransitionTime, .easing = platform::Easing::spring, .y = h / 2},
                      &opening_);
    // The back key closes the view first.
    AppState& app = s_.ui.appState;
    // The earlier handler must be saved before it is overwritten, since hide() restores it from
    // here.
    backUnder_ = app.methodToExecuteOnAndroidHardwareBackButtonPress;
    app.methodToExecuteOnAndroidHardwareBackButtonPress = opening_.guard([this] { hide(); });
    return view_;
}

void AddPlayerModalView::build() {
    const UIServices& ui = s_.ui.ui;
    const Defaults& d = ui.defaults;
    const Colors& colors = ui.colors;
    const double w = ui.stage.width(), h = ui.stage.height();
    // The group's origin is the screen's centre.
    view_ = ui.display.newGroup();
    view_->setName("addPlayerModalView");
    view_->setPosition(w / 2, h / 2);
    ui.stage.insert(view_);
    auto background = ui.display.newRect(view_.get(), 0, 0, w, h);
    background->setName("addPlayerBackground");
    background->setFillColor(colors.appBackgroundColor);
    // Touches stop at the view.
    background->addTouchListener([](const platform::TouchEvent&) { return true; });

    bar_ = NavigationBar::create(
        ui, text("Select Opponent"), opening_.guard([this](const platform::ButtonEvent&) { hide(); }),
        d.doneButtonImagePath, opening_.guard([this](const platform::ButtonEvent&) { closeKeyboard(); }),
        d.keyboardButtonImagePath);
    bar_->setName("addPlayerNavigationBar");
    // With the origin at the centre, -h / 2 is the top edge. For h = 800 and a bar 80 high the
    // bar's centre is at -400 + 40 = -360, flush with the top.
    bar_->setPosition(0, -h / 2 + d.navBarHeight / 2);
    // The keyboard button starts invisible; searchInput() shows it when editing begins and hides
    // it when editing ends.
    if (bar_->rightButton()) bar_->rightButton()->setAlpha(0);
    view_->insert(bar_);

    const double m = d.addPlayerMargin;
    // Leaves two margins on each side, and the text field inside gives up one more on each. With w
    // = 400 and m = 10 the frame is 360 wide and the field 340.
    const double frameWidth = w - 4 * m;
    const double frameTop = -h / 2 + d.navBarHeight + 2 * m;
    auto frame = WendrakeTextFieldPlaceholder::newWithWidthHeightAndCorderRadii(ui, frameWidth, d.textFieldHeight,
                                                                               d.textFieldCornerRadii);
    frame->setName("searchFrame");
    frame->setPosition(0, frameTop + d.textFieldHeight / 2);
    view_->insert(frame);
    platform::TextInputOptions to;
    to.width = frameWidth - 2 * m;
    to.height = d.textFieldHeight;
    to.placeholder = text("searchByUsername");
    to.font = !s_.ui.device.systemFontBold.empty() ? s_.ui.device.systemFontBold : std::string("Sans Bold");
    to.fontSize = d.fontSizeForNativeTextFields;
    to.textColor = colors.toolBarColor;
    to.hasBackground = false;
    to.inputType = platform::InputType::Email;
    to.returnKey = platform::ReturnKey::Search;
    to.listener = opening_.guard([this](const platform::UserInputEvent& e) { searchInput(e); });
    field_ = platform::TextField::create(ui.display, s_.ui.keyboard, to, view_.get());
    field_->setName("searchField");
    field_->setPosition(0, frameTop + d.textFieldHeight / 2);

    const double stripTop = frameTop + d.textFieldHeight + m;
    platform::TableViewOptions o;
    o.width = w;
    // What is left below stripTop, less 1. With h = 800, a bar of 80, a field of 40 and m = 10,
    // stripTop is -250 and the height 649, so the table ends at 399, one unit above the bottom
    // edge at 400.
    o.height = h - d.navBarHeight - d.textFieldHeight - 3 * m - 1;
    o.hideBackground = true;
    o.hideScrollBar = true;
    o.onRowRender = [this](const platform::RowRenderEvent& e) { renderRow(e); };
    o.onRowTouch = [this](const platform::RowTouchEvent& e) { touchRow(e); };
    table_ = platform::TableView::create({ui.stage, ui.timers, s_.ui.clock}, o);
    table_->setName("addPlayerTable");
    // Anchored at the middle of its top edge, so stripTop can be used as y without adding half the
    // height.
    table_->setAnchor(0.5, 0);
    table_->setPosition(0, stripTop);
    view_->insert(table_);
    // The strip shades the rows as they pass under the field.
    auto strip = ui.display.newRect(view_.get(), 0, stripTop + d.addPlayerGradientHeight / 2, w,
                                    d.addPlayerGradientHeight);
    strip->setName("addPlayerStrip");
    // Same colour with zero alpha, so the gradient changes in opacity only and does not shift in
    // hue.
    platform::Color clear = colors.appBackgroundColor;
    clear.a = 0;
    strip->setFillColor(platform::Paint::verticalGradient(colors.appBackgroundColor, clear));
}

void AddPlayerModalView::hide() {
    // A second call during the slide must do nothing: backUnder_ is already null by then and would
    // wipe the handler just restored.
    if (!view_ || closing_) return;
    closing_ = true;
    closeKeyboard();
    AppState& app = s_.ui.appState;
    app.methodToExecuteOnAndroidHardwareBackButtonPress = backUnder_;
    backUnder_ = nullptr;
    // Answers still on their way change nothing from now on.
    opening_.cancelAll();
    const UIServices& ui = s_.ui.ui;
    // Started after cancelAll(), because it belongs to opening_ too. Cancelled along with the
    // rest, it would never reach removeView(), and closing_ and view_ would stay set.
    ui.transitions.to(view_, {.time = ui.defaults.modalTransitionTime,
                              .easing = platform::Easing::spring,
                              .y = 1.5 * ui.stage.height(),
                              .onComplete = opening_.guard([this] { removeView(); })},
                      &opening_);
}

void AddPlayerModalView::removeView() {
    drawn_.clear();
    table_.reset();
    field_.reset();
    bar_.reset();
    if (view_) view_->removeSelf();
    // An empty view_ is what lets show() open the view again.
    view_.reset();
    closing_ = false;
}

void AddPlayerModalView::closeKeyboard() {
    // Focus is dropped only when this view's own field holds it, so a field elsewhere keeps its
    // keyboard.
    if (field_ && field_->isFocused()) s_.ui.keyboard.setKeyboardFocus(nullptr);
}

// ---- The loads

void AddPlayerModalView::searchInput(const platform::UserInputEvent& e) {
    // Only Editing goes on to a search; the other phases just switch the keyboard button.
    switch (e.phase) {
        case platform::InputPhase::Began:
            if (bar_) bar_->showRightBarButton();
            return;
        case platform::InputPhase::Ended:
        case platform::InputPhase::Submitted:
            if (bar_) bar_->hideRightBarButton();
            return;
        case platform::InputPhase::Editing: break;
    }
    const std::string searched = searchTextFromInput(e.text);
    // Written back only when the cleaned text differs from what the field shows, so ordinary
    // typing leaves the field alone.
    if (field_ && field_->text() != searched) field_->setText(searched);
    // Numbers each search. If searches 1 and 2 are out and the answer to 1 comes last, it finds
    // searchesSent_ at 2 and is dropped. show() does not reset the count, so numbers are not
    // reused between openings.
    const std::uint64_t asked = ++searchesSent_;
    s_.parse.getUsers(nlohmann::json{{"where", userSearchWhere(searched)}, {"limit", 5}},
                      opening_.guard([this, asked](const ParseResponse& r) {
                          // An answer for an older text never replaces a newer one's.
                          if (asked != searchesSent_) return;
                          // A failed search empties the list, so results for an earlier text do
                          // not stay beside the new one.
                          searchResults_ = r.succeeded() ? usersFromList(r.results) : std::vector<UserRecord>{};
                          reloadTableView();
                      }));
}

void AddPlayerModalView::loadRecentlyPlayed() {
    const auto& ids = s_.user.loggedInUser.recentlyPlayed;
    // With no ids there is nothing to ask for, and the list stays empty as show() left it.
    if (!ids || ids->empty()) return;
    s_.parse.getUsers(
        nlohmann::json{{"where", recentlyPlayedWhere(*ids)}, {"limit", s_.ui.ui.defaults.maxNumberOfRecentlyPlayed}},
        opening_.guard([this](const ParseResponse& r) {
            recentlyPlayed_ = r.succeeded() ? usersFromList(r.results) : std::vector<UserRecord>{};
            reloadTableView();
        }));
}

void AddPlayerModalView::loadRandomPlayers() {
    s_.parse.run("getRandomPlayers", nullptr, opening_.guard([this](const ParseResponse& r) {
                     // The user is read when the answer arrives, not when the request is sent. The
                     // username is passed on only for a logged-in user, and a failed answer or one
                     // without "result" gives an empty list.
                     const UserRecord& me = s_.user.loggedInUser;
                     randomPlayers_ = r.succeeded() && r.response.contains("result")
                                          ? eligibleRandomPlayers(r.response["result"],
                                                                  me.isLoggedIn() ? me.username : std::nullopt,
                                                                  s_.ui.ui.defaults.maxNumberOfRandomOpponents)
                                          : std::vector<UserRecord>{};
                     reloadTableView();
                 }));
}

}  // namespace wd
