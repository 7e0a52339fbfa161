// An engine with a headless GL context, a renderer and a small picture, for pixel tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/gl.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/headless_context.h"
#include "platform/render/offscreen_target.h"

class GlFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160, kHeight = 120;
  static constexpr Color kBackground{0.f, 0.f, 1.f, 1.f};

  void SetUp() override {
    context = std::make_unique<HeadlessContext>();
    renderer = std::make_unique<GlRenderer>();
    target = std::make_unique<OffscreenTarget>(kWidth, kHeight);
  }
  void TearDown() override {
    target.reset();
    renderer.reset();
    context.reset();
  }

  // A camera at the origin looking along +Z with a plain blue background.
  Camera* MakeCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    Camera* c = go->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = kBackground;
    return c;
  }

  // Draws the scene from the main camera and reads the picture back.
  std::vector<uint8_t> Draw() {
    target->Bind();
    Camera* cam = Camera::main();
    if (cam) renderer->DrawScene(*cam, {0, 0, kWidth, kHeight});
    return target->ReadPixels();
  }

  Color32 At(const std::vector<uint8_t>& px, int x, int y) const {
    return PixelAt(px, kWidth, x, y);
  }
  Color32 AtWorld(const std::vector<uint8_t>& px, Vector3 world) {
    Vector3 s = Camera::main()->WorldToScreenPoint(world, kWidth, kHeight);
    return At(px, static_cast<int>(s.x), static_cast<int>(s.y));
  }
  static bool IsBackground(Color32 c) { return c.r == 0 && c.g == 0 && c.b == 255; }

  Engine engine;
  std::unique_ptr<HeadlessContext> context;
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<OffscreenTarget> target;
};
