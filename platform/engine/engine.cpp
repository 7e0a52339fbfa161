/*
 * Owns the game objects and drives them through frames, scene loads and destruction. Components
 * enter through Register, are woken and activated, wait in pendingStart_ for Start, and are then
 * ticked from one list per tick kind. Removal during a frame only nulls list slots, so loops
 * running by index stay valid; CompactLists closes the gaps later. Destroy queues work for the end
 * of the frame, while DestroyImmediate acts at once. The free functions at the end reach whichever
 * engine is current.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/debug_log.h"

namespace {
Engine* g_current = nullptr;
}

Engine::Engine() {
  // Engines nest like a stack: the newest is current, and its destructor brings back the one
  // before. They must therefore be destroyed in reverse order of creation.
  previous_ = g_current;
  g_current = this;
  GameLog::Get().SetClock(0);
}

Engine::~Engine() {
  // Destroy every root object; children go with their roots.
  std::vector<GameObject*> roots;
  // The roots are gathered first because DestroyTree changes objects_ and runs game code.
  // g_current is restored last, so OnDestroy calls can still reach this engine.
  for (GameObject* go : objects_)
    if (go && !go->transform()->parent()) roots.push_back(go);
  for (GameObject* go : roots) DestroyTree(go);
  for (GameObject* go : objects_) delete go;  // none left normally
  g_current = previous_;
}

Engine& Engine::Current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

// The engine keeps a bare pointer and does not delete it, so a system must be removed before it
// dies. Systems run in the order they were added.
void Engine::AddSystem(EngineSystem* s) { systems_.push_back(s); }

void Engine::RemoveSystem(EngineSystem* s) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

// ---------------------------------------------------------------------------------------
// The frame. Everything the engine does happens here, in this order:
//   1. a scene load asked for in the previous frame is carried out (objects not kept across
//      loads are destroyed, the new scene is built, its creation calls run);
//   2. start calls for behaviours that have not started;
//   3. as many physics steps as the accumulated game time asks for, each:
//        physics ticks -> systems' physics step (the Bullet step, then trigger and collision
//        calls) -> routines waiting for the physics step;
//   4. input (systems);
//   5. frame ticks -> routines waiting a frame, seconds or a condition;
//   6. animation and the IK pass (systems: the AnimationSystem evaluates each enabled Animator:
//      its state machine and clip events, the pose, then OnAnimatorIK to the behaviours on its
//      object, then its hand and foot goals and look-at);
//   7. late ticks;
//   8. rendering (systems);
//   9. routines waiting for the end of the frame;
//  10. timed and deferred destruction.
// Start calls also run before each tick loop, so a behaviour created during the frame starts
// before its first tick of any kind.
// ---------------------------------------------------------------------------------------
void Engine::Frame(double unscaledDt) {
  time_.unscaledDeltaTime = static_cast<float>(unscaledDt);
  time_.unscaledTime += unscaledDt;
  // The cap is applied before the scale: with a maximum of 0.1 and a timeScale of 0.5, a frame of
  // 0.3 s advances the game by 0.05 s. The cap also bounds how many physics steps one slow frame
  // can ask for.
  double dt = std::min<double>(unscaledDt, time_.maximumDeltaTime) * time_.timeScale;
  time_.deltaTime = static_cast<float>(dt);
  time_.time += dt;
  time_.accumulator += dt;
  // The log follows unscaled time, so its stamps keep moving while timeScale is 0.
  GameLog::Get().SetClock(time_.unscaledTime);
  routines_.SetClock(time_.time, time_.unscaledTime);

  ApplyPendingLoad();                                                   // 1
  FlushStarts();                                                        // 2
  RunPhysicsSteps();                                                    // 3
  for (EngineSystem* s : systems_) s->OnInput();                        // 4
  FlushStarts();                                                        // 5
  TickAll(kTickUpdate);
  routines_.Resume(ResumePoint::Frame, time_.time, time_.unscaledTime);
  for (EngineSystem* s : systems_) s->OnAnimate();                      // 6
  FlushStarts();                                                        // 7
  TickAll(kTickLateUpdate);
  for (EngineSystem* s : systems_) s->OnRender();                       // 8
  routines_.Resume(ResumePoint::EndOfFrame, time_.time, time_.unscaledTime);  // 9
  ProcessDestruction();                                                 // 10
  routines_.Compact();
  ++time_.frameCount;
}

void Engine::RunPhysicsSteps() {
  const float step = time_.fixedDeltaTime;
  // Game time minus the unspent accumulator is the moment the last physics step reached, so
  // fixedTime goes on from there rather than from the frame's own time.
  double stepTime = time_.time - time_.accumulator;
  // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 is carried to the next frame.
  // The small tolerance keeps rounding from putting off a step that is due.
  while (time_.accumulator >= step - 1e-9) {
    time_.accumulator -= step;
    stepTime += step;
    time_.fixedTime = stepTime;
    time_.inFixedTimeStep = true;
    FlushStarts();
    TickAll(kTickFixedUpdate);
    for (EngineSystem* s : systems_) s->OnPhysicsStep(step);
    ++time_.physicsStepCount;
    time_.inFixedTimeStep = false;
    routines_.Resume(ResumePoint::Physics, time_.time, time_.unscaledTime);
  }
}

namespace {
// Turns the flags 1, 2 and 4 into the indices 0, 1 and 2 of tickers_; it expects a single flag.
size_t TickSlot(unsigned mask) {
  return mask == kTickUpdate ? 0 : mask == kTickFixedUpdate ? 1 : 2;
}
}  // namespace

void Engine::TickAll(unsigned mask) {
  const std::vector<Behaviour*>& list = tickers_[TickSlot(mask)];
  // The length is fixed up front, so a behaviour added during this loop waits for the next pass.
  // Slots may turn null meanwhile when something is destroyed.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (!b || !b->started_ || !b->liveEnabled_) continue;
    switch (mask) {
      case kTickUpdate: b->Update(); break;
      case kTickFixedUpdate: b->FixedUpdate(); break;
      case kTickLateUpdate: b->LateUpdate(); break;
      default: break;
    }
  }
}

void Engine::FlushStarts() {
  // The size is read anew on each turn because Start may create or enable behaviours, and those
  // start in this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i];
    if (!b) continue;
    // The slot and the queued flag are cleared before Start runs, so a behaviour dropped here for
    // being disabled can be queued again by ActivateComponent.
    pendingStart_[i] = nullptr;
    b->queuedForStart_ = false;
    if (b->started_ || !b->liveEnabled_) continue;  // re-queued when enabled again
    b->started_ = true;
    b->Start();
  }
  pendingStart_.clear();
}

// --- objects ---------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
  auto* go = new GameObject();
  go->name = std::move(name);
  auto t = std::make_unique<Transform>();
  // The Transform is marked awake and live by hand and never passes through Register. It stays in
  // slot 0 of components_, which is why PropagateActivity begins at index 1.
  t->owner_ = go;
  t->awoken_ = true;
  t->liveEnabled_ = true;
  go->transform_ = t.get();
  go->components_.push_back(std::move(t));
  objects_.push_back(go);
  ++GameObject::setVersion_;
  if (parent) go->transform_->SetParent(parent, false);
  return go;
}

// ticks_ must already be set, since it picks the tick lists here: a value of 5 enters the Update
// and LateUpdate lists. While something is being built, Awake is put off until EndConstruction. A
// component on an inactive object is woken later by PropagateActivity.
void Engine::Register(Component* c) {
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    behaviours_.push_back(b);
    for (unsigned mask : {kTickUpdate, kTickFixedUpdate, kTickLateUpdate})
      if (b->ticks_ & mask) tickers_[TickSlot(mask)].push_back(b);
  }
  if (constructionDepth_ > 0) {
    pendingAwake_.push_back(c);
  } else if (c->owner_->activeInHierarchy_) {
    Awaken(c);
  }
}

void Engine::BeginConstruction() { ++constructionDepth_; }

void Engine::EndConstruction() {
  // Only the outermost call wakes the components, so a template instantiated inside a scene build
  // waits for the whole scene.
  if (--constructionDepth_ > 0) return;
  // Awake may build more objects and so run this walk again from inside; awoken_ keeps each
  // component from waking twice. Components on inactive objects are passed over and woken once
  // their object becomes active.
  for (size_t i = 0; i < pendingAwake_.size(); ++i) {
    Component* c = pendingAwake_[i];
    if (c && !c->destroyed_ && c->owner_->activeInHierarchy_) Awaken(c);
  }
  pendingAwake_.clear();
}

void Engine::Awaken(Component* c) {
  if (c->awoken_) return;
  // Set before the call, so that activity changes made inside Awake do not start it again.
  c->awoken_ = true;
  c->Awake();
  if (!c->destroyed_) ActivateComponent(c);
}

void Engine::ActivateComponent(Component* c) {
  // All conditions are tested here, so callers may ask freely: a component that is already live,
  // disabled, destroyed, not yet awake or on an inactive object is left alone.
  if (c->liveEnabled_ || !c->enabled_ || c->destroyed_ || !c->awoken_ ||
      !c->owner_->activeInHierarchy_)
    return;
  c->liveEnabled_ = true;
  c->OnEnable();
  // started_ is never reset, so enabling again calls OnEnable but not Start. queuedForStart_
  // prevents a second entry when a behaviour is switched off and on before its start.
  if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->started_ && !b->queuedForStart_) {
    b->queuedForStart_ = true;
    pendingStart_.push_back(b);
  }
}

void Engine::DeactivateComponent(Component* c) {
  if (!c->liveEnabled_) return;
  c->liveEnabled_ = false;
  if (dynamic_cast<Transform*>(c)) return;
  c->OnDisable();
}

// An object is active only if it and all its ancestors are. The walk stops where the result does
// not change, so a child switched off itself stays off, and its subtree untouched, when the parent
// is switched on.
void Engine::PropagateActivity(GameObject* go, bool parentActive) {
  bool now = parentActive && go->activeSelf_;
  if (now == go->activeInHierarchy_) return;
  go->activeInHierarchy_ = now;
  // Routines stop before the OnDisable calls and before the children are visited.
  if (!now && go->routineCount_ > 0) routines_.StopAllOwnedBy(go);
  for (size_t i = 1; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (now) {
      c->awoken_ ? ActivateComponent(c) : Awaken(c);
    } else {
      DeactivateComponent(c);
    }
    if (go->activeInHierarchy_ != now) return;  // a call changed it again; that call won
  }
  for (size_t i = 0; i < go->transform_->children_.size(); ++i)
    PropagateActivity(go->transform_->children_[i]->gameObject(), now);
}

void Engine::Destroy(Object* o, float delay) {
  if (!o) return;
  if (delay > 0.f) {
    // The deadline is in scaled game time, so it does not approach while timeScale is 0. The Ref
    // lets ProcessDestruction notice a target that has gone before its time.
    timedDestroys_.push_back({time_.time + delay, Ref<Object>(o)});
    return;
  }
  // A second request is ignored, so an object enters the queue once.
  if (o->destructionPending_) return;
  o->MarkDestructionPending();
  destroyQueue_.push_back(o);
  // The queue holds raw pointers; DestroyImmediate removes them (see below).
}

void Engine::DestroyImmediate(Object* o) {
  if (!o) return;
  // The queue entry is cleared first, or ProcessDestruction would later follow a pointer to freed
  // memory.
  std::replace(destroyQueue_.begin(), destroyQueue_.end(), o, static_cast<Object*>(nullptr));
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    DestroyTree(go);
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    DestroyComponent(c);
  }
}

void Engine::ProcessDestruction() {
  for (size_t i = 0; i < timedDestroys_.size();) {
    if (!timedDestroys_[i].target) {
      // The last entry fills the gap and i stays put, so the moved entry is examined next. Order
      // among timed entries is not kept.
      timedDestroys_[i] = timedDestroys_.back();
      timedDestroys_.pop_back();
    } else if (timedDestroys_[i].at <= time_.time + 1e-6) {
      // This only queues the target; the loop below destroys it in the same call.
      Destroy(timedDestroys_[i].target.get());
      timedDestroys_[i] = timedDestroys_.back();
      timedDestroys_.pop_back();
    } else {
      ++i;
    }
  }
  // OnDestroy may call Destroy again; such requests land at the end of the queue and are handled
  // in this pass.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    Object* o = destroyQueue_[i];
    if (!o) continue;
    destroyQueue_[i] = nullptr;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
      DestroyTree(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      DestroyComponent(c);
    }
  }
  destroyQueue_.clear();
  if (listsDirty_) CompactLists();
}

namespace {
// Parents come before their children in out; DestroyTree relies on this when it deletes in
// reverse.
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* child : go->transform()->children()) CollectTree(child->gameObject(), out);
}
void ClearSlot(std::vector<Behaviour*>& v, Behaviour* b) {
  std::replace(v.begin(), v.end(), b, static_cast<Behaviour*>(nullptr));
}
}  // namespace

void Engine::Unlist(Behaviour* b) {
  ClearSlot(behaviours_, b);
  ClearSlot(pendingStart_, b);
  for (unsigned mask : {kTickUpdate, kTickFixedUpdate, kTickLateUpdate})
    if (b->ticks_ & mask) ClearSlot(tickers_[TickSlot(mask)], b);
}

void Engine::DestroyTree(GameObject* root) {
  // Disable the whole subtree first, then destroy every component, then free the objects.
  if (root->activeInHierarchy_) {
    // Switching the root off for a moment makes PropagateActivity deactivate the whole subtree,
    // with OnDisable calls and routines stopped. The object's own flag is then put back.
    bool self = root->activeSelf_;
    root->activeSelf_ = false;
    PropagateActivity(root, true);
    root->activeSelf_ = self;
  }
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  for (GameObject* go : tree) {
    go->MarkDestructionPending();
    if (go->routineCount_ > 0) routines_.StopAllOwnedBy(go);
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      go->ComponentsChanged();
      // Components that never woke get no OnDestroy, so the call always pairs with an earlier
      // Awake. No object of the tree has been freed by this loop, so these calls can still look at
      // their neighbours.
      if (c->awoken_ && !dynamic_cast<Transform*>(c)) c->OnDestroy();
    }
  }
  if (Transform* p = root->transform_->parent_) {
    auto& siblings = p->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), root->transform_), siblings.end());
    root->transform_->parent_ = nullptr;
    root->transform_->Moved();
  }
  for (GameObject* go : tree) {
    for (auto& c : go->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        Unlist(b);
      }
      std::replace(pendingAwake_.begin(), pendingAwake_.end(), c.get(),
                   static_cast<Component*>(nullptr));
      // A part of the tree may have been queued on its own: if parent and child were both passed
      // to Destroy, the child's entry is nulled here and the queue loop skips it.
      std::replace(destroyQueue_.begin(), destroyQueue_.end(), static_cast<Object*>(c.get()),
                   static_cast<Object*>(nullptr));
    }
    std::replace(objects_.begin(), objects_.end(), go, static_cast<GameObject*>(nullptr));
    std::replace(destroyQueue_.begin(), destroyQueue_.end(), static_cast<Object*>(go),
                 static_cast<Object*>(nullptr));
  }
  listsDirty_ = true;
  ++GameObject::setVersion_;
  // Children are deleted before their parents.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    (*it)->transform_->children_.clear();
    delete *it;
  }
}

void Engine::DestroyComponent(Component* c) {
  if (c->destroyed_) return;
  // Each object needs its Transform for as long as it lives, so it goes only with the whole
  // object.
  if (dynamic_cast<Transform*>(c)) throw std::logic_error("a Transform cannot be destroyed");
  GameObject* go = c->owner_;
  // OnDisable comes first, while the component still counts as alive; routines and tick lists are
  // cleared next, and OnDestroy follows. Erasing the entry from components_ then frees the
  // component, so c must not be used after that.
  DeactivateComponent(c);
  c->destroyed_ = true;
  go->ComponentsChanged();
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    routines_.StopAllOf(b);
    Unlist(b);
    listsDirty_ = true;
  }
  if (c->awoken_) c->OnDestroy();
  std::replace(pendingAwake_.begin(), pendingAwake_.end(), c, static_cast<Component*>(nullptr));
  auto& comps = go->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it) {
    if (it->get() == c) {
      comps.erase(it);
      go->ComponentsChanged();
      break;
    }
  }
}

// Closing gaps shifts later entries, so this must not run while a loop walks these lists by index.
void Engine::CompactLists() {
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  for (auto* list : {&behaviours_, &tickers_[0], &tickers_[1], &tickers_[2]})
    list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
  listsDirty_ = false;
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // The mark goes on the root because LoadNow looks at roots only; keeping a child therefore keeps
  // its whole tree.
  go->transform()->root()->gameObject()->kept_ = true;
}

// --- scenes ----------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, std::function<void()> build) {
  int index = static_cast<int>(scenes_.size());
  scenes_.push_back({std::move(name), index, std::move(build)});
}

void Engine::LoadScene(std::string_view name) {
  for (auto& s : scenes_) {
    if (s.name == name) {
      // Only the request is noted, and the next Frame carries it out. Of several requests before
      // then, the last one wins.
      pendingLoad_ = s.buildIndex;
      return;
    }
  }
  throw std::invalid_argument("unknown scene: " + std::string(name));
}

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size()))
    throw std::invalid_argument("no scene with build index " + std::to_string(buildIndex));
  pendingLoad_ = buildIndex;
}

void Engine::LoadSceneNow(std::string_view name) {
  LoadScene(name);
  ApplyPendingLoad();
}

void Engine::ApplyPendingLoad() {
  if (pendingLoad_ < 0) return;
  int index = pendingLoad_;
  // Cleared before loading, so a load asked for while the new scene is being built is kept for the
  // next frame.
  pendingLoad_ = -1;
  LoadNow(index);
}

void Engine::LoadNow(int index) {
  // Systems are told while the old objects still exist.
  for (EngineSystem* s : systems_) s->OnSceneUnloading();
  std::vector<GameObject*> doomed;
  for (GameObject* go : objects_)
    if (go && !go->transform()->parent() && !go->kept_) doomed.push_back(go);
  for (GameObject* go : doomed) DestroyTree(go);
  CompactLists();
  const SceneInfo& info = scenes_[static_cast<size_t>(index)];
  activeScene_ = info.name;
  activeIndex_ = index;
  time_.levelLoadTime = time_.time;
  BeginConstruction();
  try {
    if (info.build) info.build();
  } catch (...) {
    // Even a failed build must bring the depth back down, or later components would never be
    // woken. What was built so far is woken before the exception goes on.
    EndConstruction();
    throw;
  }
  EndConstruction();
  Debug::Log("engine: scene loaded " + info.name);
}

// --- application -------------------------------------------------------------------------

void Engine::SetPaused(bool paused) {
  paused_ = paused;
  const size_t n = behaviours_.size();
  // Disabled behaviours hear this too: an awake component on an active object is enough. Those
  // added during the calls are left out.
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = behaviours_[i]; b && b->owner_->activeInHierarchy_ && b->awoken_)
      b->OnApplicationPause(paused);
}

void Engine::SetFocused(bool focused) {
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = behaviours_[i]; b && b->owner_->activeInHierarchy_ && b->awoken_)
      b->OnApplicationFocus(focused);
}

// --- facades ---------------------------------------------------------------------------

void Destroy(Object* o, float delay) { Engine::Current().Destroy(o, delay); }
void DestroyImmediate(Object* o) { Engine::Current().DestroyImmediate(o); }
void DontDestroyOnLoad(GameObject* go) { Engine::Current().DontDestroyOnLoad(go); }

namespace SceneManager {
// The scene changes at the start of the next Frame, so the caller's current tick finishes in the
// old one.
void LoadScene(std::string_view name) { Engine::Current().LoadScene(name); }
void LoadScene(int buildIndex) { Engine::Current().LoadScene(buildIndex); }
const std::string& activeSceneName() { return Engine::Current().activeSceneName(); }
int activeSceneBuildIndex() { return Engine::Current().activeSceneBuildIndex(); }
}  // namespace SceneManager
