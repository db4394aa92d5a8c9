#pragma once
// The pictures and sounds the backends draw and play, by name: generators the game registers at
// start-up (its textures, sprites, clips and skies), before a renderer or a sound backend asks
// for one. The engine registers only the texture "white" and the sprites its own renderers and
// house adverts draw (see shape_sprites.h), and knows no name of the game's.
//
// Asking for a name nobody registered is a programmer error (KART_ASSERT naming it); where the
// assert carries on, a picture is a magenta checker, a clip is silent and a sky is black. The
// empty name is the plain white texture or sprite, and no clip.
//
// One registry serves the process. Register before the backends start: the sound backend makes
// its clips on a worker thread, which only reads.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/procedural/clip.h"
#include "platform/procedural/procedural_sky.h"
#include "platform/render/image.h"

namespace kart {

class AssetRegistry {
 public:
  using ImageMaker = std::function<Image()>;
  using ClipMaker = std::function<Clip()>;

  static AssetRegistry& shared();

  // Registering a name again replaces its generator.
  void addTexture(const std::string& name, ImageMaker make);
  void addSprite(const std::string& name, ImageMaker make);
  // `seconds` is the clip's length, told without making it (the headless backend times one-shot
  // sounds by it); it must equal make().seconds().
  void addClip(const std::string& name, double seconds, ClipMaker make);
  void addSky(const std::string& name, const SkyLook& look);

  // Surface textures repeat; sprites (UI and world pictures) are clamped at their edges.
  Image texture(const std::string& name) const;
  Image sprite(const std::string& name) const;
  Clip clip(const std::string& name) const;
  double clipSeconds(const std::string& name) const;
  std::vector<std::string> clipNames() const;
  SkyLook sky(const std::string& name) const;

 private:
  AssetRegistry();
  struct ClipEntry {
    double seconds = 0;
    ClipMaker make;
  };
  std::map<std::string, ImageMaker> textures_;
  std::map<std::string, ImageMaker> sprites_;
  std::map<std::string, ClipEntry> clips_;
  std::map<std::string, SkyLook> skies_;
};

}  // namespace kart
