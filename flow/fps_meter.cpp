/*
 * Stores each frame's time in a ring of windowLength slots and, when the index wraps to 0,
 * computes and shows the rate, so the text changes once per window and not every frame.
 */
#include "flow/fps_meter.h"

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

#include "platform/engine/time.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"

void FPSMeter::Start() {
  if (windowLength < 1) throw std::invalid_argument("FPSMeter: windowLength must be at least 1");
  if (!fpsText) throw std::logic_error("FPSMeter on " + name() + " needs fpsText");
  // Update wraps its index at windowLength, which therefore must not grow once this line has sized
  // the buffer.
  dt_msec.assign(static_cast<size_t>(windowLength), 0.0);
  pointer = 0;
}

void FPSMeter::Update() {
  dt_msec[static_cast<size_t>(pointer)] = Time::deltaTime();
  pointer = pointer + 1 < windowLength ? pointer + 1 : 0;
  if (pointer == 0) Show();
}

void FPSMeter::Show() {
  double sum = std::accumulate(dt_msec.begin(), dt_msec.end(), 0.0);
  // Five frames of 0.02 s sum to 0.1 s and give 5 / 0.1 = 50.
  fps_ = sum > 0 ? static_cast<float>(windowLength / sum) : 0.f;
  std::string shown = std::to_string(std::lround(fps_));
  if (fpsText) fpsText->text = shown;
  if (fps3DText) fps3DText->text = shown;
}
