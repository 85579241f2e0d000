// The twelve exercises of the custom training, as loops of key poses.
#include <cmath>

#include "Move.h"
#include "PoseKit.h"

namespace assetgen {

namespace {

using namespace kit;
constexpr Limb AR = Limb::ArmRight, AL = Limb::ArmLeft, LR = Limb::LegRight, LL = Limb::LegLeft;

// Body angle that puts the shoulders `height` over the floor for a line of `length` from a pivot at `pivotY`.
double riseFor(double height, double pivotY, double length) {
    // For a height of 59, a pivot at 16.5 and a length of 85 this is asin(0.5), 30 degrees. The
    // height difference must not exceed the length, or asin gives NaN.
    return std::asin((height - pivotY) / length) * 180 / kPi;
}

// Lever length for the planks with straight legs: the whole leg and torso, less the drop from the
// neck to the shoulders.
constexpr double kShoulderLine = P::thigh + P::shin + P::torso - P::shoulderDrop;

// Two key poses, shoulders at 59 and at 26, turned about the same foot point. The variants differ
// in where the hands go and in the camera.
Move pushupMove(double handOut, double handForward, Camera camera) {
    const double up = riseFor(59, 16.5, kShoulderLine), down = riseFor(26, 16.5, kShoulderLine);
    const Pose top = plank(up, {-70, 0, 0}, handOut, handForward);
    Pose bottom = plank(down, {-70, 0, 0}, handOut, handForward);
    // The lower pose takes the hand targets of the upper one, so the hands stay put on the mat
    // while the body moves.
    for (Limb l : {AR, AL}) bottom.target[index(l)] = top.target[index(l)];
    bottom.head = {0.3, 1, 0};
    return {{top, bottom}, camera, Ground::Mat, 0};
}

Move kneePushup() {
    // The body turns about the knees here, so the shin is left out of the line, and the pivot
    // height of 6 is also the y of the knee point.
    const double line = P::thigh + P::torso - P::shoulderDrop;
    const Pose top = kneePlank(riseFor(59, 6, line), {-20, 6, 0}, P::shoulderHalf + 2);
    Pose bottom = kneePlank(riseFor(26, 6, line), {-20, 6, 0}, P::shoulderHalf + 2);
    for (Limb l : {AR, AL}) bottom.target[index(l)] = top.target[index(l)];
    bottom.head = {0.3, 1, 0};
    return {{top, bottom}, {0, 7}, Ground::Mat, 0};
}

// The legs trade places: one tucked and one back, both passing through the middle, then the other
// way round. Everything but the legs comes from `base` and stays still.
Move mountainClimber() {
    const Pose base = plank(riseFor(57, 16.5, kShoulderLine), {-70, 0, 0}, P::shoulderHalf + 1, 2);
    const Vec3 back = base.target[index(LR)];
    const Vec3 tuck{base.pelvis.x + 16, 26, P::hipHalf};
    // Halfway along the floor but at 36, higher than the tuck's 26, so a foot swings through an
    // arc instead of sliding straight.
    const Vec3 mid{(back.x + tuck.x) / 2, 36, P::hipHalf};
    auto pose = [&](Vec3 right, Vec3 left) {
        Pose p = base;
        plant(p, LR, right);
        plant(p, LL, left);
        bend(p, LR, {1, 1.2, 0});
        bend(p, LL, {1, 1.2, 0});
        return p;
    };
    return {{pose(tuck, back), pose(mid, mid), pose(back, tuck), pose(mid, mid)}, {18, 10}, Ground::Mat, 0};
}

// Shared by the squat and the burpee's crouch. The hips move back 0.42 for each unit they sink, so
// sinking by 40 puts them 16.8 behind. The chest direction turns with the spine and stays at a
// right angle to it. armLift is the arm's angle from level: 0 reaches straight ahead, -70 hangs
// nearly down.
Pose squatPose(double pelvisY, double lean, double armLift) {
    Pose p = standing();
    p.pelvis = {-(P::standingPelvis - pelvisY) * 0.42, pelvisY, 0};
    p.spine = planar(90 - lean);
    p.chestFace = planar(-lean);
    p.head = {-0.1 + lean / 200, 1, 0};
    for (Limb l : {AR, AL}) reachTowards(p, l, {std::cos(radians(armLift)), std::sin(radians(armLift)), 0.12}, 80);
    return p;
}

Move squat() {
    Pose top = squatPose(P::standingPelvis, 2, -70);
    Pose bottom = squatPose(50, 34, 0);
    return {{top, bottom}, {12, 6}, Ground::Shadow, 0.5};
}

Move lunge() {
    // Both feet have the same targets in the two poses, so the pelvis height alone drives the
    // movement, from 82 down to 47.
    auto pose = [](double pelvisY) {
        Pose p = standing();
        p.pelvis = {-4, pelvisY, 0};
        plant(p, LR, {30, P::ankleHeight, P::hipHalf + 1});
        plant(p, LL, {-42, 13, P::hipHalf + 1});
        for (Limb l : {AR, AL}) {
            reach(p, l, {-3, -34, -3});
            bend(p, l, {-0.6, 0, 1});
        }
        pointToes(p, LR, {1, 0, 0});
        pointToes(p, LL, {0.55, -0.83, 0});
        return p;
    };
    return {{pose(82), pose(47)}, {22, 8}, Ground::Shadow, 0.5};
}

Move burpee() {
    Pose plankPose = plank(riseFor(58, 16.5, kShoulderLine), {-78, 0, 0}, P::shoulderHalf + 2, 2);
    const Vec3 handR = plankPose.target[index(AR)];
    // Pelvis and limb targets all move by the same amount, which keeps the plank's shape: a hand
    // at -10 gives a shift of 32.
    const double shift = 22 - handR.x;  // hands land just ahead of the feet
    plankPose.pelvis.x += shift;
    for (int k = 0; k < kLimbs; ++k) plankPose.target[k].x += shift;

    Pose stand = standing();
    for (Limb l : {AR, AL}) fixInWorld(stand, l);
    Pose crouch = squatPose(40, 52, 0);
    for (Limb l : {AR, AL}) {
        // The crouch plants its hands at the plank's shifted targets, so it has to be built after
        // the shift; the hands then stay on one spot between the two poses.
        plant(crouch, l, plankPose.target[index(l)]);
        bend(crouch, l, {-1, 0, 0.4});
    }
    Pose jump = standing();
    jump.pelvis.y += 16;
    // The feet rise 18 and the pelvis 16, so the legs are slightly drawn up in the air.
    for (Limb l : {LR, LL}) plant(jump, l, {0, P::ankleHeight + 18, P::hipHalf + 1});
    toesTowards(jump, {0.5, -0.85, 0});
    for (Limb l : {AR, AL}) {
        reach(jump, l, {0, 80, 14});
        fixInWorld(jump, l);
    }
    // The crouch serves both on the way down and on the way up. Starting and ending on `stand`
    // gives the loop a moment of rest where it wraps.
    return {{stand, crouch, plankPose, crouch, jump, stand}, {14, 8}, Ground::Mat, 4.0 / 6, Camera{62, 6}};
}

Move jumpingJack() {
    // armAngle counts from straight down: 8 is beside the body, 95 just above level, and 158 gives
    // about 74 up and 30 out. The lift raises pelvis and feet alike, so the whole body leaves the
    // floor.
    auto pose = [](double feetOut, double lift, double armAngle) {
        Pose p = standing();
        p.pelvis.y = P::standingPelvis - 2 + lift;
        for (Limb l : {LR, LL}) {
            plant(p, l, {0, P::ankleHeight + lift, feetOut});
            bend(p, l, {1, 0, 0.5});
        }
        for (Limb l : {AR, AL}) reach(p, l, {0.05 * 80, -std::cos(radians(armAngle)) * 80, std::sin(radians(armAngle)) * 80});
        return p;
    };
    return {{pose(P::hipHalf + 1, 0, 8), pose(20, 9, 95), pose(31, 0, 158), pose(20, 9, 95)}, {90, 8}, Ground::Shadow, 0.5};
}

Move crunch() {
    // The pelvis stays where supine put it; the spine and chest turn by `lift` and the head tips
    // further forward with it.
    auto pose = [](double lift) {
        Pose p = supine(10);
        p.spine = planar(180 - lift);
        p.chestFace = planar(90 - lift);
        p.head = {0.1 + lift / 70, 1, 0};
        for (Limb l : {AR, AL}) {
            reach(p, l, {10, -80, 3});
            bend(p, l, {0, 0, 1});
        }
        return p;
    };
    return {{pose(0), pose(36)}, {0, 9}, Ground::Mat, 0.5};
}

Move sidePlankLift() {
    // Lying on the left side facing the viewer, propped on the left forearm.
    const Vec3 ankle{-78, 14, 0};
    auto pose = [&](double dip) {
        Pose p;
        // The neck stays on the straight line from the ankle whatever the dip. A dip makes the
        // spine steeper, and the pelvis is then found back from the neck, so the hips sink while
        // the shoulders hold.
        const Vec3 neck = ankle + planar(14.5) * (P::thigh + P::shin + P::torso);
        const Vec3 spine = planar(14.5 + dip);
        p.spine = p.hipUp = spine;
        p.chestFace = p.hipFace = {0, 0, 1};
        p.pelvis = neck - spine * P::torso;
        p.head = {0.05, 1, 0.12};
        plant(p, LL, {ankle.x, ankle.y - P::hipHalf, 0});
        plant(p, LR, {ankle.x + 1, ankle.y + P::hipHalf, -1});
        bend(p, LR, {1, 0, 0});
        bend(p, LL, {1, 0, 0});
        toesTowards(p, {0.2, 0, 1});
        // The shoulder's place is known only once the pose is solved, so pelvis, spine and legs
        // must be set before the supporting arm is planted relative to it.
        const Body b = solve(p);
        const Vec3 shoulder = b.bones[index(AL)].root;
        plant(p, AL, {shoulder.x + 27, 5, -1});
        bend(p, AL, {0, -1, 1});
        reach(p, AR, {0, 4, 80});
        return p;
    };
    return {{pose(0), pose(18)}, {0, 6}, Ground::Mat, 0};
}

Move singleLegBridge() {
    auto pose = [](double lift) {
        Pose p = supine(20);
        // Taken before the pelvis is overwritten: the neck is the fixed end, and the pelvis rises
        // about it by the torso length times the sine of `lift`.
        const Vec3 neck = p.pelvis - Vec3{P::torso, 0, 0};
        const Vec3 spine = -planar(lift);
        p.pelvis = neck - spine * P::torso;
        p.spine = p.hipUp = spine;
        // The spine turned a quarter turn: lying flat, with the spine at (-1, 0), this faces
        // straight up.
        p.chestFace = p.hipFace = {spine.y, -spine.x, 0};
        plant(p, LL, {62, P::ankleHeight, P::hipHalf + 1});
        reach(p, LR, {40, -85, 0});
        bend(p, LR, {1, 0, 0});
        pointToes(p, LL, {1, 0, 0});
        p.footDir[0] = normalized({0.5, -1, 0});
        for (Limb l : {AR, AL}) plant(p, l, {neck.x + 44, 5, P::shoulderHalf + 6});
        return p;
    };
    return {{pose(2), pose(27)}, {0, 8}, Ground::Mat, 0.5};
}

MoveBook buildExercises() {
    MoveBook m;
    m["knee_pushup"] = kneePushup();
    m["pushup"] = pushupMove(P::shoulderHalf + 1, 3, {0, 7});
    m["wide_pushup"] = pushupMove(33, 4, {38, 14});
    m["diamond_pushup"] = pushupMove(3, -2, {38, 14});
    m["mountain_climber"] = mountainClimber();
    m["squat"] = squat();
    m["lunge"] = lunge();
    m["burpee"] = burpee();
    m["jumping_jack"] = jumpingJack();
    m["crunch"] = crunch();
    m["side_plank_lift"] = sidePlankLift();
    m["single_leg_bridge"] = singleLegBridge();
    return m;
}

}  // namespace

const Move& exerciseMove(std::string_view id) {
    // Built once, on the first call, and kept until the program ends, so references into it stay
    // valid.
    static const MoveBook moves = buildExercises();
    return lookUp(moves, id, "exercise");
}

}  // namespace assetgen
