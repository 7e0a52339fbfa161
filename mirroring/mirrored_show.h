// The shown state of a fixed list of scene objects, carried in the show datagram: each
// object's own active flag and whether its renderer draws; the look (colour and picture) of its
// UI graphic, 3D text or renderer; its text; and the bursts of its particle system. On the
// player it is written from the objects; on the viewer the objects take it.
//
// Both devices build the list from the same objects in the same order: an entry is known on
// the wire only by its index. Pictures are known by their index in `textures` (the same
// textures in the same order on both devices); a picture outside that list (the sensor's
// picture) cannot be shown on the viewer, whose renderer then stays hidden.
//
// The objects are borrowed (a destroyed one is skipped). Main thread only. Writing and a
// steady apply allocate nothing; a text that changes may grow its string once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mirroring/show_wire.h"
#include "platform/engine/object.h"

class GameObject;
class Graphic;
class Image;
class ParticleSystem;
class Renderer;
class Text;
class TextMesh;
class Texture2D;

class MirroredShow {
 public:
  // Texts longer than this are cut on the wire.
  static constexpr size_t kMaxText = 1024;

  // Takes the objects and the pictures both devices know; the objects' components are looked
  // up now. Call once, before the first Write or Apply.
  void Build(const std::vector<GameObject*>& objects,
             std::vector<std::shared_ptr<Texture2D>> textures);

  // Player: appends the sections of flags, looks, texts and bursts. Texts that do not fit into
  // the room left are sent in later datagrams, in turn.
  void Write(ShowWire::Writer& w);
  // Viewer: applies one section of that kind (others are not its own: false).
  bool Apply(uint8_t kind, ShowWire::Reader payload);

  // Signs the list (the objects' names in order), for ListSignature.
  uint32_t Sign(uint32_t h) const;
  size_t size() const { return entries_.size(); }
  size_t textCount() const { return texts_.size(); }

 private:
  static constexpr size_t kLookSize = 6;  // RGBA8, picture, light
  static constexpr uint8_t kNoTexture = 0xFF;
  static constexpr uint8_t kUnknownTexture = 0xFE;
  struct Entry {
    Ref<GameObject> go;
    Ref<Renderer> renderer;  // its first renderer, if any
  };
  struct Look {
    size_t entry = 0;
    Ref<Image> image;
    Ref<Graphic> graphic;                    // a Text's or Image's colour
    Ref<TextMesh> mesh;                      // a 3D text's colour
    Ref<Renderer> renderer;                  // else: the renderer's material
    const Texture2D* lastTexture = nullptr;  // player: the picture last looked up
    uint8_t lastIndex = kNoTexture;
    uint8_t applied[kLookSize] = {};  // viewer: the wire look last applied
    bool appliedOnce = false;
  };
  struct TextSlot {
    Ref<Text> text;
    Ref<TextMesh> mesh;
  };

  void WriteFlags(ShowWire::Writer& w);
  void WriteLooks(ShowWire::Writer& w);
  void WriteTexts(ShowWire::Writer& w);
  void WriteBursts(ShowWire::Writer& w);
  void ApplyFlags(ShowWire::Reader& r);
  void ApplyLooks(ShowWire::Reader& r);
  void ApplyTexts(ShowWire::Reader& r);
  void ApplyBursts(ShowWire::Reader& r);
  uint8_t TextureIndex(Look& look, const Texture2D* t);

  std::vector<Entry> entries_;
  std::vector<Look> looks_;
  std::vector<TextSlot> texts_;
  std::vector<Ref<ParticleSystem>> bursts_;
  std::vector<uint8_t> pictureUnknown_;  // viewer: per entry, its picture is not ours to show
  std::vector<uint8_t> burstsSeen_;      // viewer: the last plays received, per system
  bool burstsKnown_ = false;             // viewer: a bursts section has been applied
  std::vector<std::shared_ptr<Texture2D>> textures_;
  uint32_t signature_ = 0;
  size_t textTurn_ = 0;  // player: the first text of the next datagram when not all fit
};
