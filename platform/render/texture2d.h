// A 2D texture: pixels kept in memory, uploaded to the GPU by the renderer after Apply().
// Textures are shared (std::shared_ptr); materials and UI images hold them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/color.h"

enum class TextureFormat { RGBA32, ARGB32, RGBAFloat };
// How texture coordinates outside 0..1 are read: the edge pixel, or the picture tiled.
enum class TextureWrapMode { Clamp, Repeat };
// How the picture is read between pixels up close: the nearest pixel, or blended.
enum class FilterMode { Point, Bilinear };

class Texture2D {
 public:
  // A texture of width x height pixels, all transparent black. Sizes below 1 throw
  // std::invalid_argument. With `mipChain` the renderer keeps halved copies of the picture
  // for surfaces seen from afar (grass, nets); set it for textures that rarely change.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32,
            bool mipChain = false);
  static std::shared_ptr<Texture2D> Create(int width, int height,
                                           TextureFormat format = TextureFormat::RGBA32,
                                           bool mipChain = false);
  // A texture whose pixels `maker` draws (with the setters below) when they are first read or
  // changed: by the renderer's upload, GetPixel, a screenshot. Until then no pixel buffer is
  // kept, so a run that never draws pays nothing. Its size, filter and wrap are known at once;
  // it counts as applied (the maker itself does not Apply). Main thread only: the first read runs
  // the maker on the reader's thread.
  using Maker = std::function<void(Texture2D&)>;
  static std::shared_ptr<Texture2D> CreateLazy(int width, int height, Maker maker,
                                               bool mipChain = false);
  // A texture that a camera draws into (Camera::targetTexture): the GL renderer keeps its
  // pixels on the GPU and draws them when a picture is made. Read on the CPU it is opaque black.
  static std::shared_ptr<Texture2D> CreateRenderTarget(int width, int height);
  bool isRenderTarget() const { return renderTarget_; }
  // Pixels drawn by makers so far in this process (tests).
  static uint64_t PixelsMade();
  ~Texture2D();
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }
  TextureWrapMode wrapMode = TextureWrapMode::Clamp;
  FilterMode filterMode = FilterMode::Point;

  // Pixel buffers are row by row from the first (bottom) row; their length must be
  // width * height (else std::invalid_argument). Nothing shows until Apply().
  void SetPixels(std::span<const Color> pixels);
  void SetPixels32(std::span<const Color32> pixels);
  void SetPixel(int x, int y, const Color& c);  // out of range: ignored
  Color GetPixel(int x, int y) const;           // out of range: clamped to the edge
  std::vector<Color> GetPixels() const;
  // Marks the pixels for upload; the renderer uploads once per change.
  void Apply();
  // Increases on every Apply (the renderer compares it with what it uploaded).
  uint64_t version() const { return version_; }
  // Pixels as 8-bit RGBA (what is uploaded), width * height * 4 bytes.
  const std::vector<uint8_t>& rgba8() const {
    Make();
    return rgba8_;
  }
  // Whether any applied pixel is less than fully opaque (a texture without any is drawn with
  // the opaque surfaces). Looked up once per Apply.
  bool HasTransparency() const;

 private:
  // 8-bit pixels (SetPixels32) go straight to the upload buffer; the float pixels are made from
  // them only when read.
  void MakeFloats() const;
  Texture2D(int width, int height, bool mipChain, Maker maker);
  // Runs a pending maker, the pixel buffers made first.
  void Make() const {
    if (maker_) RunMaker();
  }
  void RunMaker() const;
  void Allocate() const;
  void ToBytes() const;
  size_t PixelCount() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_); }

  int width_, height_;
  TextureFormat format_;
  mutable Maker maker_;  // pending: the buffers are empty until it runs
  mutable std::vector<Color> pixels_;
  mutable std::vector<uint8_t> rgba8_;
  mutable bool floatsStale_ = false;  // rgba8_ holds the newest pixels, pixels_ does not
  mutable bool rgbaCurrent_ = true;   // rgba8_ matches pixels_
  bool mipChain_;
  uint64_t version_ = 0;
  mutable uint64_t transparencyVersion_ = ~0ull;
  mutable bool transparent_ = true;
  bool renderTarget_ = false;
};
