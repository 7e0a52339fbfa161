#include "scenes/demo_scene.h"

#include <cmath>

#include "platform/engine/application.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/random.h"

namespace {
// Turns about Y at a fixed speed.
class Spinner : public Behaviour {
 public:
  float degreesPerSecond = 90.f;
  void Update() override { transform()->Rotate({0.f, degreesPerSecond * Time::deltaTime(), 0.f}); }
};

// Bounces up and down in the physics tick.
class Bouncer : public Behaviour {
 public:
  float height = 1.f;
  float phase = 0.f;
  void FixedUpdate() override {
    Vector3 p = transform()->localPosition();
    p.y = height * std::fabs(std::sin(Time::time() * 2.f + phase));
    transform()->SetLocalPosition(p);
  }
};

// Counts ticks of the demo clock; listens to the director's event.
class TickCounter : public Behaviour {
 public:
  int ticks = 0;
  void Start() override;
  void OnDestroy() override;
  void OnTick() { ++ticks; }
};

class DemoDirector : public Behaviour {
 public:
  static inline Event<> onTick;
  const char* nextScene = nullptr;
  void Start() override { StartCoroutine(Clock()); }
  Routine Clock() {
    for (int second = 1;; ++second) {
      co_await WaitForSeconds(1.f);
      onTick.Raise();
      Debug::Log("demo: " + SceneManager::activeSceneName() + " second " + std::to_string(second));
      if (nextScene && second == 3) SceneManager::LoadScene(nextScene);
      if (!nextScene && second == 5) Application::Quit();
    }
  }
};

void TickCounter::Start() { DemoDirector::onTick.Subscribe(this, &TickCounter::OnTick); }
void TickCounter::OnDestroy() { DemoDirector::onTick.Unsubscribe(this, &TickCounter::OnTick); }

void BuildDemo(const char* next, int balls) {
  GameObject* director = GameObject::Create("Director");
  director->AddComponent<DemoDirector>()->nextScene = next;
  director->AddComponent<TickCounter>();
  GameObject* carousel = GameObject::Create("Carousel");
  carousel->AddComponent<Spinner>();
  for (int i = 0; i < balls; ++i) {
    GameObject* ball = GameObject::Create("Ball" + std::to_string(i), carousel->transform());
    ball->tag = "Ball";
    float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(balls);
    ball->transform()->SetLocalPosition({3.f * std::cos(a), 0.f, 3.f * std::sin(a)});
    Bouncer* b = ball->AddComponent<Bouncer>();
    b->phase = Random::Range(0.f, 3.f);
  }
}
}  // namespace

void RegisterDemoScenes(Engine& engine) {
  engine.RegisterScene("demoScene", [] { BuildDemo("demoScene2", 6); });
  engine.RegisterScene("demoScene2", [] { BuildDemo(nullptr, 10); });
}
