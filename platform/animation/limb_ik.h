// The IK solvers of the animation pass, on world positions of bone transforms.
//
// SolveTwoBone bends a three-bone limb (shoulder-elbow-hand, hip-knee-ankle) so that the end
// bone reaches `target`: analytically, keeping the limb's current bend plane (or, for a limb
// that is straight, the plane of `hint`, the direction the middle joint should bend towards).
// The middle joint bends at most `maxBendDeg` and never the other way; a target out of reach
// puts the end on the line from the upper bone to the target, at full reach. Only the upper
// and middle bones are turned; the end bone is carried.
//
// LookAt turns the neck and head so that the head's face axis points at `target`, at most
// `coneDeg` away from `reference` (the body's forward), by `weight` of the way.
#pragma once

#include "platform/engine/transform.h"
#include "platform/math/vecmath.h"

void SolveTwoBone(Transform& upper, Transform& middle, const Transform& end, const Vector3& target,
                  const Vector3& hint, float maxBendDeg);

void LookAt(Transform* neck, Transform& head, const Vector3& faceAxisLocal,
            const Vector3& reference, const Vector3& target, float weight, float coneDeg);
