/*
 * Carries what a list of scene objects shows from one device to another as sections of a datagram.
 * Build sorts the objects' components into separate lists for flags, looks, texts and bursts, and
 * the position in such a list is the index on the wire. Write sends flags, looks and bursts as
 * whole runs starting at index 0, and texts singly with their own index. Apply takes one section
 * at a time and touches an object only where the received state differs from the present one.
 */
#include "mirroring/mirrored_show.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/game_object.h"
#include "platform/render/color.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/render/texture2d.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {
constexpr uint8_t kActive = 1, kRendererShown = 2;

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// What a look shows now: its colour and picture.
struct Shown {
  Color color;
  const Texture2D* texture = nullptr;
  float light = 0.f;  // the material's emission
};
// A material's light on the wire: hundredths, up to 2.55.
uint8_t LightByte(float e) {
  // Adding 0.5 rounds to the nearest hundredth: 1.0 becomes 100, and 2.55 or more becomes 255, so
  // the cast stays within a byte.
  return static_cast<uint8_t>(std::clamp(e, 0.f, 2.55f) * 100.f + 0.5f);
}
}  // namespace

void MirroredShow::Build(const std::vector<GameObject*>& objects,
                         std::vector<std::shared_ptr<Texture2D>> textures) {
  textures_ = std::move(textures);
  // Indices 0xFE and 0xFF have meanings of their own, so at most 254 pictures (0 to 253) are kept;
  // later ones count as unknown.
  if (textures_.size() > kUnknownTexture) textures_.resize(kUnknownTexture);
  entries_.clear();
  looks_.clear();
  texts_.clear();
  bursts_.clear();
  signature_ = ShowWire::kHashStart;
  for (GameObject* go : objects) {
    // A null object takes no entry and the later ones move up, so the indices agree only if both
    // devices skip the same objects.
    if (!go) continue;
    auto* renderer = go->GetComponent<Renderer>();
    entries_.push_back({go, renderer});
    signature_ = ShowWire::Hash(signature_, go->name);
    auto* text = go->GetComponent<Text>();
    auto* mesh = go->GetComponent<TextMesh>();
    auto* image = go->GetComponent<Image>();
    if (text || mesh) texts_.push_back({text, mesh});
    if (auto* p = go->GetComponent<ParticleSystem>()) bursts_.emplace_back(p);
    Look look;
    look.entry = entries_.size() - 1;
    look.image = image;
    look.graphic = image ? static_cast<Graphic*>(image) : static_cast<Graphic*>(text);
    look.mesh = mesh;
    look.renderer = renderer;
    if (image || text || mesh || renderer) looks_.push_back(look);
  }
  burstsSeen_.assign(bursts_.size(), 0);
  pictureUnknown_.assign(entries_.size(), 0);
}

// The count is mixed in with the hash of the names, so both take part in the comparison of the two
// lists.
uint32_t MirroredShow::Sign(uint32_t h) const {
  const uint32_t n[] = {static_cast<uint32_t>(entries_.size()), signature_};
  return ShowWire::Hash(h, {reinterpret_cast<const char*>(n), sizeof n});
}

// --- player -----------------------------------------------------------------------------------

void MirroredShow::Write(ShowWire::Writer& w) {
  WriteLooks(w);
  WriteFlags(w);
  WriteBursts(w);
  WriteTexts(w);
}

// The section is a first index (0), a count and one byte per entry. If anything does not fit, the
// writer goes back to where the section began, so no half-written section is left behind. The
// count is held to what 16 bits can carry.
void MirroredShow::WriteFlags(ShowWire::Writer& w) {
  const size_t start = w.length();
  const size_t n = std::min<size_t>(entries_.size(), 0xFFFF);
  if (!w.Begin(ShowWire::Section::kFlags) || !w.U16(0) || !w.U16(static_cast<uint16_t>(n))) {
    w.Rewind(start);
    return;
  }
  uint8_t* out = w.Reserve(n);
  if (!out) {
    w.Rewind(start);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    const GameObject* go = entries_[i].go;
    const Renderer* r = entries_[i].renderer;
    out[i] = static_cast<uint8_t>((go && go->activeSelf() ? kActive : 0) |
                                  (r && r->enabled() ? kRendererShown : 0));
  }
  w.End();
}

