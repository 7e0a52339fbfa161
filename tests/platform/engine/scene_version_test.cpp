// The scene version grows with every change that scanning the objects by name or tag can see,
// and stays put for the changes of a steady frame (poses, activity).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace {
// One change made to a fresh engine and object, and whether the scene version must differ
// afterwards.
struct Case {
  const char* what;
  std::function<void(Engine&, GameObject*)> change;
  bool grows;
};
}  // namespace

TEST(SceneVersion, GrowsWithWhatNameAndTagScansSeeAndNotWithPosesOrActivity) {
  // Assigning counts even when the source is another object field, as in the copy of tag to name,
  // while merely reading must not count. Otherwise each scan would itself make the version move.
  const Case cases[] = {
      {"an object made", [](Engine&, GameObject*) { GameObject::Create("New"); }, true},
      {"a destruction asked for", [](Engine& e, GameObject* go) { e.Destroy(go); }, true},
      {"an object deleted", [](Engine& e, GameObject* go) { e.DestroyImmediate(go); }, true},
      {"a name assigned", [](Engine&, GameObject* go) { go->name = "Other"; }, true},
      {"a tag assigned", [](Engine&, GameObject* go) { go->tag = std::string("Ball"); }, true},
      {"a name copied", [](Engine&, GameObject* go) { go->name = go->tag; }, true},
      {"a pose changed",
       [](Engine&, GameObject* go) {
         // Position and scale are both set, so the case fails if either of them moves the version.
         go->transform()->SetPosition({1, 2, 3});
         go->transform()->SetLocalScale({2, 2, 2});
       },
       false},
      {"activity changed", [](Engine&, GameObject* go) { go->SetActive(false); }, false},
      {"names and tags read",
       [](Engine&, GameObject* go) {
         const std::string copy = go->name + "(Clone)";
         EXPECT_TRUE(go->CompareTag("Untagged"));
         EXPECT_EQ(copy, "Thing(Clone)");
       },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new engine for each case keeps a destroyed or renamed object from affecting the next one.
    Engine engine;
    GameObject* go = GameObject::Create("Thing");
    // Taken after "Thing" is made, because making an object moves the version too and would hide
    // whether the change did.
    const uint64_t before = Object::sceneVersion();
    k.change(engine, go);
    // Only a difference is asked for, so a change may move the version by more than one.
    EXPECT_EQ(Object::sceneVersion() != before, k.grows);
  }
}
