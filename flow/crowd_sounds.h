// The crowd and the referee around the pitch: the crowd's murmur loops quietly on `murmur` from
// the start, and every goal (BallManager::GoalEvent, heard from start to destruction) has the
// referee's whistle on `whistle`; the crowd's cheer is the celebration's goal sound.
//
// Both sources are borrowed and required; `murmur` is made to loop.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class AudioSource;

class CrowdSounds : public Behaviour {
 public:
  Ref<AudioSource> murmur, whistle;  // scene

  void Start() override;
  void OnDestroy() override;
  void Goal();
};
