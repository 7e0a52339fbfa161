#include "scenes/tracking_views.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "calibration/sensor_point_replacer.h"
#include "flow/calibration_feedback.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/render/texture2d.h"
#include "platform/sensor/sim_runtime.h"
#include "scenes/player_rig.h"
#include "sensorlink/back_texture_creator.h"
#include "sensorlink/nuitrack_issues_processor.h"
#include "sensorlink/rgb_calibration_visualizer.h"
#include "sensorlink/sensor_disconnect_checker.h"
#include "sensorlink/skeleton_creator.h"
#include "sensorlink/skeleton_creator_controller.h"

using namespace PitchLayout;

namespace {

// A flat, unlit shape (pictures, texts' backings, markers ignore the light).
MeshRenderer* Flat(GameObject* go, PrimitiveType shape, const Vector3& size, const Color& c) {
  auto* r = go->AddComponent<MeshRenderer>(shape);
  r->size = size;
  r->material()->SetColor(c);
  r->material()->unlit = true;
  return r;
}

TextMesh* Text(const char* name, Transform* parent, const Vector3& at, const std::string& text,
               float size, const Color& c) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(at);
  auto* t = go->AddComponent<TextMesh>(text);
  t->characterSize = size;
  t->color = c;
  return t;
}

// --- the calibration view ----------------------------------------------------------------------

// Two sensor pictures (4:3) side by side, 2 m in front of the player at eye height, turned to
// face him. Quads show the texture's first row at the bottom; the frames' first row is the top of
// the picture, so the pictures are drawn with a negative height.
constexpr float kPictureWidth = 0.6f, kPictureHeight = 0.45f, kPictureGap = 0.06f;
const Vector3 kViewSpot{0, kGrassY + 1.6f, kPlayerZ - 2.f};

RGBCalibrationVisualizer* PlaceCalibrationView() {
  GameObject* view = GameObject::Create("CalibrationView");
  view->transform()->SetPosition(kViewSpot);
  view->transform()->SetRotation(Quat::Euler(0, 180, 0));
  view->AddComponent<SensorDisconnectChecker>()->timeOut = 1.5f;
  view->AddComponent<BackTextureCreator>()->userColorizeEnable = true;
  auto* v = view->AddComponent<RGBCalibrationVisualizer>();

  Transform* stack = GameObject::Create("CalibrationStack", view->transform())->transform();
  const float halfStep = (kPictureWidth + kPictureGap) / 2;
  v->BackGround = GameObject::Create("BackGround", stack);
  v->BackGround->transform()->SetLocalPosition({0, -0.06f, 0.02f});
  Flat(v->BackGround, PrimitiveType::Quad, {2 * kPictureWidth + 3 * kPictureGap, 0.75f, 1},
       {0.05f, 0.06f, 0.09f, 1});

  v->VisualiserItems = GameObject::Create("VisualiserItems", stack);
  GameObject* picture = GameObject::Create("SensorPicture", v->VisualiserItems->transform());
  picture->transform()->SetLocalPosition({-halfStep, 0.05f, 0});
  v->sprt = Flat(picture, PrimitiveType::Quad, {kPictureWidth, -kPictureHeight, 1}, Colors::white);
  GameObject* silhouette = GameObject::Create("UserSilhouette", v->VisualiserItems->transform());
  silhouette->transform()->SetLocalPosition({halfStep, 0.05f, 0});
  v->sprtColor =
      Flat(silhouette, PrimitiveType::Quad, {kPictureWidth, -kPictureHeight, 1}, Colors::white);
  // Behind the silhouette, so that the transparent rest of it reads as "nobody".
  GameObject* backing = GameObject::Create("SilhouetteBacking", v->VisualiserItems->transform());
  backing->transform()->SetLocalPosition({halfStep, 0.05f, 0.01f});
  Flat(backing, PrimitiveType::Quad, {kPictureWidth, kPictureHeight, 1}, {0.15f, 0.15f, 0.18f, 1});

  v->ConnectionLostItems = GameObject::Create("ConnectionLostItems", stack);
  Text("ConnectionLostText", v->ConnectionLostItems->transform(), {0, 0.05f, 0},
       "SENSOR CONNECTION LOST\nCheck the sensor's cable", 0.07f, {1, 0.35f, 0.3f, 1});
  // With the pictures, so that it goes when the calibration is over.
  v->progressText = Text("CalibrationProgress", v->VisualiserItems->transform(), {0, -0.3f, 0}, "",
                         0.06f, Colors::white);

  for (GameObject* go :
       {v->BackGround.get(), v->VisualiserItems.get(), v->ConnectionLostItems.get()})
    go->SetActive(false);
  v->sprt->SetEnabled(false);
  v->sprtColor->SetEnabled(false);
  return v;
}

