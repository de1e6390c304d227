// The slider rows under the seats: which rows the login state gives, each row's slider,
// title and choices, and what each slider's reports change.
#include <algorithm>

#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "match/User.h"
#include "platform/Display.h"
#include "platform/Stage.h"
#include "screens/NewMatchScene.h"
#include "ui/CustomSlider.h"

namespace wd {

namespace {
constexpr double helperTextWidth = 750;
constexpr double titleGap = 5;

// The value each choice of a row stands for, from the first choice.
int valueOfChoice(const std::string& slider, int position) {
    static const std::vector<int> players{2, 3, 4}, sizes{11, 13, 15}, guesses{1, 3, 5, 999999}, days{2, 3, 4, 5};
    const std::vector<int>* values = slider == "numberOfPlayers" ? &players
                                     : slider == "boardSize"     ? &sizes
                                     : slider == "maxGuesses"    ? &guesses
                                     : slider == "forfeitTurn"   ? &days
                                                                 : nullptr;
    if (!values || values->empty()) return 0;
    return (*values)[std::clamp(position, 1, static_cast<int>(values->size())) - 1];
}
}  // namespace

std::vector<NewMatchScene::SliderInfo> NewMatchScene::sliderInfo(const LocalizedStrings& strings, bool loggedIn) {
    auto texts = [&strings](std::initializer_list<const char*> keys) {
        std::vector<std::string> out;
        for (const char* k : keys) out.push_back(strings.localize(k));
        return out;
    };
    std::vector<SliderInfo> rows;
    rows.push_back({"numberOfPlayers", strings.localize("numberOfPlayers"), texts({"2", "3", "4"}), 0});
    if (loggedIn) {
        rows.push_back({"matchType", strings.localize("matchType"), texts({"passAndPlayMatch", "communityMatch"}), 0.744});
        rows.push_back({"boardSize", strings.localize("board size"), texts({"11 x 11", "13 x 13", "15 x 15"}), 0});
    }
    rows.push_back({"maxGuesses", strings.localize("max guesses"), texts({"1", "3", "5", "infinite"}), 0.866});
    if (loggedIn)
        rows.push_back({"forfeitTurn", strings.localize("forfeit turn"), texts({"2", "3", "4", "5"}), 0.866});
    else
        rows.push_back({"helperMessage", strings.localize("newMatchHelperMessage"), {}, std::nullopt});
    return rows;
}

CustomSlider* NewMatchScene::slider(const std::string& name) const {
    for (const auto& r : sliderRows_)
        if (r.slider && r.slider->sliderName == name) return r.slider.get();
    return nullptr;
}

void NewMatchScene::buildRows(double top, double bottom) {
    const Defaults& d = s_.ui.ui.defaults;
    rowGroup_ = s_.ui.ui.display.newGroup(view());
    rowGroup_->setName(rowsName);
    // Rows that would run under the toolbar share the room there is.
    const double rowHeight = std::min(d.newMatchTableViewSliderRowHeight,
                                      (bottom - top) / static_cast<double>(std::max<std::size_t>(rows_.size(), 1)));
    sliderRows_.resize(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = sliderRows_[i];
        row.group = s_.ui.ui.display.newGroup(rowGroup_.get());
        row.group->setName(rows_[i].sliderName);
        buildSliderRow(row, rows_[i], top + static_cast<double>(i) * rowHeight, rowHeight);
    }
}

void NewMatchScene::buildSliderRow(Row& row, const SliderInfo& info, double rowTop, double rowHeight) {
    const Defaults& d = s_.ui.ui.defaults;
    const Colors& c = s_.ui.ui.colors;
    platform::Display& display = s_.ui.ui.display;
    const double w = s_.ui.ui.stage.width();
    if (info.sliderPositions.empty()) {
        platform::TextOptions t;
        t.parent = row.group.get();
        t.text = info.sliderTitle;
        t.width = helperTextWidth;
        t.font = d.fonts.titles;
        t.fontSize = d.newMatchHelperMessage;
        t.x = w / 2;
        t.y = rowTop + rowHeight / 2;
        row.title = display.newText(t);
        row.title->setFillColor(c.controlColor);
        return;
    }
    const std::size_t n = info.sliderPositions.size();
    const std::string& thumb = n == 2 ? d.sliderThumb2ImagePath : n == 3 ? d.sliderThumb3ImagePath : d.sliderThumb4ImagePath;
    row.slider = CustomSlider::initWithSliderBarAndThumbImagePaths(s_.ui.ui, d.sliderBackgroundImagePath, thumb);
    if (!row.slider) return;
    CustomSlider& slider = *row.slider;
    slider.minValue = 0;
    slider.maxValue = 1;
    slider.minStop = slider.maxStop = 9;
    slider.barSegments = static_cast<int>(n);
    slider.snapToMinAndMax = false;
    slider.snapToSegmentsCenters = true;
    slider.sliderName = info.sliderName;
    slider.sliderBar().setFillColor(c.controlColor);
    slider.thumbImage().setFillColor(c.controlColor);
    row.group->insert(row.slider);
    const double sw = slider.sliderBar().width(), sh = slider.sliderBar().height();
    slider.setPosition(w / 2, rowTop + rowHeight - sh + 20);

    platform::TextOptions t;
    t.parent = row.group.get();
    t.text = info.sliderTitle;
    t.font = d.fonts.titles;
    t.fontSize = d.newMatchSliderTitles;
    t.align = platform::TextAlign::Left;
    row.title = display.newText(t);
    row.title->setAnchor(0, 1);
    row.title->setPosition(w / 2 - sw / 2, slider.y() - sh / 2 - titleGap);
    row.title->setFillColor(c.controlColor);

    // The choices sit on the bar, one in the middle of each segment, each twice: in the
    // control colour, and in the background colour seen only through the thumb's mask, so
    // that the choice under the thumb reads on the thumb.
    const double thumbWidth = slider.thumbImage().width(), thumbHeight = slider.thumbImage().height();
    slider.nonSelectedLabelGroup = display.newGroup(row.group.get());
    slider.nonSelectedLabelGroup->setName("choices");
    slider.selectedLabelGroup = display.newGroup(row.group.get());
    slider.selectedLabelGroup->setName("selectedChoices");
    // The masked group's origin lies left of the slider by half its width, half the thumb and
    // the mask's offset: the slider's mask x (thumb x plus those) then centres the mask on the thumb.
    const double sliderLeft = w / 2 - sw / 2;
    const double maskedOrigin = w / 2 - (sw / 2 + thumbWidth / 2 + CustomSlider::maskOffset);
    slider.selectedLabelGroup->setPosition(maskedOrigin, slider.y());
    slider.selectedLabelGroup->setMask(platform::Mask{slider.thumbImageName() + "Mask.png", thumbWidth, thumbHeight});
    // A choice wider than the thumb's straight middle is shrunk to fit it, still on one line,
    // so the mask's rounded ends never cut the choice under the thumb.
    const double room = std::min(sw / static_cast<double>(n), thumbWidth - thumbHeight / 2) - 2 * titleGap;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = sliderLeft + (static_cast<double>(i) + 0.5) * sw / static_cast<double>(n);
        for (const bool selected : {false, true}) {
            platform::TextOptions o;
            o.parent = selected ? slider.selectedLabelGroup.get() : slider.nonSelectedLabelGroup.get();
            o.text = info.sliderPositions[i];
            o.font = d.fonts.titles;
            o.fontSize = d.newMatchSliderChoiceTitles;
            auto label = display.newText(o);
            label->setName(selected ? "selectedChoice" : "choice");
            label->setFillColor(selected ? c.appBackgroundColor : c.controlColor);
            if (const double wide = label->textWidth(); wide > room) label->setScale(room / wide);
            if (selected)
                label->setPosition(x - maskedOrigin, 0);
            else
                label->setPosition(x, slider.y());
        }
    }
    // The thumb over the plain choices, the masked ones over the thumb.
    row.group->insert(row.slider);
    row.group->insert(slider.selectedLabelGroup);

