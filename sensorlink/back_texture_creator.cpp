/*
 * Copies sensor frames pixel by pixel into CPU buffers and uploads these to textures. Start
 * subscribes to the frame events, each handler first lets Fit prepare its buffer and texture, and
 * OnDestroy undoes the subscriptions. OnUser only refreshes userTex; listeners hear of it when
 * OnColor next raises the event with both textures.
 */
#include "sensorlink/back_texture_creator.h"

#include <string>

#include "platform/engine/debug_log.h"
#include "platform/render/mesh_renderer.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/nuitrack_manager.h"

namespace {

constexpr Color kFollowed{1, 0, 0, 1};

// Keeps the buffer and texture at the frame's size.
template <class Pixel>
bool Fit(std::vector<Pixel>& buffer, BackTextureCreator::TexturePtr& tex, int rows, int cols) {
  // Widened before multiplying, so that the product is not computed in int, where it could
  // overflow.
  const size_t n = static_cast<size_t>(rows) * static_cast<size_t>(cols);
  if (buffer.size() == n && tex) return false;
  buffer.assign(n, Pixel{});
  if (!tex || tex->width() != cols || tex->height() != rows)
    tex = Texture2D::Create(cols, rows, TextureFormat::ARGB32);
  // True tells the caller that the texture may be a new object and must be handed to whatever
  // shows it.
  return true;
}

}  // namespace

void BackTextureCreator::Start() {
  UsersColor = {{0, Colors::clear}, {1, kFollowed}, {2, kFollowed},
                {3, kFollowed},     {4, kFollowed}, {5, kFollowed}};
  NuitrackManager::onColorUpdate.Subscribe(this, &BackTextureCreator::OnColor);
  subscribedColor_ = true;
  // Read only here: switching userColorizeEnable on after Start adds no subscription.
  if (userColorizeEnable) {
    NuitrackManager::onUserTrackerUpdate.Subscribe(this, &BackTextureCreator::OnUser);
    subscribedUser_ = true;
    userPicture_ = NuitrackManager::PictureRequest(NuitrackManager::Picture::User);
  }
}

void BackTextureCreator::OnDestroy() {
  if (subscribedColor_)
    NuitrackManager::onColorUpdate.Unsubscribe(this, &BackTextureCreator::OnColor);
  // Goes by what was subscribed, since the public userColorizeEnable may have changed after Start.
  if (subscribedUser_)
    NuitrackManager::onUserTrackerUpdate.Unsubscribe(this, &BackTextureCreator::OnUser);
  subscribedColor_ = subscribedUser_ = false;
  userPicture_.Release();
}

void BackTextureCreator::OnColor(const nuitrack::ColorFrame& frame) {
  const int rows = frame.Rows(), cols = frame.Cols();
  if (rows <= 0 || cols <= 0) return;
  if (Fit(newTexture32, tex, rows, cols) && wall)
    if (auto* r = wall->GetComponent<Renderer>()) r->material()->SetMainTexture(tex);
  const nuitrack::Color3* src = frame.Data();
  if (!src) {
    Debug::LogError("index out of frame" + std::to_string(cols) + " " + std::to_string(rows));
    return;
  }
  for (int r = 0; r < rows; ++r) {
    const nuitrack::Color3* row = src + static_cast<size_t>(r) * cols;
    // Output starts at the row's last pixel and walks back, which mirrors the picture. With cols =
    // 4, row 1 fills indices 7, 6, 5, 4 from source pixels 4, 5, 6, 7.
    Color32* out = newTexture32.data() + static_cast<size_t>(r) * cols + (cols - 1);
    for (int c = 0; c < cols; ++c, --out) *out = {row[c].Red, row[c].Green, row[c].Blue, 255};
  }
  tex->SetPixels32(newTexture32);
  tex->Apply();
  newTextureEvent.Raise(tex, userTex);
}

// The texture takes the 8-bit pixels: two colours, each turned to 8 bits once, not per pixel.
void BackTextureCreator::OnUser(const nuitrack::UserFrame& frame) {
  const int rows = frame.Rows(), cols = frame.Cols();
  if (rows <= 0 || cols <= 0) return;
  Fit(newTexture, userTex, rows, cols);
  user32_.resize(newTexture.size());
  const uint16_t* src = frame.Data();
  if (!src) return;
  // A pixel's key is the followed user's id where that user is seen, else 0: two colours.
  const int current = CurrentUserTracker::CurrentUser();
  // Looks up without inserting; an id absent from the map, such as 6 after Start, gets the
  // followed colour.
  auto colourOf = [this](int key) {
    auto it = UsersColor.find(static_cast<uint16_t>(key));
    return it != UsersColor.end() ? it->second : kFollowed;
  };
  const Color nobody = colourOf(0), followed = colourOf(current);
  const Color32 nobody32 = ToColor32(nobody), followed32 = ToColor32(followed);
  for (int r = 0; r < rows; ++r) {
    const uint16_t* row = src + static_cast<size_t>(r) * cols;
    const size_t last = static_cast<size_t>(r) * cols + (cols - 1);
    Color* out = newTexture.data() + last;
    Color32* out32 = user32_.data() + last;
    for (int c = 0; c < cols; ++c, --out, --out32) {
      // With nobody followed, current is 0: background pixels count as seen, but colourOf(0) then
      // supplies both colours, so the picture is uniform, and transparent with the colours from
      // Start.
      const bool seen = row[c] == current;
      *out = seen ? followed : nobody;
      *out32 = seen ? followed32 : nobody32;
    }
  }
  userTex->SetPixels32(user32_);
  userTex->Apply();
}
