// A marker component without fields or behaviour; scenes may carry it and nothing looks it up.
#pragma once

#include "platform/engine/component.h"

class MarkerData : public Component {
 public:
  std::string ClassName() const override { return "MarkerData"; }
};
