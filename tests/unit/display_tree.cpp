// The display tree: transforms, bounds, group order and removal, image variants, texts, the dump.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>

#include "platform/Display.h"
#include "platform/TreeDump.h"

using namespace platform;

namespace {

// Builds small trees of groups, shapes, images and texts and checks the geometry, ownership and
// dump that follow from them. A local point passes through each parent's scale, rotation and
// position, in that order, to reach content coordinates; bounds are the upright box around the
// result. A parent owns its children, and inserting a child elsewhere moves it, while removal is
// final for the whole subtree. Tests that go through Display give it a temporary folder as the
// root for image paths.
constexpr double kTol = 1e-9;

// Compares with a tolerance because rotations go through sines and cosines, which leave rounding
// errors.
void expectPoint(Point p, double x, double y, double tol = kTol) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// A folder that lives as long as the object. Its name includes the running test's name, so
// different tests don't share one; it can only be built inside a test, since there is no current
// test info elsewhere.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("wd_display_tree_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left behind, so that stray files can't change which
        // image variant is found.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    // Creates parent folders as needed and writes one character. That is no valid image, which is
    // enough where only the file's existence counts.
    void touch(const std::string& rel) const {
        std::filesystem::create_directories((path / rel).parent_path());
        std::ofstream(path / rel) << "x";
    }
};

}  // namespace

TEST(DisplayTree, RectangleIsCentredOnItsPositionByDefault) {
    RectObject r(100, 50);
    r.setPosition(200, 300);
    const Bounds b = r.contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 150);
    EXPECT_DOUBLE_EQ(b.yMin, 275);
    EXPECT_DOUBLE_EQ(b.xMax, 250);
    EXPECT_DOUBLE_EQ(b.yMax, 325);
}

TEST(DisplayTree, AnchorsMoveTheReferencePoint) {
    struct Case {
        double ax, ay, xMin, yMin;
    };
    // The edge is the position minus anchor times size. In the last case that is 10 - 0.5 × 100 =
    // -40 and 20 - 0.49 × 50 = -4.5.
    for (const Case c : {Case{0, 0, 10, 20}, Case{1, 1, -90, -30}, Case{0.5, 0.49, -40, -4.5}}) {
        RectObject r(100, 50);
        r.setPosition(10, 20);
        r.setAnchor(c.ax, c.ay);
        const Bounds b = r.contentBounds();
        EXPECT_NEAR(b.xMin, c.xMin, kTol) << c.ax << "," << c.ay;
        EXPECT_NEAR(b.yMin, c.yMin, kTol) << c.ax << "," << c.ay;
        EXPECT_NEAR(b.width(), 100, kTol);
    }
}

TEST(DisplayTree, LocalToContentThroughNestedScaleAndRotation) {
    auto outer = std::make_shared<GroupObject>();
    outer->setPosition(100, 200);
    outer->setRotation(90);  // clockwise: local +x points down the screen
    outer->setScale(2);
    auto inner = std::make_shared<GroupObject>();
    inner->setPosition(10, 0);
    inner->setRotation(-45);
    // The scale differs per axis, so it matters that it is applied before the rotation: the other
    // order would give another point.
    inner->setScale(0.5, 1);
    outer->insert(inner);
    auto rect = std::make_shared<RectObject>(4, 4);
    rect->setPosition(0, 0);
    inner->insert(rect);

    // (1, 0) is scaled to (2, 0), turned to (0, 2) and moved to (100, 202). In the next check (0,
    // 1) becomes (0, 2), then (-2, 0), then (98, 200).
    expectPoint(outer->localToContent(1, 0), 100, 202);
    expectPoint(outer->localToContent(0, 1), 98, 200);
    // inner's origin: outer (10, 0) → content (100, 220).
    expectPoint(inner->localToContent(0, 0), 100, 220);
    // inner local (2, 0): scaled to (1, 0), turned -45° → (√½, -√½) in outer, then ×2 and turned 90°.
    const double h = std::sqrt(0.5);
    // In outer the point is (10 + h, -h). Doubled it is (20 + 2h, -2h), turned by 90° (2h, 20 +
    // 2h), and outer's position adds (100, 200).
    expectPoint(inner->localToContent(2, 0), 100 + 2 * h, 220 + 2 * h, 1e-9);
    // The way back must undo both groups' transforms in reverse order; negative and fractional
    // points are included.
    for (const Point p : {Point{0, 0}, Point{3, -7}, Point{-1.5, 2.25}}) {
        const Point c = rect->localToContent(p.x, p.y);
        expectPoint(rect->contentToLocal(c.x, c.y), p.x, p.y, 1e-9);
    }
}

