// Templates: a named recipe that builds an object tree. Instantiating one builds a fresh
// copy named "<name>(Clone)" at a pose; Awake and OnEnable of its components run once the
// whole copy is built, so values the recipe places are set before them.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/game_object.h"

class Prefab {
 public:
  using Recipe = std::function<void(GameObject& root)>;
  Prefab() = default;
  Prefab(std::string name, Recipe recipe) : name_(std::move(name)), recipe_(std::move(recipe)) {}

  explicit operator bool() const { return static_cast<bool>(recipe_); }
  const std::string& name() const { return name_; }

  // Builds a copy. Throws std::logic_error on an empty template. `parent` is borrowed.
  GameObject* Instantiate(const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr) const;
  GameObject* Instantiate() const { return Instantiate(Vec3::zero, Quat::identity); }
  // Builds the object under the template's own name (scene set-ups placing an instance).
  GameObject* Place(const Vector3& position, const Quaternion& rotation,
                    Transform* parent = nullptr) const;

 private:
  GameObject* Build(std::string objectName, const Vector3& p, const Quaternion& r,
                    Transform* parent) const;
  std::string name_;
  Recipe recipe_;
};

inline GameObject* Instantiate(const Prefab& prefab, const Vector3& position,
                               const Quaternion& rotation, Transform* parent = nullptr) {
  return prefab.Instantiate(position, rotation, parent);
}
