/*
 * Gathers the program's tunable values in one object of plain public fields. Member initialisers,
 * run in declaration order, give the starting values, and the constructor then overwrites, adds to
 * or multiplies those that depend on the device, the settings or the locale. The number written
 * beside a field may therefore be just the base of its final value. Two groups are derived
 * together: the geometry from the display's content size, and the sizes marked m from
 * scaleMultiplier. The private apply methods do this work and are meant to run once, from the
 * constructor.
 */
#pragma once
// The settings table: version, service settings, timings, game limits, geometry, toolkit
// sizes, fonts and resource paths. Built once from the device, the program settings and
// the chosen locale; fixed from then on except the board's remembered scroll position.
// Sizes are in content units of the 800 x 1200 design area.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlayerOrder.h"
#include "platform/Clock.h"

namespace platform {
// Declaring the two types is enough here because the header only takes them by reference;
// Defaults.cpp includes their definitions.
struct DeviceInfo;
class Settings;
}  // namespace platform

namespace wd {

// The fields are not const, so keeping them fixed is a convention their users have to follow, and
// writing the scroll position needs a non-const object. The constructor copies what it needs and
// keeps no reference to its arguments, so a later change to the device or the settings does not
// reach an existing object.
class Defaults {
public:
    using Millis = platform::Millis;

    // `deviceLocale` is LocalizedStrings.deviceLocale ("en_GB" or "en_US").
    Defaults(const platform::DeviceInfo& device, const platform::Settings& settings, std::string_view deviceLocale);

    // ---- What depends on the device
    double scaleMultiplier = 1;  // m below: 1.5 on small screens
    // 200 on small screens and 0 elsewhere. It is already contained in addPlayerPopupHeight after
    // construction, so adding it to that height again would count it twice.
    double addPlayerPopupHeightAdjustmentForPhone = 0;
    // 25 is the lower bound. It grows when the screen has fewer pixels than content units: 1200
    // units on 960 pixels is a ratio of 1.25 and gives 31.25, while 1200 units on 2400 pixels
    // stays at 25. Android then multiplies the result by scaleMultiplier.
    double fontSizeForNativeTextFields = 25;
    // Already part of navBarHeight. It stays at 52 for every model other than "iPad", Android
    // devices included.
    double iPhoneNavBarAdjustment = 52;
    bool statusBarHidden = false;  // true on "iPad", which gets no nav bar adjustment
    // Half the content height less 270, so 330 for a height of 1200.
    double alertViewYPositionWhenKeyboardDisplayedOnPhone = 0;

    // ---- 1. Version
    std::string wendrakeVersionNumber = "1.0.5";
    // Reads the field above, so it has to stay declared after it: members are initialised in
    // declaration order. The result is "Version 1.0.5", and it is a copy that does not follow a
    // later change of the number.
    std::string wendrakeVersion = "Version " + wendrakeVersionNumber;
    // A constant of the program: neither the constructor nor the settings change it.
    bool debugModeEnabled = false;

    // ---- 2. Service settings (from the program settings; never shown)
    std::string parseAppId;
    std::string parseAPIKey;
    // The three class names are fixed here, unlike the keys around them, which are read from the
    // program settings and are empty when the setting is missing.
    std::string parseClassGames = "Games";
    std::string parseClassInGameChat = "InGameChat";
    std::string parseClassExceptions = "Exceptions";
    std::string googleProjectNumber;
    std::string googleAPIKey;  // empty: pushes go through the backend, no server key in the client
    // One field serves both platforms: the constructor reads "flurryAPIKeyAndroid" or
    // "flurryAPIKey", so code using the key needs no platform test.
    std::string flurryAPIKey;  // the Android key on Android
    std::string facebookAppId;

