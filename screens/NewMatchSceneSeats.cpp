// The four seats: a coloured player button, its name under it and, for an online opponent
// not chosen yet, a plus symbol; the colour popup, the opponent finder and the name entry.
#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "match/User.h"
#include "platform/Display.h"
#include "platform/Stage.h"
#include "screens/NewMatchScene.h"
#include "ui/AlertView.h"
#include "ui/AlertViewLogin.h"
#include "ui/CustomButton.h"
#include "ui/NavigationBar.h"

namespace wd {

namespace {
// Sizes and offsets within the seat group. A button spans y 0 to 150, its label is centred at 150
// + 5 + 20 = 175, and a plus is centred at 75 + 40 = 115, on the lower part of the button.
constexpr double seatSize = 150;
constexpr double labelWidth = 190, labelHeight = 40;
constexpr double plusSize = 40, plusDrop = 40;
constexpr double groupTopGap = 30;
}  // namespace

// Seats are numbered from 1 to 4 for callers while seats_ counts from 0. Another number gives
// null, as does a seat not yet built or already destroyed.
CustomButton* NewMatchScene::seatButton(int seat) const {
    return seat >= 1 && seat <= 4 ? seats_[seat - 1].button.get() : nullptr;
}
platform::TextObject* NewMatchScene::seatLabel(int seat) const {
    return seat >= 1 && seat <= 4 ? seats_[seat - 1].label.get() : nullptr;
}
// Seat 1 also gives null, because buildSeats makes no plus for it.
platform::ImageObject* NewMatchScene::plusSymbol(int seat) const {
    return seat >= 1 && seat <= 4 ? seats_[seat - 1].plus.get() : nullptr;
}

// Creates the display objects once, for all four seats whatever the number of players.
// refreshSeats then decides what is visible, enabled and coloured, so it must not run before this.
void NewMatchScene::buildSeats() {
    const Defaults& d = s_.ui.ui.defaults;
    platform::Display& display = s_.ui.ui.display;
    seatGroup_ = display.newGroup(view());
    seatGroup_->setName(seatGroupName);
    const double pitch = seatSize + d.newMatchPlayerIconSpacing;
    for (int i = 0; i < NewMatchSceneSetup::seatCount; ++i) {
        Seat& seat = seats_[i];
        // The four centres lie at -1.5, -0.5, 0.5 and 1.5 times the pitch.
        const double x = (i - 1.5) * pitch;  // the group's origin is the middle of the four
        const int number = i + 1;
        // number is captured by value, so each button reports its own seat after the loop has
        // moved on.
        seat.button = CustomButton::initButtonWithOptions(
            s_.ui.ui, {}, [this, number](const platform::ButtonEvent&) { seatPressed(number); },
            d.playerIconImagePath, {.width = seatSize, .height = seatSize});
        seat.button->setName("seat" + std::to_string(number));
        seat.button->setPosition(x, seatSize / 2);
        seatGroup_->insert(seat.button);
        platform::TextOptions t;
        t.parent = seatGroup_.get();
        t.text = text("player name") + " " + text(std::to_string(number));
        t.width = labelWidth;
        t.height = labelHeight;
        t.font = d.fonts.titles;
        t.fontSize = d.newMatchPlayerIconFontSize;
        t.x = x;
        t.y = seatSize + 5 + labelHeight / 2;
        seat.label = display.newText(t);
        seat.label->setName("seatLabel" + std::to_string(number));
        seat.label->setFillColor(s_.ui.ui.colors.controlColor);
        seat.label->addTouchListener([this, number](const platform::TouchEvent& e) { return seatLabelTouched(number, e); });
        // Seat 1 is never filled by the opponent finder, so it needs no plus.
        if (number > 1) {
            seat.plus = display.newImageRect(seatGroup_.get(), d.newMatchPlusSymbolImagePath, plusSize, plusSize);
            seat.plus->setName("plus" + std::to_string(number));
            seat.plus->setPosition(x, seatSize / 2 + plusDrop);
        }
    }
    seatGroup_->setPosition(s_.ui.ui.stage.width() / 2, d.navBarHeight + groupTopGap);
}

// Brings the seats on screen in line with setup_, and is called after changes to the colour or the
// whole setup. Calling it again without a change leads to the same final state.
void NewMatchScene::refreshSeats() {
    // Must come first, as the loop below reads the colours it assigns. It also puts seats beyond
    // the player count back to their template, which forgets a name or opponent held there.
    setup_.refreshColors(s_.ui.strings);
    const Colors& c = s_.ui.ui.colors;
    const platform::Millis fade = s_.ui.ui.defaults.standardAnimationTime;
    auto fadeTo = [this, fade](const std::shared_ptr<platform::DisplayObject>& o, double alpha) {
        // Seat 1 passes a null plus, which is skipped.
        if (o) transitionTo(o, {.time = fade, .alpha = alpha});
    };
    for (int i = 0; i < NewMatchSceneSetup::seatCount; ++i) {
        Seat& seat = seats_[i];
        const MatchPlayer& p = setup_.seats[i];
        // A seat out of play has no colour and is painted blue, as is one with a colour not tested
        // below.
        const std::string color = p.color.value_or(blue);
        seat.button->setColor(color == green ? c.greenColor : color == red ? c.redColor : color == yellow ? c.yellowColor
                                                                                                      : c.blueColor);
        seat.label->setText(p.username.value_or(""));
        const bool within = i < setup_.numberOfPlayers;
        fadeTo(seat.button, within ? 1 : 0);
        fadeTo(seat.label, within ? 1 : 0);
        // Fading changes only the look, so a seat out of play is also disabled.
        seat.button->setEnabled(within);
        // The plus marks an open place: an online seat within the player count whose player has no
        // objectId yet.
        fadeTo(seat.plus, within && setup_.isOnline() && !p.objectId ? 1 : 0);
    }
    // The group is centred on four seats. The first two centre one pitch left of its origin and
    // the first three half a pitch, so with a pitch of 200 these shifts bring the visible seats to
    // the middle.
    const double shift = setup_.numberOfPlayers == 2 ? 200 : setup_.numberOfPlayers == 3 ? 100 : 0;
    transitionTo(seatGroup_, {.time = fade, .x = s_.ui.ui.stage.width() / 2 + shift});
}

void NewMatchScene::seatPressed(int seat) {
    if (seat > setup_.numberOfPlayers) return;
    // In pass and play every seat opens the colour popup, but the choice is always seat 1's
    // colour. The other seats take theirs from it in refreshColors, so pressing seat 3 recolours
    // the whole row.
    if (seat == 1 || !setup_.isOnline()) {
        colorPopup_.show(text("chooseColorTitle"), text("chooseColorMessage"),
                         scope().guard([this](const platform::ButtonEvent&, const std::string& color) {
                             setup_.seat1Color = color;
                             refreshSeats();
                         }));
        return;
    }
    // The finder answers later through the guarded callback, and the seat number comes back with
    // the user.
    if (s_.showOpponentFinder)
        s_.showOpponentFinder(seat, scope().guard([this](int n, const UserRecord& u) { opponentPicked(n, u); }));
}

void NewMatchScene::opponentPicked(int seat, const UserRecord& user) {
    const std::string name = user.username.value_or("");
    // pickOpponent writes to the setup only when it returns taken. The other results show an alert
    // and leave the seat as it was.
    switch (setup_.pickOpponent(seat, user, loggedInUsername())) {
        case NewMatchSceneSetup::Pick::alreadyAdded:
            s_.alertView.show(text("ERROR!"), formatText(text("alreadyAddedMessage"), {name}), std::nullopt, text("OK"));
            return;
        case NewMatchSceneSetup::Pick::self:
            s_.alertView.show(text("ERROR!"), text("cannotPlayYourselfMessage"), std::nullopt, text("OK"));
            return;
        case NewMatchSceneSetup::Pick::taken: break;
    }
    // The index is in range here, since pickOpponent returns taken only for seats 2 to 4.
    Seat& s = seats_[seat - 1];
    if (s.plus) transitionTo(s.plus, {.time = s_.ui.ui.defaults.standardAnimationTime, .alpha = 0});
    s.label->setText(name);
}

// Lets a player be renamed in pass and play by touching the label. False leaves the touch
// unhandled, online or for a seat out of play; true claims it.
bool NewMatchScene::seatLabelTouched(int seat, const platform::TouchEvent& e) {
    if (setup_.isOnline() || seat > setup_.numberOfPlayers) return false;
    // Earlier phases are claimed without acting, so one tap opens one dialog when it ends.
    if (e.phase != platform::TouchPhase::Ended) return true;
    // A login-style dialog that is already open is left alone.
    if (s_.alertViewLogin.currentAlertView()) return true;
    s_.alertViewLogin.show(formatText(text("Name for Player %s"), {std::to_string(seat)}), text("CANCEL"), text("OK"),
                           scope().guard([this, seat](const AlertViewLoginEntry& entry) {
                               // An empty entry keeps the present name.
                               if (entry.text.empty()) return;
                               const std::string name = s_.helperMethods.defaultUsernameStringLength(entry.text);
                               // The setup and the label are both updated: the setup feeds the
                               // match and later refreshes, while the label shows the name at
                               // once.
                               setup_.seats[seat - 1].username = name;
                               seats_[seat - 1].label->setText(name);
                           }),
                           true, text("name"));
    return true;
}

}  // namespace wd
