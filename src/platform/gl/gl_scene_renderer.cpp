#include "platform/gl/gl_scene_renderer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/procedural/asset_registry.h"
#include "platform/procedural/procedural_sky.h"
#include "platform/render/primitives.h"
#include "platform/text/text_layout.h"

namespace kart {

namespace {

// Lighting and fog are worked out per vertex: on a software rasteriser the per-pixel cost is
// what limits the frame, and flat kart-scale surfaces look the same either way. Meshes are
// drawn instanced: each instance brings its matrices and material colours.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec3 iEmission;
layout(location = 12) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
out vec2 vUv;
out vec4 vScale;
out vec3 vOffset;
void main() {
  vec4 w = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  vec3 tint = iColor.rgb * aColor.rgb * (uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0));
  // mix(fog, texel * tint + emission, f) is texel * (tint * f) + (emission * f + fog * (1 - f)):
  // the pixel is left one multiply-add.
  float f = fogFactor(w.xyz);
  vScale = vec4(tint * f, iColor.a * aColor.a);
  vOffset = iEmission * f + uFogColor * (1.0 - f);
  vUv = vec2(aUv.x, 1.0 - aUv.y);
  gl_Position = uViewProj * w;
}
)";

// Fog is exponential squared in the distance from the camera: it stays thin near the kart, where
// the player must see clearly, and closes in fast towards the horizon, hiding the far clip.
const char* kFog = R"(
uniform vec3 uCameraPos;
uniform float uFogDensity;
float fogFactor(vec3 world) {
  float d = uFogDensity * length(world - uCameraPos);
  return clamp(exp(-d * d), 0.0, 1.0);
}
)";

const char* kLitFragment = R"(
in vec2 vUv;
in vec4 vScale;
in vec3 vOffset;
out vec4 fragColor;
uniform sampler2D uTex;
void main() {
  vec4 t = texture(uTex, vUv);
  fragColor = vec4(t.rgb * vScale.rgb + vOffset, t.a * vScale.a);
}
)";

const char* kUnlitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out float vFog;
void main() {
  vUv = aUv;
  vColor = aColor;
  vFog = fogFactor(aPos);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Everything unlit is blended over the scene without writing depth (shadows, marks, markers,
// particles): a clear texel changes nothing, so nothing is discarded; a shader that may discard
// costs a software rasteriser more per pixel, the more the larger the window (the race's frame
// in bench/race/rendered_race.sh shows it).
const char* kUnlitFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vFog;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uCoverage;
uniform vec3 uFogColor;
void main() {
  vec4 t = texture(uTex, vUv);
  if (uCoverage == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  vec4 c = t * vColor;
  fragColor = vec4(mix(uFogColor, c.rgb, vFog), c.a);
}
)";

// The sky picture already holds the sun and the haze at the horizon: one lookup a pixel.
const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
uniform mat4 uProjRot;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = (uProjRot * vec4(aPos, 1.0)).xyww;
}
)";

const char* kSkyFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSky;
void main() {
  fragColor = vec4(texture(uSky, vUv).rgb, 1.0);
}
)";
Vec3 rgb(Color c) { return Vec3(c.r, c.g, c.b); }

}  // namespace

struct GlSceneRenderer::Frame {
  Vec2 size;
  Vec3 lightDir{0, -1, 0};
  Vec3 lightColor{0.0f};
  Vec3 ambient{0.5f, 0.5f, 0.55f};
  Vec3 fogColor{0.0f};
  float fogDensity = 0;
  const Environment* env = nullptr;
  Frustum frustum;
  bool cull = false;
  Vec3 camRight{1, 0, 0}, camUp{0, 1, 0}, camForward{0, 0, 1};
  float worldPerPixel = 0;  // at a distance of one unit along the view
  const std::vector<ScreenBox>* uiTexts = nullptr;
  float fogHidesAt = 1e30f;  // beyond this distance the fog leaves under 2% of anything
};

GlSceneRenderer::GlSceneRenderer(GlTextureCache& textures, GlMeshCache& meshes, GlGlyphPages& glyphs)
    : textures_(textures), meshes_(meshes), glyphs_(glyphs) {}

