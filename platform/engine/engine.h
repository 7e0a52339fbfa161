// The engine: owns every scene object, runs the frame, and serves time, scenes, routines,
// destruction and the application settings. One Engine is current at a time (tests make one
// each); the static facades (Time, SceneManager, Application, ...) reach the current one.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/time.h"
#include "platform/engine/type_cast.h"

// A subsystem with its own place in the frame (physics, animation, rendering, input).
// Systems are borrowed: whoever adds one removes it before destroying it.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnPhysicsStep(float dt) { (void)dt; }  // after the physics ticks
  virtual void OnInput() {}
  virtual void OnAnimate() {}  // animation and the IK pass
  virtual void OnRender() {}
  virtual void OnSceneUnloading() {}  // before the objects of the old scene are destroyed
};

struct SceneInfo {
  std::string name;
  int buildIndex = 0;
  std::function<void()> build;  // creates the scene's objects
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The current engine. Calling it with no engine alive is a programming error (throws).
  static Engine& Current();
  static bool HasCurrent();

  // Runs one frame of `unscaledDt` seconds. The order of everything within it is written in
  // engine.cpp, at Frame().
  void Frame(double unscaledDt);

  void AddSystem(EngineSystem* s);
  void RemoveSystem(EngineSystem* s);

  // --- objects -------------------------------------------------------------------------
  GameObject* CreateObject(std::string name, Transform* parent);
  // Destroys at the end of the frame (delay 0) or once `delay` seconds of game time have
  // passed. Accepts a GameObject or a single component. Null or gone: nothing happens.
  void Destroy(Object* o, float delay = 0.f);
  // Destroys now. Not allowed on an object whose behaviour is running further up the stack
  // unless that code no longer touches it.
  void DestroyImmediate(Object* o);
  void DontDestroyOnLoad(GameObject* go);
  // Scene builds and template instantiation defer Awake/OnEnable to their end.
  void BeginConstruction();
  void EndConstruction();

  const std::vector<GameObject*>& objects() const { return objects_; }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // The same into `out` (cleared first), a buffer the caller reuses every frame.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

  // --- scenes --------------------------------------------------------------------------
  // Scenes get build indices in registration order.
  void RegisterScene(std::string name, std::function<void()> build);
  const std::vector<SceneInfo>& scenes() const { return scenes_; }
  // Asks for a load; it is carried out at the start of the next frame. An unknown name
  // throws std::invalid_argument.
  void LoadScene(std::string_view name);
  void LoadScene(int buildIndex);
  // Carries out a load now (the runner's first scene; tests).
  void LoadSceneNow(std::string_view name);
  const std::string& activeSceneName() const { return activeScene_; }
  int activeSceneBuildIndex() const { return activeIndex_; }
  bool loadPending() const { return pendingLoad_ >= 0; }

  // --- routines, time, application ------------------------------------------------------
  RoutineScheduler& routines() { return routines_; }
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }

  void SetPaused(bool paused);    // OnApplicationPause to every active behaviour
  void SetFocused(bool focused);  // OnApplicationFocus
  bool paused() const { return paused_; }
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  struct AppSettings {
    int targetFrameRate = -1;
    bool runInBackground = false;
    int screenOrientation = 0;
    int sleepTimeout = -2;  // system setting
    int screenWidth = 1280, screenHeight = 720;
    int platform = 0;  // RuntimePlatform (application.h)
  } app;

  // Frames run so far.
  int frameCount() const { return time_.frameCount; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Behaviour;
  friend class Transform;

  void ApplyPendingLoad();
  void LoadNow(int index);
  void FlushStarts();
  void RunPhysicsSteps();
  void TickAll(unsigned mask);
  void ProcessDestruction();
  void DestroyTree(GameObject* go);
  void DestroyComponent(Component* c);
  void Awaken(Component* c);
  void Register(Component* c);
  void PropagateActivity(GameObject* go, bool parentActive);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void CompactLists();
  void Unlist(Behaviour* b);

  // Every component of one type (or derived from it) in the order a walk of the objects and
  // their components meets them, kept until any object or component comes or goes. Activity
  // and destruction are read at each lookup.
  struct Indexed {
    Component* component;
    void* cast;  // the component as the indexed type
    bool Live(bool includeInactive) const {
      return !component->destroyed_ &&
             (includeInactive || component->owner_->activeInHierarchy_);
    }
  };
  struct TypeIndex {
    const std::type_info* type;
    unsigned long long version;
    std::vector<Indexed> found;
  };
  template <class T>
  const std::vector<Indexed>& IndexOf() const;

  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<GameObject*> objects_;
  std::vector<Behaviour*> behaviours_;
  // The behaviours of each tick (update, physics, late), in the order of behaviours_.
  std::array<std::vector<Behaviour*>, 3> tickers_;
  std::vector<Behaviour*> pendingStart_;
  std::vector<Component*> pendingAwake_;
  std::vector<Object*> destroyQueue_;
  struct TimedDestroy {
    double at;
    Ref<Object> target;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<EngineSystem*> systems_;
  std::vector<SceneInfo> scenes_;
  mutable std::vector<TypeIndex> typeIndex_;
  RoutineScheduler routines_;
  TimeState time_;
  std::string activeScene_;
  int activeIndex_ = -1;
  int pendingLoad_ = -1;
  int constructionDepth_ = 0;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool listsDirty_ = false;
  Engine* previous_ = nullptr;
};

template <class T>
const std::vector<Engine::Indexed>& Engine::IndexOf() const {
  const std::type_info* type = &typeid(T);
  auto it = std::find_if(typeIndex_.begin(), typeIndex_.end(),
                         [&](const TypeIndex& i) { return i.type == type; });
  TypeIndex* index = it != typeIndex_.end() ? &*it : &typeIndex_.emplace_back(TypeIndex{type, 0, {}});
  if (index->version != GameObject::setVersion_) {
    index->found.clear();
    for (GameObject* go : objects_) {
      if (!go) continue;
      for (auto& c : go->components_)
        if (T* t = CastTo<T>(c.get())) index->found.push_back({c.get(), t});
    }
    index->version = GameObject::setVersion_;
  }
  return index->found;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  for (const Indexed& e : IndexOf<T>())
    if (e.Live(includeInactive)) return static_cast<T*>(e.cast);
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  FindObjectsOfType(out, includeInactive);
  return out;
}

template <class T>
void Engine::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  for (const Indexed& e : IndexOf<T>())
    if (e.Live(includeInactive)) out.push_back(static_cast<T*>(e.cast));
}

// Facades in the style game code is written in.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectsOfType<T>(includeInactive);
}
template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
  Engine::Current().FindObjectsOfType(out, includeInactive);
}
void Destroy(Object* o, float delay = 0.f);
void DestroyImmediate(Object* o);
void DontDestroyOnLoad(GameObject* go);

namespace SceneManager {
void LoadScene(std::string_view name);
void LoadScene(int buildIndex);
inline void LoadSceneAsync(std::string_view name) { LoadScene(name); }
inline void LoadSceneAsync(int buildIndex) { LoadScene(buildIndex); }
const std::string& activeSceneName();
int activeSceneBuildIndex();
}  // namespace SceneManager