    // ---- 3. Sharing texts, outside links and mail addresses
    std::string boardSnapshotImageFileName = "WendrakeMessage.png";
    std::string sayItWithWendrakeInfoText;
    std::string linkWeb;
    std::string linkFacebook;
    std::string linkTwitter;
    std::string linkYouTube;
    std::string linkGooglePlayReview;
    std::string linkAppleAppStoreReview;
    std::string emailSubject = "Say It With Wendrake";
    std::string emailSubjectInvite = "Wendrake";
    // Three labelled lines, for the website, Facebook and Twitter, put together once from the
    // links above. Changing a link afterwards does not change this text.
    std::string emailBody;
    std::string feedbackEmailAddress;                 // the options screen's feedback mail
    // Split at commas from a single setting, with spaces and tabs around each address removed. It
    // is empty when the setting is missing or blank, so code taking a first entry has to check for
    // one.
    std::vector<std::string> debugEmailRecipients;    // the game screen's debug report
    std::string noEmailPlaceholderAddress;            // stored for an account without e-mail

    // ---- 4. Design area
    double defaultDisplayWidth = 800;
    // The design size stays 800 x 1200 on every device. The geometry in section 7 is computed from
    // the display's own content size instead, which may differ from it.
    double defaultDisplayHeight = 1200;

    // ---- 5. Timings
    Millis sceneTransitionTime{500};
    Millis modalTransitionTime{800};
    Millis alertViewResponseDelay{1};
    Millis tileSnapTime{150};
    Millis tileReturnToRackTime{300};
    Millis alertViewAnimationTime{300};
    Millis standardAnimationTime{300};
    Millis qwertyAnimationTime{500};
    Millis dropDownAlertAnimationTime{2000};
    Millis dropDownAlertAppearsForTime{3000};
    Millis showEndGamePopupOnLoadAfterDelay{2000};
    Millis delayBeforeShowingEndGamePopup{2500};
    Millis timeBeforeBoardInteractionReenabledAfterZoom{100};
    Millis progressHUDTimeOut{30000};
    Millis mainMenuLoginButtonTimeOut{1000};
    Millis challengePushMessageDelay{5000};
    // These two limits are plain integers in seconds, not Millis values like the timings above.
    // The type does not carry the unit, so a comparison with a millisecond time needs a conversion
    // first.
    std::int64_t matchRefreshTimeLimit = 3;  // seconds
    std::int64_t matchExpiryTimeLimit = 3;   // seconds

    // ---- 6. Game rules and limits
    int boardSize = 11;
    // An ordinary large number rather than a special marker, so a plain comparison with a guess
    // count works without a separate case for unlimited.
    int maxGuesses = 999999;  // unlimited
    int maxDays = 5;
    int numberOfTilesAllowedToSwap = 2;
    int maxNumberOfRecentlyPlayed = 10;
    int maxNumberOfRandomOpponents = 5;
    // Because the limit counts bytes, accented text reaches it sooner: in UTF-8 a letter such as
    // "é" takes two bytes, so ten of them fill the 20. Cutting a text at exactly this length could
    // split such a letter.
    std::size_t maxUsernameLength = 20;       // bytes
    std::size_t maxChatMessageeLength = 400;  // bytes
    double tileOffsetAboveFingerWhenMoving = 30;
    // The four colours in turn order starting at `color`.
    [[nodiscard]] std::vector<std::string> playerOrder(std::string_view color) const { return wd::playerOrder(color); }
    // The colours that start the games, by first colour and number of players.
    [[nodiscard]] std::vector<std::string> playerOrderByColorAndNumberOfPlayers(std::string_view firstColor,
                                                                                int numberOfPlayers) const {
        // The wd:: prefix selects the free function. Without it the name would find this member
        // first and the call would recurse without end; the same holds for playerOrder above.
        return wd::playerOrderByColorAndNumberOfPlayers(firstColor, numberOfPlayers);
    }

