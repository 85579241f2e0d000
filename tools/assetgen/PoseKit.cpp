/*
 * Builds and edits key poses. Limb positions are given as (x, y, out), where out grows away from
 * the body's midline on the limb's own side, so one vector serves left and right. Helpers that
 * convert between world and body solve the pose as it stands at the call; set pelvis, spine and
 * facing before using them, since later changes to the torso are not carried into the results.
 */
#include "PoseKit.h"

#include <cmath>

namespace assetgen::kit {

namespace {

// Height of the ankle over the floor when the toes touch it and the foot points along `toe`.
double ankleOver(Vec3 toe) { return std::max(P::ankleHeight, -normalized(toe).y * 12 + 4.8); }

}  // namespace

Pose standing() {
    Pose p;
    for (Limb l : {Limb::LegRight, Limb::LegLeft}) plant(p, l, {0, P::ankleHeight, P::hipHalf + 0.5});
    return p;
}

Pose supine(double pelvisX) {
    Pose p;
    p.pelvis = {pelvisX, 12, 0};
    p.spine = {-1, 0, 0};
    p.chestFace = {0, 1, 0};
    p.hipUp = {-1, 0, 0};
    p.hipFace = {0, 1, 0};
    p.head = {0.05, 1, 0};
    for (Limb l : {Limb::LegRight, Limb::LegLeft}) plant(p, l, {pelvisX + 50, P::ankleHeight, P::hipHalf + 1});
    // footDir is measured in the pelvis's frame, whose up is -x here, so minus up points the toes
    // along +x, away from the head.
    p.footDir = {Vec3{0, -1, 0}, Vec3{0, -1, 0}};
    for (Limb l : {Limb::ArmRight, Limb::ArmLeft}) {
        plant(p, l, {pelvisX - 2, 5, P::shoulderHalf + 5});
        bend(p, l, {1, 0, 0.3});
    }
    return p;
}

void align(Pose& p, Vec3 spine, Vec3 face) {
    p.spine = p.hipUp = spine;
    p.chestFace = p.hipFace = face;
}

void plant(Pose& p, Limb l, Vec3 xyOut) {
    p.anchor[index(l)] = Anchor::World;
    p.target[index(l)] = xyOut;
}

void reach(Pose& p, Limb l, Vec3 local) {
    p.anchor[index(l)] = Anchor::Body;
    p.target[index(l)] = local;
}

void bend(Pose& p, Limb l, Vec3 pole) { p.pole[index(l)] = pole; }

// Computes the point without changing the pose; multiplying z by the side turns world z back into
// out.
Vec3 worldTarget(const Pose& p, Limb l, Vec3 local) {
    const Body b = solve(p);
    const double side = sideSign(l);
    const Frame3& frame = isArm(l) ? b.chest : b.hips;
    const Vec3 w = b.bones[index(l)].root + frame.toWorld(local, side);
    return {w.x, w.y, w.z * side};
}

void fixInWorld(Pose& p, Limb l) {
    if (p.anchor[index(l)] == Anchor::World) return;
    const Body b = solve(p);
    // Takes the solved end, not the stored target, so a target beyond the limb's reach becomes the
    // point it really gets to.
    const Vec3 end = b.bones[index(l)].end;
    plant(p, l, {end.x, end.y, end.z * sideSign(l)});
}

void pointToes(Pose& p, Limb leg, Vec3 world) {
    const Body b = solve(p);
    const double side = sideSign(leg);
    const Vec3 w = normalized({world.x, world.y, world.z * side});
    // Dot products with the hip axes express the world direction in the pelvis's frame. If the
    // hips turn afterwards, the toes turn with them.
    p.footDir[leg == Limb::LegRight ? 0 : 1] = {dot(w, b.hips.forward), dot(w, b.hips.up), dot(w, b.hips.right) * side};
}

void toesTowards(Pose& p, Vec3 world) {
    pointToes(p, Limb::LegRight, world);
    pointToes(p, Limb::LegLeft, world);
}

void reachTowards(Pose& p, Limb l, Vec3 world, double distance) {
    const Body b = solve(p);
    const Frame3& f = isArm(l) ? b.chest : b.hips;
    const double side = sideSign(l);
    const Vec3 w = normalized({world.x, world.y, world.z * side}) * distance;
    reach(p, l, {dot(w, f.forward), dot(w, f.up), dot(w, f.right) * side});
}

Vec3 jointFor(const Pose& p, Limb of, bool end, Limb forHand) {
    const Body b = solve(p);
    const Bone& bone = b.bones[index(of)];
    const Vec3 w = end ? bone.end : bone.mid;
    // Mirrored by the side of the hand that will use it, not of the joint's own limb, so that
    // planting that hand gives back the same world point even across the body.
    return {w.x, w.y, w.z * sideSign(forHand)};
}

Pose plank(double angle, Vec3 ankle, double handOut, double handForward) {
    Pose p;
    const Vec3 d = planar(angle);
    // The body line turned a quarter clockwise: (1, 0) gives (0, -1), so a level body faces
    // straight down.
    const Vec3 down{d.y, -d.x, 0};
    // Replaces the caller's height. For toes pointing straight down the formula gives 12 + 4.8 =
    // 16.8.
    ankle.y = ankleOver(down);
    align(p, d, down);
    p.pelvis = ankle + d * (P::thigh + P::shin);
    p.head = {0.12, 1, 0};
    for (Limb l : {Limb::LegRight, Limb::LegLeft}) plant(p, l, {ankle.x, ankle.y, P::hipHalf});
    // The shoulders are known only once the torso is set, so solve here and place the hands
    // relative to them.
    const Body b = solve(p);
    for (Limb l : {Limb::ArmRight, Limb::ArmLeft}) {
        const Vec3 shoulder = b.bones[index(l)].root;
        plant(p, l, {shoulder.x + handForward, 6, handOut});
        bend(p, l, {0, -1, handOut > P::shoulderHalf + 6 ? 1.2 : 0.25});
    }
    return p;
}

Pose kneePlank(double angle, Vec3 knee, double handOut) {
    const Vec3 d = planar(angle);
    knee.y = 6;
    // Taken for its torso, head and elbow directions; pelvis, legs and hands are placed anew
    // below.
    Pose p = plank(angle, knee - d * P::shin, handOut, 2);
    p.pelvis = knee + d * P::thigh;
    const Vec3 shinDir = normalized(Vec3{-0.82, 0.57, 0});
    for (Limb l : {Limb::LegRight, Limb::LegLeft}) {
        const Vec3 foot = knee + shinDir * P::shin;
        plant(p, l, {foot.x, foot.y, P::hipHalf});
        bend(p, l, {1, 0.1, 0});
    }
    // Moving the pelvis moved the shoulders, but planted hands stay where they were in the world,
    // so they are planted again.
    const Body b = solve(p);
    for (Limb l : {Limb::ArmRight, Limb::ArmLeft}) {
        const Vec3 shoulder = b.bones[index(l)].root;
        plant(p, l, {shoulder.x + 2, 6, handOut});
    }
    toesTowards(p, shinDir);
    return p;
}

void handOnHip(Pose& p, Limb arm) {
    // 37 below the shoulder, slightly behind it and 4 further out; the pole then swings the elbow
    // outwards.
    reach(p, arm, {-3, -37, 4});
    bend(p, arm, {-0.4, 0, 1});
}

}  // namespace assetgen::kit
