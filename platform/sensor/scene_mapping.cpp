/*
 * Gives every caller the same changeable scene mapping, made at the first call.
 */
#include "platform/sensor/scene_mapping.h"

SceneMapping& SceneMapping::Current() {
  static SceneMapping m;
  return m;
}
