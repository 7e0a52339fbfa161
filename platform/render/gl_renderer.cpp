/*
 * Draws the world of the current Engine with OpenGL: scenes seen by a camera, cameras that fill
 * textures, and flat rectangles and text on top. DrawScene clears its viewport, sets the light,
 * lets Collect turn the active renderers into a sorted list of DrawItems and has DrawItems issue
 * them, with the sky between opaque and blended ones. Meshes and textures reach the GPU on first
 * use, in caches keyed by address and checked through weak pointers. Flat drawing shares one
 * vertex buffer and needs Begin2D before DrawRect or DrawText, and End2D after. A GL context must
 * be current throughout.
 */
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/font.h"
#include "platform/render/gl.h"
#include "platform/render/gl_program.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sky_pass.h"
#include "platform/render/text_layout.h"
#include "platform/render/text_mesh.h"

namespace {
// Lit surfaces, per vertex: the sun's diffuse light, an ambient that is brighter from the sky
// than from the ground, a dim fill from the side away from a high sun (light thrown back by the
// sky), and a highlight on smooth materials. Both faces of a surface are lit as the one turned
// to the eye.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform int uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uFillDir;
uniform float uFill;
uniform float uAmbient;
uniform float uSmoothness;
uniform vec3 uEye;
uniform vec4 uUvRect;  // texture offset and scale (a glyph's place in the font atlas)
out vec2 vUv;
out vec3 vLight;
out vec3 vGloss;
void main() {
  gl_Position = uMvp * vec4(aPos, 1.0);
  vUv = uUvRect.xy + aUv * uUvRect.zw;
  vLight = vec3(1.0);
  vGloss = vec3(0.0);
  if (uUnlit != 0) return;
  vec3 n = normalize(uNormalMatrix * aNormal);
  vec3 v = normalize(uEye - (uModel * vec4(aPos, 1.0)).xyz);
  if (dot(n, v) < 0.0) n = -n;
  vec3 l = -uLightDir;
  float d = max(dot(n, l), 0.0);
  float fill = uFill * max(dot(n, uFillDir), 0.0);
  vLight = uAmbient * (1.0 + 0.3 * n.y) + (1.0 - uAmbient) * (d + fill) * uLightColor;
  if (uSmoothness > 0.0 && d > 0.0) {
    float h = max(dot(n, normalize(l + v)), 0.0);
    vGloss = uLightColor * uSmoothness * 0.5 * pow(h, 8.0 + 120.0 * uSmoothness);
  }
}
)";
const char* kMeshFs = R"(#version 330 core
in vec2 vUv;
in vec3 vLight;
in vec3 vGloss;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uUseTex;
uniform float uEmission;
out vec4 outColor;
void main() {
  vec4 c = uColor;
  if (uUseTex != 0) c *= texture(uTex, vUv);
  outColor = vec4(c.rgb * (vLight + uEmission) + vGloss, c.a);
}
)";
// Positions are pixels from the viewport's lower left corner, y up: in a viewport 800 by 600 the
// point (400, 300) becomes (0, 0), the middle of clip space.
const char* k2dVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uViewport;
out vec2 vUv;
void main() {
  gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
  vUv = aUv;
}
)";
const char* k2dFs = R"(#version 330 core
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uUseTex;
out vec4 outColor;
void main() {
  vec4 c = uColor;
  if (uUseTex != 0) c *= texture(uTex, vUv);
  outColor = c;
}
)";

// Plain GL names without a destructor: whoever holds one must pass it to Impl::Free while the
// context is current. `count` is the number of indices, not of triangles.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
};

struct GpuTexture {
  std::weak_ptr<Texture2D> source;
  GLuint id = 0;
  // The largest value stands for "nothing uploaded yet", so that the first comparison in
  // TextureFor differs and sends the pixels.
  uint64_t version = ~0ull;
};

// A framebuffer a camera draws a render-target texture into.
struct GpuTarget {
  std::weak_ptr<Texture2D> source;
  GLuint fbo = 0, color = 0, depth = 0;
};

