/*
 * Carries out guarded screen changes and supplies helpers for JSON tables, text, local dates,
 * display colours and random draws, reaching the platform through the references in s_. Only
 * screen changes keep state between calls: push and pop both go through beginSceneChange, which
 * sets changeUnderWay_ and leaves a chain of timers tied to scope_ to show the new scene, clear
 * the flag and remove the old scene. Date parsing moves one shared position through readNumber and
 * expect, and gives up at the first mismatch. Player colour names resolve to pointers into the
 * Colors service, with null for an unknown name.
 */
#include "core/HelperMethods.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

#include "core/Constants.h"
#include "core/Defaults.h"
#include "core/Utf8.h"
#include "platform/Display.h"
#include "platform/DisplayConfig.h"
#include "platform/Files.h"
#include "platform/Timers.h"

namespace wd {
namespace {

// A fixed ASCII set, so the locale plays no part and bytes of multi-byte UTF-8 characters,
// negative where char is signed, simply do not match.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Each channel is clamped by itself: 0.5 lowered by 0.2 gives 0.3, while 0.1 gives 0.
Color lowered(const Color& c, double by) {
    return Color{std::max(c.r - by, 0.0), std::max(c.g - by, 0.0), std::max(c.b - by, 0.0), c.a};
}

// The local calendar date of a Unix time.
struct LocalDate {
    int year, month, day;
    friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

// localtime_r fills the caller's own struct, so dateStringFromUnixTime can hold two results at
// once; localtime would share one static buffer.
std::tm localTime(std::int64_t unixTime) {
    const std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// std::tm counts years from 1900 and months from 0, so 115 and 5 become 2015 and 6.
LocalDate dateOf(const std::tm& tm) { return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}; }

// The local date one day before `today` (noon avoids daylight-saving edges).
LocalDate dayBefore(const std::tm& today) {
    std::tm tm{};
    tm.tm_year = today.tm_year;
    tm.tm_mon = today.tm_mon;
    // May be 0 on the first of a month; mktime normalises it in place, so 1 March becomes the last
    // day of February, and 1 January the 31 December before.
    tm.tm_mday = today.tm_mday - 1;
    tm.tm_hour = 12;
    // Negative lets mktime work out whether daylight-saving time applies on that date.
    tm.tm_isdst = -1;
    std::mktime(&tm);
    return dateOf(tm);
}

// Reads a run of digits at `pos`; none when there is none.
std::optional<int> readNumber(std::string_view text, std::size_t& pos) {
    // The run stops after nine digits, so the value is at most 999999999 and fits an int. No sign
    // is accepted, so results are never negative.
    const std::size_t start = pos;
    long value = 0;
    while (pos < text.size() && isDigit(text[pos]) && pos - start < 9) value = value * 10 + (text[pos++] - '0');
    if (pos == start) return std::nullopt;
    return static_cast<int>(value);
}

// Moves pos past c only on a match; on a mismatch or at the end of the text pos stays put.
bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// year-month-day, a separator, hour:minute:second as local time; 0 for anything else.
std::int64_t parseLocalDateTime(std::string_view text, bool blankAllowed) {
    std::size_t pos = 0;
    const auto year = readNumber(text, pos);
    if (!year || !expect(text, pos, '-')) return 0;
    const auto month = readNumber(text, pos);
    if (!month || !expect(text, pos, '-')) return 0;
    const auto day = readNumber(text, pos);
    // The bounds check must come before text[pos++] reads the separator below.
    if (!day || pos >= text.size()) return 0;
    const char sep = text[pos++];
    if (!(isLetter(sep) || (blankAllowed && sep == ' '))) return 0;
    const auto hour = readNumber(text, pos);
    if (!hour || !expect(text, pos, ':')) return 0;
    const auto minute = readNumber(text, pos);
    if (!minute || !expect(text, pos, ':')) return 0;
    const auto second = readNumber(text, pos);
    if (!second) return 0;
    // Hour, minute and second need no lower bound because readNumber yields no negatives. Second
    // 60 is let through for leap seconds, and mktime normally carries it into the next minute.
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60) return 0;
    std::tm tm{};
    tm.tm_year = *year - 1900;
    tm.tm_mon = *month - 1;
    tm.tm_mday = *day;
    tm.tm_hour = *hour;
    tm.tm_min = *minute;
    tm.tm_sec = *second;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // mktime reports failure as -1; it is turned into 0, the same answer as for text that does not
    // parse.
    return t == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(t);
}

}  // namespace

// Apart from the locale string, Services holds references, so the objects behind them must outlive
// this one.
HelperMethods::HelperMethods(Services services) : s_(std::move(services)) {}

// ---- Scene navigation

bool HelperMethods::pushToScene(SceneChange change) {
    // Both flags are copied out before change is moved into the call.
    const bool asOverlay = change.isModal;
    const bool recycle = change.recycle;
    return beginSceneChange(std::move(change), asOverlay, recycle);
}

// The request's own isModal and recycle are ignored here, but keepScene and sceneToRemove still
// count.
bool HelperMethods::popToScene(SceneChange change) { return beginSceneChange(std::move(change), false, false); }

bool HelperMethods::beginSceneChange(SceneChange change, bool asOverlay, bool recycle) {
    // A refused request returns before touching the navigator or the flag, so the change under way
    // is not disturbed.
    if (changeUnderWay_) return false;
    changeUnderWay_ = true;
    // The timer callbacks run after this call has returned, so they share ownership of one
    // immutable copy of the request.
    auto c = std::make_shared<const SceneChange>(std::move(change));
    // Loading is asked for at once, ahead of the show that follows after showDelay.
    s_.navigator.loadScene(c->sceneName, c->params);
    s_.timers.performWithDelay(
        showDelay,
        [this, c, asOverlay, recycle] {
            const platform::Millis time = s_.defaults.sceneTransitionTime;
            if (asOverlay)
                s_.navigator.showOverlay(c->sceneName, c->effect, time, c->params);
            else
                s_.navigator.gotoScene(c->sceneName, c->effect, time, c->params);
            // Both delays below count from the show, not from the request. With a 500 ms
            // transition, a request at 0 shows at 150, the guard opens at 600 and the old scene
            // goes at 700. A request accepted at 600 shows only at 750, after that removal.
            s_.timers.performWithDelay(time - guardMargin, [this] { changeUnderWay_ = false; }, 1, &scope_);
            // An overlay returns here because the screen beneath it must stay.
            if (asOverlay || c->keepScene || c->sceneToRemove.empty()) return;
            s_.timers.performWithDelay(
                time + guardMargin, [this, c, recycle] { s_.navigator.removeScene(c->sceneToRemove, recycle); }, 1,
                &scope_);
        },
        1, &scope_);
    return true;
}

// ---- Tables

std::size_t HelperMethods::tableCount(const nlohmann::json& table) {
    // The type test matters because json::size() gives 1 for a string, number or boolean.
    return table.is_object() || table.is_array() ? table.size() : 0;
}

bool HelperMethods::tableContains(const nlohmann::json& table, const nlohmann::json& value) {
    // Iterating a scalar json visits the scalar itself, so without the type test a number would
    // count as containing itself.
    if (value.is_null() || !(table.is_object() || table.is_array())) return false;
    // For an object this visits the values, not the keys. Nested entries are compared whole, and
    // the numbers 1 and 1.0 are equal.
    return std::any_of(table.begin(), table.end(), [&](const nlohmann::json& entry) { return entry == value; });
}

nlohmann::json HelperMethods::copyKeyedTable(const nlohmann::json& table) {
    // Only null is replaced; an array or scalar is copied as it is.
    return table.is_null() ? nlohmann::json::object() : table;
}

nlohmann::json HelperMethods::deepCopyKeyedTable(const nlohmann::json& table) { return copyKeyedTable(table); }

nlohmann::json HelperMethods::copyIndexedTable(const nlohmann::json& list) {
    // Stricter than copyKeyedTable: anything but an array, objects included, gives an empty array.
    return list.is_array() ? list : nlohmann::json::array();
}

// ---- Texts

std::string HelperMethods::trimTrailingAndLeadingSpacesAndForceLowercase(std::string_view text) {
    // The kept text is the half-open range from first to last. For blank text first reaches last,
    // the second loop does nothing and the result is empty.
    std::size_t first = 0, last = text.size();
    while (first < last && isSpace(text[first])) ++first;
    while (last > first && isSpace(text[last - 1])) --last;
    std::string out(text.substr(first, last - first));
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

std::string HelperMethods::trimAllSpacesAndForceLowercase(std::string_view text) {
    std::string out = trimTrailingAndLeadingSpacesAndForceLowercase(text);
    // Only inner white space is left by now: " Ab  C " arrives as "ab  c" and leaves as "abc".
    std::erase_if(out, isSpace);
    return out;
}

std::string HelperMethods::defaultUsernameStringLength(std::string_view text) const {
    return utf8Prefix(text, s_.defaults.maxUsernameLength);
}

std::string HelperMethods::limitChatMessageLength(std::string_view text) const {
    return utf8Prefix(text, s_.defaults.maxChatMessageeLength);
}

// Empty pieces are kept: "a\r\n\nb" gives "a", "" and "b", "a\n" gives "a" and "", and an empty
// text gives one empty piece.
std::vector<std::string> HelperMethods::splitIntoParagraphsFromString(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
        std::size_t end = lf;
        // The end > start test keeps the look-back inside the current piece. A CR without a line
        // feed after it stays in the text.
        if (end > start && text[end - 1] == '\r') --end;
        pieces.emplace_back(text.substr(start, end - start));
        start = lf + 1;
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::vector<std::string> HelperMethods::searchStringArrayFromString(std::string_view text) {
    std::vector<std::string> prefixes;
    int characters = 0;
    // end is the length of a prefix in bytes, while characters counts the boundaries met, so "cat"
    // gives "ca" and "cat".
    for (std::size_t end = 1; end <= text.size(); ++end) {
        if (!isUtf8Boundary(text, end)) continue;
        if (++characters >= 2) prefixes.emplace_back(text.substr(0, end));
    }
    return prefixes;
}

std::string HelperMethods::convertNumberToAbreviatedThousandsIfOver99999(double n) {
    // Written as !(n > 0) so that NaN, which fails every ordered comparison, lands here too;
    // isfinite catches infinity.
    if (!(n > 0) || !std::isfinite(n)) return "0";
    char buf[64];
    if (n <= 99999) {
        // %.15g prints no trailing zeros: 1500 gives "1500" and 2.5 gives "2.5".
        std::snprintf(buf, sizeof buf, "%.15g", n);
        return buf;
    }
    // For 123456 this is floor(1234.56 + 0.5) = 1235, split below into 123 and 5 for "123.5k". For
    // 99999.5 it is 1000, which gives "100k".
    const double tenths = std::floor(n / 100 + 0.5);  // thousands to one decimal, half up
    const double whole = std::floor(tenths / 10);
    const int decimal = static_cast<int>(tenths - whole * 10);
    if (decimal == 0)
        std::snprintf(buf, sizeof buf, "%.0fk", whole);
    else
        std::snprintf(buf, sizeof buf, "%.0f.%dk", whole, decimal);
    return buf;
}

// ---- Dates

std::string HelperMethods::dateStringFromUnixTime(std::int64_t unixTime) const {
    const std::tm when = localTime(unixTime);
    const std::tm now = localTime(s_.clock.unixTime());
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
    char time[32];
    // %2d pads a one-digit hour with a blank, so times keep the same width.
    std::snprintf(time, sizeof time, "%2d:%02d %s", hour12, when.tm_min, when.tm_hour < 12 ? "am" : "pm");

    // Dates other than today and yesterday, future ones included, fall through to the short form.
    const LocalDate date = dateOf(when);
    if (date == dateOf(now)) return std::string("Today ") + time;
    if (date == dayBefore(now)) return std::string("Yesterday ") + time;
    char day[32];
    // 1 June 2015 reads "6/1/15" for en_US and "01/06/2015" for any other locale.
    if (s_.deviceLocale == "en_US")
        std::snprintf(day, sizeof day, "%d/%d/%02d", date.month, date.day, date.year % 100);
    else
        std::snprintf(day, sizeof day, "%02d/%02d/%04d", date.day, date.month, date.year);
    return std::string(day) + " " + time;
}

std::int64_t HelperMethods::unixTimeFromDateString(std::string_view text) { return parseLocalDateTime(text, true); }

std::int64_t HelperMethods::unixTimeFromDateStringWithOffset(std::string_view text) {
    return parseLocalDateTime(text, false);
}

// ---- Files

bool HelperMethods::fileExists(std::string_view fileName, BaseDirectory base) const {
    if (fileName.empty()) return false;
    return base == BaseDirectory::Resource ? s_.files.resourceExists(fileName) : s_.files.documentExists(fileName);
}

// ---- Display

double HelperMethods::labelHeightForTextWithFontAndFontSizeForWidth(const std::string& text, const std::string& font,
                                                                   double fontSize, double width) const {
    // Measures by creating a real label and reading its height; if none is created the height is
    // 0.
    const auto label = s_.display.newText(
        {.text = text, .width = width, .font = font, .fontSize = fontSize, .align = platform::TextAlign::Center});
    return label ? label->height() : 0;
}

double HelperMethods::verticalOffsetForiPad() const {
    // A content height of 1000 or 1400 gives 100 either way.
    return std::abs(s_.displayConfig.contentHeight - 1200) / 2;
}

double HelperMethods::horizontalOffsetForWideScreen() const {
    return std::abs(s_.displayConfig.contentWidth - 800) / 2;
}

// ---- Colours

void HelperMethods::setFillColorForObjectWithColor(platform::DisplayObject* object, const Color& color) {
    // dynamic_cast of a null pointer gives null, so a null object falls through the whole chain.
    if (auto* shape = dynamic_cast<platform::ShapeObject*>(object))
        shape->setFillColor(color);
    else if (auto* image = dynamic_cast<platform::ImageObject*>(object))
        image->setFillColor(color);
    else if (auto* text = dynamic_cast<platform::TextObject*>(object))
        text->setFillColor(color);
}

void HelperMethods::setStrokeColorForObjectWithColor(platform::DisplayObject* object, const Color& color) {
    if (auto* shape = dynamic_cast<platform::ShapeObject*>(object)) shape->setStrokeColor(color);
}

void HelperMethods::dimColorForObjectWithColor(platform::DisplayObject* object, const Color& color) {
    setFillColorForObjectWithColor(object, lowered(color, 0.2));
}

Color HelperMethods::dimmerColorOfColor(const Color& color) { return lowered(color, 0.1); }

// The pointer refers into the Colors service, not to a copy. Names must match exactly, case
// included, and callers must test for null.
const Color* HelperMethods::playerColor(std::string_view color) const {
    const Colors& c = s_.colors;
    if (color == blue) return &c.blueColor;
    if (color == green) return &c.greenColor;
    if (color == red) return &c.redColor;
    if (color == yellow) return &c.yellowColor;
    return nullptr;
}

const Color* HelperMethods::playerTextColor(std::string_view color) const {
    const Colors& c = s_.colors;
    if (color == blue) return &c.blueColorTextColor;
    if (color == green) return &c.greenColorTextColor;
    if (color == red) return &c.redColorTextColor;
    if (color == yellow) return &c.yellowColorTextColor;
    return nullptr;
}

void HelperMethods::setFillColorForObjectForPlayerColor(platform::DisplayObject* object,
                                                        std::string_view color) const {
    if (const Color* c = playerColor(color)) setFillColorForObjectWithColor(object, *c);
}

// Returns a copy, so the caller holds no pointer into the Colors service.
std::optional<Color> HelperMethods::fillColorForPlayerWithColor(std::string_view color) const {
    if (const Color* c = playerColor(color)) return *c;
    return std::nullopt;
}

void HelperMethods::setTextColorForLabelForPlayerColor(platform::TextObject* label, std::string_view color) const {
    const Color* c = playerTextColor(color);
    if (label && c) label->setFillColor(*c);
}

// ---- Random draws

int HelperMethods::randomNumberBetweenTwoNumbers(int low, int high) { return s_.random.uniformInt(low, high); }

// Draws without replacement from a shrinking pool. With maximum 5, drawing index 1 twice gives 2
// from {1,2,3,4,5} and then 3 from {1,3,4,5}. A count above maximum stops when the pool is empty;
// a count of zero or less gives an empty list.
std::vector<int> HelperMethods::uniqueRandomNumbers(int count, int maximum) {
    std::vector<int> pool;
    for (int i = 1; i <= maximum; ++i) pool.push_back(i);
    std::vector<int> drawn;
    for (int k = 0; k < count && !pool.empty(); ++k) {
        // The pool is not empty here, so the upper bound is at least 0.
        const int at = s_.random.uniformInt(0, static_cast<int>(pool.size()) - 1);
        drawn.push_back(pool[at]);
        pool.erase(pool.begin() + at);
    }
    return drawn;
}

}  // namespace wd