GlSceneRenderer::~GlSceneRenderer() {
  if (instanceBuffer_) gl::DeleteBuffers(1, &instanceBuffer_);
  for (auto& [name, sky] : skies_)
    if (sky.texture) gl::DeleteTextures(1, &sky.texture);
}

bool GlSceneRenderer::init() {
  std::string fog = kFog;
  bool ok = lit_.build("lit", fog + kLitVertex, kLitFragment) && unlit_.build("unlit", fog + kUnlitVertex, kUnlitFragment) &&
            sky_.build("sky", kSkyVertex, kSkyFragment);
  batch_ = std::make_unique<GlBatch>(std::initializer_list<int>{3, 2, 4});
  gl::GenBuffers(1, &instanceBuffer_);
  skyDome_ = primitives::sphere(1.0f, 32, 16);
  return ok;
}

void GlSceneRenderer::setLighting(GlShader& s, const Frame& f) {
  s.set("uViewProj", view_.viewProjection);
  s.set("uFogColor", f.fogColor);
  s.set("uCameraPos", view_.position);
  s.set("uFogDensity", f.fogDensity);
}

MeshPtr GlSceneRenderer::terrainMesh(const Terrain& t, const Frame& f) {
  TerrainEntry& e = terrains_[&t];
  if (!e.lod || e.data.lock() != t.data) {
    e.data = t.data;
    e.lod = std::make_unique<TerrainLod>(t.data);
    e.mesh = nullptr;
  }
  const Vec3 eye(glm::inverse(t.transform().localToWorld()) * Vec4(view_.position, 1));
  std::vector<int> strides = e.lod->strides(eye, 1 / std::max(f.worldPerPixel, 1e-6f), t.heightmapPixelError);
  // Rebuilt only when a patch changes its detail, which the camera's motion does now and then.
  if (!e.mesh || strides != e.strides) {
    e.mesh = e.lod->mesh(strides);
    e.strides = std::move(strides);
    meshes_.collect();  // the buffers of the mesh just replaced, at once rather than in a while
  }
  return e.mesh;
}

void GlSceneRenderer::draw(const RenderList& list, Vec2 size, float dt, const std::vector<ScreenBox>& uiTexts) {
  stats_ = SceneStats{};
  Frame f;
  f.size = size;
  f.uiTexts = &uiTexts;
  f.env = list.environment;
  const Camera* cam = list.camera;
  Color clear = cam ? cam->background : Color{0.1f, 0.1f, 0.12f, 1};
  if (f.env) {
    f.ambient = rgb(f.env->ambientColor) * f.env->ambientIntensity;
    if (f.env->fog) {
      f.fogColor = rgb(f.env->fogColor);
      f.fogDensity = f.env->fogDensity;
      // exp(-(d * density)^2) < 0.02 where d * density > 1.98.
      if (f.fogDensity > 0) f.fogHidesAt = 1.98f / f.fogDensity;
      clear = f.env->fogColor;
    }
  }
  // The sky dome covers every pixel the scene leaves, so with a sky only depth needs clearing.
  bool sky = cam && f.env && !f.env->skybox.empty();
  gl::ClearColor(clear.r, clear.g, clear.b, 1);
  gl::Clear(sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  particles_.step(dt);
  seconds_ += static_cast<double>(dt);
  if (!cam) return;

  view_ = cameraView(*cam, size.x / std::max(1.0f, size.y));
  f.frustum = frustumOf(view_.viewProjection);
  f.cull = cam->useOcclusionCulling;
  f.camRight = cam->transform().right();
  f.camUp = cam->transform().up();
  f.camForward = cam->transform().forward();
  f.worldPerPixel = 2 * std::tan(glm::radians(cam->fieldOfView) * 0.5f) / std::max(1.0f, size.y);
  if (list.light) {
    f.lightDir = glm::normalize(list.light->transform().forward());
    f.lightColor = rgb(list.light->color) * list.light->intensity;
  }

  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::FrontFace(GL_CW);  // the engine's clockwise front faces
  gl::CullFace(GL_BACK);
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_TRUE);
  drawMeshes(list, f, false);
  if (sky) drawSky(f);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::DepthMask(GL_FALSE);
  drawGroundMarks(list, f);
  drawShadows(list, f);
  drawMeshes(list, f, true);
  gl::Disable(GL_CULL_FACE);
  for (ParticleSystem* p : list.particles) particles_.observe(*p, p->transform().position());
  drawWorldQuads(list, f);
  drawParticles(f);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_BLEND);
}

