// The scene dump: {"time", "frame", "activeScene", "objects": [...], "prefs": {...}}; each
// object: path, name, tag, layer, active, activeInHierarchy, position, rotation (x, y, z, w),
// scale (local), components (class names) and, for objects that show text, text.
#pragma once

#include <string>

std::string SceneDumpJson();
// Writes the dump; throws std::runtime_error when the file cannot be written.
void WriteSceneDump(const std::string& path);
