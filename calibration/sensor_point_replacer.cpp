/*
 * Turns the followed user's joint positions into the opacity of the warning grids. Start
 * subscribes to skeleton updates and makes the grids transparent, each update then sets the alpha
 * again, and OnDestroy unsubscribes so that the event does not reach a destroyed object.
 */
#include "calibration/sensor_point_replacer.h"

#include <algorithm>

#include "sensorlink/current_user_tracker.h"
#include "sensorlink/nuitrack_manager.h"

using nuitrack::JointType;

namespace {
constexpr JointType kWatched[] = {
    JointType::Head,       JointType::Torso,      JointType::LeftElbow, JointType::LeftWrist,
    JointType::RightElbow, JointType::RightWrist, JointType::LeftKnee,  JointType::RightKnee,
    JointType::LeftAnkle,  JointType::RightAnkle};
constexpr float kNearest = 1500.f;  // millimetres: nearer than this the warning is full
}  // namespace

void SensorPointReplacer::Start() {
  NuitrackManager::onSkeletonTrackerUpdate.Subscribe(this, &SensorPointReplacer::OnSkeleton);
  subscribed_ = true;
  if (!gridMaterial) return;
  gridColor = gridMaterial->color();
  gridColor.a = 0;
  gridMaterial->SetColor(gridColor);
}

void SensorPointReplacer::OnDestroy() {
  // An object destroyed before its Start ran has no subscription to remove.
  if (subscribed_)
    NuitrackManager::onSkeletonTrackerUpdate.Unsubscribe(this, &SensorPointReplacer::OnSkeleton);
  subscribed_ = false;
}

float SensorPointReplacer::WarningLevel(const nuitrack::Skeleton& s) const {
  // xmin and xmax start at the opposite edges, so joints inside the picture replace them.
  float xmin = 1, xmax = 0, zmin = 4000;
  for (JointType t : kWatched) {
    const nuitrack::Vector3& p = s.GetJoint(t).Proj;
    xmin = std::min(xmin, p.X);
    xmax = std::max(xmax, p.X);
    zmin = std::min(zmin, p.Z);
  }
  // The gap to the nearer edge: with xmin 0.1 and xmax 0.6 it is 0.1, and a trigger of 0.2 gives
  // level 0.5.
  const float side = std::min(xmin, 1 - xmax);
  float a = side < XYTrigger ? 1 - side / XYTrigger : 0.f;
  if (zmin < kNearest) return 1;
  // At 1575 mm with ZTrigger 1650 this gives 0.5. Beyond ZTrigger it is negative and the edge
  // level wins. ZTrigger must stay above kNearest.
  return std::max(a, 1 - (zmin - kNearest) / (ZTrigger - kNearest));
}

void SensorPointReplacer::OnSkeleton(const nuitrack::SkeletonData&) {
  const nuitrack::Skeleton* s = CurrentUserTracker::CurrentSkeleton();
  if (!s) return;
  gridColor.a = WarningLevel(*s);
  if (gridMaterial) gridMaterial->SetColor(gridColor);
}

void SensorPointReplacer::ChangePlace(const Vector3& pos) {
  transform()->SetPosition({pos.x, 0, pos.z});
}
