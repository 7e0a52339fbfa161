// The replay of every goal on a board high in the stands: the last seconds of the ball, the
// player and the keeper, seen again from the TV camera's angle ("cameraTV") while the
// celebration runs. The headset's own view is never touched: the board is a texture in the
// scene that `replayCamera` draws into (Camera::targetTexture), only while a replay plays and
// only when a picture is made.
//
// The poses are kept in a ring of `keptSeconds`, one sample every `sampleTime` (each figure
// bone's and up to kBalls balls' world poses, and whether each figure shows), made at start:
// sampling allocates nothing. Stand-ins (ghost figures with the figures' shapes, ghost balls)
// on Camera::kTargetOnlyLayer play the samples back; `replayCamera`'s mask must leave out the
// layers of the figures' and the balls' own renderers and of the board. A goal during a replay
// is not replayed. Logs "replay: goal kept" at a goal it will replay, "replay of the goal" when
// the replay begins and "replay over" when it ends.
//
// Every scene reference is borrowed; `figures`, `board` and `tvCamera` are required with a
// replay camera, `ballLook` optional.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class BallManager;
class Camera;
class Material;
class SkinnedMeshRenderer;

class GoalReplay : public Behaviour {
 public:
  static constexpr int kBalls = 3;

  // --- scene values --------------------------------------------------------------------
  std::vector<SkinnedMeshRenderer*> figures;  // whose poses are kept
  Ref<Camera> replayCamera;                   // draws the board's picture
  Ref<Transform> tvCamera;                    // where the replay is seen from
  Ref<GameObject> board;                      // shown while a replay plays
  std::shared_ptr<Material> ballLook;         // the ghost balls' look
  float ballDiameter = 0.22f;
  float keptSeconds = 4.f;
  float sampleTime = 1.f / 30.f;
  float lead = 3.f;    // seconds of play before the goal that are shown
  float tail = 0.5f;   // and after it
  float delay = 0.8f;  // from the goal to the replay's start (at least `tail`)

  // --- state -----------------------------------------------------------------------------
  int replaysShown = 0;
  bool playing() const { return state_ == State::Playing; }

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnGoal();

 private:
  enum class State { Recording, Closing, Waiting, Playing };
  struct Pose {
    Vector3 position{0.f};
    Quaternion rotation{1, 0, 0, 0};
  };
  struct Bone {
    Transform* source;
    Transform* ghost;
  };

  void BuildGhosts();
  void Sample();
  void ShowSample(long long k);
  void Begin();
  void End();
  size_t Slot(long long k) const { return static_cast<size_t>(k % frames_); }

  std::vector<Bone> bones_;
  std::vector<SkinnedMeshRenderer*> ghostFigures_;
  std::array<Transform*, kBalls> ghostBalls_{};
  GameObject* ghosts_ = nullptr;            // the stand-ins' root, active while playing
  std::vector<Pose> bonePoses_;             // frames_ x bones
  std::vector<unsigned char> figureShown_;  // frames_ x figures
  std::vector<Pose> ballPoses_;             // frames_ x kBalls
  std::vector<unsigned char> ballShown_;    // frames_ x kBalls
  std::vector<BallManager*> found_;
  int frames_ = 1;
  long long written_ = 0;  // samples made so far
  double nextSample_ = 0;
  State state_ = State::Recording;
  long long from_ = 0, to_ = 0;  // the samples a replay shows, [from_, to_)
  long long shownSample_ = -1;   // the sample the stand-ins show (Playing)
  double startAt_ = 0;           // when the replay begins (Waiting) or began (Playing)
};