struct GpuCustomMesh {
  std::weak_ptr<const MeshData> source;
  GpuMesh mesh;
};

// One thing to draw in the scene pass.
struct DrawItem {
  Matrix4x4 model;
  // Points into `primitives`, `unitQuad` or an entry of `meshes`. An unordered_map keeps its
  // elements in place when it grows, so meshes uploaded later in the same Collect leave this
  // pointer valid; erasing the entry would not.
  const GpuMesh* mesh;
  const Material* material;
  Color color;          // text colour for texts, else the material's
  GLuint glyphTexture;  // the font atlas for a text's glyph, else 0
  Rect uv;              // the part of the texture drawn on the mesh's 0..1
  float smoothness;
  float emission;
  bool unlit;
  bool blended;
  // From the eye to the model's origin, not to its nearest surface; it serves only for sorting.
  float distance;
};

// Must cover each PrimitiveType a renderer can hold: the enum's value indexes `primitives` with no
// range check.
constexpr int kPrimitiveCount = 6;
}  // namespace

struct GlRenderer::Impl {
  GLuint meshProgram = 0, flatProgram = 0;
  std::array<GpuMesh, kPrimitiveCount> primitives{};
  GpuMesh unitQuad;  // 0..1 in XY, for texts in the scene
  GLuint flatVao = 0, flatVbo = 0;
  // The key is a bare address, which a new object can reuse after the old one died. An entry
  // therefore counts only while its weak pointer still locks to the object asked for.
  std::unordered_map<const Texture2D*, GpuTexture> textures;
  std::unordered_map<const Texture2D*, GpuTarget> targets;
  std::unordered_map<const MeshData*, GpuCustomMesh> meshes;
  std::unique_ptr<SkyPass> sky;
  std::vector<DrawItem> items;
  // Four floats a vertex: x, y, u, v. Filled by PushQuad and emptied by FlushFlat.
  std::vector<float> flatVertices;
  TextBlock text;        // room for laying out one text, reused
  GLuint fontAtlas = 0;  // the font's atlas, uploaded with the first text
  Viewport flatViewport;
  int drawCalls = 0;
  // The constructor fills this struct and `fu` by position, so a field added or moved here must be
  // added or moved in the same place there.
  struct {
    GLint mvp, model, normalMatrix, color, tex, useTex, unlit, lightDir, lightColor, fillDir, fill,
        ambient, smoothness, eye, emission, uvRect;
  } mu{};
  struct {
    GLint viewport, color, tex, useTex;
  } fu{};

