#pragma once
// The small operations that many modules share: text, table, date and file helpers,
// colour setters for display objects, random draws, and the only two operations that
// change the screen after start-up (pushToScene / popToScene) with their guard.
//
// The game-number and colour rules of a match (currentGameNo, currentGameNoInt,
// theLoggedInPlayerColor, thePlayerColorWhoseTurnItIs) read the match record and live
// beside it in match/GameNumberRules.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Colors.h"
#include "core/SceneNavigator.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Scope.h"

namespace platform {
class DisplayObject;
class TextObject;
class Display;
class Files;
class TimerService;
struct DisplayConfig;
}  // namespace platform

namespace wd {

class Defaults;

// One request to change the screen.
struct SceneChange {
    std::string sceneName{};
    std::string effect{};       // slideLeft forward, slideRight back
    SceneParams params{};
    bool isModal = false;       // push only: show above the current screen, remove nothing
    std::string sceneToRemove{};  // removed 550 ms after the show unless keepScene; empty: none
    bool recycle = false;       // push only: drop only the removed scene's view
    bool keepScene = false;
};

// Where fileExists looks.
enum class BaseDirectory { Resource, Documents };

class HelperMethods {
public:
    struct Services {
        const Defaults& defaults;
        const Colors& colors;
        const platform::Clock& clock;
        platform::TimerService& timers;
        SceneNavigator& navigator;
        platform::Random& random;
        const platform::Files& files;
        const platform::DisplayConfig& displayConfig;
        platform::Display& display;
        std::string deviceLocale;  // "en_GB" or "en_US": the short date format
    };

    explicit HelperMethods(Services services);
    HelperMethods(const HelperMethods&) = delete;
    HelperMethods& operator=(const HelperMethods&) = delete;

    // ---- Scene navigation
    // The show starts this long after the request; requests are accepted again at the
    // transition time less the margin after the show starts, and the left screen goes at
    // the transition time plus the margin (450 and 550 ms with Defaults.sceneTransitionTime).
    static constexpr platform::Millis showDelay{150};
    static constexpr platform::Millis guardMargin{50};

    // Opens a screen; false (and nothing happens) while a change is under way.
    bool pushToScene(SceneChange change);
    // Returns to a screen: always a plain change of the current screen; false while a
    // change is under way.
    bool popToScene(SceneChange change);
    [[nodiscard]] bool sceneChangeIsUnderWay() const { return changeUnderWay_; }
    // The name of the screen showing; empty before the first.
    [[nodiscard]] std::string currentSceneName() const { return s_.navigator.currentSceneName(); }

    // ---- Tables (JSON records)
    // Entries of an object or array; 0 for anything else.
    [[nodiscard]] static std::size_t tableCount(const nlohmann::json& table);
    // True when some entry's value equals `value`; false for null on either side.
    [[nodiscard]] static bool tableContains(const nlohmann::json& table, const nlohmann::json& value);
    // Copies; JSON values copy whole, so both give an independent copy. Empty for null.
    [[nodiscard]] static nlohmann::json copyKeyedTable(const nlohmann::json& table);
    [[nodiscard]] static nlohmann::json deepCopyKeyedTable(const nlohmann::json& table);
    [[nodiscard]] static nlohmann::json copyIndexedTable(const nlohmann::json& list);

    // ---- Texts
    // White space off both ends, then ASCII letters lower-cased.
    [[nodiscard]] static std::string trimTrailingAndLeadingSpacesAndForceLowercase(std::string_view text);
    // As above, then every remaining run of white space removed.
    [[nodiscard]] static std::string trimAllSpacesAndForceLowercase(std::string_view text);
    // At most Defaults.maxUsernameLength bytes, cut before a character that would not fit whole.
    [[nodiscard]] std::string defaultUsernameStringLength(std::string_view text) const;
    // At most Defaults.maxChatMessageeLength bytes, cut likewise.
    [[nodiscard]] std::string limitChatMessageLength(std::string_view text) const;
    // The pieces between line breaks ("\n" or "\r\n"), always followed by the text after the last.
    [[nodiscard]] static std::vector<std::string> splitIntoParagraphsFromString(std::string_view text);
    // The leading parts of two characters up to the whole text, shortest first; each ends
    // on a character boundary. Empty for a text of fewer than two characters.
    [[nodiscard]] static std::vector<std::string> searchStringArrayFromString(std::string_view text);
    // Above 99999: thousands rounded half up to one decimal, the decimal left out when 0,
    // then "k" ("123.5k", "100k"); above 0: the number itself; otherwise (NaN too) "0".
    [[nodiscard]] static std::string convertNumberToAbreviatedThousandsIfOver99999(double n);

