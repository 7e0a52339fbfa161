/*
 * Builds an object tree by running the stored recipe on a new root between BeginConstruction and
 * EndConstruction; Instantiate and Place differ only in the name they hand to Build.
 */
#include "platform/engine/prefab.h"

#include <stdexcept>

#include "platform/engine/engine.h"

GameObject* Prefab::Build(std::string objectName, const Vector3& p, const Quaternion& r,
                          Transform* parent) const {
  if (!recipe_) throw std::logic_error("instantiating an empty template");
  Engine& e = Engine::Current();
  e.BeginConstruction();
  GameObject* go = nullptr;
  try {
    go = GameObject::Create(std::move(objectName), parent);
    // Set before the recipe too, so a recipe that reads the root's pose finds the requested one.
    go->transform()->SetPositionAndRotation(p, r);
    recipe_(*go);
    // The recipe may have moved the root; the pose asked for wins.
    go->transform()->SetPositionAndRotation(p, r);
  } catch (...) {
    e.EndConstruction();
    throw;
  }
  e.EndConstruction();
  return go;
}

GameObject* Prefab::Instantiate(const Vector3& p, const Quaternion& r, Transform* parent) const {
  return Build(name_ + "(Clone)", p, r, parent);
}

GameObject* Prefab::Place(const Vector3& p, const Quaternion& r, Transform* parent) const {
  return Build(name_, p, r, parent);
}