    // ---- 7. Board and rack geometry
    double rackTileWidthAndHeight = 0;
    // A tenth of the content width, so 80 on a width of 800. Unlike the rack tile above, it does
    // not depend on the shape of the screen.
    double qwertyRackTileWidthAndHeight = 0;
    // One rack tile plus iPhoneNavBarAdjustment. At 800 x 1200, 5 * 1200 = 6000 is more than 7 *
    // 800 = 5600, so the tile is 800 / 7, about 114.3, and the bar about 166.3. On an "iPad" with
    // 900 x 1200 units, 6000 is within 6300, so the tile is 900 / 9 = 100 and the bar is 100 too.
    double navBarHeight = 0;
    // What the navigation bar and two rack tiles leave of the height: about 805.1 and 900 in the
    // two cases above. The bar contains a tile width as well, so making the tile one unit wider
    // takes three units from this height.
    double scrollViewHeight = 0;
    // This factor and the next two are ratios without a unit, so neither the device geometry nor
    // scaleMultiplier changes them.
    double letterTileScaleOnRack = 0.78;
    double letterTileScaleUnderFinger = 1.1;
    double boardZoomedScaleFactor = 1.875;
    double xScrollToZoomDivisor = 2.73;
    double scrollViewSnapRange = 54;
    double xValueToScrollTo = 1100;  // the board view writes its zoomed scroll position here
    // Forms a pair with the value above. The constructor touches neither, so both read 1100 until
    // the board view stores a position.
    double yValueToScrollTo = 1100;
    double wendrakeLogoRatio = 0.55;
    // Counted in tiles, not in content units.
    double innerBoardWidthInTilesZoomed = 8;

    // ---- 8. Toolkit sizes (those marked m are multiplied by scaleMultiplier)
    double alertViewWidth = 430;                 // m
    double alertViewHeight = 200;                // m
    // The alert width of 430 equals two of these buttons plus three spacings: 2 * 185 + 3 * 20.
    // All three values are scaled by the same factor, so the sum still holds at 1.5: 2 * 277.5 + 3
    // * 30 = 645. Changing one of them alone breaks that balance.
    double alertButtonWidth = 185;               // m
    double alertButtonHeight = 50;               // m
    double alertViewSpacingButtonSpacing = 20;   // m
    double alertBorderWidth = 15;                // m
    double alertStrokeWidth = 2;                 // m
    // Not scaled: the distance stays 95 while the alert itself grows on small screens.
    double alertViewsMarginToScreenTop = 95;
    double swapPopoverBorderWidth = 150;         // m
    double swapPopoverButtonSpacing = 18;        // m
    double progressHUDMargin = 15;               // m
    double moreButtonBarSpacingBetweenButtons = 20;  // m
    // Stays at 20 on small screens, although the spacing between the buttons goes from 20 to 30.
    double moreButtonBarMargin = 20;
    double chatHistoryComposeAlertViewTextBoxHeight = 200;

    // The width is the same on all devices and only the height is scaled, so on a small screen the
    // size is 430 x 795 instead of 430 x 530.
    double gameStatsWidth = 430;
    double gameStatsHeight = 530;       // m
    double gameStatsBorderWidth = 15;   // m
    double gameStatsIconSpacing = 15;   // m
    double gameStatsIconWidth = 140;
    double gameStatsGradientHeight = 30;
    double gameStatsCellHeight = 150;
    double gameStatsCellMargin = 20;
    double gameStatsAdditionalStats = 1;

    double addPlayerMargin = 15;
    double addPlayerModalTableViewLeftMargin = 30;
    double addPlayerModalTableViewRightMargin = 30;
    double addPlayerModalTableViewTopMargin = 5;
    double addPlayerModalTableViewBottomMargin = 5;
    double addPlayerModalTableViewCellHeight = 150;
    double addPlayerModalTableViewCellBackgroundCornerRadii = 15;
    double addPlayerGradientHeight = 30;
    double addPlayerPopupWidth = 650;
    // Grows by a fixed amount rather than by the factor m: 530 + 200 = 730 on small screens.
    double addPlayerPopupHeight = 530;  // + addPlayerPopupHeightAdjustmentForPhone
    double addPlayerPopupButtonWidth = 290;
    double addPlayerBorderWidth = 15;
    double addPlayerTextFieldWidth = 500;

