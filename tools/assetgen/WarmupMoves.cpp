// The twelve warm-up moves, as loops of key poses.
#include <cmath>

#include "Move.h"
#include "PoseKit.h"

namespace assetgen {

namespace {

using namespace kit;
constexpr Limb AR = Limb::ArmRight, AL = Limb::ArmLeft, LR = Limb::LegRight, LL = Limb::LegLeft;

void handsOnHips(Pose& p) {
    for (Limb l : {AR, AL}) handOnHip(p, l);
}

Move neckCircles() {
    auto pose = [](Vec3 head) {
        Pose p = standing();
        handsOnHips(p);
        p.head = head;
        return p;
    };
    // Right, forward, left, back: a full circle in quarters. solve normalizes the direction, so
    // only the ratio to the up part counts; 0.7 forward is a tilt of 35 degrees.
    return {{pose({0, 1, 0.6}), pose({0.7, 1, 0}), pose({0, 1, -0.6}), pose({-0.5, 1, 0})}, {62, 8}, Ground::Shadow, 0};
}

// Arms held out to the sides, the hands drawing circles.
Move armCircles() {
    auto pose = [](double angle) {
        Pose p = standing();
        // The target is about 85 away and the arm only 55 long, so the arm stays straight and the
        // circle shrinks: 30 forward at angle 0 becomes about 19 at the hand.
        for (Limb l : {AR, AL}) reach(p, l, {std::cos(radians(angle)) * 30, std::sin(radians(angle)) * 30 + 4, 80});
        return p;
    };
    return {{pose(90), pose(0), pose(-90), pose(180)}, {58, 8}, Ground::Shadow, 0};
}

Move shoulderRolls() {
    auto pose = [](Vec3 shift) {
        Pose p = standing();
        p.shoulderShift = shift;
        // The same target in each key: it is measured from the shoulder, so the arms rise and fall
        // with the shift alone.
        for (Limb l : {AR, AL}) reach(p, l, {2, -70, 3});
        return p;
    };
    return {{pose({0, 7, 0}), pose({-5, 2, 1}), pose({0, -2, 0}), pose({5, 2, 1})}, {30, 8}, Ground::Shadow, 0};
}

Move torsoTwists() {
    auto pose = [](double twist) {
        Pose p = standing();
        for (Limb l : {LR, LL}) plant(p, l, {0, P::ankleHeight, 14});
        p.chestFace = planar(0);
        // Only the chest turns; hipFace is left as it was, which makes this a twist and not a turn
        // of the whole body. A positive angle faces the figure to its left.
        p.chestFace = rotated(p.chestFace, {0, 1, 0}, twist);
        for (Limb l : {AR, AL}) {
            // 12 inwards from a shoulder 14.5 out leaves each hand 2.5 from the chest's midline.
            // The offset is in the chest frame, so the hands turn with the chest.
            reach(p, l, {24, -8, -12});
            bend(p, l, {-0.3, -0.2, 1});
        }
        return p;
    };
    return {{pose(55), pose(-55)}, {80, 10}, Ground::Shadow, 0};
}

enum class Stride { KneeUp, HeelBack };

// One leg driven up in front or kicked up behind, the arms pumping against it.
Pose stride(Limb lifted, Stride kind) {
    Pose p = standing();
    p.pelvis.y = P::standingPelvis + 1;
    if (kind == Stride::KneeUp) {
        // The ankle is 54 from the hip, so the knee bends; with the pole below, solve puts it
        // about 42 in front of the hip and 10 above it.
        reach(p, lifted, {44, -31, 0});
        bend(p, lifted, {1, 0.4, 0});
        pointToes(p, lifted, {0.6, -0.8, 0});
    } else {
        reach(p, lifted, {-16, -50, 0});
        bend(p, lifted, {1, -0.2, 0});
        pointToes(p, lifted, {0.3, -0.95, 0});
        p.spine = normalized({0.1, 1, 0});
    }
    fixInWorld(p, lifted);
    // The arm opposite the lifted leg swings forward: with the right leg up, that is the left arm.
    const Limb armForward = lifted == LR ? AL : AR, armBack = lifted == LR ? AR : AL;
    reach(p, armForward, {24, -18, 2});
    bend(p, armForward, {-1, -0.4, 0.2});
    reach(p, armBack, {-20, -24, 2});
    bend(p, armBack, {-1, -0.4, 0.2});
    return p;
}

Pose midStride(double pelvisDrop) {
    Pose p = standing();
    p.pelvis.y -= pelvisDrop;
    for (Limb l : {AR, AL}) {
        // A hand 28 from the shoulder closes the elbow to about 61 degrees, so the arms stay bent
        // as they pass between strides.
        reach(p, l, {2, -28, 2});
        bend(p, l, {-1, -0.4, 0.2});
    }
    return p;
}

Move highKnees() {
    // The middle pose stands between the two lifts and again before the loop starts over, so one
    // leg comes down before the other goes up.
    return {{stride(LR, Stride::KneeUp), midStride(3), stride(LL, Stride::KneeUp), midStride(3)}, {35, 9}, Ground::Shadow, 0};
}

Move runInPlace() {
    return {{stride(LR, Stride::HeelBack), midStride(2), stride(LL, Stride::HeelBack), midStride(2)}, {20, 8}, Ground::Shadow, 0};
}

Move sideBends() {
    auto pose = [](double side) {
        Pose p = standing();
        for (Limb l : {LR, LL}) plant(p, l, {0, P::ankleHeight, 15});
        p.spine = normalized({0, std::cos(radians(24)), std::sin(radians(24)) * side});
        // The arm on the far side of the lean goes overhead. With side = 1 the spine tips 24
        // degrees to the right, so the left arm reaches over and the right one hangs.
        const Limb over = side > 0 ? AL : AR, down = side > 0 ? AR : AL;
        reach(p, over, {0, 75, -26});
        bend(p, over, {0, -0.3, 1});
        reach(p, down, {0, -70, 3});
        p.head = {0, 1, side * 0.1};
        return p;
    };
    return {{pose(1), pose(-1)}, {88, 8}, Ground::Shadow, 0};
}

// Arms out, then each hand down to the opposite foot in turn.
Move toeTouches() {
    auto wide = [] {
        Pose p = standing();
        for (Limb l : {LR, LL}) plant(p, l, {0, P::ankleHeight, 19});
        return p;
    };
    Pose open = wide();
    for (Limb l : {AR, AL}) reach(open, l, {0, 6, 80});
    auto touch = [&](Limb hand, double twist) {
        Pose p = wide();
        p.pelvis = {-14, P::standingPelvis - 4, 0};
        p.spine = planar(-8);
        p.chestFace = rotated(planar(-98), p.spine, twist);
        p.head = {0.3, 1, 0};
        // Negative z crosses the midline: the right hand lands at z -15 and the left at +15, each
        // beside the opposite foot, which stands 19 out.
        plant(p, hand, {14, 9, -15});
        bend(p, hand, {-1, 0, 0.3});
        reachTowards(p, hand == AR ? AL : AR, {-0.1, 1, 0.35}, 80);
        return p;
    };
    std::vector<Pose> keys{open, touch(AR, -34), touch(AL, 34)};
    // The keys place hands in different ways, and the same numbers mean different points under
    // Anchor::Body and Anchor::World. Fixing both hands in every key puts them on one footing.
    for (Pose& k : keys)
        for (Limb l : {AR, AL}) fixInWorld(k, l);
    return {keys, {72, 10}, Ground::Shadow, 1.0 / 3};
}

Move hipCircles() {
    auto pose = [](double angle) {
        Pose p = standing();
        for (Limb l : {LR, LL}) plant(p, l, {0, P::ankleHeight, 15});
        const Vec3 shift{std::cos(radians(angle)) * 11, -2, std::sin(radians(angle)) * 11};
        p.pelvis = p.pelvis + shift;
        // The spine leans against the shift so that the upper body stays near the middle while the
        // hips travel. At angle 0 the pelvis is 11 forward, the spine carries the neck base 15.7
        // back, and it ends at x -4.7.
        p.spine = normalized({-shift.x * 0.03, 1, -shift.z * 0.03});
        p.hipUp = normalized({shift.x * 0.02, 1, shift.z * 0.02});
        handsOnHips(p);
        return p;
    };
    return {{pose(0), pose(90), pose(180), pose(270)}, {40, 16}, Ground::Shadow, 0};
}

Move legSwings() {
    auto pose = [](double swing) {
        Pose p = standing();
        plant(p, LL, {0, P::ankleHeight, P::hipHalf + 0.5});
        // 90 is past the leg's 84, so the knee stays straight and the foot follows an arc about
        // the hip; swing is the angle from hanging down, positive to the front.
        reach(p, LR, {std::sin(radians(swing)) * 90, -std::cos(radians(swing)) * 90, 0});
        // A slight counter-lean: 7.4 degrees back at swing 62, and 4.1 forward at -34.
        p.spine = planar(90 + swing * 0.12);
        // At right angles to the leg at any swing, so the foot keeps its angle to the shin.
        pointToes(p, LR, {std::cos(radians(swing)), std::sin(radians(swing)), 0});
        for (Limb l : {AR, AL}) reach(p, l, {8, -18, 80});
        return p;
    };
    return {{pose(62), pose(-34)}, {25, 8}, Ground::Shadow, 0};
}

Move kneeHugs() {
    Pose stand = standing();
    // The hug plants its hands at world points, so the standing key needs its hands in the same
    // terms.
    for (Limb l : {AR, AL}) fixInWorld(stand, l);
    Pose hug = standing();
    // The ankle is 20 straight in front of the hip. The bend then lifts the knee to about 41 above
    // the hip and 14 forward.
    reach(hug, LR, {20, 0, 1});
    bend(hug, LR, {1, 1, 0});
    fixInWorld(hug, LR);
    pointToes(hug, LR, {0.6, -0.8, 0});
    hug.spine = planar(96);
    hug.head = {0.3, 1, 0};
    // Asked once for each hand because solve mirrors a target's z by side, so one point on the
    // right leg has a different z for the left hand. The leg and spine must be set before this.
    const Vec3 shinR = jointFor(hug, LR, false, AR);
    const Vec3 shinL = jointFor(hug, LR, false, AL);
    plant(hug, AR, {shinR.x + 4, shinR.y - 12, shinR.z + 6});
    plant(hug, AL, {shinL.x + 4, shinL.y - 9, shinL.z + 6});
    for (Limb l : {AR, AL}) bend(hug, l, {-0.3, -1, 1});
    return {{stand, hug}, {30, 8}, Ground::Shadow, 0.5};
}

Move bodyweightSquats() {
    auto pose = [](double pelvisY, double lean, double arms) {
        Pose p = standing();
        for (Limb l : {LR, LL}) plant(p, l, {0, P::ankleHeight, 13});
        // The hips go back as they go down, to balance the lean. At 52 the pelvis is 37 lower and
        // 15.5 back, and a lean of 30 brings the neck base to x 9.5, above the feet.
        p.pelvis = {-(P::standingPelvis - pelvisY) * 0.42, pelvisY, 0};
        p.spine = planar(90 - lean);
        // Spine at 90 - lean and chest at -lean are 90 degrees apart for any lean.
        p.chestFace = planar(-lean);
        for (Limb l : {LR, LL}) bend(p, l, {1, 0, 0.35});
        for (Limb l : {AR, AL}) reachTowards(p, l, {std::cos(radians(arms)), std::sin(radians(arms)), 0.1}, 80);
        return p;
    };
    return {{pose(P::standingPelvis, 2, -75), pose(52, 30, 0)}, {40, 9}, Ground::Shadow, 0.5};
}

MoveBook buildWarmups() {
    MoveBook m;
    m["neck_circles"] = neckCircles();
    m["arm_circles"] = armCircles();
    m["shoulder_rolls"] = shoulderRolls();
    m["torso_twists"] = torsoTwists();
    m["high_knees"] = highKnees();
    m["side_bends"] = sideBends();
    m["toe_touches"] = toeTouches();
    m["hip_circles"] = hipCircles();
    m["leg_swings"] = legSwings();
    m["knee_hugs"] = kneeHugs();
    m["run_in_place"] = runInPlace();
    m["bodyweight_squats"] = bodyweightSquats();
    return m;
}

}  // namespace

const Move& warmupMove(std::string_view id) {
    // Built on the first call, once; later calls only look up the id in the same book.
    static const MoveBook moves = buildWarmups();
    return lookUp(moves, id, "warm-up");
}

}  // namespace assetgen
