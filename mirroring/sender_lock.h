// Which player a viewer follows: the pinned sender (--mirror-from) or else the first one it
// hears, until that one has been silent for kSilence; datagrams from any other source are
// refused. What changed is kept as news for the main thread to log (the receive thread does
// not log).
//
// Not thread-safe by itself: the caller serialises Admit and TakeNews (the SyncManager calls
// both under its hand-over lock). Allocates nothing.
#pragma once

#include <array>
#include <chrono>
#include <optional>

#include "platform/net/udp_socket.h"

class SenderLock {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kSilence{3};

  SenderLock() = default;
  explicit SenderLock(std::optional<UdpSource> pinned) : pinned_(pinned) {}

  // Starts out following `from` as last heard at `at` (the player followed in the scene
  // before); ignored when pinned to another sender.
  void Continue(const UdpSource& from, Clock::time_point at);
  // Whether a datagram from `from`, arriving at `now`, is the followed player's.
  bool Admit(const UdpSource& from, Clock::time_point now);

  struct News {
    std::optional<UdpSource> followed;   // a player is newly followed
    std::optional<UdpSource> silent;     // the one followed before it, silent for kSilence
    std::array<UdpSource, 8> refused{};  // senders refused for the first time
    size_t refusedCount = 0;
    bool any() const { return followed || silent || refusedCount; }
    // Adds what `later` tells (its player replaces this one's).
    void Add(const News& later);
  };
  // What happened since the last call.
  News TakeNews();

  std::optional<UdpSource> following() const { return following_; }
  Clock::time_point lastHeard() const { return lastHeard_; }
  std::optional<UdpSource> pinned() const { return pinned_; }

 private:
  void Refuse(const UdpSource& from);

  std::optional<UdpSource> pinned_;
  std::optional<UdpSource> following_;
  Clock::time_point lastHeard_{};
  News news_;
  // Senders warned about already (a few; more are refused without a word).
  std::array<UdpSource, 8> warned_{};
  size_t warnedCount_ = 0;
};
