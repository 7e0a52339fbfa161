/*
 * Builds a body pose for any time from overlapping timed actions. Each action goes into the
 * channel of the limbs it moves, so a kick, a look and a step can run together, while a new action
 * in the same channel takes over from the value the last one had reached. PoseAt samples the
 * channels from the base outwards, because head and arm targets depend on the body placed so far;
 * UsersAt and HeadAt both derive from it, so sensor and headset see the same body. Sampling
 * changes the channels: it stores start values and drops old actions, so time may step back only a
 * little.
 */
#include "app/player/virtual_player.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

using nuitrack::BodyPose;
using nuitrack::kLeft;
using nuitrack::kRight;
using Side = nuitrack::Side;

// Starts and ends with zero speed, so joined movements do not jerk: x = 0.25 gives 0.0625 * 2.5 =
// 0.156, and x = 0.5 gives 0.5.
float Ease(double x) {
  float t = static_cast<float>(std::clamp(x, 0.0, 1.0));
  return t * t * (3 - 2 * t);
}

struct BaseV {
  Vector3 pos;
  float yaw = 0;
  bool inView = true;
};
struct SpineV {
  float lean = 0, drop = 0, nod = 0;
};
struct HeadV {
  float yaw = 0, pitch = 0;
};
struct ArmV {
  Vector3 local;  // hand target from the shoulder, torso frame
};
struct LegV {
  Vector3 ankle;  // from the hip, body frame
  Vector3 foot;   // toe direction, body frame
};

BaseV Mix(const BaseV& a, const BaseV& b, float s) {
  // inView cannot be blended; it keeps the old value until the movement is complete at s = 1.
  return {glm::mix(a.pos, b.pos, s), glm::mix(a.yaw, b.yaw, s), s < 1 ? a.inView : b.inView};
}
SpineV Mix(const SpineV& a, const SpineV& b, float s) {
  return {glm::mix(a.lean, b.lean, s), glm::mix(a.drop, b.drop, s), glm::mix(a.nod, b.nod, s)};
}
HeadV Mix(const HeadV& a, const HeadV& b, float s) {
  return {glm::mix(a.yaw, b.yaw, s), glm::mix(a.pitch, b.pitch, s)};
}
ArmV Mix(const ArmV& a, const ArmV& b, float s) { return {glm::mix(a.local, b.local, s)}; }
LegV Mix(const LegV& a, const LegV& b, float s) {
  return {glm::mix(a.ankle, b.ankle, s), glm::mix(a.foot, b.foot, s)};
}

// What an action may look at while it is evaluated: the body so far.
struct Ctx {
  const nuitrack::BodyModel* model;
  BodyPose pose;
};

// The actions of one group of limbs, in time order. An action's value depends on the time
// since its start and on the group's value when it started (computed once, when first needed).
// They are kept in a ring that grows only when more are waiting than ever before, and each
// action's captures live in it: a steady frame's actions take nothing from the heap.
template <class V>
class Channel {
 public:
  using Eval = InlineFunction<V(double dt, const V& from, const Ctx& ctx), 192>;
  explicit Channel(V rest) : rest_(rest), ring_(8) {}

  void Add(double start, Eval eval) {
    // Starts never decrease along the ring, which the loop in At relies on to stop at the first
    // action not yet due. An action added for 4.8 behind one at 5.0 starts at 5.0.
    if (count_ > 0 && start < Slot(count_ - 1).start) start = Slot(count_ - 1).start;
    if (count_ == ring_.size()) Grow();
    Slot(count_) = {start, std::move(eval), std::nullopt};
    ++count_;
  }

  V At(double t, const Ctx& ctx) {
    int i = -1;
    for (int k = 0; k < static_cast<int>(count_) && Slot(k).start <= t; ++k) {
      // An action starts from what its predecessor gives at that moment: a kick at 5.0 followed by
      // a stand at 5.2 is frozen at its value for dt = 0.2. Going in order ensures that the
      // predecessor's own start value is already there. The result is kept, so later samples blend
      // from the same place.
      if (!Slot(k).from) Slot(k).from = k == 0 ? rest_ : Value(k - 1, Slot(k).start, ctx);
      i = k;
    }
    V v = i < 0 ? rest_ : Value(i, t, ctx);
    Prune(t);
    return v;
  }

