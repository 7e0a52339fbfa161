/*
 * Keeps a tree of local poses and works out world poses lazily. A write changes the local pose and
 * marks the transform and its descendants stale; the next read refreshes the parent chain first,
 * then this transform. The linear matrix and the inverse are cached apart, since many reads need
 * only position or rotation. World-space setters convert into the parent's space and store the
 * result as a local pose.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

// The parent's World() and Linear() refresh themselves first, so one read brings the whole chain
// above up to date. The scale is a plain product per axis, while Linear() also carries the shear
// that a rotated child of an unevenly scaled parent gets.
void Transform::UpdateWorld() const {
  if (parent_) {
    const WorldPose& up = parent_->World();
    world_.position = parent_->Linear() * localPosition_ + up.position;
    world_.rotation = up.rotation * localRotation_;
    world_.scale = up.scale * localScale_;
  } else {
    world_.position = localPosition_;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  }
  // The counter is shared by all transforms, so a version is never reused. It starts at 1 here,
  // which keeps the first inverse read from matching the initial 0 in inverse_.
  world_.version = ++worldVersions_;
  stale_ = false;
  linearStale_ = true;
}

void Transform::UpdateLinear() const {
  glm::mat3 local = glm::mat3_cast(localRotation_);
  // GLM matrices are indexed by column, so this scales the local axes before the rotation applies.
  for (int i = 0; i < 3; ++i) local[i] *= localScale_[i];
  world_.linear = parent_ ? parent_->Linear() * local : local;
  linearStale_ = false;
}

// Stopping at a stale child is right only while everything below it is stale too. UpdateWorld
// keeps that true by refreshing the parent before it clears its own flag.
void Transform::MarkStale() {
  stale_ = true;
  for (Transform* c : children_)
    if (!c->stale_) c->MarkStale();
}

void Transform::UpdateInverse() const {
  // Parent space to local: unscale(unrotate(p - localPosition)), as one matrix.
  glm::mat3 local = glm::transpose(glm::mat3_cast(localRotation_));
  // Undoing the scale comes after undoing the rotation, so it multiplies rows: a scale of 2 halves
  // its row. A zero scale has no inverse and gives a zero row instead of an infinity.
  for (int row = 0; row < 3; ++row) {
    float s = localScale_[row];
    float k = s != 0.f ? 1.f / s : 0.f;
    for (int col = 0; col < 3; ++col) local[col][row] *= k;
  }
  if (parent_) {
    const InversePose& up = parent_->Inverse();
    inverse_.linear = local * up.linear;
    inverse_.offset = local * (up.offset - localPosition_);
  } else {
    inverse_.linear = local;
    inverse_.offset = local * -localPosition_;
  }
  inverse_.version = world_.version;
}

// Returns false so that Fits can pass the result straight on. The flag is never cleared, so a bad
// value written every frame logs one line per object.
bool Transform::Refuse(const char* what) {
  if (!refusedPose_) {
    refusedPose_ = true;
    std::string path = name();
    for (const Transform* a = parent_; a; a = a->parent_) path = a->name() + "/" + path;
    Debug::LogError("engine: " + path + ": a " + what +
                    " that is not finite (or beyond 1e9) refused; the old pose is kept");
  }
  return false;
}

void Transform::SetPosition(const Vector3& p) {
  if (!Fits(p, "position")) return;
  const Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
  // The converted value needs its own check: 1e4 metres from a parent scaled by 1e-6 is a local
  // 1e10, beyond the limit although the world position fits.
  if (!Fits(local, "position")) return;
  localPosition_ = local;
  Moved();
}

void Transform::SetRotation(const Quaternion& q) {
  if (!Fits(q)) return;
  // The conjugate turns back as the inverse does, only scaled; normalising drops the scale.
  const Quaternion local = parent_ ? glm::conjugate(parent_->rotation()) * q : q;
  if (!Fits(local)) return;
  localRotation_ = Quat::Normalize(local);
  Moved();
}

// Each part is checked separately, so a refused position does not hold back the rotation.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return Linear() * p + World().position;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  const InversePose& i = Inverse();
  return i.linear * p + i.offset;
}

Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  return Quat::Inverse(rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const { return Linear() * v; }

Vector3 Transform::InverseTransformVector(const Vector3& v) const { return Inverse().linear * v; }

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  Vector3 d = worldPoint - position();
  // Closer than 1e-6 metres there is no usable direction, so the rotation stays as it is.
  if (Vec3::SqrMagnitude(d) < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
  LookAt(target.position(), worldUp);
}

void Transform::Translate(const Vector3& d, bool worldSpace) {
  SetPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

// Multiplying on the left turns about the world axes, on the right about the object's own axes.
void Transform::Rotate(const Vector3& e, bool worldSpace) {
  Quaternion q = Quat::Euler(e);
  if (worldSpace) {
    SetRotation(q * rotation());
  } else {
    SetLocalRotation(localRotation_ * q);
  }
}

// The offset from the point is turned, then the object itself by the same rotation. Half a turn
// about Y around (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = Quat::AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // The cycle check runs before anything changes, so a throw leaves the hierarchy intact.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) throw std::logic_error("SetParent would make " + name() + " its own ancestor");
  // The world pose must be read before the link changes; afterwards it would be computed under the
  // new parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
  }
  parent_ = parent;
  Moved();
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vec3::one;
    auto safe = [](float v, float s) { return s != 0.f ? v / s : v; };
    // Written without Moved() because this transform is still stale from the calls above, so the
    // next read picks it up. World scale 6 under a parent scale of 2 becomes 3; under a zero
    // parent scale the world factor is kept.
    localScale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
  }
  // Activity in the hierarchy depends on the parents, so it is passed down again after the move; a
  // root counts as having an active parent.
  bool parentActive = parent_ ? parent_->gameObject()->activeInHierarchy() : true;
  Engine::Current().PropagateActivity(gameObject(), parentActive);
}

Transform* Transform::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->name() != first) continue;
    if (slash == std::string_view::npos) return c;
    // Siblings may share a name, so a failed search below one goes on with the next.
    if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 m(Linear());
  // Replaces the fourth column, which holds the translation in GLM's layout.
  m[3] = Vector4(World().position, 1.f);
  return m;
}
