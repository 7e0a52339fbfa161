/*
 * Turns play requests into SoundStart records, each with a fresh voice number, and hands them to
 * the current output. Nothing reports back when a sound ends, so whether the main clip still
 * sounds is worked out from its start time and length.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_output.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace {
double Now() { return Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0.0; }
}  // namespace

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  // A clip that has already run out gets no Stop; its voice number is simply replaced.
  if (isPlaying()) Stop();
  float p = pitch > 0.f ? pitch : 1.f;
  voice_ = Audio::NextVoice();
  startedAt_ = Now();
  // Pitch shortens the sound: a 3 s clip at pitch 1.5 ends after 2 s.
  length_ = clip->length() / p;
  looping_ = loop;
  playing_ = true;
  Audio::Start({voice_, clip, gameObject()->name, volume, p, loop, startedAt_});
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  Audio::output().Stop(voice_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return;
  float p = pitch > 0.f ? pitch : 1.f;
  Audio::Start({Audio::NextVoice(), std::move(c), gameObject()->name, volume * volumeScale, p,
                false, Now()});
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  return looping_ || Now() < startedAt_ + static_cast<double>(length_);
}

void AudioSource::OnEnable() {
  if (playOnAwake && !awakePlayed_) {
    awakePlayed_ = true;
    Play();
  }
}

void AudioSource::OnDisable() { Stop(); }
