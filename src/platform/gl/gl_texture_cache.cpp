#include "platform/gl/gl_texture_cache.h"

#include "platform/procedural/asset_registry.h"

namespace kart {

GlTextureCache::~GlTextureCache() {
  for (auto& [name, t] : surfaces_) gl::DeleteTextures(1, &t);
  for (auto& [name, t] : sprites_) gl::DeleteTextures(1, &t);
}

GLuint GlTextureCache::upload(const Image& image, bool repeat, bool mipmaps) {
  // Pictures are made on first use, often while the UI has a batch queued for the texture bound
  // now: that binding must survive the upload, or the batch is drawn with the new picture.
  GLint previous = 0;
  gl::GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLuint t = 0;
  gl::GenTextures(1, &t);
  gl::BindTexture(GL_TEXTURE_2D, t);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // The chain is made here rather than by glGenerateMipmap: a software rasteriser compiles a blit
  // program for that on first use, a cost the first drawn frame paid, while a box filter over our
  // small textures costs little next to it.
  if (mipmaps) {
    Image level = image;
    for (GLint n = 1; level.width > 1 || level.height > 1; ++n) {
      level = halfSize(level);
      gl::TexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.rgba.data());
    }
  }
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // Nearest mip level: trilinear filtering costs a software rasteriser dearly for little gain.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return t;
}

GLuint GlTextureCache::surface(const std::string& name) {
  const std::string& key = name.empty() ? std::string("white") : name;
  auto it = surfaces_.find(key);
  if (it != surfaces_.end()) return it->second;
  return surfaces_[key] = upload(AssetRegistry::shared().texture(key), true);
}

GLuint GlTextureCache::sprite(const std::string& name) {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  return sprites_[name] = upload(AssetRegistry::shared().sprite(name), false);
}

void GlTextureCache::adoptSprite(const std::string& name, GLuint texture) {
  auto [it, added] = sprites_.try_emplace(name, texture);
  if (added) return;
  if (it->second != texture) gl::DeleteTextures(1, &it->second);
  it->second = texture;
}

}  // namespace kart
