// A shin object: spans the segment from its knee object to its foot object, so that the ball
// can be struck with the instep or the shin ("FootEdge"). The first child is the segment,
// scaled along its local y to the knee-foot distance.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "sensorlink/kept_pose.h"

class Rigidbody;

class ShinScript : public Behaviour {
 public:
  Ref<GameObject> Knee;     // the knee object of the same leg (scene; borrowed)
  Ref<GameObject> Foot;     // the foot object of the same leg
  Rigidbody* rb = nullptr;  // first rigid body in the children, taken at start

  void Start() override;
  void FixedUpdate() override;

 private:
  void Span(bool interpolate);

  KeptPosition place_;  // between the knee and the foot
};