  GpuMesh Upload(const MeshData& d) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(float)),
                 d.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ebo);
    // The vertex array object records this binding, which is why glDrawElements later needs only
    // the VAO bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)), d.indices.data(),
                 GL_STATIC_DRAW);
    // Each vertex is position (3 floats), normal (3) and texture coordinates (2), matching
    // locations 0, 1 and 2 of the mesh shader; hence the offsets of 3 and 6 floats below.
    const GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    // Unbound so that a later element buffer binding cannot replace the one stored in this VAO.
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(d.indices.size());
    return m;
  }

  // Leaves the old names in `m`, so the callers overwrite or erase the entry afterwards. GL
  // ignores a name of 0.
  void Free(GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteVertexArrays(1, &m.vao);
  }

  // The framebuffer of a render-target texture, made (cleared to black) on first use.
  GpuTarget& TargetFor(const std::shared_ptr<Texture2D>& t) {
    GpuTarget& g = targets[t.get()];
    // A fresh entry has an empty weak pointer, which locks to null and so differs from `t`; an
    // expired one does the same. Both fall through to a new framebuffer.
    if (g.source.lock() == t) return g;
    FreeTarget(g);
    g.source = t;
    // This can run in the middle of a scene, when TextureFor meets a target not drawn yet, so the
    // framebuffer in use is remembered and bound again at the end.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGenTextures(1, &g.color);
    glBindTexture(GL_TEXTURE_2D, g.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &g.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
    glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t->width(), t->height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              g.depth);
    // glTexImage2D with no data leaves the contents undefined; the clear gives a surface black to
    // show until a camera has drawn. Depth is left to the Clear in DrawScene.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return g;
  }

  void FreeTarget(GpuTarget& g) {
    if (g.fbo) glDeleteFramebuffers(1, &g.fbo);
    if (g.depth) glDeleteRenderbuffers(1, &g.depth);
    if (g.color) glDeleteTextures(1, &g.color);
    g = GpuTarget{};
  }

  // The texture's GL name, uploading its pixels when they changed since the last upload.
  GLuint TextureFor(const std::shared_ptr<Texture2D>& t) {
    // The pixels of a render target live on the GPU, so its colour attachment is used directly,
    // with no upload and no version check. Either way the texture is left bound, which the draw
    // calls rely on.
    if (t->isRenderTarget()) {
      GLuint id = TargetFor(t).color;
      glBindTexture(GL_TEXTURE_2D, id);
      return id;
    }
    GpuTexture& g = textures[t.get()];
    if (g.source.lock() != t) {  // new, or another texture at a reused address
      if (g.id) glDeleteTextures(1, &g.id);
      g = GpuTexture{t, 0, ~0ull};
    }
    if (!g.id) {
      glGenTextures(1, &g.id);
      glBindTexture(GL_TEXTURE_2D, g.id);
      const bool mips = t->mipChain();
      // A mipmap filter on a texture without mip levels would make it incomplete, and it would
      // sample as black.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                      t->filterMode == FilterMode::Bilinear ? GL_LINEAR : GL_NEAREST);
      const GLint wrap = t->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Filter and wrap are set once with the name, but the pixels follow the version: as long as it
    // stands still, a draw costs only the bind.
    if (g.version != t->version()) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, t->rgba8().data());
      if (t->mipChain()) glGenerateMipmap(GL_TEXTURE_2D);
      g.version = t->version();
    }
    return g.id;
  }

  // The GPU copy of a mesh built in code, uploaded on its first draw.
  const GpuMesh* MeshFor(const std::shared_ptr<const MeshData>& d) {
    GpuCustomMesh& g = meshes[d.get()];
    if (g.source.lock() != d) {  // new, or another mesh at a reused address
      if (g.mesh.vao) Free(g.mesh);
      g = GpuCustomMesh{d, Upload(*d)};
    }
    return &g.mesh;
  }

  // Goes through all three caches and frees what belongs to objects that no longer exist.
  // DrawScene calls it before Collect, so no item of the new list can point to an erased mesh.
  void DropDeadTextures() {
    for (auto it = targets.begin(); it != targets.end();) {
      if (it->second.source.expired()) {
        FreeTarget(it->second);
        it = targets.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (it->second.source.expired()) {
        if (it->second.id) glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.source.expired()) {
        Free(it->second.mesh);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The font's atlas as a texture of white whose alpha is the glyphs' coverage.
  GLuint FontAtlas() {
    if (fontAtlas) return fontAtlas;
    // Fetched before the texture name is made: if the font throws, `fontAtlas` is still 0 and the
    // next text tries again.
    const Font& font = Font::Default();
    glGenTextures(1, &fontAtlas);
    glBindTexture(GL_TEXTURE_2D, fontAtlas);
    // The atlas has one byte a pixel, while GL by default expects rows padded to 4 bytes. A row of
    // 510 pixels would be read as 512 and the glyphs would come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font.atlas().data());
    // A sample reads as (1, 1, 1, coverage), so both shaders can treat glyphs as an ordinary
    // texture: a text of alpha 0.8 at coverage 0.5 gets alpha 0.4 and keeps its colour.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenerateMipmap(GL_TEXTURE_2D);
    return fontAtlas;
  }

  void Collect(const Camera& camera, const Vector3& eye);
  void DrawItems(const Matrix4x4& viewProj, const Vector3& eye, const SkyPass::Look* sky);
  void FlushFlat(Color c, const std::shared_ptr<Texture2D>& tex);
  void FlushFlat(Color c, GLuint tex);
};

namespace {
Matrix4x4 ShapeMatrix(const Matrix4x4& base, Vector3 offset, const Quaternion& rotation,
                      Vector3 size) {
  // Read from right to left: the mesh is scaled, then turned, then moved by the offset, and only
  // then placed by `base`. Another order would scale the offset or shear the shape.
  return glm::scale(glm::translate(base, offset) * glm::mat4_cast(rotation), size);
}

bool Blended(const Material& m) {
  // The small margin lets an alpha that is 1 but for rounding stay opaque, with depth writes and
  // front to back order.
  return m.color().a < 0.999f || (m.mainTexture() && m.mainTexture()->HasTransparency());
}
}  // namespace

// Rebuilds `items` for one camera: each enabled renderer on a layer the camera draws adds one item
// per mesh, body part, particle or glyph. The cost in draw calls is the same, since DrawItems
// makes one for each.
void GlRenderer::Impl::Collect(const Camera& camera, const Vector3& eye) {
  items.clear();
  const Quaternion facing = camera.transform()->rotation();
  auto add = [&](const Matrix4x4& model, const GpuMesh* mesh, const Material* mat, Color c,
                 bool unlit, bool blended) {
    // The last column of a model matrix is its translation, so this is where the mesh's origin
    // lands in the world.
    Vector3 at(model[3]);
    const float smooth = mat ? mat->smoothness : 0.f;
    // An unlit surface already has a light of 1 in the shader; an emission of 0.5 on top would
    // show it at 1.5 times its colour. Smoothness needs no such care, as the shader returns before
    // using it.
    const float glow = mat && !unlit ? mat->emission : 0.f;
    items.push_back({model,
                     mesh,
                     mat,
                     c,
                     0,
                     {0, 0, 1, 1},
                     smooth,
                     glow,
                     unlit,
                     blended,
                     glm::length(at - eye)});
  };
  for (GameObject* go : Engine::Current().objects()) {
    if (!go || !go->activeInHierarchy() || !camera.Draws(go->layer)) continue;
    for (auto& comp : go->components()) {
      auto* r = dynamic_cast<Renderer*>(comp.get());
      if (!r || !r->enabled()) continue;
      // Mesh and skinned renderers need a material, as it is dereferenced below. Particles and
      // texts bring their own colour and pass null to `add`.
      const Material* mat = r->sharedMaterial().get();
      if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
        Matrix4x4 m =
            ShapeMatrix(go->transform()->localToWorldMatrix(), mr->offset, mr->rotation, mr->size);
        // A mesh built in code takes precedence over the primitive.
        const GpuMesh* mesh =
            mr->mesh ? MeshFor(mr->mesh) : &primitives[static_cast<size_t>(mr->primitive)];
        add(m, mesh, mat, mat->color(), mat->unlit, Blended(*mat));
      } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(r)) {
        for (auto& part : sr->parts) {
          Transform* bone = part.bone.get();
          if (!bone) continue;
          Matrix4x4 m = glm::translate(bone->localToWorldMatrix(), part.offset) *
                        glm::mat4_cast(part.rotation);
          m = glm::scale(m, part.size);
          const Color base = mat->color();
          // The part's tint multiplies the material's colour, alpha included: an opaque material
          // with a part alpha of 0.5 gives 0.5, and the part is then blended although the material
          // is not.
          const Color c{base.r * part.color.r, base.g * part.color.g, base.b * part.color.b,
                        base.a * part.color.a};
          add(m, &primitives[static_cast<size_t>(part.primitive)], mat, c, mat->unlit,
              Blended(*mat) || c.a < 0.999f);
        }
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
        // Squares facing the camera, centred on each particle.
        const Matrix4x4 turn = glm::mat4_cast(facing);
        for (const auto& p : ps->Particles()) {
          Matrix4x4 m = glm::translate(Matrix4x4(1.f), p.position) * turn;
          // The unit quad spans 0..1 from its corner, so it is moved back by half the size along
          // the camera's own axes. For size 0.2 it then covers -0.1 to 0.1 around the particle.
          m = glm::scale(glm::translate(m, Vector3(-0.5f * p.size, -0.5f * p.size, 0.f)),
                         Vector3(p.size, p.size, 1.f));
          add(m, &unitQuad, nullptr, p.color, true, true);
        }
      } else if (auto* tm = dynamic_cast<TextMesh*>(r)) {
        if (tm->text.empty()) continue;
        LayoutText(tm->text, tm->anchor, text);
        const GLuint atlas = FontAtlas();
        float size = tm->characterSize;
        // Shrinks a line that is too wide, never enlarges one: a layout 10 wide at size 0.5 takes
        // 5, so a maxWidth of 4 gives size 0.4. The height shrinks with it.
        if (tm->maxWidth > 0 && text.size.x * size > tm->maxWidth)
          size = tm->maxWidth / text.size.x;
        Matrix4x4 base = glm::scale(go->transform()->localToWorldMatrix(), Vector3(size));
        // Texts face -Z: seen from a camera looking along +Z, +X is to the right.
        for (const PlacedGlyph& g : text.glyphs) {
          const Rect& r = g.rect;
          add(glm::scale(glm::translate(base, {r.x, r.y, 0.f}), {r.width, r.height, 1.f}),
              &unitQuad, nullptr, tm->color, true, true);
          // `add` has just pushed this glyph with no texture and the full 0..1 rectangle; both are
          // replaced here. A glyph at v 0.25 with height 0.1 gets start 0.35 and scale -0.1, so
          // the quad's top reads 0.25.
          items.back().glyphTexture = atlas;
          // The quad's bottom row reads the glyph's bottom: atlas rows run from the top.
          items.back().uv = {g.uv.x, g.uv.y + g.uv.height, g.uv.width, -g.uv.height};
        }
      }
    }
  }
  // Opaque first (front to back), then blended from far to near.
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    // DrawItems relies on this grouping to switch blending on just once. Near opaque surfaces
    // first lets the depth test reject what they hide; blended ones must go from far to near to
    // mix correctly. Equal distances keep the order of collection.
    if (a.blended != b.blended) return !a.blended;
    return a.blended ? a.distance > b.distance : a.distance < b.distance;
  });
}

