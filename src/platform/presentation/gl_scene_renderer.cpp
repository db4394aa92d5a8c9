/*
 * Draws one frame of a render list with OpenGL. draw() gathers camera, light and fog into a Frame
 * and view_, which the passes then share. The order matters: opaque meshes fill the depth buffer,
 * the sky takes what they leave open, and the blended passes (transparent meshes, sprites, text,
 * particles) come last with depth writes off. init() has to run first, since it makes the shaders,
 * the quad batch and the sky dome the passes use.
 */
#include "platform/presentation/gl_scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/presentation/procedural_sky.h"
#include "platform/presentation/text_layout.h"
#include "platform/render/primitives.h"
#include "platform/render/terrain_mesh.h"

namespace kart {

namespace {

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uNormalMat;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(uNormalMat) * aNormal;
  vUv = aUv;
  gl_Position = uViewProj * w;
}
)";

// Fog is exponential squared in the distance from the camera, as mainstream engines default to.
const char* kFog = R"(
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
vec3 applyFog(vec3 c, vec3 world) {
  float d = uFogDensity * length(world - uCameraPos);
  return mix(uFogColor, c, clamp(exp(-d * d), 0.0, 1.0));
}
)";

// uLightDir is the way the light travels, so it is negated to point at the light. Emission is
// added before the fog, so a glowing surface still fades with distance.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
void main() {
  vec4 albedo = texture(uTex, vec2(vUv.x, 1.0 - vUv.y)) * uColor;
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 c = albedo.rgb * (uAmbient + uLightColor * diffuse) + uEmission;
  fragColor = vec4(applyFog(c, vWorld), albedo.a);
}
)";

const char* kUnlitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorld = aPos;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// With uCoverage 1 the texture's red channel is glyph coverage and becomes alpha, leaving the
// colour to the vertex. The discard drops alphas up to 1/255 (0.0039), which would hardly show.
const char* kUnlitFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uCoverage;
void main() {
  vec4 t = texture(uTex, vUv);
  if (uCoverage == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  vec4 c = t * vColor;
  if (c.a < 0.004) discard;
  fragColor = vec4(applyFog(c.rgb, vWorld), c.a);
}
)";

// xyww makes the depth w/w = 1, the far plane, so the sky shows only where no opaque mesh was
// drawn. The UV sits at location 2 as in the lit shader, since the dome is an ordinary mesh.
const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
uniform mat4 uProjRot;
out vec3 vDir;
out vec2 vUv;
void main() {
  vDir = aPos;
  vUv = aUv;
  gl_Position = (uProjRot * vec4(aPos, 1.0)).xyww;
}
)";

// The sun is a tight disc plus a wide glow: looking straight at it adds 3.25 times uSunColor. Fog
// is strongest at the horizon and gone where |d.y| reaches 0.3, above and below alike.
const char* kSkyFragment = R"(
in vec3 vDir;
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSky;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uFogColor;
uniform float uFogHorizon;
void main() {
  vec3 d = normalize(vDir);
  vec3 c = texture(uSky, vUv).rgb;
  float s = max(dot(d, uSunDir), 0.0);
  c += uSunColor * (pow(s, 900.0) * 3.0 + pow(s, 12.0) * 0.25);
  c = mix(c, uFogColor, uFogHorizon * (1.0 - smoothstep(0.0, 0.3, abs(d.y))));
  fragColor = vec4(c, 1.0);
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
  Vec3 camRight{1, 0, 0}, camUp{0, 1, 0};
};

GlSceneRenderer::GlSceneRenderer(GlTextureCache& textures, GlMeshCache& meshes, GlGlyphPages& glyphs)
    : textures_(textures), meshes_(meshes), glyphs_(glyphs) {}

// The fog source goes in front so that applyFog is defined before main() calls it. A shader that
// fails stops the later ones from being built and makes the result false.
bool GlSceneRenderer::init() {
  std::string fog = kFog;
  bool ok = lit_.build("lit", kLitVertex, fog + kLitFragment) && unlit_.build("unlit", kUnlitVertex, fog + kUnlitFragment) &&
            sky_.build("sky", kSkyVertex, kSkyFragment);
  // Position, UV and colour: the nine floats per vertex that the put and v lambdas below fill, in
  // the unlit shader's attribute order.
  batch_ = std::make_unique<GlBatch>(std::initializer_list<int>{3, 2, 4});
  skyDome_ = primitives::sphere(1.0f, 32, 16);
  return ok;
}

// A density of 0 gives exp(0) = 1 in applyFog, the unfogged colour, so fog that is off needs no
// shader of its own.
void GlSceneRenderer::setLighting(GlShader& s, const Frame& f) {
  s.set("uViewProj", view_.viewProjection);
  s.set("uCameraPos", view_.position);
  s.set("uFogColor", f.fogColor);
  s.set("uFogDensity", f.fogDensity);
}