    double matchListTableViewLeftMargin = 30;
    double matchListTableViewTopMargin = 5;
    double matchListTableViewBottomMargin = 5;
    double matchListTableViewCellHeight = 180;
    double matchListTableViewCellBackgroundCornerRadii = 15;
    double matchListPlayerIconSize = 100;
    double matchListSpacingBetweenPlayerIcons = 40;

    double optionsTableViewLeftMargin = 30;
    double optionsTableViewRightMargin = 30;
    double optionsTableViewTopMargin = 10;
    double optionsTableViewBottomMargin = 20;
    double optionsTableViewCellHeight = 180;
    double optionsTableViewCellBackgroundCornerRadii = 15;

    double newMatchPlayerIconSpacing = 50;
    double newMatchTableViewSliderRowHeight = 200;

    double textDocumentLeftMargin = 16;
    double chatHistorySpeechBubbleRadii = 15;                      // m
    double chatHistorySpeechBubbleToScreenEdgeMargin = 20;         // m
    double chatHistorySpeechBubbleToCellTopAndBottonMargin = 20;   // m
    double chatHistorySpeechBubbleInternalMargin = 15;             // m

    // Radius and height are scaled together, to 15 and 90 on small screens, while both text field
    // widths below keep their values.
    double textFieldCornerRadii = 10;  // m
    double textFieldWidth = 700;
    double textFieldHeight = 60;       // m
    double textFieldBorderWidth = 0;
    double textFieldWidthNewGameScreen = 400;
    double qwertyRackBorder = 15;

    // ---- 9. Fonts
    struct FontTable {
        // The first fields name the available fonts, and the later ones assign a font to each use
        // by copying one of these names. The names have to stay declared first, because the copies
        // are made in declaration order. Changing DynoRegular in a finished object would not
        // change titles or the other uses.
        std::string DustismoBold = "Dustismo-Bold";
        std::string DustismoRegular = "Dustismo-Regular";
        std::string DynoBold = "Dyno-Bold";
        std::string DynoRegular = "Dyno-Regular";
        std::string KenyanCoffeeBold = "KenyanCoffee-Bold";
        std::string KenyanCoffeeRegular = "KenyanCoffee-Regular";
        std::string CoolveticaRegular = "Coolvetica-Regular";
        std::string BitstreamRegular = "BitstreamVeraSans-Roman";
        std::string BitstreamBold = "BitstreamVeraSans-Bold";
        std::string emoji1 = "FaceOff!-Regular";
        std::string emoji2 = "Humeur-Regular";

        std::string navigationBarTitleFont = DynoRegular;
        std::string titles = DynoRegular;
        std::string buttonTitles = DynoRegular;
        std::string alertViewTitleFont = DynoRegular;
        std::string alertViewMessageFont = DynoRegular;
        std::string alertViewButtonTitles = DynoRegular;
        std::string gameTilesLeftLabel = DynoRegular;
        std::string progressHUDFont = DynoRegular;
        std::string chatHistoryMessageFont = DynoRegular;  // the system font on Android
        std::string textDocumentModalViewFont = DynoRegular;
        std::string tiles = CoolveticaRegular;
        std::string gameScoreLabels = KenyanCoffeeRegular;
        // Zero on every device: the constructor does not set it.
        double yAdjustmentForSpecificDevice = 0;

        // The font sizes in this table, like those after it, are not multiplied by
        // scaleMultiplier.
        double textDocumentModalViewFontSize = 36;
        double tileLetterFontSize = 78;
        double emoji1FontSize = 76;
        double emoji2FontSize = 78;
        double sayItWithWendrakeInfoTextFontSize = 38;
    };
    // Held by value, so each Defaults object has its own table. This is how the constructor can
    // replace the chat history font on Android without affecting the other uses of DynoRegular.
    FontTable fonts;