TEST(DisplayTree, ContentBoundsOfATurnedSquareAndOfAGroup) {
    auto g = std::make_shared<GroupObject>();
    g->setPosition(50, 50);
    auto sq = std::make_shared<RectObject>(10, 10);
    sq->setRotation(45);
    g->insert(sq);
    // Half the diagonal of a square with side 10, about 7.07: turned by 45°, its corners reach
    // further than the 5 of the upright square.
    const double half = 5 * std::sqrt(2.0);
    const Bounds b = sq->contentBounds();
    EXPECT_NEAR(b.xMin, 50 - half, 1e-9);
    EXPECT_NEAR(b.yMax, 50 + half, 1e-9);

    auto other = std::make_shared<RectObject>(20, 10);
    other->setPosition(100, 0);
    g->insert(other);
    // The group's box is the union of its children's. "other" spans 140 to 160 by 45 to 55 in
    // content, so it sets the right edge, while the turned square still sets the left and top
    // ones.
    const Bounds gb = g->contentBounds();
    EXPECT_NEAR(gb.xMin, 50 - half, 1e-9);
    EXPECT_NEAR(gb.xMax, 160, 1e-9);
    EXPECT_NEAR(gb.yMin, 50 - half, 1e-9);
}

TEST(DisplayTree, EmptyGroupBoundsSitAtItsOrigin) {
    GroupObject g;
    g.setPosition(7, 9);
    // With no children to measure, the box shrinks to a point at the group's position instead of
    // falling back to 0, 0.
    const Bounds b = g.contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 7);
    EXPECT_DOUBLE_EQ(b.yMax, 9);
}

TEST(DisplayTree, AnchoredGroupPlacesItsChildrenBoundsAroundItsPosition) {
    auto tile = std::make_shared<GroupObject>();
    // Makes the anchor apply to the box of the children. For a 100 × 100 box at (400, 600) the
    // left edge is 400 - 50 = 350, the top 600 - 49 = 551 and the bottom 651.
    tile->setAnchorChildren(true);
    tile->setAnchor(0.5, 0.49);
    auto face = std::make_shared<RectObject>(100, 100);
    face->setAnchor(0, 0);  // children laid from 0, 0 to 100, 100
    tile->insert(face);
    tile->setPosition(400, 600);
    const Bounds b = tile->contentBounds();
    EXPECT_NEAR(b.xMin, 350, kTol);
    EXPECT_NEAR(b.yMin, 551, kTol);
    EXPECT_NEAR(b.yMax, 651, kTol);
}

TEST(DisplayTree, ContainerBoundsAreItsClipAroundTheAnchor) {
    auto c = std::make_shared<ContainerObject>(200, 100);
    c->setPosition(300, 300);
    // Far larger than the container, yet the bounds stay at 300 ± 100 by 300 ± 50: what is clipped
    // away doesn't count.
    auto big = std::make_shared<RectObject>(1000, 1000);
    c->insert(big);
    const Bounds b = c->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 200);
    EXPECT_DOUBLE_EQ(b.yMin, 250);
    EXPECT_DOUBLE_EQ(b.width(), 200);
    expectPoint(big->localToContent(0, 0), 300, 300);  // a child at 0, 0 sits on the container's centre
}

TEST(DisplayTree, InsertAtIndexOrderAndFrontBack) {
    GroupObject g;
    auto a = std::make_shared<RectObject>(1, 1), b = std::make_shared<RectObject>(1, 1),
         c = std::make_shared<RectObject>(1, 1);
    g.insert(a);
    g.insert(b);
    // Index 0 is the back of the drawing order; the highest index is the front.
    g.insert(0, c);  // c, a, b
    ASSERT_EQ(g.numChildren(), 3);
    EXPECT_EQ(g.child(0), c);
    EXPECT_EQ(g.child(2), b);
    c->toFront();  // a, b, c
    EXPECT_EQ(g.child(2), c);
    b->toBack();  // b, a, c
    EXPECT_EQ(g.child(0), b);
    EXPECT_EQ(g.child(1), a);
    g.insert(99, std::make_shared<RectObject>(1, 1));  // clamped to the top
    EXPECT_EQ(g.numChildren(), 4);
    // Four children use indices 0 to 3; reading past the end gives null rather than failing.
    EXPECT_EQ(g.child(4), nullptr);
    EXPECT_EQ(a->parent(), &g);
}

TEST(DisplayTree, InsertingIntoAnotherGroupMovesTheChild) {
    GroupObject g1, g2;
    auto r = std::make_shared<RectObject>(1, 1);
    g1.insert(r);
    // No removal is needed first: the insert detaches the child from its old group and doesn't
    // mark it as removed, so it stays usable.
    g2.insert(r);
    EXPECT_EQ(g1.numChildren(), 0);
    EXPECT_EQ(g2.numChildren(), 1);
    EXPECT_EQ(r->parent(), &g2);
    EXPECT_FALSE(r->isRemoved());
}

