/*
 * Builds a JSON snapshot of the current engine's scene and writes it to disk. The walk starts at
 * objects without a parent and goes down depth first, appending to one flat array, so a parent
 * comes before its descendants and the hierarchy survives only in the path strings. Clock values,
 * the active scene name and the preferences are added around that array.
 */
#include "platform/engine/scene_dump.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/atomic_write.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"

namespace {
// Prepends ancestor names while climbing, so c under b under a gives "a/b/c". Siblings with the
// same name share a path.
std::string PathOf(const Transform* t) {
  std::string p = t->name();
  for (const Transform* a = t->parent(); a; a = a->parent()) p = a->name() + "/" + p;
  return p;
}

void DumpTree(const GameObject* go, nlohmann::json& out) {
  const Transform* t = go->transform();
  Vector3 p = t->position();
  Quaternion r = t->rotation();
  Vector3 s = t->localScale();
  nlohmann::json o = {{"path", PathOf(t)},
                      {"name", go->name},
                      {"tag", go->tag},
                      {"layer", go->layer},
                      {"active", go->activeSelf()},
                      {"activeInHierarchy", go->activeInHierarchy()},
                      {"position", {p.x, p.y, p.z}},
                      {"rotation", {r.x, r.y, r.z, r.w}},
                      {"scale", {s.x, s.y, s.z}}};
  nlohmann::json comps = nlohmann::json::array();
  for (auto& c : go->components()) {
    comps.push_back(c->ClassName());
    // The first component that offers text wins; later ones are ignored, and without one the key
    // is absent.
    if (auto text = c->DisplayText(); text && !o.contains("text")) o["text"] = *text;
  }
  o["components"] = std::move(comps);
  out.push_back(std::move(o));
  for (const Transform* child : t->children()) DumpTree(child->gameObject(), out);
}
}  // namespace

std::string SceneDumpJson() {
  Engine& e = Engine::Current();
  nlohmann::json objects = nlohmann::json::array();
  // Starting only at roots keeps a child from being listed twice, once by this loop and once by
  // the recursion.
  for (const GameObject* go : e.objects())
    if (go && !go->transform()->parent()) DumpTree(go, objects);
  // The preferences arrive as JSON text and are parsed so that they nest as an object, not as a
  // quoted string.
  nlohmann::json dump = {{"time", e.time().unscaledTime},
                         {"frame", e.time().frameCount},
                         {"activeScene", e.activeSceneName()},
                         {"objects", std::move(objects)},
                         {"prefs", nlohmann::json::parse(PreferencesStore::DumpJson())}};
  return dump.dump(1);
}

void WriteSceneDump(const std::string& path) {
  // The returned string is the reason for failure; empty means the file was written.
  const std::string why = WriteFileAtomically(path, SceneDumpJson() + "\n");
  if (!why.empty()) throw std::runtime_error("cannot write the scene dump to " + path + ": " + why);
}
