// Image sizes, name cleaning, the shift of design coordinates, layout files and the two
// layout builders that the screens call.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "support/UiHarness.h"
#include "ui/ComposerGUIHelperMethods.h"
#include "ui/CustomGUILabel.h"
#include "ui/CustomGUIStaticObject.h"
#include "ui/GUIComposerReader.h"

namespace wd {
namespace {

using wdtest::UiHarness;

// Checks the path from a layout file to objects on the stage, starting with the arithmetic it
// rests on. The composer shifts design coordinates by half the difference between the content area
// and 800 x 1200, cleans image names and looks sizes up in a JSON table. The reader turns layout
// text into records found by their id, and the two builders make a shape, image or label from such
// a record, using the composer for place and size. A lookup that finds nothing gives an empty
// record, for which the builders return null. State lives in a harness or composer that each test
// makes for itself, and fades move on only when a test calls wait.
TEST(ComposerGUIHelperMethods, ShiftsDesignCoordinatesIntoTheContentArea) {
    // The first pair is the screen in device pixels. The harness works out the content area from
    // it, so 1200 x 1600 and 900 x 1200 pixels both end as 900 x 1200 content units.
    struct Case {
        int pixelWidth, pixelHeight;
        double designX, designY, wantX, wantY;
    };
    // The shift is (content - design) / 2 on each axis. In the last row 1920 * 800 / 1080 is
    // 1422.2, rounded up to 1423, so y moves by (1423 - 1200) / 2 = 111.5 and 100 becomes 211.5.
    // Without the rounding up the result would be about 211.1.
    const Case cases[] = {
        {800, 1200, 400, 600, 400, 600},   // the design area itself: nothing moves
        {900, 1200, 400, 600, 450, 600},   // 900 wide: x moves by 50, y stays
        {1200, 1600, 0, 0, 50, 0},         // 3:4 gives 900 x 1200
        {1080, 1920, 400, 100, 400, 211.5},  // 9:16 gives 800 x 1423 (rounded up)
    };
    for (const auto& c : cases) {
        // The screen size is fixed when the harness is built, so each case needs its own.
        UiHarness h(c.pixelWidth, c.pixelHeight);
        SCOPED_TRACE(std::to_string(c.pixelWidth) + "x" + std::to_string(c.pixelHeight));
        EXPECT_DOUBLE_EQ(h.composer.translateDefaultXCoordinateToDeviceXCoordinate(c.designX), c.wantX);
        EXPECT_DOUBLE_EQ(h.composer.translateDefaultYCoordinateToDeviceYCoordinate(c.designY), c.wantY);
    }
}

TEST(ComposerGUIHelperMethods, StripsExtensionAndResolutionMarkers) {
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/Sliders/sliderThumb2.png", "Assets/Sliders/sliderThumb2"},
        {"Assets/Buttons/backButton@2x.png", "Assets/Buttons/backButton"},
        {"Assets/Buttons/backButton@low.png", "Assets/Buttons/backButton"},
        {"Assets/Buttons/backButton", "Assets/Buttons/backButton"},
        {"a.png@2x.png", "a"},
        {"", ""},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(ComposerGUIHelperMethods::stippedImageFileNameForImageFile(in), want) << in;
}

// A broken entry costs only itself: the table still counts as loaded and its good entry is still
// found. Sizes may be fractions, as the height of 40.5 shows.
TEST(ComposerGUIHelperMethods, ImageSizesComeFromTheTable) {
    const ComposerGUIHelperMethods c(R"({"Assets/a.png": {"width": 85, "height": 40.5},
                                         "Assets/bad.png": {"width": "wide"}, "Assets/list.png": [1, 2]})",
                                     800, 1200, 800, 1200);
    ASSERT_TRUE(c.hasImageSizes());
    EXPECT_EQ(c.imageWidthAndHeight("Assets/a.png"), (ImageSize{85, 40.5}));
    // Keys are whole paths with their extension. A name that has been through the stripping finds
    // nothing until ".png" is put back.
    EXPECT_FALSE(c.imageWidthAndHeight("Assets/a"));
    // A width that is not a number makes the entry useless, and so does an entry that is a list
    // instead of an object.
    EXPECT_FALSE(c.imageWidthAndHeight("Assets/bad.png"));
    EXPECT_FALSE(c.imageWidthAndHeight("Assets/list.png"));
    // This variant gives 0 x 0 where the plain lookup gives an empty result, so a caller gets a
    // usable value but can't tell a missing image from one of no size.
    EXPECT_EQ(c.imageSizeOrReport("Assets/none.png"), (ImageSize{0, 0}));
}

