#pragma once
// GL textures of the glyph atlas pages, re-uploaded when the atlas has added glyphs.
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/text/glyph_atlas.h"

namespace kart {

class GlGlyphPages {
 public:
  explicit GlGlyphPages(GlyphAtlas& atlas) : atlas_(atlas) {}
  GlGlyphPages(const GlGlyphPages&) = delete;
  GlGlyphPages& operator=(const GlGlyphPages&) = delete;
  ~GlGlyphPages();

  // Uploads new and changed pages; call after laying out text and before drawing it.
  void sync();
  // Whether sync() would upload anything (it rebinds textures when it does).
  bool needsSync() const;
  GLuint page(int index) const { return index < static_cast<int>(textures_.size()) ? textures_[static_cast<std::size_t>(index)] : 0; }
  GlyphAtlas& atlas() { return atlas_; }

 private:
  GlyphAtlas& atlas_;
  std::vector<GLuint> textures_;
};

}  // namespace kart
