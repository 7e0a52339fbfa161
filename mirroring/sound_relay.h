// The sounds a spectator hears: on the player it hears every sound the game starts (as the
// audio tap) and writes the latest ones into each show datagram; on the viewer it plays each
// sound it has not played yet, once. A sound rides in kKept datagrams in a row, so a lost
// datagram or two loses none; one older than kMaxAge packets is not played late. Looping sounds
// (the crowd's murmur) are the viewer's own and are not passed on.
//
// Main thread only. Allocates nothing once made (names longer than kMaxName are not passed).
#pragma once

#include <array>
#include <cstdint>

#include "mirroring/show_wire.h"
#include "platform/audio/audio_output.h"

class SoundRelay : public AudioTap {
 public:
  static constexpr size_t kKept = 8;
  static constexpr int32_t kMaxAge = 30;  // packets, half a second
  static constexpr size_t kMaxName = 23;

  // Player: keeps the sound (as heard in packet `packet` + 1, the next one sent).
  void Heard(const SoundStart& s) override;
  // Player: the sounds section of the datagram numbered `packet`.
  void Write(ShowWire::Writer& w, int32_t packet);
  // Viewer: plays the section's sounds it has not played (none of the first section it sees:
  // those were heard before it came).
  void Apply(ShowWire::Reader payload);

  // The packet number the player is at (set before the frame's sounds are heard).
  void SetPacket(int32_t packet) { packet_ = packet; }
  uint32_t played() const { return played_; }

 private:
  struct Sound {
    uint32_t serial = 0;
    int32_t packet = 0;
    uint8_t nameLength = 0;
    std::array<char, kMaxName> name{};
    float volume = 1, pitch = 1;
  };
  std::array<Sound, kKept> kept_{};
  int32_t packet_ = 0;
  uint32_t lastPlayed_ = 0;  // viewer: the newest serial played (or skipped at the start)
  bool started_ = false;
  uint32_t played_ = 0;
};
