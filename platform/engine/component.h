// Components and behaviours.
//
// A Component belongs to one GameObject and lives as long as it (or until destroyed on its
// own). A Behaviour is a component the engine calls at fixed moments; the order of those calls
// within a frame is written down once, in Engine::Frame (engine.cpp).
//
// Lifecycle of one component: Awake (once, when its object is first active; deferred to the
// end of a scene build or template instantiation so that placed values are set) -> OnEnable
// (each time it becomes active and enabled) -> Start (once, before its first tick) -> ticks ->
// OnDisable -> OnDestroy.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/contact.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class GameObject;
class Transform;
class Collider;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  // Enabled flag. Transforms ignore it. Changing it calls OnEnable/OnDisable when the object is
  // active.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Class name as it appears in the scene dump.
  virtual std::string ClassName() const;
  // Text this component shows, if it shows text (scene dump).
  virtual std::optional<std::string> DisplayText() const { return std::nullopt; }

  // Lifecycle calls (see the header comment). Engine components (colliders, renderers) use them
  // too.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class Behaviour;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool liveEnabled_ = false;  // OnEnable called and OnDisable not yet
  bool destroyed_ = false;    // OnDestroy called
};

// Flags telling the engine which ticks a behaviour class overrides, so that it skips the rest.
enum TickMask : unsigned {
  kTickUpdate = 1,
  kTickFixedUpdate = 2,
  kTickLateUpdate = 4,
};

class Behaviour : public Component {
 public:
  virtual void Start() {}
  virtual void Update() {}                               // frame tick
  virtual void FixedUpdate() {}                          // physics tick
  virtual void LateUpdate() {}                           // late tick
  virtual void OnAnimatorIK(int layer) { (void)layer; }  // animation system's IK pass

  // Contacts, delivered after each physics step to the behaviours of both objects.
  virtual void OnTriggerEnter(Collider* other) { (void)other; }
  virtual void OnTriggerStay(Collider* other) { (void)other; }
  virtual void OnTriggerExit(Collider* other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& c) { (void)c; }
  virtual void OnCollisionStay(const Collision& c) { (void)c; }
  virtual void OnCollisionExit(const Collision& c) { (void)c; }

  // Application focus and pause (window focus, minimising, the phone's pause).
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }

  // Timed routines run with this behaviour's object: they stop when the object is destroyed
  // or deactivated, not when this behaviour is disabled. The routine runs at once until its
  // first wait.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  bool started() const { return started_; }
  // Whether this behaviour's class overrides any of the trigger calls (behaviours not added
  // through AddComponent<T> count as doing so): the physics layer leaves out trigger pairs
  // that nobody hears.
  bool hearsTriggers() const { return hearsTriggers_; }

 private:
  friend class Engine;
  friend class GameObject;
  unsigned ticks_ = 0;
  bool hearsTriggers_ = true;
  bool started_ = false;
  bool queuedForStart_ = false;
};
