// A diagnostic stick figure: a marker per joint and a bar per bone under a root object named
// "SkeletonRoot", shown or hidden by joint confidence. The markers stay where they were
// created (nothing places them). Frame tick, main thread. Both templates must be set.
#pragma once

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/prefab.h"
#include "platform/sensor/nuitrack.h"

class SkeletonAvatar : public Behaviour {
 public:
  Prefab jointPrefab;       // cloned once per joint type as its marker (scene)
  Prefab connectionPrefab;  // cloned once per connection as its bar (scene)

  const std::vector<nuitrack::JointType> jointsInfo;
  const std::vector<std::pair<nuitrack::JointType, nuitrack::JointType>> connectionsInfo;

  Ref<GameObject> skeletonRoot;
  std::map<nuitrack::JointType, Ref<GameObject>> joints;
  std::vector<Ref<GameObject>> connections;

  SkeletonAvatar();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void CreateSkeletonParts();
  void ProcessSkeleton(const nuitrack::Skeleton& skeleton);
  void DeleteSkeletonParts();
};
