// Writes RGBA pictures (rows from the top) as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Throws std::runtime_error naming the path when the file cannot be written, and
// std::invalid_argument when the byte count does not match the size.
void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
