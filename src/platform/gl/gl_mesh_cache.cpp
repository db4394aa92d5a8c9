/*
 * Uploads a mesh to GPU buffers on first request and returns the same buffers while it lives.
 * Entries are keyed by address and hold a weak pointer, so the cache keeps no mesh alive. A
 * GpuMesh is plain names without a destructor: copies share buffers, and an entry must pass
 * through release() before it is erased.
 */
#include "platform/gl/gl_mesh_cache.h"

#include <algorithm>
#include <vector>

namespace kart {

GlMeshCache::~GlMeshCache() {
  for (auto& [key, e] : entries_) release(e.gpu);
}

void GlMeshCache::release(GpuMesh& g) {
  if (g.vao) gl::DeleteVertexArrays(1, &g.vao);
  if (g.vbo) gl::DeleteBuffers(1, &g.vbo);
  if (g.ibo) gl::DeleteBuffers(1, &g.ibo);
  g = GpuMesh{};
}

GpuMesh GlMeshCache::upload(const Mesh& m) {
  GpuMesh g;
  std::size_t n = m.positions.size();
  std::vector<float> v;
  v.reserve(n * 12);
  Vec3 lo(1e30f), hi(-1e30f);
  for (std::size_t i = 0; i < n; ++i) {
    Vec3 p = m.positions[i];
    // Attribute arrays may be shorter than positions; defaults keep every vertex at 12 floats.
    Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
    Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0.0f);
    Color c = i < m.colors.size() ? m.colors[i] : Color{};
    v.insert(v.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Indices that point past the vertices would read garbage on the GPU; drop those triangles.
  std::vector<std::uint32_t> idx;
  idx.reserve(m.indices.size());
  // One or two leftover indices are ignored: with 7, only the triangles at 0 and 3 are read.
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
    if (m.indices[t] < n && m.indices[t + 1] < n && m.indices[t + 2] < n)
      idx.insert(idx.end(), {m.indices[t], m.indices[t + 1], m.indices[t + 2]});
  if (n) {
    // Corners (0,0,0) and (2,4,4) give centre (1,2,2), and a vertex at either corner gives radius
    // 3. An empty mesh skips this, as lo and hi still hold their sentinels.
    g.centre = (lo + hi) * 0.5f;
    for (const Vec3& p : m.positions) g.radius = std::max(g.radius, glm::length(p - g.centre));
  }
  gl::GenVertexArrays(1, &g.vao);
  gl::BindVertexArray(g.vao);
  gl::GenBuffers(1, &g.vbo);
  gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  gl::GenBuffers(1, &g.ibo);
  // The bound vertex array records this buffer, so a draw finds its indices by binding g.vao
  // alone.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
  constexpr GLsizei stride = 12 * sizeof(float);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
  // Vertex colours sit after the instance attributes (3-11) that the lit shader takes.
  gl::EnableVertexAttribArray(12);
  gl::VertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8 * sizeof(float)));
  gl::BindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(idx.size());
  return g;
}

const GpuMesh& GlMeshCache::get(const MeshPtr& mesh) {
  auto it = entries_.find(mesh.get());
  if (it != entries_.end()) {
    // lock() gives null once the old mesh has died, so a new mesh at a reused address does not
    // match.
    if (it->second.mesh.lock() == mesh) return it->second.gpu;
    release(it->second.gpu);  // the address now belongs to another mesh
    entries_.erase(it);
  }
  Entry e{mesh, upload(*mesh)};
  // Rehashing does not move map elements, so the reference holds until the entry is erased here or
  // in collect().
  return entries_.emplace(mesh.get(), e).first->second.gpu;
}

void GlMeshCache::collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.mesh.expired()) {
      release(it->second.gpu);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kart
