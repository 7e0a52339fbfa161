/*
 * Ticks as the dwell proceeds and sounds each press. LateUpdate turns the gaze's remaining `time`
 * into a step number and plays a tick when it has risen since the last frame; Pressed sets the
 * step back to 0.
 */
#include "flow/gaze_sounds.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "flow/button_pusher_control.h"
#include "platform/audio/audio_source.h"

void GazeSounds::Start() {
  if (!source) throw std::logic_error("GazeSounds needs a source");
  if (gaze) gaze->onPress.Subscribe(this, &GazeSounds::Pressed);
}

void GazeSounds::OnDestroy() {
  if (gaze) gaze->onPress.Unsubscribe(this, &GazeSounds::Pressed);
}

void GazeSounds::LateUpdate() {
  // The dwell runs only while the gaze rests on something pressable; elsewhere it is full.
  int part = 0;
  if (gaze && gaze->isActiveAndEnabled() && gaze->aimed() && gaze->maxtime > 0.f) {
    // After a "leftDrop" press `time` can exceed maxtime: 1 - 2.1 / 1.5 = -0.4, which the clamp
    // makes 0.
    const float done = std::clamp(1.f - gaze->time / gaze->maxtime, 0.f, 1.f);
    part = std::min(kTicks - 1, static_cast<int>(std::floor(done * kTicks)));
  }
  if (part > part_) source->PlayOneShot(tick, kTickVolume);
  part_ = part;
}

void GazeSounds::Pressed() {
  part_ = 0;
  source->PlayOneShot(press);
}
