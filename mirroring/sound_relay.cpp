/*
 * Passes short sounds from player to viewer by repeating them. Heard stores each one in a small
 * ring under a growing serial, and Write copies the recent entries into a datagram's sounds
 * section. Apply sorts what arrives by serial and starts only those above lastPlayed_, so repeats
 * stay silent.
 */
#include "mirroring/sound_relay.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/audio/clip_synth.h"
#include "platform/engine/engine.h"

namespace {
// Serials go on across scenes: a viewer that stays in its scene while the player reloads his
// does not take the new scene's first sounds for ones it has played.
uint32_t g_nextSerial = 1;
}  // namespace

void SoundRelay::Heard(const SoundStart& s) {
  if (s.loop || !s.clip || s.clip->name().size() > kMaxName) return;
  // The serial picks the slot, so the newest sound replaces the oldest: serial 9 lands in slot 1,
  // over serial 1.
  Sound& k = kept_[g_nextSerial % kKept];
  k.serial = g_nextSerial++;
  k.packet = packet_ + 1;
  k.nameLength = static_cast<uint8_t>(s.clip->name().size());
  std::memcpy(k.name.data(), s.clip->name().data(), k.nameLength);
  k.volume = s.volume;
  k.pitch = s.pitch;
}

void SoundRelay::Write(ShowWire::Writer& w, int32_t packet) {
  const size_t start = w.length();
  if (!w.Begin(ShowWire::Section::kSounds) || !w.U8(0)) {
    w.Rewind(start);
    return;
  }
  const size_t countAt = w.length() - 1;  // patched once the sounds are written
  uint8_t count = 0;
  for (const Sound& k : kept_) {
    // Serial 0 marks a slot never filled. At packet 100 a sound of packet 70 still goes out, one
    // of 69 doesn't.
    if (k.serial == 0 || packet - k.packet > kMaxAge) continue;
    // An entry takes 13 bytes plus its name; testing the room beforehand keeps half an entry out.
    if (w.room() < size_t{14} + k.nameLength) break;
    w.U32(k.serial);
    w.U8(k.nameLength);
    w.Bytes(k.name.data(), k.nameLength);
    w.F32(k.volume);
    w.F32(k.pitch);
    ++count;
  }
  w.PatchU8(countAt, count);
  w.End();
}

void SoundRelay::Apply(ShowWire::Reader r) {
  uint8_t count = 0;
  if (!r.U8(count)) return;
  struct Heard {
    uint32_t serial;
    std::string_view name;
    float volume, pitch;
  };
  std::array<Heard, kKept> heard{};
  size_t n = 0;
  for (uint8_t k = 0; k < count && n < kKept; ++k) {
    Heard h{};
    uint8_t length = 0;
    if (!r.U32(h.serial) || !r.U8(length)) break;
    const uint8_t* name = r.Bytes(length);
    if (!name || !r.F32(h.volume) || !r.F32(h.pitch)) break;
    h.name = {reinterpret_cast<const char*>(name), length};
    // In the order they were heard (a handful: a plain insertion).
    size_t at = n++;
    // Entries arrive in slot order, so 9 can come before 2; played that way, 2 would count as old.
    for (; at > 0 && heard[at - 1].serial > h.serial; --at) heard[at] = heard[at - 1];
    heard[at] = h;
  }
  if (!started_) {
    started_ = true;
    if (n) lastPlayed_ = heard[n - 1].serial;
    return;
  }
  const double now = Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0.0;
  for (size_t i = 0; i < n; ++i) {
    const Heard& h = heard[i];
    if (h.serial <= lastPlayed_) continue;
    // Moved on before the checks below, so a sound that is turned down isn't tried again with each
    // repeat.
    lastPlayed_ = h.serial;
    // Written as negated ranges so that NaN, which fails every comparison, is turned down too.
    if (!(h.volume >= 0.f && h.volume <= 4.f) || !(h.pitch > 0.1f && h.pitch <= 4.f)) continue;
    std::shared_ptr<AudioClip> clip = ClipSynth::Named(h.name);
    if (!clip) continue;
    Audio::output().Start(
        {Audio::NextVoice(), std::move(clip), "SyncManager", h.volume, h.pitch, false, now});
    ++played_;
  }
}