// --- the border markers
// ---------------------------------------------------------------------------

// Red bars at the edges of the headset view, 0.6 m in front of the eyes. The sensor's picture
// is the player's mirror image: he leaves its left edge by stepping to his right, so that
// marker sits on the right of his view (and the right one on the left).
NuitrackIssuesProcessor* PlaceBorderMarkers(const PlayerRig& rig) {
  Transform* eye = rig.camera->transform();
  const Color red{0.95f, 0.1f, 0.1f, 0.7f};
  auto marker = [&](const char* name, const Vector3& at, const Vector3& size) {
    GameObject* go = GameObject::Create(name, eye);
    go->transform()->SetLocalPosition(at);
    Flat(go, PrimitiveType::Quad, size, red);
    go->SetActive(false);
    return go;
  };
  GameObject* issues = GameObject::Create("TrackingIssues");
  auto* p = issues->AddComponent<NuitrackIssuesProcessor>();
  p->borderLeft = marker("BorderLeft", {0.3f, 0, 0.6f}, {0.03f, 0.45f, 1});
  p->borderRight = marker("BorderRight", {-0.3f, 0, 0.6f}, {0.03f, 0.45f, 1});
  p->borderTop = marker("BorderTop", {0, 0.28f, 0.6f}, {0.5f, 0.03f, 1});
  return p;
}

// --- the warning grids
// -----------------------------------------------------------------------------

// Cyan lines every eighth of the texture on a transparent ground (drawn when first shown).
std::shared_ptr<Texture2D> GridTexture() {
  constexpr int kSize = 64;
  return Texture2D::CreateLazy(kSize, kSize, [](Texture2D& t) {
    constexpr int kCell = 8;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (x % kCell == 0 || y % kCell == 0) t.SetPixel(x, y, Colors::white);
  });
}

// Where the body meets the edges of the sensor's picture: vertical grids along the two side
// edges of its field of view around the player's spot, and one across the view where the
// warning is full (1.5 m from the sensor). They share one material, whose opacity the
// SensorPointReplacer sets.
SensorPointReplacer* PlaceWarningGrid() {
  auto material = Material::Create({0.2f, 0.95f, 1.f, 1.f});
  material->name = "WarningGrid";
  material->unlit = true;
  material->SetMainTexture(GridTexture());
  const float tanHalf = std::tan(nuitrack::SimSettings{}.horizontalFovDeg * 0.5f * Mathf::Deg2Rad);
  const float edgeX = tanHalf * kPlayerZ;
  const float edgeYaw = std::atan(tanHalf) * Mathf::Rad2Deg;
  GameObject* root = GameObject::Create("WarningGrid");
  auto grid = [&](const char* name, const Vector3& at, float yaw, float width) {
    GameObject* go = GameObject::Create(name, root->transform());
    go->transform()->SetPosition(at);
    go->transform()->SetRotation(Quat::Euler(0, yaw, 0));
    auto* r = go->AddComponent<MeshRenderer>(PrimitiveType::Quad);
    r->size = {width, 2.2f, 1};
    r->SetSharedMaterial(material);
  };
  const float y = kGrassY + 1.1f;
  grid("WarningGridLeftEdge", {-edgeX, y, kPlayerZ}, 90 - edgeYaw, 2.f);
  grid("WarningGridRightEdge", {edgeX, y, kPlayerZ}, -90 + edgeYaw, 2.f);
  grid("WarningGridNear", {0, y, 1.5f}, 0, 2 * tanHalf * 1.5f);
  auto* replacer = root->AddComponent<SensorPointReplacer>();
  replacer->gridMaterial = material;
  return replacer;
}

