/*
 * Keeps a texture's pixels twice, as float colours and as RGBA bytes, and converts between them
 * only when the other copy is needed. floatsStale_ says the bytes are newer, rgbaCurrent_ that the
 * bytes are up to date; the setters never leave both copies outdated. A lazy texture holds a maker
 * instead of pixels until RunMaker fills it. Changes count as published when Apply raises
 * version_, which HasTransparency uses to date its cached answer.
 */
#include "platform/render/texture2d.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace {
// Counts pixels filled by lazy makers only. Relaxed order is enough because no other data depends
// on the total.
std::atomic<uint64_t> pixelsMade{0};

void CheckSize(int width, int height) {
  if (width < 1 || height < 1)
    throw std::invalid_argument("texture size " + std::to_string(width) + "x" +
                                std::to_string(height));
}
}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(width), height_(height), format_(format), mipChain_(mipChain) {
  CheckSize(width, height);
  Allocate();
}

Texture2D::Texture2D(int width, int height, bool mipChain, Maker maker)
    : width_(width),
      height_(height),
      format_(TextureFormat::RGBA32),
      maker_(std::move(maker)),
      mipChain_(mipChain),
      version_(1) {
  // The size is checked at creation although no pixels are allocated yet, so a bad size does not
  // surface later in RunMaker.
  CheckSize(width, height);
  if (!maker_) throw std::invalid_argument("lazy texture without a maker");
}

Texture2D::~Texture2D() = default;

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format,
                                             bool mipChain) {
  return std::make_shared<Texture2D>(width, height, format, mipChain);
}

std::shared_ptr<Texture2D> Texture2D::CreateLazy(int width, int height, Maker maker,
                                                 bool mipChain) {
  return std::shared_ptr<Texture2D>(new Texture2D(width, height, mipChain, std::move(maker)));
}

std::shared_ptr<Texture2D> Texture2D::CreateRenderTarget(int width, int height) {
  auto black = [](Texture2D& t) {
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) t.SetPixel(x, y, Colors::black);
  };
  // Lazy, so the black pixels take no memory unless something asks for them.
  std::shared_ptr<Texture2D> t = CreateLazy(width, height, black);
  t->renderTarget_ = true;
  t->filterMode = FilterMode::Bilinear;
  return t;
}

uint64_t Texture2D::PixelsMade() { return pixelsMade.load(std::memory_order_relaxed); }

void Texture2D::Allocate() const {
  pixels_.assign(PixelCount(), Colors::clear);
  rgba8_.assign(PixelCount() * 4, 0);
}

void Texture2D::RunMaker() const {
  const Maker maker = std::move(maker_);
  // Cleared before the maker runs: its setters call Make() on this same texture, which must no
  // longer find a maker pending.
  maker_ = nullptr;
  Allocate();
  // The maker draws through the setters; the pixels are then as if applied.
  maker(const_cast<Texture2D&>(*this));
  // version_ is not raised here; the lazy constructor already set it to 1.
  ToBytes();
  pixelsMade.fetch_add(PixelCount(), std::memory_order_relaxed);
}

void Texture2D::SetPixels(std::span<const Color> pixels) {
  // Must precede the size check, because a lazy texture's pixels_ is empty until it is made.
  Make();
  if (pixels.size() != pixels_.size())
    throw std::invalid_argument("SetPixels: " + std::to_string(pixels.size()) +
                                " pixels for a texture of " + std::to_string(pixels_.size()));
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
  // Every float was just replaced, so older bytes need not be converted first; the bytes lag until
  // ToBytes.
  floatsStale_ = false;
  rgbaCurrent_ = false;
}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
  Make();
  if (pixels.size() != pixels_.size())
    throw std::invalid_argument("SetPixels32: " + std::to_string(pixels.size()) +
                                " pixels for a texture of " + std::to_string(pixels_.size()));
  uint8_t* out = rgba8_.data();
  for (const Color32& c : pixels) {
    *out++ = c.r;
    *out++ = c.g;
    *out++ = c.b;
    *out++ = c.a;
  }
  // Only the bytes were written. pixels_ keeps its size but holds old colours until MakeFloats,
  // and a following Apply has nothing to convert.
  floatsStale_ = true;
  rgbaCurrent_ = true;
}

void Texture2D::MakeFloats() const {
  if (!floatsStale_) return;
  const uint8_t* in = rgba8_.data();
  for (Color& c : pixels_) {
    c = ToColor(Color32{in[0], in[1], in[2], in[3]});
    in += 4;
  }
  floatsStale_ = false;
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  // Tested before Make(), so a write outside the picture is ignored without running the maker.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Make();
  // Needed before a single write: otherwise a later MakeFloats would overwrite this pixel from the
  // old bytes.
  MakeFloats();
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
  rgbaCurrent_ = false;
}

Color Texture2D::GetPixel(int x, int y) const {
  // Reads outside the picture take the nearest edge pixel, unlike writes, which are dropped.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  Make();
  MakeFloats();
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

std::vector<Color> Texture2D::GetPixels() const {
  Make();
  MakeFloats();
  return pixels_;
}

void Texture2D::ToBytes() const {
  // More than a shortcut: after SetPixels32 the floats are stale, and converting them would
  // destroy the new bytes.
  if (rgbaCurrent_) return;
  uint8_t* out = rgba8_.data();
  for (const Color& p : pixels_) {
    const Color32 c = ToColor32(p);
    *out++ = c.r;
    *out++ = c.g;
    *out++ = c.b;
    *out++ = c.a;
  }
  rgbaCurrent_ = true;
}

void Texture2D::Apply() {
  Make();
  ToBytes();
  ++version_;
}

bool Texture2D::HasTransparency() const {
  // Answered before Make(), so asking does not run the black maker.
  if (renderTarget_) return false;
  Make();
  // Scans the alpha bytes once per version; changes not yet applied do not refresh a cached
  // answer.
  if (transparencyVersion_ != version_) {
    transparent_ = false;
    for (size_t i = 3; i < rgba8_.size(); i += 4)
      if (rgba8_[i] != 255) {
        transparent_ = true;
        break;
      }
    transparencyVersion_ = version_;
  }
  return transparent_;
}
