/*
 * Samples the poses of the figures' bones and of the balls at a fixed interval, and after a goal
 * plays a stretch of them back on ghost copies seen by a separate camera. The state goes from
 * Recording to Closing at a goal, to Waiting once the samples after the goal are taken, to Playing
 * at the start time, and back to Recording. Sampling stops while Waiting and Playing, so the kept
 * stretch is not overwritten before it has been shown. The live objects are only read.
 */
#include "flow/goal_replay.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "ball/ball_manager.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

void GoalReplay::Start() {
  // At least two, because OnGoal lets a replay span at most `frames_` - 1 samples; with one, the
  // stretch would be empty.
  frames_ = std::max(2, static_cast<int>(std::ceil(keptSeconds / sampleTime)));
  BuildGhosts();
  bonePoses_.resize(static_cast<size_t>(frames_) * bones_.size());
  figureShown_.resize(static_cast<size_t>(frames_) * figures.size());
  ballPoses_.resize(static_cast<size_t>(frames_) * kBalls);
  ballShown_.resize(static_cast<size_t>(frames_) * kBalls);
  found_.reserve(64);
  if (replayCamera) replayCamera->SetEnabled(false);
  if (board) board->SetActive(false);
  nextSample_ = Time::time();
  BallManager::GoalEvent.Subscribe(this, &GoalReplay::OnGoal);
}

void GoalReplay::OnDestroy() { BallManager::GoalEvent.Unsubscribe(this, &GoalReplay::OnGoal); }

// One stand-in bone per bone the figures' shapes hang on, and a copy of each figure's shapes
// on them; the ghost balls beside them.
void GoalReplay::BuildGhosts() {
  ghosts_ = GameObject::Create("GoalReplayGhosts");
  ghosts_->layer = Camera::kTargetOnlyLayer;
  std::unordered_map<Transform*, Transform*> ghostOf;
  for (size_t f = 0; f < figures.size(); ++f) {
    GameObject* model = GameObject::Create("GhostFigure" + std::to_string(f), ghosts_->transform());
    model->layer = Camera::kTargetOnlyLayer;
    auto* copy = model->AddComponent<SkinnedMeshRenderer>();
    copy->SetSharedMaterial(figures[f]->sharedMaterial());
    for (SkinnedMeshRenderer::Part part : figures[f]->parts) {
      Transform* source = part.bone.get();
      if (!source) continue;
      Transform*& ghost = ghostOf[source];
      if (!ghost) {
        ghost = GameObject::Create("GhostBone", ghosts_->transform())->transform();
        // The scale is taken once, here; samples hold position and rotation only.
        ghost->SetLocalScale(source->lossyScale());
        bones_.push_back({source, ghost});
      }
      part.bone = ghost;
      copy->parts.push_back(part);
    }
    ghostFigures_.push_back(copy);
  }
  for (int b = 0; b < kBalls; ++b) {
    GameObject* ball = GameObject::Create("GhostBall", ghosts_->transform());
    ball->layer = Camera::kTargetOnlyLayer;
    ball->transform()->SetLocalScale(Vector3{ballDiameter});
    auto* look = ball->AddComponent<MeshRenderer>(PrimitiveType::Sphere);
    if (ballLook) look->SetSharedMaterial(ballLook);
    ghostBalls_[static_cast<size_t>(b)] = ball->transform();
  }
  ghosts_->SetActive(false);
}

void GoalReplay::LateUpdate() {
  const double now = Time::time();
  if (state_ == State::Recording || state_ == State::Closing) {
    // A long frame takes several samples of the same pose, which keeps sample numbers in step with
    // time. Without this a replay would run too fast over slow frames.
    while (now >= nextSample_) {
      nextSample_ += sampleTime;
      Sample();
      if (state_ == State::Closing && written_ >= to_) {
        state_ = State::Waiting;
        break;
      }
    }
  }
  if (state_ == State::Waiting && now >= startAt_) Begin();
  if (state_ != State::Playing) return;
  // The sample follows from the time played: with a sampleTime of 0.05, 0.12 s into the replay
  // shows sample `from_` + 2.
  const long long k = from_ + static_cast<long long>((now - startAt_) / sampleTime);
  if (k >= to_) {
    End();
    return;
  }
  // A sample lasts sampleTime, often more than a frame: the stand-ins stay as they are.
  if (k != shownSample_) ShowSample(k);
}

