/*
 * Works out the values that differ between devices, program settings and locales, on top of the
 * initial values the header gives. The constructor takes the device geometry first, then the
 * service texts, then scales the toolkit sizes, and ends with the Android exceptions and the
 * palette path for the locale. The geometry has to come first because it sets scaleMultiplier,
 * which both later scaling steps read.
 */
#include "core/Defaults.h"

#include "platform/DeviceInfo.h"
#include "platform/Settings.h"

namespace wd {
namespace {

constexpr std::string_view android = "Android";

// "a@x, b@y" -> {"a@x", "b@y"}; blanks around each address dropped, empty entries left out.
std::vector<std::string> addressList(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        // Without a comma this is npos, so substr takes the whole rest and the loop ends below.
        // "a@x, ,b@y," gives two entries: the blank item has no first character, and the final
        // comma leaves the text empty.
        const auto comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        const auto first = item.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            item = item.substr(first, item.find_last_not_of(" \t") - first + 1);
            out.emplace_back(item);
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace

Defaults::Defaults(const platform::DeviceInfo& device, const platform::Settings& settings,
                   std::string_view deviceLocale) {
    const bool onAndroid = device.platformName == android;
    applyDevice(device);
    applySettings(settings, onAndroid);
    applyScaleMultiplier();
    if (onAndroid) {
        fonts.chatHistoryMessageFont = device.systemFont;
        // This size is not in the list of applyScaleMultiplier, so it is scaled here once, on
        // Android alone: 25 becomes 37.5 on a small screen.
        fontSizeForNativeTextFields *= scaleMultiplier;
    }
    buttonPaletteImagePath = "Assets/Buttons/buttonPalette_" + std::string(deviceLocale) + ".png";
}

void Defaults::applyDevice(const platform::DeviceInfo& device) {
    const auto& display = device.display;
    const double width = display.contentWidth, height = display.contentHeight;

    // A screen 1080 pixels wide is small with "@2x" images but not with another suffix; at 750 or
    // below the suffix does not matter.
    const bool small = device.pixelWidth <= 750 || (device.pixelWidth <= 1080 && display.imageSuffix == "@2x");
    scaleMultiplier = small ? 1.5 : 1;
    addPlayerPopupHeightAdjustmentForPhone = small ? 200 : 0;
    addPlayerPopupHeight += addPlayerPopupHeightAdjustmentForPhone;

    // A pixel height of zero falls back to 1, which avoids the division and leaves the font at 25.
    const double unitsPerPixelY = device.pixelHeight > 0 ? height / device.pixelHeight : 1;
    fontSizeForNativeTextFields = 25 * (unitsPerPixelY > 1 ? unitsPerPixelY : 1);

    statusBarHidden = device.model == "iPad";
    iPhoneNavBarAdjustment = statusBarHidden ? 0 : 52;
    alertViewYPositionWhenKeyboardDisplayedOnPhone = height / 2 - 270;

    // Content sizes are whole numbers, so height / width <= 1.4 is tested exactly as 5h <= 7w.
    const bool wide = 5 * height <= 7 * width;
    rackTileWidthAndHeight = width / (wide ? 9 : 7);
    qwertyRackTileWidthAndHeight = width / 10;
    navBarHeight = rackTileWidthAndHeight + iPhoneNavBarAdjustment;
    scrollViewHeight = height - 2 * rackTileWidthAndHeight - navBarHeight;
}

void Defaults::applySettings(const platform::Settings& s, bool onAndroid) {
    parseAppId = s.getOr("parseAppId", "");
    parseAPIKey = s.getOr("parseAPIKey", "");
    googleProjectNumber = s.getOr("googleProjectNumber", "");
    googleAPIKey = s.getOr("googleAPIKey", "");
    flurryAPIKey = s.getOr(onAndroid ? "flurryAPIKeyAndroid" : "flurryAPIKey", "");
    facebookAppId = s.getOr("facebookAppId", "");

    sayItWithWendrakeInfoText = s.getOr("sayItWithWendrakeInfoText", "");
    linkWeb = s.getOr("linkWeb", "");
    linkFacebook = s.getOr("linkFacebook", "");
    linkTwitter = s.getOr("linkTwitter", "");
    linkYouTube = s.getOr("linkYouTube", "");
    linkGooglePlayReview = s.getOr("linkGooglePlayReview", "");
    linkAppleAppStoreReview = s.getOr("linkAppleAppStoreReview", "");
    // Has to follow the link assignments above; a missing link leaves its label with nothing after
    // it.
    emailBody = "Website: " + linkWeb + "\nFacebook: " + linkFacebook + "\nTwitter: " + linkTwitter + "\n";

    feedbackEmailAddress = s.getOr("feedbackEmailAddress", "");
    debugEmailRecipients = addressList(s.getOr("debugEmailRecipients", ""));
    noEmailPlaceholderAddress = s.getOr("noEmailPlaceholderAddress", "");
}

void Defaults::applyScaleMultiplier() {
    const double m = scaleMultiplier;
    // The pointers let each field change in place, so a second run would multiply again: 430 to
    // 645 to 967.5. A size newly marked m in the header also has to be added here.
    for (double* size : {&alertViewWidth, &alertViewHeight, &alertButtonWidth, &alertButtonHeight,
                         &alertViewSpacingButtonSpacing, &alertBorderWidth, &alertStrokeWidth,
                         &swapPopoverBorderWidth, &swapPopoverButtonSpacing, &progressHUDMargin,
                         &moreButtonBarSpacingBetweenButtons, &gameStatsHeight, &gameStatsBorderWidth,
                         &gameStatsIconSpacing, &chatHistorySpeechBubbleRadii,
                         &chatHistorySpeechBubbleToScreenEdgeMargin,
                         &chatHistorySpeechBubbleToCellTopAndBottonMargin, &chatHistorySpeechBubbleInternalMargin,
                         &textFieldCornerRadii, &textFieldHeight}) {
        *size *= m;
    }
}

}  // namespace wd