// --- the debug figures
// ----------------------------------------------------------------------------

Prefab JointMarker(const char* name, float size) {
  return Prefab(name, [size](GameObject& root) {
    auto* r = root.AddComponent<MeshRenderer>(PrimitiveType::Sphere);
    r->size = Vector3{size};
    r->material()->SetColor({0.2f, 0.2f, 0.25f, 1});
  });
}

// A bar along local +z from 0 to 1 (stretched by its z scale) and, second, the occlusion
// marker: a thicker orange sleeve round its middle.
Prefab Bone() {
  return Prefab("DebugBone", [](GameObject& root) {
    auto* bar = GameObject::Create("Bar", root.transform())->AddComponent<MeshRenderer>();
    bar->offset = {0, 0, 0.5f};
    bar->size = {0.03f, 0.03f, 1};
    bar->material()->SetColor(SkeletonCreator::kOtherColor);
    GameObject* occlusion = GameObject::Create("Occlusion", root.transform());
    auto* sleeve = occlusion->AddComponent<MeshRenderer>();
    sleeve->offset = {0, 0, 0.5f};
    sleeve->size = {0.06f, 0.06f, 0.4f};
    sleeve->material()->SetColor({1, 0.55f, 0, 1});
    occlusion->SetActive(false);
  });
}

// Three figures, 2.5 m to the player's left so that they stand clear of him and of play; a
// third-person or free camera sees them, the headset only when the player looks aside.
constexpr int kFigures = 3;
const Vector3 kFiguresPlace{2.5f, 0, 0};

SkeletonCreatorController* PlaceFigures() {
  GameObject* root = GameObject::Create("DebugSkeletons");
  root->transform()->SetPosition(kFiguresPlace);
  auto* controller = root->AddComponent<SkeletonCreatorController>();
  for (int i = 0; i < kFigures; ++i) {
    GameObject* go = GameObject::Create("DebugSkeleton" + std::to_string(i), root->transform());
    auto* f = go->AddComponent<SkeletonCreator>();
    f->SkeletonNumber = i;
    f->jointTemplate = JointMarker("DebugJoint", 0.06f);
    f->headJointTemplate = JointMarker("DebugHead", 0.2f);
    f->connectionTemplate = Bone();
    controller->skel.push_back(f);
  }
  return controller;
}

}  // namespace

namespace TrackingViews {

// --- the calibration's success
// ------------------------------------------------------------------------------

// "CALIBRATED" on a dark band a little below the middle of the headset view, with a rising
// chime: under the line of sight, clear of the texts above it (the tutorial's instruction).
CalibrationFeedback* PlaceCalibrationFeedback(const PlayerRig& rig) {
  GameObject* go = GameObject::Create("CalibrationFeedback", rig.camera->transform());
  auto* feedback = go->AddComponent<CalibrationFeedback>();
  feedback->chime = go->AddComponent<AudioSource>();
  feedback->chime->clip = ClipSynth::Calibrated();
  GameObject* panel = GameObject::Create("CalibratedPanel", go->transform());
  panel->transform()->SetLocalPosition({0, -0.22f, 1.2f});
  GameObject* band = GameObject::Create("CalibratedBand", panel->transform());
  band->transform()->SetLocalPosition({0, 0, 0.01f});
  Flat(band, PrimitiveType::Quad, {0.8f, 0.17f, 1}, {0.02f, 0.08f, 0.03f, 1});
  Text("CalibratedText", panel->transform(), Vec3::zero, "CALIBRATED", 0.1f,
       {0.35f, 1.f, 0.45f, 1});
  feedback->panel = panel;
  panel->SetActive(false);
  return feedback;
}

Placed Place(const PlayerRig& rig) {
  Placed p;
  if (rig.camera) p.calibrated = PlaceCalibrationFeedback(rig);
  p.calibrationView = PlaceCalibrationView();
  p.issues = PlaceBorderMarkers(rig);
  p.warningGrid = PlaceWarningGrid();
  p.figures = PlaceFigures();
  return p;
}

}  // namespace TrackingViews