// No text, text that is not JSON and valid JSON whose root is a list all end alike: the composer
// is built and usable, and each lookup comes back empty.
TEST(ComposerGUIHelperMethods, MissingOrBrokenTableGivesNoSizes) {
    // Each element spells out its type because a braced list in a range-for must deduce one common
    // type. The views point at string literals, which outlive the loop.
    for (const std::optional<std::string_view> text : {std::optional<std::string_view>{}, std::optional<std::string_view>{"{oops"},
                                                       std::optional<std::string_view>{"[1]"}}) {
        const ComposerGUIHelperMethods c(text, 800, 1200, 800, 1200);
        EXPECT_FALSE(c.hasImageSizes());
        EXPECT_FALSE(c.imageWidthAndHeight("Assets/Buttons/backButton.png"));
    }
}

// Ties three things together that can drift apart: the paths in the settings, the entries of the
// size table and the image files on disk. A button image added to the settings has to be added to
// this list by hand to be covered.
TEST(ComposerGUIHelperMethods, TheShippedTableSizesEveryButtonImageOfTheSettings) {
    UiHarness h;
    ASSERT_TRUE(h.composer.hasImageSizes());
    const Defaults& d = h.defaults;
    for (const std::string& path : std::vector<std::string>{
             d.backButtonImagePath, d.shuffleButtonImagePath, d.recallButtonImagePath, d.swapButtonImagePath,
          d.passButtonImagePath, d.playButtonImagePath, d.nextGameButtonImagePath, d.createButtonImagePath,
          d.updateButtonImagePath, d.deleteButtonImagePath, d.resetButtonImagePath, d.helpButtonImagePath,
          d.buttonInviteImagePath, d.buttonRackImagePath, d.buttonPaletteImagePath, d.buttonShareImagePath,
          d.refreshButtonImagePath, d.chatButtonImagePath, d.statsButtonImagePath, d.rulesButtonImagePath,
          d.resignButtonImagePath, d.debugButtonImagePath, d.moreButtonImagePath, d.zoomInButtonImagePath,
          d.zoomOutButtonImagePath, d.doneButtonImagePath, d.composeButtonImagePath, d.keyboardButtonImagePath,
          d.buttonPlayVideoImagePath, d.loginButtonImagePath, d.logoutButtonImagePath, d.messageButtonImagePath,
          d.buttonEmailImagePath, d.buttonPhotosImagePath, d.buttonTwitterImagePath, d.buttonFacebookImagePath,
          d.buttonBoard7ImagePath, d.buttonBoard9ImagePath, d.buttonBoard11ImagePath, d.buttonBoard13ImagePath,
          d.buttonBoard15ImagePath, d.buttonToggleQwertyImagePath, d.playerIconImagePath,
          d.playerIconStrokeImagePath, d.cellAccessoryArrowImagePath, "Assets/Buttons/buttonPalette_en_US.png"}) {
        SCOPED_TRACE(path);
        const auto size = h.composer.imageWidthAndHeight(path);
        // Stops the test at the first path without an entry, since the next lines read through the
        // optional. Later paths are then not looked at.
        ASSERT_TRUE(size);
        EXPECT_GT(size->width, 0);
        EXPECT_GT(size->height, 0);
        const std::string stem = ComposerGUIHelperMethods::stippedImageFileNameForImageFile(path);
        for (const char* suffix : {"@low", "", "@2x"})
            EXPECT_TRUE(h.files.resourceExists(stem + suffix + ".png")) << suffix;
    }
    // The loop accepts any positive size, so these two lines pin exact entries. Both are wider
    // than they are high, which would show width and height swapped.
    EXPECT_EQ(h.composer.imageWidthAndHeight(d.nextGameButtonImagePath), (ImageSize{120, 85}));
    EXPECT_EQ(h.composer.imageWidthAndHeight(d.messageButtonImagePath), (ImageSize{96, 85}));
}

