/*
 * Builds the pieces of a gaze-driven menu as scene objects: pressable boxes with captions, a dwell
 * bar, and a headset whose gaze presses them. PlaceMenuHeadset ties the last two together, passing
 * a new dwell slider to AddGaze, which hands the one gaze component to the slider, the reticle and
 * the sounds. Buttons are not registered with the gaze; they meet it only through their layer,
 * which its ray mask must include.
 */
#include "scenes/gaze_buttons.h"

#include "calibration/rotation_reset_script.h"
#include "calibration/sensor_rotation.h"
#include "flow/button_pusher_control.h"
#include "flow/gaze_sounds.h"
#include "flow/localization_script.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/camera.h"
#include "platform/render/color.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/vr/head_pose_driver.h"
#include "scenes/gaze_reticle.h"
#include "scenes/player_rig.h"
#include "scenes/ui_parts.h"

namespace GazeButtons {
namespace {
const Vector3 kButtonSize{0.9f, 0.35f, 0.05f};
}

// The root carries the box, trigger and layer, while the caption is a child named after the
// button, the name by which SetWidth finds it again.
GameObject* Button(const std::string& name, const std::string& caption, Transform* parent,
                   Vector3 localPosition, Color color, const std::string& textKey) {
  GameObject* go = GameObject::Create(name, parent);
  go->layer = kPressableLayer;
  go->transform()->SetLocalPosition(localPosition);
  auto* box = go->AddComponent<MeshRenderer>(PrimitiveType::Box);
  box->size = kButtonSize;
  box->material()->SetColor(color);
  // A trigger: the gaze ray finds it, and a ball flies through (a thrown ball must not bounce
  // off a button hanging in its flight).
  auto* collider = go->AddComponent<BoxCollider>();
  collider->SetSize(kButtonSize);
  collider->SetIsTrigger(true);
  GameObject* label = GameObject::Create(name + "Caption", go->transform());
  // The box is 0.05 m deep, so its face lies at z = -0.025; at -0.04 the text floats 0.015 m in
  // front of it instead of being buried.
  label->transform()->SetLocalPosition({0, 0, -0.04f});
  auto* text = label->AddComponent<TextMesh>(caption);
  text->characterSize = 0.12f;
  text->maxWidth = kButtonSize.x * 0.9f;  // a longer caption (another language) fits the face
  text->color = Colors::white;
  if (!textKey.empty()) label->AddComponent<LocalizationScript>()->valueKey = textKey;
  return go;
}

// Starts from kButtonSize each time, so repeated calls do not accumulate. Face and trigger must
// change together, or the gaze would press where no button is seen. A width of 2 m gives the
// caption 1.8 m.
void SetWidth(GameObject* button, float width) {
  Vector3 size = kButtonSize;
  size.x = width;
  button->GetComponent<MeshRenderer>()->size = size;
  button->GetComponent<BoxCollider>()->SetSize(size);
  // The lookup uses the button's current name: one renamed since Button made it keeps its old
  // caption width.
  if (Transform* label = button->transform()->Find(button->name + "Caption"))
    label->gameObject()->GetComponent<TextMesh>()->maxWidth = width * 0.9f;
}

Slider* DwellSlider() {
  GameObject* canvas = UiParts::Canvas("GazeCanvas");
  GameObject* go = GameObject::Create("Slider", canvas->transform());
  go->AddComponent<RectTransform>()->Place({0.5f, 0.f}, {0, 22}, {400, 24});
  go->AddComponent<Image>(Color{0.f, 0.f, 0.f, 0.5f});
  auto* slider = go->AddComponent<Slider>();
  slider->SetMinValue(0.f);
  slider->SetMaxValue(1.5f);
  // Starting at the maximum counts as full, so the bar stays hidden until a dwell lowers the
  // value.
  slider->SetValue(1.5f);
  slider->hiddenWhenFull = true;
  slider->color = {0.f, 0.f, 0.f,
                   0.55f};  // head-only the slider stays up: a bar only while a dwell runs
  // Keep this the slider's first child; anything added before it would take the marker's place.
  GameObject* marker = UiParts::Panel("SliderMarker", go->transform(), {0.5f, 0.5f}, {0, 30},
                                      {16, 16}, Colors::white);
  marker->SetActive(false);
  return slider;
}

MenuHeadset PlaceMenuHeadset() {
  using namespace PitchLayout;
  MenuHeadset h;
  // The head rotation is in the scene frame, so the rig is not turned.
  h.rig = GameObject::Create("Headset");
  h.rig->transform()->SetPosition({0, kGrassY, kPlayerZ});
  h.eye = GameObject::Create("Main Camera", h.rig->transform());
  h.eye->transform()->SetLocalPosition({0, kEyeHeight, 0});
  h.eye->transform()->SetLocalRotation(Quat::Euler(0, 180, 0));
  h.eye->AddComponent<HeadPoseDriver>();
  // The gaze sits on the eye, not on the lens, so switching the lens object off leaves it running.
  h.gaze = AddGaze(h.eye, DwellSlider());
  h.lens = UiParts::MainCamera("camera2x", {0, 0, 0});
  // Passing false keeps the lens's local pose, so its zero offset puts it exactly at the eye.
  h.lens->transform()->SetParent(h.eye->transform(), false);
  // The view without the VR display turns the headset (and so the gaze with the lens).
  h.eye->AddComponent<SensorRotation>()->rigCamera = h.lens->GetComponent<Camera>();
  UiParts::RecentreNotice(h.lens->transform());
  h.eye->AddComponent<RotationResetScript>();
  return h;
}

ButtonPusherControl* AddGaze(GameObject* camera, Slider* slider) {
  auto* gaze = camera->AddComponent<ButtonPusherControl>();
  gaze->mask = LayerMask::GetMask({"UI", "empty"});
  gaze->slider = slider;
  // The reticle reads the dwell's progress and the aimed object from this same gaze.
  camera->AddComponent<GazeReticle>()->gaze = gaze;
  auto* sounds = camera->AddComponent<GazeSounds>();
  sounds->gaze = gaze;
  sounds->source = camera->AddComponent<AudioSource>();
  sounds->tick = ClipSynth::DwellTick();
  sounds->press = ClipSynth::Press();
  return gaze;
}
}  // namespace GazeButtons