void GoalReplay::Sample() {
  const size_t slot = Slot(written_);
  Pose* poses = &bonePoses_[slot * bones_.size()];
  for (size_t i = 0; i < bones_.size(); ++i)
    poses[i] = {bones_[i].source->position(), bones_[i].source->rotation()};
  for (size_t f = 0; f < figures.size(); ++f)
    figureShown_[slot * figures.size() + f] =
        figures[f]->enabled() && figures[f]->gameObject()->activeInHierarchy();
  FindObjectsOfType(found_);
  for (size_t b = 0; b < kBalls; ++b) {
    const bool has = b < found_.size();
    // Written for every ball slot, so that a slot used again does not keep showing a ball that is
    // gone. Balls beyond kBalls are not recorded.
    ballShown_[slot * kBalls + b] = has;
    if (has) {
      Transform* t = found_[b]->transform();
      ballPoses_[slot * kBalls + b] = {t->position(), t->rotation()};
    }
  }
  ++written_;
}

void GoalReplay::ShowSample(long long k) {
  shownSample_ = k;
  const size_t slot = Slot(k);
  const Pose* poses = &bonePoses_[slot * bones_.size()];
  for (size_t i = 0; i < bones_.size(); ++i)
    bones_[i].ghost->SetPositionAndRotation(poses[i].position, poses[i].rotation);
  for (size_t f = 0; f < ghostFigures_.size(); ++f)
    ghostFigures_[f]->SetEnabled(figureShown_[slot * figures.size() + f] != 0);
  for (size_t b = 0; b < kBalls; ++b) {
    Transform* ghost = ghostBalls_[b];
    const bool shown = ballShown_[slot * kBalls + b] != 0;
    ghost->gameObject()->SetActive(shown);
    if (shown)
      ghost->SetPositionAndRotation(ballPoses_[slot * kBalls + b].position,
                                    ballPoses_[slot * kBalls + b].rotation);
  }
}

void GoalReplay::OnGoal() {
  // A goal scored while an earlier one is being closed, awaited or played gets no replay.
  if (state_ != State::Recording || !replayCamera) return;
  const long long tailSamples = static_cast<long long>(std::ceil(tail / sampleTime));
  const long long shown = static_cast<long long>(std::ceil((lead + tail) / sampleTime));
  to_ = written_ + tailSamples;
  // Clipped to what is still kept and to the first sample. With 30 samples written, a tail of 20,
  // 80 wanted and 100 frames, `to_` is 50 and the candidates are -30, -49 and 0, so the replay
  // starts at 0.
  from_ = std::max({to_ - shown, to_ - frames_ + 1, 0LL});
  startAt_ = Time::time() + std::max(delay, tail);
  state_ = State::Closing;
  Debug::Log("replay: goal kept");
}

void GoalReplay::Begin() {
  state_ = State::Playing;
  // From here `startAt_` is the origin of the playing time; a late start therefore skips no
  // samples.
  startAt_ = Time::time();
  replayCamera->transform()->SetPositionAndRotation(tvCamera->position(), tvCamera->rotation());
  replayCamera->SetEnabled(true);
  ghosts_->SetActive(true);
  board->SetActive(true);
  ShowSample(from_);
  ++replaysShown;
  Debug::Log("replay of the goal");
}

void GoalReplay::End() {
  replayCamera->SetEnabled(false);
  ghosts_->SetActive(false);
  board->SetActive(false);
  state_ = State::Recording;
  // Moved up to now, or the loop in LateUpdate would make up for the whole replay with copies of
  // the present pose.
  nextSample_ = Time::time();
  Debug::Log("replay over");
}
