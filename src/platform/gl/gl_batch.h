#pragma once
// A stream of triangles built on the CPU each frame (UI quads, glyphs, particles) and drawn in
// as few calls as the textures allow.
#include <initializer_list>
#include <vector>

#include "platform/gl/gl_api.h"

namespace kart {

class GlBatch {
 public:
  // Floats per attribute, in location order (e.g. {3, 2, 4} for position, uv, colour).
  explicit GlBatch(std::initializer_list<int> attributeSizes);
  GlBatch(const GlBatch&) = delete;
  GlBatch& operator=(const GlBatch&) = delete;
  ~GlBatch();

  int floatsPerVertex() const { return stride_; }
  // Two triangles from four vertices (floatsPerVertex() floats each) in order around the quad.
  template <class V>
  void quad(const V& a, const V& b, const V& c, const V& d) {
    for (const V* v : {&a, &b, &c, &a, &c, &d}) data_.insert(data_.end(), v->begin(), v->begin() + stride_);
  }
  std::size_t vertexCount() const { return data_.size() / static_cast<std::size_t>(stride_); }
  // Draws what was added (with the bound program and texture) and starts over.
  void flush();

 private:
  std::vector<int> sizes_;
  int stride_ = 0;
  std::vector<float> data_;
  GLuint vao_ = 0, vbo_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace kart