 private:
  struct Action {
    double start = 0;
    Eval eval;
    std::optional<V> from;
  };
  Action& Slot(size_t k) { return ring_[(first_ + k) % ring_.size()]; }
  V Value(int k, double t, const Ctx& ctx) {
    Action& a = Slot(k);
    return a.eval(t - a.start, *a.from, ctx);
  }
  void Grow() {
    std::vector<Action> bigger(ring_.size() * 2);
    for (size_t k = 0; k < count_; ++k) bigger[k] = std::move(Slot(k));
    // The actions were moved over in time order, oldest at index 0, so first_ must start again
    // from 0.
    ring_ = std::move(bigger);
    first_ = 0;
  }
  // Actions long replaced are dropped (sampling goes back by a sensor frame at most).
  void Prune(double t) {
    // Slot 0 may go once slot 1 has its start value and began over 2 seconds ago: at t = 10, a
    // slot 1 begun at 7.9 qualifies. That start value becomes the rest value for earlier samples.
    // The last action always stays, since its final value still holds.
    while (count_ >= 2 && Slot(1).from && Slot(1).start < t - 2.0) {
      rest_ = *Slot(1).from;
      // Releases what the action captured now, not when the slot is used again.
      Slot(0) = {};
      first_ = (first_ + 1) % ring_.size();
      --count_;
      Slot(0).from = rest_;
    }
  }
  V rest_;
  std::vector<Action> ring_;
  size_t first_ = 0, count_ = 0;
};

// Piecewise eased keyframes of a spine value.
SpineV Keys(double dt, const SpineV& from, std::initializer_list<std::pair<double, SpineV>> keys) {
  double t0 = 0;
  SpineV v0 = from;
  for (auto& [t1, v1] : keys) {
    // In Header's keys, dt = 0.25 lies halfway between 0.18 and 0.32, so the lean is midway
    // between 8 and 18, that is 13.
    if (dt < t1) return Mix(v0, v1, Ease((dt - t0) / (t1 - t0)));
    t0 = t1;
    v0 = v1;
  }
  return v0;
}

HeadV AnglesTowards(const Ctx& c, const Vector3& point) {
  // Works in the torso's frame, where forward is -z and a positive yaw turns towards -x: an offset
  // of (-1, 0, -1) gives a yaw of 45 and a pitch of 0. A point at the head itself has no direction
  // and gives zero angles.
  Vector3 d = glm::inverse(c.model->TorsoFrame(c.pose)) * (point - c.model->HeadPosition(c.pose));
  float len = glm::length(d);
  if (len < 1e-4f) return {};
  HeadV h;
  h.yaw = glm::degrees(std::atan2(-d.x, -d.z));
  h.pitch = glm::degrees(std::asin(std::clamp(d.y / len, -1.f, 1.f)));
  return h;
}

// Keeps the last point a PointFn gave.
struct Tracked {
  VirtualPlayer::PointFn fn;
  std::optional<Vector3> last;
  std::optional<Vector3> Get() {
    if (auto p = fn()) last = p;
    return last;
  }
};

}  // namespace

struct VirtualPlayer::Channels {
  Channel<BaseV> base;
  Channel<SpineV> spine;
  Channel<HeadV> head;
  Channel<ArmV> arm[2];
  Channel<LegV> leg[2];
  ArmV hang[2], tpose[2];
  LegV stand[2];
  HeadV lookRest;

  Channels(BaseV b, ArmV h0, ArmV h1, LegV l0, LegV l1)
      : base(b),
        spine({}),
        head({}),
        arm{Channel<ArmV>(h0), Channel<ArmV>(h1)},
        leg{Channel<LegV>(l0), Channel<LegV>(l1)} {}
};