    // ---- Dates (local time)
    // The chat date label: "Today", "Yesterday" or the short date, a space, then the time
    // on the 12-hour clock ("Today  9:05 pm"). Whole dates are compared.
    [[nodiscard]] std::string dateStringFromUnixTime(std::int64_t unixTime) const;
    // "2015-06-01 10:20:30" or "2015-06-01T10:20:30Z" (any letter for the blank) read as
    // local time; what follows the seconds is ignored; 0 for anything else.
    [[nodiscard]] static std::int64_t unixTimeFromDateString(std::string_view text);
    // The form with a letter between date and time only; 0 for anything else.
    [[nodiscard]] static std::int64_t unixTimeFromDateStringWithOffset(std::string_view text);

    // ---- Files
    // True when the file opens for reading in that directory (a refused path gives false).
    [[nodiscard]] bool fileExists(std::string_view fileName, BaseDirectory base) const;

    // ---- Display
    // The height of a centred text label of that width in that face and size.
    [[nodiscard]] double labelHeightForTextWithFontAndFontSizeForWidth(const std::string& text,
                                                                       const std::string& font, double fontSize,
                                                                       double width) const;
    // Half the difference between the content height and 1200 (width and 800), as a positive number.
    [[nodiscard]] double verticalOffsetForiPad() const;
    [[nodiscard]] double horizontalOffsetForWideScreen() const;

    // ---- Colours
    // Fills a shape, tints an image or colours a text; nothing for a null object or another kind.
    static void setFillColorForObjectWithColor(platform::DisplayObject* object, const Color& color);
    // The outline of a shape; nothing for another kind.
    static void setStrokeColorForObjectWithColor(platform::DisplayObject* object, const Color& color);
    // Fills with red, green and blue each 0.2 lower (not below 0), alpha kept.
    static void dimColorForObjectWithColor(platform::DisplayObject* object, const Color& color);
    // Red, green and blue each 0.1 lower (not below 0), alpha kept.
    [[nodiscard]] static Color dimmerColorOfColor(const Color& color);
    // Fills with the player colour "Blue", "Green", "Red" or "Yellow"; nothing for another name.
    void setFillColorForObjectForPlayerColor(platform::DisplayObject* object, std::string_view playerColor) const;
    [[nodiscard]] std::optional<Color> fillColorForPlayerWithColor(std::string_view playerColor) const;
    // Colours a text in the text colour for that player colour; nothing for another name.
    void setTextColorForLabelForPlayerColor(platform::TextObject* label, std::string_view playerColor) const;

    // ---- Random draws
    // A whole number from low to high, both included.
    [[nodiscard]] int randomNumberBetweenTwoNumbers(int low, int high);
    // `count` different numbers from 1 to `maximum`, in the order drawn (at most `maximum`).
    [[nodiscard]] std::vector<int> uniqueRandomNumbers(int count, int maximum);
    // Shuffles in place: each element from the second on is inserted at a uniformly drawn
    // position among those placed so far.
    template <class T>
    void randomlyShuffleIndexedArray(std::vector<T>& list);

private:
    bool beginSceneChange(SceneChange change, bool asOverlay, bool recycle);
    [[nodiscard]] const Color* playerColor(std::string_view playerColor) const;
    [[nodiscard]] const Color* playerTextColor(std::string_view playerColor) const;

    Services s_;
    bool changeUnderWay_ = false;
    platform::Scope scope_;  // declared last: cancels the navigation timers first
};

template <class T>
void HelperMethods::randomlyShuffleIndexedArray(std::vector<T>& list) {
    if (list.size() < 2) return;
    std::vector<T> shuffled;
    shuffled.reserve(list.size());
    shuffled.push_back(std::move(list[0]));
    for (std::size_t i = 1; i < list.size(); ++i) {
        const int at = s_.random.uniformInt(0, static_cast<int>(i));
        shuffled.insert(shuffled.begin() + at, std::move(list[i]));
    }
    list = std::move(shuffled);
}

}  // namespace wd
