/*
 * Chooses the camera once, from LoadNextSceneTimed::TVversion, so that flag must be set before
 * this Start runs.
 */
#include "sensorlink/tv_mode_switcher.h"

#include "platform/engine/engine.h"
#include "sensorlink/load_next_scene_timed.h"

void TVModeSwitcher::Start() {
  if (!LoadNextSceneTimed::TVversion) {
    Destroy(gameObject());
    return;
  }
  camera2x->SetActive(false);
  for (GameObject* go : otherDisableObjects) go->SetActive(false);
  cameraTV->SetActive(true);
}
