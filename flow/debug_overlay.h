// The developer's figures over the view (the statistics line, the frame-rate meter): the UI
// text or the 3D text on this object is shown only while the debug overlay is on, which it is
// not by default; whoever writes the text goes on writing it either way. --debug-overlay turns
// it on at launch, F3 turns it on and off (one switch for every such object).
#pragma once

#include "platform/engine/component.h"

class DebugOverlay : public Behaviour {
 public:
  std::string ClassName() const override { return "DebugOverlay"; }

  static bool shown();
  static void Show(bool on);

  void Start() override { Apply(); }
  void Update() override;

 private:
  void Apply();
};
