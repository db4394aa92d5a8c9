/*
 * Keeps one single-channel GL texture per glyph atlas page, at the same index in textures_ as the
 * page has in the atlas. sync() creates missing textures, rewrites dirty ones whole and marks the
 * page clean; needsSync() makes the same test without touching GL.
 */
#include "platform/gl/gl_glyph_pages.h"

namespace kart {

GlGlyphPages::~GlGlyphPages() {
  if (!textures_.empty()) gl::DeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
}

bool GlGlyphPages::needsSync() const {
  for (int i = 0; i < atlas_.pageCount(); ++i)
    if (i >= static_cast<int>(textures_.size()) || atlas_.pageDirty(i)) return true;
  return false;
}

void GlGlyphPages::sync() {
  constexpr int n = GlyphAtlas::kPageSize;
  for (int i = 0; i < atlas_.pageCount(); ++i) {
    // Pages are visited in rising order, so a missing one has index textures_.size() and push_back
    // lands at i.
    bool fresh = i >= static_cast<int>(textures_.size());
    if (!fresh && !atlas_.pageDirty(i)) continue;
    if (fresh) {
      GLuint t = 0;
      gl::GenTextures(1, &t);
      textures_.push_back(t);
    }
    gl::BindTexture(GL_TEXTURE_2D, textures_[static_cast<std::size_t>(i)]);
    // Rows are packed bytes; the default alignment of 4 would expect padding if n were not a
    // multiple of four.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (fresh) {
      gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, n, n, 0, GL_RED, GL_UNSIGNED_BYTE, atlas_.pagePixels(i));
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
      gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, n, n, GL_RED, GL_UNSIGNED_BYTE, atlas_.pagePixels(i));
    }
    atlas_.markClean(i);
  }
}

}  // namespace kart