Mat4 GlSceneRenderer::spun(const Mat4& model, float degreesPerSecond) const {
  if (degreesPerSecond == 0) return model;
  const Vec3 at(model[3]);
  const auto angle = static_cast<float>(glm::radians(std::fmod(degreesPerSecond * seconds_, 360.0)));
  return glm::translate(Mat4(1.0f), at) * glm::rotate(Mat4(1.0f), angle, Vec3(0, 1, 0)) *
         glm::translate(Mat4(1.0f), -at) * model;
}

void GlSceneRenderer::drawMeshes(const RenderList& list, Frame& f, bool transparent) {
  struct Item {
    const GpuMesh* gpu;
    GLuint texture;
    Mat4 model;
    Color color;
    Color emission;
    float distance;
    bool ground = false;  // a terrain: under nearly everything else on screen
  };
  std::vector<Item> items;
  auto add = [&](const MeshPtr& mesh, const Mat4& model, const Material& m, bool ground = false) {
    auto main = m.colors.find("_Color");  // the platform name of the main colour, if a script set it
    Color colour = main == m.colors.end() ? m.color : main->second;
    if ((colour.a < 0.999f) != transparent) return;
    const GpuMesh& gpu = meshes_.get(mesh);
    if (gpu.indexCount == 0) return;
    Vec3 centre = Vec3(model * Vec4(gpu.centre, 1));
    float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    if (f.cull && (!f.frustum.intersectsSphere(centre, gpu.radius * scale) ||
                   glm::length(centre - view_.position) - gpu.radius * scale > f.fogHidesAt)) {
      ++stats_.culled;
      return;
    }
    items.push_back({&gpu, textures_.surface(m.mainTexture), model, colour, m.getColor("_EmissionColor"),
                     glm::length(centre - view_.position), ground});
  };
  for (const MeshRenderer* r : list.meshes) add(r->mesh, spun(r->transform().localToWorld(), r->spin), r->material);
  for (const MeshInstances* mi : list.instanced) {
    const Mat4 base = spun(mi->transform().localToWorld(), mi->spin);
    for (const Mat4& place : mi->places) add(mi->mesh, base * place, mi->material);
  }
  for (const Terrain* t : list.terrains) add(terrainMesh(*t, f), t->transform().localToWorld(), t->material, true);
  if (items.empty()) return;
  if (transparent) {
    // Far to near, one at a time, so that blending comes out right.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  } else {
    // Instances of one mesh and texture go together, nearest first; groups by their nearest
    // instance, so that hidden pixels mostly fail the depth test before any shading.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      return a.gpu != b.gpu ? a.gpu < b.gpu : a.texture != b.texture ? a.texture < b.texture : a.distance < b.distance;
    });
  }
  struct Group {
    std::size_t first, count;
    float nearest;
    bool ground;
  };
  std::vector<Group> groups;
  for (std::size_t i = 0; i < items.size(); ++i) {
    bool same = !groups.empty() && !transparent && items[i].gpu == items[i - 1].gpu && items[i].texture == items[i - 1].texture;
    if (same) ++groups.back().count;
    else groups.push_back({i, 1, items[i].distance, items[i].ground});
  }
  // The terrain goes last: it spans the whole view, its centre says nothing of how near it is,
  // and drawn after the road, the props and the kart it shades only the pixels they leave.
  if (!transparent)
    std::sort(groups.begin(), groups.end(),
              [](const Group& a, const Group& b) { return a.ground != b.ground ? b.ground : a.nearest < b.nearest; });

  instances_.clear();
  instances_.reserve(items.size() * kInstanceFloats);
  for (const Group& g : groups)
    for (std::size_t i = g.first; i < g.first + g.count; ++i) {
      const Item& it = items[i];
      glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(it.model)));
      const float* m = &it.model[0][0];
      instances_.insert(instances_.end(), m, m + 16);
      for (int c = 0; c < 3; ++c) instances_.insert(instances_.end(), {n[c][0], n[c][1], n[c][2]});
      instances_.insert(instances_.end(), {it.color.r, it.color.g, it.color.b, it.color.a, it.emission.r, it.emission.g, it.emission.b});
    }
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  std::size_t bytes = instances_.size() * sizeof(float);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

  lit_.use();
  setLighting(lit_, f);
  lit_.set("uLightDir", f.lightDir);
  lit_.set("uLightColor", f.lightColor);
  lit_.set("uAmbient", f.ambient);
  lit_.set("uTex", 0);
  gl::ActiveTexture(GL_TEXTURE0);
  GLuint bound = 0;
  std::size_t offset = 0;  // in instances
  for (const Group& g : groups) {
    const Item& first = items[g.first];
    if (first.texture != bound) gl::BindTexture(GL_TEXTURE_2D, bound = first.texture);
    gl::BindVertexArray(first.gpu->vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    constexpr GLsizei stride = kInstanceFloats * sizeof(float);
    const int sizes[] = {4, 4, 4, 4, 3, 3, 3, 4, 3};
    std::size_t at = offset * kInstanceFloats;
    for (GLuint a = 0; a < 9; ++a) {
      gl::EnableVertexAttribArray(3 + a);
      gl::VertexAttribPointer(3 + a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(at * sizeof(float)));
      gl::VertexAttribDivisor(3 + a, 1);
      at += static_cast<std::size_t>(sizes[a]);
    }
    gl::DrawElementsInstanced(GL_TRIANGLES, first.gpu->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(g.count));
    offset += g.count;
    stats_.drawn += static_cast<int>(g.count);
    ++stats_.drawCalls;
  }
  gl::BindVertexArray(0);
}

