// The scene renderer, headless on Mesa: pixels where things are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/texture2d.h"
#include "tests/platform/render/gl_fixture.h"

namespace {
class RendererTest : public GlFixture {
 protected:
  // Each call creates a new material, so a test that changes a shape's sharedMaterial() leaves the
  // other shapes alone until it shares one on purpose.
  MeshRenderer* Shape(const char* name, PrimitiveType p, Vector3 at, Color c) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* r = go->AddComponent<MeshRenderer>(p);
    r->SetSharedMaterial(Material::Create(c));
    return r;
  }
};

TEST_F(RendererTest, RedBoxIsRedAtItsProjectedCentreAndBackgroundElsewhere) {
  MakeCamera();
  Shape("Box", PrimitiveType::Box, {0.f, 0.f, 5.f}, Colors::red);
  auto px = Draw();
  // A unit box centred at z = 5 has its near face at z = 4.5, which is the point projected here.
  // Shading scales the red, so it only gets a lower bound, while green and blue must stay exactly
  // 0.
  Color32 centre = AtWorld(px, {0.f, 0.f, 4.5f});
  EXPECT_GT(centre.r, 100) << "lit red face";
  EXPECT_EQ(centre.g, 0);
  EXPECT_EQ(centre.b, 0);
  for (auto [x, y] :
       {std::pair{2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}})
    EXPECT_TRUE(IsBackground(At(px, x, y))) << x << "," << y;
}

TEST_F(RendererTest, OffCentreShapesLandWhereTheCameraProjectsThem) {
  MakeCamera();
  struct Case {
    PrimitiveType shape;
    Vector3 at;
  };
  // Left, right, up and down of the view, each shape kind once.
  const Case cases[] = {{PrimitiveType::Sphere, {-2.f, 0.f, 8.f}},
                        {PrimitiveType::Capsule, {2.f, 0.f, 8.f}},
                        {PrimitiveType::Cylinder, {0.f, 2.f, 8.f}},
                        {PrimitiveType::Box, {0.f, -2.f, 8.f}}};
  for (const Case& c : cases) {
    MeshRenderer* r = Shape("S", c.shape, c.at, Colors::green);
    r->sharedMaterial()->unlit = true;
    auto px = Draw();
    Color32 got = AtWorld(px, c.at);
    EXPECT_EQ(got, (Color32{0, 255, 0, 255})) << static_cast<int>(c.shape);
    // The point mirrored through the view's axis catches a flipped axis: for the sphere at x = -2
    // it is x = 2, which would turn green if left and right were swapped.
    Vector3 mirrored{-c.at.x, -c.at.y, c.at.z};
    EXPECT_TRUE(IsBackground(AtWorld(px, mirrored))) << static_cast<int>(c.shape);
    // The shape has to go before the next turn: a sphere left at x = -2 would cover the point that
    // must be background when the capsule at x = 2 is checked.
    DestroyImmediate(r->gameObject());
  }
}

TEST_F(RendererTest, DisabledRendererAndInactiveObjectDrawNothing) {
  MakeCamera();
  MeshRenderer* r = Shape("Box", PrimitiveType::Box, {0.f, 0.f, 5.f}, Colors::red);
  r->SetEnabled(false);
  EXPECT_TRUE(IsBackground(AtWorld(Draw(), {0.f, 0.f, 4.5f})));
  // The renderer is switched on again before the object is made inactive, so each switch is tested
  // alone. The last check shows that the sampled point is covered once both are on.
  r->SetEnabled(true);
  r->gameObject()->SetActive(false);
  EXPECT_TRUE(IsBackground(AtWorld(Draw(), {0.f, 0.f, 4.5f})));
  r->gameObject()->SetActive(true);
  EXPECT_FALSE(IsBackground(AtWorld(Draw(), {0.f, 0.f, 4.5f})));
}

