// The virtual player: a body in front of the simulated sensor that acts on cue (stand, T-pose,
// kick, header, look, reach, step, leave and enter). Each action starts at a simulated time and
// blends from wherever the limbs it moves were; actions on the same limbs replace each other.
// Positions are in the room frame (body_model.h); yaw to the player's right and pitch upward
// are positive.
//
// Actions must be given in time order; sampling (PoseAt, UsersAt, HeadAt) goes forward in time.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/player/inline_function.h"
#include "platform/sensor/body_model.h"
#include "platform/sensor/sim_runtime.h"

struct PlayerSettings {
  float height = 1.75f;
  Vector3 home{0, -0.85f, 2.5f};  // the spot on the floor, room frame
  float yawDeg = 0;
  int userId = 1;
  bool inViewAtStart = true;
};

class VirtualPlayer : public nuitrack::UserSource {
 public:
  using Side = nuitrack::Side;
  // A room-frame point, asked again whenever the action needs it (it may move). nullopt: the
  // point is gone; the action keeps the last one. Its captures are kept inline (a scene
  // object's name and a pointer fit).
  using PointFn = InlineFunction<std::optional<Vector3>(), 48>;

  explicit VirtualPlayer(PlayerSettings settings = {});
  ~VirtualPlayer() override;

  const nuitrack::BodyModel& model() const { return model_; }
  const PlayerSettings& settings() const { return settings_; }

  // Ankle speed of a kick's strike for a strength 0..1 (metres per second).
  static float KickSpeed(float strength);
  static constexpr float kWalkSpeed = 1.2f;     // leave, enter, step (metres per second)
  static constexpr float kMaxHeadYaw = 90.f;    // a head turned fully to the side, either way
  static constexpr float kMaxHeadPitch = 70.f;  // up or down
  static constexpr float kOutOfView = 2.6f;     // how far sideways leave walks (+x)

  void Stand(double t);
  void TPose(double t, double seconds);
  void Kick(double t, Side side, float yawDeg = 0, float strength = 0.7f);
  void Header(double t);
  void Look(double t, float yawDeg, float pitchDeg);
  void LookAt(double t, PointFn point, double seconds);
  void Reach(double t, Side side, PointFn point);
  void Step(double t, float dx, float dz);
  void Leave(double t);
  void Enter(double t);
  void SetOccluded(bool occluded) { occluded_ = occluded; }
  // Something hides part of the player from the sensor for `seconds` from t.
  void Occlude(double t, double seconds);
  // The sensor's cable: pulled at t (no frames at all), plugged in again at t.
  void Unplug(double t);
  void Plug(double t);

  nuitrack::BodyPose PoseAt(double t);
  bool InViewAt(double t);
  // The head joint's position and the gaze's orientation, room frame.
  struct Head {
    Vector3 position;
    Quaternion rotation;
  };
  Head HeadAt(double t);

  void UsersAt(double t, std::vector<nuitrack::SimUser>& out) override;
  bool PluggedAt(double t) override;

  struct Channels;

 private:
  PlayerSettings settings_;
  nuitrack::BodyModel model_;
  std::unique_ptr<Channels> ch_;
  bool occluded_ = false;
  std::vector<std::pair<double, double>> occlusions_;  // from, until
  std::vector<std::pair<double, bool>> cable_;         // from t on: plugged
};

// Several people in view (a second person walks in): the users of every member.
class Crowd : public nuitrack::UserSource {
 public:
  void Add(std::shared_ptr<nuitrack::UserSource> member) { members_.push_back(std::move(member)); }
  void UsersAt(double t, std::vector<nuitrack::SimUser>& out) override;
  bool PluggedAt(double t) override;  // while every member has it plugged in

 private:
  std::vector<std::shared_ptr<nuitrack::UserSource>> members_;
};
