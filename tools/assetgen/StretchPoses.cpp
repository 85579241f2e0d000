// The nine stretches after a training, each one held pose.
#include <cmath>

#include "Move.h"
#include "PoseKit.h"

namespace assetgen {

namespace {

using namespace kit;
constexpr Limb AR = Limb::ArmRight, AL = Limb::ArmLeft, LR = Limb::LegRight, LL = Limb::LegLeft;

Move still(Pose p, Camera camera, Ground ground) { return {{p}, camera, ground, 0}; }

Move chestStretch() {
    Pose p = standing();
    p.spine = normalized({-0.12, 1, 0});
    p.head = {-0.15, 1, 0};
    p.shoulderShift = {-3, 0, 0};
    for (Limb l : {AR, AL}) {
        // One target serves both hands: solve mirrors z, so they end at 3 and -3, almost touching
        // behind the back.
        plant(p, l, {-36, 96, 3});
        bend(p, l, {0, -1, 0.5});
    }
    return still(p, {-35, 8}, Ground::Shadow);
}

Move tricepsStretch() {
    Pose p = standing();
    // The hand is only 30 from the shoulder, well inside the arm's 55, so the elbow has to fold;
    // the bend below sends it upwards.
    reach(p, AR, {-8, 27, -9});
    bend(p, AR, {0.1, 1, 0.3});
    // Read after the right arm's target and bend are set, because the left hand is placed on the
    // elbow they produce.
    const Vec3 elbow = jointFor(p, AR, false, AL);
    plant(p, AL, {elbow.x + 1, elbow.y + 3, elbow.z - 2});
    bend(p, AL, {0.3, -1, 1});
    p.head = {0.18, 1, -0.05};
    return still(p, {60, 8}, Ground::Shadow);
}

Move crossBodyShoulder() {
    Pose p = standing();
    // Negative z points inwards, across the chest. At 86 from the shoulder the target is out of
    // reach, so the arm stays straight.
    reach(p, AR, {30, -6, -80});
    const Vec3 elbow = jointFor(p, AR, false, AL);
    plant(p, AL, {elbow.x + 5, elbow.y - 1, elbow.z + 2});
    bend(p, AL, {-0.2, -1, 0.6});
    p.headYaw = 25;
    return still(p, {72, 8}, Ground::Shadow);
}

Move quadStretch() {
    Pose p = standing();
    plant(p, LL, {0, P::ankleHeight, P::hipHalf + 0.5});
    // The ankle is 14 from the hip, which folds the knee tightly. With the bend below, solve puts
    // the knee about 43 under the hip and 5 in front, so the thigh hangs down.
    reach(p, LR, {-13, -6, 0});
    bend(p, LR, {-0.4, -1, 0});
    fixInWorld(p, LR);
    pointToes(p, LR, {-0.3, 1, 0});
    const Vec3 ankle = jointFor(p, LR, true, AR);
    plant(p, AR, {ankle.x - 1, ankle.y + 2, ankle.z + 3});
    bend(p, AR, {-1, 0, 0.4});
    reach(p, AL, {80, 25, 8});
    return still(p, {18, 8}, Ground::Shadow);
}

// Folded forward from the hips, knees soft, arms hanging towards the floor.
Move forwardFold() {
    Pose p = standing();
    p.pelvis = {-12, P::standingPelvis - 4, 0};
    p.spine = planar(-62);
    // Kept 90 degrees below the spine's angle, so the chest stays square to the back.
    p.chestFace = planar(-152);
    p.head = {0.2, 1, 0};
    for (Limb l : {AR, AL}) reachTowards(p, l, {0.15, -1, 0.1}, 80);
    return still(p, {62, 10}, Ground::Mat);
}

Move childsPose() {
    Pose p;
    p.pelvis = {0, 22, 0};
    align(p, normalized({1, -0.16, 0}), {0, -1, 0});
    // The pelvis tilts apart from the nearly level back. hipUp and hipFace are at right angles:
    // 0.55 - 0.55 = 0.
    p.hipUp = normalized({0.55, 1, 0});
    p.hipFace = normalized({1, -0.55, 0});
    p.head = {0.35, 1, 0};
    for (Limb l : {LR, LL}) {
        plant(p, l, {-6, 5, P::hipHalf});
        bend(p, l, {1, 0, 0});
    }
    toesTowards(p, {-1, -0.05, 0});
    // About 68 from the shoulders, past the arm's 55, so both arms stretch out straight.
    for (Limb l : {AR, AL}) plant(p, l, {112, 6, 13});
    return still(p, {10, 8}, Ground::Mat);
}

Move cobra() {
    Pose p;
    p.pelvis = {0, 12, 0};
    p.spine = planar(48);
    p.chestFace = planar(-42);
    p.hipUp = {1, 0, 0};
    p.hipFace = {0, -1, 0};
    p.head = {-0.35, 1, 0};
    for (Limb l : {LR, LL}) {
        // Two further than thigh and shin together, so the legs lie straight behind.
        plant(p, l, {-P::thigh - P::shin - 2, 7, P::hipHalf});
        bend(p, l, {0, 0, 1});
    }
    toesTowards(p, {-1, -0.25, 0});
    // Solved once the pelvis, spine and chest are set, to find the shoulders; their place does not
    // depend on the arm targets. The shoulders come out at x 30.1, so the hands go to 34.1, and
    // they follow if the spine's angle is changed.
    const Body b = solve(p);
    for (Limb l : {AR, AL}) {
        plant(p, l, {b.bones[index(l)].root.x + 4, 6, P::shoulderHalf + 3});
        bend(p, l, {-1, 0, 0.3});
    }
    return still(p, {8, 8}, Ground::Mat);
}

Move butterfly() {
    Pose p;
    p.pelvis = {0, 13, 0};
    p.spine = normalized({0.12, 1, 0});
    p.head = {0.1, 1, 0};
    for (Limb l : {LR, LL}) {
        // Both ankles close to the midline and 39 from the hips: the legs must bend, and the
        // outward pole drops the knees to the sides.
        plant(p, l, {38, 8, 3});
        bend(p, l, {0.2, 0.3, 1});
    }
    toesTowards(p, {0.7, 0, -0.7});
    for (Limb l : {AR, AL}) {
        plant(p, l, {44, 12, 6});
        bend(p, l, {0, -0.4, 1});
    }
    return still(p, {68, 12}, Ground::Mat);
}

Move sideReach() {
    Pose p = standing();
    for (Limb l : {LR, LL}) plant(p, l, {0, P::ankleHeight, 16});
    p.spine = normalized({0, std::cos(radians(20)), -std::sin(radians(20))});
    // Measured in the leaning chest frame, so the arm's own 23 degrees add to the spine's 20 and
    // it ends about 43 degrees from upright.
    reach(p, AR, {0, 80, -34});
    handOnHip(p, AL);
    p.head = {0, 1, -0.15};
    return still(p, {86, 8}, Ground::Shadow);
}

MoveBook buildStretches() {
    MoveBook m;
    m["chest_stretch"] = chestStretch();
    m["triceps_stretch"] = tricepsStretch();
    m["cross_body_shoulder"] = crossBodyShoulder();
    m["quad_stretch"] = quadStretch();
    m["forward_fold"] = forwardFold();
    m["childs_pose"] = childsPose();
    m["cobra"] = cobra();
    m["butterfly"] = butterfly();
    m["side_reach"] = sideReach();
    return m;
}

}  // namespace

const Move& stretchMove(std::string_view id) {
    // Built on the first call and kept until the program ends, so references into the book stay
    // valid.
    static const MoveBook moves = buildStretches();
    return lookUp(moves, id, "stretch");
}

}  // namespace assetgen