void GlRenderer::Impl::DrawItems(const Matrix4x4& viewProj, const Vector3& eye,
                                 const SkyPass::Look* look) {
  glUseProgram(meshProgram);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(mu.tex, 0);
  bool blending = false;
  // Without a look the sky counts as drawn, and the colour from Clear stays as the background.
  bool skyDrawn = look == nullptr;
  auto drawSky = [&] {
    if (skyDrawn) return;
    sky->Draw(viewProj, eye, *look);
    skyDrawn = true;
    // The sky pass uses a program of its own. The light uniforms set by DrawScene survive the
    // switch, since they are stored in the program object.
    glUseProgram(meshProgram);
  };
  for (const DrawItem& it : items) {
    if (it.blended != blending) {
      blending = it.blended;
      if (blending) {
        drawSky();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still tested against the opaque depth but do not write their own,
        // so one cannot cut out another drawn after it.
        glDepthMask(GL_FALSE);
      }
    }
    Matrix4x4 mvp = viewProj * it.model;
    glUniformMatrix4fv(mu.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(it.model));
    if (!it.unlit) {
      // The inverse transpose keeps normals perpendicular when the scale is uneven: for scale (2,
      // 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), which the shader then normalizes.
      const glm::mat3 normals = glm::inverseTranspose(glm::mat3(it.model));
      glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
    }
    glUniform4f(mu.color, it.color.r, it.color.g, it.color.b, it.color.a);
    glUniform1i(mu.unlit, it.unlit ? 1 : 0);
    glUniform1f(mu.smoothness, it.smoothness);
    glUniform1f(mu.emission, it.emission);
    const bool textured = it.glyphTexture || (it.material && it.material->mainTexture());
    glUniform1i(mu.useTex, textured ? 1 : 0);
    glUniform4f(mu.uvRect, it.uv.x, it.uv.y, it.uv.width, it.uv.height);
    // Tested first because glyph items have no material to ask for a texture.
    if (it.glyphTexture)
      glBindTexture(GL_TEXTURE_2D, it.glyphTexture);
    else if (textured)
      TextureFor(it.material->mainTexture());
    glBindVertexArray(it.mesh->vao);
    glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
  }
  // Reached with the sky still to draw when the list held no blended item, or nothing at all.
  drawSky();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  // Nothing stays bound: a surface without a texture then samples none (llvmpipe shades it
  // faster).
  glBindTexture(GL_TEXTURE_2D, 0);
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.meshProgram = LinkProgram(kMeshVs, kMeshFs);
  m.flatProgram = LinkProgram(k2dVs, k2dFs);
  auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  m.mu = {loc(m.meshProgram, "uMvp"),          loc(m.meshProgram, "uModel"),
          loc(m.meshProgram, "uNormalMatrix"), loc(m.meshProgram, "uColor"),
          loc(m.meshProgram, "uTex"),          loc(m.meshProgram, "uUseTex"),
          loc(m.meshProgram, "uUnlit"),        loc(m.meshProgram, "uLightDir"),
          loc(m.meshProgram, "uLightColor"),   loc(m.meshProgram, "uFillDir"),
          loc(m.meshProgram, "uFill"),         loc(m.meshProgram, "uAmbient"),
          loc(m.meshProgram, "uSmoothness"),   loc(m.meshProgram, "uEye"),
          loc(m.meshProgram, "uEmission"),     loc(m.meshProgram, "uUvRect")};
  m.fu = {loc(m.flatProgram, "uViewport"), loc(m.flatProgram, "uColor"), loc(m.flatProgram, "uTex"),
          loc(m.flatProgram, "uUseTex")};
  // Slot i holds the shape of enum value i, which is how Collect finds it.
  for (int i = 0; i < kPrimitiveCount; ++i)
    m.primitives[static_cast<size_t>(i)] = m.Upload(BuildPrimitive(static_cast<PrimitiveType>(i)));
  MeshData quad;
  // Four corners of 8 floats each, with the normal towards -Z and texture coordinates equal to x
  // and y, so that an item's `uv` maps directly onto the quad.
  quad.vertices = {0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, -1, 1, 0,
                   1, 1, 0, 0, 0, -1, 1, 1, 0, 1, 0, 0, 0, -1, 0, 1};
  quad.indices = {0, 1, 2, 0, 2, 3};
  m.unitQuad = m.Upload(quad);
  m.sky = std::make_unique<SkyPass>();
  glGenVertexArrays(1, &m.flatVao);
  glBindVertexArray(m.flatVao);
  glGenBuffers(1, &m.flatVbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.flatVbo);
  glEnableVertexAttribArray(0);
  // The VAO remembers the buffer's name, not its contents, so FlushFlat can refill `flatVbo`
  // without setting the attributes again.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                        reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);
}

