// Placed on objects of the sensorless variant; it does nothing.
#pragma once

#include "platform/engine/component.h"

class NoVicoVRModification : public Behaviour {};