    double navigationBarTitleFontSize = 50;
    double scoreFontSizeFor3Figures = 32;
    double alertViewTitleFontSize = 40;
    double alertViewMessageFontSize = 30;
    double alertViewButtonFontSize = 34;
    double gameStatsIconScoreFontSize = 50;
    double progressHUDFontSize = 45;
    double matchListPlayerIconFontSize = 25;
    double matchListIconScoreFontSize = 35;
    double matchListDaysLeftFontSize = 35;
    double matchListCategoryTitleFontSize = 36;
    double chatHistoryMessageFontSize = 36;
    double chatHistoryUsernameFontSize = 24;
    double optionsTableViewCellFontSize = 40;
    double optionsVersionLabelFontSize = 30;
    double optionsCategoryTitleFontSize = 36;
    double addPlayerModalCellFontSize = 40;
    double addPlayerModalCategoryTitleFontSize = 36;
    double newMatchPlayerIconFontSize = 32;
    double newMatchSliderTitles = 40;
    double newMatchSliderChoiceTitles = 45;
    double newMatchHelperMessage = 28;
    double tableViewDeleteButtonFontSize = 40;
    double statsFigureFontSize = 30;

    // ---- 10. Resource paths (in the resource directory)
    static std::string png(std::string_view folder, std::string_view name) {
        // No separator is inserted, so the folder has to end with a slash: "Assets/Board/" and
        // "apexStar" give "Assets/Board/apexStar.png". Being static, it reads no fields and can be
        // used in the initialisers below whatever their order. The views are turned into strings
        // first because a string and a string_view cannot be joined with + in C++17 or C++20.
        return std::string(folder) + std::string(name) + ".png";
    }

    std::string boardTileStrokeImagePath = png("Assets/Board/", "boardTileStroke");
    std::string boardTileApexStarStrokeImagePath = "Assets/Board/apexStar.png";
    std::string boardTileCenterStarImagePath = "Assets/Board/boardCenterStar.png";
    std::string boardTileEdgeBaseImagePath = "Assets/Board/boardEdge";  // the board completes the name

    std::string appStoreBadgeImagePath = png("Assets/AppStoreBadges/", "appStoreBadge");
    std::string googlePlayBadgeImagePath = png("Assets/AppStoreBadges/", "googlePlayBadge");

    // The logo comes in three sets, 580, 1600 and 1360, with seven images each. The last number in
    // the name runs from 1 to 7 and is part of the file name, so a renamed file needs its field
    // changed as well.
    std::string wendrakeLogo_580_1_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_580_1");
    std::string wendrakeLogo_580_2_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_580_2");
    std::string wendrakeLogo_580_3_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_580_3");
    std::string wendrakeLogo_580_4_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_580_4");
    std::string wendrakeLogo_580_5_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_580_5");
    std::string wendrakeLogo_580_6_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_580_6");
    std::string wendrakeLogo_580_7_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_580_7");
    std::string wendrakeLogo_1600_1_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1600_1");
    std::string wendrakeLogo_1600_2_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1600_2");
    std::string wendrakeLogo_1600_3_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1600_3");
    std::string wendrakeLogo_1600_4_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1600_4");
    std::string wendrakeLogo_1600_5_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1600_5");
    std::string wendrakeLogo_1600_6_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1600_6");
    std::string wendrakeLogo_1600_7_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1600_7");
    std::string wendrakeLogo_1360_1_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1360_1");
    std::string wendrakeLogo_1360_2_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1360_2");
    std::string wendrakeLogo_1360_3_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1360_3");
    std::string wendrakeLogo_1360_4_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1360_4");
    std::string wendrakeLogo_1360_5_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1360_5");
    std::string wendrakeLogo_1360_6_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1360_6");
    std::string wendrakeLogo_1360_7_ImagePath = png("Assets/WendrakeLogo/", "wendrakeLogo_1360_7");