// Entries are keyed by address, so the data is compared too: a terrain given other data, or a new
// one at an old address, gets a new mesh. t.data must not be null.
MeshPtr GlSceneRenderer::terrainMesh(const Terrain& t) {
  int stride = terrainStride(t.heightmapPixelError, t.data->resolution);
  TerrainEntry& e = terrains_[&t];
  if (!e.mesh || e.stride != stride || e.data.lock() != t.data) {
    e.data = t.data;
    e.stride = stride;
    e.mesh = buildTerrainMesh(*t.data, stride);
  }
  return e.mesh;
}

void GlSceneRenderer::draw(const RenderList& list, Vec2 size, float dt) {
  stats_ = SceneStats{};
  Frame f;
  f.size = size;
  f.env = list.environment;
  const Camera* cam = list.camera;
  Color clear = cam ? cam->background : Color{0.1f, 0.1f, 0.12f, 1};
  if (f.env) {
    f.ambient = rgb(f.env->ambientColor) * f.env->ambientIntensity;
    if (f.env->fog) {
      f.fogColor = rgb(f.env->fogColor);
      f.fogDensity = f.env->fogDensity;
      clear = f.env->fogColor;
    }
  }
  static const char* skip = getenv("KART_SKIP"); std::string sk = skip ? skip : "";
  gl::ClearColor(clear.r, clear.g, clear.b, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Stepped ahead of the camera check, so the particles advance even in frames without a camera.
  particles_.step(dt);
  if (!cam) return;

  view_ = cameraView(*cam, size.x / std::max(1.0f, size.y));
  f.frustum = frustumOf(view_.viewProjection);
  f.cull = cam->useOcclusionCulling;
  f.camRight = cam->transform().right();
  f.camUp = cam->transform().up();
  if (list.light) {
    f.lightDir = glm::normalize(list.light->transform().forward());
    f.lightColor = rgb(list.light->color) * list.light->intensity;
  }

  gl::Enable(GL_DEPTH_TEST);
  // Less-or-equal, because the sky's depth of 1 equals the cleared depth and would fail a strict
  // test.
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::FrontFace(GL_CW);  // the engine's clockwise front faces
  gl::CullFace(GL_BACK);
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_TRUE);
  if (sk.find("mesh") == std::string::npos) drawMeshes(list, f, false);
  if (f.env && !f.env->skybox.empty() && sk.find("sky") == std::string::npos) drawSky(f);
  gl::Enable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 *
  // 1 = 1, where the colour factors would give 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::DepthMask(GL_FALSE);
  drawMeshes(list, f, true);
  gl::Disable(GL_CULL_FACE);
  for (ParticleSystem* p : list.particles) particles_.observe(*p, p->transform().position());
  if (sk.find("quads") == std::string::npos) drawWorldQuads(list, f);
  if (sk.find("parts") == std::string::npos) drawParticles(f);
  // glClear obeys the depth mask, so leaving it off would keep the next frame from clearing its
  // depth.
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_BLEND);
}

