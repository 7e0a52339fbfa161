#include "scenes/celebration.h"

#include <algorithm>
#include <string>

#include "flow/crowd_sounds.h"
#include "flow/debug_overlay.h"
#include "flow/fire_work_control.h"
#include "flow/fps_meter.h"
#include "flow/shitly_animation_script.h"
#include "flow/shot_counter.h"
#include "flow/teleportation_hide_script.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_layout.h"
#include "platform/render/text_mesh.h"
#include "platform/render/texture2d.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/ui_parts.h"

namespace Celebration {
namespace {

constexpr int kFrameWidth = 256;
constexpr int kFrameHeight = 128;
const Color kBackdrop{0.05f, 0.15f, 0.05f, 0.55f};

// One frame: "GOAL!" centred, its line height `scale` of the frame's height, over a
// translucent backdrop. Drawn when first shown.
void DrawFrame(Texture2D& tex, float scale, Color ink) {
  std::vector<Color> pixels(kFrameWidth * kFrameHeight, kBackdrop);
  const float unit = scale * kFrameHeight;
  const Vector2 centre{kFrameWidth / 2.f, kFrameHeight / 2.f};
  const Font& font = Font::Default();
  for (const PlacedGlyph& g : LayoutText("GOAL!", TextAnchor::MiddleCenter).glyphs) {
    const Rect& r = g.rect;
    const int x0 = std::max(0, static_cast<int>(centre.x + r.x * unit));
    const int y0 = std::max(0, static_cast<int>(centre.y + r.y * unit));
    const int x1 = std::min(kFrameWidth, static_cast<int>(centre.x + (r.x + r.width) * unit) + 1);
    const int y1 = std::min(kFrameHeight, static_cast<int>(centre.y + (r.y + r.height) * unit) + 1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // The pixel's centre within the glyph (0..1 from its lower left), read in the atlas.
        const float gx = ((static_cast<float>(x) + 0.5f - centre.x) / unit - r.x) / r.width;
        const float gy = ((static_cast<float>(y) + 0.5f - centre.y) / unit - r.y) / r.height;
        if (gx < 0 || gx > 1 || gy < 0 || gy > 1) continue;
        const float a = font.Coverage(g.uv.x + gx * g.uv.width, g.uv.y + (1 - gy) * g.uv.height);
        Color& p = pixels[y * kFrameWidth + x];
        p = {p.r + (ink.r - p.r) * a, p.g + (ink.g - p.g) * a, p.b + (ink.b - p.b) * a,
             p.a + (ink.a - p.a) * a};
      }
  }
  tex.SetPixels(pixels);
}

std::shared_ptr<Texture2D> Frame(float scale, Color ink) {
  return Texture2D::CreateLazy(kFrameWidth, kFrameHeight,
                               [scale, ink](Texture2D& tex) { DrawFrame(tex, scale, ink); });
}

// The panel faces the player (who looks along -z) about 1.3 m over the crossbar, just behind the
// goal line, so that it is in view while he follows the ball into the net.
void PlaceDisplay(Objects& out, const Vector3& goalLine, Transform* canvas) {
  GameObject* panel = GameObject::Create("GoalCelebration");
  panel->transform()->SetPositionAndRotation(goalLine + Vector3{0, 3.8f, -0.3f},
                                             Quat::Euler(0, 180, 0));
  auto* quad = panel->AddComponent<MeshRenderer>(PrimitiveType::Quad);
  quad->size = {5.f, 2.5f, 1.f};
  quad->material()->unlit = true;
  quad->SetEnabled(false);
  auto* sound = panel->AddComponent<AudioSource>();
  sound->clip = ClipSynth::GoalCheer();
  out.display = panel->AddComponent<ShitlyAnimationScript>();
  out.display->images = GoalFrames();
  out.display->goalAudio = sound;
  Text* score =
      UiParts::Label("ScoreText", canvas, "SCORE: 0", {0.f, 1.f}, {110, -30}, {200, 40}, 28);
  score->color = Colors::white;
  score->alignment = TextAnchor::MiddleLeft;
  score->raycastTarget = false;
  out.display->scoreText = score;
  out.scoreText = score;
}

ParticleSystem* Burst(const char* name, Transform* parent, const Vector3& at, Color color,
                      uint32_t seed) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetPosition(at);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->burstCount = 150;
  ps->startSpeed = 4.5f;
  ps->startLifetime = 1.8f;
  ps->startSize = 0.12f;
  ps->startColor = color;
  ps->gravityModifier = 0.3f;
  ps->seed = seed;
  ps->Reserve(ps->burstCount);
  return ps;
}

// Two bursts high over the goal's corners, gold and red.
void PlaceFireworks(Objects& out, const Vector3& goalLine) {
  GameObject* go = GameObject::Create("Fireworks");
  go->transform()->SetPosition(goalLine);
  out.fireworks = go->AddComponent<FireWorkControl>();
  out.fireworks->fire1 = Burst("Fire1", go->transform(), goalLine + Vector3{3.2f, 4.2f, -0.8f},
                               {1.f, 0.85f, 0.25f, 1.f}, 11);
  out.fireworks->fire2 = Burst("Fire2", go->transform(), goalLine + Vector3{-3.2f, 4.6f, -0.8f},
                               {1.f, 0.3f, 0.25f, 1.f}, 23);
}

void PlaceFade(Objects& out) {
  GameObject* canvas = UiParts::Canvas("FadeCanvas");
  canvas->GetComponent<Canvas>()->sortingOrder = 100;        // over every other UI
  canvas->GetComponent<Canvas>()->space = CanvasSpace::Eye;  // black to the picture's edges
  GameObject* overlay = GameObject::Create("TeleportationHide", canvas->transform());
  overlay->AddComponent<RectTransform>()->Stretch();
  overlay->AddComponent<Image>(Colors::clear)->raycastTarget = false;
  out.fade = overlay->AddComponent<TeleportationHideScript>();
}

// The rate on the screen's lower right and as a small 3D text low on the left of the view.
void PlaceMeter(Objects& out, Transform* canvas, Camera* headset) {
  Text* text = UiParts::Label("FPSMeter", canvas, "", {1.f, 0.f}, {-50, 24}, {80, 32}, 22);
  text->color = Colors::white;
  text->raycastTarget = false;
  out.fps = text->gameObject()->AddComponent<FPSMeter>();
  out.fps->fpsText = text;
  text->gameObject()->AddComponent<DebugOverlay>();
  if (!headset) return;
  GameObject* in3d = GameObject::Create("FPS3DText", headset->transform());
  in3d->transform()->SetLocalPosition({-0.32f, -0.26f, 1.f});
  auto* mesh = in3d->AddComponent<TextMesh>("");
  mesh->characterSize = 0.035f;
  mesh->color = {0.9f, 0.95f, 0.6f, 1.f};
  in3d->AddComponent<DebugOverlay>();
  out.fps->fps3DText = mesh;
}
// The crowd hums under everything else (a quarter of full scale at most), so that the kicks,
// the ball's knocks and the cheer stand out over it.
void PlaceCrowd(Objects& out) {
  GameObject* go = GameObject::Create("Crowd");
  auto* murmur = go->AddComponent<AudioSource>();
  murmur->clip = ClipSynth::CrowdMurmur();
  murmur->volume = 0.8f;
  auto* whistle = go->AddComponent<AudioSource>();
  whistle->clip = ClipSynth::Whistle();
  whistle->volume = 0.6f;
  out.crowd = go->AddComponent<CrowdSounds>();
  out.crowd->murmur = murmur;
  out.crowd->whistle = whistle;
}
}  // namespace

