// The answer of the sensor library load, stored as a 32-bit integer. A failure number the
// Android side reports outside 1..4 is kept unchanged; everything but INIT_OK is a failure.
#pragma once

#include <cstdint>

enum NuitrackInitState : int32_t {
  INIT_OK = 0,
  INIT_NUITRACK_MANAGER_NOT_INSTALLED = 1,
  INIT_NUITRACK_RESOURCES_NOT_INSTALLED = 2,
  INIT_NUITRACK_SERVICE_ERROR = 3,
  INIT_NUITRACK_NOT_SUPPORTED = 4,
};
