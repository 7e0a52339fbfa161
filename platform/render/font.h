// A TrueType font baked once into an atlas of antialiased glyphs: Basic Latin, Latin-1,
// Cyrillic and the common punctuation and arrows. Sizes are in line heights (the line from
// the font's ascent to its descent is 1); the atlas is one byte of coverage per pixel, rows
// from the top, read by the renderer and by pictures drawn in code. A character outside the
// atlas shows as '?'. Nothing is rasterised after construction, so a font may be read from any
// thread once made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/rect.h"

struct stbtt_fontinfo;

class Font {
 public:
  struct Glyph {
    Rect box;  // from the pen on the baseline, y up, line heights
    Rect uv;   // in the atlas: u right, v down from the top row, 0..1
    float advance = 0;
  };

  // The game's font (VRF_FONT_FILE, DejaVu Sans Bold of the Debian package fonts-dejavu-core),
  // made on first use. Throws std::runtime_error naming the file and the package when it is
  // missing or not a font.
  static const Font& Default();
  static const char* DefaultPath();

  // Reads the file and bakes the atlas with lines `pixelHeight` pixels high. Throws
  // std::runtime_error naming the file when it cannot be read or is not a TrueType font.
  explicit Font(const std::string& path, int pixelHeight = 48);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Never null: the glyph of `c`, or that of '?' when the atlas lacks it.
  const Glyph& GlyphOf(char32_t c) const;
  bool Has(char32_t c) const;
  // The extra advance between two neighbours (line heights, usually negative or 0).
  float Kerning(char32_t left, char32_t right) const;
  float ascent() const { return ascent_; }  // from the line's top to the baseline

  int atlasWidth() const { return atlasWidth_; }
  int atlasHeight() const { return atlasHeight_; }
  const std::vector<uint8_t>& atlas() const { return atlas_; }
  // Coverage 0..1 at an atlas point, blended between the four nearest pixels.
  float Coverage(float u, float v) const;

 private:
  int Index(char32_t c) const;  // -1: not in the atlas

  std::vector<unsigned char> file_;
  std::vector<Glyph> glyphs_;    // by Index
  std::vector<int> fontGlyphs_;  // the font's own glyph numbers, by Index
  std::vector<uint8_t> atlas_;
  int atlasWidth_ = 0, atlasHeight_ = 0;
  float ascent_ = 0, scale_ = 0;  // scale_: line heights per font unit
  int question_ = 0;
  std::unique_ptr<stbtt_fontinfo> info_;  // the parsed file, kept for kerning
};
