/*
 * Stores generators by name and runs them on request. The add functions fill four maps; the
 * getters go through lookUp() and call the generator anew each time, so no picture or clip is
 * cached here and callers should keep what they get.
 */
#include "platform/procedural/asset_registry.h"

#include "platform/core/log.h"
#include "platform/procedural/paint.h"
#include "platform/procedural/shape_sprites.h"

namespace kart {

namespace {

Image unregistered() { return checkerImage(64, 16, {1, 0, 1, 1}, {0, 0, 0, 1}); }

// The pointer leads into the map itself. It stays valid while other names are added, since
// std::map doesn't move its entries, but registering the same name again changes what it points
// to.
template <class Map>
const typename Map::mapped_type* lookUp(const Map& map, const std::string& name, const char* kind) {
  auto it = map.find(name);
  if (it != map.end()) return &it->second;
  KART_ASSERT(false, std::string("no ") + kind + " named \"" + name + "\" is registered");
  return nullptr;
}

}  // namespace

// Built on the first call, which also registers the built-in names, so they are there before the
// game can add its own.
AssetRegistry& AssetRegistry::shared() {
  static AssetRegistry registry;
  return registry;
}

AssetRegistry::AssetRegistry() {
  textures_["white"] = [] { return paintImage(128, 128, [](int, int) { return Color{1, 1, 1, 1}; }); };
  sprites_["white"] = shapes::white;
  sprites_["soft"] = shapes::soft;
  sprites_["bar"] = shapes::bar;
  sprites_["knob"] = shapes::knob;
  sprites_["button"] = shapes::button;
  sprites_["disc"] = shapes::disc;
  sprites_["checkbox"] = shapes::checkbox;
  sprites_["check"] = shapes::check;
}

void AssetRegistry::addTexture(const std::string& name, ImageMaker make) { textures_[name] = std::move(make); }

void AssetRegistry::addSprite(const std::string& name, ImageMaker make) { sprites_[name] = std::move(make); }

void AssetRegistry::addClip(const std::string& name, double seconds, ClipMaker make) {
  clips_[name] = ClipEntry{seconds, std::move(make)};
}

void AssetRegistry::addSky(const std::string& name, const SkyLook& look) { skies_[name] = look; }

Image AssetRegistry::texture(const std::string& name) const {
  const ImageMaker* make = lookUp(textures_, name.empty() ? std::string("white") : name, "texture");
  return make ? (*make)() : unregistered();
}

Image AssetRegistry::sprite(const std::string& name) const {
  const ImageMaker* make = lookUp(sprites_, name.empty() ? std::string("white") : name, "sprite");
  return make ? (*make)() : unregistered();
}

// The empty name returns before the lookup and so raises no assert. An unregistered one yields a
// clip without samples that still carries the name.
Clip AssetRegistry::clip(const std::string& name) const {
  if (name.empty()) return Clip{};
  const ClipEntry* entry = lookUp(clips_, name, "clip");
  if (!entry) return Clip{.name = name};
  return entry->make();
}

double AssetRegistry::clipSeconds(const std::string& name) const {
  if (name.empty()) return 0;
  const ClipEntry* entry = lookUp(clips_, name, "clip");
  return entry ? entry->seconds : 0;
}

// In alphabetical order, as std::map iterates by key.
std::vector<std::string> AssetRegistry::clipNames() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : clips_) names.push_back(name);
  return names;
}

// The empty name has no special meaning here and is looked up like any other.
SkyLook AssetRegistry::sky(const std::string& name) const {
  const SkyLook* look = lookUp(skies_, name, "sky");
  return look ? *look : SkyLook{};
}

}  // namespace kart