// These deletes go to the current context, so the renderer has to be destroyed before its context
// is.
GlRenderer::~GlRenderer() {
  Impl& m = *impl_;
  for (auto& p : m.primitives) m.Free(p);
  for (auto& [_, c] : m.meshes) m.Free(c.mesh);
  m.sky.reset();
  m.Free(m.unitQuad);
  for (auto& [_, t] : m.textures)
    if (t.id) glDeleteTextures(1, &t.id);
  if (m.fontAtlas) glDeleteTextures(1, &m.fontAtlas);
  glDeleteBuffers(1, &m.flatVbo);
  glDeleteVertexArrays(1, &m.flatVao);
  glDeleteProgram(m.meshProgram);
  glDeleteProgram(m.flatProgram);
}

void GlRenderer::Clear(Viewport vp, Color c) {
  // glClear ignores the viewport; the scissor confines it to `vp`, so other views in the same
  // framebuffer survive. It is switched off again so that later drawing is not cut.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.width, vp.height);
  glClearColor(c.r, c.g, c.b, c.a);
  glClearDepth(1.0);
  // glClear also obeys the depth mask: with writes off the old depth would remain.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::DrawScene(const Camera& camera, Viewport vp, float eyeOffset) {
  Impl& m = *impl_;
  m.drawCalls = 0;
  m.DropDeadTextures();
  Color bg = camera.backgroundColor;
  // Keeps the cleared background opaque whatever alpha the camera's colour carries.
  bg.a = 1.f;
  Clear(vp, bg);
  // An empty viewport has nothing to show, and a height of 0 would divide by zero in the aspect
  // ratio below.
  if (vp.width <= 0 || vp.height <= 0) return;
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Both faces are drawn; the vertex shader turns the normal towards the eye to match.
  glDisable(GL_CULL_FACE);

  Vector3 eye = camera.transform()->position() + camera.transform()->right() * eyeOffset;
  // Moving the eye right equals moving the world left before the camera's view is applied. With an
  // offset of 0.03 the eye used for highlights and sorting moves by +0.03, the world by -0.03.
  Matrix4x4 view = glm::translate(camera.ViewMatrix(), camera.transform()->right() * -eyeOffset);
  Matrix4x4 proj =
      camera.ProjectionMatrix(static_cast<float>(vp.width) / static_cast<float>(vp.height));

  // Defaults for a scene without an enabled light. Otherwise the one Light that FindObjectOfType
  // returns replaces them all.
  Vector3 lightDir = Vec3::Normalized(Vector3(0.3f, -1.f, 0.6f));
  Color lightColor = Colors::white;
  float ambient = 0.35f, intensity = 1.f;
  if (Light* l = FindObjectOfType<Light>(); l && l->enabled()) {
    lightDir = l->transform()->forward();
    lightColor = l->color;
    ambient = l->ambient;
    intensity = l->intensity;
  }
  glUseProgram(m.meshProgram);
  glUniform3f(m.mu.eye, eye.x, eye.y, eye.z);
  glUniform3f(m.mu.lightDir, lightDir.x, lightDir.y, lightDir.z);
  const Vector3 toSun = -lightDir;
  // Mirrors the sun's horizontal direction and tilts it upwards. The 0.5 also keeps the vector
  // from being zero when the sun is straight overhead.
  const Vector3 fillDir = Vec3::Normalized(Vector3(-toSun.x, 0.5f, -toSun.z));
  glUniform3f(m.mu.fillDir, fillDir.x, fillDir.y, fillDir.z);
  // Grows with the sun's height: the default light has toSun.y of about 0.83, giving 0.29. A sun
  // below the horizon gives 0.
  glUniform1f(m.mu.fill, 0.35f * std::max(toSun.y, 0.f));
  glUniform3f(m.mu.lightColor, lightColor.r * intensity, lightColor.g * intensity,
              lightColor.b * intensity);
  glUniform1f(m.mu.ambient, ambient);

  m.Collect(camera, eye);
  // The sky fills what the opaque surfaces left uncovered, before the see-through ones.
  std::optional<SkyPass::Look> sky;
  if (camera.clearFlags == CameraClearFlags::Skybox)
    sky = SkyPass::Look{
        bg,
        lightDir,
        {lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity, 1}};
  m.DrawItems(proj * view, eye, sky ? &*sky : nullptr);
  glDisable(GL_DEPTH_TEST);
}