void GlSceneRenderer::drawShadows(const RenderList& list, Frame& f) {
  // Flat on the ground and no bigger than what casts them: a few pixels each, no shadow pass.
  auto put = [](Vec3 p, Vec2 uv, float alpha) { return std::array<float, 9>{p.x, p.y, p.z, uv.x, uv.y, 0, 0, 0, alpha}; };
  int count = 0;
  auto oval = [&](Vec3 at, Vec3 forward, Vec2 size, float alpha) {
    forward.y = 0;
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : Vec3(0, 0, 1);
    const Vec3 right(forward.z, 0, -forward.x);
    const Vec3 hx = right * (size.x * 0.5f), hz = forward * (size.y * 0.5f);
    at.y += 0.04f;  // just clear of the ground it lies on
    if (f.cull && !f.frustum.intersectsSphere(at, std::max(size.x, size.y))) return;
    batch_->quad(put(at - hx - hz, {0, 1}, alpha), put(at - hx + hz, {0, 0}, alpha), put(at + hx + hz, {1, 0}, alpha),
                 put(at + hx - hz, {1, 1}, alpha));
    ++count;
  };
  for (const BlobShadow* s : list.shadows) {
    const Transform& t = s->transform();
    oval(t.position(), t.forward(), s->size, s->opacity);
  }
  for (const MeshInstances* mi : list.instanced) {
    if (mi->shadowSize <= 0) continue;
    const Mat4 base = mi->transform().localToWorld();
    for (const Mat4& place : mi->places) {
      const Mat4 m = base * place;
      const float d = mi->shadowSize * glm::length(Vec3(m[0]));
      oval(Vec3(m[3]), Vec3(m[2]), Vec2(d), 0.5f);
    }
  }
  if (count > 0) flushFlat(f, textures_.sprite("soft"));
}

void GlSceneRenderer::flushFlat(Frame& f, GLuint texture) {
  unlit_.use();
  setLighting(unlit_, f);
  unlit_.set("uTex", 0);
  unlit_.set("uCoverage", 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, texture);
  gl::Disable(GL_CULL_FACE);
  batch_->flush();
  gl::Enable(GL_CULL_FACE);
}

