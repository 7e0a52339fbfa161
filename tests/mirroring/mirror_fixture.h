// A player's or viewer's SyncManager on its own engine, with real sockets on 127.0.0.1 only.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mirroring/mirror_wire.h"
#include "mirroring/show_wire.h"
#include "mirroring/sync_manager.h"
#include "platform/engine/engine.h"
#include "platform/net/udp_socket.h"
#include "sensorlink/game_mode.h"
#include "tests/support/log_capture.h"

// A loopback port that was free a moment ago (nobody listens on it).
inline uint16_t FreePort() {
  UdpListener probe({"127.0.0.1", 0}, [](const uint8_t*, size_t) {});
  return probe.port();
}

// Collects every datagram that arrives on a loopback port (0: one the system picks).
class DatagramSink {
 public:
  explicit DatagramSink(uint16_t port = 0)
      : listener_({"127.0.0.1", port}, [this](const uint8_t* d, size_t n) {
          std::lock_guard<std::mutex> lock(m_);
          got_.emplace_back(d, d + n);
        }) {}
  uint16_t port() const { return listener_.port(); }
  // Waits up to 2 s for at least `n` datagrams; returns what has arrived.
  std::vector<std::vector<uint8_t>> WaitFor(size_t n) {
    for (int i = 0; i < 2000; ++i) {
      {
        std::lock_guard<std::mutex> lock(m_);
        if (got_.size() >= n) return got_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::lock_guard<std::mutex> lock(m_);
    return got_;
  }
  // The same for the transform datagrams alone (`show`: the show datagrams alone).
  std::vector<std::vector<uint8_t>> WaitForKind(size_t n, bool show = false) {
    std::vector<std::vector<uint8_t>> kind;
    for (int i = 0; i < 2000; ++i) {
      kind.clear();
      {
        std::lock_guard<std::mutex> lock(m_);
        for (const auto& d : got_)
          if (ShowWire::IsShow(d.data(), d.size()) == show) kind.push_back(d);
      }
      if (kind.size() >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return kind;
  }

 private:
  std::mutex m_;
  std::vector<std::vector<uint8_t>> got_;
  UdpListener listener_;
};

class MirrorFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.01;  // one physics step per frame

  MirrorFixture() { engine_.time().fixedDeltaTime = static_cast<float>(kFrame); }
  ~MirrorFixture() override {
    GameMode::Reset();
    for (GameObject* go : Engine::Current().objects())
      if (go && go->GetComponent<SyncManager>()) go->GetComponent<SyncManager>()->CloseUdpClient();
    SyncManager::ForgetFollowedPlayer();
  }

  // Makes `count` objects and a SyncManager of `role` listing them; `setup` sets scene values
  // before its creation call runs.
  SyncManager* Make(Mode role, int count, const std::function<void(SyncManager&)>& setup = {}) {
    GameMode::SetMode(role);
    engine_.BeginConstruction();
    for (int i = 0; i < count; ++i) {
      GameObject* go = GameObject::Create("Synced" + std::to_string(i));
      go->transform()->SetPosition({float(i), 1.f, 0.f});
      objects_.push_back(go);
    }
    auto* sync = GameObject::Create("SyncManager")->AddComponent<SyncManager>();
    sync->listenOn = {"127.0.0.1", 0};
    for (GameObject* go : objects_) sync->syncedExistingObjects.emplace_back(go);
    if (setup) setup(*sync);
    engine_.EndConstruction();
    return sync;
  }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine_.Frame(kFrame);
  }

  // Waits until the viewer's receive thread has handed over a datagram (up to 2 s).
  static bool WaitForData(const SyncManager& viewer) {
    for (int i = 0; i < 2000; ++i) {
      if (viewer.gotNewData.load()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  ScopedLogCapture log_;
  Engine engine_;
  std::vector<GameObject*> objects_;
};
