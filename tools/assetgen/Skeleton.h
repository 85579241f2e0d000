#pragma once
// The athlete's skeleton: a pose names where the body is and where hands and feet
// reach; solving it places every joint with fixed bone lengths (two-bone IK for the
// limbs), so a move is a few key poses and everything between stays anatomical.
#include <array>

#include "Vec.h"

namespace assetgen {

// Bone lengths and joint offsets in body units (the figure stands about 168 tall).
struct Proportions {
    static constexpr double headRadius = 11.5;
    static constexpr double neck = 5;
    static constexpr double torso = 50;         // pelvis centre to the base of the neck
    static constexpr double shoulderDrop = 5;   // shoulder joints below the neck base
    static constexpr double shoulderHalf = 14.5;
    static constexpr double hipHalf = 8.5;
    static constexpr double upperArm = 29;
    static constexpr double forearm = 26;
    static constexpr double thigh = 43;
    static constexpr double shin = 41;
    static constexpr double ankleHeight = 5;    // ankle above the floor when standing
    static constexpr double standingPelvis = ankleHeight + shin + thigh;
};

enum class Limb { ArmRight, ArmLeft, LegRight, LegLeft };
inline constexpr int kLimbs = 4;
inline int index(Limb l) { return static_cast<int>(l); }
inline bool isArm(Limb l) { return l == Limb::ArmRight || l == Limb::ArmLeft; }
// +1 for the right side (towards +z), -1 for the left.
inline double sideSign(Limb l) { return (l == Limb::ArmRight || l == Limb::LegRight) ? 1.0 : -1.0; }

// Where a hand or foot target is measured from.
//  World: (x, y, out) with out mirrored per side (z = out for the right, -out for the left).
//  Body:  (forward, up, out) from the shoulder (arms, chest frame) or hip (legs, pelvis frame).
enum class Anchor { World, Body };

struct Pose {
    Vec3 pelvis{0, Proportions::standingPelvis, 0};
    Vec3 spine{0, 1, 0};       // pelvis towards the neck
    Vec3 chestFace{1, 0, 0};   // where the chest faces
    Vec3 hipUp{0, 1, 0};       // the pelvis' own up, apart from the spine for side bends
    Vec3 hipFace{1, 0, 0};
    Vec3 head{0.12, 1, 0};     // neck direction in the chest frame (forward, up, right)
    double headYaw = 0;        // head turned about the neck, degrees towards the right
    Vec3 shoulderShift{};      // both shoulders moved in the chest frame (forward, up, out)
    std::array<Vec3, kLimbs> target{};
    std::array<Vec3, kLimbs> pole{};     // where elbow or knee points (forward, up, out)
    std::array<Vec3, 2> footDir{};       // toe direction in the pelvis frame, per leg
    std::array<Anchor, kLimbs> anchor{Anchor::Body, Anchor::Body, Anchor::Body, Anchor::Body};

    Pose();
};

struct Frame3 {
    Vec3 forward, up, right;
    Vec3 toWorld(Vec3 local, double side) const { return forward * local.x + up * local.y + right * (local.z * side); }
};

struct Bone {
    Vec3 root, mid, end;
};

// Every joint of a solved pose in world units.
struct Body {
    Vec3 pelvis, neckBase, headCentre, face;
    Frame3 chest, hips;
    std::array<Vec3, 2> shoulderCorner, waist, hipCorner;  // outline of the torso
    std::array<Bone, kLimbs> bones;
    std::array<Vec3, 2> heel, toe;
};

Body solve(const Pose& pose);

}  // namespace assetgen