TEST(DisplayTree, AGroupCannotHoldItselfOrAnAncestor) {
    auto outer = std::make_shared<GroupObject>();
    auto inner = std::make_shared<GroupObject>();
    outer->insert(inner);
    // Either insert would close a cycle in the tree. It is refused with false and leaves the
    // groups as they were.
    EXPECT_FALSE(inner->insert(outer));
    EXPECT_FALSE(outer->insert(outer));
    EXPECT_EQ(inner->numChildren(), 0);
}

TEST(DisplayTree, RemoveSelfMarksTheWholeSubtreeRemoved) {
    auto root = std::make_shared<GroupObject>();
    auto g = std::make_shared<GroupObject>();
    auto leaf = std::make_shared<RectObject>(1, 1);
    // Watches the group's lifetime without extending it, which another shared_ptr would do.
    std::weak_ptr<GroupObject> weakG = g;
    root->insert(g);
    g->insert(leaf);
    g.reset();  // the root owns it now
    ASSERT_FALSE(weakG.expired());
    // The temporary from lock() keeps the group alive while it removes itself and is gone at the
    // end of the statement, so the next check can already see it expired.
    weakG.lock()->removeSelf();
    EXPECT_TRUE(weakG.expired());  // the parent held the last reference
    // The test still owns the leaf, so the mark that came down from its removed parent can be
    // read.
    EXPECT_TRUE(leaf->isRemoved());
    EXPECT_EQ(leaf->parent(), nullptr);
    EXPECT_EQ(root->numChildren(), 0);
    EXPECT_FALSE(root->insert(leaf));  // a removed object stays out
    EXPECT_EQ(root->numChildren(), 0);
}

TEST(DisplayTree, GroupRemoveByIndexRemovesTheChild) {
    GroupObject g;
    auto a = std::make_shared<RectObject>(1, 1);
    g.insert(a);
    // Removing by index marks the child as removed just as removeSelf does; it is not a mere
    // detaching.
    g.remove(0);
    EXPECT_TRUE(a->isRemoved());
    EXPECT_EQ(g.numChildren(), 0);
}

TEST(DisplayTree, AlphaIsClampedAndVersionsMoveOnChange) {
    auto g = std::make_shared<GroupObject>();
    auto r = std::make_shared<RectObject>(1, 1);
    g->insert(r);
    r->setAlpha(1.7);
    EXPECT_EQ(r->alpha(), 1);
    r->setAlpha(-3);
    EXPECT_EQ(r->alpha(), 0);

    // Two counters are read before the changes: one must rise when a child changes but not when
    // the group itself moves, the other is compared after both changes.
    const auto content = g->contentVersion(), version = g->version();
    r->setX(3);
    EXPECT_GT(g->contentVersion(), content);
    const auto content2 = g->contentVersion();
    g->setX(5);  // the group's own move leaves its content as it was
    EXPECT_EQ(g->contentVersion(), content2);
    EXPECT_GT(g->version(), version);
    const auto v = g->version();
    // The child already sits at 3; setting an equal value must not count as a change.
    r->setX(3);  // no change, no new version
    EXPECT_EQ(g->version(), v);
}

TEST(DisplayTree, ImageVariantFollowsTheScale) {
    TempDir dir;
    dir.touch("Assets/a@low.png");
    dir.touch("Assets/a.png");
    dir.touch("Assets/a@2x.png");
    dir.touch("Assets/onlyPlain.png");
    dir.touch("Assets/only2x@2x.png");
    dir.touch("Assets/lowAndPlain@low.png");
    dir.touch("Assets/lowAndPlain.png");
    struct Case {
        double scale;
        std::string path, expected;
    };
    // "a" exists in all three variants, so its rows show the choice itself: the 2x file from 1.3
    // on, the low one at 0.4, but the plain one at 0.2 and 0.5. The other names lack variants and
    // show the fallback: any existing file beats none, and only a name with no file at all gives
    // an empty path.
    const Case cases[] = {
        {1.0, "Assets/a.png", "Assets/a.png"},
        {1.3, "Assets/a.png", "Assets/a@2x.png"},
        {1.35, "Assets/a.png", "Assets/a@2x.png"},
        {0.4, "Assets/a.png", "Assets/a@low.png"},
        {0.5, "Assets/a.png", "Assets/a.png"},
        {0.2, "Assets/a.png", "Assets/a.png"},                // below every threshold: the plain file
        {0.2, "Assets/only2x.png", "Assets/only2x@2x.png"},
        {2.0, "Assets/onlyPlain.png", "Assets/onlyPlain.png"},  // falls back to what exists
        {0.4, "Assets/only2x.png", "Assets/only2x@2x.png"},
        {2.0, "Assets/lowAndPlain.png", "Assets/lowAndPlain.png"},
        {1.0, "Assets/missing.png", ""},
    };
    for (const auto& c : cases) {
        Display d(c.scale, dir.path);
        const auto got = d.resolveImage(c.path);
        // Paths are compared relative to the temporary root; an empty result is passed on as an
        // empty string to match the missing case.
        EXPECT_EQ(got.empty() ? std::string() : std::filesystem::relative(got, dir.path).string(), c.expected)
            << c.path << " at " << c.scale;
    }
}

