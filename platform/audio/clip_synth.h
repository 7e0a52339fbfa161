// The game's sounds, synthesised on first use and shared afterwards: "kick" (a short thump),
// "whistle" (a referee's trill), "goalCheer" (a crowd's roar swelling and fading).
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"

namespace ClipSynth {
std::shared_ptr<AudioClip> Kick();
std::shared_ptr<AudioClip> Whistle();
std::shared_ptr<AudioClip> GoalCheer();
}  // namespace ClipSynth