    std::string backButtonImagePath = png("Assets/Buttons/", "backButton");
    std::string shuffleButtonImagePath = png("Assets/Buttons/", "shuffleButton");
    std::string recallButtonImagePath = png("Assets/Buttons/", "recallButton");
    std::string swapButtonImagePath = png("Assets/Buttons/", "swapButton");
    std::string passButtonImagePath = png("Assets/Buttons/", "passButton");
    std::string playButtonImagePath = png("Assets/Buttons/", "playButton");
    std::string createButtonImagePath = png("Assets/Buttons/", "createButton");
    std::string updateButtonImagePath = png("Assets/Buttons/", "updateButton");
    std::string loginButtonImagePath = png("Assets/Buttons/", "loginButton");
    std::string logoutButtonImagePath = png("Assets/Buttons/", "logoutButton");
    std::string deleteButtonImagePath = png("Assets/Buttons/", "deleteButton");
    std::string zoomOutButtonImagePath = png("Assets/Buttons/", "zoomOutButton");
    std::string zoomInButtonImagePath = png("Assets/Buttons/", "zoomInButton");
    std::string debugButtonImagePath = png("Assets/Buttons/", "debugButton");
    std::string helpButtonImagePath = png("Assets/Buttons/", "helpButton");
    std::string resetButtonImagePath = png("Assets/Buttons/", "resetButton");
    std::string moreButtonImagePath = png("Assets/Buttons/", "moreButton");
    std::string statsButtonImagePath = png("Assets/Buttons/", "statsButton");
    std::string chatButtonImagePath = png("Assets/Buttons/", "chatButton");
    std::string resignButtonImagePath = png("Assets/Buttons/", "resignButton");
    std::string refreshButtonImagePath = png("Assets/Buttons/", "refreshButton");
    std::string nextGameButtonImagePath = png("Assets/Buttons/", "nextGameButton");
    std::string cellAccessoryArrowImagePath = png("Assets/Buttons/", "cellAccessoryArrow");
    std::string composeButtonImagePath = png("Assets/Buttons/", "composeButton");
    std::string doneButtonImagePath = png("Assets/Buttons/", "doneButton");
    std::string keyboardButtonImagePath = png("Assets/Buttons/", "keyboardButton");
    std::string rulesButtonImagePath = png("Assets/Buttons/", "rulesButton");
    // The two states of the check box are separate images, so both files have to be replaced
    // together.
    std::string checkBoxOnImagePath = png("Assets/Buttons/", "checkBoxOn");
    std::string checkBoxOffImagePath = png("Assets/Buttons/", "checkBoxOff");
    std::string messageButtonImagePath = png("Assets/Buttons/", "messageButton");
    std::string buttonInviteImagePath = png("Assets/Buttons/", "buttonInvite");
    std::string buttonPlayVideoImagePath = png("Assets/Buttons/", "buttonPlayVideo");
    std::string buttonToggleQwertyImagePath = png("Assets/Buttons/", "buttonToggleQwerty");
    // There is one button image for each board size from 7 to 15 in steps of two; the default
    // boardSize of 11 is the middle one.
    std::string buttonBoard7ImagePath = png("Assets/Buttons/", "buttonBoard7");
    std::string buttonBoard9ImagePath = png("Assets/Buttons/", "buttonBoard9");
    std::string buttonBoard11ImagePath = png("Assets/Buttons/", "buttonBoard11");
    std::string buttonBoard13ImagePath = png("Assets/Buttons/", "buttonBoard13");
    std::string buttonBoard15ImagePath = png("Assets/Buttons/", "buttonBoard15");
    std::string buttonRackImagePath = png("Assets/Buttons/", "buttonRack");
    std::string buttonShareImagePath = png("Assets/Buttons/", "buttonShare");
    std::string buttonEmailImagePath = png("Assets/Buttons/", "buttonEmail");
    std::string buttonPhotosImagePath = png("Assets/Buttons/", "buttonPhotos");
    std::string buttonTwitterImagePath = png("Assets/Buttons/", "buttonTwitter");
    std::string buttonFacebookImagePath = png("Assets/Buttons/", "buttonFacebook");
    // Empty until the last step of the constructor, which puts the locale into the name: "en_GB"
    // gives "Assets/Buttons/buttonPalette_en_GB.png". A new locale therefore needs an image file
    // of its own.
    std::string buttonPaletteImagePath;  // per locale
    std::string playerIconImagePath = "Assets/Buttons/playerButton.png";
    std::string playerIconStrokeImagePath = "Assets/Buttons/playerButtonStroke.png";