// The last picture and its index are remembered per look, so the list is searched only when the
// picture changes. No picture and a picture outside the list give different indices, because the
// viewer clears the one and hides the renderer for the other.
uint8_t MirroredShow::TextureIndex(Look& look, const Texture2D* t) {
  if (!t) return kNoTexture;
  if (t == look.lastTexture) return look.lastIndex;
  uint8_t index = kUnknownTexture;
  for (size_t i = 0; i < textures_.size(); ++i)
    if (textures_[i].get() == t) index = static_cast<uint8_t>(i);
  look.lastTexture = t;
  look.lastIndex = index;
  return index;
}

namespace {
// The first component present decides, in the order image, graphic, 3D text, renderer. WriteLooks
// and ApplyLooks both use this, so the viewer compares its own state by the same rule the player
// wrote by.
Shown ShownBy(const Image* image, const Graphic* graphic, const TextMesh* mesh,
              const Renderer* renderer) {
  if (image) {
    // As the UI draws it: the material's colour over the image's, and its own light added.
    const Material* m = image->material.get();
    const Texture2D* t = image->texture ? image->texture.get() : nullptr;
    if (!m) return {image->color, t};
    // With image red 0.5, material red 0.8 and emission 0.5 this gives 0.4 + 0.4 = 0.8. The
    // emission is thereby part of the colour, so light stays 0 for images.
    const Color c = Times(image->color, m->color()), l = m->color();
    const float e = m->emission;
    return {{std::min(1.f, c.r + l.r * e), std::min(1.f, c.g + l.g * e),
             std::min(1.f, c.b + l.b * e), c.a},
            t ? t : m->mainTexture().get()};
  }
  if (graphic) return {graphic->color, nullptr};
  if (mesh) return {mesh->color, nullptr};
  if (renderer) {
    const Material* m = renderer->sharedMaterial().get();
    return {m->color(), m->mainTexture().get(), m->emission};
  }
  return {Colors::white, nullptr};
}
}  // namespace

void MirroredShow::WriteLooks(ShowWire::Writer& w) {
  const size_t start = w.length();
  const size_t n = std::min<size_t>(looks_.size(), 0xFFFF);
  uint8_t* out = nullptr;
  if (!w.Begin(ShowWire::Section::kLooks) || !w.U16(0) || !w.U16(static_cast<uint16_t>(n)) ||
      !(out = w.Reserve(kLookSize * n))) {
    w.Rewind(start);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    Look& look = looks_[i];
    const Shown s = ShownBy(look.image, look.graphic, look.mesh, look.renderer);
    const Color32 c = ToColor32(s.color);
    uint8_t* p = out + kLookSize * i;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
    p[4] = TextureIndex(look, s.texture);
    p[5] = LightByte(s.light);
  }
  w.End();
}

void MirroredShow::WriteBursts(ShowWire::Writer& w) {
  if (bursts_.empty()) return;
  const size_t start = w.length();
  const size_t n = std::min<size_t>(bursts_.size(), 0xFFFF);
  uint8_t* out = nullptr;
  if (!w.Begin(ShowWire::Section::kBursts) || !w.U16(0) || !w.U16(static_cast<uint16_t>(n)) ||
      !(out = w.Reserve(n))) {
    w.Rewind(start);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    const ParticleSystem* p = bursts_[i];
    // Only the low byte of the play count travels: 256 is sent as 0. The viewer tests for a
    // difference, not for a larger number, so the wrap still counts as a change.
    out[i] = p ? static_cast<uint8_t>(p->plays()) : 0;
  }
  w.End();
}

