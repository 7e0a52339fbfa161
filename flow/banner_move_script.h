// Placed on the sensorless arcade banner; it does nothing.
#pragma once

#include "platform/engine/component.h"

class BannerMoveScript : public Behaviour {};