// A camera draws the objects on the layers of its culling mask only; the object's layer is read
// at every picture, and its children go by their own layers.
TEST_F(RendererTest, TheCullingMaskLeavesOutTheLayersNotInIt) {
  Camera* cam = MakeCamera();
  MeshRenderer* r = Shape("Box", PrimitiveType::Box, {0.f, 0.f, 5.f}, Colors::red);
  GameObject* child = GameObject::Create("Child", r->transform());
  child->transform()->SetLocalPosition({2.f, 0.f, 0.f});
  child->AddComponent<MeshRenderer>(PrimitiveType::Box)
      ->SetSharedMaterial(Material::Create(Colors::green));
  struct Case {
    int mask, layer;
    bool drawn;
  };
  // The last two cases use bit 31, the sign bit of the int mask. Testing the masked bit with "> 0"
  // instead of "!= 0" would lose that layer.
  const Case cases[] = {{~0, 8, true},          {~(1 << 8), 8, false}, {~(1 << 8), 0, true},
                        {1 << 8, 8, true},      {1 << 8, 0, false},    {1 << 31, 31, true},
                        {~(1 << 31), 31, false}};
  for (const Case& c : cases) {
    cam->cullingMask = c.mask;
    r->gameObject()->layer = c.layer;
    auto px = Draw();
    EXPECT_EQ(!IsBackground(AtWorld(px, {0.f, 0.f, 4.5f})), c.drawn) << c.mask << " " << c.layer;
    // The child's expectation depends on bit 0 alone, whatever layer the parent has. With the mask
    // 1 << 8 and the parent on layer 8, the parent shows and the child does not.
    EXPECT_EQ(!IsBackground(AtWorld(px, {2.f, 0.f, 4.5f})), (c.mask & 1) != 0)
        << "the child stays on layer 0";
  }
  cam->cullingMask = 0;
  r->gameObject()->layer = 0;
  auto px = Draw();
  EXPECT_TRUE(IsBackground(AtWorld(px, {0.f, 0.f, 4.5f}))) << "an empty mask draws nothing";
  EXPECT_TRUE(IsBackground(AtWorld(px, {2.f, 0.f, 4.5f})));
}

TEST_F(RendererTest, TexturePixelsAppearWhereTheQuadShowsThem) {
  MakeCamera();
  // 2 x 2: bottom row red, green; top row blue, white.
  auto tex = Texture2D::Create(2, 2);
  const Color pixels[] = {Colors::red, Colors::green, Colors::blue, Colors::white};
  tex->SetPixels(pixels);
  tex->Apply();
  MeshRenderer* q = Shape("Picture", PrimitiveType::Quad, {0.f, 0.f, 3.f}, Colors::white);
  q->transform()->SetLocalScale({2.f, 2.f, 1.f});
  q->sharedMaterial()->unlit = true;
  q->sharedMaterial()->SetMainTexture(tex);
  auto px = Draw();
  // Scaled to 2 units, the quad spans -1 to 1, so a point at -0.5 has the texture coordinate 0.25
  // and one at 0.5 has 0.75. Those are the texel centres, farthest from any blending with a
  // neighbour.
  EXPECT_EQ(AtWorld(px, {-0.5f, -0.5f, 3.f}), (Color32{255, 0, 0, 255})) << "lower left";
  EXPECT_EQ(AtWorld(px, {0.5f, -0.5f, 3.f}), (Color32{0, 255, 0, 255})) << "lower right";
  EXPECT_EQ(AtWorld(px, {-0.5f, 0.5f, 3.f}), (Color32{0, 0, 255, 255})) << "upper left";
  EXPECT_EQ(AtWorld(px, {0.5f, 0.5f, 3.f}), (Color32{255, 255, 255, 255})) << "upper right";
  EXPECT_TRUE(IsBackground(AtWorld(px, {1.5f, 0.f, 3.f})));
}