// ---- Layout files

constexpr const char* kListLayout = R"({"objects": [
    {"id": "logo", "type": "image", "imageFile": "Assets/Buttons/backButton@2x.png", "x": 400, "y": 300,
     "xScale": 2, "yScale": 0.5, "alpha": 0.8, "rotation": 12, "isVisible": false},
    {"id": "box", "type": "rect", "x": 100, "y": 200, "rectWidth": 60, "rectHeight": 30, "strokeWidth": 4,
     "fillColor": {"r": 1, "g": 0, "b": 0}, "strokeColor": {"r": 0, "g": 0, "b": 1}},
    {"id": "dot", "type": "circle", "x": 10, "y": 20, "circleRadius": 7, "fillColor": {"r": 0, "g": 1}},
    {"id": "matches1", "type": "text", "text": "M", "size": 40, "font": "Nope", "x": 100, "y": 500,
     "textColor": {"r": 0, "g": 0.5, "b": 1}},
    "not an object", 42,
    {"id": "box", "type": "rect", "rectWidth": 1, "rectHeight": 1},
    {"id": "image", "text": "not read for an image", "size": 9}
]})";

// Six records come out of eight list members, since the string and the number are passed over
// without spoiling the rest. Ids need not be unique: the earliest record in file order wins.
TEST(GUIComposerReader, FindsObjectsByTagInFileOrder) {
    UiHarness h;
    GUIComposerReader reader(h.files);
    // Asking before any load is allowed and gives an empty result.
    EXPECT_FALSE(reader.getObjectByTag("logo"));  // no layout yet
    ASSERT_TRUE(reader.loadGameSceneFromText(kListLayout, "test"));
    EXPECT_EQ(reader.objectCount(), 6u);  // the two members that are not objects are skipped

    const auto logo = reader.getObjectByTag("logo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->type, "image");
    EXPECT_EQ(logo->imageFile, "Assets/Buttons/backButton@2x.png");
    EXPECT_EQ(logo->xScale, 2);
    EXPECT_EQ(logo->rotation, 12);
    EXPECT_EQ(logo->isVisible, false);
    // A field the file leaves out stays empty instead of getting a default, so the code that uses
    // the record can tell absent from black.
    EXPECT_FALSE(logo->fillColor);

    const auto box = reader.getObjectByTag("box");  // the first of the two
    ASSERT_TRUE(box);
    // The later "box" has a width of 1, so 60 proves which of the two was returned.
    EXPECT_EQ(box->rectWidth, 60);
    EXPECT_EQ(box->fillColor, (LayoutColor{1, 0, 0}));

    EXPECT_FALSE(reader.getObjectByTag("dot")->fillColor);  // a colour without blue is no colour
    const auto letter = reader.getObjectByTag("matches1");
    EXPECT_EQ(letter->text, "M");
    EXPECT_EQ(letter->size, 40);
    EXPECT_EQ(letter->textColor, (LayoutColor{0, 0.5, 1}));
    // This record has an id and a text but no type, so the text is dropped. The one called
    // matches1 says it is of type text and keeps its own.
    EXPECT_FALSE(reader.getObjectByTag("image")->text);  // text fields belong to texts only
    EXPECT_FALSE(reader.getObjectByTag("nobody"));
}

// The keys "zeta" and "alpha" play no part in the search; what counts is the id inside each
// member. Both forms of "objects" can therefore be used with the same calling code.
TEST(GUIComposerReader, ObjectsGivenAsAKeyedObjectAreFoundAllTheSame) {
    UiHarness h;
    GUIComposerReader reader(h.files);
    ASSERT_TRUE(reader.loadGameSceneFromText(
        R"({"objects": {"zeta": {"id": "new1", "type": "text", "text": "N"}, "alpha": {"id": "new2", "text": "E"}}})",
        "keyed"));
    EXPECT_EQ(reader.getObjectByTag("new1")->text, "N");
    EXPECT_TRUE(reader.getObjectByTag("new2"));
}

// A load that finds no content returns false and leaves the reader as it was. This differs from
// content that is present but malformed, which replaces the earlier layout with an empty one.
TEST(GUIComposerReader, MissingOrEmptyFileKeepsTheEarlierLayout) {
    UiHarness h;
    GUIComposerReader reader(h.files);
    ASSERT_TRUE(reader.loadGameSceneFromText(kListLayout, "first"));
    EXPECT_FALSE(reader.loadGameScene("noSuchScene.ccscene"));
    // Text of nothing but white space counts as empty, not as malformed, so the earlier layout
    // survives it.
    EXPECT_FALSE(reader.loadGameSceneFromText("  \n", "empty"));
    EXPECT_FALSE(reader.loadGameScene("../outside.ccscene"));  // refused path: as missing
    EXPECT_TRUE(reader.getObjectByTag("logo"));
}

TEST(GUIComposerReader, MalformedFileGivesALayoutWithoutObjects) {
    // In order: JSON cut off in the middle, a root that is a list, "objects" that holds neither a
    // list nor an object, and no "objects" at all.
    for (const char* text : {"{\"objects\": [", "[1, 2]", "{\"objects\": 3}", "{\"other\": []}"}) {
        UiHarness h;
        GUIComposerReader reader(h.files);
        // A good layout goes in first so that the count of 0 below shows it was replaced, not
        // merely that nothing was ever loaded.
        ASSERT_TRUE(reader.loadGameSceneFromText(kListLayout, "first"));
        reader.loadGameSceneFromText(text, "broken");
        // Having a layout says nothing about having objects. Code that needs a certain object must
        // test the lookup itself.
        EXPECT_TRUE(reader.hasLayout()) << text;
        EXPECT_EQ(reader.objectCount(), 0u) << text;
        EXPECT_FALSE(reader.getObjectByTag("logo")) << text;
    }
}

TEST(GUIComposerReader, ReadsALayoutFileFromTheResourceDirectory) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "wd-layout-resources";
    // Does nothing if the directory is left from an earlier run, and the stream below truncates
    // the old file, so the test can be repeated.
    std::filesystem::create_directories(dir);
    {
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the reader opens it.
        std::ofstream(dir / "someScene.ccscene") << R"({"objects": [{"id": "a", "x": 1}]})";
    }
    // The layout name is resolved against the first directory. The second is not created here, and
    // reading a layout works without it.
    const platform::Files files(dir, dir / "documents");
    GUIComposerReader reader(files);
    EXPECT_TRUE(reader.loadGameScene("someScene.ccscene"));
    EXPECT_EQ(reader.getObjectByTag("a")->x, 1);
}

