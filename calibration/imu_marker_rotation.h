// Placeholders of a marker-orientation pair: no fields, no operations.
#pragma once

#include "platform/engine/component.h"

class IMUMarkerRotation : public Behaviour {};
