// The game's sounds, synthesised on first use and shared afterwards. Each is named after what
// it is; the peak level of each is set here so that the sounds mix at sensible levels.
//  - "kick": a short thump (a foot on the ball); "header": a lighter, higher one.
//  - "post": a metallic ring; "net": a rustling swish; "grass": a dull bounce.
//  - "whistle": a referee's trill.
//  - "goalCheer": a crowd's roar swelling and fading; "crowdMurmur": the crowd's low hum, made
//    to loop without a seam; "miss": the crowd's falling groan; "save": a glove's slap and the
//    crowd's gasp.
//  - "dwellTick": a soft tick while the gaze rests on a button; "press": the button's two-tone
//    click; "calibrated": a rising three-note chime.
#pragma once

#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace ClipSynth {
std::shared_ptr<AudioClip> Kick();
std::shared_ptr<AudioClip> Header();
std::shared_ptr<AudioClip> Post();
std::shared_ptr<AudioClip> Net();
std::shared_ptr<AudioClip> Grass();
std::shared_ptr<AudioClip> Whistle();
std::shared_ptr<AudioClip> GoalCheer();
std::shared_ptr<AudioClip> CrowdMurmur();
std::shared_ptr<AudioClip> Miss();
std::shared_ptr<AudioClip> Save();
std::shared_ptr<AudioClip> DwellTick();
std::shared_ptr<AudioClip> Press();
std::shared_ptr<AudioClip> Calibrated();
// The clip of that name above, or null.
std::shared_ptr<AudioClip> Named(std::string_view name);
}  // namespace ClipSynth