// ---- Builders

TEST(CustomGUIStaticObject, BuildsShapesAndImagesAtTheShiftedPlace) {
    UiHarness h(900, 1200);  // content 900 wide: x moves by 50
    GUIComposerReader reader(h.files);
    reader.loadGameSceneFromText(kListLayout, "test");
    // The list has no object called "none", so an empty record goes in and null comes out. A
    // caller can pass a lookup straight to the builder and test only the result.
    EXPECT_EQ(CustomGUIStaticObject::initStaticObjectWithPlaceholderObject(h.ui, reader.getObjectByTag("none")),
              nullptr);

    auto box = CustomGUIStaticObject::initStaticObjectWithPlaceholderObject(h.ui, reader.getObjectByTag("box"));
    ASSERT_TRUE(box);
    // 100 in the file plus the shift of 50. The content is 1200 high, as in the design, so y keeps
    // its 200.
    EXPECT_DOUBLE_EQ(box->x(), 150);
    EXPECT_DOUBLE_EQ(box->y(), 200);
    // The builder returns a wrapper of one type for all records, and the cast shows which kind of
    // shape it made inside.
    auto* rect = dynamic_cast<platform::RectObject*>(box->shape());
    ASSERT_NE(rect, nullptr);
    EXPECT_DOUBLE_EQ(box->width(), 60);
    EXPECT_DOUBLE_EQ(box->height(), 30);
    // The file gives no alpha for a colour; the builder fills in 1.
    EXPECT_EQ(rect->fill().color(), (platform::Color{1, 0, 0, 1}));
    EXPECT_EQ(rect->strokeColor(), (platform::Color{0, 0, 1, 1}));
    EXPECT_DOUBLE_EQ(rect->strokeWidth(), 4);

    auto dot = CustomGUIStaticObject::initStaticObjectWithPlaceholderObject(h.ui, reader.getObjectByTag("dot"));
    ASSERT_NE(dynamic_cast<platform::CircleObject*>(dot->shape()), nullptr);
    // The width is the diameter, twice the radius of 7. The fill colour of this record was
    // incomplete and dropped, and the circle is built all the same.
    EXPECT_DOUBLE_EQ(dot->width(), 14);

    // The image's name is cleaned and sized by the table; scales and alpha apply, rotation does not.
    auto logo = CustomGUIStaticObject::initStaticObjectWithPlaceholderObject(h.ui, reader.getObjectByTag("logo"));
    auto* image = dynamic_cast<platform::ImageObject*>(logo->shape());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->path(), "Assets/Buttons/backButton.png");
    // The image keeps its unscaled width of 80 although xScale is 2, because the scale sits on the
    // wrapper and not in the image's size.
    EXPECT_DOUBLE_EQ(image->width(), 80);
    EXPECT_FALSE(image->file().empty());
    EXPECT_DOUBLE_EQ(logo->xScale(), 2);
    EXPECT_DOUBLE_EQ(logo->yScale(), 0.5);
    EXPECT_DOUBLE_EQ(logo->alpha(), 0.8);
    EXPECT_DOUBLE_EQ(logo->rotation(), 0);
    EXPECT_DOUBLE_EQ(logo->x(), 450);

    // An image path passed by the caller beats the one in the record, while the record still
    // supplies the place and the rest.
    auto other = CustomGUIStaticObject::initStaticObjectWithPlaceholderObject(h.ui, reader.getObjectByTag("logo"),
                                                                              std::string("Assets/Buttons/doneButton.png"));
    EXPECT_EQ(dynamic_cast<platform::ImageObject*>(other->shape())->path(), "Assets/Buttons/doneButton.png");
}