VirtualPlayer::VirtualPlayer(PlayerSettings s) : settings_(s), model_(s.height) {
  BodyPose rest = model_.Standing({0, 0, 0});
  // The rest positions are stored relative to shoulder and hip, the form PoseAt adds back, so they
  // fit wherever the body stands and however it leans.
  Quaternion toLocal = glm::inverse(model_.TorsoFrame(rest));
  ArmV hang[2], tpose[2];
  LegV stand[2];
  for (Side side : {kLeft, kRight}) {
    Vector3 shoulder = model_.Shoulder(rest, side);
    hang[side].local = toLocal * (rest.handTarget[side] - shoulder);
    float sx = side == kLeft ? 1.f : -1.f;
    tpose[side].local = {sx * model_.armReach(), 0, 0};
    stand[side].ankle = rest.ankleTarget[side] - model_.Hip(rest, side);
    stand[side].foot = {0, 0, -1};
  }
  BaseV base{s.home, s.yawDeg, s.inViewAtStart};
  // The same offset that Enter takes away, so a player who starts outside walks in to his home
  // spot.
  if (!s.inViewAtStart) base.pos.x += kOutOfView;
  ch_ = std::make_unique<Channels>(base, hang[0], hang[1], stand[0], stand[1]);
  for (int i = 0; i < 2; ++i) {
    ch_->hang[i] = hang[i];
    ch_->tpose[i] = tpose[i];
    ch_->stand[i] = stand[i];
  }
}

VirtualPlayer::~VirtualPlayer() = default;

float VirtualPlayer::KickSpeed(float strength) {
  return 3.f + 12.f * std::clamp(strength, 0.f, 1.f);
}

void VirtualPlayer::Stand(double t) {
  constexpr double kBlend = 0.3;
  ch_->spine.Add(t, [](double dt, const SpineV& f, const Ctx&) {
    return Mix(f, SpineV{}, Ease(dt / kBlend));
  });
  ch_->lookRest = {};
  ch_->head.Add(
      t, [](double dt, const HeadV& f, const Ctx&) { return Mix(f, HeadV{}, Ease(dt / kBlend)); });
  for (int s = 0; s < 2; ++s) {
    ArmV hang = ch_->hang[s];
    LegV stand = ch_->stand[s];
    ch_->arm[s].Add(t, [hang](double dt, const ArmV& f, const Ctx&) {
      return Mix(f, hang, Ease(dt / kBlend));
    });
    ch_->leg[s].Add(t, [stand](double dt, const LegV& f, const Ctx&) {
      return Mix(f, stand, Ease(dt / kBlend));
    });
  }
}

void VirtualPlayer::TPose(double t, double seconds) {
  constexpr double kBlend = 0.5;
  for (int s = 0; s < 2; ++s) {
    ArmV hang = ch_->hang[s], tpose = ch_->tpose[s];
    ch_->arm[s].Add(t, [=](double dt, const ArmV& f, const Ctx&) {
      if (dt < seconds) return Mix(f, tpose, Ease(dt / kBlend));
      return Mix(tpose, hang, Ease((dt - seconds) / kBlend));
    });
  }
}

void VirtualPlayer::Kick(double t, Side side, float yawDeg, float strength) {
  const float L = model_.thigh() + model_.shin();
  const LegV stand = ch_->stand[side];
  const float r0 = glm::length(stand.ankle);
  // Shorter than the whole leg, so the knee stays a little bent through the swing.
  const float rs = 0.92f * L;
  const float v = KickSpeed(strength);
  const float w = v / rs;  // radians per second along the arc
  const float th0 = glm::radians(-50.f), th1 = glm::radians(65.f), over = glm::radians(25.f);
  // With rs = 0.9 and strength 0.5 the ankle moves at 9, so w is 10 radians a second and the
  // strike over 115 degrees takes 0.2 seconds.
  const double windup = 0.30, strike = (th1 - th0) / w, follow = 2 * over / w, recover = 0.45;
  const Vector3 dir = glm::angleAxis(glm::radians(yawDeg), Vector3{0, 1, 0}) * Vector3{0, 0, -1};
  // An angle of 0 points straight down and a positive one towards the kick. The toes point along
  // the part of dir square to the leg; at 90 degrees that part vanishes, and dir itself is used.
  auto at = [dir](float th, float r) {
    Vector3 a = r * (std::sin(th) * dir - std::cos(th) * Vector3{0, 1, 0});
    Vector3 an = glm::normalize(a);
    Vector3 foot = dir - an * glm::dot(dir, an);
    return LegV{a, glm::length(foot) > 1e-4f ? glm::normalize(foot) : dir};
  };
  ch_->leg[side].Add(t, [=](double dt, const LegV& f, const Ctx&) {
    if (dt < windup) return Mix(f, at(th0, rs), Ease(dt / windup));
    dt -= windup;
    if (dt < strike) return at(th0 + w * static_cast<float>(dt), rs);
    dt -= strike;
    if (dt < follow) {
      float tau = static_cast<float>(dt);
      // Slows evenly from w to zero. Over the time 2 * over / w that covers exactly 25 degrees, so
      // the swing ends at 90 degrees, where the recovery picks it up without a jump.
      return at(th1 + w * tau - w * tau * tau / (2 * static_cast<float>(follow)), rs);
    }
    dt -= follow;
    LegV top = at(th1 + over, rs);
    LegV end = stand;
    end.ankle = glm::normalize(stand.ankle) * r0;
    return Mix(top, end, Ease(dt / recover));
  });
}