// Draws each enabled camera that has a target texture into that texture. Call it before the scene
// that shows those textures, or they show their earlier contents. Each DrawScene restarts the draw
// call count.
void GlRenderer::DrawCameraTargets() {
  if (!Engine::HasCurrent()) return;
  GLint bound = 0;
  GLint vp[4] = {};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGetIntegerv(GL_VIEWPORT, vp);
  for (GameObject* go : Engine::Current().objects()) {
    if (!go || !go->activeInHierarchy()) continue;
    for (Camera* c : go->GetComponents<Camera>()) {
      if (!c->enabled() || !c->targetTexture) continue;
      // Held across DrawScene, whose DropDeadTextures would free the framebuffer being drawn into
      // if the texture expired.
      const std::shared_ptr<Texture2D> texture = c->targetTexture;
      glBindFramebuffer(GL_FRAMEBUFFER, impl_->TargetFor(texture).fbo);
      DrawScene(*c, {0, 0, texture->width(), texture->height()});
    }
  }
  // The caller's framebuffer and viewport return, so it can go on drawing where it was.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  glViewport(vp[0], vp[1], vp[2], vp[3]);
}

int GlRenderer::lastSceneDrawCalls() const { return impl_->drawCalls; }

// Sets the program, VAO and buffer that FlushFlat takes for granted. DrawScene changes them, so it
// must not run between Begin2D and End2D.
void GlRenderer::Begin2D(Viewport vp) {
  Impl& m = *impl_;
  m.flatViewport = vp;
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(m.flatProgram);
  glUniform2f(m.fu.viewport, static_cast<float>(vp.width), static_cast<float>(vp.height));
  glUniform1i(m.fu.tex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m.flatVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.flatVbo);
}