void GlSceneRenderer::drawGroundMarks(const RenderList& list, Frame& f) {
  // Every mark of every owner in one batch: a few hundred quads cost one draw and a few pixels
  // each; those off the screen are clipped before any pixel is shaded.
  std::size_t count = 0;
  for (const GroundMarks* g : list.groundMarks) {
    const Color c = g->color;
    for (const GroundMarks::Mark& m : g->marks) {
      const float alpha = g->alphaOf(m);
      if (alpha <= 0.004f) continue;
      auto put = [&](int k) {
        const Vec3& p = m.corners[static_cast<std::size_t>(k)];
        return std::array<float, 9>{p.x, p.y, p.z, 0.5f, 0.5f, c.r, c.g, c.b, alpha};
      };
      batch_->quad(put(0), put(1), put(2), put(3));
      ++count;
    }
  }
  if (count > 0) flushFlat(f, textures_.white());
}

void GlSceneRenderer::drawSky(const Frame& f) {
  const std::string& name = f.env->skybox;
  SkyLook look = AssetRegistry::shared().sky(name);
  SkyEntry& sky = skies_[name];
  if (sky.base.width == 0) sky.base = ProceduralSky::image(look);
  // The sun's place and the haze change rarely; the picture is repainted when they do (the
  // direction to a tenth of a degree or so).
  bool sun = f.lightColor != Vec3(0.0f);
  Vec3 toSun = -f.lightDir;
  float haze = f.env->fog ? 0.6f : 0.0f;
  char key[160];
  std::snprintf(key, sizeof key, "%d %.3f %.3f %.3f %.2f %.2f %.2f %.2f", sun, toSun.x, toSun.y, toSun.z, f.fogColor.x,
                f.fogColor.y, f.fogColor.z, haze);
  if (sky.key != key || !sky.texture) {
    Image painted = sky.base;
    ProceduralSky::addSunAndHaze(painted, look, sun, toSun, f.fogColor, haze);
    if (sky.texture) gl::DeleteTextures(1, &sky.texture);
    sky.texture = GlTextureCache::upload(painted, false, false);
    sky.key = key;
  }
  Mat4 rot = view_.view;
  rot[3] = Vec4(0, 0, 0, 1);
  gl::Disable(GL_CULL_FACE);
  gl::DepthMask(GL_FALSE);
  sky_.use();
  sky_.set("uProjRot", view_.projection * rot);
  sky_.set("uSky", 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, sky.texture);
  const GpuMesh& dome = meshes_.get(skyDome_);
  gl::BindVertexArray(dome.vao);
  gl::DrawElements(GL_TRIANGLES, dome.indexCount, GL_UNSIGNED_INT, nullptr);
  gl::BindVertexArray(0);
  gl::Enable(GL_CULL_FACE);
}

