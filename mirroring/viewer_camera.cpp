/*
 * Places its own transform behind the target while one is set.
 */
#include "mirroring/viewer_camera.h"

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"

void SpectatorCamera::LateUpdate() {
  if (Transform* eye = target) PlaceBehind(*transform(), *eye, offset);
}
