/*
 * Builds a fixed pool of markers and bars once, then on each frame with a skeleton only toggles
 * and poses them. Start fills joints and connections under skeletonRoot, and Update hands the
 * current skeleton to ProcessSkeleton, which settles marker visibility first because the bars take
 * theirs from it. OnDestroy tears the pool down. While the pool exists, slot i of connections
 * belongs to pair i of connectionsInfo.
 */
#include "bodies/skeleton_avatar.h"

#include "platform/engine/engine.h"
#include "sensorlink/current_user_tracker.h"

using nuitrack::JointType;
using J = nuitrack::JointType;

namespace {
void SetActiveIfChanged(GameObject* go, bool on) {
  if (go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

// Each joint named in a connection is also listed in jointsInfo. A joint missing there would get
// no marker, and the bars that end on it would stay hidden.
SkeletonAvatar::SkeletonAvatar()
    : jointsInfo{J::Head,         J::Neck,          J::LeftCollar, J::Torso,      J::Waist,
                 J::LeftShoulder, J::RightShoulder, J::LeftElbow,  J::RightElbow, J::LeftWrist,
                 J::RightWrist,   J::LeftHand,      J::RightHand,  J::LeftHip,    J::RightHip,
                 J::LeftKnee,     J::RightKnee,     J::LeftAnkle,  J::RightAnkle},
      connectionsInfo{{J::Neck, J::Head},
                      {J::LeftCollar, J::Neck},
                      {J::LeftCollar, J::LeftShoulder},
                      {J::LeftCollar, J::RightShoulder},
                      {J::LeftCollar, J::Torso},
                      {J::Waist, J::Torso},
                      {J::Waist, J::LeftHip},
                      {J::Waist, J::RightHip},
                      {J::LeftShoulder, J::LeftElbow},
                      {J::LeftElbow, J::LeftWrist},
                      {J::LeftWrist, J::LeftHand},
                      {J::RightShoulder, J::RightElbow},
                      {J::RightElbow, J::RightWrist},
                      {J::RightWrist, J::RightHand},
                      {J::LeftHip, J::LeftKnee},
                      {J::LeftKnee, J::LeftAnkle},
                      {J::RightHip, J::RightKnee},
                      {J::RightKnee, J::RightAnkle}} {}

void SkeletonAvatar::Start() { CreateSkeletonParts(); }

void SkeletonAvatar::CreateSkeletonParts() {
  GameObject* root = GameObject::Create("SkeletonRoot");
  skeletonRoot = root;
  for (JointType j : jointsInfo) {
    if (!jointPrefab) continue;
    GameObject* marker = jointPrefab.Instantiate(Vec3::zero, Quat::identity);
    joints[j] = marker;
    marker->transform()->SetParent(root->transform());
    marker->SetActive(false);
  }
  // Sized before the loop so that a slot without a bar stays null and the indices still match
  // connectionsInfo.
  connections.assign(connectionsInfo.size(), nullptr);
  for (auto& slot : connections) {
    if (!connectionPrefab) continue;
    GameObject* bar = connectionPrefab.Instantiate(Vec3::zero, Quat::identity);
    slot = bar;
    bar->transform()->SetParent(root->transform());
    bar->SetActive(false);
  }
}

void SkeletonAvatar::Update() {
  // Without a skeleton nothing is touched: the figure keeps the state of the last frame that had
  // one.
  if (const nuitrack::Skeleton* skeleton = CurrentUserTracker::CurrentSkeleton())
    ProcessSkeleton(*skeleton);
}

void SkeletonAvatar::ProcessSkeleton(const nuitrack::Skeleton& skeleton) {
  // Also protects the indexing of connections below, since DeleteSkeletonParts empties that vector
  // when it clears the root.
  if (!skeletonRoot) return;
  SetActiveIfChanged(skeletonRoot, true);
  for (JointType j : jointsInfo)
    if (GameObject* marker = joints[j])
      SetActiveIfChanged(marker, skeleton.GetJoint(j).Confidence > 0.5f);
  for (size_t i = 0; i < connectionsInfo.size(); ++i) {
    GameObject* bar = connections[i];
    if (!bar) continue;
    GameObject* a = joints[connectionsInfo[i].first];
    GameObject* b = joints[connectionsInfo[i].second];
    // activeSelf reflects the confidence test just made above, so a bar shows only when both of
    // its joints passed it in this frame.
    if (a && b && a->activeSelf() && b->activeSelf()) {
      SetActiveIfChanged(bar, true);
      const Vector3 from = a->transform()->position();
      const Vector3 d = b->transform()->position() - from;
      bar->transform()->SetPosition(from);
      bar->transform()->SetRotation(Quat::LookRotation(d, Vec3::up));
      // The bar starts at the first joint and its local z runs to the second; x and y are set to
      // 1, whatever scale the template had.
      bar->transform()->SetLocalScale({1, 1, Vec3::Magnitude(d)});
    } else {
      SetActiveIfChanged(bar, false);
    }
  }
}

void SkeletonAvatar::OnDestroy() { DeleteSkeletonParts(); }

void SkeletonAvatar::DeleteSkeletonParts() {
  // Destroying the root takes the parented markers and bars with it, so the containers only need
  // to drop their references.
  if (skeletonRoot) Destroy(skeletonRoot.get());
  skeletonRoot = nullptr;
  connections.clear();
  joints.clear();
}