void GlSceneRenderer::drawWorldQuads(const RenderList& list, Frame& f) {
  unlit_.use();
  setLighting(unlit_, f);
  unlit_.set("uTex", 0);
  gl::ActiveTexture(GL_TEXTURE0);
  auto corner = [](const Mat4& m, float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
  auto put = [&](Vec3 p, Vec2 uv, Color c) {
    return std::array<float, 9>{p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
  };
  unlit_.set("uCoverage", 0);
  for (const SpriteRenderer* s : list.sprites) {
    Mat4 m = s->transform().localToWorld();
    float hx = s->size.x * 0.5f, hy = s->size.y * 0.5f;
    std::array<Vec3, 4> at = {corner(m, -hx, -hy), corner(m, hx, -hy), corner(m, hx, hy), corner(m, -hx, hy)};
    Color color = s->color;
    if (s->keepClearOfUiText && f.uiTexts && !f.uiTexts->empty()) keepClear(at, color, f);
    batch_->quad(put(at[0], {0, 1}, color), put(at[1], {1, 1}, color), put(at[2], {1, 0}, color), put(at[3], {0, 0}, color));
    gl::BindTexture(GL_TEXTURE_2D, textures_.sprite(s->sprite.name));
    batch_->flush();
  }
  if (list.texts.empty()) return;
  // 3D text is rasterised at a fixed size and scaled to its line height in the world.
  constexpr float kRasterSize = 64;
  LineMetrics lm = glyphs_.atlas().metrics(GlyphAtlas::quantize(kRasterSize));
  std::vector<std::pair<const TextMesh*, TextBlock>> blocks;
  for (const TextMesh* t : list.texts) blocks.emplace_back(t, layoutText(glyphs_.atlas(), t->text, kRasterSize, 0, TextAlign::Center));
  glyphs_.sync();
  unlit_.set("uCoverage", 1);
  for (int page = 0; page < glyphs_.atlas().pageCount(); ++page) {
    for (const auto& [t, block] : blocks) {
      float k = t->lineHeight / std::max(1.0f, lm.lineHeight);
      Mat4 m = t->transform().localToWorld() * glm::scale(Mat4(1.0f), Vec3(k, k, 1)) *
               glm::translate(Mat4(1.0f), Vec3(-block.size.x * 0.5f, block.size.y * 0.5f, 0));
      for (const GlyphQuad& q : block.quads) {
        if (q.page != page) continue;
        batch_->quad(put(corner(m, q.min.x, q.min.y), {q.uvMin.x, q.uvMax.y}, t->color),
                     put(corner(m, q.max.x, q.min.y), {q.uvMax.x, q.uvMax.y}, t->color),
                     put(corner(m, q.max.x, q.max.y), {q.uvMax.x, q.uvMin.y}, t->color),
                     put(corner(m, q.min.x, q.max.y), {q.uvMin.x, q.uvMin.y}, t->color));
      }
    }
    gl::BindTexture(GL_TEXTURE_2D, glyphs_.page(page));
    batch_->flush();
  }
}

void GlSceneRenderer::keepClear(std::array<Vec3, 4>& corners, Color& color, const Frame& f) const {
  ScreenBox box{Vec2(1e9f), Vec2(-1e9f)};
  Vec3 centre(0.0f);
  for (const Vec3& c : corners) {
    ScreenPoint p = worldToScreen(view_, c, f.size);
    if (!p.inFront) return;  // behind the camera: nothing of it is on the screen
    box.min = glm::min(box.min, p.pixel);
    box.max = glm::max(box.max, p.pixel);
    centre += c * 0.25f;
  }
  // A hundredth of the screen's height between picture and text; a push of up to a third of it.
  Clearance c = clearOfTexts(box, *f.uiTexts, f.size.y * 0.01f, f.size.y / 3);
  color.a *= c.alpha;
  if (c.down <= 0) return;
  // Down on the screen by c.down pixels, at the picture's own distance.
  float depth = std::max(glm::dot(centre - view_.position, f.camForward), 0.01f);
  Vec3 shift = -f.camUp * (c.down * f.worldPerPixel * depth);
  for (Vec3& corner : corners) corner += shift;
}

void GlSceneRenderer::drawParticles(Frame& f) {
  const auto& ps = particles_.particles();
  stats_.particles = static_cast<int>(ps.size());
  if (ps.empty()) return;
  unlit_.use();
  setLighting(unlit_, f);
  unlit_.set("uCoverage", 0);
  for (ParticleLook look : {ParticleLook::Square, ParticleLook::Soft}) {
    for (const Particle& p : ps) {
      if (p.look != look) continue;
      float c = std::cos(p.spin) * p.size * 0.5f, s = std::sin(p.spin) * p.size * 0.5f;
      Vec3 r = f.camRight * c + f.camUp * s, u = -f.camRight * s + f.camUp * c;
      auto v = [&](Vec3 at, float uu, float vv) {
        return std::array<float, 9>{at.x, at.y, at.z, uu, vv, p.color.r, p.color.g, p.color.b, p.color.a};
      };
      batch_->quad(v(p.position - r - u, 0, 1), v(p.position + r - u, 1, 1), v(p.position + r + u, 1, 0),
                   v(p.position - r + u, 0, 0));
    }
    gl::BindTexture(GL_TEXTURE_2D, look == ParticleLook::Soft ? textures_.sprite("soft") : textures_.white());
    batch_->flush();
  }
}

}  // namespace kart