// Called once for opaque and once for transparent meshes; each call picks its share by the main
// colour's alpha. A "_Color" entry in the material takes precedence over its plain colour, here
// and in the draw loop.
void GlSceneRenderer::drawMeshes(const RenderList& list, Frame& f, bool transparent) {
  struct Item {
    const GpuMesh* gpu;
    Mat4 model;
    const Material* material;
    float distance;
  };
  std::vector<Item> items;
  auto add = [&](const MeshPtr& mesh, const Transform& t, const Material& m) {
    Color main = m.colors.count("_Color") ? m.colors.at("_Color") : m.color;
    if ((main.a < 0.999f) != transparent) return;
    const GpuMesh& gpu = meshes_.get(mesh);
    if (gpu.indexCount == 0) return;
    Mat4 model = t.localToWorld();
    Vec3 centre = Vec3(model * Vec4(gpu.centre, 1));
    // The columns' lengths are the axis scales. The largest keeps the sphere around the mesh under
    // uneven scaling: radius 2 scaled by (1, 3, 1) is tested as 6.
    float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    if (f.cull && !f.frustum.intersectsSphere(centre, gpu.radius * scale)) {
      ++stats_.culled;
      return;
    }
    // The GpuMesh is kept by address, so the cache must not move its entries while later meshes
    // are fetched.
    items.push_back({&gpu, model, &m, glm::length(centre - view_.position)});
  };
  for (const MeshRenderer* r : list.meshes) add(r->mesh, r->transform(), r->material);
  for (const Terrain* t : list.terrains) add(terrainMesh(*t), t->transform(), t->material);
  if (items.empty()) return;
  if (transparent)
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  else
    // Near to far: hidden pixels then fail the depth test before any shading.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });

  lit_.use();
  setLighting(lit_, f);
  lit_.set("uLightDir", f.lightDir);
  lit_.set("uLightColor", f.lightColor);
  lit_.set("uAmbient", f.ambient);
  lit_.set("uTex", 0);
  gl::ActiveTexture(GL_TEXTURE0);
  const std::string* bound = nullptr;
  for (const Item& it : items) {
    const Material& m = *it.material;
    if (!bound || *bound != m.mainTexture) {
      gl::BindTexture(GL_TEXTURE_2D, textures_.surface(m.mainTexture));
      bound = &m.mainTexture;
    }
    Color main = m.colors.count("_Color") ? m.colors.at("_Color") : m.color;
    Color emission = m.getColor("_EmissionColor");
    lit_.set("uModel", it.model);
    // The inverse transpose keeps normals perpendicular to surfaces that are scaled unevenly; the
    // model matrix itself would tilt them.
    lit_.set("uNormalMat", Mat4(glm::transpose(glm::inverse(glm::mat3(it.model)))));
    lit_.set("uColor", Vec4(main.r, main.g, main.b, main.a));
    lit_.set("uEmission", rgb(emission));
    gl::BindVertexArray(it.gpu->vao);
    gl::DrawElements(GL_TRIANGLES, it.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawn;
  }
  gl::BindVertexArray(0);
}

void GlSceneRenderer::drawSky(const Frame& f) {
  const std::string& name = f.env->skybox;
  auto it = skyTextures_.find(name);
  if (it == skyTextures_.end())
    it = skyTextures_.emplace(name, GlTextureCache::upload(ProceduralSky::image(ProceduralSky::look(name)), false)).first;
  SkyLook look = ProceduralSky::look(name);
  Mat4 rot = view_.view;
  // Dropping the translation keeps the dome centred on the camera, so a radius of 1 is enough and
  // the sky never comes nearer.
  rot[3] = Vec4(0, 0, 0, 1);
  gl::Disable(GL_CULL_FACE);
  gl::DepthMask(GL_FALSE);
  sky_.use();
  sky_.set("uProjRot", view_.projection * rot);
  sky_.set("uSunDir", -f.lightDir);
  // With no light, or one of zero intensity, the sun is left out as well.
  sky_.set("uSunColor", f.lightColor == Vec3(0.0f) ? Vec3(0.0f) : look.sun);
  sky_.set("uFogColor", f.fogColor);
  sky_.set("uFogHorizon", f.env->fog ? 0.6f : 0.0f);
  sky_.set("uSky", 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, it->second);
  const GpuMesh& dome = meshes_.get(skyDome_);
  gl::BindVertexArray(dome.vao);
  gl::DrawElements(GL_TRIANGLES, dome.indexCount, GL_UNSIGNED_INT, nullptr);
  gl::BindVertexArray(0);
  // The transparent meshes drawn after the sky rely on culling being on again.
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
    // Bottom corners take v = 1, since v runs down the picture from its top row.
    batch_->quad(put(corner(m, -hx, -hy), {0, 1}, s->color), put(corner(m, hx, -hy), {1, 1}, s->color),
                 put(corner(m, hx, hy), {1, 0}, s->color), put(corner(m, -hx, hy), {0, 0}, s->color));
    gl::BindTexture(GL_TEXTURE_2D, textures_.sprite(s->sprite.name));
    batch_->flush();
  }
  if (list.texts.empty()) return;
  // 3D text is rasterised at a fixed size and scaled to its line height in the world.
  constexpr float kRasterSize = 64;
  LineMetrics lm = glyphs_.atlas().metrics(GlyphAtlas::quantize(kRasterSize));
  std::vector<std::pair<const TextMesh*, TextBlock>> blocks;
  // All texts are laid out before sync(), so that one sync covers the glyphs they need and the
  // page count below is final.
  for (const TextMesh* t : list.texts) blocks.emplace_back(t, layoutText(glyphs_.atlas(), t->text, kRasterSize, 0, TextAlign::Center));
  glyphs_.sync();
  unlit_.set("uCoverage", 1);
  for (int page = 0; page < glyphs_.atlas().pageCount(); ++page) {
    for (const auto& [t, block] : blocks) {
      // World units per raster unit: a lineHeight of 0.5 over a raster line of 80 gives 0.00625.
      float k = t->lineHeight / std::max(1.0f, lm.lineHeight);
      // Read right to left: the block is centred on the origin in raster units (200 by 80 shifts
      // by -100 and +40), then scaled, then placed by the object.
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
      // r and u are the camera's axes turned by spin and scaled to half the size, so the quad
      // faces the camera. Size 2 and spin 0 give c = 1 and s = 0: r is camRight, u is camUp.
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