    slider.events().addEventListener(CustomSlider::sliderDidSlide, [this, s = row.slider.get()](const platform::Event& e) {
        const auto phase = e.get<std::string>("phase");
        sliderReported(*s, phase ? *phase : std::string());
    });
    slider.setValue(info.defaultPosition.value_or(0), false);
}

void NewMatchScene::sliderReported(CustomSlider& slider, const std::string& phase) {
    const int position = slider.position().value_or(1);
    const std::string& name = slider.sliderName;
    if (name == "numberOfPlayers") {
        setup_.numberOfPlayers = valueOfChoice(name, position);
        if (seatGroup_) refreshSeats();
    } else if (name == "maxGuesses") {
        setup_.maxGuesses = valueOfChoice(name, position);
    } else if (name == "forfeitTurn") {
        setup_.maxDays = valueOfChoice(name, position);
    } else if (name == "boardSize") {
        if (phase == "ended" && position != slider.previousPosition()) setup_.boardSize = valueOfChoice(name, position);
    } else if (name == "matchType") {
        const std::string type = position == 1 ? passAndPlay : turnBasedPlay;
        // Only a real change of kind wipes the seats.
        if (phase != "ended" || type == setup_.matchType) return;
        setup_.matchType = type;
        setup_.resetSeats(s_.ui.strings, s_.user.loggedInUser);
        if (seatGroup_) refreshSeats();
        setForfeitSliderEnabled(setup_.isOnline());
    }
}

void NewMatchScene::setForfeitSliderEnabled(bool on) {
    for (auto& r : sliderRows_) {
        if (!r.slider || r.slider->sliderName != "forfeitTurn") continue;
        r.slider->enabled(on);
        if (r.title) transitionTo(r.title, {.time = CustomSlider::enableFadeTime, .alpha = on ? 1.0 : CustomSlider::disabledAlpha});
    }
}

}  // namespace wd