void GlRenderer::Impl::FlushFlat(Color c, const std::shared_ptr<Texture2D>& tex) {
  if (flatVertices.empty()) return;
  // Name 0 means no texture, and the shape is filled with the plain colour.
  FlushFlat(c, tex ? TextureFor(tex) : 0);
}

void GlRenderer::Impl::FlushFlat(Color c, GLuint tex) {
  if (flatVertices.empty()) return;
  glUniform4f(fu.color, c.r, c.g, c.b, c.a);
  glUniform1i(fu.useTex, tex ? 1 : 0);
  if (tex) glBindTexture(GL_TEXTURE_2D, tex);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatVertices.size() * sizeof(float)),
               flatVertices.data(), GL_STREAM_DRAW);
  // A vertex is 4 floats, so a rectangle's 24 floats make 6 vertices, two triangles.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(flatVertices.size() / 4));
  flatVertices.clear();
}

namespace {
// Two triangles of x, y, u, v; `uv` is the texture's part, its top row first.
void PushQuad(std::vector<float>& v, const Rect& r, const Rect& uv) {
  // With y up, y0 is the lower edge and takes `bottom` of the texture part.
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  const float u0 = uv.x, u1 = uv.x + uv.width, top = uv.y, bottom = uv.y + uv.height;
  v.insert(v.end(), {x0, y0, u0, bottom, x1, y0, u1, bottom, x1, y1, u1, top,
                     x0, y0, u0, bottom, x1, y1, u1, top,    x0, y1, u0, top});
}

// The negative height gives top = 1 and bottom = 0: the first row of an uploaded texture lies at v
// 0 and is drawn at the rectangle's lower edge, the reverse of the font atlas.
void PushRect(std::vector<float>& v, const Rect& r) { PushQuad(v, r, {0, 1, 1, -1}); }
}  // namespace

