#pragma once
// The popup with how a match stands: a title and a message, the seated players in the
// current game's turn order with their match totals (a crown for each winner of a finished
// match), a scrolling list of every game's scores and the match's settings, and one or two
// buttons. One popup exists at a time: a request while one shows or closes is dropped.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/MatchState.h"
#include "platform/Display.h"
#include "platform/ImageButton.h"
#include "platform/TableView.h"
#include "ui/ModalPresentation.h"
#include "ui/UiContext.h"

namespace wd {

class AlertViewMatchStats {
public:
    static constexpr const char* alertViewWillShow = "alertViewWillShow";
    static constexpr const char* alertViewWillHide = "alertViewWillHide";
    static constexpr double crownWidthRatio = 0.68;
    static constexpr double crownAspect = 1.86206897;  // width over height
    static constexpr double totalBelowIconCentre = 40;
    static constexpr double scoreBoxHeight = 60;
    static constexpr double rowTitleFontSize = 36;
    static constexpr double settingsTextFontSize = 24;
    static constexpr double settingsTextMinWidth = 295;
    static constexpr double settingsTextGap = 5;
    static constexpr double rowLineHeight = 2;

    struct Request {
        std::optional<std::string> title;
        std::optional<std::string> message;
        std::optional<std::string> leftTitle;
        std::optional<std::string> rightTitle;
        platform::ButtonCallback leftCallback;
        platform::ButtonCallback rightCallback;
        // The viewer: picks the current game of an online match.
        std::optional<std::string> loggedInUsername;
    };

    explicit AlertViewMatchStats(const UiContext& ui) : ui_(ui) {}
    ~AlertViewMatchStats();
    AlertViewMatchStats(const AlertViewMatchStats&) = delete;
    AlertViewMatchStats& operator=(const AlertViewMatchStats&) = delete;

    // Shows the popup and returns its group; null (nothing shown) without a match, with no
    // seated player, or while a popup shows or closes.
    std::shared_ptr<platform::GroupObject> show(Request request, const MatchState* match);

    // The popup on screen from the start of its showing to the end of its closing.
    [[nodiscard]] std::shared_ptr<platform::GroupObject> currentAlertView() const;

    // The box's width for that many seated players.
    [[nodiscard]] static double boxWidth(const Defaults& d, int seated);
    // The box's height from the title's and message's heights, the player row's, the number
    // of games and the content height.
    [[nodiscard]] static double boxHeight(const Defaults& d, double titleHeight, double messageHeight,
                                          double playerRowHeight, int games, double contentHeight);
    // The seated colours in the turn order of that game's first player.
    [[nodiscard]] static std::vector<std::string> seatedColorsInTurnOrder(const Defaults& d, const MatchState& match,
                                                                          int gameNo);

private:
    struct Showing;
    void layout(Showing& showing, platform::GroupObject& group, const Request& request, const MatchState& match);
    void drawGameRow(const platform::RowRenderEvent& e, const Showing& showing);
    void drawSettingsRow(const platform::RowRenderEvent& e, const Showing& showing);
    void press(const std::shared_ptr<Showing>& showing, const platform::ButtonCallback& callback,
               const platform::ButtonEvent& e);
    [[nodiscard]] std::shared_ptr<platform::TextObject> newText(const std::string& text, const std::string& font,
                                                                double size, double width,
                                                                platform::TextAlign align) const;
    [[nodiscard]] std::string fitName(const std::string& name, double width) const;

    UiContext ui_;
    std::shared_ptr<Showing> current_;
};

}  // namespace wd
