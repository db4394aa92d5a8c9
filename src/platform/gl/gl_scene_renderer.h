#pragma once
// Draws the 3D part of a frame: lit meshes and terrains, the sky, ground marks, world sprites,
// 3D text and particles, with fog, as seen by the render list's camera.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/camera_math.h"
#include "platform/gl/gl_batch.h"
#include "platform/gl/gl_glyph_pages.h"
#include "platform/gl/gl_mesh_cache.h"
#include "platform/gl/gl_shader.h"
#include "platform/gl/gl_texture_cache.h"
#include "platform/render/particle_sim.h"
#include "platform/render/render_list.h"
#include "platform/render/screen_clearance.h"
#include "platform/render/terrain_lod.h"

namespace kart {

struct SceneStats {
  int drawn = 0;   // meshes and terrains drawn
  int drawCalls = 0;  // instanced draws they took
  int culled = 0;  // left out by the frustum test
  int particles = 0;
};

class GlSceneRenderer {
 public:
  GlSceneRenderer(GlTextureCache& textures, GlMeshCache& meshes, GlGlyphPages& glyphs);
  ~GlSceneRenderer();
  GlSceneRenderer(const GlSceneRenderer&) = delete;
  GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;
  bool init();
  // Draws into the bound framebuffer of this size; `dt` advances the particles. `uiTexts` are
  // the screen boxes of the UI's texts, which sprites that ask for it keep clear of.
  void draw(const RenderList& list, Vec2 size, float dt, const std::vector<ScreenBox>& uiTexts = {});
  const SceneStats& stats() const { return stats_; }
  const CameraView& view() const { return view_; }

 private:
  struct Frame;
  void drawMeshes(const RenderList& list, Frame& f, bool transparent);
  void drawSky(const Frame& f);
  void drawShadows(const RenderList& list, Frame& f);
  void drawGroundMarks(const RenderList& list, Frame& f);
  // Draws the batched quads that lie flat on the ground (shadows, marks): unlit, both faces.
  void flushFlat(Frame& f, GLuint texture);
  // `model` turned about the world's vertical through its origin by the spin so far.
  Mat4 spun(const Mat4& model, float degreesPerSecond) const;
  void drawWorldQuads(const RenderList& list, Frame& f);
  void drawParticles(Frame& f);
  // Moves a keep-clear sprite's corners down the screen, or fades its colour, off the UI's texts.
  void keepClear(std::array<Vec3, 4>& corners, Color& color, const Frame& f) const;
  // The terrain's surface at the detail its pixel error allows from this frame's camera.
  MeshPtr terrainMesh(const Terrain& t, const Frame& f);
  void setLighting(GlShader& s, const Frame& f);

  GlTextureCache& textures_;
  GlMeshCache& meshes_;
  GlGlyphPages& glyphs_;
  GlShader lit_, unlit_, sky_;
  std::unique_ptr<GlBatch> batch_;
  MeshPtr skyDome_;
  struct SkyEntry {
    Image base;       // gradient and clouds, made once per look
    std::string key;  // the sun and haze painted into `texture`
    GLuint texture = 0;
  };
  std::map<std::string, SkyEntry> skies_;
  struct TerrainEntry {
    std::weak_ptr<const TerrainData> data;
    std::unique_ptr<TerrainLod> lod;
    std::vector<int> strides;  // of `mesh`'s patches
    MeshPtr mesh;
  };
  std::map<const Terrain*, TerrainEntry> terrains_;
  ParticleSim particles_;
  static constexpr int kInstanceFloats = 32;  // model matrix, normal matrix, colour, emission
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;
  std::vector<float> instances_;
  CameraView view_;
  SceneStats stats_;
  double seconds_ = 0;  // drawn time, for what spins
};

}  // namespace kart
