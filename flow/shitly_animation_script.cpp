/*
 * Each goal raises the count and the shown score at once, while the image sequence runs as a
 * coroutine guarded by `started`, so that a single copy drives the panel at a time.
 */
#include "flow/shitly_animation_script.h"

#include <stdexcept>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture2d.h"
#include "platform/ui/text.h"

int ShitlyAnimationScript::Score() {
  if (SAS) return SAS->score;
  SAS = FindObjectOfType<ShitlyAnimationScript>();
  return 0;
}

void ShitlyAnimationScript::Start() {
  if (!goalAudio || images.empty() || !GetComponent<MeshRenderer>())
    throw std::logic_error("ShitlyAnimationScript on " + name() +
                           " needs a goal sound, images and a mesh renderer");
}

void ShitlyAnimationScript::StartAnimation() {
  ++score;
  if (scoreText) scoreText->text = "SCORE: " + std::to_string(score);
  if (!goalAudio->isPlaying()) goalAudio->Play();
  if (started) return;
  started = true;
  StartCoroutine(Animation(kSequenceTime));
}

Routine ShitlyAnimationScript::Animation(float total) {
  MeshRenderer* panel = GetComponent<MeshRenderer>();
  panel->SetEnabled(true);
  // Start refuses an empty list, so the divisor is at least one; 12 images over 6 s would show for
  // 0.5 s each.
  const float each = total / static_cast<float>(images.size());
  for (const auto& image : images) {
    panel->material()->SetMainTexture(image);
    co_await WaitForSeconds(each);
  }
  panel->material()->SetMainTexture(nullptr);
  panel->SetEnabled(false);
  // Cleared only after the panel is hidden; from here the next goal starts the sequence again.
  started = false;
}
