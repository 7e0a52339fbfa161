/*
 * Keeps the layer names in one table shared by the whole process and translates between names,
 * numbers and bit masks. Lookups scan the table, so a name set through SetLayerName is found from
 * the next call on.
 */
#include "platform/physics/layer_mask.h"

#include <array>
#include <stdexcept>

namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[6] = "empty";
    return n;
  }();
  return names;
}

bool BuiltIn(int layer) { return layer <= 2 || (layer >= 4 && layer <= 6); }
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match layer 3.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return "";
  return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  // "Default" and "Water" give 1 | 16 = 17.
  int mask = 0;
  for (std::string_view n : names)
    if (int layer = NameToLayer(n); layer >= 0) mask |= 1 << layer;
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount)
    throw std::invalid_argument("no layer " + std::to_string(layer));
  // Needs the range check first, because BuiltIn also returns true for negative numbers.
  if (BuiltIn(layer))
    throw std::invalid_argument("layer " + std::to_string(layer) + " is built in");
  Names()[static_cast<size_t>(layer)] = std::move(name);
}