// A camera with a target texture draws into it when the targets are drawn, never into the
// view, and only it draws the target-only layer; a quad shows its picture in the view.
TEST_F(RendererTest, ACameraDrawsIntoItsTargetTextureAndTheViewShowsIt) {
  Camera* view = MakeCamera();
  GameObject* eye = GameObject::Create("BoardCamera");
  eye->transform()->SetPosition({0.f, 0.f, 100.f});  // looking at a red box of its own
  Camera* boardCamera = eye->AddComponent<Camera>();
  boardCamera->clearFlags = CameraClearFlags::SolidColor;
  boardCamera->backgroundColor = Colors::green;
  boardCamera->targetTexture = Texture2D::CreateRenderTarget(32, 32);
  // This camera's mask holds the one layer, so the board and other ordinary objects stay out of
  // its picture. The red box gets that layer below.
  boardCamera->cullingMask = 1 << Camera::kTargetOnlyLayer;
  EXPECT_EQ(Camera::main(), view) << "a camera drawing into a texture is never the view's";
  MeshRenderer* red = Shape("Red", PrimitiveType::Box, {0.f, 0.f, 104.f}, Colors::red);
  red->sharedMaterial()->unlit = true;
  red->transform()->SetLocalScale({3.f, 3.f, 1.f});
  red->gameObject()->layer = Camera::kTargetOnlyLayer;
  MeshRenderer* board = Shape("Board", PrimitiveType::Quad, {0.f, 0.f, 3.f}, Colors::white);
  board->transform()->SetLocalScale({2.f, 2.f, 1.f});
  board->sharedMaterial()->unlit = true;
  board->sharedMaterial()->SetMainTexture(boardCamera->targetTexture);
  // Seen from the origin, this box's centre lies at 1.5 / 4 = 0.375 to the right, just clear of
  // the board's edge at 1 / 3 = 0.333. The board therefore cannot hide it, and background there
  // means it was not drawn.
  MeshRenderer* beside = Shape("Beside", PrimitiveType::Box, {1.5f, 0.f, 4.f}, Colors::red);
  beside->gameObject()->layer = Camera::kTargetOnlyLayer;

  target->Bind();
  // The targets are drawn first because the board samples the finished picture. The offscreen
  // target is not bound again afterwards, so this call must restore the framebuffer for DrawScene
  // to land in it.
  renderer->DrawCameraTargets();
  renderer->DrawScene(*view, {0, 0, kWidth, kHeight});
  auto px = target->ReadPixels();
  EXPECT_EQ(AtWorld(px, {0.f, 0.f, 3.f}), (Color32{255, 0, 0, 255})) << "the box seen again";
  EXPECT_EQ(AtWorld(px, {-0.9f, 0.9f, 3.f}), (Color32{0, 255, 0, 255})) << "its background";
  EXPECT_TRUE(IsBackground(AtWorld(px, {1.5f, 0.f, 4.f}))) << "the view leaves the layer out";
  boardCamera->SetEnabled(false);
  // Draw() does not call DrawCameraTargets, so the new texture still has the content it was
  // created with.
  board->sharedMaterial()->SetMainTexture(Texture2D::CreateRenderTarget(32, 32));
  EXPECT_EQ(AtWorld(Draw(), {0.f, 0.f, 3.f}), (Color32{0, 0, 0, 255}))
      << "a target no camera drew is black";
}

TEST_F(RendererTest, TextureChangesShowOnlyAfterApply) {
  MakeCamera();
  auto tex = Texture2D::Create(1, 1, TextureFormat::RGBAFloat);
  tex->SetPixel(0, 0, Colors::red);
  tex->Apply();
  MeshRenderer* q = Shape("Picture", PrimitiveType::Quad, {0.f, 0.f, 3.f}, Colors::white);
  q->sharedMaterial()->unlit = true;
  q->sharedMaterial()->SetMainTexture(tex);
  EXPECT_EQ(AtWorld(Draw(), {0.f, 0.f, 3.f}), (Color32{255, 0, 0, 255}));
  const Color32 green[] = {{0, 255, 0, 255}};
  // The texture stores floats but is given bytes here, so 255 has to be converted to 1.0 for the
  // last check to find full green.
  tex->SetPixels32(green);
  EXPECT_EQ(AtWorld(Draw(), {0.f, 0.f, 3.f}), (Color32{255, 0, 0, 255})) << "not applied yet";
  tex->Apply();
  EXPECT_EQ(AtWorld(Draw(), {0.f, 0.f, 3.f}), (Color32{0, 255, 0, 255}));
}