TEST(CustomGUIStaticObject, FadesInAndOut) {
    UiHarness h;
    // A record without id, x or y is enough to build from.
    auto box = CustomGUIStaticObject::initStaticObjectWithPlaceholderObject(
        h.ui, GUIComposerReader::placeholderFromRecord(R"({"type": "rect", "rectWidth": 5, "rectHeight": 5})"));
    box->hideWithFade(true);
    h.wait(platform::Millis{150});
    EXPECT_GT(box->alpha(), 0);
    EXPECT_LT(box->alpha(), 1);
    // Has to cancel the fade begun above as well as set alpha. The wait of 300 ms below runs past
    // that fade's end, so a fade still alive would show as an alpha under 1.
    box->showWithFade(false);  // at once, and the running fade no longer pulls it down
    EXPECT_DOUBLE_EQ(box->alpha(), 1);
    h.wait(platform::Millis{300});
    EXPECT_DOUBLE_EQ(box->alpha(), 1);
}

TEST(CustomGUILabel, PlacementFollowsTheMeasuringTextWhateverTheLabelsFace) {
    UiHarness h(900, 1200);
    const auto record = GUIComposerReader::placeholderFromRecord(
        R"({"id": "t", "type": "text", "text": "WORD", "size": 40, "x": 100, "y": 500})");
    // Same record, but another face and size in the next call. The two labels must still share
    // their left edge, so a screen can change a font without moving its texts.
    auto left = CustomGUILabel::initLabelWithPlaceholderObject(h.ui, record, std::string("Dyno-Regular"),
                                                               platform::TextAlign::Left, std::nullopt, 20.0);
    auto leftOther = CustomGUILabel::initLabelWithPlaceholderObject(h.ui, record, std::string("Coolvetica-Regular"),
                                                                    platform::TextAlign::Left, 300.0, 55.0);
    ASSERT_TRUE(left && leftOther);
    // Measured once from the first label and used for all the others: the measurement depends on
    // the record, not on the face or size a label is drawn with.
    const double mw = left->measuredWidth(), mh = left->measuredHeight();
    ASSERT_GT(mw, 0);
    // The left edge lies at x less half the measured width, plus the shift of 50.
    EXPECT_NEAR(left->contentBounds().xMin, 100 - mw / 2 + 50, 1e-9);
    // With a measured width of 120, for example, the left edge would be 100 - 60 + 50 = 90 for
    // both labels, and the right edge of the right-aligned one 100 + 60 + 50 = 210.
    EXPECT_NEAR(leftOther->contentBounds().xMin, 100 - mw / 2 + 50, 1e-9);
    EXPECT_DOUBLE_EQ(left->fontSize(), 20);

    auto right = CustomGUILabel::initLabelWithPlaceholderObject(h.ui, record, std::nullopt, platform::TextAlign::Right);
    EXPECT_NEAR(right->contentBounds().xMax, 100 + mw / 2 + 50, 1e-9);
    EXPECT_DOUBLE_EQ(right->fontSize(), 40);  // the record's size

    auto centred = CustomGUILabel::initLabelWithPlaceholderObject(h.ui, record, std::nullopt,
                                                                  platform::TextAlign::Center, std::nullopt,
                                                                  std::nullopt, true);
    // A centred label needs no measured width: x is 100 plus the shift of 50.
    EXPECT_DOUBLE_EQ(centred->x(), 150);
    EXPECT_NEAR(centred->contentBounds().yMin, 500 - mh, 1e-9);  // top one measured height above y
    EXPECT_EQ(centred->text(), "WORD");
    EXPECT_EQ(CustomGUILabel::initLabelWithPlaceholderObject(h.ui, std::nullopt), nullptr);
}