void GlRenderer::DrawRect(const Rect& r, Color c, const std::shared_ptr<Texture2D>& tex) {
  PushRect(impl_->flatVertices, r);
  impl_->FlushFlat(c, tex);
}

Rect GlRenderer::DrawText(std::string_view text, Vector2 at, TextAnchor anchor, float lineHeight,
                          Color c, float wrapWidth) {
  Impl& m = *impl_;
  // The layout works in line heights, so a wrap width of 300 pixels at a line height of 20 is
  // passed as 15. A line height of 0 or less passes 0 instead of dividing.
  LayoutText(text, anchor, m.text, lineHeight > 0 ? wrapWidth / lineHeight : 0);
  for (const PlacedGlyph& g : m.text.glyphs)
    PushQuad(m.flatVertices,
             {at.x + g.rect.x * lineHeight, at.y + g.rect.y * lineHeight, g.rect.width * lineHeight,
              g.rect.height * lineHeight},
             g.uv);
  // All glyphs of the text go out in one draw call, unlike texts in the scene.
  if (!m.text.glyphs.empty()) m.FlushFlat(c, m.FontAtlas());
  return TextBox(m.text.size * lineHeight, at, anchor);
}

// Depth testing stays off and the flat program stays in use; DrawScene sets both anew.
void GlRenderer::End2D() {
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_BLEND);
}
