// The tracking-area warning: fades in the warning grids' shared material as the followed user's
// body nears the left or right edge of the sensor's picture (within XYTrigger of the width) or
// comes closer to the sensor than ZTrigger millimetres (fully opaque nearer than 1.5 m). The
// opacity is set on every skeleton frame from ten watched joints' projective positions, whatever
// their confidence; without a followed user it stays as it was.
//
// The sensor manager's skeleton event, main thread. gridMaterial is placed by the scene.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/math/vecmath.h"
#include "platform/render/material.h"
#include "platform/sensor/nuitrack.h"

class SensorPointReplacer : public Behaviour {
 public:
  std::shared_ptr<Material> gridMaterial;  // scene: shared by the grids
  Color gridColor;                         // the material's colour; alpha = the warning level
  float XYTrigger = 0.2f;                  // fraction of the picture's width
  float ZTrigger = 1650.f;                 // millimetres

  // The warning level of a skeleton (0 to 1).
  float WarningLevel(const nuitrack::Skeleton& skeleton) const;
  // Moves this object to (pos.x, 0, pos.z).
  void ChangePlace(const Vector3& pos);

  void Start() override;
  void OnDestroy() override;
  void OnSkeleton(const nuitrack::SkeletonData& frame);

 private:
  bool subscribed_ = false;
};
