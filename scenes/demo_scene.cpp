/*
 * Builds two chained demo scenes from one recipe: the first, with six balls, loads the second
 * after three seconds, and the second, with ten, quits the application after five. A director's
 * coroutine is the clock: once a second it raises a class-wide event, rewrites the corner text and
 * logs the second. A counter on the same object listens to that event from its Start to its
 * OnDestroy. The balls bounce in their own local space in the physics tick, while their parent
 * turns them all about the centre each frame.
 */
#include "scenes/demo_scene.h"

#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/random.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {
// Turns about Y at a fixed speed.
class Spinner : public Behaviour {
 public:
  float degreesPerSecond = 90.f;
  // Scaling by the frame time keeps the speed the same at every frame rate: 90 degrees a second is
  // a full turn in 4 s.
  void Update() override { transform()->Rotate({0.f, degreesPerSecond * Time::deltaTime(), 0.f}); }
};

// Bounces up and down in the physics tick.
class Bouncer : public Behaviour {
 public:
  float height = 1.f;
  float phase = 0.f;
  void FixedUpdate() override {
    Vector3 p = transform()->localPosition();
    // The absolute value folds the sine's lower half upwards, so y stays between 0 and height and
    // the ball turns sharply at the bottom, like a bounce. One bounce lasts pi / 2, about 1.57 s.
    // Only y is replaced; x and z keep the ball's place in the ring.
    p.y = height * std::fabs(std::sin(Time::time() * 2.f + phase));
    transform()->SetLocalPosition(p);
  }
};

// Counts ticks of the demo clock; listens to the director's event.
class TickCounter : public Behaviour {
 public:
  int ticks = 0;
  // Defined below DemoDirector, because the body needs its onTick and that class is declared only
  // after this one.
  void Start() override;
  void OnDestroy() override;
  void OnTick() { ++ticks; }
};

// Drives a demo scene by the second. Both pointers may be null: without clockText the seconds are
// only logged, and without nextScene this is the last scene, which ends the program.
class DemoDirector : public Behaviour {
 public:
  // Belongs to the class, not to a scene's object, so it outlives a scene load; listeners have to
  // take themselves off it.
  static inline Event<> onTick;
  const char* nextScene = nullptr;
  Text* clockText = nullptr;
  void Start() override { StartCoroutine(Clock()); }
  Routine Clock() {
    for (int second = 1;; ++second) {
      // The wait comes before the first look at nextScene and clockText, which gives BuildDemo
      // time to set them after adding the component.
      co_await WaitForSeconds(1.f);
      onTick.Raise();
      if (clockText)
        clockText->text = SceneManager::activeSceneName() + "  " + std::to_string(second) + " s";
      Debug::Log("demo: " + SceneManager::activeSceneName() + " second " + std::to_string(second));
      // An exact comparison, so the load is asked for once even if the loop gets to run on.
      if (nextScene && second == 3) SceneManager::LoadScene(nextScene);
      if (!nextScene && second == 5) Application::Quit();
    }
  }
};

void TickCounter::Start() { DemoDirector::onTick.Subscribe(this, &TickCounter::OnTick); }
// Pairs with Start: without it the static event would keep a subscription for a counter destroyed
// with its scene.
void TickCounter::OnDestroy() { DemoDirector::onTick.Unsubscribe(this, &TickCounter::OnTick); }

