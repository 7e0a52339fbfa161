// Placeholder beside IMUMarkerRotation: no fields, no operations.
#pragma once

#include "platform/engine/component.h"

class IMUMarkerRotationFollower : public Behaviour {};