TEST(DisplayTree, MissingImageMakesAnObjectThatDrawsNothing) {
    TempDir dir;
    Display d(1.0, dir.path);
    auto g = d.newGroup();
    // The object keeps the requested size and its place in the group, so a layout doesn't shift
    // when a file is absent.
    auto im = d.newImageRect(g.get(), "Assets/none.png", 64, 32);
    ASSERT_TRUE(im);
    EXPECT_TRUE(im->file().empty());
    EXPECT_EQ(im->width(), 64);
    EXPECT_EQ(g->numChildren(), 1);
}

TEST(DisplayTree, TextIsMeasuredAndWraps) {
    TempDir dir;
    Display d(1.0, dir.path);
    // The two numbers after the position are width and height. With 0, 0 the text takes its
    // measured size, with 120, 0 it wraps at 120 and grows downwards, and 120, 40 fixes both.
    auto one = d.newText({nullptr, "Hello world, this is a line", 100, 100, 0, 0, "Dyno-Regular", 30,
                          TextAlign::Center});
    EXPECT_GT(one->width(), 100);
    EXPECT_GT(one->height(), 20);
    EXPECT_LT(one->height(), 60);
    auto wrapped = d.newText({nullptr, "Hello world, this is a line", 100, 100, 120, 0, "Dyno-Regular", 30,
                              TextAlign::Left});
    EXPECT_EQ(wrapped->width(), 120);
    // Wrapping must give at least two lines; the 1 allows for rounding in the measured heights.
    EXPECT_GT(wrapped->height(), 2 * one->height() - 1);
    auto boxed = d.newText({nullptr, "Hello world, this is a line", 0, 0, 120, 40, "Dyno-Regular", 30,
                            TextAlign::Left});
    EXPECT_EQ(boxed->height(), 40);
    const double before = one->width();
    // A new text is measured again at once, with no further call.
    one->setText("Hi");
    EXPECT_LT(one->width(), before);
}

TEST(DisplayTree, TextIsPlainAndToleratesBrokenUtf8) {
    TempDir dir;
    Display d(1.0, dir.path);
    // Shown literally, the string has 11 characters against 4 for the plain word, so it must be
    // clearly wider.
    auto markup = d.newText({nullptr, "<b>bold</b>", 0, 0, 0, 0, "", 20, TextAlign::Left});
    auto plain = d.newText({nullptr, "bold", 0, 0, 0, 0, "", 20, TextAlign::Left});
    EXPECT_GT(markup->width(), plain->width() * 1.5);  // the tags are shown, not obeyed
    // 0xC3 opens a two-byte UTF-8 sequence that never gets its second byte. The explicit length
    // passes exactly these three bytes.
    auto broken = d.newText({nullptr, std::string("ab\xC3", 3), 0, 0, 0, 0, "", 20, TextAlign::Left});
    EXPECT_GT(broken->width(), 0);
    // Both building the tree and turning it into text run here, so the broken byte must make
    // neither of them throw.
    EXPECT_NO_THROW((void)dumpTree(*broken).dump());
}

TEST(DisplayTree, DumpHoldsNamesKindsBoundsAndChildren) {
    TempDir dir;
    Display d(1.0, dir.path);
    auto root = d.newGroup();
    root->setName("root");
    auto r = d.newRect(root.get(), 10, 10, 20, 20);
    r->setName("box");
    r->setIsVisible(false);
    // Naming the parent in the first field inserts the text, so it becomes the second child
    // without a separate insert.
    auto t = d.newText({root.get(), "Score", 50, 50, 0, 0, "", 20, TextAlign::Center});
    const auto j = dumpTree(*root);
    EXPECT_EQ(j["name"], "root");
    EXPECT_EQ(j["kind"], "group");
    // Asserted rather than expected, so that the test stops before it indexes children that aren't
    // there.
    ASSERT_EQ(j["children"].size(), 2u);
    EXPECT_EQ(j["children"][0]["name"], "box");
    EXPECT_EQ(j["children"][0]["kind"], "rect");
    // Hidden objects stay in the dump and are only flagged.
    EXPECT_EQ(j["children"][0]["isVisible"], false);
    EXPECT_EQ(j["children"][0]["bounds"]["xMin"], 0.0);
    EXPECT_EQ(j["children"][1]["kind"], "text");
    EXPECT_EQ(j["children"][1]["text"], "Score");
}