void VirtualPlayer::Header(double t) {
  ch_->spine.Add(t, [](double dt, const SpineV& f, const Ctx&) {
    return Keys(dt, f, {{0.18, {8, 0.02f, 12}}, {0.32, {18, -0.10f, -25}}, {0.65, {0, 0, 0}}});
  });
}

void VirtualPlayer::Look(double t, float yawDeg, float pitchDeg) {
  HeadV to{std::clamp(yawDeg, -kMaxHeadYaw, kMaxHeadYaw),
           std::clamp(pitchDeg, -kMaxHeadPitch, kMaxHeadPitch)};
  // Where a LookAt added after this returns to; one added before has already copied the older
  // value.
  ch_->lookRest = to;
  ch_->head.Add(t, [to](double dt, const HeadV& f, const Ctx&) {
    float angle = std::max(std::fabs(to.yaw - f.yaw), std::fabs(to.pitch - f.pitch));
    // About 300 degrees a second, but never under 0.15 seconds: a turn of 60 degrees takes 0.2.
    double dur = std::max(0.15, angle / 300.0);
    return Mix(f, to, Ease(dt / dur));
  });
}

void VirtualPlayer::LookAt(double t, PointFn point, double seconds) {
  HeadV rest = ch_->lookRest;
  ch_->head.Add(t, [tracked = Tracked{std::move(point), std::nullopt}, rest, seconds](
                       double dt, const HeadV& f, const Ctx& c) mutable {
    auto p = tracked.Get();
    // Until the point has been found once, the head stays where it was; later the last known point
    // serves when the object is gone.
    if (!p) return f;
    HeadV to = AnglesTowards(c, *p);
    to.yaw = std::clamp(to.yaw, -kMaxHeadYaw, kMaxHeadYaw);
    to.pitch = std::clamp(to.pitch, -kMaxHeadPitch, kMaxHeadPitch);
    if (dt < seconds) return Mix(f, to, Ease(dt / 0.25));
    return Mix(to, rest, Ease((dt - seconds) / 0.25));
  });
}

void VirtualPlayer::Reach(double t, Side side, PointFn point) {
  ArmV hang = ch_->hang[side];
  const nuitrack::BodyModel* m = &model_;
  ch_->arm[side].Add(t, [tracked = Tracked{std::move(point), std::nullopt}, hang, m, side](
                            double dt, const ArmV& f, const Ctx& c) mutable {
    auto p = tracked.Get();
    if (!p) return f;
    // Worked out anew at each sample and undone by PoseAt with the same frame and shoulder, so the
    // hand stays on the point while the body moves. It arrives after 0.4 seconds, holds until 1.0
    // and hangs again at 1.4.
    ArmV to{glm::inverse(m->TorsoFrame(c.pose)) * (*p - m->Shoulder(c.pose, side))};
    if (dt < 1.0) return Mix(f, to, Ease(dt / 0.4));
    return Mix(to, hang, Ease((dt - 1.0) / 0.4));
  });
}

