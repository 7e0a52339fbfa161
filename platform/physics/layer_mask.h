// The 32 object layers and masks of them. A GameObject's `layer` is a plain number read at the
// moment of use (ray casts read it for every query), so changing it takes effect at once.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

struct LayerMask {
  static constexpr int kLayerCount = 32;

  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int bits) : value(bits) {}  // NOLINT: masks are used as plain ints too
  constexpr operator int() const { return value; }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && (value & (1 << layer)) != 0;
  }

  // Layer number of a name, -1 for a name no layer has.
  static int NameToLayer(std::string_view name);
  // Name of a layer, "" for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  // Names a free layer (3 and 7 to 31). The built-in layers ("Default" 0, "TransparentFX" 1,
  // "Ignore Raycast" 2, "Water" 4, "UI" 5, "empty" 6) keep their names; renaming one or naming
  // a layer outside 0..31 throws std::invalid_argument. An empty name clears a free layer.
  static void SetLayerName(int layer, std::string name);
};
