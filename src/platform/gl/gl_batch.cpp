/*
 * Collects interleaved float vertices on the CPU and sends them to one GL buffer per batch. The
 * constructor records the vertex layout once in a vertex array; quad() then appends vertices, and
 * flush() uploads and draws them. Construction, flushing and destruction all call through the
 * loaded GL table, so gl::load() must have succeeded and the context must be current.
 */
#include "platform/gl/gl_batch.h"

#include <algorithm>

namespace kart {

GlBatch::GlBatch(std::initializer_list<int> attributeSizes) : sizes_(attributeSizes) {
  for (int s : sizes_) stride_ += s;
  gl::GenVertexArrays(1, &vao_);
  gl::GenBuffers(1, &vbo_);
  gl::BindVertexArray(vao_);
  // VertexAttribPointer stores the buffer bound at the time of the call in the vertex array, so
  // this binding has to come before the loop.
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  int offset = 0;
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    gl::EnableVertexAttribArray(static_cast<GLuint>(i));
    // GL wants stride and offset in bytes. Sizes {3, 2, 4} give a stride of 9 floats, 36 bytes,
    // and offsets of 0, 12 and 20 bytes.
    gl::VertexAttribPointer(static_cast<GLuint>(i), sizes_[i], GL_FLOAT, GL_FALSE, stride_ * static_cast<GLsizei>(sizeof(float)),
                            reinterpret_cast<const void*>(static_cast<std::size_t>(offset) * sizeof(float)));
    offset += sizes_[i];
  }
  gl::BindVertexArray(0);
}

GlBatch::~GlBatch() {
  gl::DeleteBuffers(1, &vbo_);
  gl::DeleteVertexArrays(1, &vao_);
}

void GlBatch::flush() {
  if (data_.empty()) return;
  gl::BindVertexArray(vao_);
  // The array buffer binding is not part of the vertex array's state, so the upload needs it bound
  // again.
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  std::size_t bytes = data_.size() * sizeof(float);
  if (bytes > capacity_) {
    // At least doubling keeps reallocations rare as batches grow: with 1000 bytes held and 1080
    // needed, 2000 are allocated. The buffer keeps its name, so the recorded layout stays valid.
    capacity_ = std::max(bytes, capacity_ * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data_.data());
  gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertexCount()));
  gl::BindVertexArray(0);
  data_.clear();
}

}  // namespace kart
