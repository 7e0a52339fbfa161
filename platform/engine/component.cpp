/*
 * Connects components to the engine that drives them: simple queries go to the owning object,
 * while enabling and coroutines go through Engine::Current(). The owner must be set before these
 * calls.
 */
#include "platform/engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"

Transform* Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }
bool Component::CompareTag(std::string_view t) const { return owner_->tag == t; }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before Awake or on an inactive object only the flag changes; ActivateComponent reads it later,
  // so OnEnable cannot precede Awake.
  if (!awoken_ || destroyed_ || !owner_->activeInHierarchy()) return;
  Engine& e = Engine::Current();
  on ? e.ActivateComponent(this) : e.DeactivateComponent(this);
}

bool Component::isActiveAndEnabled() const { return liveEnabled_; }

std::string Component::ClassName() const {
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free. Ui::Button is then cut to Button.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
  std::string s = (status == 0 && name) ? name.get() : typeid(*this).name();
  if (auto p = s.rfind("::"); p != std::string::npos) s = s.substr(p + 2);
  return s;
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  if (!gameObject()->activeInHierarchy() || destroyed_) {
    Debug::LogError("engine: coroutine on " + name() + " not started: the object is inactive");
    return {};
  }
  // Both are passed because deactivation stops routines by object, while destroying a component
  // stops them by behaviour.
  return Engine::Current().routines().Start(std::move(routine), gameObject(), this);
}

void Behaviour::StopCoroutine(RoutineHandle handle) { Engine::Current().routines().Stop(handle); }

void Behaviour::StopAllCoroutines() { Engine::Current().routines().StopAllOf(this); }