    std::string letterTileWhiteImagePath = png("Assets/Tiles/", "letterTileWhite");
    std::string rackTileImagePath = png("Assets/Tiles/", "rackTile");
    std::string tile3DEffectImagePath = png("Assets/Tiles/", "tile3DEffect");

    std::string sliderBackgroundImagePath = png("Assets/Sliders/", "sliderBackground");
    std::string sliderThumb2ImagePath = png("Assets/Sliders/", "sliderThumb2");
    std::string sliderThumb3ImagePath = png("Assets/Sliders/", "sliderThumb3");
    std::string sliderThumb4ImagePath = png("Assets/Sliders/", "sliderThumb4");

    std::string chatBubblePointerLeftImagePath = png("Assets/Miscellaneous/", "chatBubblePointerLeft");
    std::string chatBubblePointerRightImagePath = png("Assets/Miscellaneous/", "chatBubblePointerRight");
    std::string boardLinesImagePath = png("Assets/Miscellaneous/", "boardLines");
    std::string movePointerImagePath = png("Assets/Miscellaneous/", "movePointer");
    std::string crownImagePath = png("Assets/Miscellaneous/", "crown");
    std::string backerBadgeImagePath = png("Assets/Miscellaneous/", "backerBadge");
    // Eight separate images, numbered 1 to 8 in the field names and the file names alike.
    std::string spinner1ImagePath = png("Assets/Miscellaneous/", "spinner1");
    std::string spinner2ImagePath = png("Assets/Miscellaneous/", "spinner2");
    std::string spinner3ImagePath = png("Assets/Miscellaneous/", "spinner3");
    std::string spinner4ImagePath = png("Assets/Miscellaneous/", "spinner4");
    std::string spinner5ImagePath = png("Assets/Miscellaneous/", "spinner5");
    std::string spinner6ImagePath = png("Assets/Miscellaneous/", "spinner6");
    std::string spinner7ImagePath = png("Assets/Miscellaneous/", "spinner7");
    std::string spinner8ImagePath = png("Assets/Miscellaneous/", "spinner8");
    std::string challengeMessageImagePath = png("Assets/Miscellaneous/", "challengeMessage");
    std::string matchListPullToRefreshArrowImagePath = "Assets/Miscellaneous/pullToRefreshArrow.png";
    std::string chatNewChatMessageIconImagePath = "Assets/Miscellaneous/newChatMessageIcon.png";
    std::string newMatchPlusSymbolImagePath = "Assets/Miscellaneous/plusSymbol.png";

    std::string iconWonImagePath = png("Assets/StatsIcons/", "iconWon");
    std::string iconDrawnImagePath = png("Assets/StatsIcons/", "iconDrawn");
    std::string iconLostImagePath = png("Assets/StatsIcons/", "iconLost");
    std::string iconResignedImagePath = png("Assets/StatsIcons/", "iconResigned");
    std::string iconDeclinedImagePath = png("Assets/StatsIcons/", "iconDeclined");

    std::string DemoVideoPath = "Assets/Videos/appPreviewVideo.mp4";
    // The "%s" takes the emoticon's number within its set (fill with formatText).
    std::string emoticonSet1BaseName = "Assets/Emoticons/Emoji_Set_1_%s.png";
    std::string emoticonSet2BaseName = "Assets/Emoticons/Emoji_Set_2_%s.png";
    std::string emoticonSet3BaseName = "Assets/Emoticons/Emoji_Set_3_%s.png";

private:
    // Has to run before applyScaleMultiplier, since it sets the factor. It also adds to
    // addPlayerPopupHeight, so a second call on a small screen would raise 730 to 930.
    void applyDevice(const platform::DeviceInfo& device);
    // Needs nothing from the other two steps. The platform flag matters for the Flurry key alone.
    void applySettings(const platform::Settings& settings, bool onAndroid);
    void applyScaleMultiplier();
};

}  // namespace wd