// Every text that fits, starting where the last datagram's ran out of room.
void MirroredShow::WriteTexts(ShowWire::Writer& w) {
  if (texts_.empty()) return;
  const size_t start = w.length();
  if (!w.Begin(ShowWire::Section::kTexts) || !w.U16(0)) {
    w.Rewind(start);
    return;
  }
  // The count is not known until the loop ends, so its place is remembered here (the two bytes
  // just written) and filled in afterwards.
  const size_t countAt = w.length() - 2;
  uint16_t count = 0;
  const size_t n = std::min<size_t>(texts_.size(), 0xFFFF);
  size_t i = textTurn_ < n ? textTurn_ : 0;
  size_t next = 0;
  for (size_t k = 0; k < n; ++k, i = (i + 1) % n) {
    const TextSlot& slot = texts_[i];
    const std::string* s = slot.text ? &slot.text->text : (slot.mesh ? &slot.mesh->text : nullptr);
    if (!s) continue;
    const size_t length = std::min(s->size(), kMaxText);
    // The 4 bytes are the text's index and length. The first text that does not fit ends the
    // section and begins the next one: if text 6 of 10 finds no room, the next datagram runs 6 to
    // 9, then 0 onwards. When all fit, the turn goes back to 0.
    if (w.room() < 4 + length) {
      next = i;
      break;
    }
    w.U16(static_cast<uint16_t>(i));
    w.U16(static_cast<uint16_t>(length));
    w.Bytes(s->data(), length);
    ++count;
  }
  textTurn_ = next;
  w.PatchU16(countAt, count);
  w.End();
}

// --- viewer -----------------------------------------------------------------------------------

bool MirroredShow::Apply(uint8_t kind, ShowWire::Reader payload) {
  // The reader is this call's own copy, so the handlers may advance it freely. True means only
  // that the kind is known; a section too short to use is also answered with true.
  switch (static_cast<ShowWire::Section>(kind)) {
    case ShowWire::Section::kFlags:
      ApplyFlags(payload);
      return true;
    case ShowWire::Section::kLooks:
      ApplyLooks(payload);
      return true;
    case ShowWire::Section::kTexts:
      ApplyTexts(payload);
      return true;
    case ShowWire::Section::kBursts:
      ApplyBursts(payload);
      return true;
    default:
      return false;
  }
}

namespace {
// The run [first, first + count) of a list of `size`, cut to the list and to the bytes that
// follow at `each` bytes an entry; false when nothing of it is usable.
bool Run(ShowWire::Reader& r, size_t size, size_t each, size_t& first, size_t& count,
         const uint8_t*& bytes) {
  uint16_t f = 0, n = 0;
  if (!r.U16(f) || !r.U16(n)) return false;
  first = f;
  count = std::min<size_t>(n, r.left() / each);
  // Testing first < size before subtracting keeps the difference from wrapping. With a list of 10,
  // first 8 and 5 entries received, 2 are used.
  count = first < size ? std::min(count, size - first) : 0;
  bytes = r.Bytes(count * each);
  return count > 0 && bytes;
}
}  // namespace

void MirroredShow::ApplyFlags(ShowWire::Reader& r) {
  size_t first = 0, count = 0;
  const uint8_t* in = nullptr;
  if (!Run(r, entries_.size(), 1, first, count, in)) return;
  for (size_t k = 0; k < count; ++k) {
    const Entry& e = entries_[first + k];
    GameObject* go = e.go;
    if (!go) continue;
    const bool active = in[k] & kActive;
    if (go->activeSelf() != active) go->SetActive(active);
    Renderer* renderer = e.renderer;
    // pictureUnknown_ is set by ApplyLooks. Write puts looks before flags, so sections applied in
    // that order hide or show the renderer by the picture of the same datagram.
    const bool shown = (in[k] & kRendererShown) && !pictureUnknown_[first + k];
    if (renderer && renderer->enabled() != shown) renderer->SetEnabled(shown);
  }
}

