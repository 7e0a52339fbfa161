// Turns the sensor manager's colour and user frames into two textures: the colour picture
// (tex) and, with userColorizeEnable, the followed user's silhouette (userTex: the followed
// user red, everything else transparent). Both are mirrored left to right; frame row r becomes
// texture row r. Each new colour picture is announced with newTextureEvent(tex, userTex), userTex
// null while no silhouette exists; the silhouette travels with the next colour picture.
//
// The sensor manager's frame events, main thread. The buffers and textures are made at the size
// of the first frame; a frame of another size resizes the buffers and makes new textures.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/render/color.h"
#include "platform/render/texture2d.h"
#include "platform/sensor/nuitrack.h"
#include "sensorlink/nuitrack_manager.h"

class BackTextureCreator : public Behaviour {
 public:
  using TexturePtr = std::shared_ptr<Texture2D>;

  bool userColorizeEnable = false;  // scene: build the silhouette from user frames
  Ref<GameObject> wall;             // scene, optional: shows the colour picture

  static inline Event<const TexturePtr&, const TexturePtr&> newTextureEvent;

  const TexturePtr& GetRGBTexture() const { return tex; }
  const TexturePtr& GetUserTexture() const { return userTex; }

  void Start() override;
  void OnDestroy() override;

  void OnColor(const nuitrack::ColorFrame& frame);
  void OnUser(const nuitrack::UserFrame& frame);

  TexturePtr tex, userTex;
  std::vector<Color32> newTexture32;  // pixels of tex
  std::vector<Color> newTexture;      // pixels of userTex
  std::map<uint16_t, Color> UsersColor;

 private:
  bool subscribedColor_ = false, subscribedUser_ = false;
  NuitrackManager::PictureRequest userPicture_;  // the silhouette reads the user ids
  std::vector<Color32> user32_;                  // pixels of userTex as uploaded
};
