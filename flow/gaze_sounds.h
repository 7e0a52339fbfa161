// The gaze buttons' sounds: a soft tick at each quarter of the dwell while the gaze rests on a
// pressable button, and the press's click when the gaze presses one (the control's onPress).
// Both are one-shots on `source`, so that a press that loads another scene is heard whole.
//
// `gaze` and `source` are borrowed, `source` required; without the gaze (a viewer removes it)
// nothing sounds. The clips are shared (a missing one is silent).
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class AudioSource;
class ButtonPusherControl;

class GazeSounds : public Behaviour {
 public:
  static constexpr int kTicks = 4;  // the dwell's parts; a tick starts each but the first
  static constexpr float kTickVolume = 0.6f;

  Ref<ButtonPusherControl> gaze;  // scene
  Ref<AudioSource> source;
  std::shared_ptr<AudioClip> tick, press;

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void Pressed();

 private:
  int part_ = 0;  // the part of the dwell reached
};