std::vector<std::shared_ptr<Texture2D>> GoalFrames() {
  const Color gold{1.f, 0.85f, 0.2f, 1.f};
  const Color white{1.f, 1.f, 1.f, 1.f};
  return {Frame(0.3f, gold),  Frame(0.45f, gold), Frame(0.6f, gold),
          Frame(0.6f, white), Frame(0.6f, gold),  Frame(0.6f, white)};
}

Objects Place(const Vector3& goalLine, Camera* headset) {
  Objects out;
  GameObject* canvas = UiParts::Canvas("EffectsCanvas");
  PlaceDisplay(out, goalLine, canvas->transform());
  PlaceFireworks(out, goalLine);
  PlaceFade(out);
  PlaceMeter(out, canvas->transform(), headset);
  PlaceCrowd(out);
  return out;
}

// Under the "SCORE: N" line in the upper left of the view, as a part of it: whoever hides the
// score (the tutorial) hides the tally with it.
ShotCounter* PlaceShotTally(Text* scoreText) {
  if (!scoreText) return nullptr;
  Text* text = UiParts::Label("ShotTally", scoreText->transform(), "", {0.f, 0.f}, {100, -30},
                              {200, 56}, 22);
  text->alignment = TextAnchor::UpperLeft;
  text->color = {1.f, 0.9f, 0.35f, 1.f};
  text->raycastTarget = false;
  auto* counter = text->gameObject()->AddComponent<ShotCounter>();
  counter->text = text;
  return counter;
}

}  // namespace Celebration
