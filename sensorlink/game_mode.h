// Whether this device is the player or a viewer that mirrors the player's scene.
#pragma once

enum class Mode { Player = 0, Viewer = 1 };

// Plain holder of the device's role. Class-wide; keeps its value across scene loads.
class GameMode {
 public:
  static Mode GetMode() { return mode_; }
  static void SetMode(Mode m) { mode_ = m; }
  // Back to the launch value (Player).
  static void Reset() { mode_ = Mode::Player; }

 private:
  static inline Mode mode_ = Mode::Player;
};
