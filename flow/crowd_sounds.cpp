/*
 * Starts the looping murmur, then whistles at each goal; the static GoalEvent outlives this
 * object, so OnDestroy has to take the handler off again.
 */
#include "flow/crowd_sounds.h"

#include <stdexcept>

#include "ball/ball_manager.h"
#include "platform/audio/audio_source.h"

void CrowdSounds::Start() {
  if (!murmur || !whistle) throw std::logic_error("CrowdSounds needs a murmur and a whistle");
  murmur->loop = true;
  murmur->Play();
  BallManager::GoalEvent.Subscribe(this, &CrowdSounds::Goal);
}

void CrowdSounds::OnDestroy() { BallManager::GoalEvent.Unsubscribe(this, &CrowdSounds::Goal); }

void CrowdSounds::Goal() {
  if (whistle) whistle->Play();
}
