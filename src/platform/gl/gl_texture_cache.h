#pragma once
// GL textures of the registered pictures (asset_registry.h), made on first use by name and kept
// for the session.
#include <string>
#include <unordered_map>

#include "platform/gl/gl_api.h"
#include "platform/render/image.h"

namespace kart {

class GlTextureCache {
 public:
  GlTextureCache() = default;
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;
  ~GlTextureCache();

  // Surface textures repeat; an empty name is plain white.
  GLuint surface(const std::string& name);
  // UI and world pictures are clamped at their edges.
  GLuint sprite(const std::string& name);
  GLuint white() { return surface("white"); }
  // From now on `name` is this texture (drawn by the renderer), which the cache then owns.
  void adoptSprite(const std::string& name, GLuint texture);
  // Uploads a picture and returns the new texture.
  static GLuint upload(const Image& image, bool repeat, bool mipmaps = true);

 private:
  std::unordered_map<std::string, GLuint> surfaces_;
  std::unordered_map<std::string, GLuint> sprites_;
};

}  // namespace kart