void MirroredShow::ApplyLooks(ShowWire::Reader& r) {
  size_t first = 0, count = 0;
  const uint8_t* in = nullptr;
  if (!Run(r, looks_.size(), kLookSize, first, count, in)) return;
  for (size_t k = 0; k < count; ++k) {
    Look& look = looks_[first + k];
    const uint8_t* p = in + kLookSize * k;
    // The player's look seldom changes: the same bytes as last applied change nothing.
    if (look.appliedOnce && std::memcmp(look.applied, p, kLookSize) == 0) continue;
    std::memcpy(look.applied, p, kLookSize);
    look.appliedOnce = true;
    const Color32 want32{p[0], p[1], p[2], p[3]};
    const uint8_t index = p[4];
    // Set before the early continue below, since ApplyFlags needs it even when the look itself
    // needs no change.
    pictureUnknown_[look.entry] = index == kUnknownTexture;
    const std::shared_ptr<Texture2D> none;
    // kNoTexture and kUnknownTexture both lie beyond the list, which Build cut to 254, and so
    // select the empty picture.
    const std::shared_ptr<Texture2D>& picture = index < textures_.size() ? textures_[index] : none;
    const float light = p[5] / 100.f;
    const Shown now = ShownBy(look.image, look.graphic, look.mesh, look.renderer);
    // Colours and light are compared as wire bytes, so differences lost in rounding do not cause a
    // write. An unknown picture is left out of the comparison.
    if (ToColor32(now.color) == want32 &&
        (index == kUnknownTexture || now.texture == picture.get()) && LightByte(now.light) == p[5])
      continue;
    const Color want = ToColor(want32);
    if (Image* image = look.image) {
      image->texture = picture;
      // The received colour already contains the material's tint and emission; keeping the
      // material would apply them a second time.
      image->material = nullptr;
      image->color = want;
    } else if (Graphic* g = look.graphic) {
      g->color = want;
    } else if (TextMesh* mesh = look.mesh) {
      mesh->color = want;
    } else if (Renderer* renderer = look.renderer) {
      Material* m = renderer->material();
      m->SetColor(want);
      m->emission = light;
      // An unknown picture leaves the old texture in place, as the renderer is hidden by the
      // flags.
      if (index != kUnknownTexture) m->SetMainTexture(picture);
    }
  }
}

void MirroredShow::ApplyTexts(ShowWire::Reader& r) {
  uint16_t count = 0;
  if (!r.U16(count)) return;
  for (uint16_t k = 0; k < count; ++k) {
    uint16_t index = 0, length = 0;
    if (!r.U16(index) || !r.U16(length)) return;
    const uint8_t* bytes = length <= kMaxText ? r.Bytes(length) : nullptr;
    // Without the bytes of this text the start of the next is unknown, so the rest is dropped. An
    // index outside the list skips just that text, since its bytes have been read.
    if (!bytes) return;
    if (index >= texts_.size()) continue;
    const TextSlot& slot = texts_[index];
    std::string* s = slot.text ? &slot.text->text : (slot.mesh ? &slot.mesh->text : nullptr);
    if (!s || (s->size() == length && std::memcmp(s->data(), bytes, length) == 0)) continue;
    s->assign(reinterpret_cast<const char*>(bytes), length);
  }
}

void MirroredShow::ApplyBursts(ShowWire::Reader& r) {
  size_t first = 0, count = 0;
  const uint8_t* in = nullptr;
  if (!Run(r, bursts_.size(), 1, first, count, in)) return;
  for (size_t k = 0; k < count; ++k) {
    const size_t i = first + k;
    // The first section only records the counts, so bursts from before the viewer joined are not
    // replayed. A count going from 3 to 5 starts one play, not two.
    if (burstsKnown_ && in[k] != burstsSeen_[i])
      if (ParticleSystem* p = bursts_[i]) p->Play();
    burstsSeen_[i] = in[k];
  }
  burstsKnown_ = true;
}
