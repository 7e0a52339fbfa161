/*
 * Encodes a picture as PNG in memory with stb_image_write, then hands the bytes to
 * WriteFileAtomically in one piece.
 */
#include "platform/render/png_writer.h"

#include <stdexcept>

#include "platform/engine/atomic_write.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // The encoder is not told the vector's size, so a mismatch must stop here; size_t keeps the
  // product from overflowing int.
  if (width < 1 || height < 1 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    throw std::invalid_argument("picture bytes do not match " + std::to_string(width) + "x" +
                                std::to_string(height));
  int size = 0;
  unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &size);
  if (!png) throw std::runtime_error("cannot encode the picture " + path);
  const std::string why =
      WriteFileAtomically(path, std::string(reinterpret_cast<const char*>(png), size_t(size)));
  // Freed before the throw below, so a reported write error does not leak the buffer.
  STBIW_FREE(png);
  if (!why.empty()) throw std::runtime_error("cannot write the picture " + path + ": " + why);
}
