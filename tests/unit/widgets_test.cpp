/*
 * Drives the engine's button, switch, stepper, scroll view, list, progress bar and numeric field
 * through a harness that plays touches, typing and the passing of time, then checks what the
 * widgets show and report. A test adds a widget to the harness's scene, places it, sends input at
 * stage coordinates and reads back the widget's state and what its callbacks recorded. Those
 * callbacks write into locals or fixture members, so the records show both how often and in what
 * order events came. Animations are checked by advancing the harness part of the way, then to the
 * end. Most coordinates follow from a widget's size and position, so changing either means working
 * out the touch points again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Image.h"
#include "engine/display/Rect.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ListView.h"
#include "engine/widgets/NumericField.h"
#include "engine/widgets/ProgressBar.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/Stepper.h"
#include "engine/widgets/Switch.h"
#include "support/EngineHarness.h"

using namespace engine;
using testing_support::EngineHarness;

namespace {

// The tests count frames of both sheets from 1. The switch shows 1 for off and 2 for on.
const ImageSheet kSwitchSheet{"images/switch.png", 2, 1, 2};
// Frame 1 has both sides available, 2 has minus unavailable, 3 has plus unavailable, 4 has minus
// pressed and 5 has plus pressed.
const ImageSheet kStepperSheet{"images/widget-stepper.png", 5, 1, 5};

// Tallies kept by the callbacks of shapeButton, which hold a reference to the caller's object. It
// has to be alive whenever a touch is delivered to the button.
struct Counts {
    int presses = 0, releases = 0;
};

// Copying the returned options still leaves both callbacks counting into the same Counts, so a
// test reads its own local after each touch.
ButtonOptions shapeButton(Counts& counts, float w = 80, float h = 40) {
    ButtonOptions o;
    o.width = w;
    o.height = h;
    o.face = ButtonShape{Color::rgb(0xFF8800), Color::rgb(0xAA5500), 8};
    o.onPress = [&counts] { ++counts.presses; };
    o.onRelease = [&counts] { ++counts.releases; };
    return o;
}

// A full-screen backdrop that counts the taps reaching it.
Rect& backdrop(EngineHarness& h, int& taps) {
    // Add this before the widget under test, so that the widget lies in front and the backdrop
    // gets only the touches the widget lets through.
    auto& r = h.scene().add<Rect>(360, 640);
    r.setAnchor(0, 0);
    r.onTap = [&taps] { ++taps; };
    return r;
}

// Uses world bounds, so the result is a stage point that can be passed straight to tapAt. Bounds
// of 10..90 × 10..50 give (50, 30).
Vec2 centreOf(const DisplayObject& o) {
    const Bounds b = o.worldBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Searches depth first, testing an object before its children, and returns the first match or
// null. With duplicate names, the one met earliest in child order wins.
const DisplayObject* findNamed(const DisplayObject& o, const std::string& name) {
    if (o.name == name) return &o;
    // The cast below is valid only for groups, so leaves have to return here.
    if (!o.isGroup()) return nullptr;
    for (const auto& c : static_cast<const Group&>(o).children())
        if (auto* found = findNamed(*c, name)) return found;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- Button

TEST(ButtonTest, ReleasesOnlyWhenTheFingerLiftsOverIt) {
    EngineHarness h;
    Counts counts;
    auto& b = h.scene().add<Button>(h.fonts(), shapeButton(counts));
    b.setPosition(100, 100);  // centred there: covers 60..140 × 80..120

    h.press(100, 100);
    EXPECT_EQ(counts.presses, 1);
    EXPECT_TRUE(b.isPressed());
    // (200, 300) is far outside the face. The touch still belongs to the button, which is why it
    // can react to the finger leaving and coming back.
    h.moveTo(200, 300);
    EXPECT_FALSE(b.isPressed()) << "the pressed look follows the finger";
    h.release(200, 300);
    EXPECT_EQ(counts.releases, 0);

    // Two units inside the top left corner, and later two inside the bottom right, so the whole
    // face has to count and not just its middle.
    h.press(62, 82);
    h.moveTo(200, 300);
    h.moveTo(138, 118);
    EXPECT_TRUE(b.isPressed()) << "coming back over the button presses it again";
    h.release(138, 118);
    EXPECT_EQ(counts.releases, 1);
    EXPECT_FALSE(b.isPressed());

    h.tapAt(59, 100);  // just outside the left edge
    // Two presses come from the two times the finger went down. Sliding back onto the button
    // restored the pressed look without calling onPress again, and the tap at 59 added nothing.
    EXPECT_EQ(counts.presses, 2);
    EXPECT_EQ(counts.releases, 1);
}

// Uses one tap point in both states, so the only thing that decides who gets the touch is whether
// the button is enabled.
TEST(ButtonTest, DisabledButtonGivesNoEventsAndLetsTouchesThrough) {
    EngineHarness h;
    int backdropTaps = 0;
    backdrop(h, backdropTaps);
    Counts counts;
    auto& b = h.scene().add<Button>(h.fonts(), shapeButton(counts));
    b.setPosition(100, 100);

    b.setEnabled(false);
    h.tapAt(100, 100);
    EXPECT_EQ(counts.presses, 0);
    EXPECT_EQ(counts.releases, 0);
    EXPECT_EQ(backdropTaps, 1);

    b.setEnabled(true);
    h.tapAt(100, 100);
    EXPECT_EQ(counts.releases, 1);
    EXPECT_EQ(backdropTaps, 1) << "an enabled button keeps its touch";
}

// The finger is already down when the button is disabled, so the press has been reported.
// Disabling must drop the touch it holds, or the lift would still fire onRelease.
TEST(ButtonTest, DisablingWhilePressedGivesNoRelease) {
    EngineHarness h;
    Counts counts;
    auto& b = h.scene().add<Button>(h.fonts(), shapeButton(counts));
    b.setPosition(100, 100);
    h.press(100, 100);
    b.setEnabled(false);
    h.release(100, 100);
    EXPECT_EQ(counts.presses, 1);
    EXPECT_EQ(counts.releases, 0);
    EXPECT_FALSE(b.isPressed());
}

TEST(ButtonTest, AnchorPlacesTheWholeFaceAroundIt) {
    EngineHarness h;
    Counts counts;
    auto& b = h.scene().add<Button>(h.fonts(), shapeButton(counts));
    b.setAnchor(0, 0);
    b.setPosition(10, 10);  // now covers 10..90 × 10..50

    const Bounds face = b.worldBounds();
    EXPECT_FLOAT_EQ(face.xMin, 10);
    EXPECT_FLOAT_EQ(face.yMax, 50);
    // This point tells the two placements apart. With the default centred anchor the button would
    // cover -30..50 × -10..30, which misses (85, 45) but contains the (5, 5) tapped below.
    h.tapAt(85, 45);
    EXPECT_EQ(counts.releases, 1);
    h.tapAt(5, 5);
    EXPECT_EQ(counts.presses, 1);
}

// Covers both kinds of image face: a pair, where pressing swaps one picture for the other, and a
// single picture, whose tint is darkened while held.
TEST(ButtonTest, PressedLookUsesThePressedImageOrDarkensTheOne) {
    EngineHarness h;
    ButtonOptions two;
    two.width = two.height = 56;
    two.face = ButtonImage{"images/playn.png", "images/play.png", {}};
    auto& swapping = h.scene().add<Button>(h.fonts(), two);
    swapping.setPosition(50, 50);

    ButtonOptions one;
    one.width = one.height = 56;
    one.face = ButtonImage{"images/nazad.png", "", Color::rgb(0x80C0FF)};
    auto& darkening = h.scene().add<Button>(h.fonts(), one);
    darkening.setPosition(200, 50);
    // The image object can be looked up by its path because it carries that path as its name. The
    // cast gives null if nothing is found or the object is not an Image, and the assertion stops
    // the test before it is dereferenced.
    auto* picture = dynamic_cast<const Image*>(findNamed(darkening, "images/nazad.png"));
    ASSERT_NE(picture, nullptr);

    EXPECT_TRUE(h.showsImage("images/playn.png"));
    EXPECT_FALSE(h.showsImage("images/play.png"));
    h.press(50, 50);
    EXPECT_TRUE(h.showsImage("images/play.png"));
    EXPECT_FALSE(h.showsImage("images/playn.png"));
    h.release(50, 50);
    EXPECT_TRUE(h.showsImage("images/playn.png"));

    h.press(200, 50);
    ASSERT_TRUE(picture->tint.has_value());
    // Blue starts at 0xFF and green at 0xC0, so each is compared with its own starting value.
    EXPECT_LT(picture->tint->b, 0xFF) << "darker than its tint while pressed";
    EXPECT_LT(picture->tint->g, 0xC0);
    h.release(200, 50);
    // The exact original tint has to return. Lightening the darkened colour again could drift a
    // little with every press.
    EXPECT_EQ(picture->tint, Color::rgb(0x80C0FF));
}

// The callback takes its own button out of the scene, so the button has to cope with being removed
// while it is still handling the lift.
TEST(ButtonTest, ReleaseMayRemoveTheButtonItself) {
    EngineHarness h;
    Counts counts;
    auto options = shapeButton(counts);
    // Declared before the button exists because the callback needs it, and captured by reference
    // so that the callback sees the address assigned below.
    Button* b = nullptr;
    options.onRelease = [&] {
        ++counts.releases;
        b->removeSelf();
    };
    b = &h.scene().add<Button>(h.fonts(), options);
    b->setPosition(100, 100);
    b->setLabel("Close");
    EXPECT_TRUE(h.shows("Close"));
    h.tapAt(100, 100);
    EXPECT_EQ(counts.releases, 1);
    // Checked without advancing a frame: the button leaves the scene at once. From here on the
    // test no longer touches b, since the object may be gone.
    EXPECT_EQ(h.scene().numChildren(), 0u);
    EXPECT_FALSE(h.shows("Close"));
}

// ---------------------------------------------------------------- Switch

TEST(SwitchTest, TapTogglesAndReportsWhileSetStateOnlyShows) {
    EngineHarness h;
    std::vector<bool> reported;
    auto& s = h.scene().add<Switch>(
        SwitchOptions{kSwitchSheet, 40, 40, false, [&](bool on) { reported.push_back(on); }});
    s.setPosition(100, 100);
    EXPECT_FALSE(s.isOn());
    EXPECT_EQ(s.frame(), 1);

    // The switch covers 80..120 both ways. The two taps land on opposite sides of its centre, so
    // any point on it toggles, unlike a stepper with its two halves.
    h.tapAt(110, 110);
    EXPECT_TRUE(s.isOn());
    EXPECT_EQ(s.frame(), 2);
    h.tapAt(90, 90);
    EXPECT_FALSE(s.isOn());
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));

    // Setting the state from code must not call back, or an app that updates the switch from its
    // own data would be told of a change it made itself. The count stays at the two taps.
    s.setState(true);
    EXPECT_EQ(s.frame(), 2);
    EXPECT_EQ(reported.size(), 2u);
    h.tapAt(200, 200);  // beside it
    EXPECT_TRUE(s.isOn());
}

// ---------------------------------------------------------------- Stepper

namespace {

// Shares one stepper setup among the tests. Each test calls make first, as stepper is null until
// then, and changes keeps every reported value with its phase in order.
struct StepperFixture : ::testing::Test {
    EngineHarness h;
    std::vector<std::pair<int, StepperPhase>> changes;
    Stepper* stepper = nullptr;
    // 110 × 50 centred at (180, 300): minus half x 125..180, plus half 180..235.
    static constexpr float kMinusX = 150, kPlusX = 210, kY = 300;

    void make(int minimum, int maximum, int value, int step = 1) {
        StepperOptions o{kStepperSheet, 110, 50, minimum, maximum, value, step,
                         [this](int v, StepperPhase p) { changes.emplace_back(v, p); }};
        stepper = &h.scene().add<Stepper>(o);
        stepper->setPosition(180, 300);
    }
};

}  // namespace

// A tap on an unavailable side still reports, with the unchanged value and a limit phase. From 1
// the five taps go minus (1, minLimit), plus 2, plus 3, plus (3, maxLimit), minus 2.
TEST_F(StepperFixture, StaysWithinItsLimitsAndShowsWhichSideIsUnavailable) {
    make(1, 3, 1);
    EXPECT_EQ(stepper->frame(), 2) << "minus unavailable at the minimum";
    h.tapAt(kMinusX, kY);
    h.tapAt(kPlusX, kY);
    EXPECT_EQ(stepper->frame(), 1);
    h.tapAt(kPlusX, kY);
    EXPECT_EQ(stepper->frame(), 3) << "plus unavailable at the maximum";
    h.tapAt(kPlusX, kY);
    h.tapAt(kMinusX, kY);
    EXPECT_EQ(stepper->value(), 2);
    EXPECT_EQ(changes, (std::vector<std::pair<int, StepperPhase>>{{1, StepperPhase::minLimit},
                                                                  {2, StepperPhase::increment},
                                                                  {3, StepperPhase::increment},
                                                                  {3, StepperPhase::maxLimit},
                                                                  {2, StepperPhase::decrement}}));
}

TEST_F(StepperFixture, StepsStopAtTheLimitAndSetValueClamps) {
    make(5, 900, 895, 5);
    h.tapAt(kPlusX, kY);
    EXPECT_EQ(stepper->value(), 900);
    stepper->setValue(7);
    // A full step from 7 would give 2, so the value stops at 5. Because it did change, the phase
    // is decrement and not minLimit.
    h.tapAt(kMinusX, kY);
    EXPECT_EQ(stepper->value(), 5);
    EXPECT_EQ(changes.back(), std::make_pair(5, StepperPhase::decrement));
    stepper->setValue(4000);
    EXPECT_EQ(stepper->value(), 900);
    EXPECT_EQ(stepper->frame(), 3);
    // The two entries are the taps that gave 900 and 5. The calls with 7 and 4000 added none,
    // though the second was clamped to 900 and changed the frame.
    EXPECT_EQ(changes.size(), 2u) << "setValue reports nothing";
}

// The half where the finger goes down owns the touch. Sliding to the other half clears the pressed
// look but does not press that half, and lifting there changes nothing.
TEST_F(StepperFixture, ShowsThePressedSideWhileHeldAndChangesOnLiftOverIt) {
    make(1, 72, 10);
    h.press(kPlusX, kY);
    EXPECT_EQ(stepper->frame(), 5);
    EXPECT_EQ(stepper->value(), 10) << "nothing changes before the finger lifts";
    h.moveTo(kMinusX, kY);
    EXPECT_EQ(stepper->frame(), 1) << "off the pressed half";
    h.release(kMinusX, kY);
    EXPECT_EQ(stepper->value(), 10) << "lifted over the other half";

    h.press(kMinusX, kY);
    EXPECT_EQ(stepper->frame(), 4);
    h.release(kMinusX, kY);
    EXPECT_EQ(stepper->value(), 9);
    EXPECT_EQ(stepper->frame(), 1);

    stepper->setValue(1);
    // At the minimum the frame for an unavailable minus takes precedence over the pressed one, so
    // 2 stays and 4 is not shown.
    h.press(kMinusX, kY);
    EXPECT_EQ(stepper->frame(), 2) << "an unavailable side does not look pressed";
    h.release(kMinusX, kY);
}

// ---------------------------------------------------------------- ScrollView

namespace {

// Builds a view whose content is larger than its window along the chosen axis. The furthest offset
// is content size minus view size: 1000 - 300 = 700 vertically, 1000 - 200 = 800 horizontally.
struct ScrollFixture : ::testing::Test {
    EngineHarness h;
    // 200 × 300 at (0, 100); content 200 × 1000, so it scrolls 0..700.
    ScrollView& make(ScrollBounce bounce = ScrollBounce::bounce, ScrollAxes axes = ScrollAxes::vertical) {
        auto& view = h.scene().add<ScrollView>(h.scheduler(), ScrollViewOptions{200, 300, axes, bounce, {}});
        view.setPosition(0, 100);
        auto& tall = view.content().add<Rect>(axes == ScrollAxes::horizontal ? 1000 : 200,
                                              axes == ScrollAxes::horizontal ? 300 : 1000, Color::rgb(0x3366AA));
        // Objects are centred on their position by default, which would put half of this rectangle
        // before the content's origin. The top left anchor makes it start exactly at 0.
        tall.setAnchor(0, 0);
        return view;
    }
    // A drag that stops before lifting, so nothing glides afterwards.
    void slowDrag(float x0, float y0, float x1, float y1) {
        h.press(x0, y0);
        h.advance(16);
        h.moveTo((x0 + x1) / 2, (y0 + y1) / 2);
        h.advance(16);
        h.moveTo(x1, y1);
        // The finger rests here while still down, so the speed of the moves has died away when it
        // lifts and the offset afterwards is just the distance dragged.
        h.advance(300);
        h.release(x1, y1);
    }
};

}  // namespace

TEST_F(ScrollFixture, DragMovesTheContentWithTheFingerOnEmptyAreasToo) {
    auto& view = make();
    EXPECT_FLOAT_EQ(view.contentSize().y, 1000);
    EXPECT_FLOAT_EQ(view.maxOffset().y, 700);
    slowDrag(100, 350, 100, 250);
    // Moving the finger up by 100 raises the offset by 100: the offset grows as the content moves
    // up.
    EXPECT_FLOAT_EQ(view.scrollOffset().y, 100);
    EXPECT_FLOAT_EQ(view.scrollOffset().x, 0) << "a vertical view does not move sideways";

    view.content().clear();
    h.advance(16);
    auto& small = view.content().add<Rect>(50, 50);
    small.setPosition(100, 400);  // extends to 425
    // Puts the offset back to 0 so the next drag is measured from there. The content now ends at
    // 425, which allows 425 - 300 = 125, enough for the drag of 50.
    view.scrollTo({0, 0}, 0);
    slowDrag(30, 380, 30, 330);  // on the transparent background, away from the rect
    EXPECT_FLOAT_EQ(view.scrollOffset().y, 50);
}

TEST_F(ScrollFixture, NoBounceKeepsTheContentWithinItsEnds) {
    auto& view = make(ScrollBounce::noBounce);
    h.press(100, 150);
    // At the top, a finger moving down asks for a negative offset. It is checked at each of the
    // seven positions from 160 to 400, since a brief stretch would already be wrong.
    for (float y = 160; y <= 400; y += 40) {
        h.moveTo(100, y);
        EXPECT_FLOAT_EQ(view.scrollOffset().y, 0) << "finger at " << y;
    }
    h.release(100, 400);
    h.advance(500);
    EXPECT_FLOAT_EQ(view.scrollOffset().y, 0);

    // Each drag covers 280, so three of them ask for 840, past the end at 700 even without any
    // glide.
    h.drag(100, 390, 100, 110, 64);  // a fast flick towards the end, and more
    h.drag(100, 390, 100, 110, 64);
    h.drag(100, 390, 100, 110, 64);
    // Looks at every step of 16 ms for 640 ms, because a glide that overshot and came back would
    // pass a check made only at the end.
    for (int i = 0; i < 40; ++i) {
        h.advance(16);
        ASSERT_LE(view.scrollOffset().y, 700.f);
    }
    EXPECT_FLOAT_EQ(view.scrollOffset().y, 700);
}

// The finger pulls 100 past the top, and the offset has to lie strictly between -100 and 0. The
// exact resistance is left open, but after the release it has to return to exactly 0.
TEST_F(ScrollFixture, BounceStretchesPastAnEndAndSpringsBack) {
    auto& view = make(ScrollBounce::bounce);
    h.press(100, 150);
    h.moveTo(100, 250);
    EXPECT_LT(view.scrollOffset().y, 0);
    EXPECT_GT(view.scrollOffset().y, -100) << "it follows the finger only part of the way";
    h.release(100, 250);
    h.advance(600);
    EXPECT_FLOAT_EQ(view.scrollOffset().y, 0);
}

TEST_F(ScrollFixture, AFlickGlidesOnWithinTheContent) {
    auto& view = make();
    h.drag(100, 350, 100, 250, 80);
    // The distance the finger itself covered, 350 - 250. Anything clearly beyond it must come from
    // the glide after the lift.
    const float atRelease = 100;
    h.advance(600);
    EXPECT_GT(view.scrollOffset().y, atRelease + 20);
    EXPECT_LE(view.scrollOffset().y, 700);
}

TEST_F(ScrollFixture, ScrollToTopReachesTheTopAtTheGivenTime) {
    auto& view = make();
    view.scrollToBottom(0);
    EXPECT_FLOAT_EQ(view.scrollOffset().y, 700);
    view.scrollToTop(320);
    // Halfway through, only a position strictly between the ends is required, so the easing curve
    // may change without breaking the test. The second 160 ms completes the 320, when the top must
    // be reached exactly.
    h.advance(160);
    EXPECT_GT(view.scrollOffset().y, 0);
    EXPECT_LT(view.scrollOffset().y, 700);
    h.advance(160);
    EXPECT_FLOAT_EQ(view.scrollOffset().y, 0);
}

TEST_F(ScrollFixture, ScrollToEndOfAHorizontalViewShowsItsRightEnd) {
    auto& view = make(ScrollBounce::bounce, ScrollAxes::horizontal);
    view.scrollToEnd(1000);
    h.advance(500);
    EXPECT_LT(view.scrollOffset().x, 800);
    h.advance(500);
    EXPECT_FLOAT_EQ(view.scrollOffset().x, 800);
    EXPECT_FLOAT_EQ(view.scrollOffset().y, 0);

    // Starts at the far end, so the 100 to the left stretches past 800 and needs the following 500
    // ms to spring back. The 100 upwards must leave y at 0.
    slowDrag(150, 200, 50, 100);  // diagonal: only the horizontal part scrolls
    h.advance(500);
    EXPECT_FLOAT_EQ(view.scrollOffset().y, 0);
    EXPECT_FLOAT_EQ(view.scrollOffset().x, 800) << "already at the end; the stretch springs back";
}

// Like a chart that builds its far end only once it comes into view.
TEST_F(ScrollFixture, ScrollToEndReachesAnEndThatContentBuiltOnTheWayMovedFurther) {
    // Runs once as an immediate jump and once animated, because the end can move during either.
    for (const int ms : {0, 1000}) {
        SCOPED_TRACE(ms);
        ScrollView* view = nullptr;
        Rect* farEnd = nullptr;
        ScrollViewOptions options{200, 300, ScrollAxes::horizontal, ScrollBounce::bounce, {}};
        options.onScroll = [&] {
            // The first test makes sure the far end is built only once, as this runs on every
            // scroll. The end starts at 1000 - 200 = 800; passing 500 adds 100 at x 1000, which
            // moves it to 1100 - 200 = 900.
            if (farEnd || view->scrollOffset().x < 500) return;
            farEnd = &view->content().add<Rect>(100, 300, Color::rgb(0xAA3366));
            farEnd->setAnchor(0, 0);
            farEnd->x = 1000;
        };
        // The callback holds a reference to the pointer, not a copy, so it sees the view assigned
        // here even though the options were filled in before.
        view = &h.scene().add<ScrollView>(h.scheduler(), std::move(options));
        view->content().add<Rect>(1000, 300, Color::rgb(0x3366AA)).setAnchor(0, 0);

        view->scrollToEnd(ms);
        h.advance(ms + 100);
        ASSERT_NE(farEnd, nullptr);
        EXPECT_FLOAT_EQ(view->maxOffset().x, 900);
        EXPECT_FLOAT_EQ(view->scrollOffset().x, 900);
        // The next pass puts its own view in the same scene, so this one has to be out of the way
        // first.
        view->removeSelf();
    }
}

TEST_F(ScrollFixture, AButtonInAScrolledViewIsHitWhereItIsDrawn) {
    auto& view = make();
    Counts counts;
    auto& button = view.content().add<Button>(h.fonts(), shapeButton(counts));  // 80 x 40
    button.setPosition(100, 350);  // stage (100, 450) before scrolling, below the view
    // The stage y of content is the view's y plus its content y minus the offset: 100 + 350 - 200
    // = 250. The button then covers 230..270, which is why 272 misses it.
    view.scrollTo({0, 200}, 0);    // drawn at stage (100, 250)

    h.tapAt(100, 450);
    EXPECT_EQ(counts.presses, 0) << "where it would be unscrolled";
    h.tapAt(100, 250);
    EXPECT_EQ(counts.releases, 1);
    h.tapAt(100, 272);
    EXPECT_EQ(counts.presses, 1) << "just below its drawn edge";

    button.x = 200;  // drawn across the view's right edge at 200: 160..240
    h.press(190, 250);
    EXPECT_TRUE(button.isPressed());
    h.moveTo(210, 250);  // sideways: the vertical view leaves the touch to the button
    EXPECT_FALSE(button.isPressed()) << "on its box, but where the view hides it";
    h.release(210, 250);
    EXPECT_EQ(counts.releases, 1);
    // Moves from 190 to 195, which stays left of the view's edge at 200, so this lift counts as a
    // release where the one at 210 did not.
    h.press(190, 250);
    h.release(195, 250);
    EXPECT_EQ(counts.releases, 2);
}

// Widgets inside a scroll view get the touch first, until the finger has moved far enough for the
// view to take it over. From then on the widget must not react, even if the finger comes back to
// it.
TEST_F(ScrollFixture, ADragStartingOnAWidgetInsideScrollsInsteadOfActivatingIt) {
    auto& view = make();
    Counts counts;
    auto& button = view.content().add<Button>(h.fonts(), shapeButton(counts));
    button.setPosition(100, 50);  // stage (100, 150)
    bool switched = false;
    auto& toggle =
        view.content().add<Switch>(SwitchOptions{kSwitchSheet, 40, 40, false, [&](bool) { switched = true; }});
    toggle.setPosition(100, 120);  // stage (100, 220)
    int stepped = 0;
    auto& stepper = view.content().add<Stepper>(
        StepperOptions{kStepperSheet, 110, 50, 0, 10, 5, 1, [&](int, StepperPhase) { ++stepped; }});
    stepper.setPosition(100, 190);  // stage (100, 290); plus half right of 100

    struct Case {
        const char* what;
        Vec2 start;
    };
    // The stepper covers 45..155 across, so starting at 130 lands on its plus half and would step
    // the value if the lift reached it.
    for (const Case& c : {Case{"button", {100, 150}}, Case{"switch", {100, 220}}, Case{"stepper", {130, 290}}}) {
        SCOPED_TRACE(c.what);
        view.scrollTo({0, 0}, 0);
        h.press(c.start.x, c.start.y);
        h.moveTo(c.start.x, c.start.y - 4);
        EXPECT_FLOAT_EQ(view.scrollOffset().y, 0) << "a small jitter does not scroll";
        h.moveTo(c.start.x, c.start.y - 40);
        // The offset is the full 40, so the few units moved before the view took over are not
        // lost.
        EXPECT_FLOAT_EQ(view.scrollOffset().y, 40);
        h.moveTo(c.start.x, c.start.y);  // back over the widget before lifting
        h.advance(200);
        h.release(c.start.x, c.start.y);
        h.advance(500);
    }
    // The button was told of the press before the drag began, so that one stays counted. What the
    // takeover prevents is the release.
    EXPECT_EQ(counts.presses, 1);
    EXPECT_EQ(counts.releases, 0);
    EXPECT_FALSE(button.isPressed());
    EXPECT_FALSE(switched);
    EXPECT_EQ(stepped, 0);
    EXPECT_EQ(stepper.value(), 5);

    // A touch that barely moves is still a press.
    view.scrollTo({0, 0}, 0);
    h.press(100, 150);
    // Moves 3 across and 4 down, a distance of 5, and is still over the button, so the touch stays
    // with it and the lift releases.
    h.moveTo(103, 154);
    h.release(103, 154);
    EXPECT_EQ(counts.releases, 1);
}

// ---------------------------------------------------------------- ListView

namespace {

// Builds a list in which a stage y maps to row (y - 100 + offset) / 50, rounded down. The twenty
// rows make 1000 of content, so the offset runs from 0 to 700.
struct ListFixture : ::testing::Test {
    EngineHarness h;
    std::vector<int> taps;
    // 20 rows of 50 in a 360 × 300 list at (0, 100): row i spans stage y 100 + 50 i.
    ListView& make(std::optional<Color> pressColor = Color::rgb(0x000000, 40)) {
        ListViewOptions o;
        o.width = 360;
        o.height = 300;
        o.renderRow = [this](Group& row, int index) {
            auto& t = row.add<Text>(h.fonts(), "row " + std::to_string(index), TextStyle{});
            // Uses the row group's own size, so each label is centred in its row, and tapText on a
            // label lands on the row's middle.
            t.setPosition(row.width / 2, row.height / 2);
        };
        o.onRowTap = [this](int index) { taps.push_back(index); };
        o.pressColor = pressColor;
        auto& list = h.scene().add<ListView>(h.scheduler(), o);
        list.setPosition(0, 100);
        for (int i = 0; i < 20; ++i) list.insertRow(50);
        return list;
    }
};

}  // namespace

TEST_F(ListFixture, RowsAreDrawnInOrderAndATapNamesTheRowUnderTheFinger) {
    auto& list = make();
    EXPECT_EQ(list.rowCount(), 20);
    EXPECT_FLOAT_EQ(list.maxOffset().y, 700);
    EXPECT_TRUE(h.shows("row 0"));
    EXPECT_TRUE(h.shows("row 5"));
    EXPECT_FALSE(h.shows("row 6")) << "below the list's bottom edge";
    // (225 - 100) / 50 = 2.5, so this is the middle of row 2.
    h.tapAt(180, 225);
    h.tapText("row 1");
    EXPECT_EQ(taps, (std::vector<int>{2, 1}));

    list.scrollToBottom(0);
    EXPECT_TRUE(h.shows("row 19"));
    // At the bottom the offset of 700 counts too: (375 - 100 + 700) / 50 = 19.5, row 19.
    h.tapAt(180, 375);
    EXPECT_EQ(taps.back(), 19);
    h.tapAt(180, 450);  // under the list
    EXPECT_EQ(taps.size(), 3u);
}

TEST_F(ListFixture, ADragNeverTapsARowEvenWhenItEndsWhereItBegan) {
    auto& list = make();
    h.drag(180, 225, 180, 150);
    h.advance(600);
    list.scrollToTop(0);
    // Goes 40 down and returns to its starting point on row 2. Comparing only the start and end of
    // the touch would mistake this for a tap.
    h.press(180, 225);
    h.moveTo(180, 265);
    h.moveTo(180, 225);
    h.release(180, 225);
    h.advance(600);
    EXPECT_TRUE(taps.empty());
}

TEST_F(ListFixture, ATouchOnAGlidingListStopsItWithoutTappingARow) {
    auto& list = make();
    h.drag(180, 350, 180, 250, 80);
    // Only 32 ms after the flick, so the list is still gliding when the finger comes down.
    h.advance(32);
    h.press(180, 225);
    const float stoppedAt = list.scrollOffset().y;
    h.advance(100);
    h.release(180, 225);
    h.advance(500);
    // The offset is compared exactly after another 500 ms: the glide must have ended with the
    // press, not merely paused while the finger was down. The finger never moved, yet its lift is
    // not taken as a tap.
    EXPECT_FLOAT_EQ(list.scrollOffset().y, stoppedAt);
    EXPECT_TRUE(taps.empty());
    h.tapAt(180, 225);
    EXPECT_EQ(taps.size(), 1u) << "the next touch taps again";
}

// Brackets the delay between 48 and 80 ms without fixing its exact length. A lift clears the
// highlight at once and still reports the tap.
TEST_F(ListFixture, HighlightAppearsOnlyAfterThePressDelay) {
    auto& list = make();
    h.press(180, 125);
    h.advance(48);
    EXPECT_FALSE(list.isHighlighted(0));
    h.advance(32);
    EXPECT_TRUE(list.isHighlighted(0));
    h.release(180, 125);
    EXPECT_FALSE(list.isHighlighted(0));
    EXPECT_EQ(taps, std::vector<int>{0});

    h.press(180, 175);
    h.moveTo(180, 140);  // the list takes the touch at once
    // Well past the 80 ms by which row 0 was lit, so a highlight still pending from the press
    // would have shown by now. The drag has to cancel it.
    h.advance(200);
    EXPECT_FALSE(list.isHighlighted(1));
    h.release(180, 140);
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(ListFixture, DeletingAllRowsEmptiesTheList) {
    auto& list = make(std::nullopt);
    list.deleteAllRows();
    h.advance(16);
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(h.shows("row 0"));
    // Numbering starts again from 0 after the rows are deleted. The new row covers 100..180 on the
    // stage, so the tap at 140 hits its middle.
    list.insertRow(80);
    h.tapAt(180, 140);
    EXPECT_EQ(taps, std::vector<int>{0});
}

// ---------------------------------------------------------------- ProgressBar

TEST(ProgressBarTest, ReachesItsValueAtTheEndOfTheAnimation) {
    // Tells apart the two values of the bar: progress is the target and changes at once, while
    // shownProgress is what the fill has reached and catches up over the given time.
    EngineHarness h;
    auto& bar = h.scene().add<ProgressBar>(h.scheduler(), ProgressBarOptions{288, 12});
    EXPECT_FLOAT_EQ(bar.shownProgress(), 0);

    bar.setProgress(0.5f, 400);
    EXPECT_FLOAT_EQ(bar.progress(), 0.5f);
    h.advance(208);
    EXPECT_GT(bar.shownProgress(), 0);
    EXPECT_LT(bar.shownProgress(), 0.5f);
    // 208 + 192 = 400, the whole duration, so the fill must now be exactly at the target.
    h.advance(192);
    EXPECT_FLOAT_EQ(bar.shownProgress(), 0.5f);

    // Values above 1 are cut to 1, and a duration of 0 moves the fill without waiting for a frame.
    bar.setProgress(1.7f, 0);
    EXPECT_FLOAT_EQ(bar.progress(), 1);
    EXPECT_FLOAT_EQ(bar.shownProgress(), 1);

    bar.setProgress(0.25f, 400);
    h.advance(100);
    bar.setProgress(0.75f, 400);  // a new value takes over from where the fill is
    // The 400 ms count from the second call. The first animation would have ended 300 ms into
    // them, so reaching 0.75 also shows that it no longer moves the fill towards 0.25.
    h.advance(400);
    EXPECT_FLOAT_EQ(bar.shownProgress(), 0.75f);
}

// ---------------------------------------------------------------- NumericField

namespace {

// Collects the events of all fields in one list. The tag in front of each entry says which field
// sent it, so the order between two fields can be checked as well.
struct FieldFixture : ::testing::Test {
    EngineHarness h;
    std::vector<std::string> events;

    // The callbacks copy the tag, since the argument is gone by the time a field calls them. A
    // maxLength of 0 sets no limit: the default still accepts all of 0042.
    NumericFieldOptions options(const std::string& tag, size_t maxLength = 0) {
        NumericFieldOptions o;
        o.width = 78;
        o.height = 38;
        o.maxLength = maxLength;
        o.style.align = TextAlign::center;
        o.onEditing = [this, tag](const std::string& t) { events.push_back(tag + "editing:" + t); };
        o.onSubmitted = [this, tag](const std::string& t) { events.push_back(tag + "submitted:" + t); };
        o.onEnded = [this, tag](const std::string& t) { events.push_back(tag + "ended:" + t); };
        return o;
    }
    // Placed at (100, 100): covers 100..178 × 100..138.
    NumericField& make(NumericFieldOptions o) {
        auto& f = h.scene().add<NumericField>(h.rt(), std::move(o));
        f.setPosition(100, 100);
        return f;
    }
};

}  // namespace

TEST_F(FieldFixture, KeepsOnlyTheDigitsOfWhatIsTyped) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The text is kept as typed digits and not turned into a number, so leading zeros stay and a
    // minus sign is just dropped. The Arabic-Indic three shows that only the digits 0 to 9 count.
    for (const Case& c : {Case{"12", "12"}, Case{"1a2", "12"}, Case{"-5", "5"}, Case{" 7 ", "7"},
                          Case{"٣x", ""}, Case{"0042", "0042"}}) {
        SCOPED_TRACE(c.typed);
        auto& field = make(options(""));
        h.tapAt(120, 120);
        ASSERT_TRUE(field.hasFocus());
        // Drops what earlier passes logged, so the count below covers this typing alone.
        events.clear();
        h.type(c.typed);
        EXPECT_EQ(field.text(), c.kept);
        // A whole string typed at once gives one event, and input that leaves the text unchanged
        // gives none.
        EXPECT_EQ(events.size(), std::string(c.kept).empty() ? 0u : 1u) << "one edit event per change";
        field.removeSelf();
        h.advance(16);
    }
}

TEST_F(FieldFixture, TypingGoesNowhereUntilATapGivesFocus) {
    auto& field = make(options(""));
    h.type("5");
    EXPECT_EQ(field.text(), "");
    EXPECT_FALSE(h.rt().hasTextInputSink());
    // Near the bottom right corner of the field. It would be a miss if the field were centred on
    // its position as buttons are.
    h.tapAt(170, 130);
    EXPECT_TRUE(field.hasFocus());
    h.type("5");
    EXPECT_EQ(field.text(), "5");
    EXPECT_TRUE(h.shows("5"));
}

TEST_F(FieldFixture, MaximumLengthDropsTheRest) {
    auto& field = make(options("", 3));
    field.setFocus(true);
    h.type("12345");
    EXPECT_EQ(field.text(), "123");
    // The field is full, so this digit changes nothing and must not add an event to the single one
    // for the five typed above.
    h.type("9");
    EXPECT_EQ(events, std::vector<std::string>{"editing:123"});
}

TEST_F(FieldFixture, DeleteBackRemovesTheLastDigitAndOtherKeysReachTheApp) {
    std::vector<std::string> appKeys;
    h.rt().setKeyHandler([&](const KeyEvent& e) {
        // A key press has a down and an up phase. Counting only the first gives one entry per key.
        if (e.phase == KeyPhase::down) appKeys.push_back(e.name);
        return true;
    });
    auto& field = make(options(""));
    field.setFocus(true);
    h.type("42");
    events.clear();
    h.keyPress("deleteBack");
    EXPECT_EQ(field.text(), "4");
    h.keyPress("deleteBack");
    h.keyPress("deleteBack");  // nothing left to delete
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(events, (std::vector<std::string>{"editing:4", "editing:"}));
    h.keyPress("back");
    // Only the back key came through. All three deleteBack presses were kept by the focused field,
    // even the one that had nothing to delete.
    EXPECT_EQ(appKeys, std::vector<std::string>{"back"});

    field.setFocus(false);
    h.keyPress("deleteBack");
    EXPECT_EQ(appKeys, (std::vector<std::string>{"back", "deleteBack"})) << "without focus the app gets it";
}

// The order matters to an app that reads the value on submit and tidies up on end: the submitted
// event has to come while the editing is not yet ended.
TEST_F(FieldFixture, EnterSubmitsThenEndsTheEditing) {
    auto& field = make(options(""));
    h.tapAt(120, 120);
    h.type("42");
    h.keyPress("enter");
    EXPECT_EQ(events, (std::vector<std::string>{"editing:42", "submitted:42", "ended:42"}));
    EXPECT_FALSE(field.hasFocus());
    EXPECT_FALSE(h.rt().hasTextInputSink());
    h.type("1");
    EXPECT_EQ(field.text(), "42");
}

TEST_F(FieldFixture, AnotherFieldTakingFocusEndsTheFirst) {
    auto& first = make(options("a."));
    auto& second = h.scene().add<NumericField>(h.rt(), options("b."));
    second.setPosition(100, 200);
    h.tapAt(120, 120);
    h.type("1");
    h.tapAt(120, 220);
    h.type("2");
    EXPECT_FALSE(first.hasFocus());
    EXPECT_TRUE(second.hasFocus());
    EXPECT_EQ(first.text(), "1");
    EXPECT_EQ(second.text(), "2");
    // The first field ends before the second reports anything, and it ends without being
    // submitted, because only losing focus closed it.
    EXPECT_EQ(events, (std::vector<std::string>{"a.editing:1", "a.ended:1", "b.editing:2"}));

    second.removeSelf();
    h.advance(16);
    EXPECT_FALSE(h.rt().hasTextInputSink()) << "a removed field gives the keyboard back";
}

// Follows the keypad from the tap that opens it to the OK that removes it. Its keys change the
// text through the same events as typing.
TEST_F(FieldFixture, OnScreenKeypadTypesDeletesAndSubmits) {
    int backdropTaps = 0;
    backdrop(h, backdropTaps);
    auto o = options("");
    o.keypad = KeypadMode::onScreen;
    o.keypadLayer = &h.stage().systemLayer();
    auto& field = make(o);
    EXPECT_FALSE(field.isKeypadShown());

    h.tapAt(120, 120);
    ASSERT_TRUE(field.isKeypadShown());
    ASSERT_TRUE(h.tapText("7"));
    ASSERT_TRUE(h.tapText("3"));
    ASSERT_TRUE(h.tapText("0"));
    EXPECT_EQ(field.text(), "730");
    const DisplayObject* del = findNamed(h.stage().systemLayer(), "delete");
    ASSERT_NE(del, nullptr);
    const Vec2 d = centreOf(*del);
    h.tapAt(d.x, d.y);
    EXPECT_EQ(field.text(), "73");

    // The keypad is the first child of the layer it was given. Its world bounds give the margin
    // point for the next tap.
    const Bounds keypad = h.stage().systemLayer().children().front()->worldBounds();
    EXPECT_FLOAT_EQ(keypad.yMax, 640) << "at the bottom of the screen";
    h.tapAt(2, keypad.yMin + 2);  // in the margin between keys
    EXPECT_EQ(backdropTaps, 0) << "the keypad takes touches between its keys";

    ASSERT_TRUE(h.tapText("OK"));
    // OK behaves like the enter key: submitted comes next to last and ended comes last.
    EXPECT_EQ(events.back(), "ended:73");
    EXPECT_EQ(events[events.size() - 2], "submitted:73");
    EXPECT_FALSE(field.isKeypadShown());
    EXPECT_FALSE(h.shows("OK"));
    EXPECT_EQ(h.stage().systemLayer().numChildren(), 0u);
}

TEST_F(FieldFixture, LeavingTheScreenWhileEditingTakesTheKeypadAway) {
    auto o = options("");
    o.keypad = KeypadMode::onScreen;
    o.keypadLayer = &h.stage().systemLayer();
    // The returned reference is not kept, because the field is destroyed further down and would
    // leave it dangling.
    make(o);
    h.tapAt(120, 120);
    ASSERT_EQ(h.stage().systemLayer().numChildren(), 1u);
    events.clear();
    h.scene().clear();  // the field dies between frames, with the other removed objects
    h.advance(16);
    EXPECT_EQ(h.stage().systemLayer().numChildren(), 0u);
    EXPECT_FALSE(h.rt().hasTextInputSink());
    EXPECT_TRUE(events.empty()) << "a destroyed field reports nothing";
    // With the field gone, this input has nobody to go to. Nothing is checked afterwards; the
    // calls just have to pass without reaching the destroyed field.
    h.type("1");
    h.keyPress("deleteBack");
}

TEST_F(FieldFixture, SetTextKeepsDigitsWithoutReporting) {
    auto& field = make(options("", 2));
    // The letters are removed before the length limit is applied: x123 becomes 123 and then 12.
    // Cutting to two characters first would leave x1 and keep only 1.
    field.setText("x123");
    EXPECT_EQ(field.text(), "12");
    EXPECT_TRUE(events.empty());
}
