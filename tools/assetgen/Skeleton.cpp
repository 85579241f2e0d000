/*
 * Turns a pose into joint positions. solve first builds the chest and pelvis frames, hangs the
 * neck, head and torso outline on them, then bends each arm and leg through reach, and last sets
 * heels and toes from the ankles that gives. No state is kept between calls, so equal poses give
 * equal bodies. With up along +y and forward along +x, a frame's right is +z.
 */
#include "Skeleton.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

using P = Proportions;

// `face` need not be square to `up`: the part of it along `up` is taken off. If nothing is left,
// up x z stands in, which for an upright body is +x, the default facing.
Frame3 frameOf(Vec3 up, Vec3 face) {
    Frame3 f;
    f.up = normalized(up);
    Vec3 fwd = face - f.up * dot(face, f.up);
    if (length(fwd) < 1e-6) fwd = cross(f.up, {0, 0, 1});
    f.forward = normalized(fwd);
    f.right = cross(f.forward, f.up);
    return f;
}

Vec3 perpendicularTo(Vec3 axis) {
    const Vec3 guess = std::abs(axis.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    return normalized(cross(axis, guess));
}

// Two-bone IK: bends towards `pole`; a target out of reach straightens the limb towards it.
Bone reach(Vec3 root, Vec3 target, Vec3 pole, double a, double b) {
    Vec3 toTarget = target - root;
    const double dist = length(toTarget);
    const Vec3 dir = dist > 1e-9 ? toTarget * (1 / dist) : Vec3{0, -1, 0};
    // For an arm (29 and 26) d stays within 3.5 to 54.99. That keeps the triangle from collapsing
    // and the division by d below away from zero; a target further off is pointed at, not touched.
    const double d = std::clamp(dist, std::abs(a - b) + 0.5, a + b - 0.01);
    Vec3 bend = pole - dir * dot(pole, dir);
    bend = length(bend) < 1e-6 ? perpendicularTo(dir) : normalized(bend);
    const double cosA = std::clamp((a * a + d * d - b * b) / (2 * a * d), -1.0, 1.0);
    const double sinA = std::sqrt(1 - cosA * cosA);
    return {root, root + dir * (a * cosA) + bend * (a * sinA), root + dir * d};
}

}  // namespace

Pose::Pose() {
    for (Limb l : {Limb::ArmRight, Limb::ArmLeft}) {
        target[index(l)] = {0, -70, 2};  // hanging, out of reach so the arm is straight
        pole[index(l)] = {-1, 0, 0.2};
    }
    for (Limb l : {Limb::LegRight, Limb::LegLeft}) {
        // Past the leg's 84, so it hangs straight: from a pelvis at 89 the ankle stops at 5.01,
        // about ankleHeight.
        target[index(l)] = {0, -100, 0};
        pole[index(l)] = {1, 0, 0.1};
    }
    footDir = {Vec3{1, 0, 0}, Vec3{1, 0, 0}};
}

Body solve(const Pose& pose) {
    Body b;
    b.pelvis = pose.pelvis;
    b.chest = frameOf(pose.spine, pose.chestFace);
    b.hips = frameOf(pose.hipUp, pose.hipFace);
    b.neckBase = b.pelvis + b.chest.up * P::torso;

    const Vec3 headDir = normalized(b.chest.toWorld(pose.head, 1));
    b.headCentre = b.neckBase + headDir * (P::neck + P::headRadius);
    // The minus makes a positive yaw turn to the right: about +y, a positive angle would carry +x
    // towards -z.
    b.face = rotated(frameOf(headDir, b.chest.forward).forward, headDir, -pose.headYaw);

    const Vec3 shift = pose.shoulderShift;
    for (int s = 0; s < 2; ++s) {
        const double side = s == 0 ? 1.0 : -1.0;
        const Vec3 shoulderTop = b.neckBase + b.chest.toWorld({shift.x, shift.y - 3, 0}, side);
        b.shoulderCorner[s] = shoulderTop + b.chest.right * (side * 9);
        b.waist[s] = b.pelvis + b.chest.up * 12 + b.chest.right * (side * 7);
        b.hipCorner[s] = b.pelvis + b.hips.right * (side * 7.5);
    }

    for (Limb l : {Limb::ArmRight, Limb::ArmLeft, Limb::LegRight, Limb::LegLeft}) {
        const int i = index(l);
        const double side = sideSign(l);
        const bool arm = isArm(l);
        const Frame3& frame = arm ? b.chest : b.hips;
        // The shift moves the arm's root, and Body targets count from that root, so the hands ride
        // along with the shoulders.
        const Vec3 root = arm ? b.neckBase + b.chest.toWorld({shift.x, shift.y - P::shoulderDrop, P::shoulderHalf + shift.z}, side)
                              : b.pelvis + b.hips.right * (side * P::hipHalf);
        const Vec3 t = pose.anchor[i] == Anchor::World
                           ? Vec3{pose.target[i].x, pose.target[i].y, pose.target[i].z * side}
                           : root + frame.toWorld(pose.target[i], side);
        const Vec3 pole = frame.toWorld(pose.pole[i], side);
        b.bones[i] = arm ? reach(root, t, pole, P::upperArm, P::forearm) : reach(root, t, pole, P::thigh, P::shin);
    }
    for (int s = 0; s < 2; ++s) {
        const Vec3 toe = normalized(b.hips.toWorld(pose.footDir[s], s == 0 ? 1.0 : -1.0));
        const Vec3 ankle = b.bones[index(s == 0 ? Limb::LegRight : Limb::LegLeft)].end;
        b.heel[s] = ankle - toe * 2.5;
        b.toe[s] = ankle + toe * 12;
    }
    return b;
}

}  // namespace assetgen