// What there is to see: a camera, the sun, a lawn, a post in the middle, a caption and a
// clock in the corner.
Text* BuildStage() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetPosition({0.f, 3.f, -8.f});
  // The aim is worked out from the position, so the camera is placed first. The caption below
  // copies the finished rotation to lie parallel to the picture.
  cam->transform()->LookAt(Vector3{0.f, 0.5f, 0.f});
  cam->AddComponent<Camera>();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50.f, 30.f, 0.f});
  sun->AddComponent<Light>();
  GameObject* lawn = GameObject::Create("Lawn");
  lawn->transform()->SetPosition({0.f, -0.5f, 0.f});
  lawn->AddComponent<MeshRenderer>(PrimitiveType::Plane)
      ->sharedMaterial()
      ->SetColor({0.2f, 0.55f, 0.2f, 1.f});
  GameObject* post = GameObject::Create("Post");
  post->transform()->SetPosition({0.f, 0.5f, 0.f});
  post->transform()->SetLocalScale({0.3f, 0.5f, 0.3f});
  post->AddComponent<MeshRenderer>(PrimitiveType::Cylinder)
      ->sharedMaterial()
      ->SetColor({0.9f, 0.9f, 0.85f, 1.f});
  GameObject* caption = GameObject::Create("Caption");
  caption->transform()->SetPosition({0.f, 2.2f, 0.f});
  caption->transform()->SetRotation(cam->transform()->rotation());
  auto* title = caption->AddComponent<TextMesh>("VR FOOTBALL");
  title->anchor = TextAnchor::LowerCenter;
  title->characterSize = 0.5f;
  title->color = {1.f, 0.85f, 0.2f, 1.f};
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>()->referenceHeight = 720;
  canvas->AddComponent<RectTransform>();
  GameObject* clock = GameObject::Create("Clock", canvas->transform());
  clock->AddComponent<RectTransform>()->Place({0.f, 1.f}, {20.f, -20.f}, {400.f, 40.f});
  // With the pivot on the same top left corner as the anchor, {20, -20} is the margin from the
  // screen's edges to the text's corner.
  clock->GetComponent<RectTransform>()->pivot = {0.f, 1.f};
  auto* text = clock->AddComponent<Text>(SceneManager::activeSceneName());
  text->fontSize = 32;
  return text;
}

// The director keeps `next` as a bare pointer, so the string must outlive the scene; the callers
// pass literals or null.
void BuildDemo(const char* next, int balls) {
  Text* clock = BuildStage();
  GameObject* director = GameObject::Create("Director");
  auto* d = director->AddComponent<DemoDirector>();
  d->nextScene = next;
  d->clockText = clock;
  director->AddComponent<TickCounter>();
  GameObject* carousel = GameObject::Create("Carousel");
  carousel->AddComponent<Spinner>();
  for (int i = 0; i < balls; ++i) {
    GameObject* ball = GameObject::Create("Ball" + std::to_string(i), carousel->transform());
    ball->tag = "Ball";
    // Spaces the balls evenly on a circle of radius 3: of six, ball 1 stands at 60 degrees, about
    // (1.5, 0, 2.6). With no balls the loop body, and so the division, never runs.
    float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(balls);
    ball->transform()->SetLocalPosition({3.f * std::cos(a), 0.f, 3.f * std::sin(a)});
    Bouncer* b = ball->AddComponent<Bouncer>();
    // The folded sine repeats every pi of phase, so a range of 0 to 3 spreads the balls over
    // nearly the whole bounce.
    b->phase = Random::Range(0.f, 3.f);
    auto* look = ball->AddComponent<MeshRenderer>(PrimitiveType::Sphere);
    float hue = static_cast<float>(i) / static_cast<float>(balls);
    // Three cosines about a third of a turn apart, each shifted into 0 to 1, run round the colour
    // wheel. Ball 0 has hue 0 and gets about (1, 0.26, 0.26), a red.
    look->sharedMaterial()->SetColor({0.5f + 0.5f * std::cos(6.2831853f * hue),
                                      0.5f + 0.5f * std::cos(6.2831853f * (hue - 0.33f)),
                                      0.5f + 0.5f * std::cos(6.2831853f * (hue - 0.67f)), 1.f});
  }
}
}  // namespace

void RegisterDemoScenes(Engine& engine) {
  engine.RegisterScene("demoScene", [] { BuildDemo("demoScene2", 6); });
  engine.RegisterScene("demoScene2", [] { BuildDemo(nullptr, 10); });
}