TEST(CustomGUILabel, TouchTintsAndRaisesEventsOnlyWhileEnabledAndNeverConsumes) {
    UiHarness h;
    const auto record = GUIComposerReader::placeholderFromRecord(
        R"({"type": "text", "text": "TAP", "size": 40, "x": 400, "y": 600, "textColor": {"r": 0, "g": 1, "b": 0}})");
    auto label = CustomGUILabel::initLabelWithPlaceholderObject(h.ui, record, std::nullopt, platform::TextAlign::Center);
    h.stage.insert(label);
    int beneath = 0, began = 0, ended = 0;
    auto floor = h.display.newRect(nullptr, 400, 600, 800, 1200);
    // Index 0 puts the rectangle behind the label, which is already on the stage. Added at the end
    // it would lie in front and take the touches first.
    h.stage.insert(0, floor);
    // The comma expression counts the touch and then returns true, which consumes it.
    floor->addTouchListener([&](const platform::TouchEvent&) { return ++beneath, true; });
    label->events().addEventListener(CustomGUILabel::touchesBegan, [&](const platform::Event& e) {
        ++began;
        EXPECT_EQ(*e.get<CustomGUILabel*>("target"), label.get());
    });
    label->events().addEventListener(CustomGUILabel::touchesEnded, [&](const platform::Event&) { ++ended; });

    EXPECT_FALSE(label->touchEnabled());
    // A tap is two touches, down and up. The label starts disabled, so both reach the rectangle
    // and no event is raised.
    h.tap(400, 600);
    EXPECT_EQ(began + ended, 0);
    EXPECT_EQ(beneath, 2);

    label->enabled(true);
    h.down(400, 600);
    // The pressed colour is one constant for all labels, and letting go brings back the colour
    // from the record, with alpha 1.
    EXPECT_EQ(label->color(), CustomGUILabel::pressedColor);
    h.up(400, 600);
    EXPECT_EQ(label->color(), (platform::Color{0, 1, 0, 1}));
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
    // Two more than before, although the label reacted to both touches. It lets them pass on, so
    // whatever lies beneath a label must expect them too.
    EXPECT_EQ(beneath, 4);

    label->enabled(false);
    h.wait(platform::Millis{100});
    // Disabling dims the label in a fade: still above 0.5 after 100 ms, exactly there by 220 ms.
    EXPECT_GT(label->alpha(), 0.5);
    h.wait(platform::Millis{120});
    EXPECT_DOUBLE_EQ(label->alpha(), 0.5);
}

}  // namespace
}  // namespace wd
