#pragma once
// Plain data of what the renderer draws. Components write these fields; the presentation backend
// reads them each frame. Nothing here needs a window.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/sprite.h"

namespace kart {

struct Material {
  std::string name;
  std::string mainTexture;  // a registered texture by name (procedural/asset_registry.h); empty = plain colour
  Color color{1, 1, 1, 1};
  std::map<std::string, Color> colors;  // named colour properties ("_EmissionColor", ...)
  void setColor(const std::string& property, Color c) { colors[property] = c; }
  Color getColor(const std::string& property) const {
    auto it = colors.find(property);
    return it == colors.end() ? Color{0, 0, 0, 0} : it->second;
  }
};

struct RenderList;

// Base of every component the renderer draws. While active and enabled, it is in its world's
// render registry (render_list.h), so that drawing finds it without searching the tree; a new
// kind says in addTo() what it puts into a frame's lists.
class RenderComponent : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
  // Adds this component to the frame's lists if it has something to draw.
  virtual void addTo(RenderList& list) = 0;

 private:
  friend class RenderRegistry;
  std::size_t renderSlot_ = static_cast<std::size_t>(-1);
};

// Draws a mesh with a material; switched off through Component::setEnabled.
class MeshRenderer : public RenderComponent {
 public:
  void addTo(RenderList& list) override;
  MeshPtr mesh;
  Material material;
  // Degrees per second the drawn mesh turns about the world's vertical through the object (a
  // coin on show). Drawing only: the object, its colliders and what the game reads stay put.
  float spin = 0;
};

// One mesh drawn at many places in one go (trees, tyre stacks, clouds): the places are plain
// data, so the scene holds one object for a whole forest and a headless run pays nothing for it.
class MeshInstances : public RenderComponent {
 public:
  void addTo(RenderList& list) override;
  MeshPtr mesh;
  Material material;
  std::vector<Mat4> places;  // each instance's transform in the object's space
  float spin = 0;            // as MeshRenderer::spin, all instances about the object's vertical
  // Diameter of a blob shadow at each instance's origin, scaled by the instance; 0: none.
  float shadowSize = 0;
};

// A soft dark oval on the ground under a thing, so that it stands on the ground instead of
// floating above it. Drawn flat at the object's position (turned with its heading), so the
// object is placed where the ground is.
class BlobShadow : public RenderComponent {
 public:
  void addTo(RenderList& list) override;
  Vec2 size{1.0f, 1.0f};  // across (x) and along (z), units
  float opacity = 0.55f;
};

// Dark streaks lying on the ground (tyre marks): quads given by their corners in world space,
// each fading out over `fadeSeconds` after it was laid. The owner keeps `marks` bounded, reusing
// entries as a ring; the renderer draws all of them at once with one texture, without lighting.
class GroundMarks : public RenderComponent {
 public:
  void addTo(RenderList& list) override;
  struct Mark {
    std::array<Vec3, 4> corners{};  // in order around the quad
    double laidAt = 0;              // seconds on the clock of `now`
    float strength = 1;             // 0..1 of the colour's alpha
  };
  std::vector<Mark> marks;
  Color color{0.04f, 0.04f, 0.04f, 0.7f};
  float fadeSeconds = 12;
  double now = 0;  // set by the owner each frame; game time, so marks do not fade in a pause

  // The mark's alpha now: full when laid, 0 once it has faded (and before it is laid).
  float alphaOf(const Mark& m) const {
    const double age = now - m.laidAt;
    if (age < 0 || !(fadeSeconds > 0)) return 0;
    const float left = 1.0f - static_cast<float>(age / fadeSeconds);
    return left > 0 ? color.a * m.strength * left : 0.0f;
  }
};

// A picture standing in the world, facing its forward axis; size in units.
class SpriteRenderer : public RenderComponent {
 public:
  void addTo(RenderList& list) override;
  Sprite sprite;
  Color color{1, 1, 1, 1};
  Vec2 size{1.0f, 1.0f};
  // Never drawn over the UI's texts: moved down below them on the screen, or faded where it
  // cannot get clear (see screen_clearance.h). For markers that float over the course.
  bool keepClearOfUiText = false;
};

// Text in the world (the licence plate); height of a line in units.
class TextMesh : public RenderComponent {
 public:
  void addTo(RenderList& list) override;
  std::string text;
  Color color{1, 1, 1, 1};
  float lineHeight = 0.2f;
};

class Camera : public RenderComponent {
 public:
  void addTo(RenderList& list) override;
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  bool useOcclusionCulling = true;
  Color background{0.5f, 0.7f, 0.9f, 1};
  int depth = 0;  // the enabled camera with the highest depth draws last
  // World units added to the camera's position when the frame is drawn (a shake). Drawing only:
  // the object's transform, and every line test or ray the game takes from it, stay put.
  Vec3 drawOffset{0.0f};
  // A steadier pose to draw from instead of the object's own (a world offset added before the
  // shake, and a turn applied before the object's rotation). Drawing only, like drawOffset.
  Vec3 steadyOffset{0.0f};
  Quat steadyTurn{1.0f, 0.0f, 0.0f, 0.0f};
};

class Light : public RenderComponent {
 public:
  void addTo(RenderList& list) override;
  float intensity = 1;
  Color color{1, 0.96f, 0.9f, 1};  // a directional light along the object's forward
};

// A one-shot effect: each play() starts a new burst of the named kind.
class ParticleSystem : public RenderComponent {
 public:
  void addTo(RenderList& list) override;
  ParticleSystem() { takesPointer_ = false; }
  std::string effect = "confetti";  // "confetti", "sparkle", "explosion", "sparks", "trail"
  Color color{1, 1, 1, 1};
  void play() { ++plays_; playing_ = true; }
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  int plays() const { return plays_; }

 private:
  int plays_ = 0;
  bool playing_ = false;
};

// A height-field terrain; the renderer draws it at a level of detail set by pixelError.
class Terrain : public RenderComponent {
 public:
  void addTo(RenderList& list) override;
  TerrainDataPtr data;
  Material material;
  float heightmapPixelError = 5;  // larger = coarser mesh, cheaper to draw
};

// Sky, fog and ambient light of the current scene.
struct Environment {
  std::string skybox;  // a registered sky by name (procedural/asset_registry.h); empty: none
  bool fog = true;
  Color fogColor{0.7f, 0.8f, 0.9f, 1};
  float fogDensity = 0.004f;
  Color ambientColor{0.5f, 0.5f, 0.55f, 1};
  float ambientIntensity = 1;
};

// Holds the scene's Environment; one per scene, on any object.
class SceneLook : public RenderComponent {
 public:
  void addTo(RenderList& list) override;
  Environment environment;
};

}  // namespace kart
