#pragma once
// Helpers for writing key poses: the common stances and ways to place hands and feet.
#include "Skeleton.h"

namespace assetgen::kit {

using P = Proportions;

// Standing upright facing +x, feet planted on the floor hip-width apart, arms hanging.
Pose standing();
// Lying on the back, head towards -x, knees bent with feet flat on the floor.
Pose supine(double pelvisX);

// Points spine and chest, and the pelvis with them, the same way.
void align(Pose& p, Vec3 spine, Vec3 face);
// Plants a hand or foot at (x, y, out) in the world.
void plant(Pose& p, Limb l, Vec3 xyOut);
// Reaches from the shoulder or hip towards (forward, up, out) in the body's frame.
void reach(Pose& p, Limb l, Vec3 local);
void bend(Pose& p, Limb l, Vec3 pole);
// Where a body-frame target of `l` lies in the world, as (x, y, out).
Vec3 worldTarget(const Pose& p, Limb l, Vec3 local);
// Keeps the limb where it is but measures its target in the world, so keys that plant it agree.
void fixInWorld(Pose& p, Limb l);
// Points the toes of one foot, or of both, along a world direction (z mirrored for the left).
void pointToes(Pose& p, Limb leg, Vec3 world);
void toesTowards(Pose& p, Vec3 world);
// Reaches along a world direction (x, y, z of the right side, mirrored for the left);
// a distance past the limb's length keeps it straight.
void reachTowards(Pose& p, Limb l, Vec3 world, double distance);
// Where an elbow or knee of the solved pose is, as (x, y, out) for the other side's hand.
Vec3 jointFor(const Pose& p, Limb of, bool end, Limb forHand);

// A straight body from the feet (ankles at `ankle`, toes down) rising at `angle` degrees
// towards the head at +x, chest facing the floor, hands planted `handOut` to each side.
Pose plank(double angle, Vec3 ankle, double handOut, double handForward);
// The same body line pivoting on the knees, shins raised behind.
Pose kneePlank(double angle, Vec3 knee, double handOut);

// Fist resting on the side of the hip, elbow out.
void handOnHip(Pose& p, Limb arm);

}  // namespace assetgen::kit