TEST_F(RendererTest, SharedMaterialChangeShowsOnEveryRendererUsingIt) {
  MakeCamera();
  auto grid = Material::Create(Colors::red);
  grid->unlit = true;
  MeshRenderer* a = Shape("A", PrimitiveType::Box, {-1.5f, 0.f, 6.f}, Colors::red);
  MeshRenderer* b = Shape("B", PrimitiveType::Box, {1.5f, 0.f, 6.f}, Colors::red);
  MeshRenderer* own = Shape("Own", PrimitiveType::Box, {0.f, 1.5f, 6.f}, Colors::red);
  own->sharedMaterial()->unlit = true;
  a->SetSharedMaterial(grid);
  b->SetSharedMaterial(grid);
  // The colour changes after both renderers were given the material, so they must read it when
  // they are drawn and not keep the colour from SetSharedMaterial.
  grid->SetColor(Colors::green);
  auto px = Draw();
  EXPECT_EQ(AtWorld(px, {-1.5f, 0.f, 5.5f}), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(AtWorld(px, {1.5f, 0.f, 5.5f}), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(AtWorld(px, {0.f, 1.5f, 5.5f}), (Color32{255, 0, 0, 255})) << "own material";
  // An own copy taken from the shared material leaves the others alone.
  b->material()->SetColor(Colors::white);
  px = Draw();
  EXPECT_EQ(AtWorld(px, {-1.5f, 0.f, 5.5f}), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(AtWorld(px, {1.5f, 0.f, 5.5f}), (Color32{255, 255, 255, 255}));
}

TEST_F(RendererTest, HalfTransparentMaterialBlendsWithTheBackground) {
  MakeCamera();
  MeshRenderer* r = Shape("Grid", PrimitiveType::Quad, {0.f, 0.f, 3.f}, {1.f, 0.f, 0.f, 0.5f});
  r->sharedMaterial()->unlit = true;
  Color32 c = AtWorld(Draw(), {0.f, 0.f, 3.f});
  // Half of red over the blue background gives 255 * 0.5 = 127.5 in both channels. The tolerance
  // covers rounding either way.
  EXPECT_NEAR(c.r, 128, 2);
  EXPECT_NEAR(c.b, 128, 2);
  r->sharedMaterial()->SetColor({1.f, 0.f, 0.f, 0.f});
  EXPECT_TRUE(IsBackground(AtWorld(Draw(), {0.f, 0.f, 3.f}))) << "alpha 0 is invisible";
}

TEST_F(RendererTest, SkinnedModelFollowsItsBonesAndSwitchesByEnabledFlag) {
  MakeCamera();
  GameObject* figure = GameObject::Create("Keeper");
  GameObject* bone = GameObject::Create("Hand", figure->transform());
  bone->transform()->SetPosition({-1.f, 0.f, 5.f});
  auto* ik = figure->AddComponent<SkinnedMeshRenderer>();
  ik->AddPart(bone->transform(), PrimitiveType::Sphere, Vec3::zero, Vector3(0.6f));
  ik->sharedMaterial()->SetColor(Colors::red);
  ik->sharedMaterial()->unlit = true;
  auto* animated = figure->AddComponent<SkinnedMeshRenderer>();
  // The offset is taken from the bone: with the bone at x = -1 and an offset of 2, the box is
  // centred at x = 1, apart from the sphere at the bone itself. Each renderer can then be checked
  // at its own point.
  animated->AddPart(bone->transform(), PrimitiveType::Box, {2.f, 0.f, 0.f}, Vector3(0.6f));
  animated->sharedMaterial()->SetColor(Colors::green);
  animated->sharedMaterial()->unlit = true;
  animated->SetEnabled(false);
  auto px = Draw();
  EXPECT_EQ(AtWorld(px, {-1.f, 0.f, 5.f}), (Color32{255, 0, 0, 255}));
  EXPECT_TRUE(IsBackground(AtWorld(px, {1.f, 0.f, 5.f})));
  ik->SetEnabled(false);
  animated->SetEnabled(true);
  bone->transform()->SetPosition({-1.f, 1.f, 5.f});
  px = Draw();
  // The bone has moved up to y = 1, so this is where the sphere would be if its disabled renderer
  // still drew. The box, 2 to the right of the bone, must have moved up with it.
  EXPECT_TRUE(IsBackground(AtWorld(px, {-1.f, 1.f, 5.f})));
  EXPECT_EQ(AtWorld(px, {1.f, 1.f, 5.f}), (Color32{0, 255, 0, 255}));
}

TEST_F(RendererTest, ABonesPartIsTurnedAndTintedInTheBonesSpace) {
  MakeCamera();
  GameObject* figure = GameObject::Create("Figure");
  GameObject* bone = GameObject::Create("Arm", figure->transform());
  bone->transform()->SetPosition({0.f, 0.f, 5.f});
  auto* model = figure->AddComponent<SkinnedMeshRenderer>();
  model->sharedMaterial()->unlit = true;
  // A bar 2 long along the bone's x, turned upright by the part's rotation, half red.
  model->AddPart(bone->transform(), PrimitiveType::Box, {0.f, 0.5f, 0.f}, {2.f, 0.3f, 0.3f},
                 Quat::Euler(0, 0, 90), {1.f, 0.f, 0.f, 1.f});
  auto px = Draw();
  // The bar's centre is the bone plus the offset, at y = 0.5. Turned upright it reaches from y =
  // -0.5 to 1.5, so 1.2 is on it, and its near face is at 5 - 0.15 = 4.85. The next point, at x =
  // 0.8, would be on the bar if it still lay flat.
  EXPECT_EQ(AtWorld(px, {0.f, 1.2f, 4.85f}), (Color32{255, 0, 0, 255}));
  EXPECT_TRUE(IsBackground(AtWorld(px, {0.8f, 0.5f, 4.85f})));
  // The bone turns: the part goes with it.
  bone->transform()->SetRotation(Quat::Euler(0, 0, -90));
  px = Draw();
  // Turning the bone by -90 degrees swings the offset from (0, 0.5) to (0.5, 0) and cancels the
  // part's own quarter turn. The bar now lies flat from x = -0.5 to 1.5, which covers 0.8 and
  // leaves the old upper point free.
  EXPECT_EQ(AtWorld(px, {0.8f, 0.f, 4.85f}), (Color32{255, 0, 0, 255}));
  EXPECT_TRUE(IsBackground(AtWorld(px, {0.f, 1.2f, 4.85f})));
}

TEST_F(RendererTest, DirectionalLightDimsFacesTurnedAway) {
  MakeCamera();
  MeshRenderer* r = Shape("Box", PrimitiveType::Box, {0.f, 0.f, 5.f}, Colors::white);
  GameObject* sun = GameObject::Create("Sun");
  Light* light = sun->AddComponent<Light>();
  light->ambient = 0.2f;
  sun->transform()->SetForward(Vec3::forward);  // shines onto the face the camera sees
  uint8_t lit = AtWorld(Draw(), {0.f, 0.f, 4.5f}).r;
  sun->transform()->SetForward(Vec3::back);  // from behind the box
  uint8_t dark = AtWorld(Draw(), {0.f, 0.f, 4.5f}).r;
  EXPECT_EQ(lit, 255);
  // A light from behind adds nothing to the face the camera sees, which leaves the ambient share:
  // 0.2 * 255 = 51.
  EXPECT_NEAR(dark, 51, 2) << "ambient only";
  (void)r;
}

TEST_F(RendererTest, SkyboxShadesFromTheZenithToAPaleHorizonAndADimGround) {
  Camera* cam = MakeCamera();
  cam->clearFlags = CameraClearFlags::Skybox;
  cam->backgroundColor = {0.2f, 0.3f, 0.6f, 1};
  cam->fieldOfView = 100.f;
  auto px = Draw();
  // Pixel rows count down from the top of the picture. The camera looks level, so the horizon lies
  // at mid height, and kHeight / 2 - 1 = 59 is the last row above it. The wide field of view
  // brings row 0 nearer to the zenith.
  const Color32 top = At(px, kWidth / 2, 0), horizon = At(px, kWidth / 2, kHeight / 2 - 1),
                ground = At(px, kWidth / 2, kHeight - 1);
  EXPECT_GT(top.b, top.r + 40) << "blue above";
  EXPECT_GT(horizon.r, top.r + 40) << "paler at the horizon";
  EXPECT_GT(horizon.r + horizon.g + horizon.b, ground.r + ground.g + ground.b + 90)
      << "the ground below the horizon is dim";
  // The same camera and renderer go back to a plain colour, so the sky just drawn must leave
  // nothing behind in the top row.
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = kBackground;
  EXPECT_TRUE(IsBackground(At(Draw(), kWidth / 2, 0))) << "a plain colour without the skybox";
}

TEST_F(RendererTest, MeshRendererDrawsItsOwnMeshTurnedByItsRotation) {
  MakeCamera();
  // A long thin bar standing upright once turned a quarter about z.
  MeshRenderer* bar = Shape("Bar", PrimitiveType::Box, {0.f, 0.f, 8.f}, Colors::green);
  bar->sharedMaterial()->unlit = true;
  bar->size = {4.f, 0.3f, 0.3f};
  auto px = Draw();
  // The bar is 4 long and 0.3 thick, so it covers x = 1.5 but not y = 1.5. After the quarter turn
  // the two results change places. Size and rotation are set on the renderer here, and the
  // object's transform stays untouched.
  EXPECT_FALSE(IsBackground(AtWorld(px, {1.5f, 0.f, 8.f})));
  EXPECT_TRUE(IsBackground(AtWorld(px, {0.f, 1.5f, 8.f})));
  bar->rotation = Quat::Euler(0, 0, 90);
  px = Draw();
  EXPECT_TRUE(IsBackground(AtWorld(px, {1.5f, 0.f, 8.f})));
  EXPECT_FALSE(IsBackground(AtWorld(px, {0.f, 1.5f, 8.f})));
  // A mesh of its own (a square off to the right) in place of the box.
  MeshBuilder b;
  // The corners run from lower left round to upper left as the camera sees them, and the normal
  // points back at it along -Z. The square covers x from 1 to 2, so the middle, where the box was,
  // must be empty.
  b.Quad({1, -0.5f, 0}, {2, -0.5f, 0}, {2, 0.5f, 0}, {1, 0.5f, 0}, {0, 0, -1});
  bar->mesh = std::make_shared<const MeshData>(b.m);
  // Rotation and size go back to neutral along with the new mesh, so the square appears where its
  // corners say.
  bar->rotation = Quat::identity;
  bar->size = Vector3{1.f};
  px = Draw();
  EXPECT_TRUE(IsBackground(AtWorld(px, {0.f, 0.f, 8.f}))) << "the box is gone";
  EXPECT_EQ(AtWorld(px, {1.5f, 0.f, 8.f}), (Color32{0, 255, 0, 255}));
}

TEST_F(RendererTest, RepeatedTextureTilesAndItsMipChainBlendsFineDetailFromAfar) {
  MakeCamera();
  // Two texels, red then green, read over 0..2: red, green, red, green across the square.
  auto stripes = Texture2D::Create(2, 1);
  std::vector<Color32> rg{{255, 0, 0, 255}, {0, 255, 0, 255}};
  stripes->SetPixels32(rg);
  stripes->Apply();
  stripes->wrapMode = TextureWrapMode::Repeat;
  MeshBuilder b;
  // Here u runs from 0 to 2 over 4 units of width, which makes each texel one unit wide.
  b.Quad({-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}, {0, 0, -1}, {0, 0}, {2, 1});
  MeshRenderer* r = Shape("Tiles", PrimitiveType::Quad, {0.f, 0.f, 6.f}, Colors::white);
  r->mesh = std::make_shared<const MeshData>(b.m);
  r->sharedMaterial()->unlit = true;
  r->sharedMaterial()->SetMainTexture(stripes);
  auto px = Draw();
  // At x = 0.25, u is 2.25 / 2 = 1.125, which wraps to 0.125 and reads red again. Clamped to the
  // edge, it would read the last texel, green.
  for (auto [x, red] : {std::pair{-1.75f, true}, {-0.75f, false}, {0.25f, true}, {1.25f, false}}) {
    const Color32 c = AtWorld(px, {x, 0.f, 6.f});
    EXPECT_EQ(c.r > 200, red) << x;
    EXPECT_EQ(c.g > 200, !red) << x;
  }
  // A one-texel checkerboard squeezed to dozens of texels a pixel: each pixel picks up a
  // few texels without the mip chain (black, white or between), an even grey with it.
  auto checks = [](bool mips) {
    auto t = Texture2D::Create(64, 64, TextureFormat::RGBA32, mips);
    std::vector<Color32> px(64 * 64);
    // The colour follows the parity of column plus row, so neighbouring rows start with opposite
    // colours: i = 0 gives 0 and black, i = 64 gives 0 + 1 and white.
    for (int i = 0; i < 64 * 64; ++i)
      px[static_cast<size_t>(i)] =
          ((i % 64) + (i / 64)) % 2 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255};
    t->SetPixels32(px);
    t->Apply();
    t->wrapMode = TextureWrapMode::Repeat;
    return t;
  };
  MeshBuilder fine;
  // The texture repeats a number of times that is not whole. An even step between pixels could hit
  // the same colour each time and make the picture without mips look flat too.
  fine.Quad({-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}, {0, 0, -1}, {0, 0}, {40.3f, 20.7f});
  r->mesh = std::make_shared<const MeshData>(fine.m);
  for (bool mips : {false, true}) {
    r->sharedMaterial()->SetMainTexture(checks(mips));
    px = Draw();
    // The extremes start at the wrong ends so that the first pixel replaces both. Red alone is
    // enough to measure, because black, white and their blends have equal channels.
    int lo = 255, hi = 0;
    for (int x = kWidth / 2 - 20; x < kWidth / 2 + 20; ++x) {
      const int v = At(px, x, kHeight / 2).r;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    if (mips) {
      EXPECT_LT(hi - lo, 40) << "averaged to grey";
      EXPECT_NEAR((hi + lo) / 2, 128, 40);
    } else {
      EXPECT_GT(hi - lo, 100) << "a few texels a pixel";
    }
  }
}

TEST(PrimitiveMesh, SphereTextureRunsByLongitudeAndLatitude) {
  // u turns once round y from +x towards +z, v from the lower pole to the upper one by angle.
  const MeshData m = BuildPrimitive(PrimitiveType::Sphere);
  constexpr float kPi = 3.14159265f;
  for (int i = 0; i < m.vertexCount(); ++i) {
    // Vertices lie one after another in a flat float array, kFloatsPerVertex apart. The position
    // is in floats 0 to 2 and the texture coordinate in 6 and 7.
    const float* v = &m.vertices[static_cast<size_t>(i * MeshData::kFloatsPerVertex)];
    const Vector3 p{v[0], v[1], v[2]};
    const float u = v[6], t = v[7];
    // The radius is 0.5, so 2 * p.y is the sine of the latitude: y = 0 gives v = 0.5 and y = 0.5
    // gives 1. Without the clamp, rounding slightly past 1 would make asin return NaN.
    EXPECT_NEAR(t, std::asin(std::clamp(2 * p.y, -1.f, 1.f)) / kPi + 0.5f, 1e-4f) << i;
    if (std::hypot(p.x, p.z) < 1e-3f) continue;  // a pole has every longitude
    float lon = std::atan2(p.z, p.x) / (2 * kPi);
    // atan2 gives negative angles for half of the circle. A point on the -z side has -0.25 of a
    // turn, which becomes 0.75 to match a u that grows from 0 to 1.
    if (lon < 0) lon += 1;
    // fmod folds a u of exactly 1, where the circle closes, back to 0, the longitude of the same
    // point.
    EXPECT_NEAR(std::fmod(u, 1.f), lon, 1e-3f) << i;
  }
}

TEST_F(RendererTest, MainCameraIsTheFirstEnabledTaggedOneAndSwitchesWithEnabledFlags) {
  // This camera exists before the tagged ones, so when main() later picks a, the tag has beaten
  // the order of creation.
  Camera* untagged = GameObject::Create("TV")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), untagged) << "no tagged camera: the first enabled one";
  Camera* a = MakeCamera();
  Camera* b = MakeCamera();
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  // An inactive object rules its camera out just as a disabled camera does, so with both tagged
  // ones gone the choice falls back to the untagged one.
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), untagged);
  Camera::SetDeveloperView(b);  // an inactive developer view does not win
  EXPECT_EQ(Camera::main(), untagged);
  b->gameObject()->SetActive(true);
  EXPECT_EQ(Camera::main(), b);
  // The developer view is set through a static call and not on a camera object, so it is cleared
  // here to keep no pointer to b once the test's objects are gone.
  Camera::SetDeveloperView(nullptr);
}
}  // namespace