void VirtualPlayer::Step(double t, float dx, float dz) {
  const Vector3 d{dx, 0, dz};
  const double dur = std::max(0.25, double(glm::length(d)) / kWalkSpeed);
  ch_->base.Add(t, [=](double dt, const BaseV& f, const Ctx&) {
    BaseV to = f;
    // Relative to where the base was at the start, so finished steps add up; a step begun during
    // another goes on from the place reached so far.
    to.pos += d;
    return Mix(f, to, Ease(dt / dur));
  });
}

void VirtualPlayer::Leave(double t) {
  const double dur = kOutOfView / kWalkSpeed;
  ch_->base.Add(t, [=](double dt, const BaseV& f, const Ctx&) {
    BaseV to = f;
    to.pos.x += kOutOfView;
    to.inView = false;
    return Mix(f, to, static_cast<float>(std::clamp(dt / dur, 0.0, 1.0)));
  });
}

void VirtualPlayer::Enter(double t) {
  const double dur = kOutOfView / kWalkSpeed;
  ch_->base.Add(t, [=](double dt, const BaseV& f, const Ctx&) {
    BaseV from = f, to = f;
    // Set at both ends so that he is seen from the first moment of walking in, whereas Leave hides
    // him only on arrival.
    from.inView = to.inView = true;
    to.pos.x -= kOutOfView;
    return Mix(from, to, static_cast<float>(std::clamp(dt / dur, 0.0, 1.0)));
  });
}

BodyPose VirtualPlayer::PoseAt(double t) {
  Ctx c{&model_, {}};
  BaseV b = ch_->base.At(t, c);
  c.pose.base = b.pos;
  c.pose.yawDeg = b.yaw;
  SpineV s = ch_->spine.At(t, c);
  c.pose.leanDeg = s.lean;
  c.pose.pelvisDrop = s.drop;
  HeadV h = ch_->head.At(t, c);
  BodyPose& p = c.pose;
  p.headYawDeg = h.yaw;
  p.headPitchDeg = h.pitch + s.nod;
  // Taken after base and spine are in the pose, since the limb offsets below are turned by these
  // frames.
  const Quaternion qt = model_.TorsoFrame(p), qb = model_.BodyFrame(p);
  for (Side side : {kLeft, kRight}) {
    ArmV a = ch_->arm[side].At(t, c);
    LegV l = ch_->leg[side].At(t, c);
    p.handTarget[side] = model_.Shoulder(p, side) + qt * a.local;
    p.ankleTarget[side] = model_.Hip(p, side) + qb * l.ankle;
    p.footDir[side] = qb * l.foot;
  }
  return p;
}

bool VirtualPlayer::InViewAt(double t) {
  Ctx c{&model_, {}};
  // Base actions do not read the context, so an empty pose will do here.
  return ch_->base.At(t, c).inView;
}

VirtualPlayer::Head VirtualPlayer::HeadAt(double t) {
  const nuitrack::SimBodyJoint head = model_.HeadJoint(PoseAt(t));
  return {head.position, head.orientation};
}

void VirtualPlayer::Occlude(double t, double seconds) { occlusions_.push_back({t, t + seconds}); }

void VirtualPlayer::Unplug(double t) { cable_.push_back({t, false}); }

void VirtualPlayer::Plug(double t) { cable_.push_back({t, true}); }

bool VirtualPlayer::PluggedAt(double t) {
  bool plugged = true;
  for (const auto& [from, state] : cable_)
    if (from <= t + 1e-9) plugged = state;
  return plugged;
}

void VirtualPlayer::UsersAt(double t, std::vector<nuitrack::SimUser>& out) {
  if (!InViewAt(t)) return;
  nuitrack::SimUser u;
  u.id = settings_.userId;
  u.occluded = occluded_;
  for (const auto& [from, until] : occlusions_)
    u.occluded = u.occluded || (from <= t + 1e-9 && t < until - 1e-9);
  model_.Pose(PoseAt(t), u.joints);
  out.push_back(u);
}

void Crowd::UsersAt(double t, std::vector<nuitrack::SimUser>& out) {
  for (auto& m : members_) m->UsersAt(t, out);
}

bool Crowd::PluggedAt(double t) {
  bool plugged = true;
  // The member is asked before plugged is tested, so none is skipped. One pulled cable unplugs the
  // whole crowd.
  for (auto& m : members_) plugged = m->PluggedAt(t) && plugged;
  return plugged;
}
